// Leaves the upper halves of the vector registers in use on the calling thread, as code that
// used 256-bit registers without clearing them does; where the processor has them.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ruv::test {

#if defined(__x86_64__) || defined(__i386__)
// Built without the compiler's AVX, which would add a vzeroupper of its own at the end.
__attribute__((noinline)) inline void set_upper_halves() {
  __asm__ volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
}

inline void dirty_upper_vector_state() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_AVX) && (c & bit_OSXSAVE)) set_upper_halves();
}
#else
inline void dirty_upper_vector_state() {}
#endif

}  // namespace ruv::test
