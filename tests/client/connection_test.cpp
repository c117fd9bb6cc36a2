/*
 * Drives the client's connection calls against an in-process test_peer, which records each frame
 * the client sends and answers with replies planned beforehand. Each test queues replies with
 * push_reply, set_login_reply or set_handler before the call that reads them. It then checks the
 * returned result, the text printed on standard output, the errno left behind, and whether
 * has_socket still reports a connection. Most failures other than a refusal drop the socket, so
 * the case loops log in afresh for every case. The fixture's TearDown logs out quietly so that no
 * test leaves a connection behind for the next one.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "client/connection.h"
#include "client/ruv_sql_lib_mem.h"
#include "platform/vector_state.h"
#include "tests/client/client_support.h"
#include "tests/peer/demo_result.h"
#include "tests/peer/test_peer.h"
#include "tests/peer/wire_fixtures.h"
#include "tests/support/vector_state.h"

namespace {

using namespace peer;
namespace cl = kk::client;

// Logs out with the printed output swallowed; it is used after cases that may have no connection
// left, where exit_to_server prints a send error.
void quiet_exit() {
  stdout_of([] { cl::exit_to_server(); });
}

bool connect_to(const test_peer& p, const char* user = "u", const char* password = "p") {
  return cl::connect_to_server("127.0.0.1", p.port(), user, password);
}

// Wraps exec's result in datas_ptr so each result is released through free_datas even when an
// assertion returns early; a null result gives an empty pointer. The length is cast because exec
// takes a signed 32-bit length.
datas_ptr exec_text(const std::string& sql) { return datas_ptr(cl::exec(sql.data(), static_cast<int32_t>(sql.size()))); }

class connection : public testing::Test {
 protected:
  // Runs after a fatal assertion too, so a test that stops midway still drops its connection.
  void TearDown() override {
    stdout_of([] { cl::exit_to_server(); });
  }
  // One peer serves the whole test, so every reconnect inside a case loop goes to the same port.
  test_peer peer_;
};

// Null credentials and a null, empty statement must still produce frames byte-identical to the
// recorded fixtures, in the order they were sent.
TEST_F(connection, frames_on_the_wire) {
  ASSERT_TRUE(cl::connect_to_server("127.0.0.1", peer_.port(), nullptr, nullptr));
  // Only the first statement gets a planned reply: one column and no rows.
  peer_.push_reply(send(ok_reply({{{"id", d_u64}}, {}})));
  EXPECT_TRUE(exec_text("show tables;"));
  EXPECT_EQ(cl::exec(nullptr, 0), nullptr);  // the default handler answers FAIL
  EXPECT_TRUE(cl::exit_to_server());
  // Blocks until the peer has read all four frames, so the comparison does not race the peer's
  // thread.
  ASSERT_TRUE(peer_.wait_frames(4));
  auto f = peer_.frames();
  // Comparing hex strings makes a mismatch print readable bytes.
  EXPECT_EQ(hex(f[0]), hex(from_hex(fixtures::logins[0].hex)));
  EXPECT_EQ(hex(f[1]), hex(from_hex(fixtures::statements[3].hex)));
  EXPECT_EQ(hex(f[2]), hex(from_hex(fixtures::statements[0].hex)));
  EXPECT_EQ(hex(f[3]), hex(from_hex(fixtures::logout_hex)));
}

// A caller may come with the upper halves of the vector registers in use (a thread inherits
// them from its creator); the decoder's 128-bit code then ran at less than half speed. exec
// clears them before it decodes.
TEST_F(connection, exec_clears_the_callers_upper_vector_state) {
  if (!kk::platform::upper_vector_state_known()) GTEST_SKIP() << "the processor does not tell";
  ASSERT_TRUE(connect_to(peer_));
  const std::string sql = "select * from demo;";
  const std::string reply = ok_reply(demo_result());
  // Two rounds, so the check also holds on a connection that has already decoded a reply.
  for (int round = 0; round < 2; ++round) {
    peer_.push_reply(send(reply));
    ruv::test::dirty_upper_vector_state();
    ASSERT_TRUE(kk::platform::upper_vector_state_in_use());
    datas_ptr d(cl::exec(sql.data(), int32_t(sql.size())));
    // Sampled right after exec, before any assertion runs, so gtest's own code cannot change the
    // registers between exec and the check.
    const bool in_use = kk::platform::upper_vector_state_in_use();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rows.size, demo_result().rows.size());
    EXPECT_FALSE(in_use) << "round " << round;
  }
  // Leaves the thread's upper vector state clear for later tests, and shows the probe can report
  // it clear.
  kk::platform::clear_upper_vector_state();
  EXPECT_FALSE(kk::platform::upper_vector_state_in_use());
}

// Each case plans the peer's answer to the login, then checks the return value, the message, errno
// and has_socket: a successful login must leave a socket, a failed one none.
TEST_F(connection, login_replies) {
  struct {
    const char* what;
    reply_plan reply;
    bool ok;
    const char* message;
    int cause;  // errno after the call
  } cases[] = {
      {"accepted", send(login_ok()), true, "", 0},
      {"accepted with a body", send(reply_frame(status_ok, "whatever")), true, "", 0},
      {"any status but FAIL", send(reply_frame(7, {})), true, "", 0},
      {"split over three reads", send_split(reply_frame(status_ok, "body"), {2, 3}), true, "", 0},
      {"refused", send(fail_reply()), false, "login failed.\n", RUV_E_REFUSED},
      {"three bytes, then closed", send_and_close(from_hex("01 00 00")), false, "login failed(bad length).\n", RUV_E_CLOSED},
      {"cut body, then closed", send_and_close(from_hex("05 00 00 00 00 61")), false, "login failed(bad length).\n", RUV_E_CLOSED},
      {"no status byte (a zero length)", send(from_hex("00 00 00 00")), false, "login failed(bad length).\n", RUV_E_BAD_REPLY},
      {"the logout marker as length", send(from_hex("ff ff ff ff 00")), false, "login failed(bad length).\n", RUV_E_BAD_REPLY},
      {"two frames", send(login_ok() + login_ok()), false, "login failed(reply out of step).\n", RUV_E_BAD_REPLY},
      {"one byte beyond the frame", send(login_ok() + "x"), false, "login failed(reply out of step).\n", RUV_E_BAD_REPLY},
      {"closed without a reply", send_and_close(""), false, "login failed(network).\n", RUV_E_CLOSED},
      {"reset without a reply", send_and_reset(""), false, "login failed(network).\n", ECONNRESET},
  };
  for (auto& c : cases) {
    peer_.set_login_reply(c.reply);
    bool ok = false;
    int cause = 0;
    // Success cases expect errno 0, so a successful login must clear errno rather than leave the
    // seeded value.
    std::string out = stdout_and_cause([&] { ok = connect_to(peer_); }, &cause);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
    EXPECT_EQ(cause, c.cause) << c.what << ": " << std::strerror(cause);
    EXPECT_EQ(cl::has_socket(), c.ok) << c.what;
    // Drops any connection so the next case's login starts from none.
    quiet_exit();
  }
}

// Every case must fail within the connect timeout, print "connect error" with strerror of its
// cause, set errno to that cause, and leave no socket.
TEST_F(connection, connect_failures_are_bounded_and_reported) {
  const uint16_t port = peer_.port();
  // refuse_connections turns the peer's port into the closed port of the first case.
  peer_.refuse_connections();
  // Its filled queue leaves the second case's connect unanswered until the timeout set below.
  silent_listener silent;
  // Without a listener the timeout case would test nothing, so the test stops here.
  ASSERT_NE(silent.listener, kk::platform::no_socket);
  struct {
    const char* what;
    const char* host;
    uint16_t port;
    const char* message;
    int cause;
  } cases[] = {
      {"a closed port", "127.0.0.1", port, "connect error Connection refused!\n", ECONNREFUSED},
      {"no connect answered", "127.0.0.1", silent.port, "connect error Connection timed out!\n", ETIMEDOUT},
      {"a host name", "no.such.host", port, "connect error Invalid argument!\n", EINVAL},
      {"the broadcast address", "255.255.255.255", port, "connect error Invalid argument!\n", EINVAL},
      {"too few parts", "127.1", port, "connect error Invalid argument!\n", EINVAL},
      {"hexadecimal", "0x7f000001", port, "connect error Invalid argument!\n", EINVAL},
      {"a leading zero", "010.0.0.1", port, "connect error Invalid argument!\n", EINVAL},
      {"text after the address", "127.0.0.1 junk", port, "connect error Invalid argument!\n", EINVAL},
      {"no text", "", port, "connect error Invalid argument!\n", EINVAL},
      {"no host", nullptr, port, "connect error Invalid argument!\n", EINVAL},
  };
  // 300 ms bounds the silent case; resetting to 10000 ms at the end keeps later tests from
  // inheriting the short limit.
  cl::set_connect_timeout_ms(300);
  for (auto& c : cases) {
    bool ok = true;
    int cause = 0;
    std::string out = stdout_and_cause([&] { ok = cl::connect_to_server(c.host, c.port, "u", "p"); }, &cause);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
    EXPECT_EQ(cause, c.cause) << c.what << ": " << std::strerror(cause);
    EXPECT_FALSE(cl::has_socket()) << c.what;
  }
  cl::set_connect_timeout_ms(10000);
}

// Every failure must give a null result, return without hanging, and print the expected message;
// afterwards a reconnect must serve a good reply normally.
TEST_F(connection, exec_failures_leave_no_hang_and_the_right_message) {
  std::string good = ok_reply(demo_result());
  // Length 1 + 8 + 4 = 13 covers the status byte, a column count of 2 and only four name bytes, so
  // the frame is whole while the body ends inside the column names.
  std::string body_cut = u32le(1 + 8 + 4) + u8(status_ok) + u64le(2) + "abcd";  // complete frame, short body
  // Only a refusal keeps the connection: after any other failure what the server did with
  // the statement is unknown, and a server that sent what cannot be read gets no more.
  struct {
    const char* what;
    reply_plan reply;
    const char* message;  // prefix of what is printed
    // Whether has_socket is still true after the failure.
    bool socket_kept;
    int cause;  // errno after the call
  } cases[] = {
      {"FAIL", send(fail_reply()), "", true, RUV_E_REFUSED},
      {"unknown status", send(reply_frame(2, "x")), "exec failed(unknown status 2).\n", false, RUV_E_BAD_REPLY},
      {"no status byte", send(from_hex("00 00 00 00")), "exec failed(bad length 0).\n", false, RUV_E_BAD_REPLY},
      {"logout marker as length", send(from_hex("ff ff ff ff 00 00")), "exec failed(bad length 4294967295).\n", false, RUV_E_BAD_REPLY},
      {"length that wraps n + 4", send_and_close(from_hex("fe ff ff ff 00 00 00")), "rsz == 0 and error is: ", false, RUV_E_CLOSED},
      {"closed mid-reply", send_and_close(good.substr(0, good.size() / 2)), "rsz == 0 and error is: ", false, RUV_E_CLOSED},
      {"closed before replying", send_and_close(""), "rsz == 0 and error is: ", false, RUV_E_CLOSED},
      {"reset before replying", send_and_reset(""), "", false, ECONNRESET},
      {"short body", send(body_cut), "exec failed(bad result: column count).\n", false, RUV_E_BAD_REPLY},
      {"lying row count", send(reply_frame(status_ok, u64le(1) + u64le(1) + "a" + u64le(1000) + from_hex("03 01 00") + u64le(1) + u64le(2))),
       "exec failed(bad result: row count).\n", false, RUV_E_BAD_REPLY},
      {"one byte beyond the reply", send(good + "x"), "exec failed(reply out of step).\n", false, RUV_E_BAD_REPLY},
      {"a FAIL frame beyond a FAIL reply", send(fail_reply() + fail_reply()), "exec failed(reply out of step).\n", false, RUV_E_BAD_REPLY},
  };
  // Each case logs in afresh, since most cases drop the connection.
  for (auto& c : cases) {
    ASSERT_TRUE(connect_to(peer_)) << c.what;
    peer_.push_reply(c.reply);
    datas_ptr d;
    int cause = 0;
    std::string out = stdout_and_cause([&] { d = exec_text("select 1;"); }, &cause);
    EXPECT_FALSE(d) << c.what;
    // rfind(prefix, 0) == 0 means the output begins with the expected message; an empty expected
    // message accepts any output.
    EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.what << ": " << out;
    EXPECT_EQ(cl::has_socket(), c.socket_kept) << c.what;
    EXPECT_EQ(cause, c.cause) << c.what << ": " << std::strerror(cause);
    // After a reconnect the connection is as good as new.
    ASSERT_TRUE(connect_to(peer_)) << c.what;
    peer_.push_reply(send(good));
    // errno is seeded again so the successful exec must actively set it to 0.
    errno = EDOM;
    d = exec_text("select 2;");
    cause = errno;
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(cause, 0) << c.what;
    EXPECT_EQ(d->rows.size, 2u);
    quiet_exit();
  }
}

// Cuts the good reply at every length from 0 to one byte short, then closes. Every prefix,
// including those that end inside the length field, must give a null result and the
// closed-connection message, never a partial result.
TEST_F(connection, a_reply_cut_at_every_length) {
  std::string good = ok_reply(demo_result());
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_TRUE(connect_to(peer_)) << n;
    peer_.push_reply(send_and_close(good.substr(0, n)));
    datas_ptr d;
    std::string out = stdout_of([&] { d = exec_text("x"); });
    EXPECT_FALSE(d) << n;
    EXPECT_EQ(out.rfind("rsz == 0 and error is: ", 0), 0u) << n << ": " << out;
    quiet_exit();
  }
}

TEST_F(connection, a_whole_frame_around_a_cut_body) {
  std::string body = encode_payload(demo_result());
  // The frame is complete but its body ends early: the decoder fails and says where, the
  // connection is dropped, and a new one carries the next statement.
  for (size_t n = 1; n < body.size(); ++n) {
    ASSERT_TRUE(connect_to(peer_)) << n;
    peer_.push_reply(send(reply_frame(status_ok, body.substr(0, n))));
    datas_ptr d;
    int cause = 0;
    std::string out = stdout_and_cause([&] { d = exec_text("x"); }, &cause);
    EXPECT_FALSE(d) << n;
    EXPECT_EQ(out.rfind("exec failed(bad result: ", 0), 0u) << n << ": " << out;
    EXPECT_EQ(cause, RUV_E_BAD_REPLY) << n;
    EXPECT_FALSE(cl::has_socket()) << n;
  }
  // The whole body on a new connection decodes, so the failures above came from the cuts alone.
  ASSERT_TRUE(connect_to(peer_));
  peer_.push_reply(send(reply_frame(status_ok, body)));
  EXPECT_TRUE(exec_text("x"));
}

TEST_F(connection, split_replies_are_assembled) {
  std::string good = ok_reply(demo_result());
  ASSERT_TRUE(connect_to(peer_));
  // The chunk sizes place read boundaries inside the length field, at single bytes, and just
  // before the last byte. All rounds share one connection, so each reply must be assembled apart
  // from the one before it.
  for (std::vector<size_t> chunks : {std::vector<size_t>{2, 3}, {1, 1, 1, 1, 1}, {4}, {5}, {good.size() - 1}}) {
    peer_.push_reply(send_split(good, chunks));
    datas_ptr d = exec_text("x");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rows.size, 2u);
    EXPECT_EQ(d->cols.size, demo_result().cols.size());
  }
}

TEST_F(connection, bytes_beyond_the_frame_end_the_connection) {
  ASSERT_TRUE(connect_to(peer_));
  // The frame says its body is empty; what follows it in the same write is no part of it,
  // nor of any later reply: the stream is out of step, the call fails, nothing is decoded.
  peer_.push_reply(send(reply_frame(status_ok, {}) + encode_payload(demo_result())));
  datas_ptr d;
  std::string out = stdout_of([&] { d = exec_text("x"); });
  EXPECT_FALSE(d);
  EXPECT_EQ(out, "exec failed(reply out of step).\n");
  EXPECT_FALSE(cl::has_socket());
}

// A peer that answers every statement by closing yields RUV_E_CLOSED. Later calls on the dropped
// connection must print a send error and set RUV_E_NO_CONN instead of ending the process.
TEST_F(connection, a_closed_peer_does_not_kill_the_process) {
  peer_.set_handler([](std::string_view) { return send_and_close(""); });
  ASSERT_TRUE(connect_to(peer_));
  int cause = 0;
  stdout_and_cause([&] { EXPECT_FALSE(exec_text("a")); }, &cause);  // the peer closes: recv sees the end
  EXPECT_EQ(cause, RUV_E_CLOSED);
  std::string out = stdout_and_cause([&] { EXPECT_FALSE(exec_text("b")); }, &cause);  // no socket any more
  EXPECT_EQ(out, "send error Bad file descriptor\n");
  EXPECT_EQ(cause, RUV_E_NO_CONN);
  // exit_to_server still returns true without a socket, but it reports the send error and sets
  // RUV_E_NO_CONN.
  out = stdout_and_cause([&] { EXPECT_TRUE(cl::exit_to_server()); }, &cause);
  EXPECT_EQ(out, "send error Bad file descriptor\n");
  EXPECT_EQ(cause, RUV_E_NO_CONN);
  // Without any connection at all.
  out = stdout_and_cause([&] { EXPECT_FALSE(exec_text("c")); }, &cause);
  EXPECT_EQ(out, "send error Bad file descriptor\n");
  EXPECT_EQ(cause, RUV_E_NO_CONN);
  ASSERT_TRUE(peer_.wait_frames(2));
  EXPECT_EQ(peer_.frames().size(), 2u);  // the login and "a": nothing was sent without a connection
  // A logout that goes out leaves no cause.
  peer_.set_handler([](std::string_view) { return send(fail_reply()); });
  ASSERT_TRUE(connect_to(peer_));
  stdout_and_cause([&] { EXPECT_TRUE(cl::exit_to_server()); }, &cause);
  EXPECT_EQ(cause, 0);
}

// A negative length is refused before anything is sent: exec sets EINVAL, prints a message naming
// the length, and keeps the connection.
TEST_F(connection, negative_length_sends_nothing) {
  ASSERT_TRUE(connect_to(peer_));
  int cause = 0;
  std::string out = stdout_and_cause([&] { EXPECT_EQ(cl::exec("abc", -1), nullptr); }, &cause);
  EXPECT_EQ(out, "exec error: negative statement length -1\n");
  EXPECT_EQ(cause, EINVAL);
  EXPECT_TRUE(cl::has_socket());
  ASSERT_TRUE(peer_.wait_frames(1));
  // Gives a wrongly sent frame time to reach the peer before the count is checked; wait_frames(1)
  // alone returns as soon as the login has arrived.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(peer_.frames().size(), 1u);  // only the login
}

// Counts minor page faults of the calling thread only, so the peer's thread does not count. A
// reply whose bytes were written into freshly mapped memory would show up here.
long thread_minor_faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

// One connection's accumulator serves its exchanges one after the other: each reply is
// decoded from its own bytes only, whether the one before was longer, shorter, refused or
// arrived in pieces.
TEST_F(connection, each_reply_is_read_from_its_own_bytes) {
  // Builds a one-column text result of n rows whose first cell is the tag followed by 0, so each
  // step has a distinct first value.
  auto rows_of = [](uint64_t n, const char* tag) {
    result r{{{"t", d_string}}, {}};
    for (uint64_t i = 0; i < n; ++i) r.rows.push_back({i, {text(tag + std::to_string(i))}});
    return r;
  };
  struct step {
    reply_plan reply;
    int64_t rows;  // -1: no result
    // Expected text of the first cell.
    const char* first;
  } steps[] = {
      {send(ok_reply(rows_of(2000, "long"))), 2000, "long0"},
      {send(ok_reply(rows_of(3, "short"))), 3, "short0"},
      {send(fail_reply()), -1, ""},
      {send_split(ok_reply(rows_of(5, "split")), {3, 20}), 5, "split0"},
      {send(reply_frame(status_ok, {})), 0, ""},
      {send(ok_reply(rows_of(1, "last"))), 1, "last0"},
  };
  ASSERT_TRUE(connect_to(peer_));
  for (size_t i = 0; i < std::size(steps); ++i) {
    peer_.push_reply(steps[i].reply);
    datas_ptr d = exec_text("q");
    // A refused step only checks that no result came back; the following steps show that the
    // connection and its accumulator still work.
    if (steps[i].rows < 0) {
      EXPECT_FALSE(d) << "step " << i;
      continue;
    }
    ASSERT_TRUE(d) << "step " << i;
    ASSERT_EQ(int64_t(d->rows.size), steps[i].rows) << "step " << i;
    if (steps[i].rows > 0) {
      const kk::val& v = d->rows[0].vals[0];
      EXPECT_EQ(std::string(v.text, v.len), steps[i].first) << "step " << i;
    }
  }
}

// A reply's body is decoded as it arrives, never gathered whole: a refused reply of
// several MiB maps no pages for its bytes, each time, and the connection stays usable.
TEST_F(connection, a_reply_is_not_gathered_whole) {
  // A FAIL reply with a 6 << 20 = 6291456-byte body, about 1536 pages of 4096 bytes. The limit
  // big.size() / 4096 / 8 is 192 faults, far fewer than copying the body whole would take.
  const std::string big = reply_frame(status_fail, std::string(6u << 20, 'x'));
  ASSERT_TRUE(connect_to(peer_));
  // Two rounds, so the bound also holds when the same connection receives the reply a second time.
  for (int round = 0; round < 2; ++round) {
    peer_.push_reply(send(big));
    const long before = thread_minor_faults();
    EXPECT_FALSE(exec_text("q"));
    const long faults = thread_minor_faults() - before;
    if (!under_thread_sanitizer) {
      EXPECT_LT(faults, long(big.size() / 4096 / 8)) << "pages mapped for the reply, round " << round;
    }
    // A refusal keeps the connection, even for a body this large.
    EXPECT_TRUE(cl::has_socket());
  }
  // The OK reply that follows decodes in full, which shows the skipped body left the stream in
  // step.
  peer_.push_reply(send(ok_reply(demo_result())));
  datas_ptr d = exec_text("q");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->rows.size, demo_result().rows.size());
  quiet_exit();
}

// A result decoded from a large reply, cut into many reads, reads whole, and stays whole
// while the next statement's result comes and goes.
TEST_F(connection, a_large_result_outlives_its_reply) {
  // Two columns over 200000 rows make a frame of more than 4 MiB, asserted below, so the reply
  // spans many reads.
  result big{{{"n", d_u32}, {"t", d_string}}, {}};
  for (uint32_t i = 0; i < 200000; ++i) big.rows.push_back({i, {u32(i * 3), text("row " + std::to_string(i))}});
  const std::string frame = ok_reply(big);
  ASSERT_GT(frame.size(), size_t(4) << 20);
  ASSERT_TRUE(connect_to(peer_));
  peer_.push_reply(send(frame));
  datas_ptr d = exec_text("q");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->rows.size, 200000u);
  // Steps of 9973 sample 21 rows, from 0 to 199460, spread across the whole result.
  for (uint64_t r = 0; r < d->rows.size; r += 9973) {
    EXPECT_EQ(kk::val_as_u32(d->rows[r].vals[0]), uint32_t(r * 3));
    const kk::val& t = d->rows[r].vals[1];
    EXPECT_EQ(std::string(t.text, t.len), "row " + std::to_string(r));
  }
  // A second exec on the same thread must leave the first result's storage alone; row 199999's
  // text is checked after it.
  peer_.push_reply(send(ok_reply(demo_result())));
  datas_ptr small = exec_text("q");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->rows.size, demo_result().rows.size());
  const kk::val& last = d->rows[199999].vals[1];
  EXPECT_EQ(std::string(last.text, last.len), "row 199999");
}

// A connection made on another thread is not seen by the main thread, and the main thread's is not
// seen there; each peer records only the statement sent on its own connection.
TEST_F(connection, each_thread_has_its_own_connection) {
  test_peer other;
  ASSERT_TRUE(connect_to(peer_));
  std::thread t([&] {
    // A new thread starts with no socket, even while the main thread holds one.
    EXPECT_FALSE(cl::has_socket());
    EXPECT_TRUE(connect_to(other, "t", "t"));
    other.push_reply(send(ok_reply({{{"x", d_u08}}, {}})));
    datas_ptr d = exec_text("from the thread");
    EXPECT_TRUE(d);
    quiet_exit();
  });
  t.join();
  EXPECT_TRUE(cl::has_socket());
  peer_.push_reply(send(ok_reply({{{"y", d_u08}}, {}})));
  EXPECT_TRUE(exec_text("from main"));
  // other receives three frames (login, statement, logout), so frame 1 is the thread's statement.
  ASSERT_TRUE(other.wait_frames(3));
  EXPECT_EQ(other.frames()[1], statement_frame("from the thread"));
  EXPECT_EQ(peer_.frames()[1], statement_frame("from main"));
}

}  // namespace
