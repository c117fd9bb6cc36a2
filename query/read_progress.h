#pragma once
// A result being read into the program's own form, seen from elsewhere: how far the read has
// come (the wait dialog's figures) and a stop that ends it early.
#include <atomic>
#include <functional>

#include "adt/types.h"
#include "client/ruv_sql_lib_mem.h"

// Written by the read, read by another thread while it runs; stop is set by another thread.
struct read_progress {
  std::atomic<kk::u64> rows{0};     // rows of the result
  std::atomic<kk::u64> columns{0};  // columns of the result
  std::atomic<kk::u64> cells{0};    // cells read so far (rows * columns at the end)
  std::atomic<bool> stop{false};
  kk::u64 rows_read() const noexcept {
    const kk::u64 c = columns.load(std::memory_order_relaxed);
    return c ? cells.load(std::memory_order_relaxed) / c : 0;
  }
};

// Reads a statement's result; called once, with the result, which is released after it.
using result_reader = std::function<void(const datas* result, read_progress& progress)>;
