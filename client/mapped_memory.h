// Anonymous mappings for the large blocks of a result set and a reply: they go back to the
// system when released, whatever the allocator's thresholds.
//
// They take ordinary pages, no transparent huge pages: on a virtual machine that hands free
// guest memory back to its host, huge pages touched again after the few seconds between
// two loads cost 2-3 s per GiB instead of 0.4 s with ordinary pages (measured on this
// project's machines; bench_table_model's paused loads show it).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace kk::client {

inline constexpr size_t page_bytes = 4096;

// A private anonymous mapping of `bytes` (> 0), its pages faulted in at once (a block is
// mapped to be filled: one call instead of a fault per page); null when the system has
// none to give. Its bytes are zero.
void* map_block(size_t bytes) noexcept;
// The same without faulting its pages in: they come as they are first written, or by
// fault_in.
void* map_block_lazily(size_t bytes) noexcept;
// Faults in the pages of [p, p + bytes) of a mapping, as written to (one call for them all);
// pages already there stay as they are. A system without the call leaves them to fault.
void fault_in(void* p, size_t bytes) noexcept;
// The mapping p of old_bytes resized to new_bytes, moved if need be (its pages are moved,
// not copied); null, with p untouched, when that fails.
void* remap_block(void* p, size_t old_bytes, size_t new_bytes) noexcept;
void unmap_block(void* p, size_t bytes) noexcept;

// Faults in the pages of a mapping's parts on a thread of its own while their writer fills
// them, each part up to the bound its writer last allowed: the writer finds its pages mostly
// there, and no page is faulted in before the writer has what it will write into it. The
// thread waits on a condition variable when it has caught up.
class page_filler {
 public:
  static constexpr int parts = 3;

  page_filler() = default;
  ~page_filler() { stop(); }
  page_filler(const page_filler&) = delete;
  page_filler& operator=(const page_filler&) = delete;

  // Starts the thread; false when there is none to be had (then nothing is filled).
  bool start() noexcept;
  bool running() const noexcept { return thread_.joinable(); }
  // Part `part` may be faulted in from `from` up to `upto` (from is its first call's start).
  void allow(int part, char* from, char* upto) noexcept;
  // Ends the thread once its current step is done; it touches no page afterwards.
  void stop() noexcept;

 private:
  void run() noexcept;

  struct range {
    char* done = nullptr;
    char* allowed = nullptr;
  };
  std::mutex mu_;
  std::condition_variable wake_;
  range part_[parts];
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kk::client
