#pragma once
// What the wire's three parts share (query/wire.h is the API): the job the wire thread runs
// (wire_job.cpp), the library's socket and the cancel that shuts it down (wire_socket.cpp),
// and the wait with its dialog and input gate (wire_wait.cpp). Not for use outside them.
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "query/wire.h"

namespace ruv::wire_detail {

enum class job_kind { connect, exec, exit };
// Why a connection ended by itself.
enum class loss { none, peer_closed, system, protocol, no_answer };

struct job {
  job_kind kind = job_kind::exec;
  std::string host, user, password;
  uint16_t port = 0;
  uint32_t address_be = 0;
  std::string text;  // a copy: an abandoned job may run after the caller's text is gone
  // Written by the wire thread under the mutex (the results before done).
  bool started = false;
  bool done = false;
  bool ok = false;
  datas* result = nullptr;
  loss why = loss::none;
  int error = 0;
  // Written by the GUI thread under the mutex.
  bool abandoned = false;  // the GUI gave up on it; the wire thread cleans up after it
  bool gui_waiting = false;
  uint64_t serial = 0;
};

// What the two threads share, under mu. Made by the first wire_connect and never freed: the
// wire thread may still be blocked in the library when the process ends.
struct shared_state {
  std::mutex mu;
  std::condition_variable jobs_cv;
  std::condition_variable done_cv;
  std::deque<std::shared_ptr<job>> queue;
  std::shared_ptr<job> running;
  bool stop = false;
  // The library's socket as found after the login: its descriptor and inode, and a
  // descriptor of our own on it (shut down by the GUI to end a wait, read for its figures).
  int lib_fd = -1;
  uint64_t inode = 0;
  int handle = -1;
  uint32_t address_be = 0;
  uint16_t port = 0;
  bool lib_connected = false;  // the wire thread's library state holds a connection
  std::thread thread;
};

extern shared_state* shared;

// The GUI thread's side.
struct gui_state {
  bool started = false;  // a wire_connect was made: calls run on the wire thread
  bool connected = false;
  wire_status last;
  QString host;
  uint16_t port = 0;
  QPointer<QWidget> parent;
  std::shared_ptr<job> waiting;  // the job a wait is for
  QEventLoop* loop = nullptr;
  bool cancelled = false;
  QPointer<QProgressDialog> dialog;
  std::shared_ptr<job> chased;  // an abandoned login whose socket is still to be shut down
  QTimer* chaser = nullptr;
  uint64_t serial = 0;
};
gui_state& gui();

// Lives on the GUI thread; the wire thread posts its wake-ups to it.
extern QObject* waker;
void on_wake(uint64_t serial);

// wire_socket.cpp
void close_handle_locked();
bool shut_down_locked(uint32_t address_be, uint16_t port);
// The library's socket as found after a successful login (wire thread, lock not held).
void hold_library_socket(uint32_t address_be, uint16_t port);
void cancel_wait();
uint64_t received_now();

// wire_wait.cpp
extern int dialog_delay_ms;
bool wait_for(const std::shared_ptr<job>& j, const QString& what, uint64_t bytes_at_start);

}  // namespace ruv::wire_detail
