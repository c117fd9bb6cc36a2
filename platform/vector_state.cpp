/*
 * Reads once per process whether AVX state is enabled and whether XGETBV with ECX = 1 is
 * supported. From that it issues vzeroupper or reports whether the upper vector halves are in use.
 * On other architectures all three calls do nothing or return false.
 */
#include "platform/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace kk::platform {

#if defined(__x86_64__) || defined(__i386__)

namespace {

struct features {
  bool avx = false;
  bool in_use_readable = false;  // XGETBV with ECX = 1
};

features read_features() noexcept {
  features f;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  const bool osxsave = c & bit_OSXSAVE;
  // XGETBV is executed only after OSXSAVE is seen, because without it the instruction is
  // undefined.
  if (!osxsave || !(c & bit_AVX)) return f;
  // The system must save the upper halves too (XCR0 bits 1 and 2).
  unsigned lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  // For example, XCR0 low bits 7 pass, while 3 (no AVX state saved) leave avx false.
  if ((lo & 6u) != 6u) return f;
  f.avx = true;
  // CPUID leaf 0xD, subleaf 1, EAX bit 2 reports support for XGETBV with ECX = 1.
  if (__get_cpuid_count(0xd, 1, &a, &b, &c, &d)) f.in_use_readable = a & (1u << 2);
  return f;
}

const features& cpu() noexcept {
  // A function-local static is initialised once, even with concurrent first callers.
  static const features f = read_features();
  return f;
}

// The target attribute lets vzeroupper be emitted without building the whole file for AVX; it runs
// only after cpu().avx is found true.
__attribute__((target("avx"))) void zero_upper() noexcept { _mm256_zeroupper(); }

}  // namespace

void clear_upper_vector_state() noexcept {
  if (cpu().avx) zero_upper();
}

bool upper_vector_state_known() noexcept { return cpu().in_use_readable; }

bool upper_vector_state_in_use() noexcept {
  if (!cpu().in_use_readable) return false;
  unsigned lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
  return lo & (1u << 2);  // the upper halves of YMM0-15
}

#else

void clear_upper_vector_state() noexcept {}
bool upper_vector_state_in_use() noexcept { return false; }
bool upper_vector_state_known() noexcept { return false; }

#endif

}  // namespace kk::platform
