// The wire's wait dialog as a test finds it among the top-level widgets, when it shows, and
// a step a test takes from inside a wait's event loop.
#pragma once
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

namespace ruv::test {

inline QProgressDialog* wait_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("wire_wait_dlg") && d->isVisible())
      return d;
  return nullptr;
}

// Runs f once (on the GUI thread, from the wait's event loop) as soon as pred holds.
inline void once(std::function<bool()> pred, std::function<void()> f) {
  auto* t = new QTimer;
  t->setInterval(5);
  QObject::connect(t, &QTimer::timeout, [t, pred, f] {
    if (!pred()) return;
    t->stop();
    t->deleteLater();
    f();
  });
  t->start();
}

}  // namespace ruv::test
