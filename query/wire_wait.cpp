// The wait: the calling (GUI) thread waits for the wire thread with the window alive, user
// input gated to the wait dialog, whose Cancel ends the wait.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>
#include <exception>

#include "platform/vector_state.h"
#include "query/key_keeper.h"
#include "query/wire_internal.h"
#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"

namespace ruv::wire_detail {

int dialog_delay_ms = 500;

gui_state& gui() {
  static gui_state* g = new gui_state;  // outlives every window (and the wire thread's posts)
  return *g;
}

// The queued call is made by name, so that Qt's own code builds and runs it: nothing the
// session's thread writes for it is read here outside Qt's lock (a functor's slot object,
// built in this program's code, would be, through a lock the race detector does not see).
class wake_target final : public QObject {
  Q_OBJECT
 public Q_SLOTS:
  void wake() { on_wake(); }
};

QObject* waker() {
  static QObject* w = new wake_target;  // made by the first login, on the GUI thread
  return w;
}

void post_wake() { QMetaObject::invokeMethod(waker(), "wake", Qt::QueuedConnection); }

void on_wake() {
  gui_state& g = gui();
  if (!g.loop || !g.waiting) return;
  {
    std::lock_guard lk(shared().mu);
    if (!answered_locked(*g.waiting, g.waiting_step)) return;
  }
  g.loop->quit();
}

namespace {

// A fast reply is waited for without any event processing.
constexpr auto quiet_wait = std::chrono::milliseconds(4);
// How often the wait dialog's figures are brought up to date.
constexpr int tick_ms = 100;

bool in_dialog(QObject* o) {
  QProgressDialog* d = gui().dialog;
  if (!d) return false;
  if (auto* win = qobject_cast<QWindow*>(o)) return win == d->windowHandle();
  // A widget of the dialog, or an object of one (its Escape shortcut).
  for (QObject* p = o; p; p = p->parent())
    if (p == d) return true;
  return false;
}

// Keys the wait dialog takes: Escape cancels; Return, Space and the run keys do nothing there
// (an impatient second run must not end the connection).
bool dialog_key(const QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return true;
  return static_cast<const QKeyEvent*>(e)->key() == Qt::Key_Escape;
}

// While a call waits: user input goes nowhere but to the wait dialog; moves, hover and
// painting go on. Keys meant for the program's other windows are kept for after the wait.
class input_gate final : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (in_dialog(o)) break;
        keeper().keep(*static_cast<QKeyEvent*>(e));
        return true;
      case QEvent::ShortcutOverride:
        if (in_dialog(o)) return false;
        // No shortcut acts during the wait: the key comes as a key press, kept.
        e->accept();
        return true;
      default:
        break;
    }
    // A press comes from the window system to its window, which would give the widget under
    // the pointer the focus.
    if (e->type() == QEvent::MouseButtonPress && qobject_cast<QWindow*>(o) && !in_dialog(o))
      if (QWidget* w = QApplication::widgetAt(static_cast<QMouseEvent*>(e)->globalPos())) keeper().keep_focus(w);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::Close:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::InputMethod:
      case QEvent::Drop:
        if (in_dialog(o) && dialog_key(e)) return false;
        e->ignore();  // a window asked to close stays open
        return true;
      default:
        return false;
    }
  }
};

QString wait_label(const QString& what, const QElapsedTimer& elapsed, uint64_t bytes, const job& j) {
  QString text = QCoreApplication::translate("wire_wait_dlg", "waiting for the server: %1").arg(what) + QLatin1Char('\n') +
                 QCoreApplication::translate("wire_wait_dlg", "%1 s, %2 bytes received")
                     .arg(QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 1), QString::number(bytes));
  // Once the reply is in, what is left is reading it.
  if (j.reading.load(std::memory_order_acquire))
    text += QLatin1Char('\n') + QCoreApplication::translate("wire_wait_dlg", "decoding the result: %1 of %2 rows")
                                    .arg(QString::number(j.progress.rows_read()), QString::number(j.progress.rows.load()));
  return text;
}

QProgressDialog* make_dialog(const QString& label) {
  QWidget* parent = gui().parent ? gui().parent.data() : QApplication::activeWindow();
  auto* d = new QProgressDialog(parent);
  d->setObjectName(QStringLiteral("wire_wait_dlg"));
  d->setWindowTitle(QCoreApplication::translate("wire_wait_dlg", "waiting for the server"));
  d->setCancelButtonText(QCoreApplication::translate("wire_wait_dlg", "cancel"));
  // No default button: Return in the dialog is no Cancel.
  for (QPushButton* b : d->findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  d->setAutoClose(false);
  d->setAutoReset(false);
  d->setRange(0, 0);  // busy: the length of the wait is unknown
  d->setMinimumDuration(INT_MAX);
  d->setWindowModality(Qt::ApplicationModal);
  d->setLabelText(label);
  d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);  // the title shows whole
  QObject::connect(d, &QProgressDialog::canceled, d, [] { slot_guard("wire cancel", cancel_wait); });
  QObject::connect(d, &QDialog::rejected, d, [] { slot_guard("wire cancel", cancel_wait); });
  d->show();
  // Some window managers report a frameless parent (the login dialog) at the screen's
  // corner: such a parent was shown centred, so the dialog goes to the screen's centre.
  if (parent && (parent->windowFlags() & Qt::FramelessWindowHint) && parent->screen()) {
    QRect r = d->frameGeometry();
    r.moveCenter(parent->screen()->availableGeometry().center());
    d->move(r.topLeft());
  }
  return d;
}

}  // namespace

// Waits for the job; false when the user cancelled it first (it is abandoned then).
// bytes_at_start: what the connection had received before the request went out.
bool wait_for(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what,
              uint64_t bytes_at_start, std::size_t step, std::size_t batch_end, run_wait* run, bool breathe) {
  // What the window does with the answer (a model's reset, the first paint of a big result)
  // runs without upper vector halves left in use by code it ran before or while it waited
  // (platform/vector_state.h): 4-8 % of a big load.
  struct clear_at_end {
    ~clear_at_end() { kk::platform::clear_upper_vector_state(); }
  } clear_upper;
  const auto answered = [&] { return answered_locked(*j, step); };
  if (breathe) {
    if (!QCoreApplication::instance()) return true;
  } else {
    // The session's thread wakes this one when its answer is in: no event processing for a
    // fast reply, and no processor kept from anyone meanwhile. A run's caller sleeps for a
    // batch of answers (up to batch_end) as long as the quiet wait lasts, then for its own.
    std::unique_lock lk(shared().mu);
    const std::size_t first = step == whole_job || batch_end == whole_job || batch_end < step ? step : batch_end;
    j->gui_wants = first;
    j->gui_asleep = true;
    const bool in = shared().done_cv.wait_for(lk, quiet_wait, [&] { return answered_locked(*j, first); });
    j->gui_wants = step;
    if (in || answered()) {
      j->gui_asleep = false;
      return true;
    }
    if (!QCoreApplication::instance()) {
      shared().done_cv.wait(lk, answered);
      j->gui_asleep = false;
      return true;
    }
    j->gui_asleep = false;
    j->gui_waiting = true;
  }
  gui_state& g = gui();
  // A run's dialog goes on from its last wait.
  if (run) g.dialog = run->dialog;
  g.waiting = j;
  g.waiting_step = step;
  g.waiting_on = s;
  g.cancelled = false;
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  input_gate gate;
  QCoreApplication::instance()->installEventFilter(&gate);
  hold_boxes();
  // However the wait ends (an allocation failure too), input flows again and no later call
  // finds itself busy; a job left by an exception is given up as a cancel gives it up.
  struct wait_scope {
    gui_state& g;
    const std::shared_ptr<session>& s;
    const std::shared_ptr<job>& j;
    std::size_t step;
    input_gate& gate;
    run_wait* run;
    int exceptions = std::uncaught_exceptions();
    ~wait_scope() {
      g.loop = nullptr;
      g.waiting.reset();
      g.waiting_step = whole_job;
      g.waiting_on.reset();
      QCoreApplication::instance()->removeEventFilter(&gate);
      release_boxes();
      keeper().wait_ended();
      if (run) {
        run->dialog = g.dialog;  // the run ends it
        g.dialog.clear();
        run->since_events.restart();
      } else {
        delete g.dialog.data();
      }
      const bool thrown = std::uncaught_exceptions() > exceptions;
      std::lock_guard lk(shared().mu);
      j->gui_waiting = false;
      j->gui_wants = whole_job;
      if (thrown && !answered_locked(*j, step)) {
        // The session is let go as a Cancel lets it go: it ends by itself, its thread
        // detached (a joinable thread destroyed with the last share would end the process).
        abandon_running_locked(*s, *j);
        s->released = true;
        s->jobs_cv.notify_all();
        if (s->thread.joinable()) s->thread.detach();
        if (g.current == s) g.current.reset();
        g.connected = false;
        QMetaObject::invokeMethod(wire_signals(), [] { Q_EMIT wire_signals()->connection_changed(false); },
                                  Qt::QueuedConnection);
      }
    }
  } scope{g, s, j, step, gate, run};
  // A run's wait counts from the run's start: a run of replies each shorter than the dialog's
  // delay shows it all the same once the run has lasted that long.
  QElapsedTimer own_start;
  own_start.start();
  const QElapsedTimer& elapsed = run ? run->began : own_start;
  // Only a statement's reply is counted (a login has no socket of ours before it is done).
  const bool counted = j->kind == job_kind::exec || j->kind == job_kind::run;
  const auto received = [&]() -> uint64_t {
    const uint64_t now = counted ? received_now() : 0;
    return now > bytes_at_start ? now - bytes_at_start : 0;
  };
  // The dialog's figures brought up to date, or the dialog shown once the wait has lasted
  // its delay.
  const auto refresh_dialog = [&] {
    if (g.dialog)
      g.dialog->setLabelText(wait_label(what, elapsed, received(), *j));
    else if (widgets && elapsed.elapsed() >= dialog_delay_ms)
      g.dialog = make_dialog(wait_label(what, elapsed, received(), *j));
  };
  QEventLoop loop;
  g.loop = &loop;
  if (breathe) {
    // The answer in hand is in: the window handles what came meanwhile (paints, the dialog's
    // Cancel) and the run goes on; the figures at a waiting wait's pace.
    if (!g.dialog || elapsed.elapsed() - run->label_at >= tick_ms) {
      refresh_dialog();
      if (g.dialog) run->label_at = elapsed.elapsed();
    }
    QCoreApplication::processEvents();
    const bool cancelled = g.cancelled;
    g.cancelled = false;
    return !cancelled;
  }
  QTimer tick;
  tick.setInterval(tick_ms);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] { slot_guard("wire wait", refresh_dialog); });
  tick.start();
  QTimer show_dialog;
  show_dialog.setSingleShot(true);
  if (widgets) {
    QObject::connect(&show_dialog, &QTimer::timeout, &loop, [&] {
      slot_guard("wire wait", [&] {
        if (!g.dialog && !g.cancelled) g.dialog = make_dialog(wait_label(what, elapsed, received(), *j));
      });
    });
    show_dialog.start(int(std::max<qint64>(0, dialog_delay_ms - elapsed.elapsed())));
  }
  for (;;) {
    {
      std::lock_guard lk(shared().mu);
      if (answered() || g.cancelled) break;
    }
    loop.exec();
    // Nothing but the job's end or a cancel quits the loop: else the application is ending
    // (quit, exit), and its wait ends as a Cancel ends it.
    bool ended_elsewhere = false;
    {
      std::lock_guard lk(shared().mu);
      ended_elsewhere = !answered() && !g.cancelled;
    }
    if (ended_elsewhere) cancel_wait();
  }
  tick.stop();
  show_dialog.stop();
  const bool cancelled = g.cancelled;
  g.cancelled = false;
  return !cancelled;
}

}  // namespace ruv::wire_detail

#include "wire_wait.moc"
