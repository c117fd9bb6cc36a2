#include "query/result_columns.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <exception>
#include <thread>
#include <cstdlib>
#include <cstring>

#include "query/calendar_value.h"
#include "query/variant_rows.h"

using kk::u64;
using kk::u8;

namespace {

// The library's type codes (ruv_sql_lib_mem.h).
enum : int { t_int = 0, t_float = 1, t_text = 2, t_date = 3, t_time = 4, t_datetime = 5 };

u64 pack_date(uint32_t y, uint32_t m, uint32_t d) { return u64(y & 0xffff) | (u64(m & 0xff) << 16) | (u64(d & 0xff) << 24); }
u64 pack_time(uint32_t h, uint32_t m, uint32_t s, uint32_t ns) {
  return u64(h & 0xff) | (u64(m & 0xff) << 8) | (u64(s & 0xff) << 16) | (u64(ns) << 32);
}

void unpack_date(u64 w, kk::datetime_fields& f) {
  f.year = uint16_t(w);
  f.month = uint8_t(w >> 16);
  f.day = uint8_t(w >> 24);
}

void unpack_time(u64 w, kk::datetime_fields& f) {
  f.hour = uint8_t(w);
  f.minute = uint8_t(w >> 8);
  f.second = uint8_t(w >> 16);
  f.nanosecond = uint32_t(w >> 32);
}

// The kind of a cell as cell_type_name reads it; kind_none for a cell no type describes.
u8 kind_of_cell(const val* v) {
  switch (val_type(v)) {
    case t_int: {
      const bool is_signed = !val_sign(v);
      switch (val_size(v)) {
        case 1: return is_signed ? kk::kind_i08 : kk::kind_u08;
        case 2: return is_signed ? kk::kind_i16 : kk::kind_u16;
        case 4: return is_signed ? kk::kind_i32 : kk::kind_u32;
        default: return is_signed ? kk::kind_i64 : kk::kind_u64;
      }
    }
    case t_float: return val_size(v) == 4 ? kk::kind_float : kk::kind_double;
    case t_text: return kk::kind_string;
    case t_date: return kk::kind_date;
    case t_time: return kk::kind_time;
    case t_datetime: return kk::kind_datetime;
    default: return kk::kind_none;
  }
}

// Well-formed UTF-8 as QString::fromUtf8 reads it without replacement: no overlong forms,
// no surrogates, nothing above U+10FFFF.
bool is_utf8(const unsigned char* p, u64 n) {
  u64 i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    u64 len;
    uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (u64 k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)))
      return false;
    i += len;
  }
  return true;
}

}  // namespace

u8 column_kind_of(kk::adt::text_view t) {
  for (u8 k = 0; k < kk::kind_count; ++k) {
    const char* name = kk::val_kind_name(k);
    if (name && t.size == std::strlen(name) && std::memcmp(t.data, name, t.size) == 0) return k;
  }
  return kk::kind_none;
}

result_column::result_column(u8 kind) : kind_(kind) {
  if (kind_ == kk::kind_string) offsets_.push_back(0);
}

double result_column::real_at(u64 slot) const noexcept {
  if (kind_ == kk::kind_float) return double(std::bit_cast<float>(uint32_t(words_[slot])));
  return std::bit_cast<double>(words_[slot]);
}

kk::adt::text_view result_column::text_at(u64 slot) const noexcept {
  return {bytes_.data() + offsets_[slot], offsets_[slot + 1] - offsets_[slot]};
}

kk::datetime_fields result_column::fields_at(u64 slot) const noexcept {
  kk::datetime_fields f;
  switch (kind_) {
    case kk::kind_date: unpack_date(words_[slot], f); break;
    case kk::kind_time: unpack_time(words_[slot], f); break;
    case kk::kind_datetime:
      unpack_date(words_[2 * slot], f);
      unpack_time(words_[2 * slot + 1], f);
      break;
    default: break;
  }
  return f;
}

QVariant result_column::value(u64 slot) const {
  switch (kind_) {
    case kk::kind_i08:
    case kk::kind_u08:
    case kk::kind_i16:
    case kk::kind_u16:
    case kk::kind_i32: return QVariant(int(int_at(slot)));
    case kk::kind_u32: return QVariant(uint(uint_at(slot)));
    case kk::kind_i64: return QVariant(qlonglong(int_at(slot)));
    case kk::kind_u64: return QVariant(qulonglong(uint_at(slot)));
    case kk::kind_float: return QVariant(float(real_at(slot)));
    case kk::kind_double: return QVariant(real_at(slot));
    case kk::kind_string: {
      const kk::adt::text_view t = text_at(slot);
      return QVariant(QString::fromUtf8(t.data, int(t.size)));
    }
    case kk::kind_date: return calendar_variant(calendar_kind::date, fields_at(slot));
    case kk::kind_time: return calendar_variant(calendar_kind::time, fields_at(slot));
    case kk::kind_datetime: return calendar_variant(calendar_kind::datetime, fields_at(slot));
    default: return QVariant();
  }
}

void result_column::append_zero() {
  ++size_;
  if (kind_ == kk::kind_string)
    offsets_.push_back(bytes_.size());
  else if (kind_ != kk::kind_none)
    words_.insert(words_.end(), words_per_slot(), 0);
}

bool result_column::holds(const val* v) const {
  const int type = val_type(v);
  switch (kind_) {
    case kk::kind_string: return type == t_text;
    case kk::kind_date: return type == t_date;
    case kk::kind_time: return type == t_time;
    case kk::kind_datetime: return type == t_datetime;
    case kk::kind_none: return false;
    case kk::kind_float: return type == t_float && val_size(v) == 4;
    case kk::kind_double: return type == t_float && val_size(v) != 4;
    default: {
      // Integers: width and sign as kind_of_cell reads them.
      static constexpr uint32_t widths[] = {1, 1, 2, 2, 4, 4, 8, 8};
      static constexpr bool signs[] = {true, false, true, false, true, false, true, false};
      if (type != t_int || signs[kind_] == val_sign(v)) return false;
      const uint32_t w = val_size(v);
      return widths[kind_] == 8 ? (w != 1 && w != 2 && w != 4) : w == widths[kind_];
    }
  }
}

void result_column::put_words(u64* w, const val* v) const {
  switch (kind_) {
    case kk::kind_i08: w[0] = u64(kk::i64(as_int8(v))); break;
    case kk::kind_u08: w[0] = as_uint8(v); break;
    case kk::kind_i16: w[0] = u64(kk::i64(as_int16(v))); break;
    case kk::kind_u16: w[0] = as_uint16(v); break;
    case kk::kind_i32: w[0] = u64(kk::i64(as_int32(v))); break;
    case kk::kind_u32: w[0] = as_uint32(v); break;
    case kk::kind_i64: w[0] = u64(as_int64(v)); break;
    case kk::kind_u64: w[0] = as_uint64(v); break;
    case kk::kind_float: w[0] = std::bit_cast<uint32_t>(as_float(v)); break;
    case kk::kind_double: w[0] = std::bit_cast<u64>(as_double(v)); break;
    case kk::kind_date: {
      uint32_t y = 0, m = 0, d = 0;
      as_date(&y, &m, &d, v);
      w[0] = pack_date(y, m, d);
      break;
    }
    case kk::kind_time: {
      uint32_t h = 0, mi = 0, s = 0, ns = 0;
      as_time(&h, &mi, &s, &ns, v);
      w[0] = pack_time(h, mi, s, ns);
      break;
    }
    case kk::kind_datetime: {
      uint32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ns = 0;
      as_datetime(&y, &mo, &d, &h, &mi, &s, &ns, v);
      w[0] = pack_date(y, mo, d);
      w[1] = pack_time(h, mi, s, ns);
      break;
    }
    default: break;
  }
}

// Fills a result's columns, sized beforehand, in blocks of rows, each worker taking the next
// block not yet taken and reading its rows whole: the library's row-major cells (and the
// texts they point to) are then read in the order they lie, once. Each slot is written by the
// worker that reads its row. A text column gives each block a window of its bytes' block
// (text_room bytes a row, the room the block was always reserved with); the texts that do
// not fit go to the block's spill, and at the end the windows and spills are closed up in
// place, in row order, or, where the texts outgrew their windows, copied into a new block.
// A cell of another kind goes to the worker's odd cells (its slot holds the kind's zero), a
// cell of no kind stops every worker.
struct column_filler {
  static constexpr u64 block_rows = 4096;
  static constexpr u64 text_room = 16;
  static constexpr u64 prefetch_rows = 4;
  struct column_plan {
    result_column* column;
    bool text;
    u64 words_per_slot;
    u64 text_index;  // of a text column: its record of block b is texts[b * text_columns + text_index]
  };
  // Aligned to a cache line: blocks next to each other are filled by different workers.
  struct alignas(64) text_block {
    u64 used = 0;             // bytes in the block's window
    std::vector<char> spill;  // the bytes after those that did not fit
    bool utf8 = true;
  };
  const datas* result;
  u64 rows;
  result_table& out;
  read_progress* progress;
  u64 blocks;
  std::vector<column_plan> plan;
  u64 text_columns = 0;
  std::vector<text_block> texts;
  std::atomic<u64> next{0};
  std::atomic<bool> bad{false};
  std::atomic<bool> stopped{false};

  column_filler(const datas* r, u64 n, result_table& t, read_progress* p)
      : result(r), rows(n), out(t), progress(p), blocks((n + block_rows - 1) / block_rows) {
    for (result_column& column : out.columns) {
      const bool text = column.kind_ == kk::kind_string;
      plan.push_back({&column, text, column.words_per_slot(), text ? text_columns++ : 0});
      // The blocks come from this thread's heap, not from the workers': blocks freed by a
      // reload then serve the next load, whichever worker fills which block (a worker's heap
      // keeps what is freed into it).
      if (text) {
        column.offsets_.resize(rows + 1);
        column.bytes_.resize(rows * text_room);
      } else {
        column.words_.resize(rows * column.words_per_slot());
      }
      column.size_ = rows;
    }
    texts.resize(text_columns * blocks);
  }

  u64 window_of(u64 b) const noexcept { return b * block_rows * text_room; }
  u64 window_end(u64 b) const noexcept { return b + 1 >= blocks ? rows * text_room : window_of(b + 1); }

  void run(std::vector<result_table::odd_cell>& odd) {
    for (;;) {
      const u64 b = next.fetch_add(1);
      if (b >= blocks || bad.load(std::memory_order_relaxed)) return;
      if (progress && progress->stop.load(std::memory_order_relaxed)) {
        stopped = true;
        bad = true;
        return;
      }
      if (!fill(b, odd)) {
        bad = true;
        return;
      }
      if (progress) progress->cells.fetch_add((std::min(rows, (b + 1) * block_rows) - b * block_rows) * plan.size(), std::memory_order_relaxed);
    }
  }

  // A text cell of row j into its block's window or spill; its end offset is relative to
  // the block's first byte until the columns are finished.
  void put_text(const column_plan& p, text_block& tb, u64 b, u64 j, const val* v) {
    result_column& column = *p.column;
    char* text = nullptr;
    uint64_t n = 0;
    as_str(&text, &n, v);
    if (n) {
      if (tb.utf8 && !is_utf8(reinterpret_cast<const unsigned char*>(text), n)) tb.utf8 = false;
      const u64 first = window_of(b);
      if (tb.spill.empty() && n <= window_end(b) - first - tb.used) {
        std::memcpy(column.bytes_.data() + first + tb.used, text, n);
        tb.used += n;
      } else {
        try {
          tb.spill.insert(tb.spill.end(), text, text + n);
        } catch (...) {
          std::free(text);
          throw;
        }
      }
    }
    std::free(text);
    column.offsets_[j + 1] = tb.used + tb.spill.size();
  }

  bool fill(u64 b, std::vector<result_table::odd_cell>& odd) {
    const u64 first = b * block_rows;
    const u64 end = std::min(rows, first + block_rows);
    const u64 c = plan.size();
    for (u64 j = first; j < end; ++j) {
      // The next rows' cells are fetched while this row's are read.
      if (j + prefetch_rows < rows) {
        __builtin_prefetch(at(j + prefetch_rows, 0, result));
        __builtin_prefetch(at(j + prefetch_rows, c - 1, result));
      }
      for (u64 i = 0; i < c; ++i) {
        const column_plan& p = plan[i];
        result_column& column = *p.column;
        const val* v = at(j, i, result);
        const bool same = column.holds(v);
        if (p.text) {
          text_block& tb = texts[b * text_columns + p.text_index];
          if (same) {
            put_text(p, tb, b, j, v);
            continue;
          }
          column.offsets_[j + 1] = tb.used + tb.spill.size();
        } else {
          u64* w = column.words_.data() + j * p.words_per_slot;
          if (same) {
            column.put_words(w, v);
            continue;
          }
          std::fill_n(w, p.words_per_slot, u64(0));
        }
        // Not of its column's kind: kept with its own value, unless no type describes it.
        if (!cell_type_name(v)) return false;
        odd.push_back({j, i, cell_to_variant(v)});
      }
    }
    return true;
  }

  // Closes up a text column's blocks: every end offset made absolute, the bytes in row order
  // from the start of the column's block.
  void finish_text(const column_plan& p) {
    result_column& column = *p.column;
    auto tb_of = [&](u64 b) -> text_block& { return texts[b * text_columns + p.text_index]; };
    u64 total = 0;
    bool in_place = true;
    bool utf8 = true;
    for (u64 b = 0; b < blocks; ++b) {
      total += tb_of(b).used + tb_of(b).spill.size();
      // In place, block b's bytes end at total: they must not reach the next window,
      // whose bytes are not moved yet.
      if (total > window_end(b)) in_place = false;
      utf8 = utf8 && tb_of(b).utf8;
    }
    column.utf8_ = utf8;
    result_column::block<char> fresh;
    if (!in_place) fresh.resize(total);
    char* to = in_place ? column.bytes_.data() : fresh.data();
    u64 at_byte = 0;
    for (u64 b = 0; b < blocks; ++b) {
      text_block& block = tb_of(b);
      if (block.used && to + at_byte != column.bytes_.data() + window_of(b))
        std::memmove(to + at_byte, column.bytes_.data() + window_of(b), block.used);
      if (!block.spill.empty()) std::memcpy(to + at_byte + block.used, block.spill.data(), block.spill.size());
      const u64 end = std::min(rows, (b + 1) * block_rows);
      if (at_byte)
        for (u64 j = b * block_rows; j < end; ++j) column.offsets_[j + 1] += at_byte;
      at_byte += block.used + block.spill.size();
      std::vector<char>().swap(block.spill);
    }
    if (in_place)
      column.bytes_.resize(total);
    else
      column.bytes_.swap(fresh);
  }
};

// Below this many cells one thread reads the result; above, blocks of rows are read in
// parallel (the result is only read, each slot written by one worker).
constexpr u64 parallel_cells = u64(1) << 18;

bool read_result(const datas* result, result_table& out, read_progress* progress) {
  out = result_table();
  const u64 r = rows_of(result);
  const u64 c = cols_of(result);
  if (progress) {
    progress->rows = r;
    progress->columns = c;
  }
  if (c == 0) return true;
  out.names.reserve(c);
  for (u64 i = 0; i < c; ++i) {
    uint32_t len = 0;
    const char* name = col_name(&len, result, int32_t(i));
    out.names.push_back(name ? kk::adt::string_from_bytes(name, len) : kk::adt::string::string());
  }
  if (r == 0) return true;
  out.columns.reserve(c);
  for (u64 i = 0; i < c; ++i) {
    const u8 kind = kind_of_cell(at(0, i, result));
    if (kind == kk::kind_none) {
      std::printf("bad type\n");
      out = result_table();
      return false;
    }
    out.types.push_back(kk::adt::string_from_cstr(kk::val_kind_name(kind)));
    out.columns.emplace_back(kind);
  }
  out.row_ids.resize(r);
  for (u64 j = 0; j < r; ++j) out.row_ids[j] = sid_of(result, j);

  column_filler filler{result, r, out, progress};
  const u64 hardware = std::max(1u, std::thread::hardware_concurrency());
  const u64 workers = r * c >= parallel_cells ? std::min<u64>({hardware, filler.blocks, 8}) : 1;
  std::vector<std::vector<result_table::odd_cell>> odd(workers);
  std::vector<std::exception_ptr> failures(workers);
  auto work = [&](u64 w) {
    try {
      filler.run(odd[w]);
    } catch (...) {
      failures[w] = std::current_exception();
      filler.bad = true;  // the others stop soon after
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  try {
    for (u64 w = 1; w < workers; ++w) threads.emplace_back(work, w);
  } catch (...) {
    // No thread to be had: this one reads what is left.
  }
  work(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failures)
    if (e) std::rethrow_exception(e);
  if (filler.bad) {
    if (!filler.stopped) std::printf("bad type\n");
    out = result_table();
    return false;
  }
  for (const column_filler::column_plan& p : filler.plan)
    if (p.text) filler.finish_text(p);
  for (auto& o : odd)
    for (auto& cell : o) out.odd_cells.push_back(std::move(cell));
  std::sort(out.odd_cells.begin(), out.odd_cells.end(), [](const result_table::odd_cell& a, const result_table::odd_cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return true;
}
