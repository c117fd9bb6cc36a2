/*
 * Exercises the platform socket helpers against loopback peers: a connect with a time limit that
 * gives up and leaves the socket blocking, a refused connect and sends to a closed peer, a send
 * that must wait out a full buffer rather than report it sent, and strict dotted-decimal IPv4
 * parsing. Each case opens its own listener on a port the helper picks and closes its own sockets.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"
#include "tests/client/client_support.h"

namespace {

namespace plat = kk::platform;

TEST(socket, connect_gives_up_after_its_time_out_and_is_blocking_again) {
  silent_listener l;
  ASSERT_NE(l.listener, plat::no_socket);
  plat::socket_t s = plat::tcp_socket();
  auto t0 = std::chrono::steady_clock::now();
  // The silent listener's backlog is full, so this connect stays pending until the 300 ms limit
  // runs out.
  bool ok = plat::connect_ipv4(s, plat::ipv4_address("127.0.0.1"), l.port, 300);
  // Saved at once, before the clock call and the checks can overwrite errno.
  int err = errno;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, ETIMEDOUT);
  // The bounds leave scheduler slack around the 300 ms limit without accepting an early or endless
  // wait.
  EXPECT_GE(ms, 250);
  EXPECT_LT(ms, 3000);
  EXPECT_EQ(fcntl(s, F_GETFL) & O_NONBLOCK, 0);
  plat::close_socket(s);
}

TEST(socket, refused_connect_and_sends_to_a_closed_peer) {
  uint16_t port = 0;
  plat::socket_t l = plat::listen_loopback(&port, 4);
  ASSERT_NE(l, plat::no_socket);
  plat::socket_t c = plat::tcp_socket();
  ASSERT_TRUE(plat::connect_ipv4(c, plat::ipv4_address("127.0.0.1"), port, 1000));
  EXPECT_EQ(fcntl(c, F_GETFL) & O_NONBLOCK, 0);
  plat::socket_t a = plat::accept_connection(l);
  plat::close_socket(a);
  plat::close_socket(l);
  // The peer is gone: sends fail (at the latest the second) and SIGPIPE does not end us.
  char buf[1024] = {};
  bool all_sent = true;
  // The loop ends at the first failed send, so errno below belongs to that send.
  for (int i = 0; i < 20 && all_sent; ++i) all_sent = plat::send_all(c, buf, sizeof buf);
  EXPECT_FALSE(all_sent);
  EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
  EXPECT_LE(plat::recv_some(c, buf, sizeof buf), 0);
  plat::close_socket(c);

  // Nobody listens on the port any more.
  plat::socket_t r = plat::tcp_socket();
  // The listener was closed above, so its port now refuses connections.
  EXPECT_FALSE(plat::connect_ipv4(r, plat::ipv4_address("127.0.0.1"), port, 1000));
  EXPECT_EQ(errno, ECONNREFUSED);
  plat::close_socket(r);
}

TEST(socket, a_full_send_buffer_is_waited_out_not_reported_as_sent) {
  uint16_t port = 0;
  plat::socket_t l = plat::listen_loopback(&port, 4);
  plat::socket_t c = plat::tcp_socket();
  ASSERT_TRUE(plat::connect_ipv4(c, plat::ipv4_address("127.0.0.1"), port, 1000));
  plat::socket_t a = plat::accept_connection(l);
  // Non-blocking, so that a full buffer shows as EAGAIN; the reader starts late.
  fcntl(c, F_SETFL, fcntl(c, F_GETFL) | O_NONBLOCK);
  // Much larger than the loopback buffers are expected to hold, so send_all should meet EAGAIN
  // while the reader sleeps.
  std::string data(8 << 20, '\0');
  // A pattern that changes along the data, so a lost or reordered chunk breaks the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 2654435761u >> 24);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string buf(65536, '\0');
    while (got.size() < data.size()) {
      ptrdiff_t r = plat::recv_some(a, buf.data(), buf.size());
      // Stops on end of stream or an error instead of spinning.
      if (r <= 0) break;
      got.append(buf.data(), size_t(r));
    }
  });
  EXPECT_TRUE(plat::send_all(c, data.data(), data.size()));
  reader.join();
  EXPECT_TRUE(got == data);
  plat::close_socket(a);
  plat::close_socket(c);
  plat::close_socket(l);
}

// Exactly the dotted-decimal form: every other form an older reader takes (fewer parts,
// hexadecimal, octal for a leading zero, anything after a space) is refused.
TEST(socket, addresses) {
  constexpr uint32_t none = 0xFFFFFFFFu;
  const struct {
    const char* text;
    uint32_t address;  // network order
  } cases[] = {
      {"127.0.0.1", 0x0100007Fu},
      {"0.0.0.0", 0u},
      {"10.20.30.40", 0x281E140Au},
      {"255.255.255.254", 0xFEFFFFFFu},
      {"1.2.3.250", 0xFA030201u},
      {nullptr, none},
      {"", none},
      {"not an address", none},
      {"127.1", none},
      {"127.0.1", none},
      {"0x7f000001", none},
      {"0x7f.0.0.1", none},
      {"2130706433", none},
      {"010.0.0.1", none},
      {"10.0.0.01", none},
      {"00.0.0.0", none},
      {"127.0.0.1 junk", none},
      {"127.0.0.1 ", none},
      {" 127.0.0.1", none},
      {"127.0.0.1.", none},
      {"127.0.0.1.5", none},
      {"127..0.1", none},
      {".127.0.0.1", none},
      {"256.0.0.1", none},
      {"1.2.3.1000", none},
      {"0001.2.3.4", none},
      {"+1.2.3.4", none},
      {"1.-2.3.4", none},
      {"1.2.3.4\n", none},
  };
  // The null text prints as "(null)", because streaming a null char pointer is undefined.
  for (const auto& c : cases) EXPECT_EQ(plat::ipv4_address(c.text), c.address) << (c.text ? c.text : "(null)");
}

}  // namespace
