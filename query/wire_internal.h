#pragma once
// What the wire's parts share (query/wire.h is the API): the jobs and the sessions that run
// them with the single calls (wire_job.cpp), the runs (wire_run.cpp), the library's socket and
// the cancel that shuts it down (wire_socket.cpp), and the wait with its dialog and input gate
// (wire_wait.cpp; the keys kept meanwhile: key_keeper.h).
#include <QElapsedTimer>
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

enum class job_kind { connect, exec, run, exit };

// One statement of a run, as the session's thread answered it.
struct run_step {
  bool ok = false;       // the server answered OK
  bool read_ok = false;  // and the run's reader took the result
  int error = 0;         // the library's cause when exec failed
  int64_t exchange_ns = 0;
  std::exception_ptr read_failure;
  std::shared_ptr<void> product;  // what the reader made of the result
  std::string text;               // the statement (moved along, for a dropped run's record)
  int64_t sent_at_ms = 0;         // when it went out (ms since the epoch)
};

// A wait for a job's end, not for one statement of a run.
inline constexpr std::size_t whole_job = std::size_t(-1);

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
  // exec with a reader: the result is read on the session's thread, then released there.
  result_reader read;
  read_progress progress;            // the read's figures for the dialog; its stop for a cancel
  std::atomic<bool> reading{false};  // the reply is in and being read
  int64_t read_ns = 0;
  std::exception_ptr read_failure;
  datas* spent = nullptr;            // session's thread only: the read result, released after done
  // run: the statements the GUI added and the session has not taken yet, and the answers so
  // far in order (both under the mutex); the run ends at the first failure, or when the GUI
  // stops it (run_stop) or has added all (run_complete) and they are answered.
  std::deque<std::string> run_pending;
  bool run_complete = false;
  bool run_stop = false;
  std::size_t run_begun = 0;  // statements the session's thread has begun to send
  std::string in_flight;      // the statement begun and not answered yet, and when it went out
  int64_t in_flight_at_ms = 0;
  std::deque<run_step> steps;  // answered and not taken yet
  std::size_t steps_taken = 0;
  wire_run::reader run_read;
  // Written by the GUI thread under the mutex.
  bool abandoned = false;  // the GUI gave up on it; the session's thread cleans up after it
  bool gui_waiting = false;  // in the wait's event loop: woken by post_wake
  bool gui_asleep = false;   // in a plain wait on done_cv
  // Of a run: the statement whose answer the waiting GUI is to be woken for (whole_job: the
  // job's end only). The session's thread wakes it for that answer alone, not for each one.
  std::size_t gui_wants = whole_job;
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

struct run_wait;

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
  std::size_t waiting_step = whole_job;  // of a run: the statement whose answer is waited for
  std::shared_ptr<session> waiting_on;
  run_wait* waiting_run = nullptr;  // the run the wait belongs to (null: a single call)
  QEventLoop* loop = nullptr;       // the wait's loop, when it runs one
  bool cancelled = false;
  QPointer<QProgressDialog> dialog;
};
gui_state& gui();

// For tests: called by a session's thread right before it releases a result it read, after
// the caller has the answer (null: nothing is called).
extern std::atomic<void (*)()> before_release;

// Lives on the GUI thread (made by the first login); a session's thread posts a wake-up to it
// when the answer a wait may be waiting for is in.
QObject* waker();
void post_wake();
// The GUI thread's side of a wake-up: the wait in hand ends when its answer is in (a late
// wake-up, for an answer already taken, ends none).
void on_wake();

// wire_job.cpp. The GUI lets the session go: it ends by itself once its jobs are done.
void release(std::shared_ptr<session>& s);
std::shared_ptr<job> submit(session& s, std::shared_ptr<job> j);
// The connection's state as the status bar shows it (told when it changes).
void set_connected(bool now);
// What the wait dialog names for a statement: its first line, cut short.
QString first_line(const char* text, int32_t len);
// How a statement's exchange ended, from the library's cause.
wire_status exec_status(bool ok, int error);
// A statement's answer taken: wire_last() says how it ended, and a connection it found lost
// or closed is let go.
void take_exec_status(bool ok, int error);
// A Cancel ends the current connection; sent: the statement cancelled went out.
void close_on_cancel(bool sent);
// Before the first wire_connect: the statement on this thread (the time of its exchange to
// exchange_ns when given); wire_last() as the server answered.
datas* exec_here(const char* text, int32_t len, int64_t* exchange_ns);
// Reads d on this thread and releases it (the read's time to read_ns when given).
void read_here(datas* d, const result_reader& read, int64_t* read_ns);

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

// Under the mutex: what a wait for step of j waits for has come (the job's end for whole_job).
inline bool answered_locked(const job& j, std::size_t step) {
  return j.done || (step != whole_job && j.steps_taken + j.steps.size() > step);
}

// wire_wait.cpp
extern int dialog_delay_ms;

// A run's side of its waits: its dialog shows once the run (not one of its waits) has lasted
// the dialog's delay, and stays from one wait to the next until the run ends or is cancelled.
struct run_wait {
  QElapsedTimer began;      // the run's start: the dialog's delay and its figures count from it
  QElapsedTimer since_events;  // since the window last handled its events within the run
  uint64_t bytes_at_start = 0;
  QPointer<QProgressDialog> dialog;
  qint64 label_at = 0;  // when its figures were last brought up to date
  // A Cancel during one of the run's waits or breaths stops the run: the answers that were in
  // then (kept) are still the caller's, in order; sent: the first statement not answered had
  // gone out (not sent: every statement begun had been answered, the Cancel stopped nothing
  // the server was doing).
  bool cancelled = false;
  bool sent = false;
  std::deque<run_step> kept;
};

// How long a run may keep the window from its events while its answers are already in.
inline constexpr int breath_ms = 50;

// Waits for j on s (for its statement step when j is a run); false when it was cancelled
// first (abandoned then). batch_end (of a run, after step): the quiet wait sleeps until the
// answers up to it are in, so that the caller takes them together. run: the run the wait
// belongs to (bytes_at_start then the run's); a Cancel of its wait stops the run even when
// the answer waited for is in.
bool wait_for(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what,
              uint64_t bytes_at_start, std::size_t step = whole_job, std::size_t batch_end = whole_job,
              run_wait* run = nullptr);

// A run whose answers are in lets the window handle the events it has (paints, the dialog's
// Cancel) and goes on at once; false when a Cancel (or a quit) came meanwhile: the run is
// stopped then, its answers in kept in run.
bool breathe(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what, run_wait& run);

}  // namespace ruv::wire_detail
