// The upper halves of the vector registers. A thread starts with its creator's register
// state: a creator whose upper halves are in use (code that used 256-bit registers and did
// not clear them, in a library it ran) hands that on, and on such a thread every 128-bit
// instruction the compiler emits carries a dependency on the upper halves: the decoder and
// the readers ran at less than half speed. exec clears the state on entry (its decoder and
// the threads it starts then run without it); the program's session thread clears it when it
// starts (the readers' threads are started from there), and the window's thread at the end
// of each wait (what it does with the answer runs clear of it too).
#pragma once

namespace kk::platform {

// Puts the upper halves of the vector registers back in their initial state (vzeroupper)
// where the processor has them; does nothing elsewhere. Safe at any function boundary: the
// registers are the caller's to save.
void clear_upper_vector_state() noexcept;

// Whether the upper halves are in use on this thread, where the processor tells (XGETBV with
// ECX = 1); false where it cannot tell.
bool upper_vector_state_in_use() noexcept;

// Whether upper_vector_state_in_use can tell.
bool upper_vector_state_known() noexcept;

}  // namespace kk::platform
