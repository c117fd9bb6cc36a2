/*
 * Finds the sockets this process holds by reading the /proc/self/fd links, and gets a private
 * duplicate of one so its kind and peer can be read or its connection shut down. Every copy is
 * checked against the inode seen in the listing, so a descriptor number that was closed and reused
 * in between is turned away. The caller records process_socket_inodes before a connection is made,
 * and take_new_tcp_socket afterwards picks the one new IPv4 TCP socket to the expected port. The
 * pidfd calls sit behind atomic function pointers that use_pidfd_calls can swap.
 */
#include "platform/socket_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <linux/tcp.h>

namespace kk::platform {

namespace {

// "socket:[123]" -> 123; 0 for anything else.
uint64_t socket_link_inode(const char* path) {
  char link[64];
  // One byte is kept back for the terminator, which readlink does not write.
  const ssize_t n = readlink(path, link, sizeof link - 1);
  if (n <= 0) return 0;
  link[n] = '\0';
  unsigned long long inode = 0;
  // Non-socket links such as "pipe:[5]" or a file path fail the scan and give 0, which callers
  // read as not a socket.
  return std::sscanf(link, "socket:[%llu]", &inode) == 1 ? uint64_t(inode) : 0;
}

}  // namespace

std::vector<socket_descriptor> process_sockets() {
  std::vector<socket_descriptor> found;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return found;
  while (const dirent* e = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    // The "." and ".." entries, and any name that is not wholly digits, are skipped by the end
    // check.
    if (end == e->d_name || *end != '\0' || fd < 0 || fd > INT_MAX) continue;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%ld", fd);
    if (const uint64_t inode = socket_link_inode(path)) found.push_back(socket_descriptor{int(fd), inode});
  }
  closedir(dir);
  return found;
}

namespace {

// own when it refers to the socket inode; else it is closed and -1 returned.
int checked(int own, uint64_t inode) {
  if (own < 0) return -1;
  struct stat st;
  // A descriptor of a different file, or of another socket, is closed here so the caller never
  // holds it.
  if (fstat(own, &st) != 0 || !S_ISSOCK(st.st_mode) || uint64_t(st.st_ino) != inode) {
    close(own);
    return -1;
  }
  return own;
}

int int_option(int fd, int level, int name) {
  int value = -1;
  socklen_t len = sizeof value;
  // A short option length is read as -1, which fails every comparison in tcp_to_port.
  return getsockopt(fd, level, name, &value, &len) == 0 && len == sizeof value ? value : -1;
}

// An IPv4 TCP socket, not listening, whose peer's port is port. SO_PEERNAME, unlike
// getpeername, also names the peer of a connect still under way.
bool tcp_to_port(int fd, uint16_t port) {
  // SO_ACCEPTCONN must be exactly 0, so an unreadable value (-1) also rejects the socket.
  if (int_option(fd, SOL_SOCKET, SO_DOMAIN) != AF_INET || int_option(fd, SOL_SOCKET, SO_PROTOCOL) != IPPROTO_TCP ||
      int_option(fd, SOL_SOCKET, SO_ACCEPTCONN) != 0)
    return false;
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERNAME, &peer, &len) == 0 && len >= socklen_t(sizeof peer) &&
         peer.sin_family == AF_INET && ntohs(peer.sin_port) == port;
}

int system_pidfd_open(int pid, unsigned flags) { return int(syscall(SYS_pidfd_open, pid, flags)); }
int system_pidfd_getfd(int pidfd, int fd, unsigned flags) { return int(syscall(SYS_pidfd_getfd, pidfd, fd, flags)); }

// These are atomic so that a swap by use_pidfd_calls on one thread is read by take_socket on
// another without a data race.
std::atomic<int (*)(int, unsigned)> pidfd_open_call{system_pidfd_open};
std::atomic<int (*)(int, int, unsigned)> pidfd_getfd_call{system_pidfd_getfd};

}  // namespace

std::vector<uint64_t> process_socket_inodes() {
  std::vector<uint64_t> inodes;
  for (const socket_descriptor& s : process_sockets()) inodes.push_back(s.inode);
  std::sort(inodes.begin(), inodes.end());
  // The list is deduplicated because two descriptors can name one socket. It is also sorted
  // because take_new_tcp_socket binary-searches it.
  inodes.erase(std::unique(inodes.begin(), inodes.end()), inodes.end());
  return inodes;
}

int take_new_tcp_socket(const std::vector<uint64_t>& before, uint16_t peer_port) {
  int found = -1;
  uint64_t found_inode = 0;
  for (const socket_descriptor& s : process_sockets()) {
    // found_inode skips another descriptor of the socket already taken, so duplicates of one
    // socket never count as two candidates. Listed inodes are never 0, so the initial value skips
    // nothing.
    if (s.inode == found_inode || std::binary_search(before.begin(), before.end(), s.inode)) continue;
    const int own = take_socket(s.fd, s.inode);
    if (own < 0) continue;  // closed meanwhile
    if (!tcp_to_port(own, peer_port)) {
      close(own);
      continue;
    }
    if (found >= 0) {  // two candidates: which is meant is not known
      close(own);
      close(found);
      return -1;
    }
    found = own;
    found_inode = s.inode;
  }
  return found;
}

int take_socket(int fd, uint64_t inode) {
  if (fd < 0 || inode == 0) return -1;
  int own = -1;
  // A pidfd of this process as it is now (a forked child is another process).
  const int self = pidfd_open_call.load()(getpid(), 0);
  if (self >= 0) {
    own = pidfd_getfd_call.load()(self, fd, 0);  // close-on-exec
    close(self);
  }
  // This fallback covers a refused pidfd_open or pidfd_getfd; F_DUPFD_CLOEXEC also sets
  // close-on-exec.
  if (own < 0) own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return checked(own, inode);
}

pidfd_calls system_pidfd_calls() { return pidfd_calls{system_pidfd_open, system_pidfd_getfd}; }

pidfd_calls use_pidfd_calls(pidfd_calls calls) {
  return pidfd_calls{pidfd_open_call.exchange(calls.open), pidfd_getfd_call.exchange(calls.getfd)};
}

void shutdown_socket(int fd) {
  // shutdown acts on the connection rather than on one descriptor, so the owner's descriptor sees
  // the end while staying open.
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

uint64_t bytes_received(int fd) {
  if (fd < 0) return 0;
  tcp_info info{};
  socklen_t len = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
  // An older kernel fills less of the record.
  if (len < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)) return 0;
  return info.tcpi_bytes_received;
}

void close_descriptor(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace kk::platform
