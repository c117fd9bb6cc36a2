#include "client/unpack_datas.h"

#include <cstring>
#include <new>

#include "adt/memory.h"
#include "client/mapped_memory.h"

namespace kk {

namespace {

// Bounded reads over the body.
struct cursor {
  const unsigned char* p;
  u64 left;

  bool u64_le(u64& v) {
    if (left < 8) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    p += 8;
    left -= 8;
    return true;
  }
  void skip(u64 n) {
    p += n;
    left -= n;
  }
};

// How a column's wire bytes go into its cell.
enum class copy_kind : u8 { none, b1, b2, b4, b8, time7, b11, text };

}  // namespace

// A column as the row loop needs it: the cell it starts every value from (header bytes
// set, payload, text and padding zero) and how its wire bytes are copied in.
struct body_decoder::column_plan {
  alignas(8) unsigned char proto[sizeof(result_cell)];
  u8 width;  // fixed bytes on the wire (for texts the length field)
  copy_kind copy;
};

namespace {

using column_plan = body_decoder::column_plan;

column_plan plan_of(const column_desc& d) {
  column_plan c;
  std::memset(c.proto, 0, sizeof c.proto);
  c.proto[offsetof(result_cell, size)] = d.size;
  c.proto[offsetof(result_cell, sign)] = d.sign;
  c.proto[offsetof(result_cell, type)] = d.type;
  c.width = 0;
  c.copy = copy_kind::none;
  switch (d.type) {
    case val_type_int:
      c.width = d.size == 0 ? 1 : d.size == 1 ? 2 : d.size == 2 ? 4 : 8;
      c.copy = d.size == 0 ? copy_kind::b1 : d.size == 1 ? copy_kind::b2 : d.size == 2 ? copy_kind::b4 : copy_kind::b8;
      break;
    case val_type_float:
      c.width = d.size == 2 ? 4 : 8;
      c.copy = d.size == 2 ? copy_kind::b4 : copy_kind::b8;
      break;
    case val_type_text:
      c.width = 2;
      c.copy = copy_kind::text;
      break;
    case val_type_date:
      c.width = 4;
      c.copy = copy_kind::b4;
      break;
    case val_type_time:
      c.width = 7;
      c.copy = copy_kind::time7;  // into the hour field onwards
      break;
    case val_type_datetime:
      c.width = 11;
      c.copy = copy_kind::b11;
      break;
    default:  // null and unknown types carry no bytes
      break;
  }
  return c;
}

constexpr u64 null_cell_allowance = u64(1) << 22;

// a * b + c, or bad_alloc when that does not fit (no body that fits in memory gets there).
u64 checked(u64 a, u64 b, u64 c = 0) {
  u64 r;
  if (__builtin_mul_overflow(a, b, &r) || __builtin_add_overflow(r, c, &r)) throw std::bad_alloc();
  return r;
}

// The block's layout: cells, row ids, name records, then name bytes and texts.
struct layout {
  u64 cells = 0, sids = 0, names = 0, bytes = 0, total = 0;
};

layout layout_of(u64 nrows, u64 ncols, u64 name_bytes, u64 text_bound) {
  layout l;
  l.sids = checked(checked(nrows, ncols), sizeof(result_cell));
  l.names = checked(nrows, sizeof(u64), l.sids);
  l.bytes = checked(ncols, sizeof(datas_name), l.names);
  l.total = checked(1, name_bytes, checked(1, text_bound, l.bytes));
  return l;
}

// Copies the names (already checked) from the body into the block, each with a NUL.
char* place_names(datas& out, cursor names, char* at, u64 ncols) {
  for (u64 c = 0; c < ncols; ++c) {
    u64 len = 0;
    names.u64_le(len);
    out.cols.data[c] = {at, len};
    if (len) std::memcpy(at, names.p, len);
    at[len] = '\0';
    at += len + 1;
    names.skip(len);
  }
  return at;
}

u64 le64(const unsigned char* p) {
  u64 v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A value of fixed width: its column's cell with the value's wire bytes in place.
inline void put_fixed(unsigned char* cell, const column_plan& k, const unsigned char* v) {
  std::memcpy(cell, k.proto, sizeof(result_cell));
  switch (k.copy) {
    case copy_kind::b1:
      cell[0] = v[0];
      break;
    case copy_kind::b2:
      std::memcpy(cell, v, 2);
      break;
    case copy_kind::b4:
      std::memcpy(cell, v, 4);
      break;
    case copy_kind::b8:
      std::memcpy(cell, v, 8);
      break;
    case copy_kind::time7:
      std::memcpy(cell + val_hour_at, v, 7);
      break;
    case copy_kind::b11:
      std::memcpy(cell, v, 11);
      break;
    default:  // none: the cell as it is; a text is no fixed value
      break;
  }
}

// How far ahead of the writing a part of the block is faulted in.
constexpr u64 fault_step = u64(4) << 20;

}  // namespace

body_decoder::~body_decoder() {
  filler_.stop();  // before the block goes
  adt::mem_free(plans_);
}

bool body_decoder::fail(const char* why) noexcept {
  filler_.stop();
  why_ = why;
  stage_ = stage::failed;
  free_datas(result_);
  head_.release();
  return false;
}

void body_decoder::frontier::advance(const char* p) noexcept {
  char* to = at + fault_step;
  if (to < p) to = const_cast<char*>(p);
  if (to > end) to = end;
  if (filler) filler->allow(part, at, to);
  else client::fault_in(at, static_cast<size_t>(to - at));
  at = to;
}

// Parses what head_ holds from where the last call stopped: 1 when the head is whole, 0
// when it needs more bytes, -1 (failed) when the body cannot hold what it announces. Every
// check compares with the bytes the whole body has left, as the one-piece decoder does.
int body_decoder::parse_head() noexcept {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(head_.data());
  const u64 have = head_.size();
  auto left = [&] { return size_ - h_.at; };
  for (;;) {
    switch (h_.step) {
      case 0:
        if (left() < 8) return fail("column count"), -1;
        if (have - h_.at < 8) return 0;
        h_.ncols = le64(b + h_.at);
        h_.at += 8;
        // Each name takes at least its 8-byte length.
        if (h_.ncols > left() / 8) return fail("column count"), -1;
        h_.names_at = h_.at;
        h_.step = 1;
        break;
      case 1:
        while (h_.column < h_.ncols) {
          if (left() < 8) return fail("column name"), -1;
          if (have - h_.at < 8) return 0;
          const u64 len = le64(b + h_.at);
          if (len > left() - 8) return fail("column name"), -1;
          if (have - h_.at - 8 < len) return 0;
          h_.at += 8 + len;
          h_.name_bytes += len + 1;
          ++h_.column;
        }
        h_.step = 2;
        break;
      case 2:
        if (left() < 8) return fail("row count"), -1;
        if (have - h_.at < 8) return 0;
        h_.nrows = le64(b + h_.at);
        h_.at += 8;
        if (h_.nrows == 0) return 1;
        if (h_.ncols > left() / 3) return fail("column descriptors"), -1;
        h_.step = 3;
        break;
      default:
        return have - h_.at < 3 * h_.ncols ? 0 : 1;
    }
  }
}

// The head is whole: the block is laid out and the names placed; rows follow from h_.at.
bool body_decoder::start_rows() {
  const u64 ncols = h_.ncols, nrows = h_.nrows;
  const cursor names{reinterpret_cast<const unsigned char*>(head_.data()) + h_.names_at, h_.at - h_.names_at};
  if (nrows == 0) {
    stage_ = stage::done;
    if (ncols == 0) return true;
    const layout l = layout_of(0, ncols, h_.name_bytes, 0);
    result_.block = result_block_alloc(l.total);
    char* base = static_cast<char*>(result_.block.base);
    result_.cols = {ncols, ncols, reinterpret_cast<datas_name*>(base + l.names)};
    place_names(result_, names, base + l.bytes, ncols);
    return true;
  }
  if (ncols) plans_ = static_cast<column_plan*>(adt::mem_alloc(adt::mem_bytes(ncols, sizeof(column_plan))));
  const unsigned char* d = reinterpret_cast<const unsigned char*>(head_.data()) + h_.at;
  u64 row_min = 8;  // the row id, then the fixed part of each value
  for (u64 c = 0; c < ncols; ++c, d += 3) {
    plans_[c] = plan_of(column_desc{d[0], d[1], d[2]});
    row_min += plans_[c].width;
  }
  h_.at += 3 * ncols;
  const u64 left = size_ - h_.at;
  if (nrows > left / row_min) return fail("row count");
  // Columns whose type carries no bytes still cost a 16-byte cell per row: beyond a fixed
  // allowance, a body may not ask for more cells than it has bytes.
  if (ncols && nrows > (size_ + null_cell_allowance) / ncols) return fail("cell count");

  // Every row takes at least row_min bytes: what is left beyond that bounds the texts.
  const u64 text_bound = left - nrows * row_min;
  const layout l = layout_of(nrows, ncols, h_.name_bytes, text_bound);
  result_.block = result_block_alloc(l.total, false);
  char* base = static_cast<char*>(result_.block.base);
  result_.rows = {nrows, nrows, ncols, reinterpret_cast<u64*>(base + l.sids), reinterpret_cast<result_cell*>(base)};
  result_.cols = {ncols, ncols, reinterpret_cast<datas_name*>(base + l.names)};
  // The names' records and bytes are written now; cells, row ids and texts as they come.
  char* const names_end = base + l.bytes + h_.name_bytes;
  const bool mapped = result_.block.mapped;
  char* const sids_at = base + l.sids;
  char* const names_at = base + l.names;
  char* const end = base + l.total;
  client::page_filler* const filler = mapped && filler_.start() ? &filler_ : nullptr;
  cells_front_ = {mapped ? base : sids_at, sids_at, 0, filler};
  sids_front_ = {mapped ? sids_at : names_at, names_at, 1, filler};
  text_front_ = {mapped ? names_at : end, end, 2, filler};
  text_front_.reach(names_end);
  text_ = place_names(result_, names, base + l.bytes, ncols);
  text_left_ = text_bound;
  ncols_ = ncols;
  nrows_ = nrows;
  pos_ = h_.at;
  cell_ = reinterpret_cast<unsigned char*>(base);
  stage_ = stage::rows;
  return true;
}

// Decodes the rows' values from the piece p[0, n), the first of which sits at body offset
// fed_ - n. A value's fixed bytes cut by the piece's end wait in part_. The loop works on
// local copies of the position (the cells it writes could alias the members).
bool body_decoder::rows(const unsigned char* p, u64 n) noexcept {
  const column_plan* const plans = plans_;
  const u64 size = size_, ncols = ncols_, nrows = nrows_;
  u64 r = r_, c = c_, pos = pos_, text_rest = text_rest_, part_n = part_n_;
  bool sid_next = sid_next_;
  char* text_to = text_to_;
  unsigned char* cell = cell_;
  const char* why = nullptr;
  for (;;) {
    if (text_rest) {
      const u64 k = text_rest < n ? text_rest : n;
      if (text_to && k) {
        std::memcpy(text_to, p, k);
        text_to += k;
      }
      p += k;
      n -= k;
      pos += k;
      text_rest -= k;
      if (text_rest) break;
    }
    // The common case first: values whose bytes the piece holds whole, read one after the
    // other with no check but the piece's length (the piece never holds more than the body
    // has left, so the body's checks pass). A value it cannot take whole, a text beyond the
    // room left, and the body's end go to the general step below.
    if (!part_n) {
      while (r < nrows) {
        if (sid_next) {
          if (n < 8) break;
          u64* sids = result_.rows.sids;
          sids_front_.reach(reinterpret_cast<const char*>(sids + r + 1));
          sids[r] = le64(p);
          p += 8;
          n -= 8;
          pos += 8;
          if (ncols == 0) {
            ++r;
            continue;
          }
          sid_next = false;
          cells_front_.reach(reinterpret_cast<const char*>(cell + ncols * sizeof(result_cell)));
        }
        const column_plan& k = plans[c];
        u64 w = k.width;
        if (n < w) break;
        if (k.copy != copy_kind::text) {
          put_fixed(cell, k, p);
        } else {
          const u64 len = p[0] | (u64(p[1]) << 8);
          if (n - 2 < len || len > text_left_) goto general;
          std::memcpy(cell, k.proto, sizeof(result_cell));
          if (len) {
            if (len <= 32 && text_left_ >= 32 && n - 2 >= 32) {
              // A short text moves as one or two fixed 16-byte blocks, not through a call: the
              // bytes past its end lie within the piece and within the texts' room, and the
              // next text overwrites them.
              text_front_.reach(text_ + 32);
              std::memcpy(text_, p + 2, 16);
              if (len > 16) std::memcpy(text_ + 16, p + 18, 16);
            } else {
              text_front_.reach(text_ + len);
              std::memcpy(text_, p + 2, len);
            }
            text_left_ -= len;
            reinterpret_cast<result_cell*>(cell)->set_text(text_, static_cast<u16>(len));
            text_ += len;
          }
          w += len;
        }
        p += w;
        n -= w;
        pos += w;
        cell += sizeof(result_cell);
        if (++c == ncols) {
          c = 0;
          sid_next = true;
          ++r;
        }
      }
    }
  general:
    if (r == nrows) {
      stage_ = stage::done;
      break;
    }
    const u64 w = sid_next ? 8 : plans[c].width;
    if (size - pos < w) {
      why = "row";
      break;
    }
    const unsigned char* v = p;
    if (part_n || n < w) {
      const u64 k = w - part_n < n ? w - part_n : n;
      std::memcpy(part_ + part_n, p, k);
      part_n += k;
      p += k;
      n -= k;
      if (part_n < w) break;
      v = part_;
      part_n = 0;
    } else {
      p += w;
      n -= w;
    }
    pos += w;
    if (sid_next) {
      u64* sids = result_.rows.sids;
      sids_front_.reach(reinterpret_cast<const char*>(sids + r + 1));
      sids[r] = le64(v);
      if (ncols == 0) ++r;
      else {
        sid_next = false;
        cells_front_.reach(reinterpret_cast<const char*>(cell + ncols * sizeof(result_cell)));
      }
      continue;
    }
    const column_plan& k = plans[c];
    switch (k.copy) {
      default:
        put_fixed(cell, k, v);
        break;
      case copy_kind::text: {
        std::memcpy(cell, k.proto, sizeof(result_cell));
        const u64 len = v[0] | (u64(v[1]) << 8);
        if (len > size - pos) {
          why = "text value";
          break;
        }
        text_rest = len;
        text_to = nullptr;
        if (len > text_left_) {
          // The rows still to come cannot all fit in the body: it fails further on, for
          // the reason found there, and its texts need not be kept.
          text_left_ = 0;
          overrun_ = true;
        } else if (len) {
          text_left_ -= len;
          text_front_.reach(text_ + len);
          reinterpret_cast<result_cell*>(cell)->set_text(text_, static_cast<u16>(len));
          text_to = text_;
          text_ += len;
        }
        break;
      }
    }
    if (why) break;
    cell += sizeof(result_cell);
    if (++c == ncols) {
      c = 0;
      sid_next = true;
      ++r;
    }
  }
  r_ = r;
  c_ = c;
  pos_ = pos;
  text_rest_ = text_rest;
  part_n_ = part_n;
  sid_next_ = sid_next;
  text_to_ = text_to;
  cell_ = cell;
  return why ? fail(why) : true;
}

bool body_decoder::feed(const char* p, u64 n) noexcept {
  if (stage_ == stage::failed) return false;
  if (n > size_ - fed_) n = size_ - fed_;
  if (n == 0 || stage_ == stage::done) {
    fed_ += n;
    return true;
  }
  fed_ += n;
  try {
    if (stage_ == stage::head) {
      if (!head_.append(p, static_cast<size_t>(n), static_cast<size_t>(size_))) return fail(unpack_out_of_memory);
      const int got = parse_head();
      if (got < 0) return false;
      if (got == 0) return true;
      if (!start_rows()) return false;
      if (stage_ == stage::done) {
        head_.release();
        return true;
      }
      // What came after the head in the bytes gathered is the rows' beginning.
      const bool ok = rows(reinterpret_cast<const unsigned char*>(head_.data()) + h_.at, head_.size() - h_.at);
      head_.release();
      return ok;
    }
    return rows(reinterpret_cast<const unsigned char*>(p), n);
  } catch (const std::bad_alloc&) {
    return fail(unpack_out_of_memory);
  }
}

bool body_decoder::finish(datas& out, const char** why) noexcept {
  filler_.stop();
  free_datas(out);
  if (stage_ == stage::head && size_ == 0) stage_ = stage::done;  // a statement without a result table
  if (stage_ == stage::rows || stage_ == stage::head) fail("row");  // not reached with the whole body fed
  if (stage_ == stage::done && overrun_) fail("row");  // not reached: see rows()
  if (stage_ == stage::failed) {
    if (why) *why = why_;
    return false;
  }
  out.rows = result_.rows;
  out.cols = result_.cols;
  out.block = result_.block;
  result_.rows = datas_rows{};
  result_.cols = datas_cols{};
  result_.block = result_block{};
  if (text_) result_block_trim(out.block, static_cast<u64>(text_ - static_cast<char*>(out.block.base)));
  return true;
}


u64 wire_value_size(const column_desc& d) noexcept { return plan_of(d).width; }

bool unpack_datas(datas& out, const char* body, u64 n, const char** why) noexcept {
  body_decoder d(n);
  d.feed(body, n);
  return d.finish(out, why);
}

}  // namespace kk
