/*
 * Wraps private anonymous mmap calls, rounding every size up to 4096-byte pages. It also runs
 * page_filler, a thread that faults in up to three parts of a mapping ahead of their writers. A
 * writer's allow call raises a part's bound under the mutex and wakes the thread. run picks parts
 * in turn, claims at most 1 MiB of one, and faults it in with the lock released. It sleeps on the
 * condition variable when no part has work. stop sets the flag and joins.
 */
#include "client/mapped_memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace kk::client {

namespace {
// Needs page_bytes to be a power of two: 5000 becomes 8192.
size_t page_round(size_t n) { return (n + page_bytes - 1) & ~(page_bytes - 1); }

void* map_with(size_t bytes, int flags) noexcept {
  // Sizes above SIZE_MAX / 2 are refused, so the rounding cannot overflow.
  if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
  void* p = mmap(nullptr, page_round(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

void* map_block(size_t bytes) noexcept { return map_with(bytes, MAP_POPULATE); }
void* map_block_lazily(size_t bytes) noexcept { return map_with(bytes, 0); }

void fault_in(void* p, size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (!bytes) return;
  // madvise needs a page-aligned start. With p at a page start + 100 and 4000 bytes, the end is at
  // + 4100, so two pages are covered.
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(page_bytes - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  madvise(reinterpret_cast<void*>(first), page_round(end - first), MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

void* remap_block(void* p, size_t old_bytes, size_t new_bytes) noexcept {
  if (new_bytes == 0 || new_bytes > SIZE_MAX / 2) return nullptr;
  void* q = mremap(p, page_round(old_bytes), page_round(new_bytes), MREMAP_MAYMOVE);
  return q == MAP_FAILED ? nullptr : q;
}

void unmap_block(void* p, size_t bytes) noexcept {
  if (p) munmap(p, page_round(bytes));
}

bool page_filler::start() noexcept {
  try {
    thread_ = std::thread([this] { run(); });
    return true;
  } catch (...) {
    return false;
  }
}

void page_filler::allow(int part, char* from, char* upto) noexcept {
  {
    std::lock_guard<std::mutex> hold(mu_);
    range& r = part_[part];
    // Only a part's first call sets where filling starts; later from values are ignored.
    if (!r.done) r.done = from;
    // The bound only grows, so a smaller upto never takes back pages already allowed.
    if (upto > r.allowed) r.allowed = upto;
  }
  wake_.notify_one();
}

void page_filler::stop() noexcept {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mu_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void page_filler::run() noexcept {
  // A step at a time, so that stop() never waits long.
  constexpr size_t step = size_t(1) << 20;
  std::unique_lock<std::mutex> hold(mu_);
  for (int next = 0;;) {
    if (stop_) return;
    int found = -1;
    for (int k = 0; k < parts && found < 0; ++k) {
      const int i = (next + k) % parts;
      if (part_[i].done < part_[i].allowed) found = i;
    }
    if (found < 0) {
      wake_.wait(hold);
      continue;
    }
    range& r = part_[found];
    char* const from = r.done;
    char* const to = size_t(r.allowed - from) > step ? from + step : r.allowed;
    // The range is claimed before unlocking, so allow and the next pass see it as done.
    r.done = to;
    // Resuming after the part just served keeps one busy part from starving the others.
    next = found + 1;
    hold.unlock();
    fault_in(from, size_t(to - from));
    hold.lock();
  }
}

}  // namespace kk::client
