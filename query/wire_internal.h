#pragma once
// What the wire's three parts share (query/wire.h is the API): the jobs and the sessions that
// run them (wire_job.cpp), the library's socket and the cancel that shuts it down
// (wire_socket.cpp), and the wait with its dialog and input gate (wire_wait.cpp).
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "query/wire.h"

namespace ruv::wire_detail {

enum class job_kind { connect, exec, exit };

struct job {
  job_kind kind = job_kind::exec;
  std::string host, user, password;
  uint16_t port = 0;
  std::string text;  // a copy: an abandoned job may run after the caller's text is gone
  // Written by the session's thread under the mutex (the results before done).
  bool started = false;
  bool done = false;
  bool ok = false;
  datas* result = nullptr;
  int error = 0;  // the library's cause (errno) when its call failed
  // Written by the GUI thread under the mutex.
  bool abandoned = false;  // the GUI gave up on it; the session's thread cleans up after it
  bool gui_waiting = false;
  uint64_t serial = 0;
};

// One login and what follows it on its own thread (the library keeps its connection per
// thread): a new login never waits behind the jobs of an earlier one. Fields under the mutex.
struct session {
  std::condition_variable jobs_cv;
  std::deque<std::shared_ptr<job>> queue;
  std::shared_ptr<job> running;
  bool released = false;  // the GUI let it go: its thread ends the connection and itself
  bool stopping = false;  // the process ends: the thread ends without a logout
  uint16_t port = 0;
  // The process's TCP sockets (inodes) when the login began: the library's is none of them.
  std::vector<uint64_t> before;
  // Our descriptor on the library's socket once the login has succeeded (-1: not known);
  // shut down by the GUI thread to end a wait, closed by the session's thread.
  int handle = -1;
  std::thread thread;
};

struct shared_state {
  std::mutex mu;
  std::condition_variable done_cv;
};
// Never freed: a session's thread may still be blocked in the library when the process ends.
shared_state& shared();

// The GUI thread's side.
struct gui_state {
  bool started = false;  // a wire_connect was made: calls run on sessions' threads
  bool connected = false;
  wire_status last;
  QString host;
  uint16_t port = 0;
  QPointer<QWidget> parent;
  std::shared_ptr<session> current;  // the session of the connection (or login) in hand
  std::shared_ptr<job> waiting;      // the job a wait is for
  std::shared_ptr<session> waiting_on;
  QEventLoop* loop = nullptr;
  bool cancelled = false;
  QPointer<QProgressDialog> dialog;
  uint64_t serial = 0;
};
gui_state& gui();

// Lives on the GUI thread; sessions' threads post their wake-ups to it.
QObject* waker();
void on_wake(uint64_t serial);

// wire_socket.cpp. Session's thread, the mutex not held: the process's TCP sockets before
// a login; after it, our descriptor on the one the login made (-1 when not known exactly).
std::vector<uint64_t> tcp_inodes_now();
int take_login_socket(const session& s);
// Under the mutex: the running job of s is given up and its connection shut down when it
// is known exactly; a connection that is not known is left alone (its thread ends it).
void abandon_running_locked(session& s, job& j);
void cancel_wait();
uint64_t received_now();

// wire_wait.cpp
extern int dialog_delay_ms;
// Waits for j on s; false when it was cancelled first (abandoned then).
bool wait_for(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what,
              uint64_t bytes_at_start);

}  // namespace ruv::wire_detail
