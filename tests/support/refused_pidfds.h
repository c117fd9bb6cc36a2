// The system's pidfd calls refused for a scope, as a seccomp filter or an older kernel
// refuses them (platform/socket_probe.h takes the library's socket without them then).
#pragma once
#include <cerrno>

#include "platform/socket_probe.h"

namespace ruv::test {

enum class pidfds { allowed, open_refused, getfd_refused, both_refused };

inline int refused_pidfd_open(int, unsigned) {
  errno = ENOSYS;
  return -1;
}
inline int refused_pidfd_getfd(int, int, unsigned) {
  errno = EPERM;
  return -1;
}

inline const char* pidfds_name(pidfds p) {
  switch (p) {
    case pidfds::allowed: return "pidfds allowed";
    case pidfds::open_refused: return "pidfd_open refused";
    case pidfds::getfd_refused: return "pidfd_getfd refused";
    case pidfds::both_refused: return "pidfds refused";
  }
  return "";
}

// The pidfd calls as given, for the scope.
class pidfds_as {
 public:
  explicit pidfds_as(pidfds p) : saved_(kk::platform::use_pidfd_calls(calls(p))) {}
  ~pidfds_as() { kk::platform::use_pidfd_calls(saved_); }
  pidfds_as(const pidfds_as&) = delete;
  pidfds_as& operator=(const pidfds_as&) = delete;

 private:
  static kk::platform::pidfd_calls calls(pidfds p) {
    kk::platform::pidfd_calls c = kk::platform::system_pidfd_calls();
    if (p == pidfds::open_refused || p == pidfds::both_refused) c.open = refused_pidfd_open;
    if (p == pidfds::getfd_refused || p == pidfds::both_refused) c.getfd = refused_pidfd_getfd;
    return c;
  }
  kk::platform::pidfd_calls saved_;
};

}  // namespace ruv::test
