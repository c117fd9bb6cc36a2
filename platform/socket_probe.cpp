#include "platform/socket_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <linux/tcp.h>

namespace kk::platform {

namespace {

struct tcp_row {
  uint16_t peer_port = 0;
  bool listening = false;
};

// inode -> row of /proc/self/net/tcp ("sl local rem st ... uid timeout inode").
std::unordered_map<uint64_t, tcp_row> tcp_table() {
  std::unordered_map<uint64_t, tcp_row> rows;
  FILE* f = std::fopen("/proc/self/net/tcp", "re");
  if (!f) return rows;
  char line[512];
  if (!std::fgets(line, sizeof line, f)) {  // the heading
    std::fclose(f);
    return rows;
  }
  while (std::fgets(line, sizeof line, f)) {
    unsigned peer_port = 0, state = 0;
    unsigned long long inode = 0;
    if (std::sscanf(line, " %*u: %*8X:%*4X %*8X:%4X %2X %*8X:%*8X %*2X:%*8X %*8X %*u %*u %llu", &peer_port, &state,
                    &inode) != 3 ||
        inode == 0)
      continue;
    constexpr unsigned tcp_listen = 0x0A;
    rows[uint64_t(inode)] = tcp_row{uint16_t(peer_port), state == tcp_listen};
  }
  std::fclose(f);
  return rows;
}

// "socket:[123]" -> 123; 0 for anything else.
uint64_t socket_link_inode(const char* path) {
  char link[64];
  const ssize_t n = readlink(path, link, sizeof link - 1);
  if (n <= 0) return 0;
  link[n] = '\0';
  unsigned long long inode = 0;
  return std::sscanf(link, "socket:[%llu]", &inode) == 1 ? uint64_t(inode) : 0;
}

}  // namespace

std::vector<tcp_entry> process_tcp_sockets() {
  std::vector<tcp_entry> found;
  const auto rows = tcp_table();
  if (rows.empty()) return found;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return found;
  while (const dirent* e = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd < 0 || fd > INT_MAX) continue;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%ld", fd);
    const uint64_t inode = socket_link_inode(path);
    const auto row = inode ? rows.find(inode) : rows.end();
    if (row == rows.end()) continue;
    found.push_back(tcp_entry{int(fd), inode, row->second.peer_port, row->second.listening});
  }
  closedir(dir);
  return found;
}

namespace {

// own when it refers to the socket inode; else it is closed and -1 returned.
int checked(int own, uint64_t inode) {
  if (own < 0) return -1;
  struct stat st;
  if (fstat(own, &st) != 0 || !S_ISSOCK(st.st_mode) || uint64_t(st.st_ino) != inode) {
    close(own);
    return -1;
  }
  return own;
}

}  // namespace

int take_socket(int fd, uint64_t inode) {
  if (fd < 0 || inode == 0) return -1;
  // A pidfd of this process as it is now (a forked child is another process).
  const int self = int(syscall(SYS_pidfd_open, getpid(), 0));
  if (self < 0) return -1;
  // pidfd_getfd makes the copy close-on-exec.
  const int own = int(syscall(SYS_pidfd_getfd, self, fd, 0));
  close(self);
  return checked(own, inode);
}

int duplicate_socket(int fd, uint64_t inode) {
  if (fd < 0 || inode == 0) return -1;
  return checked(fcntl(fd, F_DUPFD_CLOEXEC, 0), inode);
}

void shutdown_socket(int fd) {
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
