// The wire thread: the jobs it runs for the GUI thread (login, statement, logout) and how a
// failed one is classified; the API of query/wire.h.
#include <QCoreApplication>
#include <QObject>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/socket.h"
#include "platform/socket_probe.h"
#include "query/wire_internal.h"

namespace ruv {

namespace wire_detail {

shared_state* shared = nullptr;
QObject* waker = nullptr;

namespace {

namespace plat = kk::platform;

// The library's own bound on the login's connect and on its wait for the answer.
constexpr auto library_login_bound = std::chrono::seconds(10);
// How long a failed login's second connection may take to tell an unreachable server.
constexpr int probe_timeout_ms = 3000;

// Wire thread: the library's connection ends (a logout sent while it holds its socket) and
// the descriptor held on it is let go.
void end_library_connection() {
  exit_to_server();
  std::lock_guard lk(shared->mu);
  close_handle_locked();
  shared->lib_connected = false;
}

// A connection error the library's failed read may have left in errno.
bool connection_errno(int e) {
  return e == ECONNRESET || e == ETIMEDOUT || e == EPIPE || e == ECONNABORTED || e == EHOSTUNREACH ||
         e == ENETUNREACH || e == ENETDOWN || e == ENETRESET;
}

void perform(job& j) {
  switch (j.kind) {
    case job_kind::connect: {
      if (shared->lib_connected) end_library_connection();
      const auto t0 = std::chrono::steady_clock::now();
      j.ok = connect_to_server(j.host.c_str(), j.port, j.user.c_str(), j.password.c_str());
      if (!j.ok) {
        // The library says only that the login failed. A second connection tells a server
        // that cannot be reached (its error) from one that took the connection and then gave
        // no answer within the library's bound, or refused the login (no reason).
        const bool slow = std::chrono::steady_clock::now() - t0 >= library_login_bound - std::chrono::milliseconds(250);
        {
          std::lock_guard lk(shared->mu);
          if (j.abandoned) return;  // the user ended the wait: nobody asks why any more
        }
        j.error = j.address_be == 0xFFFFFFFFu && j.host != "255.255.255.255"
                      ? EINVAL
                      : plat::probe_connect(j.address_be, j.port, probe_timeout_ms);
        j.why = j.error ? loss::system : slow ? loss::no_answer : loss::none;
        return;
      }
      shared->lib_connected = true;
      hold_library_socket(j.address_be, j.port);
      return;
    }
    case job_kind::exec: {
      errno = 0;
      j.result = exec(j.text.data(), int32_t(j.text.size()));
      const int err = errno;
      j.ok = j.result != nullptr;
      if (j.ok) return;
      std::lock_guard lk(shared->mu);
      // The library keeps its socket after a refusal and drops it when the connection failed.
      if (shared->handle < 0 || plat::socket_inode(shared->lib_fd) == shared->inode) return;
      if (const int so = plat::socket_error(shared->handle)) {
        j.why = loss::system;
        j.error = so;
      } else if (err == RUV_E_CLOSED) {
        j.why = loss::peer_closed;
      } else if (connection_errno(err)) {
        j.why = loss::system;
        j.error = err;
      } else {
        j.why = plat::peer_closed(shared->handle) ? loss::peer_closed : loss::protocol;
      }
      close_handle_locked();
      shared->lib_connected = false;
      return;
    }
    case job_kind::exit:
      end_library_connection();
      j.ok = true;
      return;
  }
}

void run_wire() {
  for (;;) {
    std::shared_ptr<job> j;
    {
      std::unique_lock lk(shared->mu);
      shared->jobs_cv.wait(lk, [] { return shared->stop || !shared->queue.empty(); });
      if (shared->queue.empty()) return;
      j = shared->queue.front();
      shared->queue.pop_front();
      if (j->abandoned) {
        j->done = true;
        continue;
      }
      j->started = true;
      shared->running = j;
    }
    perform(*j);
    bool clean_up = false;
    {
      std::lock_guard lk(shared->mu);
      shared->running.reset();
      j->done = true;
      clean_up = j->abandoned;
      if (j->gui_waiting) {
        const uint64_t serial = j->serial;
        QMetaObject::invokeMethod(waker, [serial] { on_wake(serial); }, Qt::QueuedConnection);
      }
    }
    shared->done_cv.notify_all();
    if (clean_up) {
      // The GUI gave up on this job and shows the connection closed: whatever came back is
      // released and the library's connection ended.
      if (j->result) del_datas(j->result);
      j->result = nullptr;
      if (j->kind != job_kind::exit) end_library_connection();
    }
  }
}

// At exit: an idle wire thread ends (its connection with it, no logout sent, as the process
// would end it); one still blocked in the library is left to the end of the process.
void stop_at_exit() {
  std::unique_lock lk(shared->mu);
  shared->stop = true;
  if (shared->running) {
    lk.unlock();
    shared->thread.detach();
    return;
  }
  shared->queue.clear();
  lk.unlock();
  shared->jobs_cv.notify_all();
  shared->thread.join();
}

void start_wire() {
  if (shared) return;
  shared = new shared_state;
  waker = new QObject;
  shared->thread = std::thread(run_wire);
  std::atexit(stop_at_exit);
  gui().started = true;
}

void submit(const std::shared_ptr<job>& j) {
  {
    std::lock_guard lk(shared->mu);
    j->serial = ++gui().serial;
    shared->queue.push_back(j);
  }
  shared->jobs_cv.notify_one();
}

void set_connected(bool now) {
  gui_state& g = gui();
  if (g.connected == now) return;
  g.connected = now;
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

QString loss_reason(loss why, int error) {
  switch (why) {
    case loss::peer_closed:
      return QCoreApplication::translate("wire_events", "the server closed the connection");
    case loss::system:
      return QString::fromLocal8Bit(plat::error_text(error));
    case loss::no_answer:
      return QCoreApplication::translate("wire_events", "the server gave no answer to the login");
    case loss::protocol:
    case loss::none:
      break;
  }
  return QCoreApplication::translate("wire_events", "the server's reply could not be read");
}

}  // namespace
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
  g.host = QString::fromUtf8(host ? host : "");
  g.port = port;
  auto j = std::make_shared<job>();
  j->kind = job_kind::connect;
  j->host = host ? host : "";
  j->user = user ? user : "";
  j->password = password ? password : "";
  j->port = port;
  j->address_be = plat::ipv4_address(j->host.c_str());
  submit(j);
  // The connection held so far ends with the new login.
  g.last = wire_status{wire_result::closed, false, QString()};
  set_connected(false);
  const QString shown = what.isEmpty() ? QCoreApplication::translate("wire_wait_dlg", "logging in to %1:%2").arg(g.host).arg(port) : what;
  if (!wait_for(j, shown, 0)) {
    g.last = wire_status{wire_result::cancelled, true, QString()};
    return false;
  }
  bool ok = false;
  loss why = loss::none;
  int error = 0;
  {
    std::lock_guard lk(shared->mu);
    ok = j->ok;
    why = j->why;
    error = j->error;
  }
  // A refused login has no reason; one that never reached the server or got no answer has.
  g.last = wire_status{ok ? wire_result::ok : wire_result::lost, true,
                       why == loss::none ? QString() : loss_reason(why, error)};
  set_connected(ok);
  return ok;
}

datas* wire_exec(const char* text, int32_t len, const QString& what) {
  gui_state& g = gui();
  if (!g.started) {
    datas* d = exec(text, len);
    g.last = wire_status{d ? wire_result::ok : wire_result::refused, true, QString()};
    return d;
  }
  if (g.waiting) {
    g.last = wire_status{wire_result::busy, false, QString()};
    return nullptr;
  }
  if (!g.connected) {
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
  {
    std::lock_guard lk(shared->mu);
    j->address_be = shared->address_be;
    j->port = shared->port;
  }
  const uint64_t before = received_now();
  submit(j);
  if (!wait_for(j, what.isEmpty() ? first_line(text, len) : what, before)) {
    bool started = true;
    {
      std::lock_guard lk(shared->mu);
      started = j->started;
    }
    g.last = wire_status{wire_result::cancelled, started, QString()};
    set_connected(false);
    return nullptr;
  }
  datas* result = nullptr;
  loss why = loss::none;
  int error = 0;
  {
    std::lock_guard lk(shared->mu);
    result = j->result;
    j->result = nullptr;
    why = j->why;
    error = j->error;
  }
  if (result) {
    g.last = wire_status{wire_result::ok, true, QString()};
  } else if (why != loss::none) {
    g.last = wire_status{wire_result::lost, true, loss_reason(why, error)};
    set_connected(false);
  } else {
    g.last = wire_status{wire_result::refused, true, QString()};
  }
  return result;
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
  auto j = std::make_shared<job>();
  j->kind = job_kind::exit;
  submit(j);
  g.last = wire_status{wire_result::closed, false, QString()};
  set_connected(false);
  wait_for(j, QCoreApplication::translate("wire_wait_dlg", "logging out"), 0);  // a logout counts no bytes
}

bool wire_connected() { return gui().connected; }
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
void set_wire_dialog_delay_ms(int ms) { dialog_delay_ms = ms < 0 ? 0 : ms; }

}  // namespace ruv
