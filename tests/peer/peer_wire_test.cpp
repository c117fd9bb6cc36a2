/*
 * Checks the wire helpers byte for byte. Login, statement and logout request frames, and the reply
 * frames built by reply_frame, fail_reply and ok_reply, are compared with hex fixtures. The
 * encoding of each cell type is checked, and so is the point at which test_peer starts refusing
 * connects while one connection stays open. Both sides go through hex(), so a failing comparison
 * prints readable bytes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/socket.h"
#include "tests/peer/test_peer.h"

#include "tests/peer/peer_wire.h"
#include "tests/peer/wire_fixtures.h"

namespace {

using namespace peer;

// A refusal holds at once, also while the peer is busy serving a login that stays open.
TEST(test_peer, refuses_connections_while_it_serves_one) {
  namespace plat = kk::platform;
  test_peer peer;
  ASSERT_TRUE(peer.listening());
  const uint32_t loopback = plat::ipv4_address("127.0.0.1");
  const plat::socket_t held = plat::tcp_socket();
  ASSERT_TRUE(plat::connect_ipv4(held, loopback, peer.port(), 5000));
  const std::string login = login_frame("u", "p");
  ASSERT_TRUE(plat::send_all(held, login.data(), login.size()));
  ASSERT_TRUE(plat::wait_readable(held, 5000));  // its reply: the peer serves this connection now
  // The held connection is inside serve, so the serving loop cannot act on the refusal; only the
  // shutdown done in refuse_connections can make the next connect fail.
  peer.refuse_connections();
  const plat::socket_t next = plat::tcp_socket();
  errno = 0;
  EXPECT_FALSE(plat::connect_ipv4(next, loopback, peer.port(), 5000));
  EXPECT_EQ(errno, ECONNREFUSED) << std::strerror(errno);
  plat::close_socket(next);
  plat::close_socket(held);
}

TEST(peer_wire, requests_match_the_byte_fixtures) {
  // A null user or password in a fixture is sent as an empty text.
  for (const auto& c : fixtures::logins) {
    EXPECT_EQ(hex(login_frame(c.user ? c.user : "", c.password ? c.password : "")), hex(from_hex(c.hex)))
        << (c.user ? c.user : "(null)");
  }
  for (const auto& c : fixtures::statements) {
    // The length comes from len, so a statement may hold NUL bytes; a null text becomes an empty
    // view.
    std::string_view text = c.text ? std::string_view(c.text, c.len) : std::string_view();
    EXPECT_EQ(hex(statement_frame(text)), hex(from_hex(c.hex))) << c.hex;
  }
  // The logout frame is a length of 0xFFFFFFFF, the value test_peer reads as logout.
  EXPECT_EQ(hex(logout_frame()), "ff ff ff ff");
}

TEST(peer_wire, replies_match_the_byte_fixtures) {
  EXPECT_EQ(hex(reply_frame(status_ok, {})), hex(from_hex(fixtures::login_accepted_hex)));
  EXPECT_EQ(hex(fail_reply()), hex(from_hex(fixtures::fail_reply_hex)));
  EXPECT_EQ(hex(ok_reply({{{"id", d_u64}}, {}})), hex(from_hex(fixtures::id_no_rows_hex)));
  EXPECT_EQ(hex(ok_reply({{{"n", d_u16}}, {{7, {u16(513)}}, {8, {u16(65535)}}}})),
            hex(from_hex(fixtures::u16_rows_hex)));
}

TEST(peer_wire, value_encodings) {
  struct {
    cell c;
    const char* hex;
  } cases[] = {
      {i08(-1), "ff"},
      {i16(-2), "fe ff"},
      {u32(0x01020304), "04 03 02 01"},
      {i64(-1), "ff ff ff ff ff ff ff ff"},
      {f32(1.0f), "00 00 80 3f"},
      {f64(-2.0), "00 00 00 00 00 00 00 c0"},
      {text(""), "00 00"},
      {text("ab"), "02 00 61 62"},
      {date(2024, 2, 29), "e8 07 02 1d"},
      {time(12, 30, 45, 1000000), "0c 1e 2d 40 42 0f 00"},
      {datetime(2024, 5, 9, 8, 15, 43, 500000000), "e8 07 05 09 08 0f 2b 00 65 cd 1d"},
      {none(), ""},
  };
  // Values of several bytes are little-endian, as the u32 case shows, and none() encodes to no
  // bytes at all.
  for (const auto& c : cases) EXPECT_EQ(hex(c.c.bytes), c.hex);
  // A text carries a two-byte length before its bytes, so 65535 bytes of text encode to 65537, and
  // one byte more throws length_error.
  EXPECT_EQ(text(std::string(65535, 'x')).bytes.size(), 65537u);
  EXPECT_THROW(text(std::string(65536, 'x')), std::length_error);
}

}  // namespace
