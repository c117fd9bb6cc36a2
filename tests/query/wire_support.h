// Shared by the wire's tests: the one text cell of a scripted server's answer.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/ruv_sql_lib_mem.h"

namespace wire_test_support {

// The text of a result of one row and one column; "<no row>" for anything else (no result).
inline std::string first_cell(const datas* d) {
  if (!d || rows_of(d) != 1 || cols_of(d) != 1) return "<no row>";
  char* s = nullptr;
  uint64_t n = 0;
  as_str(&s, &n, at(0, 0, d));
  std::string out = s ? std::string(s, n) : std::string();
  std::free(s);
  return out;
}

}  // namespace wire_test_support
