/*
 * Thin POSIX wrappers that the client connection and a loopback test peer build on. A connect is
 * made non-blocking so that poll can bound its wait, and the socket is then set back to blocking.
 * Sends and reads still handle EAGAIN by waiting on poll without bound. The shared wait_ready
 * helper turns a poll time-out into ETIMEDOUT, so every caller sees one errno convention.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kk::platform {

namespace {

// Waits until s is ready for events; false with errno set on error or time-out.
bool wait_ready(socket_t s, short events, int timeout_ms) {
  // revents starts at zero. Any positive poll result counts as ready, POLLERR and POLLHUP
  // included, so the send, recv or SO_ERROR that follows reports the actual error.
  pollfd p{s, events, 0};
  for (;;) {
    int r = poll(&p, 1, timeout_ms);
    if (r > 0) return true;
    if (r == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    // After a signal, poll restarts with the full timeout_ms, so the whole wait can be longer than
    // timeout_ms.
    if (errno != EINTR) return false;
  }
}

// The flags are read first so that only O_NONBLOCK changes and the other status flags stay as they
// were.
bool set_blocking(socket_t s, bool blocking) {
  int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(s, F_SETFL, flags) == 0;
}

// The memset zeroes sin_zero. The address arrives already in network order; only the port is
// converted here.
sockaddr_in make_address(uint32_t address_be, uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = address_be;
  a.sin_port = htons(port);
  return a;
}

}  // namespace

socket_t tcp_socket() {
  // SOCK_CLOEXEC keeps the connection out of any program started by exec.
  socket_t s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return s < 0 ? no_socket : s;
}

bool set_socket_option(socket_t s, int name, int value) {
  return setsockopt(s, SOL_SOCKET, name, &value, sizeof value) == 0;
}

bool set_no_delay(socket_t s) {
  int one = 1;
  return setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

uint32_t ipv4_address(const char* text) {
  // Not inet_addr: it also takes fewer parts ("127.1"), hexadecimal, octal for a leading zero
  // ("010" is 8) and ignores whatever follows a space.
  if (!text) return INADDR_NONE;
  const char* p = text;
  uint32_t host = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') return INADDR_NONE;
    const char* start = p;
    unsigned value = 0;
    while (*p >= '0' && *p <= '9' && p - start < 3) value = value * 10 + unsigned(*p++ - '0');
    const ptrdiff_t digits = p - start;
    // A lone "0" passes because it has one digit, while "01" is refused. "256" fails the range
    // check.
    if (digits == 0 || (*p >= '0' && *p <= '9') || value > 255 || (digits > 1 && *start == '0'))
      return INADDR_NONE;
    host = host << 8 | value;
  }
  // Anything after the fourth part, such as "1.2.3.4.5" or a trailing space, refuses the whole
  // text.
  return *p == '\0' ? htonl(host) : INADDR_NONE;
}

bool connect_ipv4(socket_t s, uint32_t address_be, uint16_t port, int timeout_ms) {
  sockaddr_in a = make_address(address_be, port);
  if (!set_blocking(s, false)) return false;
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  int err = ok ? 0 : errno;
  // An interrupted connect goes on in the kernel, so it is waited out just like EINPROGRESS.
  if (!ok && (err == EINPROGRESS || err == EINTR)) {
    if (wait_ready(s, POLLOUT, timeout_ms)) {
      socklen_t len = sizeof err;
      // Once the socket is writable, SO_ERROR holds the connect's own result.
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      ok = err == 0;
    } else {
      err = errno;
    }
  }
  // The connection is used blocking: replies may legitimately take long.
  if (!set_blocking(s, true) && ok) {
    ok = false;
    err = errno;
  }
  // errno is set last because the fcntl calls above may have overwritten it.
  errno = err;
  return ok;
}

bool send_all(socket_t s, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t r = ::send(s, p, n, MSG_NOSIGNAL);
    if (r > 0) {
      p += r;
      n -= static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(s, POLLOUT, -1)) return false;
      continue;
    }
    // A send of zero bytes for n > 0 gets EPIPE, so the caller still has an error code to print.
    if (r == 0) errno = EPIPE;
    return false;
  }
  return true;
}

ptrdiff_t recv_some(socket_t s, void* data, size_t n) {
  for (;;) {
    ssize_t r = ::recv(s, data, n, 0);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait_ready(s, POLLIN, -1)) return -1;
      continue;
    }
    return -1;
  }
}

bool wait_readable(socket_t s, int timeout_ms) { return wait_ready(s, POLLIN, timeout_ms); }  // poll: negative waits without bound

int bytes_waiting(socket_t s) {
  char byte;
  for (;;) {
    // MSG_DONTWAIT keeps the peek from blocking even though the socket itself is blocking.
    ssize_t r = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (r > 0) return 1;
    if (r == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

void close_socket(socket_t s) {
  if (s >= 0) ::close(s);  // no retry on EINTR: the descriptor is gone on Linux either way
}

const char* error_text(int err) { return std::strerror(err); }

socket_t listen_loopback(uint16_t* port, int backlog) {
  socket_t s = tcp_socket();
  if (s == no_socket) return no_socket;
  // The result is ignored; the option only lets a test bind a port still in TIME_WAIT again.
  set_socket_option(s, SO_REUSEADDR, 1);
  sockaddr_in a = make_address(htonl(INADDR_LOOPBACK), port ? *port : 0);
  socklen_t len = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, backlog) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    // errno is saved across close so the caller sees the bind, listen or getsockname error.
    int err = errno;
    ::close(s);
    errno = err;
    return no_socket;
  }
  if (port) *port = ntohs(a.sin_port);
  return s;
}

socket_t accept_connection(socket_t listener) {
  for (;;) {
    socket_t c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) return c;
    // ECONNABORTED, a client gone before it was accepted, is retried like EINTR.
    if (errno != EINTR && errno != ECONNABORTED) return no_socket;
  }
}

}  // namespace kk::platform
