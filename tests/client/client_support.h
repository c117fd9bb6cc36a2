// What the library's own tests share: an owning pointer for a result set, the standard
// output of a call (the library reports its failures there) with the cause it left in
// errno, and a listener that never answers a connect.
#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "client/datas.h"
#include "platform/socket.h"

struct datas_deleter {
  void operator()(kk::datas* d) const {
    kk::free_datas(*d);
    delete d;
  }
};
using datas_ptr = std::unique_ptr<kk::datas, datas_deleter>;

template <class F>
std::string stdout_of(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// ThreadSanitizer's shadow memory faults pages in of its own whenever a large block is
// written: page-fault counts say nothing of the code under it.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool under_thread_sanitizer = true;
#else
inline constexpr bool under_thread_sanitizer = false;
#endif

// What f printed; *cause = the errno it left. errno is set to EDOM first, a value no call of
// the library sets, so that a failure path that leaves errno alone shows.
template <class F>
std::string stdout_and_cause(F f, int* cause) {
  return stdout_of([&] {
    errno = EDOM;
    f();
    *cause = errno;
  });
}

// A listener that never accepts, with its queue filled: a further connect is not answered,
// like a blackholed address.
struct silent_listener {
  uint16_t port = 0;
  kk::platform::socket_t listener = kk::platform::no_socket;
  std::vector<kk::platform::socket_t> queued;
  silent_listener() {
    namespace plat = kk::platform;
    listener = plat::listen_loopback(&port, 0);
    for (int i = 0; i < 4; ++i) {
      plat::socket_t s = plat::tcp_socket();
      if (!plat::connect_ipv4(s, plat::ipv4_address("127.0.0.1"), port, 200)) {
        plat::close_socket(s);
        break;
      }
      queued.push_back(s);
    }
  }
  ~silent_listener() {
    for (auto s : queued) kk::platform::close_socket(s);
    kk::platform::close_socket(listener);
  }
  silent_listener(const silent_listener&) = delete;
  silent_listener& operator=(const silent_listener&) = delete;
};
