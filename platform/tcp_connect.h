// A client's TCP connection made the one way both the library's connection and the program's
// update check make it: the dotted IPv4 address checked first, the socket options in a fixed
// order, the connect bounded in time.
#pragma once
#include <cstdint>

#include "platform/socket.h"

namespace kk::platform {

// Dotted-decimal IPv4 text (ipv4_address of platform/socket.h: four decimal numbers of 0 to
// 255 joined by dots, no leading zero, nothing else) to a network-order address. False for a
// null text, any other text, and 255.255.255.255 (no server listens on the broadcast address).
bool parse_ipv4(const char* text, uint32_t* address_be);

// Told of a socket option that could not be set: its name ("reuseaddr", "rcvbuf", "sndbuf",
// "keepalive") and the error. The connect goes on without it.
using option_warning = void (*)(const char* option, int err);

// A blocking IPv4 stream socket connected to host:port within timeout_ms, with SO_REUSEADDR
// 0, SO_RCVBUF and SO_SNDBUF buffer_bytes and SO_KEEPALIVE 0, set in that order. no_socket
// on failure with errno set: EINVAL when parse_ipv4 refuses host (no socket is made),
// ETIMEDOUT when the time passes, else the system's error.
socket_t connect_tcp(const char* host, uint16_t port, int timeout_ms, int buffer_bytes, option_warning warn);

}  // namespace kk::platform
