#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "client/unpack_datas.h"
#include "tests/peer/demo_result.h"
#include "tests/peer/peer_wire.h"

namespace {

using namespace peer;

struct decoded {
  kk::datas d;
  bool ok = false;
  const char* why = nullptr;
  explicit decoded(const std::string& body) { ok = kk::unpack_datas(d, body.data(), body.size(), &why); }
  ~decoded() { kk::free_datas(d); }
  std::string col(uint64_t c) const { return std::string(d.cols[c].data, d.cols[c].size); }
  kk::val at(uint64_t r, uint64_t c) const { return d.rows[r].vals[c]; }
};

TEST(unpack, empty_body_and_names_without_rows) {
  decoded empty("");
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.d.cols.size, 0u);
  EXPECT_EQ(empty.d.rows.size, 0u);

  // u64 1, u64 2, "id", u64 0: no descriptors follow and none are read.
  // No columns but rows: each row is its id alone.
  decoded ids(u64le(0) + u64le(2) + u64le(5) + u64le(6));
  ASSERT_TRUE(ids.ok);
  ASSERT_EQ(ids.d.rows.size, 2u);
  EXPECT_EQ(ids.d.rows[1].sid, 6u);
  EXPECT_EQ(ids.d.rows[1].vals.size, 0u);

  decoded names(u64le(1) + u64le(2) + "id" + u64le(0));
  ASSERT_TRUE(names.ok);
  ASSERT_EQ(names.d.cols.size, 1u);
  EXPECT_EQ(names.col(0), "id");
  EXPECT_EQ(names.d.rows.size, 0u);
}

TEST(unpack, rows_take_their_descriptor_and_bytes) {
  decoded r(encode_payload({{{"n", d_u16}, {"", d_string}, {"t", d_time}},
                            {{7, {u16(513), text(""), time(12, 30, 45, 1000000)}},
                             {~0ull, {u16(65535), text("xyz"), time(0, 0, 0, 0)}}}}));
  ASSERT_TRUE(r.ok) << r.why;
  ASSERT_EQ(r.d.rows.size, 2u);
  EXPECT_EQ(r.col(1), "");
  EXPECT_EQ(r.d.rows[0].sid, 7u);
  EXPECT_EQ(r.d.rows[1].sid, ~0ull);
  const kk::val& n = r.at(0, 0);
  EXPECT_EQ(n.size, 1);
  EXPECT_EQ(n.sign, 1);
  EXPECT_EQ(n.type, 0);
  EXPECT_EQ(kk::val_as_u16(n), 513);
  EXPECT_EQ(kk::val_as_u16(r.at(1, 0)), 65535);
  // An empty text is a text with no block.
  EXPECT_EQ(r.at(0, 1).type, 2);
  EXPECT_EQ(r.at(0, 1).len, 0);
  EXPECT_EQ(r.at(0, 1).text, nullptr);
  EXPECT_EQ(std::string(r.at(1, 1).text, r.at(1, 1).len), "xyz");
  // A time lands in bytes 4..10; the date bytes stay zero.
  const kk::val& t = r.at(0, 2);
  const unsigned char want[11] = {0, 0, 0, 0, 12, 30, 45, 0x40, 0x42, 0x0f, 0};
  EXPECT_EQ(std::memcmp(t.data, want, 11), 0);
}

TEST(unpack, widths_follow_the_descriptor_codes) {
  // (size, sign, type), the wire bytes of one value, and the bytes expected in `data`.
  struct {
    desc d;
    std::string wire;
    std::string data;
  } cases[] = {
      {{0, 0, 0}, "\x81", "\x81"},
      {{3, 0, 0}, u64le(0x0102030405060708ull), u64le(0x0102030405060708ull)},
      {{9, 7, 0}, u64le(5), u64le(5)},  // an unknown integer size reads 8 bytes
      {{2, 2, 1}, f32(1.5f).bytes, f32(1.5f).bytes},
      {{3, 2, 1}, f64(1.5).bytes, f64(1.5).bytes},
      {{0, 2, 1}, f64(2.5).bytes, f64(2.5).bytes},  // any float size but 2 is a double
      {{5, 2, 3}, date(2024, 2, 29).bytes, date(2024, 2, 29).bytes},
      {{5, 2, 5}, datetime(9999, 12, 31, 23, 59, 59, 999999999).bytes,
       datetime(9999, 12, 31, 23, 59, 59, 999999999).bytes},
      {{5, 2, 6}, "", ""},    // null consumes nothing
      {{1, 1, 200}, "", ""},  // nor does an unknown type
  };
  for (const auto& c : cases) {
    // The sentinel column after the value shows that exactly its bytes were consumed.
    decoded r(encode_payload({{{"v", c.d}, {"s", d_u08}}, {{1, {cell{c.wire}, u08(0x5a)}}}}));
    ASSERT_TRUE(r.ok) << hex(c.wire);
    const kk::val& v = r.at(0, 0);
    EXPECT_EQ(v.size, c.d.size);
    EXPECT_EQ(v.sign, c.d.sign);
    EXPECT_EQ(v.type, c.d.type);
    std::string data(reinterpret_cast<const char*>(v.data), 11);
    EXPECT_EQ(hex(data.substr(0, c.data.size())), hex(c.data));
    EXPECT_EQ(data.substr(c.data.size()), std::string(11 - c.data.size(), '\0'));
    EXPECT_EQ(kk::val_as_u08(r.at(0, 1)), 0x5a) << hex(c.wire);
  }
}

TEST(unpack, every_cut_of_a_valid_body_fails_cleanly) {
  std::string body = encode_payload(demo_result());
  for (size_t n = 1; n < body.size(); ++n) {
    // A copy of exactly n bytes, so the sanitizer sees any read past the cut.
    std::string cut = body.substr(0, n);
    decoded r(cut);
    EXPECT_FALSE(r.ok) << n;
    EXPECT_NE(r.why, nullptr);
    EXPECT_EQ(r.d.rows.size, 0u);
    EXPECT_EQ(r.d.cols.size, 0u);
  }
  decoded whole(body);
  EXPECT_TRUE(whole.ok);
  // Bytes after the last row are not part of any value.
  decoded padded(body + "junk");
  EXPECT_TRUE(padded.ok);
}

TEST(unpack, lying_counts_are_refused_before_allocating) {
  const uint64_t huge = ~0ull;
  struct {
    const char* what;
    std::string body;
    const char* why;
  } cases[] = {
      {"column count", u64le(huge), "column count"},
      {"column count times 8 wraps", u64le(1ull << 61) + std::string(64, '\0'), "column count"},
      {"name length", u64le(1) + u64le(huge) + "x", "column name"},
      {"name longer than the rest", u64le(1) + u64le(3) + "ab", "column name"},
      {"row count", u64le(1) + u64le(1) + "a" + u64le(huge) + from_hex("03 01 00"), "row count"},
      {"row count times row size wraps", u64le(1) + u64le(1) + "a" + u64le(1ull << 61) + from_hex("03 01 00") + u64le(0) + u64le(0), "row count"},
      {"rows of null columns still need their ids",
       u64le(1) + u64le(1) + "a" + u64le(1000000) + from_hex("05 02 06") + u64le(1), "row count"},
      {"descriptors missing", u64le(2) + u64le(1) + "a" + u64le(1) + "b" + u64le(1) + "\x03\x01", "column descriptors"},
      {"text length", u64le(1) + u64le(1) + "a" + u64le(1) + from_hex("04 02 02") + u64le(1) + u16le(65535) + "abc", "text value"},
  };
  // Many null-typed columns over rows of bare ids: 13 MB of wire, but 4.2 * 10^9 cells.
  std::string nulls = u64le(4096);
  for (int c = 0; c < 4096; ++c) nulls += u64le(1) + "n";
  nulls += u64le(1 << 20);
  for (int c = 0; c < 4096; ++c) nulls += from_hex("05 02 06");
  for (int r = 0; r < (1 << 20); ++r) nulls += u64le(r);
  decoded amplified(nulls);
  EXPECT_FALSE(amplified.ok);
  EXPECT_STREQ(amplified.why, "cell count");
  for (const auto& c : cases) {
    decoded r(c.body);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_STREQ(r.why, c.why) << c.what;
  }
}

TEST(unpack, null_columns_of_an_ordinary_result_are_kept) {
  result r{{{"a", d_null}, {"b", d_null}, {"c", d_null}, {"d", d_null}, {"e", d_null}, {"f", d_null},
            {"g", d_null}, {"h", d_null}, {"i", d_null}, {"j", d_null}, {"k", d_u08}},
           {}};
  for (uint64_t i = 0; i < 20000; ++i)
    r.rows.push_back({i, {none(), none(), none(), none(), none(), none(), none(), none(), none(), none(), u08(1)}});
  decoded d(encode_payload(r));
  ASSERT_TRUE(d.ok) << d.why;
  EXPECT_EQ(d.d.rows.size, 20000u);
  EXPECT_EQ(d.at(19999, 9).type, 6);
}

TEST(unpack, texts_up_to_65535_bytes) {
  std::string big;
  for (int i = 0; i < 65535; ++i) big.push_back(static_cast<char>(i * 7));
  decoded r(encode_payload({{{"t", d_string}}, {{1, {text(big)}}, {2, {text(std::string(1, '\0'))}}}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.at(0, 0).len, 65535);
  EXPECT_EQ(std::string(r.at(0, 0).text, 65535), big);
  EXPECT_EQ(std::string(r.at(1, 0).text, r.at(1, 0).len), std::string(1, '\0'));
}

TEST(unpack, mutated_bodies_decode_or_fail_but_never_overrun) {
  const std::string body = encode_payload(demo_result());
  std::mt19937 rng(20240229);
  for (int round = 0; round < 3000; ++round) {
    std::string m = body;
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = rng() % m.size();
      switch (rng() % 3) {
        case 0: m[at] = static_cast<char>(rng()); break;
        case 1: m.resize(at); break;
        default: m[at] = static_cast<char>(0xFF); break;
      }
      if (m.empty()) break;
    }
    decoded r(m);
    if (!r.ok) continue;
    for (uint64_t i = 0; i < r.d.rows.size; ++i) ASSERT_EQ(r.d.rows[i].vals.size, r.d.cols.size) << round;
  }
}

// What a decode gave: the outcome, the reason, and the result as plain records.
struct outcome {
  bool ok = false;
  std::string why;
  std::vector<std::string> names;
  std::vector<uint64_t> sids;
  std::vector<std::string> cells;  // header bytes, then the payload or the text
  bool operator==(const outcome&) const = default;
};

outcome outcome_of(bool ok, const char* why, const kk::datas& d) {
  outcome o;
  o.ok = ok;
  o.why = why ? why : "";
  for (uint64_t c = 0; c < d.cols.size; ++c) o.names.emplace_back(d.cols[c].data, d.cols[c].size);
  for (uint64_t r = 0; r < d.rows.size; ++r) {
    o.sids.push_back(d.rows.sids[r]);
    for (uint64_t c = 0; c < d.rows.width; ++c) {
      const kk::result_cell& k = *d.rows.cell(r, c);
      std::string rec{char(k.size), char(k.sign), char(k.type)};
      if (k.is_text()) rec += std::string(k.text() ? k.text() : "", k.text_size());
      else rec.append(reinterpret_cast<const char*>(k.data), sizeof k.data);
      o.cells.push_back(rec);
    }
  }
  return o;
}

outcome whole(const std::string& body) {
  kk::datas d;
  const char* why = nullptr;
  const bool ok = kk::unpack_datas(d, body.data(), body.size(), &why);
  return outcome_of(ok, why, d);
}

// The body fed in pieces of the given sizes, in turn (the last one repeated).
outcome in_pieces(const std::string& body, const std::vector<size_t>& sizes) {
  kk::body_decoder dec(body.size());
  size_t at = 0;
  for (size_t i = 0; at < body.size(); ++i) {
    const size_t k = std::min(sizes[std::min(i, sizes.size() - 1)], body.size() - at);
    if (!dec.feed(body.data() + at, k)) break;
    at += k;
  }
  kk::datas d;
  const char* why = nullptr;
  const bool ok = dec.finish(d, &why);
  return outcome_of(ok, why, d);
}

// A body cut into pieces decodes as the whole body does, wherever the cuts fall: inside a
// name, a count, a row id, a value's fixed bytes or a text; the same result or the same
// reason for refusing it.
TEST(unpack, a_body_in_pieces_decodes_as_the_whole) {
  result mixed{{{"i08", d_i08}, {"u16", d_u16}, {"s", d_string}, {"t", d_time}, {"dt", d_datetime},
                {"nothing", d_null}, {"odd", {7, 9, 200}}, {"f", d_double}},
               {}};
  for (uint64_t i = 0; i < 30; ++i)
    mixed.rows.push_back({i * 7, {i08(int8_t(i)), u16(uint16_t(i * 300)), text(i % 4 ? "text " + std::to_string(i) : ""),
                                  time(uint8_t(i % 24), 1, 2, uint32_t(i)), datetime(2024, 2, 29, 1, 2, 3, 4), none(),
                                  none(), f64(double(i) / 3)}});
  const std::string body = encode_payload(mixed);
  std::vector<std::pair<std::string, std::string>> bodies = {
      {"empty", ""},
      {"names without rows", u64le(2) + u64le(1) + "a" + u64le(3) + "bcd" + u64le(0)},
      {"rows without columns", u64le(0) + u64le(3) + u64le(9) + u64le(8) + u64le(7)},
      {"mixed", body},
      {"junk after the rows", body + "junk"},
      {"a long text", encode_payload({{{"t", d_string}, {"n", d_u08}}, {{1, {text(std::string(65535, 'L')), u08(3)}}}})},
      {"row count beyond the body", u64le(1) + u64le(1) + "a" + u64le(~0ull) + from_hex("03 01 00")},
      {"text longer than the body", encode_payload({{{"t", d_string}}, {{1, {text("abc")}}}}).substr(0, 30) + from_hex("ff ff")},
  };
  for (size_t n = 0; n < body.size(); n += 13) bodies.push_back({"cut at " + std::to_string(n), body.substr(0, n)});
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    std::string m = body;
    for (int e = 0; e < 3; ++e) m[rng() % m.size()] = static_cast<char>(rng());
    bodies.push_back({"mutation " + std::to_string(round), m});
  }
  const std::vector<std::vector<size_t>> patterns = {{1}, {2}, {3}, {5}, {7, 1}, {8}, {11, 2}, {13}, {64}, {1000, 1}};
  for (const auto& [what, b] : bodies) {
    const outcome want = whole(b);
    for (const auto& sizes : patterns)
      EXPECT_TRUE(in_pieces(b, sizes) == want) << what << ", pieces of " << sizes[0] << ": " << want.why;
    std::vector<size_t> random;
    for (int k = 0; k < 64; ++k) random.push_back(1 + rng() % 40);
    EXPECT_TRUE(in_pieces(b, random) == want) << what << ", random pieces";
  }
}

// Short texts are moved in fixed blocks that may reach past their end: texts of every
// length up to past two blocks, in the body's middle and as its last values (where the room
// left for texts is short), whole and in pieces, read back as sent, with the value after each.
TEST(unpack, texts_of_every_short_length_read_back_as_sent) {
  result r{{{"s", d_string}, {"n", d_u08}}, {}};
  std::vector<std::string> sent;
  for (uint64_t i = 0; i < 3 * 41; ++i) {
    // Lengths 0..40 in turn, then falling to 0 at the end of the body.
    const uint64_t len = i < 2 * 41 ? i % 41 : 3 * 41 - 1 - i;
    std::string t;
    for (uint64_t k = 0; k < len; ++k) t.push_back(char('a' + (i + k) % 26));
    sent.push_back(t);
    r.rows.push_back({i, {text(t), u08(uint8_t(i))}});
  }
  const std::string body = encode_payload(r);
  const outcome got = whole(body);
  ASSERT_TRUE(got.ok) << got.why;
  ASSERT_EQ(got.cells.size(), 2 * sent.size());
  for (uint64_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got.sids[i], i);
    EXPECT_EQ(got.cells[2 * i].substr(3), sent[i]) << "row " << i;
    EXPECT_EQ(uint8_t(got.cells[2 * i + 1][3]), uint8_t(i)) << "row " << i;
  }
  for (const std::vector<size_t>& sizes : std::vector<std::vector<size_t>>{{1}, {7}, {33}, {34}, {35}, {64}, {1000, 1}})
    EXPECT_TRUE(in_pieces(body, sizes) == got) << "pieces of " << sizes[0];
}

// A body whose last value is a text that ends exactly at the body's end, cut into two pieces
// at every offset, each piece in a buffer of its own exact size: it decodes as the whole body
// does, and the text reads back as sent. Texts of lengths around the short texts' blocks.
TEST(unpack, a_text_ending_the_body_decodes_wherever_the_body_is_cut) {
  for (const uint64_t len : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 300u}) {
    std::string last;
    for (uint64_t k = 0; k < len; ++k) last.push_back(char('A' + k % 26));
    const result r{{{"n", d_u08}, {"s", d_string}}, {{7, {u08(1), text("first row")}}, {9, {u08(2), text(last)}}}};
    const std::string body = encode_payload(r);
    ASSERT_EQ(body.substr(body.size() - len), last);  // the text is the body's end
    const outcome want = whole(body);
    ASSERT_TRUE(want.ok) << len << ": " << want.why;
    ASSERT_EQ(want.cells.size(), 4u);
    EXPECT_EQ(want.cells[3].substr(3), last) << len;
    for (size_t cut = 0; cut <= body.size(); ++cut) {
      kk::body_decoder dec(body.size());
      const std::vector<char> head(body.begin(), body.begin() + std::ptrdiff_t(cut));
      const std::vector<char> tail(body.begin() + std::ptrdiff_t(cut), body.end());
      bool fed = dec.feed(head.data(), head.size());
      if (fed) fed = dec.feed(tail.data(), tail.size());
      kk::datas d;
      const char* why = nullptr;
      const bool ok = dec.finish(d, &why);
      EXPECT_TRUE(fed) << len << ", cut at " << cut;
      EXPECT_TRUE(outcome_of(ok, why, d) == want) << len << ", cut at " << cut << ": " << (why ? why : "");
      kk::free_datas(d);
    }
  }
}

}  // namespace
