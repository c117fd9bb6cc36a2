// Knowing a TCP socket that other code of the process owns (the client library's, which
// exports no handle) without touching its descriptor: the process's sockets as listed by
// /proc/self/fd (links only) and /proc/self/net/tcp, and a descriptor of our own on one of
// them taken through a pidfd. Linux.
#pragma once
#include <cstdint>
#include <vector>

namespace kk::platform {

// One IPv4 TCP socket of the process: a descriptor referring to it when listed, the socket's
// inode (its identity whatever descriptor refers to it) and the peer's port (host order).
struct tcp_entry {
  int fd = -1;
  uint64_t inode = 0;
  uint16_t peer_port = 0;
  bool listening = false;
};

// The process's IPv4 TCP sockets now. Reads links and /proc files only: no descriptor of
// another thread is used, so a close racing the listing changes nothing but the list.
std::vector<tcp_entry> process_tcp_sockets();
// A descriptor of our own (close-on-exec) on the socket fd referred to when listed, taken
// without using fd itself (pidfd_getfd) and checked by its inode; -1 when fd no longer
// refers to that socket or the system does not let the process take it.
int take_socket(int fd, uint64_t inode);
// The same through a duplicate of fd itself: only for the thread that owns fd (no other
// thread closes it meanwhile), where pidfds are not allowed.
int duplicate_socket(int fd, uint64_t inode);

// Ends both directions of the connection: a read blocked on any descriptor of it returns.
void shutdown_socket(int fd);
// Bytes the connection has received so far (TCP_INFO); 0 when unknown.
uint64_t bytes_received(int fd);
void close_descriptor(int fd);

}  // namespace kk::platform
