// Knowing a TCP socket that other code of the process owns (the client library's, which
// exports no handle) without using its descriptor: the process's sockets as listed by
// /proc/self/fd (links only: the process's own descriptors, never the namespace's socket
// table, whose size is the machine's), and a descriptor of our own on one of them, through
// which its kind and peer are read and the connection is shut down. Linux.
#pragma once
#include <cstdint>
#include <vector>

namespace kk::platform {

// A descriptor of the process that refers to a socket, and the socket's inode (its identity
// whatever descriptor refers to it).
struct socket_descriptor {
  int fd = -1;
  uint64_t inode = 0;
};
// The process's descriptors that refer to sockets (of every kind) now, as /proc/self/fd
// lists them; and the sockets' inodes alone, sorted. Both read links only: no descriptor of
// another thread is used, so a close racing the listing changes nothing but the list.
std::vector<socket_descriptor> process_sockets();
std::vector<uint64_t> process_socket_inodes();

// A descriptor of our own (close-on-exec) on the one IPv4 TCP socket of the process whose
// inode is not in before (sorted, as process_socket_inodes gives it), that is not listening
// and whose peer's port is peer_port, its connect done or still under way; -1 when there is
// not exactly one such socket. Every socket looked at is taken as take_socket takes it.
int take_new_tcp_socket(const std::vector<uint64_t>& before, uint16_t peer_port);

// A descriptor of our own (close-on-exec) on the socket that fd referred to when it was
// listed, checked by its inode; -1 when fd no longer refers to that socket. Taken through a
// pidfd (pidfd_getfd), or where pidfds are refused (a seccomp filter, an older kernel) by
// fcntl: for a descriptor of this same process the two copy the same thing, and the inode
// check turns away a number that was closed and reused meanwhile.
int take_socket(int fd, uint64_t inode);

// The pidfd system calls take_socket makes, replaceable so that tests can refuse them as a
// seccomp filter does. Each returns the descriptor, or -1 with errno set.
struct pidfd_calls {
  int (*open)(int pid, unsigned flags) = nullptr;
  int (*getfd)(int pidfd, int fd, unsigned flags) = nullptr;
};
pidfd_calls system_pidfd_calls();
// The calls used from now on (by every thread); returns those used so far.
pidfd_calls use_pidfd_calls(pidfd_calls calls);

// Ends both directions of the connection: a read blocked on any descriptor of it returns,
// and so does a connect under way.
void shutdown_socket(int fd);
// Bytes the connection has received so far (TCP_INFO); 0 when unknown.
uint64_t bytes_received(int fd);
void close_descriptor(int fd);

}  // namespace kk::platform
