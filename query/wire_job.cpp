// The wire's sessions: each login on a thread of its own that then runs the connection's
// statements and logout, how a failed call is classified from the library's cause, and the
// single calls of query/wire.h (the runs: wire_run.cpp).

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/socket.h"
#include "platform/socket_probe.h"
#include "platform/vector_state.h"
#include "query/key_keeper.h"
#include "query/wire_internal.h"

namespace ruv {

namespace wire_detail {

std::atomic<void (*)()> before_release{nullptr};

shared_state& shared() {
  static shared_state* s = new shared_state;
  return *s;
}

namespace {

namespace plat = kk::platform;

// The library's causes (errno after its failed call).
constexpr int lib_refused = RUV_E_REFUSED;
constexpr int lib_no_conn = RUV_E_NO_CONN;
constexpr int lib_closed = RUV_E_CLOSED;
constexpr int lib_bad_reply = RUV_E_BAD_REPLY;
constexpr int lib_no_answer = RUV_E_NO_ANSWER;
constexpr int lib_bad_args = EINVAL;  // bad arguments: nothing was sent

// After a failed exec: whether the library still holds its connection.
bool library_kept_connection(int error) { return error == lib_refused || error == lib_bad_args; }

// Our descriptor on the library's socket is closed (the library's connection has ended).
void close_handle(session& s) {
  std::lock_guard lk(shared().mu);
  plat::close_descriptor(s.handle);
  s.handle = -1;
}

// A result read on a session's thread is released there, once its caller has the answer.
void release_read(datas* result) {
  if (!result) return;
  if (void (*hook)() = before_release.load(std::memory_order_acquire)) hook();
  del_datas(result);
}

// A failed exec: when the library dropped its connection (or had none), so does the session.
void after_failed_exec(session& s, int error, bool& lib_connected) {
  if (library_kept_connection(error)) return;
  lib_connected = false;
  close_handle(s);
}

int64_t ns_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
}

// The statements of a run, back to back, each answer handed over as soon as it is read. A
// statement is taken (and counted as begun) under the mutex, so a Cancel that comes first
// keeps it unsent.
void run_statements(session& s, job& j, bool& lib_connected) {
  for (std::size_t k = 0;; ++k) {
    {
      std::unique_lock lk(shared().mu);
      const auto ends = [&] { return j.abandoned || j.run_stop || s.stopping || s.released; };
      s.jobs_cv.wait(lk, [&] { return ends() || j.run_complete || !j.run_pending.empty(); });
      if (ends() || j.run_pending.empty()) return;
      // Written under the mutex only; the GUI reads it there (a dropped run's record).
      j.in_flight = std::move(j.run_pending.front());
      j.in_flight_at_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
      j.run_pending.pop_front();
      j.run_begun = k + 1;
    }
    const std::string& text = j.in_flight;
    j.reading.store(false, std::memory_order_relaxed);
    j.progress.rows = 0;
    j.progress.columns = 0;
    j.progress.cells = 0;
    run_step step;
    errno = 0;
    const auto t0 = std::chrono::steady_clock::now();
    datas* result = exec(text.data(), int32_t(text.size()));
    step.error = errno;
    step.exchange_ns = ns_since(t0);
    step.ok = result != nullptr;
    if (result) {
      j.reading.store(true, std::memory_order_release);
      try {
        step.read_ok = j.run_read(result, j.progress, step.product);
      } catch (...) {
        step.read_failure = std::current_exception();
      }
    }
    const bool go_on = step.ok && step.read_ok && !step.read_failure;
    const int error = step.error;
    bool wake = false;
    {
      std::lock_guard lk(shared().mu);
      step.text = std::move(j.in_flight);
      j.in_flight.clear();
      step.sent_at_ms = j.in_flight_at_ms;
      j.steps.push_back(std::move(step));
      // The GUI is woken only for the answer it waits for (it takes those that are in at
      // once), so a run's answers cost it one wake-up a batch, not one each. A stop before
      // that answer wakes it as the job's end.
      const bool wanted = j.gui_wants != whole_job && j.steps_taken + j.steps.size() == j.gui_wants + 1;
      wake = wanted && j.gui_asleep;
      if (wanted && j.gui_waiting) post_wake();
    }
    if (wake) shared().done_cv.notify_all();
    // Released once the caller has the answer (unmapping a big result takes a while).
    release_read(result);
    if (!result) after_failed_exec(s, error, lib_connected);
    if (!go_on) return;
  }
}

void perform(session& s, job& j, bool& lib_connected) {
  switch (j.kind) {
    case job_kind::connect: {
      errno = 0;
      j.ok = connect_to_server(j.host.c_str(), j.port, j.user.c_str(), j.password.c_str());
      j.error = errno;
      if (!j.ok) return;
      lib_connected = true;
      // Taken on the thread that owns the library's connection, right after the login: the
      // library does not close its socket meanwhile.
      const int fd = take_login_socket(s);
      std::lock_guard lk(shared().mu);
      s.handle = fd;
      return;
    }
    case job_kind::exec: {
      errno = 0;
      j.result = exec(j.text.data(), int32_t(j.text.size()));
      j.error = errno;
      j.ok = j.result != nullptr;
      if (j.ok && j.read) {
        // The reply is read here, so that the window paints on meanwhile.
        j.reading.store(true, std::memory_order_release);
        const auto t0 = std::chrono::steady_clock::now();
        try {
          j.read(j.result, j.progress);
        } catch (...) {
          j.read_failure = std::current_exception();
        }
        j.read_ns = ns_since(t0);
        j.spent = j.result;
        j.result = nullptr;
      }
      // What the reader holds goes here, where it was filled (after a Cancel the caller has
      // dropped its share already).
      j.read = nullptr;
      if (!j.ok) after_failed_exec(s, j.error, lib_connected);
      return;
    }
    case job_kind::run:
      run_statements(s, j, lib_connected);
      j.run_read = nullptr;
      return;
    case job_kind::exit:
      exit_to_server();
      lib_connected = false;
      j.ok = true;
      close_handle(s);
      return;
  }
}

// A session's thread: its jobs in order until the GUI releases it (a new login, a logout, a
// cancel); then its connection ends (a logout when the library still holds one) and so does
// the thread. A job blocked in the library keeps it until the library returns.
void run_session(std::shared_ptr<session> s) {
  // The window's thread may hand on upper halves in use (see platform/vector_state.h): the
  // readers run here.
  kk::platform::clear_upper_vector_state();
  bool lib_connected = false;
  for (;;) {
    std::shared_ptr<job> j;
    {
      std::unique_lock lk(shared().mu);
      s->jobs_cv.wait(lk, [&] { return s->stopping || s->released || !s->queue.empty(); });
      if (s->stopping) return;  // the process ends; its connection with it
      if (s->queue.empty()) break;
      j = s->queue.front();
      s->queue.pop_front();
      j->started = !j->abandoned;
      s->running = j->started ? j : nullptr;
    }
    if (j->started) perform(*s, *j, lib_connected);
    {
      std::lock_guard lk(shared().mu);
      s->running.reset();
      j->done = true;
      if (j->gui_waiting) post_wake();
      if (j->abandoned && j->result) {
        // The GUI gave up on it: whatever came back is released.
        del_datas(j->result);
        j->result = nullptr;
      }
    }
    shared().done_cv.notify_all();
    // A read result is released once the caller has its answer (unmapping a big one takes a
    // while).
    release_read(j->spent);
    j->spent = nullptr;
    if (j->kind == job_kind::run) {
      // The answers the caller no longer takes (a Cancel, a dropped run) go here.
      std::deque<run_step> left;
      {
        std::lock_guard lk(shared().mu);
        if (j->abandoned || j->run_stop) left.swap(j->steps);
      }
    }
  }
  if (lib_connected) exit_to_server();
  close_handle(*s);
}

}  // namespace

// The GUI lets the session go: it ends by itself once its jobs are done.
void release(std::shared_ptr<session>& s) {
  if (!s) return;
  {
    std::lock_guard lk(shared().mu);
    s->released = true;
  }
  s->jobs_cv.notify_all();
  if (s->thread.joinable()) s->thread.detach();
  s.reset();
}

namespace {

// At exit: an idle session's thread ends (its connection with it, no logout sent, as the
// process would end it); one still blocked in the library is left to the end of the process.
void stop_at_exit() {
  gui_state& g = gui();
  if (!g.current) return;
  std::shared_ptr<session> s = g.current;
  std::unique_lock lk(shared().mu);
  s->stopping = true;
  const bool blocked = s->running != nullptr;
  lk.unlock();
  s->jobs_cv.notify_all();
  if (blocked)
    s->thread.detach();
  else if (s->thread.joinable())
    s->thread.join();
}

void start_wire() {
  gui_state& g = gui();
  if (g.started) return;
  g.started = true;
  waker();
  std::atexit(stop_at_exit);
}

}  // namespace

std::shared_ptr<job> submit(session& s, std::shared_ptr<job> j) {
  {
    std::lock_guard lk(shared().mu);
    s.queue.push_back(j);
  }
  s.jobs_cv.notify_one();
  return j;
}

void set_connected(bool now) {
  gui_state& g = gui();
  if (g.connected == now) return;
  g.connected = now;
  g.end_told = false;
  Q_EMIT wire_signals()->connection_changed(now);
}

// What the wait dialog names for a statement: its first line, cut short.
QString first_line(const char* text, int32_t len) {
  constexpr int max_bytes = 240;
  constexpr int max_chars = 60;
  if (!text || len <= 0) return QString();
  int n = len < max_bytes ? int(len) : max_bytes;
  for (int i = 0; i < n; ++i)
    if (text[i] == '\n' || text[i] == '\r') n = i;
  while (n > 0 && n < len && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  QString line = QString::fromUtf8(text, n).trimmed();
  if (line.size() > max_chars || n < len) line = line.left(max_chars) + QStringLiteral("...");
  return line;
}

// The reason of a lost connection or a failed login, from the library's cause.
QString cause_text(int error, bool login) {
  switch (error) {
    case lib_closed:
      return QCoreApplication::translate("wire_events", "the server closed the connection");
    case lib_bad_reply:
      return QCoreApplication::translate("wire_events", "the server's reply could not be read");
    case lib_no_answer:
      if (login) return QCoreApplication::translate("wire_events", "the server gave no answer to the login");
      break;
    case 0:
      return QCoreApplication::translate("wire_events", "the connection failed");
    default:
      break;
  }
  return QString::fromLocal8Bit(plat::error_text(error));
}

namespace {

wire_status login_status(const job& j) {
  if (j.ok) return wire_status{wire_result::ok, true, QString()};
  // A refused login has no reason; any other failure says what failed.
  if (j.error == lib_refused) return wire_status{wire_result::refused, true, QString()};
  return wire_status{wire_result::lost, true, cause_text(j.error, true)};
}

}  // namespace

wire_status exec_status(bool ok, int error) {
  if (ok) return wire_status{wire_result::ok, true, QString()};
  if (error == lib_refused) return wire_status{wire_result::refused, true, QString()};
  if (error == lib_bad_args) return wire_status{wire_result::refused, false, QString()};
  if (error == lib_no_conn) return wire_status{wire_result::closed, false, QString()};
  // The request went out (or may have) and the connection failed: its outcome is unknown.
  return wire_status{wire_result::lost, true, cause_text(error, false)};
}

void take_exec_status(bool ok, int error) {
  gui_state& g = gui();
  g.last = exec_status(ok, error);
  if (g.last.result == wire_result::lost || g.last.result == wire_result::closed) {
    release(g.current);
    set_connected(false);
  }
}

void close_on_cancel(bool sent) {
  gui_state& g = gui();
  release(g.current);
  g.last = wire_status{wire_result::cancelled, sent, QString()};
  set_connected(false);
}

}  // namespace wire_detail

using namespace wire_detail;

wire_events* wire_signals() {
  static wire_events events;
  return &events;
}

bool wire_connect(const char* host, uint16_t port, const char* user, const char* password, const QString& what) {
  gui_state& g = gui();
  if (g.waiting) {
    g.last = wire_status{wire_result::busy, false, QString()};
    return false;
  }
  start_wire();
  // The connection held so far ends with the new login, on its own thread: the login starts
  // at once, whatever that thread still waits for.
  release(g.current);
  g.last = wire_status{wire_result::closed, false, QString()};
  set_connected(false);
  g.host = QString::fromUtf8(host ? host : "");
  g.port = port;
  auto s = std::make_shared<session>();
  s->port = port;
  s->before = socket_inodes_now();
  auto j = std::make_shared<job>();
  j->kind = job_kind::connect;
  j->host = host ? host : "";
  j->user = user ? user : "";
  j->password = password ? password : "";
  j->port = port;
  submit(*s, j);
  s->thread = std::thread(run_session, s);
  g.current = s;
  const QString shown = what.isEmpty() ? QCoreApplication::translate("wire_wait_dlg", "logging in to %1:%2").arg(g.host).arg(port) : what;
  if (!wait_for(s, j, shown, 0)) {
    release(g.current);
    g.last = wire_status{wire_result::cancelled, true, QString()};
    return false;
  }
  {
    std::lock_guard lk(shared().mu);
    g.last = login_status(*j);
  }
  if (g.last.result != wire_result::ok) release(g.current);
  set_connected(g.last.result == wire_result::ok);
  return g.last.result == wire_result::ok;
}

namespace wire_detail {

// Before the first wire_connect: the statement on this thread (the time of its exchange to
// exchange_ns when given); wire_last() as the server answered.
datas* exec_here(const char* text, int32_t len, int64_t* exchange_ns) {
  const auto t0 = std::chrono::steady_clock::now();
  datas* d = exec(text, len);
  if (exchange_ns) *exchange_ns = ns_since(t0);
  gui().last = wire_status{d ? wire_result::ok : wire_result::refused, true, QString()};
  return d;
}

// Reads d on this thread and releases it (the read's time to read_ns when given).
void read_here(datas* d, const result_reader& read, int64_t* read_ns) {
  struct release {
    datas* d;
    ~release() { del_datas(d); }
  } spent{d};
  read_progress progress;
  const auto t0 = std::chrono::steady_clock::now();
  read(d, progress);
  if (read_ns) *read_ns = ns_since(t0);
}

}  // namespace wire_detail

namespace {

// One statement through the wire; with a reader the result is read and released where it
// arrived. ok: the server answered OK.
datas* run_exec(const char* text, int32_t len, const QString& what, const result_reader* read, int64_t* read_ns,
                bool& ok) {
  gui_state& g = gui();
  ok = false;
  if (read_ns) *read_ns = 0;
  if (!g.started) {
    datas* d = exec_here(text, len, nullptr);
    ok = d != nullptr;
    if (!d || !read) return d;
    read_here(d, *read, read_ns);
    return nullptr;
  }
  if (g.waiting) {
    g.last = wire_status{wire_result::busy, false, QString()};
    return nullptr;
  }
  if (!g.connected || !g.current) {
    g.last = wire_status{wire_result::closed, false, QString()};
    return nullptr;
  }
  if (len < 0) {  // refused by the library before anything is sent
    g.last = wire_status{wire_result::refused, false, QString()};
    return nullptr;
  }
  auto j = std::make_shared<job>();
  j->kind = job_kind::exec;
  if (text) j->text.assign(text, size_t(len));
  if (read) j->read = *read;
  const uint64_t before = received_now();
  const std::shared_ptr<session> s = g.current;
  submit(*s, j);
  if (!wait_for(s, j, what.isEmpty() ? first_line(text, len) : what, before)) {
    bool started = true;
    {
      std::lock_guard lk(shared().mu);
      started = j->started;
    }
    close_on_cancel(started);
    return nullptr;
  }
  datas* result = nullptr;
  std::exception_ptr read_failure;
  int error = 0;
  {
    std::lock_guard lk(shared().mu);
    ok = j->ok;
    error = j->error;
    result = j->result;
    j->result = nullptr;
    read_failure = j->read_failure;
    if (read_ns) *read_ns = j->read_ns;
  }
  take_exec_status(ok, error);
  if (read_failure) std::rethrow_exception(read_failure);
  return result;
}

}  // namespace

datas* wire_exec(const char* text, int32_t len, const QString& what) {
  bool ok = false;
  return run_exec(text, len, what, nullptr, nullptr, ok);
}

bool wire_exec_read(const char* text, int32_t len, const result_reader& read, int64_t* read_ns, const QString& what) {
  bool ok = false;
  run_exec(text, len, what, &read, read_ns, ok);
  return ok;
}

void wire_exit() {
  gui_state& g = gui();
  if (!g.started) {
    exit_to_server();
    return;
  }
  if (g.waiting) {
    g.last = wire_status{wire_result::busy, false, QString()};
    return;
  }
  g.last = wire_status{wire_result::closed, false, QString()};
  set_connected(false);
  if (!g.current) return;
  auto j = std::make_shared<job>();
  j->kind = job_kind::exit;
  const std::shared_ptr<session> s = g.current;
  submit(*s, j);
  // A logout counts no bytes.
  if (!wait_for(s, j, QCoreApplication::translate("wire_wait_dlg", "logging out"), 0))
    g.last = wire_status{wire_result::cancelled, true, QString()};
  release(g.current);
}

bool wire_connected() { return gui().connected; }
void wire_end_told() {
  if (!gui().connected) gui().end_told = true;
}
bool wire_end_was_told() { return !gui().connected && gui().end_told; }
const wire_status& wire_last() { return gui().last; }
QString wire_address() { return gui().host + QLatin1Char(':') + QString::number(gui().port); }

QString wire_failure_text() {
  const gui_state& g = gui();
  switch (g.last.result) {
    case wire_result::lost:
      return QCoreApplication::translate("wire_events", "the connection to %1:%2 was lost: %3").arg(g.host, QString::number(g.port), g.last.reason);
    case wire_result::cancelled:
      return QCoreApplication::translate("wire_events", "the wait for the server was cancelled, the connection is closed.");
    case wire_result::closed:
      return QCoreApplication::translate("wire_events", "there is no connection to the server.");
    case wire_result::busy:
      return QCoreApplication::translate("wire_events", "another exchange with the server is under way.");
    case wire_result::ok:
    case wire_result::refused:
      break;
  }
  return QString();
}

void set_wire_parent(QWidget* parent) { gui().parent = parent; }
bool wire_waiting() { return gui().waiting != nullptr; }
void wire_cancel() { cancel_wait(); }
void set_wire_run_keys(const QList<QKeySequence>& keys) { keeper().set_run_keys(keys); }
void set_wire_quit_keys(const QList<QKeySequence>& keys) { keeper().set_quit_keys(keys); }
void set_wire_dialog_delay_ms(int ms) { dialog_delay_ms = ms < 0 ? 0 : ms; }

}  // namespace ruv
