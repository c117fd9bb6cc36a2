// The library's socket as the program knows it, and the cancel that shuts it down.
#include <QObject>
#include <QTimer>

#include "platform/socket.h"
#include "platform/socket_probe.h"
#include "query/wire_internal.h"
#include "ui_base/slot_guard.h"

namespace ruv::wire_detail {

namespace plat = kk::platform;

namespace {
// How often an abandoned login's socket is looked for once its connect has completed.
constexpr int chase_ms = 50;
}  // namespace

void close_handle_locked() {
  plat::close_descriptor(shared->handle);
  shared->handle = -1;
  shared->lib_fd = -1;
  shared->inode = 0;
}

// Shuts down the socket of the connection to address:port that the running job uses: our own
// descriptor when there is one, else the one found by its peer. False when none is found yet
// (a login still connecting).
bool shut_down_locked(uint32_t address_be, uint16_t port) {
  if (shared->handle >= 0) {
    plat::shutdown_socket(shared->handle);
    return true;
  }
  const plat::socket_identity id = plat::find_peer_socket(address_be, port);
  const int fd = plat::duplicate_socket(id.fd);
  if (fd < 0) return false;
  const bool same = plat::socket_inode(fd) == id.inode;
  if (same) plat::shutdown_socket(fd);
  plat::close_descriptor(fd);
  return same;
}

void hold_library_socket(uint32_t address_be, uint16_t port) {
  // The library's socket, found by its peer: a descriptor of our own keeps the socket
  // itself identifiable (its inode) after the library closes its descriptor.
  const plat::socket_identity id = plat::find_peer_socket(address_be, port);
  const int fd = plat::duplicate_socket(id.fd);
  std::lock_guard lk(shared->mu);
  shared->address_be = address_be;
  shared->port = port;
  if (fd >= 0 && plat::socket_inode(fd) == id.inode) {
    shared->handle = fd;
    shared->lib_fd = id.fd;
    shared->inode = id.inode;
  } else {
    plat::close_descriptor(fd);
  }
}

namespace {
void chase() {
  gui_state& g = gui();
  std::lock_guard lk(shared->mu);
  if (!g.chased || g.chased->done || shared->running != g.chased ||
      shut_down_locked(g.chased->address_be, g.chased->port)) {
    g.chased.reset();
    g.chaser->stop();
  }
}
}  // namespace

void cancel_wait() {
  gui_state& g = gui();
  if (!g.waiting || g.cancelled || !g.loop) return;
  const std::shared_ptr<job> j = g.waiting;
  {
    std::lock_guard lk(shared->mu);
    if (!j->done) {
      j->abandoned = true;
      g.cancelled = true;
      // A blocked read ends when its socket is shut down; a login still connecting has no
      // peer yet: its socket is looked for until its connect has completed.
      if (j->started && j->kind != job_kind::exit && !shut_down_locked(j->address_be, j->port)) {
        g.chased = j;
        if (!g.chaser) {
          g.chaser = new QTimer(waker);
          g.chaser->setInterval(chase_ms);
          QObject::connect(g.chaser, &QTimer::timeout, waker, [] { slot_guard("wire chase", chase); });
        }
        g.chaser->start();
      }
    }
  }
  g.loop->quit();
}

uint64_t received_now() {
  std::lock_guard lk(shared->mu);
  return plat::bytes_received(shared->handle);
}

}  // namespace ruv::wire_detail
