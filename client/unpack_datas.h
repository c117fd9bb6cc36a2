// Decoder of the body of a successful statement reply:
//   u64 C; C times (u64 N, N name bytes); u64 R;
//   when R > 0: C descriptors (size, sign, type); R times (u64 row id, C values).
// The body comes from the network: every count and length is checked against the bytes
// that remain before anything is allocated or read, and nothing past the body is read.
// Columns whose type carries no bytes on the wire may not multiply a small body into a
// huge result: a body holds at most as many cells as bytes, plus 2^22.
#pragma once
#include "adt/types.h"
#include "client/datas.h"
#include "client/mapped_memory.h"
#include "client/wire_buffer.h"

namespace kk {

// Decodes body[0, n) into out (which must be empty). On a short or inconsistent body, or
// when memory runs out, returns false with out empty and *why naming what was wrong
// (the text unpack_out_of_memory when memory ran out).
inline constexpr const char* unpack_out_of_memory = "out of memory";
bool unpack_datas(datas& out, const char* body, u64 n, const char** why) noexcept;

// Bytes a value of the descriptor takes on the wire; a text's is its 2-byte length only.
u64 wire_value_size(const column_desc& d) noexcept;

// The same decoding over a body that arrives in pieces, each decoded as it comes, so that
// the body is never held whole. The body's size is known up front (the frame's length), so
// every check sees the same bytes remaining as over the whole body: the outcome and the
// reason are unpack_datas's, however the body is cut. The result's block is mapped once the
// counts are in but filled (its pages faulted in) only as the bytes that fill it arrive.
class body_decoder {
 public:
  explicit body_decoder(u64 body_size) noexcept : size_(body_size) {}
  ~body_decoder();
  body_decoder(const body_decoder&) = delete;
  body_decoder& operator=(const body_decoder&) = delete;

  // The body's next n bytes (bytes beyond its size are not looked at). False once the body
  // is known not to decode; the bytes still to come need not be fed then.
  bool feed(const char* p, u64 n) noexcept;
  // After the whole body was fed: true with the result moved into out (empty before), else
  // false with out empty and *why set as unpack_datas sets it.
  bool finish(datas& out, const char** why) noexcept;

  struct column_plan;  // how a column's values are decoded (unpack_datas.cpp)

 private:
  bool fail(const char* why) noexcept;
  int parse_head() noexcept;
  bool start_rows();
  bool rows(const unsigned char* p, u64 n) noexcept;

  enum class stage : u8 { head, rows, done, failed };
  u64 size_;
  u64 fed_ = 0;  // body bytes taken so far
  stage stage_ = stage::head;
  const char* why_ = nullptr;
  datas result_;

  // The part of the body up to the first row, gathered until it is whole.
  client::wire_buffer head_;
  struct {
    int step = 0;  // 0 column count, 1 names, 2 row count, 3 descriptors
    u64 at = 0;    // bytes of head_ parsed
    u64 ncols = 0, nrows = 0, names_at = 0, name_bytes = 0, column = 0;
  } h_;

  // The rows: the next value is row r_'s id when sid_next_, else its column c_'s value;
  // pos_ is the body offset where that value starts.
  column_plan* plans_ = nullptr;
  u64 ncols_ = 0, nrows_ = 0, r_ = 0, c_ = 0, pos_ = 0;
  bool sid_next_ = true;
  unsigned char part_[16];  // a value's fixed bytes cut by the end of a piece
  u64 part_n_ = 0;
  unsigned char* cell_ = nullptr;
  char* text_ = nullptr;  // where the next text goes
  u64 text_left_ = 0;     // text bytes the block still has room for
  u64 text_rest_ = 0;     // bytes of the current text still to come
  char* text_to_ = nullptr;  // where they go (null: not kept)
  bool overrun_ = false;
  // A mapped block's parts (cells, row ids, names and texts) are faulted in a step ahead
  // of what is written, by the filler's thread (else here, one call instead of a fault per
  // page), never far ahead of the bytes that have arrived.
  client::page_filler filler_;
  struct frontier {
    char* at = nullptr;   // allowed to be faulted in below
    char* end = nullptr;  // the part's end
    int part = 0;
    client::page_filler* filler = nullptr;
    void reach(const char* p) noexcept {
      if (p > at) advance(p);
    }
    void advance(const char* p) noexcept;
  } cells_front_, sids_front_, text_front_;
};

}  // namespace kk
