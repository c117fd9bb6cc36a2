// The library's socket as the program knows it, and the cancel that shuts it down.
//
// The library exports no handle on its socket. A login's socket is the one TCP socket of the
// process that did not exist when the login began and whose peer is the port the login went
// to (the address as typed may differ from the one connected: 0.0.0.0); when that is not one
// socket exactly, none is taken and a cancel leaves the connection to its thread, which ends
// it once the library returns (a login within its bound, a statement when the server
// answers). The process's own descriptors are looked at, never the machine's socket table,
// so a login costs the same however many sockets the machine holds. A descriptor of our own
// is taken (socket_probe.h), so the library's descriptor is never closed by another thread.
#include "platform/socket_probe.h"
#include "query/wire_internal.h"

namespace ruv::wire_detail {

namespace plat = kk::platform;

std::vector<uint64_t> socket_inodes_now() { return plat::process_socket_inodes(); }

int take_login_socket(const session& s) {
  std::vector<uint64_t> before;
  uint16_t port = 0;
  {
    std::lock_guard lk(shared().mu);
    before = s.before;
    port = s.port;
  }
  return plat::take_new_tcp_socket(before, port);
}

void abandon_running_locked(session& s, job& j) {
  j.abandoned = true;
  j.progress.stop = true;  // a read of its reply under way ends early
  if (!j.started) return;
  if (s.handle >= 0) {
    plat::shutdown_socket(s.handle);
    return;
  }
  if (j.kind != job_kind::connect) return;
  // A login still under way: its socket, when it is known exactly, is ended now (its connect
  // too, when still under way); else the login ends within the library's bound and its
  // thread logs out if it succeeded late.
  const int fd = plat::take_new_tcp_socket(s.before, s.port);
  plat::shutdown_socket(fd);
  plat::close_descriptor(fd);
}

void cancel_wait() {
  gui_state& g = gui();
  if (!g.waiting || g.cancelled) return;
  {
    std::lock_guard lk(shared().mu);
    run_wait* run = g.waiting_run;
    // A single call whose answer is in has nothing left to cancel; a run has the statements
    // still to come, which the Cancel stops.
    if (run || !answered_locked(*g.waiting, g.waiting_step)) {
      g.cancelled = true;
      job& j = *g.waiting;
      if (run) {
        // What the server answered before the Cancel stays the caller's to take.
        run->cancelled = true;
        run->kept.swap(j.steps);
        run->sent = j.run_begun > j.steps_taken + run->kept.size();
      }
      abandon_running_locked(*g.waiting_on, j);
      g.waiting_on->released = true;
      g.waiting_on->jobs_cv.notify_all();
    }
  }
  if (g.loop) g.loop->quit();
}

uint64_t received_now() {
  const gui_state& g = gui();
  std::lock_guard lk(shared().mu);
  return g.current ? plat::bytes_received(g.current->handle) : 0;
}

}  // namespace ruv::wire_detail
