// The probe finds the one TCP socket that appeared since a listing with a given peer port,
// from the process's own descriptors and the socket's own peer name, whether the system
// allows pidfds or not; when it is not exactly one, it takes none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "platform/socket.h"
#include "platform/socket_probe.h"
#include "tests/client/client_support.h"
#include "tests/support/refused_pidfds.h"

namespace {

namespace plat = kk::platform;
using ruv::test::pidfds;

uint64_t inode_of(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? uint64_t(st.st_ino) : 0;
}

// Sockets a case opens after the listing; closed at the end of the case.
struct opened {
  std::vector<int> fds;
  int add(int fd) {
    fds.push_back(fd);
    return fd;
  }
  ~opened() {
    for (int fd : fds) close(fd);
  }
};

int connected_to(uint16_t port) {
  const int s = plat::tcp_socket();
  if (s >= 0 && !plat::connect_ipv4(s, plat::ipv4_address("127.0.0.1"), port, 2000)) {
    close(s);
    return -1;
  }
  return s;
}

// A connect to port left under way (the listener's backlog is full).
int connecting_to(uint16_t port) {
  const int s = plat::tcp_socket();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = plat::ipv4_address("127.0.0.1");
  fcntl(s, F_SETFL, O_NONBLOCK);
  return ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EINPROGRESS ? s : -1;
}

TEST(socket_probe, takes_the_one_new_tcp_socket_to_the_port_or_none) {
  silent_listener full;  // its backlog is full: a connect to it stays under way
  ASSERT_NE(full.listener, plat::no_socket);
  uint16_t port = 0;
  const int listener = plat::listen_loopback(&port, 128);
  ASSERT_GE(listener, 0);
  uint16_t other_port = 0;
  const int other_listener = plat::listen_loopback(&other_port, 128);
  ASSERT_GE(other_listener, 0);
  const int old = connected_to(port);  // there before the listing
  ASSERT_GE(old, 0);

  struct scene {
    const char* what;
    uint16_t peer_port;
    // Opens the case's sockets; returns the one the probe must take, or -1 for none.
    std::function<int(opened&)> open;
  };
  const scene scenes[] = {
      {"a new connection", port, [&](opened& o) { return o.add(connected_to(port)); }},
      {"a new connection beside others to other ports", port,
       [&](opened& o) {
         o.add(connected_to(other_port));
         o.add(socket(AF_INET, SOCK_DGRAM, 0));
         return o.add(connected_to(port));
       }},
      {"a connect under way", full.port, [&](opened& o) { return o.add(connecting_to(full.port)); }},
      {"a second descriptor of the new connection", port,
       [&](opened& o) {
         const int s = o.add(connected_to(port));
         o.add(dup(s));
         return s;
       }},
      {"only the connection made before", port, [](opened&) { return -1; }},
      {"two new connections to the port", port,
       [&](opened& o) {
         o.add(connected_to(port));
         o.add(connected_to(port));
         return -1;
       }},
      {"a new connection to another port", port, [&](opened& o) { return o.add(connected_to(other_port)), -1; }},
      {"a datagram socket connected to the port", port,
       [&](opened& o) {
         const int u = o.add(socket(AF_INET, SOCK_DGRAM, 0));
         sockaddr_in a{};
         a.sin_family = AF_INET;
         a.sin_port = htons(port);
         a.sin_addr.s_addr = plat::ipv4_address("127.0.0.1");
         ::connect(u, reinterpret_cast<sockaddr*>(&a), sizeof a);
         return -1;
       }},
      {"a new listener", port,
       [&](opened& o) {
         uint16_t p = 0;
         o.add(plat::listen_loopback(&p, 1));
         return -1;
       }},
  };
  for (const pidfds sys : {pidfds::allowed, pidfds::open_refused, pidfds::getfd_refused}) {
    const ruv::test::pidfds_as calls(sys);
    const char* what = ruv::test::pidfds_name(sys);
    for (const scene& sc : scenes) {
      const std::vector<uint64_t> before = plat::process_socket_inodes();
      opened o;
      const int expected = sc.open(o);
      for (int fd : o.fds) ASSERT_GE(fd, 0) << what << ", " << sc.what;
      const int got = plat::take_new_tcp_socket(before, sc.peer_port);
      if (expected < 0) {
        EXPECT_EQ(got, -1) << what << ", " << sc.what;
      } else {
        ASSERT_GE(got, 0) << what << ", " << sc.what;
        EXPECT_EQ(inode_of(got), inode_of(expected)) << what << ", " << sc.what;
        EXPECT_EQ(fcntl(got, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << what << ", " << sc.what;
        // Shut down through our descriptor: the connection itself ends.
        plat::shutdown_socket(got);
        pollfd p{expected, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 2000), 1) << what << ", " << sc.what;
        EXPECT_TRUE(p.revents & (POLLHUP | POLLIN | POLLERR)) << what << ", " << sc.what;
      }
      plat::close_descriptor(got);
    }
  }
  // What was there before is never touched.
  char c = 0;
  EXPECT_EQ(recv(old, &c, 1, MSG_PEEK | MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
  close(old);
  close(other_listener);
  close(listener);
}

// A number closed and reused by another socket meanwhile is not taken for the one listed.
TEST(socket_probe, a_reused_number_is_not_taken) {
  const int a = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(a, 0);
  const uint64_t listed = inode_of(a);
  close(a);
  const int b = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(b, a);  // the lowest free number again
  for (const pidfds sys : {pidfds::allowed, pidfds::both_refused}) {
    const ruv::test::pidfds_as calls(sys);
    EXPECT_EQ(plat::take_socket(b, listed), -1) << ruv::test::pidfds_name(sys);
  }
  const int own = plat::take_socket(b, inode_of(b));
  EXPECT_GE(own, 0);
  plat::close_descriptor(own);
  close(b);
}

}  // namespace
