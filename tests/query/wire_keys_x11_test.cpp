// Keys typed during a wait that shows its dialog, under a real X display (a private Xvfb with
// openbox placing and activating windows as a desktop does) and typed as real X key events
// (XTest): the data view's filter gets every key, in order, and the server the whole filter.
// Offscreen the focus comes back at once and Qt's own modality never drops a key, so only a
// real display shows where keys are lost.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QAbstractNativeEventFilter>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "dataview/data_view.h"
#include "dataview/search_tab_dlg.h"
#include "query/wire.h"
#include "sqllib/library_startup.h"
#include "tests/dbops/dbops_support.h"
#include "tests/peer/catalogue.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/waits.h"
#include "ui_base/sys_config.h"

// Last: Xlib's macros (None, Bool, KeyPress...) would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Unsorted

namespace {

using ruv::test::hold;
using ruv::test::wait_dialog;

// The key presses the X server delivered to this program, counted before Qt sees them (Qt
// drops those of windows a modal dialog blocks before any event filter).
std::atomic<int> x_key_presses{0};
struct key_counter final : QAbstractNativeEventFilter {
  bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
    if (type == "xcb_generic_event_t" && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_PRESS)
      ++x_key_presses;
    return false;
  }
};

// Types and clicks as a user does, through the X server (its own connection: it runs on a
// thread of its own while the window's thread waits).
class x_user {
 public:
  x_user() : d_(XOpenDisplay(nullptr)) {}
  ~x_user() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }
  // Each digit of text as a press and a release, a short pause between keys.
  void type(const std::string& digits) {
    for (char c : digits) key(XK_0 + KeySym(c - '0'));
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d_, sym);
    XTestFakeKeyEvent(d_, code, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, False, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
  }
  void click(QPoint global) {
    XTestFakeMotionEvent(d_, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

// Polls pred every 5 ms (another thread's view of the window: atomics only), 20 s at most.
bool until(const std::function<bool()>& pred) {
  for (int i = 0; i < 4000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

class wire_keys_x11_test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    kk::library_startup();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }

  // The filter "grp == 4" is completed by a key whose reload the server holds; more digits are
  // typed before the wait dialog shows, after it shows, or both, with or without a click on
  // the filter box meanwhile (the click brings the keyboard back from wherever it went).
  void keys_typed_during_a_wait_reach_the_filter_and_the_server_data() {
    QTest::addColumn<QString>("before");  // typed before the dialog shows
    QTest::addColumn<QString>("after");   // typed once it shows
    QTest::addColumn<bool>("click");      // a click on the end of the filter box once it shows
    QTest::newRow("before the dialog") << "1234" << "" << false;
    QTest::newRow("after the dialog") << "" << "1234" << false;
    QTest::newRow("before and after") << "12" << "34" << false;
    QTest::newRow("before, a click, after") << "12" << "34" << true;
    QTest::newRow("a click, after") << "" << "1234" << true;
  }
  void keys_typed_during_a_wait_reach_the_filter_and_the_server() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, click);
    QTemporaryDir dir;
    const QString old_dir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    sys_config = sys_config_record{};
    sys_config.completion = 0;
    sys_config.check_update_at_start = 0;
    ruv::set_wire_dialog_delay_ms(1500);
    peer::catalogue db;
    QVERIFY(db.create_table("t", {{"id", peer::ftype::i32, "false"}, {"grp", peer::ftype::i32, "false"}}));
    QVERIFY(db.insert("t", {peer::value::sint(peer::ftype::i32, 1), peer::value::sint(peer::ftype::i32, 42)}));
    dbops_test::server srv;
    hold held;
    std::atomic<bool> armed{false};
    srv.peer.set_handler([&](std::string_view s) {
      // The first reload with a filter is held until the typing is done.
      if (armed && s.find(" where ") != std::string_view::npos) {
        armed = false;
        held.wait();
      }
      return db.stream(s);
    });
    {
      MainWindow w(kk::adt::string_from_cstr("127.0.0.1"), srv.peer.port(), kk::adt::string_from_cstr("u"),
                   kk::adt::string_from_cstr("p"), nullptr);
      w.resize(900, 600);
      w.show();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
      QVERIFY(tree);
      QTreeWidgetItem* item = dbops_test::find_item(tree, {"t"});
      QVERIFY(item);
      tree->setCurrentItem(item);
      w.findChild<QAction*>(QStringLiteral("view_data_act"))->trigger();
      auto* view = qobject_cast<data_view*>(w.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentWidget());
      QVERIFY(view);
      auto* filter = view->findChild<QComboBox*>(QStringLiteral("filter_cb"));
      QVERIFY(filter && filter->lineEdit());
      filter->setCurrentText(QStringLiteral("grp == 4"));
      QTRY_VERIFY(!ruv::wire_waiting());
      // Past the end of the text: a click there puts the cursor at its end.
      const QPoint filter_at =
          filter->lineEdit()->mapToGlobal(QPoint(filter->lineEdit()->width() - 4, filter->lineEdit()->height() / 2));
      x_user user;
      QVERIFY(user.ok());
      // No double click with the last row's click at the same place.
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      user.click(filter_at);
      QTRY_VERIFY(filter->lineEdit()->hasFocus());
      QCOMPARE(filter->lineEdit()->cursorPosition(), 8);

      std::atomic<bool> dialog_seen{false};
      std::atomic<bool> dialog_seen_early{false};
      QTimer watch;
      watch.setInterval(5);
      connect(&watch, &QTimer::timeout, [&] { dialog_seen = wait_dialog() != nullptr; });
      watch.start();
      armed = true;
      std::atomic<bool> typed{false};
      std::atomic<const char*> failure{nullptr};
      std::thread driver([&] {
        x_user u;
        const int presses0 = x_key_presses;
        u.type("2");
        if (!until([&] { return held.was_entered(); })) return void(failure = "the reload was not held");
        int count = 1;
        u.type(before.toStdString());
        count += before.size();
        if (!until([&] { return x_key_presses >= presses0 + count; })) return void(failure = "keys did not arrive");
        if (!before.isEmpty() && dialog_seen) dialog_seen_early = true;
        if (!until([&] { return dialog_seen.load(); })) return void(failure = "no wait dialog");
        // The window manager gives a new window the keyboard a moment after it maps.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (click) u.click(filter_at);
        u.type(after.toStdString());
        count += after.size();
        if (!until([&] { return x_key_presses >= presses0 + count; })) return void(failure = "keys did not arrive");
        typed = true;
        held.release();
      });
      const bool done = QTest::qWaitFor([&] { return typed.load() || failure.load() != nullptr; }, 30000);
      held.release();
      driver.join();
      QVERIFY2(done && !failure.load(), failure.load() ? failure.load() : "the typing did not end");
      QVERIFY2(!dialog_seen_early, "the dialog showed before the keys meant to come before it");
      const QString whole = QStringLiteral("grp == 42") + before + after;
      QTRY_COMPARE_WITH_TIMEOUT(filter->currentText(), whole, 10000);
      QTRY_VERIFY_WITH_TIMEOUT(!ruv::wire_waiting() && wait_dialog() == nullptr, 10000);
      QTest::qWait(200);  // nothing more arrives
      QCOMPARE(filter->currentText(), whole);
      // The last query of the view (the field list may follow it).
      QString last_select;
      for (const QString& st : srv.statements())
        if (st.startsWith(QLatin1String("select "))) last_select = st;
      QVERIFY2(last_select.contains(whole), qPrintable(last_select));
      QVERIFY(filter->lineEdit()->hasFocus());
    }
    QDir::setCurrent(old_dir);
  }
};

// A private X display with a window manager for the test's QApplication: Xvfb picks a free
// number and writes it; openbox runs on it until the test ends.
int main(int argc, char** argv) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) return 1;
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server.waitForReadyRead(20000)) return 1;
  const QByteArray display = ":" + server.readLine().trimmed();
  qputenv("DISPLAY", display);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QProcess wm;
  wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  wm.start(openbox, {QStringLiteral("--sm-disable")});
  // Ready once it has claimed the screen's window manager selection.
  {
    Display* d = XOpenDisplay(display.constData());
    if (!d) return 1;
    const Atom wm_sel = XInternAtom(d, "WM_S0", False);
    bool up = false;
    for (int i = 0; i < 2000 && !up; ++i) {
      up = XGetSelectionOwner(d, wm_sel) != 0;
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(d);
    if (!up) return 1;
  }
  int status;
  {
    QApplication app(argc, argv);
    key_counter counter;
    app.installNativeEventFilter(&counter);
    wire_keys_x11_test t;
    status = QTest::qExec(&t, argc, argv);
  }
  wm.terminate();
  wm.waitForFinished(10000);
  server.terminate();
  server.waitForFinished(10000);
  return status;
}

#include "wire_keys_x11_test.moc"
