/*
 * Parses the host before making a socket, so a bad address costs no descriptor. It then applies
 * four options, whose failures are only passed to warn, connects within timeout_ms, and closes the
 * socket if the connect fails.
 */
#include "platform/tcp_connect.h"

#include <cerrno>
#include <sys/socket.h>

namespace kk::platform {

bool parse_ipv4(const char* text, uint32_t* address_be) {
  const uint32_t a = ipv4_address(text);
  // 0xFFFFFFFF is both ipv4_address's refusal and the broadcast address, so both are refused here.
  if (a == 0xFFFFFFFFu) return false;
  *address_be = a;
  return true;
}

socket_t connect_tcp(const char* host, uint16_t port, int timeout_ms, int buffer_bytes, option_warning warn) {
  uint32_t address = 0;
  if (!parse_ipv4(host, &address)) {
    errno = EINVAL;
    return no_socket;
  }
  const socket_t s = tcp_socket();
  if (s == no_socket) return no_socket;
  const struct {
    int name;
    int value;
    const char* text;
  } options[] = {
      {SO_REUSEADDR, 0, "reuseaddr"},
      {SO_RCVBUF, buffer_bytes, "rcvbuf"},
      {SO_SNDBUF, buffer_bytes, "sndbuf"},
      {SO_KEEPALIVE, 0, "keepalive"},
  };
  for (const auto& o : options)
    if (!set_socket_option(s, o.name, o.value) && warn) warn(o.text, errno);
  if (!connect_ipv4(s, address, port, timeout_ms)) {
    // errno is saved because close_socket could change it before the caller reads it.
    const int err = errno;
    close_socket(s);
    errno = err;
    return no_socket;
  }
  return s;
}

}  // namespace kk::platform
