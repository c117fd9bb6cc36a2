/*
 * Runs the scripted loopback server. One thread accepts a connection, serves it to its end and
 * closes it, and only then accepts the next. Serving reads a login frame and answers it with the
 * login handler's plan. It then loops over length-prefixed statement frames, answering each from
 * the reply queue first and from the statement handler otherwise. Every received frame is appended
 * to frames_ under mu_ and wakes wait_frames through cv_, while tests change handlers and the
 * queue from their own thread under the same mutex.
 */
#include "tests/peer/test_peer.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>

#include "platform/socket.h"

namespace peer {

namespace plat = kk::platform;

namespace {
// Frames larger than this are not read: a runaway client must not exhaust the test.
constexpr uint32_t max_frame = 256u << 20;
// Poll timeout in milliseconds, which sets how often the loops look at stop_ and refuse_.
constexpr int poll_ms = 20;
}  // namespace

test_peer::test_peer(uint16_t port) : port_(port) {
  // port_ is passed by address, so the listen call can report the port it bound; the serving
  // thread starts only when a listening socket exists.
  listener_ = plat::listen_loopback(&port_, 16);
  login_ = [](std::string_view, std::string_view) { return send(login_ok()); };
  handler_ = [](std::string_view) { return send(fail_reply()); };
  if (listener_ >= 0) thread_ = std::thread([this] { run(); });
}

// stop_ first, then join, then close: the serving thread uses listener_ until it has returned.
test_peer::~test_peer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) plat::close_socket(listener_);
}

void test_peer::set_login_reply(reply_plan p) {
  // The plan is copied into the handler and returned for each login, so every later login gets the
  // same bytes.
  set_login_handler([p](std::string_view, std::string_view) { return p; });
}

void test_peer::set_login_handler(login_handler h) {
  std::lock_guard<std::mutex> g(mu_);
  login_ = std::move(h);
}

void test_peer::push_reply(reply_plan p) {
  std::lock_guard<std::mutex> g(mu_);
  queue_.push_back(std::move(p));
}

void test_peer::set_handler(statement_handler h) {
  std::lock_guard<std::mutex> g(mu_);
  handler_ = std::move(h);
}

std::vector<std::string> test_peer::frames() const {
  std::lock_guard<std::mutex> g(mu_);
  return frames_;
}

bool test_peer::wait_frames(size_t n, int timeout_ms) const {
  std::unique_lock<std::mutex> g(mu_);
  // Returns whether at least n frames were recorded before the timeout; record notifies after each
  // frame.
  return cv_.wait_for(g, std::chrono::milliseconds(timeout_ms), [&] { return frames_.size() >= n; });
}

size_t test_peer::connections() const {
  std::lock_guard<std::mutex> g(mu_);
  return connections_;
}

void test_peer::refuse_connections() {
  std::lock_guard<std::mutex> g(mu_);
  refuse_ = true;
  // Refused from now on, also while the serving thread is busy with an open connection (it
  // closes the descriptor when it next looks): a listening socket shut down answers every
  // connect, and every one still waiting to be accepted, with a reset.
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
}

void test_peer::record(std::string frame) {
  {
    std::lock_guard<std::mutex> g(mu_);
    frames_.push_back(std::move(frame));
  }
  // Notifies after the lock is released, so a woken waiter can take mu_ at once.
  cv_.notify_all();
}

void test_peer::run() {
  while (!stop_) {
    // Closed under mu_ because refuse_connections reads listener_ under the same mutex; from then
    // on -1 keeps the loop sleeping until stop_.
    if (refuse_ && listener_ >= 0) {
      std::lock_guard<std::mutex> g(mu_);
      plat::close_socket(listener_);
      listener_ = -1;
    }
    if (listener_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
      continue;
    }
    pollfd p{listener_, POLLIN, 0};
    // The timeout keeps stop_ and refuse_ checked every poll_ms even when no client connects.
    if (poll(&p, 1, poll_ms) <= 0) continue;
    int conn = plat::accept_connection(listener_);
    if (conn < 0) continue;
    plat::set_no_delay(conn);
    {
      std::lock_guard<std::mutex> g(mu_);
      ++connections_;
    }
    // serve blocks for the whole life of the connection, so a second client waits unaccepted until
    // this one ends.
    serve(conn);
    plat::close_socket(conn);
  }
}

// Appends exactly n bytes after out's current contents, polling so that stop_ is seen. It returns
// false on stop, on a poll error other than EINTR, or on a recv of 0 or less, such as the client
// closing.
bool test_peer::read_exact(int conn, std::string& out, size_t n) {
  size_t start = out.size();
  out.resize(start + n);
  size_t got = 0;
  while (got < n) {
    if (stop_) return false;
    pollfd p{conn, POLLIN, 0};
    int r = poll(&p, 1, poll_ms);
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    ptrdiff_t k = plat::recv_some(conn, out.data() + start + got, n - got);
    if (k <= 0) return false;
    got += static_cast<size_t>(k);
  }
  return true;
}

bool test_peer::send_plan(int conn, const reply_plan& p) {
  // shared takes precedence over bytes.
  const std::string& bytes = p.shared ? *p.shared : p.bytes;
  size_t at = 0;
  for (size_t c : p.chunks) {
    // Each chunk is clipped to what is left: 10 bytes with chunks {3, 20} are sent as 3, then 7,
    // and nothing remains for the final write.
    size_t n = std::min(c, bytes.size() - at);
    if (n > 0 && !plat::send_all(conn, bytes.data() + at, n)) return false;
    at += n;
    // A pause so that the client sees each chunk in a separate read.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  if (at < bytes.size() && !plat::send_all(conn, bytes.data() + at, bytes.size() - at)) return false;
  if (p.produce) {
    // produce fills a 1048576-byte buffer on each call until it returns 0.
    std::vector<char> buffer(1u << 20);
    for (size_t n; (n = p.produce(buffer.data(), buffer.size())) > 0;)
      if (!plat::send_all(conn, buffer.data(), n)) return false;
  }
  if (p.reset_after) {
    // A zero linger time makes the close send a reset instead of an orderly end.
    linger l{1, 0};
    setsockopt(conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // false makes serve return, and run then closes the socket; with reset_after's zero linger, that
  // close is a reset.
  return !p.close_after;
}

namespace {
// Reads four bytes from at as a little-endian number, taking the most significant byte first: 04
// 03 02 01 gives 0x01020304.
uint32_t read_u32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(s[at + i]);
  return v;
}
}  // namespace

void test_peer::serve(int conn) {
  // Login: u32 body length, u32 user length, user, u32 password length, password.
  std::string frame;
  if (!read_exact(conn, frame, 4)) return;
  // frame keeps its 4-byte length prefix, so every body offset below is shifted by 4.
  uint32_t body = read_u32(frame, 0);
  if (body > max_frame || !read_exact(conn, frame, body)) {
    record(frame);
    return;
  }
  record(frame);
  std::string_view user, password;
  // Each field is taken only if it lies inside the body, and a missing field leaves an empty view.
  // Example: with body 10 and user length 1, the user sits at 8 and the password length at 9,
  // leaving min(pl, 1) password bytes at 13.
  if (body >= 4) {
    uint32_t u = read_u32(frame, 4);
    if (u <= body - 4) {
      user = std::string_view(frame).substr(8, u);
      if (body - 4 - u >= 4) {
        uint32_t pl = read_u32(frame, 8 + u);
        password = std::string_view(frame).substr(12 + u, std::min<size_t>(pl, body - 8 - u));
      }
    }
  }
  login_handler on_login;
  {
    std::lock_guard<std::mutex> g(mu_);
    // Copied under the lock and called outside it, so a handler may call methods that lock mu_,
    // and a concurrent set call cannot swap it mid-call.
    on_login = login_;
  }
  if (!send_plan(conn, on_login(user, password))) return;

  for (;;) {
    frame.clear();
    if (!read_exact(conn, frame, 4)) return;
    uint32_t len = read_u32(frame, 0);
    // The logout marker has no body; the loop goes on reading, and that read fails once the client
    // closes.
    if (len == 0xFFFFFFFFu) {  // logout; the client closes next
      record(frame);
      continue;
    }
    if (len > max_frame || !read_exact(conn, frame, len)) {
      record(frame);
      return;
    }
    record(frame);
    reply_plan p;
    bool queued = false;
    statement_handler on_statement;
    {
      std::lock_guard<std::mutex> g(mu_);
      // A queued plan wins over the handler, one plan per statement, taken in push order.
      if (!queue_.empty()) {
        p = std::move(queue_.front());
        queue_.pop_front();
        queued = true;
      } else {
        on_statement = handler_;
      }
    }
    // The handler sees the statement without its length prefix, while frames_ keeps the prefix.
    if (!queued) p = on_statement(std::string_view(frame).substr(4));
    if (!send_plan(conn, p)) return;
  }
}

}  // namespace peer
