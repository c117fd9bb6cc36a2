// The keys typed during a wait, delivered after it.
#include "query/key_keeper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "query/wire.h"
#include "ui_base/slot_guard.h"

namespace ruv::wire_detail {

void key_keeper::wait_began() {
  // A window with no focus widget takes them itself (its shortcuts act then).
  wait_focus_ = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  focus_entered_ = false;
}

bool key_keeper::matches(const QList<QKeySequence>& keys, const QKeyEvent& e) {
  const QKeySequence typed(int(e.modifiers() & ~Qt::KeypadModifier) | e.key());
  for (const QKeySequence& k : keys)
    if (!k.isEmpty() && k.matches(typed) == QKeySequence::ExactMatch) return true;
  return false;
}

void key_keeper::keep_close(QWidget* w) {
  kept_key k{};
  k.type = QEvent::Close;
  k.focus = w;
  keys_.push_back(k);
}

void key_keeper::keep(const QKeyEvent& e) {
  if (matches(run_keys_, e)) return;
  if (!focus_entered_) {
    // The keys typed during this wait go where the focus was when it began.
    focus_entered_ = true;
    kept_key k{};
    k.focus = wait_focus_;
    k.reason = Qt::OtherFocusReason;
    if (wait_focus_) keys_.push_back(k);
  }
  keys_.push_back({e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                   e.text(), e.isAutoRepeat(), static_cast<ushort>(e.count()), nullptr, Qt::OtherFocusReason});
}

void key_keeper::keep_focus(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
      kept_key k{};
      k.focus = w;
      k.reason = Qt::MouseFocusReason;
      keys_.push_back(k);
      focus_entered_ = true;  // the keys after it go there
      return;
    }
    if (w->isWindow()) return;
  }
}

void key_keeper::wait_ended() {
  if (keys_.empty()) return;
  if (!installed_) {
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
  }
  if (posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(this, [this] { slot_guard("typed keys", [this] { deliver(); }); }, Qt::QueuedConnection);
}

bool key_keeper::eventFilter(QObject*, QEvent* e) {
  if (delivering_ || wire_waiting()) return false;
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      keep(*static_cast<QKeyEvent*>(e));
      wait_ended();
      return true;
    case QEvent::ShortcutOverride:
      // Taken as a key: it comes in its turn, and may trigger its shortcut then.
      e->accept();
      return true;
    default:
      return false;
  }
}

void key_keeper::deliver() {
  posted_ = false;
  if (delivering_) return;  // a box opened by a delivered key: the delivery goes on after it
  delivering_ = true;
  struct done {
    bool& flag;
    ~done() { flag = false; }
  } when_done{delivering_};
  while (!keys_.empty() && !wire_waiting()) {
    const kept_key k = keys_.front();
    keys_.pop_front();
    if (k.type == QEvent::Close) {
      if (k.focus) k.focus->close();
      continue;
    }
    if (k.type == QEvent::None) {  // a focus entry (its widget may be gone)
      if (k.focus && k.focus->isVisible() && k.focus->isEnabled()) {
        // The window system may not have given the window the keyboard back yet (the wait
        // dialog that had it has just gone): the keys were typed for this window.
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(k.focus->window());
        k.focus->setFocus(k.reason);
      }
      continue;
    }
    QObject* to = QApplication::focusWidget();
    if (!to) to = QGuiApplication::focusWindow();
    if (!to) continue;  // nothing takes keys now
    // A shortcut among them acts now (Qt tries the shortcuts for a key press sent to a
    // widget), as it would have for a program that blocked.
    QKeyEvent e(k.type, k.key, k.modifiers, k.scan_code, k.virtual_key, k.native_modifiers, k.text, k.repeat,
                k.count);
    QCoreApplication::sendEvent(to, &e);
  }
  if (keys_.empty() && installed_) {
    QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
  }
}

key_keeper& keeper() {
  static key_keeper* k = new key_keeper;  // GUI thread; outlives every window
  return *k;
}

}  // namespace ruv::wire_detail
