#pragma once
// What the wire's three parts share (query/wire.h is the API): the jobs and the sessions that
// run them (wire_job.cpp), the library's socket and the cancel that shuts it down
// (wire_socket.cpp), and the wait with its dialog and input gate (wire_wait.cpp).
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "query/wire.h"

namespace ruv::wire_detail {

enum class job_kind { connect, exec, exit };

// Waking a sleeping thread costs tens of microseconds (more on a busy machine), as much as a
// small statement's whole exchange: the caller looks for its answer, and a session's thread
// for its next job (a script sends one a few tens of microseconds after the last answer),
// for a moment before either goes to sleep.
inline constexpr auto answer_spin = std::chrono::microseconds(1000);
inline constexpr auto job_spin = std::chrono::microseconds(1000);

// Waits without sleeping until done() holds or the time is over; true when it held. The
// first microseconds it only spins; then it gives the processor to any other thread that is
// ready meanwhile (on a busy machine: the server's, the session's).
template <class F>
bool spin_until(F done, std::chrono::microseconds limit) {
  constexpr auto busy = std::chrono::microseconds(50);
  const auto start = std::chrono::steady_clock::now();
  bool yielding = false;
  for (unsigned i = 1;; ++i) {
    if (done()) return true;
    if ((i & 31) == 0) {
      const auto spent = std::chrono::steady_clock::now() - start;
      if (spent >= limit) return false;
      yielding = spent >= busy;
    }
    if (yielding) {
      std::this_thread::yield();
    } else {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  }
}

struct job {
  job_kind kind = job_kind::exec;
  std::string host, user, password;
  uint16_t port = 0;
  std::string text;  // a copy: an abandoned job may run after the caller's text is gone
  // Written by the session's thread under the mutex (the results before done).
  bool started = false;
  bool done = false;
  std::atomic<bool> finished{false};  // done, for the caller's spin (set after done)
  bool ok = false;
  datas* result = nullptr;
  int error = 0;  // the library's cause (errno) when its call failed
  // exec with a reader: the result is read on the session's thread, then released there.
  result_reader read;
  read_progress progress;            // the read's figures for the dialog; its stop for a cancel
  std::atomic<bool> reading{false};  // the reply is in and being read
  int64_t read_ns = 0;
  std::exception_ptr read_failure;
  datas* spent = nullptr;            // session's thread only: the read result, released after done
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
  std::atomic<bool> queued{false};  // the queue holds a job, for the thread's spin
  std::shared_ptr<job> running;
  bool released = false;  // the GUI let it go: its thread ends the connection and itself
  bool stopping = false;  // the process ends: the thread ends without a logout
  uint16_t port = 0;
  // The process's sockets (inodes, sorted) when the login began: the library's is none of them.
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
  bool end_told = false;  // the connection's end was told by the operation that met it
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

// wire_socket.cpp. The process's sockets (inodes, sorted) before a login; after it, on the
// session's thread with the mutex not held, our descriptor on the one the login made (-1
// when not known exactly).
std::vector<uint64_t> socket_inodes_now();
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
