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

// The window the waits belong to (the main window), when o is it or its window handle.
QWidget* closing_main_window(QObject* o) {
  QWidget* w = gui().parent;
  if (!w || !w->isWindow()) return nullptr;
  return o == w || (w->windowHandle() && o == w->windowHandle()) ? w : nullptr;
}

// While a call waits: user input goes nowhere but to the wait dialog; moves, hover and
// painting go on. Keys are kept for after the wait, wherever they were typed (the dialog, shown
// without taking the keyboard, may still be given it by a click): Escape alone acts now, a
// Cancel once the dialog shows. No shortcut acts during the wait.
class input_gate final : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto& key = *static_cast<QKeyEvent*>(e);
        if (key.key() == Qt::Key_Escape && gui().dialog && gui().dialog->isVisible()) {
          if (e->type() == QEvent::KeyPress) slot_guard("wire cancel", cancel_wait);
          return true;
        }
        if (keeper().is_quit_key(key)) {
          // A quit ends the wait as its Cancel does; the quit comes after it as the close of the
          // window the wait belongs to, not as a key a box shown meanwhile would take.
          if (e->type() == QEvent::KeyPress) {
            if (QWidget* w = gui().parent; w && w->isWindow()) keeper().keep_close(w);
            else keeper().keep(key);
            slot_guard("wire cancel", cancel_wait);
          }
          return true;
        }
        keeper().keep(key);
        return true;
      }
      case QEvent::Close:
        if (QWidget* w = closing_main_window(o)) {
          // Closing the window the wait belongs to is a quit: a Cancel now, the close after it.
          keeper().keep_close(w);
          slot_guard("wire cancel", cancel_wait);
          e->ignore();
          return true;
        }
        break;
      case QEvent::ShortcutOverride:
        // The key comes as a key press, kept.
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
        if (in_dialog(o)) return false;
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

// The wait dialog never hides itself: its Cancel (the button, Escape, the close button) ends
// the wait, and the dialog goes when the wait (of a run: the run) it belongs to ends.
class wait_dialog final : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  void reject() override { slot_guard("wire cancel", cancel_wait); }
};

QProgressDialog* make_dialog(const QString& label) {
  QWidget* parent = gui().parent ? gui().parent.data() : QApplication::activeWindow();
  auto* d = new wait_dialog(parent);
  // QProgressDialog's own answer to its Cancel is to hide.
  QObject::disconnect(d, SIGNAL(canceled()), d, SLOT(cancel()));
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
  // Not modal (Qt would drop the keys of the windows it blocks before the gate sees them), and
  // shown without taking the keyboard: the keys typed meanwhile go to the gate.
  d->setWindowModality(Qt::NonModal);
  d->setAttribute(Qt::WA_ShowWithoutActivating);
  d->setLabelText(label);
  d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48);  // the title shows whole
  QObject::connect(d, &QProgressDialog::canceled, d, [] { slot_guard("wire cancel", cancel_wait); });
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

// While it lives, a wait is the one in hand: user input is gated to the wait dialog (keys kept
// for after the wait), boxes asked meanwhile are held, and a Cancel reaches the job. When it
// ends (an exception too), input flows again, the held boxes and kept keys go out, and the
// dialog is handed on to the run it belongs to (deleted after a single call or a Cancel); a job
// left by an exception is given up as a Cancel gives it up, so no later call finds itself busy.
class gated_scope {
 public:
  gated_scope(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, std::size_t step, run_wait* run)
      : g_(gui()), s_(s), j_(j), step_(step), run_(run) {
    // A run's dialog goes on from its last wait.
    if (run_) g_.dialog = run_->dialog;
    g_.waiting = j_;
    g_.waiting_step = step_;
    g_.waiting_on = s_;
    g_.waiting_run = run_;
    g_.cancelled = false;
    keeper().wait_began();
    QCoreApplication::instance()->installEventFilter(&gate_);
    hold_boxes();
  }
  gated_scope(const gated_scope&) = delete;
  gated_scope& operator=(const gated_scope&) = delete;

  // Whether a Cancel ended the wait.
  bool cancelled() const { return g_.cancelled; }

  ~gated_scope() {
    const bool cancelled = g_.cancelled;
    g_.cancelled = false;
    g_.loop = nullptr;
    g_.waiting.reset();
    g_.waiting_step = whole_job;
    g_.waiting_on.reset();
    g_.waiting_run = nullptr;
    QCoreApplication::instance()->removeEventFilter(&gate_);
    release_boxes();
    keeper().wait_ended();
    if (run_ && !cancelled) {
      run_->dialog = g_.dialog;  // the run ends it
      g_.dialog.clear();
      run_->since_events.restart();
    } else {
      // A Cancel stops the run: the window's work on the answers that were in is no wait.
      delete g_.dialog.data();
      if (run_) run_->dialog.clear();
    }
    const bool thrown = std::uncaught_exceptions() > exceptions_;
    std::lock_guard lk(shared().mu);
    j_->gui_waiting = false;
    j_->gui_wants = whole_job;
    if (thrown && !answered_locked(*j_, step_)) {
      // The session is let go as a Cancel lets it go: it ends by itself, its thread
      // detached (a joinable thread destroyed with the last share would end the process).
      abandon_running_locked(*s_, *j_);
      s_->released = true;
      s_->jobs_cv.notify_all();
      if (s_->thread.joinable()) s_->thread.detach();
      if (g_.current == s_) g_.current.reset();
      g_.connected = false;
      QMetaObject::invokeMethod(wire_signals(), [] { Q_EMIT wire_signals()->connection_changed(false); },
                                Qt::QueuedConnection);
    }
  }

 private:
  gui_state& g_;
  const std::shared_ptr<session>& s_;
  const std::shared_ptr<job>& j_;
  std::size_t step_;
  run_wait* run_;
  input_gate gate_;
  int exceptions_ = std::uncaught_exceptions();
};

// What the wait dialog tells of a wait: what is waited for, for how long (a run's wait counts
// from the run's start, so a run of replies each shorter than the dialog's delay shows it all
// the same once the run has lasted that long), and the bytes received.
class wait_figures {
 public:
  wait_figures(const QString& what, uint64_t bytes_at_start, const job& j, const run_wait* run)
      : what_(what), bytes_at_start_(bytes_at_start), j_(j), elapsed_(run ? run->began : own_start_) {
    own_start_.start();
  }
  qint64 elapsed() const { return elapsed_.elapsed(); }
  QString label() const { return wait_label(what_, elapsed_, received(), j_); }
  // The dialog's figures brought up to date, or the dialog shown once the wait has lasted
  // its delay.
  void refresh() const {
    gui_state& g = gui();
    if (g.dialog)
      g.dialog->setLabelText(label());
    else if (widgets() && elapsed() >= dialog_delay_ms)
      g.dialog = make_dialog(label());
  }
  static bool widgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

 private:
  // Only a statement's reply is counted (a login has no socket of ours before it is done).
  uint64_t received() const {
    const bool counted = j_.kind == job_kind::exec || j_.kind == job_kind::run;
    const uint64_t now = counted ? received_now() : 0;
    return now > bytes_at_start_ ? now - bytes_at_start_ : 0;
  }
  const QString& what_;
  uint64_t bytes_at_start_;
  const job& j_;
  QElapsedTimer own_start_;
  const QElapsedTimer& elapsed_;
};

// What the window does with the answer (a model's reset, the first paint of a big result)
// runs without upper vector halves left in use by code it ran before or while it waited
// (platform/vector_state.h): 4-8 % of a big load.
struct clear_upper_at_end {
  ~clear_upper_at_end() { kk::platform::clear_upper_vector_state(); }
};

}  // namespace

bool wait_for(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what,
              uint64_t bytes_at_start, std::size_t step, std::size_t batch_end, run_wait* run) {
  clear_upper_at_end clear_upper;
  const auto answered = [&] { return answered_locked(*j, step); };
  {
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
  gated_scope scope(s, j, step, run);
  const wait_figures figures(what, bytes_at_start, *j, run);
  QEventLoop loop;
  g.loop = &loop;
  QTimer tick;
  tick.setInterval(tick_ms);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] { slot_guard("wire wait", [&] { figures.refresh(); }); });
  tick.start();
  QTimer show_dialog;
  show_dialog.setSingleShot(true);
  if (wait_figures::widgets()) {
    QObject::connect(&show_dialog, &QTimer::timeout, &loop, [&] {
      slot_guard("wire wait", [&] {
        if (!g.dialog && !g.cancelled) g.dialog = make_dialog(figures.label());
      });
    });
    show_dialog.start(int(std::max<qint64>(0, dialog_delay_ms - figures.elapsed())));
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
  return !scope.cancelled();
}

bool breathe(const std::shared_ptr<session>& s, const std::shared_ptr<job>& j, const QString& what, run_wait& run) {
  if (!QCoreApplication::instance()) return true;
  clear_upper_at_end clear_upper;
  gated_scope scope(s, j, whole_job, &run);
  // The figures at a waiting wait's pace.
  const wait_figures figures(what, run.bytes_at_start, *j, &run);
  if (!gui().dialog || figures.elapsed() - run.label_at >= tick_ms) {
    figures.refresh();
    if (gui().dialog) run.label_at = figures.elapsed();
  }
  // The events in hand, in a loop of its own: an application quit (which ends every loop
  // running) during it ends the run as a Cancel ends it.
  QEventLoop loop;
  gui().loop = &loop;
  bool breathed = false;
  QTimer::singleShot(0, &loop, [&] {
    breathed = true;
    loop.quit();
  });
  loop.exec();
  if (!breathed && !scope.cancelled()) {
    bool done = false;
    {
      std::lock_guard lk(shared().mu);
      done = j->done;
    }
    // Not the run's end waking the loop: the application is ending.
    if (!done) cancel_wait();
  }
  return !scope.cancelled();
}

}  // namespace ruv::wire_detail

#include "wire_wait.moc"
