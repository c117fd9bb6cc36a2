// The body of a benchmark program that needs a QApplication and the program's SQL library
// object; the caller chooses the platform (and any heap settings) first.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "sqllib/library_startup.h"

namespace bench_qt {

inline int run(int argc, char** argv) {
  QApplication app(argc, argv);
  kk::library_startup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_qt
