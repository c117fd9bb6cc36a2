#pragma once
// The keys typed while a call waits (query/wire.h), kept for after the wait. GUI thread only.
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QKeyEvent;
class QWidget;

namespace ruv::wire_detail {

// Keys typed while a call waits are kept, in order, and delivered once no call waits to the
// widget that has the focus then, as a program that blocked would get them from its window
// system. A click meanwhile is not kept (what it would press may have changed), but the focus
// it would have given is: the keys typed after it go where the user clicked. A key delivered
// so may start a wait of its own: the keys typed meanwhile join the end of the queue, and
// until it is empty every key typed joins it too, so none overtakes another.
//
// They go to the widget that had the focus when the wait began, or to the one a click meanwhile
// would have focused, whether or not the window system has given the window the keyboard back
// yet (a dialog that had it may just have gone). The run keys are dropped, never replayed: an
// impatient second press must not run a script twice.
class key_keeper final : public QObject {
 public:
  // A wait begins: the widget with the focus now takes the keys typed during it.
  void wait_began();
  void keep(const QKeyEvent& e);
  void set_run_keys(const QList<QKeySequence>& keys) { run_keys_ = keys; }
  void set_quit_keys(const QList<QKeySequence>& keys) { quit_keys_ = keys; }
  bool is_quit_key(const QKeyEvent& e) const { return matches(quit_keys_, e); }
  // A window asked to close during the wait: it is asked again after the wait, in its turn.
  void keep_close(QWidget* w);
  // A press on w: the widget a click there gives the focus to, as Qt chooses it (w or the
  // nearest parent in its window that takes the focus by a click).
  void keep_focus(QWidget* w);
  // A wait has ended: the kept keys go out from the event loop, not inside the waiting call.
  void wait_ended();
  // Between waits, while keys are kept: later keys queue behind them. The keys delivered, and
  // those of a box a delivered key opened, pass; during a wait the input gate decides.
  bool eventFilter(QObject*, QEvent* e) override;

 private:
  struct kept_key {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scan_code, virtual_key, native_modifiers;
    QString text;
    bool repeat;
    ushort count;
    QPointer<QWidget> focus;  // of a focus entry (type None): the widget it gives the focus;
                              // of a close (type Close): the window asked to close
    Qt::FocusReason reason;
  };

  void deliver();
  static bool matches(const QList<QKeySequence>& keys, const QKeyEvent& e);

  std::deque<kept_key> keys_;
  bool installed_ = false;
  bool posted_ = false;
  bool delivering_ = false;
  // The focus when the wait began, entered before the first key kept during it.
  QPointer<QWidget> wait_focus_;
  bool focus_entered_ = false;
  QList<QKeySequence> run_keys_;
  QList<QKeySequence> quit_keys_;
};

// The one keeper of the process.
key_keeper& keeper();

}  // namespace ruv::wire_detail
