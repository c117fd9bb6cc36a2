#pragma once
// The program's one road to the server's connection. The library keeps its connection per
// thread, so every call that talks to the server (login, statements, logout) runs on a wire
// thread: each login starts a session of its own thread, which then runs that connection's
// statements and logout (a new login never waits behind an earlier session). The calling
// (GUI) thread waits for it without blocking the window, and a wait that lasts shows a wait
// dialog whose Cancel shuts down exactly the connection waited for.
//
// GUI thread only. Calls do not nest: a call made while another one waits fails as busy.
//
// The wait: a few milliseconds of plain waiting first (a fast reply costs no event
// processing), then a local event loop, so the window keeps painting and hover still shows;
// clicks, the wheel and closing a window are swallowed everywhere but in the wait dialog;
// keys typed are kept and delivered in order after the wait to the widget that had the focus
// when it began, or that a click meanwhile focused (no shortcut acts during the wait, the run
// keys are dropped); boxes asked meanwhile are
// held (hold_boxes, ui_base/seams.h). The wait dialog appears after about half a second
// with what is waited for, the time and the bytes received so far. Its Cancel (or Escape,
// or its close button) ends the call at once with wire_result::cancelled and the connection
// closed; what the user has open stays. Return and Space do not cancel (it has no default
// button); the dialog shows without taking the keyboard and never hides by itself. A quit
// during a wait (the quit keys, closing the main window, an application quit) ends it as a
// Cancel does; the quit itself comes after it.
//
// How a call failed comes from the library's cause (errno, RUV_E_*) alone.
//
// Until the first wire_connect of a process, wire_exec runs exec on the calling thread
// directly: benchmarks and fuzz targets log in through the library on their own thread and
// then run statements through db_ctx.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ruv_sql_lib_mem.h"
#include "query/read_progress.h"

class QWidget;

namespace ruv {

// How the last exchange ended.
enum class wire_result {
  ok,         // the server answered
  refused,    // the server answered with a failure; the connection stays
  lost,       // the connection failed (reset, closed, out of step, bad reply); it is closed
  cancelled,  // the user ended the wait; the connection is closed
  busy,       // another exchange was waiting; nothing was sent
  closed,     // there was no connection; nothing was sent
};

struct wire_status {
  wire_result result = wire_result::closed;
  bool sent = false;  // the request reached the socket (its outcome may be unknown)
  QString reason;     // the system's or the protocol's words for a lost connection
  // The connection ended during the call (lost or cancelled): the connection's own notice
  // tells the user, not the call's.
  bool connection_ended() const { return result == wire_result::lost || result == wire_result::cancelled; }
  // The request went out and the connection failed before its answer: nobody here knows
  // what the server did with it.
  bool outcome_unknown() const { return sent && connection_ended(); }
};

// Emits connection_changed whenever the connection opens or closes (the status bar). When
// it closes, wire_last() tells why (lost and cancelled are the unasked ends).
class wire_events : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 Q_SIGNALS:
  void connection_changed(bool connected);
};
wire_events* wire_signals();

// Logs in (the connection held before is logged out by its own session). what names the wait
// in its dialog. After a failed login wire_last() is refused (no reason) when the server
// refused the login, else lost with why: the system's words (unreachable, refused
// connection), the server closed the connection, its answer could not be read, or it gave
// no answer.
bool wire_connect(const char* host, uint16_t port, const char* user, const char* password,
                  const QString& what = QString());
// One statement; the caller owns the result (del_datas). Null unless the server answered OK.
// what names the wait in its dialog; empty: the statement's first line, cut short.
datas* wire_exec(const char* text, int32_t len, const QString& what = QString());
// wire_exec whose result is handed to read and released where it arrived (the wire thread,
// or the calling thread before the first wire_connect): a big result is read while the window
// paints on, and the wait dialog tells how far the read has come. True when the server
// answered OK and read ran; false as wire_exec's null (wire_last() says why). A wait ended by
// the user stops the read through its progress; read then still runs to that stop on the wire
// thread: what it captures must be shared, not the caller's. read_ns (may be null) receives
// the time read took, so that the exchange can be timed alone.
bool wire_exec_read(const char* text, int32_t len, const result_reader& read, int64_t* read_ns = nullptr,
                    const QString& what = QString());
// A script's statements as one job on the session's thread, which sends them back to back
// (each once the one before is answered and read) while the caller takes the answers in
// order: the window shows and logs one answer while the next statement is under way, and
// neither thread waits for the other between statements that are already answered. The run
// stops at the first statement that fails (refused, the connection lost, or the reader's
// verdict), at a Cancel of a wait for one of its answers (the connection closed, as for
// wire_exec), or when it is dropped (the statement under way is answered, nothing more is
// sent). Statements are added as the caller has them; the session's thread waits for more
// until finish(). Before the first wire_connect of a process each statement runs in next(),
// on the calling thread. GUI thread only, like the calls above; a call made while a run is
// in hand goes to the session after the run's statements.
class wire_run {
 public:
  // Reads a statement's result where it arrived (as wire_exec_read's reader) and says whether
  // the statement counts as done; product receives what the caller takes with the answer.
  using reader = std::function<bool(const datas* result, read_progress& progress, std::shared_ptr<void>& product)>;
  struct answer {
    bool ok = false;        // the server answered OK (wire_last() tells how else it ended)
    bool read_ok = false;   // and the reader took the result
    int64_t exchange_ns = 0;  // the exchange alone, without the read
    std::shared_ptr<void> product;
  };
  explicit wire_run(reader read);
  ~wire_run();
  wire_run(const wire_run&) = delete;
  wire_run& operator=(const wire_run&) = delete;
  // Adds a statement after those added before.
  void add(const char* text, int32_t len);
  // No statement comes after those added.
  void finish();
  // The answer of the first statement not taken yet, waited for as wire_exec waits (dialog,
  // Cancel); wire_last() tells how it ended. A reader's exception is thrown here. text is
  // that statement, whose first line names the wait in its dialog.
  answer next(const char* text, int32_t len);
  // A Cancel came during the run while every statement begun had been answered: it stopped
  // nothing the server was doing (the run's end says so).
  bool cancel_came_late() const;

  // A statement sent and not taken when the caller drops the run.
  struct left_statement {
    std::string text;
    int64_t sent_at_ms = 0;  // when it went out (ms since the epoch)
    bool answered = false;   // false: still under way at the drop, its outcome unknown
    wire_status how;         // of an answered one: how its exchange ended
    int64_t exchange_ns = 0;
  };
  // Drops the run: nothing more is sent, and the statements that went out and were not taken
  // are handed over in order, without a wait for the one under way. Its answers are not taken
  // after this.
  std::vector<left_statement> drop();

 private:
  struct state;
  std::unique_ptr<state> d_;
};

// Logs out and closes the connection; wire_last() is cancelled when the user ended its wait.
void wire_exit();

bool wire_connected();
// The operation that met the connection's end (lost or cancelled) told the user of it in its
// own box, with what it meant there: the connection's own notice of that end stays quiet.
void wire_end_told();
bool wire_end_was_told();
const wire_status& wire_last();
// "host:port" of the connection last opened.
QString wire_address();
// Words for how the last call failed when the connection itself was the cause (lost,
// cancelled, no connection, busy); empty for ok and refused.
QString wire_failure_text();

// The dialog's parent while waiting (the main window once it exists); may be null.
void set_wire_parent(QWidget* parent);

// True while a call waits for the wire thread.
bool wire_waiting();
// Ends the current wait as the wait dialog's Cancel does; nothing when none waits.
void wire_cancel();
// The keys that start a run (the main window's run actions): typed during a wait they are
// dropped, never replayed, where every other key is kept for after the wait.
void set_wire_run_keys(const QList<QKeySequence>& keys);
// The keys that quit (the main window's quit action): typed during a wait they end it as its
// Cancel does, and quit after it. Closing the dialog's parent window does the same.
void set_wire_quit_keys(const QList<QKeySequence>& keys);
// How long a wait lasts before its dialog shows (default 500 ms); for tests.
void set_wire_dialog_delay_ms(int ms);

}  // namespace ruv
