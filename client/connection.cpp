#include "client/connection.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <algorithm>

#include "client/frames.h"
#include "client/ruv_sql_lib_mem.h"
#include "client/unpack_datas.h"
#include "platform/socket.h"
#include "platform/tcp_connect.h"
#include "platform/vector_state.h"

namespace kk::client {

namespace plat = kk::platform;

namespace {

// One per thread; owns the socket and the receive buffer.
struct connection_state {
  plat::socket_t socket = plat::no_socket;
  char* recv_buffer = nullptr;
  int connect_timeout_ms = 10000;

  void set_socket(plat::socket_t s) {
    if (socket != plat::no_socket && socket != s) plat::close_socket(socket);
    socket = s;
  }
  void set_buffer(char* b) {
    if (recv_buffer != b) std::free(recv_buffer);
    recv_buffer = b;
  }
  ~connection_state() {
    set_socket(plat::no_socket);
    set_buffer(nullptr);
  }
};

thread_local connection_state state;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

const char* error_now() { return plat::error_text(errno); }

// The last step of every failing call: the cause goes into errno after the message (printing
// may change errno) and after the socket is dropped.
bool failed(int cause) {
  errno = cause;
  return false;
}
std::nullptr_t failed_null(int cause) {
  errno = cause;
  return nullptr;
}

// Drops the connection; the failure's cause is the caller's to set afterwards.
void drop_socket() { state.set_socket(plat::no_socket); }

// Says why the connect failed and leaves the cause in errno.
bool connect_failed(int cause) {
  say("connect error %s!\n", plat::error_text(cause));
  return failed(cause);
}

void say_option_failed(const char* option, int err) {
  say("setsockopt %s with error info %s!\n", option, plat::error_text(err));
}

// Socket set-up for the calling thread: options in a fixed order, bounded connect. False
// with errno set (EINVAL: the host is no dotted IPv4 address).
bool open_socket(const char* host, uint16_t port) {
  const plat::socket_t s = plat::connect_tcp(host, port, state.connect_timeout_ms, 65536, say_option_failed);
  if (s == plat::no_socket) return connect_failed(errno);
  state.set_socket(s);
  return true;
}

// Whether the thread holds a connection that a request can go out on.
bool connected() { return state.socket != plat::no_socket && state.recv_buffer; }

// Sends a whole frame on the connection (its callers have checked that there is one); false
// with errno set (the system's error of the send).
bool send_frame(const wire_buffer& frame) { return plat::send_all(state.socket, frame.data(), frame.size()); }

enum class read_outcome { complete, closed, error, bad_length, no_memory, timeout, out_of_step };

using steady = std::chrono::steady_clock;

// Reads until the reply frame is whole. The accumulator never grows past the frame the
// length field announces (it grows with the bytes that arrive, never ahead of them). Bytes
// beyond the frame in the same read mean the stream is out of step: no reply that follows
// could be told from another request's. With a deadline each read waits at most until then.
read_outcome read_reply(wire_buffer& acc, uint32_t& n, const steady::time_point* deadline = nullptr) {
  for (;;) {
    errno = 0;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - steady::now()).count();
      if (left <= 0) return read_outcome::timeout;
      const int wait_ms = left > INT_MAX ? INT_MAX : static_cast<int>(left);
      if (!plat::wait_readable(state.socket, wait_ms)) return errno == ETIMEDOUT ? read_outcome::timeout : read_outcome::error;
    }
    ptrdiff_t r = plat::recv_some(state.socket, state.recv_buffer, recv_buffer_size);
    if (r < 0) return read_outcome::error;
    if (r == 0) return read_outcome::closed;
    // Once the length field is known the accumulator grows no further than the frame.
    size_t limit = acc.size() >= 4 ? size_t(uint64_t(n) + 4) : static_cast<size_t>(-1);
    if (!acc.append(state.recv_buffer, static_cast<size_t>(r), limit)) return read_outcome::no_memory;
    reply_state now = check_reply(acc.data(), acc.size(), &n);
    if (now == reply_state::bad_length) return read_outcome::bad_length;
    if (now == reply_state::complete)
      return acc.size() > uint64_t(n) + 4 ? read_outcome::out_of_step : read_outcome::complete;
  }
}

// Sends a request of `call` ("login", "exec"); on failure says why, drops the socket and
// leaves the cause in errno: RUV_E_NO_CONN without a connection (nothing sent),
// RUV_E_BAD_REPLY when bytes were already waiting (nothing sent: they answer no request of
// this thread, an earlier reply was followed by more than its frame), else the send's error.
bool send_request(const wire_buffer& frame, const char* call) {
  if (!connected()) {
    say("send error %s\n", plat::error_text(EBADF));
    drop_socket();
    return failed(RUV_E_NO_CONN);
  }
  if (plat::bytes_waiting(state.socket) > 0) {
    say("%s failed(reply out of step).\n", call);
    drop_socket();
    return failed(RUV_E_BAD_REPLY);
  }
  if (!send_frame(frame)) {
    const int cause = errno;
    say("send error %s\n", plat::error_text(cause));
    drop_socket();
    return failed(cause);
  }
  return true;
}

// The cause of a read that ended without a whole reply: the system's error stays as it is.
int cause_of(read_outcome r, int system_error) {
  switch (r) {
    case read_outcome::closed: return RUV_E_CLOSED;
    case read_outcome::bad_length:
    case read_outcome::out_of_step: return RUV_E_BAD_REPLY;
    case read_outcome::no_memory: return ENOMEM;
    case read_outcome::timeout: return RUV_E_NO_ANSWER;
    case read_outcome::error: return system_error ? system_error : EIO;
    case read_outcome::complete: break;
  }
  return 0;
}

}  // namespace

void set_connect_timeout_ms(int ms) { state.connect_timeout_ms = ms; }
int connect_timeout_ms() { return state.connect_timeout_ms; }
bool has_socket() { return state.socket != plat::no_socket; }
void drop_connection() { drop_socket(); }
int socket_fd() { return state.socket; }

bool connect_to_server(const char* host, uint16_t port, const char* user, const char* password) {
  char* buffer = static_cast<char*>(std::calloc(recv_buffer_size, 1));
  if (!buffer) {
    say("connect error %s!\n", plat::error_text(ENOMEM));
    return failed(ENOMEM);
  }
  state.set_buffer(buffer);
  if (!open_socket(host, port)) {
    const int cause = errno;
    drop_socket();
    return failed(cause);
  }
  wire_buffer frame;
  if (!login_request(frame, user, password)) {
    say("login failed(user or password too long).\n");
    drop_socket();
    return failed(EINVAL);
  }
  if (!send_request(frame, "login")) return false;
  // The reply is waited for as long as the connect may take, counted from the send.
  const steady::time_point deadline = steady::now() + std::chrono::milliseconds(state.connect_timeout_ms);
  wire_buffer reply;
  uint32_t n = 0;
  const read_outcome got = read_reply(reply, n, &deadline);
  const int cause = cause_of(got, errno);
  switch (got) {
    case read_outcome::complete:
      break;
    case read_outcome::closed:
    case read_outcome::error:
      // A reply cut short by the peer is a bad length; no reply at all a network failure.
      say(reply.size() ? "login failed(bad length).\n" : "login failed(network).\n");
      break;
    case read_outcome::bad_length:
    case read_outcome::no_memory:
      say("login failed(bad length).\n");
      break;
    case read_outcome::timeout:
      say("login failed(timeout).\n");
      break;
    case read_outcome::out_of_step:
      say("login failed(reply out of step).\n");
      break;
  }
  if (got != read_outcome::complete) {
    drop_socket();
    return failed(cause);
  }
  if (static_cast<uint8_t>(reply.data()[4]) == status_fail) {
    say("login failed.\n");
    drop_socket();
    return failed(RUV_E_REFUSED);
  }
  errno = 0;
  return true;
}

namespace {

// A statement's reply: its length field and status, the body handed to the decoder as it
// arrives (never gathered whole). The frame rule is read_reply's: bytes beyond the frame
// in the read that completes it put the stream out of step. The decoder sees the body of
// an OK reply only; a body that does not decode is still read to its end.
struct statement_reply {
  unsigned char head[5];
  size_t head_size = 0;
  uint32_t n = 0;
  uint64_t body_got = 0;
  std::unique_ptr<body_decoder> decoder;
  uint8_t status() const { return head[4]; }
};

read_outcome read_statement_reply(statement_reply& rep) {
  for (;;) {
    errno = 0;
    ptrdiff_t r = plat::recv_some(state.socket, state.recv_buffer, recv_buffer_size);
    if (r < 0) return read_outcome::error;
    if (r == 0) return read_outcome::closed;
    const char* p = state.recv_buffer;
    size_t k = static_cast<size_t>(r);
    if (rep.head_size < sizeof rep.head) {
      const size_t take = std::min(sizeof rep.head - rep.head_size, k);
      std::memcpy(rep.head + rep.head_size, p, take);
      rep.head_size += take;
      p += take;
      k -= take;
      const reply_state now = check_reply(reinterpret_cast<const char*>(rep.head), rep.head_size, &rep.n);
      if (now == reply_state::bad_length) return read_outcome::bad_length;
      if (rep.head_size < sizeof rep.head) continue;
      if (rep.status() == status_ok) {
        rep.decoder.reset(new (std::nothrow) body_decoder(uint64_t(rep.n) - 1));
        if (!rep.decoder) return read_outcome::no_memory;
      }
    }
    const uint64_t want = uint64_t(rep.n) - 1 - rep.body_got;
    const size_t use = k < want ? k : static_cast<size_t>(want);
    if (rep.decoder && use) rep.decoder->feed(p, use);
    rep.body_got += use;
    if (rep.body_got == uint64_t(rep.n) - 1) return k > use ? read_outcome::out_of_step : read_outcome::complete;
  }
}

}  // namespace

datas* exec(const char* text, int32_t len) {
  // The decoder's 128-bit code runs at half speed while a caller's upper halves are in use.
  plat::clear_upper_vector_state();
  if (len < 0) {
    say("exec error: negative statement length %d\n", len);
    return failed_null(EINVAL);
  }
  wire_buffer frame;
  if (!statement_request(frame, text, static_cast<uint32_t>(len))) {
    // Nothing was sent; the connection is dropped all the same, as after every failure
    // but a refusal, so that a failed exec leaves one of two states.
    say("send error %s\n", plat::error_text(ENOMEM));
    drop_socket();
    return failed_null(ENOMEM);
  }
  if (!send_request(frame, "exec")) return nullptr;
  statement_reply reply;
  const read_outcome got = read_statement_reply(reply);
  const uint32_t n = reply.n;
  const int cause = cause_of(got, errno);
  switch (got) {
    case read_outcome::complete:
      break;
    case read_outcome::closed:
      say("rsz == 0 and error is: %s\n", error_now());
      break;
    case read_outcome::error:
      // A failed read ends the statement without a message, unlike the peer's end above.
      break;
    case read_outcome::bad_length:
      // Where this reply ends is unknown: the connection cannot be read any further.
      say("exec failed(bad length %u).\n", n);
      break;
    case read_outcome::no_memory:
      say("exec failed(out of memory for a reply of %u bytes).\n", n);
      break;
    case read_outcome::out_of_step:
      // This frame may be an earlier request's reply: nothing read here can be trusted.
      say("exec failed(reply out of step).\n");
      break;
    case read_outcome::timeout:  // no deadline here: a statement may take as long as it takes
      break;
  }
  if (got != read_outcome::complete) {
    drop_socket();
    return failed_null(cause);
  }
  // From here the reply is whole and the stream in step. A refusal keeps the connection; any
  // other answer that cannot be used drops it: a server that says what this client cannot
  // read is not trusted with the next statement.
  const uint8_t status = reply.status();
  if (status == status_fail) return failed_null(RUV_E_REFUSED);
  if (status != status_ok) {
    say("exec failed(unknown status %u).\n", unsigned(status));
    drop_socket();
    return failed_null(RUV_E_BAD_REPLY);
  }
  datas* d = new (std::nothrow) datas;
  if (!d) {
    say("exec failed(out of memory).\n");
    drop_socket();
    return failed_null(ENOMEM);
  }
  const char* why = nullptr;
  if (!reply.decoder->finish(*d, &why)) {
    say("exec failed(bad result: %s).\n", why ? why : "?");
    delete d;
    drop_socket();
    return failed_null(why && std::strcmp(why, unpack_out_of_memory) == 0 ? ENOMEM : RUV_E_BAD_REPLY);
  }
  errno = 0;
  return d;
}

bool exit_to_server() {
  // errno: 0 when the logout went out, else why not (RUV_E_NO_CONN without a connection).
  int cause = 0;
  wire_buffer frame;
  if (!connected()) {
    cause = RUV_E_NO_CONN;
    say("send error %s\n", plat::error_text(EBADF));
  } else if (!logout_request(frame)) {
    cause = ENOMEM;
    say("send error %s\n", plat::error_text(cause));
  } else if (!send_frame(frame)) {
    cause = errno;
    say("send error %s\n", plat::error_text(cause));
  }
  drop_socket();
  state.set_buffer(nullptr);
  errno = cause;
  return true;
}

}  // namespace kk::client
