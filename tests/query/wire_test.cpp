// The wire: statements and logins run on the wire thread while the calling thread waits with
// the window alive; the wait dialog cancels; a lost connection is told from a refusal.
// Against the scripted server, whose handler holds a reply back until the test lets it go.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/vector_state.h"
#include "query/wire.h"
#include "tests/peer/test_peer.h"
#include "tests/query/wire_support.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/vector_state.h"
#include "tests/support/waits.h"

namespace {

using ruv::test::hold;
using ruv::test::once;
using ruv::test::wait_dialog;
using ruv::test::watchdog;

std::string ok_text_reply(const std::string& text) {
  peer::result r;
  r.cols = {{"s", peer::d_string}};
  r.rows = {{1, {peer::text(text)}}};
  return peer::ok_reply(r);
}

// A scripted server whose handler holds a statement starting "stall;" back and answers one
// starting "slow " 60 ms late.
struct server {
  peer::test_peer peer;
  hold held;
  server() {
    peer.set_handler([this](std::string_view s) {
      if (s.substr(0, 6) == "stall;") held.wait();
      if (s.substr(0, 5) == "slow ") std::this_thread::sleep_for(std::chrono::milliseconds(60));
      return peer::send(ok_text_reply(std::string(s)));
    });
  }
  ~server() {
    held.release();
    ruv::wire_exit();
  }
  size_t statements() const {
    size_t n = 0;
    for (const auto& f : peer.frames()) n += f.size() >= 4 && f.compare(0, 4, "\xff\xff\xff\xff") != 0;
    return n == 0 ? 0 : n - 1;  // the login frame left out
  }
};

using wire_test_support::first_cell;

// window shown and active with a line edit that has the focus, and below it `below` (may be
// null); null when the edit did not get the focus.
QLineEdit* focused_edit(QWidget& window, QWidget* below) {
  window.resize(300, 120);
  auto* edit = new QLineEdit;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(edit);
  if (below) layout->addWidget(below);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
  window.activateWindow();
  edit->setFocus();
  return QTest::qWaitFor([&] { return edit->hasFocus(); }) ? edit : nullptr;
}

}  // namespace

class wire_test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    ruv::set_wire_parent(nullptr);
    ruv::set_wire_dialog_delay_ms(50);
  }

  void statements_run_and_the_connection_shows() {
    watchdog dog("statements_run_and_the_connection_shows");
    server srv;
    QSignalSpy changed(ruv::wire_signals(), &ruv::wire_events::connection_changed);
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QVERIFY(ruv::wire_connected());
    QCOMPARE(ruv::wire_address(), QStringLiteral("127.0.0.1:%1").arg(srv.peer.port()));
    for (const char* s : {"show tables;", "select 1;", "select 2;"}) {
      datas* d = ruv::wire_exec(s, int32_t(std::strlen(s)));
      QCOMPARE(first_cell(d), std::string(s));
      del_datas(d);
      QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
    }
    ruv::wire_exit();
    QVERIFY(!ruv::wire_connected());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0][0].toBool(), true);
    QCOMPARE(changed[1][0].toBool(), false);
    QVERIFY(srv.peer.wait_frames(5));
    QCOMPARE(srv.peer.frames().back(), peer::logout_frame());
  }

  void cancel_ends_a_stalled_statement_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("cancel button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("close button") << 2;
  }
  void cancel_ends_a_stalled_statement() {
    QFETCH(int, how);
    watchdog dog("cancel_ends_a_stalled_statement");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QSignalSpy changed(ruv::wire_signals(), &ruv::wire_events::connection_changed);
    QString label;
    // The Cancel comes once the server holds the statement, which the checks below rely on.
    once([&] { return wait_dialog() != nullptr && srv.held.was_entered(); }, [&] {
      QProgressDialog* d = wait_dialog();
      label = d->findChild<QLabel*>()->text();
      if (how == 1)
        QTest::keyClick(d, Qt::Key_Escape);
      else if (how == 2)
        d->close();  // as the window manager's close button asks
      else
        QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
    });
    const std::string stall = "stall;\nsecond line of the statement";
    datas* d = ruv::wire_exec(stall.data(), int32_t(stall.size()));
    QVERIFY(d == nullptr);
    QVERIFY(srv.held.was_entered());
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(ruv::wire_last().sent);
    QVERIFY(!ruv::wire_connected());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toBool(), false);
    QVERIFY(wait_dialog() == nullptr);
    QVERIFY2(label.contains(QLatin1String("stall;...")) && !label.contains(QLatin1String("second")), qPrintable(label));
    QVERIFY2(label.contains(QLatin1String("bytes received")), qPrintable(label));
    QCOMPARE(ruv::wire_failure_text(), QStringLiteral("the wait for the server was cancelled, the connection is closed."));

    // Closed: nothing more is sent until a new login.
    const size_t sent = srv.statements();
    QVERIFY(!ruv::wire_exec("show tables;", 12));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::closed);
    QVERIFY(!ruv::wire_last().sent);
    QCOMPARE(srv.statements(), sent);

    // The held reply, let go after the cancel, is read by no one; a new login starts clean.
    srv.held.release();
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    d = ruv::wire_exec("select 3;", 9);
    QCOMPARE(first_cell(d), std::string("select 3;"));
    del_datas(d);
    QCOMPARE(srv.peer.connections(), size_t(2));
  }

  // Only Cancel cancels: Return, Enter, Space and the run keys pressed in the wait dialog
  // (on its focused button, as a user's impatient second run lands) leave the wait running;
  // the dialog has no default button.
  void keys_in_the_wait_dialog_do_not_cancel_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("ctrl+return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
  }
  void keys_in_the_wait_dialog_do_not_cancel() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    watchdog dog("keys_in_the_wait_dialog_do_not_cancel");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    bool defaults = true;
    once([] { return wait_dialog() != nullptr; }, [&] {
      QProgressDialog* d = wait_dialog();
      d->activateWindow();
      auto* button = d->findChild<QPushButton*>();
      button->setFocus();
      defaults = button->isDefault() || button->autoDefault();
      for (QWidget* target : {static_cast<QWidget*>(d), static_cast<QWidget*>(button)})
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      // Still waiting: the server answers now.
      srv.held.release();
    });
    datas* d = ruv::wire_exec("stall; select 1;", 16);
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
    QCOMPARE(first_cell(d), std::string("stall; select 1;"));
    del_datas(d);
    QVERIFY(ruv::wire_connected());
    QVERIFY(!defaults);
  }

  // A reply is read where it arrived: the window's thread stays free (its timers run, the
  // dialog's figures change) until the read is done.
  void a_result_is_read_off_the_window_thread_and_the_dialog_says_so() {
    watchdog dog("a_result_is_read_off_the_window_thread_and_the_dialog_says_so");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    struct read_state {
      std::atomic<bool> seen{false};
      std::thread::id thread;
      std::string cell;
    };
    const auto state = std::make_shared<read_state>();
    QString label;
    once([] { return wait_dialog() && wait_dialog()->findChild<QLabel*>()->text().contains(QLatin1String("decoding")); },
         [&] {
           label = wait_dialog()->findChild<QLabel*>()->text();
           state->seen = true;
         });
    int64_t read_ns = -1;
    const bool ok = ruv::wire_exec_read(
        "select 1;", 9,
        [state](const datas* d, read_progress& progress) {
          state->thread = std::this_thread::get_id();
          progress.rows = rows_of(d);
          progress.columns = 1;
          progress.cells = 1;
          // Held until the window's thread has shown the figures (at most 20 s).
          for (int i = 0; i < 4000 && !state->seen; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          state->cell = first_cell(const_cast<datas*>(d));
        },
        &read_ns);
    QVERIFY(ok);
    QVERIFY(state->seen);
    QVERIFY(state->thread != std::this_thread::get_id());
    QCOMPARE(state->cell, std::string("select 1;"));
    QVERIFY(read_ns > 0);
    QVERIFY2(label.contains(QLatin1String("decoding the result: 1 of 1 rows")), qPrintable(label));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
    QVERIFY(wait_dialog() == nullptr);

    // The connection goes on as after any answer.
    datas* d = ruv::wire_exec("select 2;", 9);
    QCOMPARE(first_cell(d), std::string("select 2;"));
    del_datas(d);
  }

  // A thread starts with its creator's registers. The window's thread may have the upper
  // halves of its vector registers in use (left so by a library it ran); on the session's
  // thread they halved the speed of the decoder and the readers, and on the window's they
  // slow what it does with the answer.
  void the_readers_run_without_the_windows_upper_vector_state() {
    if (!kk::platform::upper_vector_state_known()) QSKIP("the processor does not tell");
    watchdog dog("the_readers_run_without_the_windows_upper_vector_state");
    server srv;
    ruv::test::dirty_upper_vector_state();
    QVERIFY(kk::platform::upper_vector_state_in_use());
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    const auto in_use = std::make_shared<std::atomic<int>>(-1);
    QVERIFY(ruv::wire_exec_read("select 1;", 9, [in_use](const datas*, read_progress&) {
      *in_use = kk::platform::upper_vector_state_in_use() ? 1 : 0;
    }));
    QCOMPARE(in_use->load(), 0);
    QVERIFY(!kk::platform::upper_vector_state_in_use());

    ruv::test::dirty_upper_vector_state();
    datas* d = ruv::wire_exec("select 2;", 9);
    QVERIFY(!kk::platform::upper_vector_state_in_use());
    QCOMPARE(first_cell(d), std::string("select 2;"));
    del_datas(d);
  }

  void cancel_during_the_read_stops_it() {
    watchdog dog("cancel_during_the_read_stops_it");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    struct read_state {
      std::atomic<bool> stopped{false};
      std::atomic<bool> ended{false};
    };
    const auto state = std::make_shared<read_state>();
    once([] { return wait_dialog() && wait_dialog()->findChild<QLabel*>()->text().contains(QLatin1String("decoding")); },
         [] { QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
    const bool ok = ruv::wire_exec_read("select 1;", 9, [state](const datas*, read_progress& progress) {
      progress.rows = 1;
      progress.columns = 1;
      for (int i = 0; i < 4000 && !progress.stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      state->stopped = progress.stop.load();
      state->ended = true;
    });
    QVERIFY(!ok);
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(!ruv::wire_connected());
    for (int i = 0; i < 4000 && !state->ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QVERIFY(state->stopped);
    // A new login starts clean.
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    datas* d = ruv::wire_exec("select 3;", 9);
    QCOMPARE(first_cell(d), std::string("select 3;"));
    del_datas(d);
  }

  void input_is_swallowed_while_painting_goes_on() {
    watchdog dog("input_is_swallowed_while_painting_goes_on");
    ruv::set_wire_dialog_delay_ms(600000);  // no dialog: the gate alone keeps input out
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));

    struct painted : QWidget {
      int paints = 0;
      int moves = 0;
      void paintEvent(QPaintEvent*) override { ++paints; }
      void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    };
    QWidget window;
    window.resize(300, 200);
    auto* canvas = new painted;
    canvas->setMouseTracking(true);
    auto* button = new QPushButton(QStringLiteral("b"));
    auto* edit = new QLineEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(canvas);
    layout->addWidget(button);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });

    int paints_at_start = -1;
    // Once the statement waits: try input everywhere, ask for repaints and move the mouse;
    // the server goes on when the window has painted and seen the move while waiting.
    auto* tick = new QTimer(&window);
    tick->setInterval(10);
    connect(tick, &QTimer::timeout, [&] {
      if (!ruv::wire_waiting()) return;
      if (paints_at_start < 0) {
        paints_at_start = canvas->paints;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
        window.close();
        QTest::mouseMove(canvas, QPoint(10, 10));
        QTest::mouseMove(canvas, QPoint(20, 20));
      }
      canvas->update();
      if (canvas->paints >= paints_at_start + 3 && canvas->moves > 0) srv.held.release();
    });
    tick->start();
    datas* d = ruv::wire_exec("stall;", 6);
    tick->stop();
    QCOMPARE(first_cell(d), std::string("stall;"));
    del_datas(d);
    QVERIFY(paints_at_start >= 0);
    QVERIFY(canvas->paints >= paints_at_start + 3);
    QVERIFY(canvas->moves > 0);
    QCOMPARE(clicks, 0);
    QCOMPARE(edit->text(), QString());
    QVERIFY(window.isVisible());
    // After the wait input goes through again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }

  // Keys typed during a wait go, after it, where the user clicked during it: the click itself
  // is not kept, the focus it gives is. Keys typed before the click go where the focus was.
  void keys_typed_after_a_click_in_a_wait_go_where_it_was() {
    watchdog dog("keys_typed_after_a_click_in_a_wait_go_where_it_was");
    ruv::set_wire_dialog_delay_ms(600000);  // no dialog: the gate alone keeps input out
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QWidget window;
    window.resize(300, 120);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("b"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    bool typed = false;
    once([] { return ruv::wire_waiting(); }, [&] {
      // As the window system sends them: keys to the focus widget, the press to the window
      // (which would hand it, and the focus, to the widget under the pointer).
      QTest::keyClicks(first, QStringLiteral("ab"));
      QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, second->mapTo(&window, second->rect().center()));
      QTest::keyClicks(first, QStringLiteral("cd"));
      typed = true;
      srv.held.release();
    });
    datas* d = ruv::wire_exec("stall;", 6);
    del_datas(d);
    QVERIFY(typed);
    QCOMPARE(first->text(), QString());  // nothing reached a widget during the wait
    QTRY_COMPARE(second->text(), QStringLiteral("cd"));
    QCOMPARE(first->text(), QStringLiteral("ab"));
    QVERIFY(second->hasFocus());
    QCOMPARE(clicks, 0);
  }

  // A click during a wait on a widget that takes no focus by a click leaves the keys typed
  // after it where the focus was (a label or a tool button would lose them).
  void a_click_on_a_widget_that_takes_no_focus_leaves_the_keys_where_they_were_data() {
    QTest::addColumn<bool>("tool_button");
    QTest::newRow("a label") << false;
    QTest::newRow("a tool button") << true;
  }
  void a_click_on_a_widget_that_takes_no_focus_leaves_the_keys_where_they_were() {
    QFETCH(bool, tool_button);
    watchdog dog("a_click_on_a_widget_that_takes_no_focus_leaves_the_keys_where_they_were");
    ruv::set_wire_dialog_delay_ms(600000);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QWidget* clicked = nullptr;
    if (tool_button) {
      auto* b = new QToolButton;
      b->setText(QStringLiteral("t"));
      clicked = b;
    } else {
      clicked = new QLabel(QStringLiteral("a label"));
    }
    QWidget window;
    QLineEdit* edit = focused_edit(window, clicked);
    QVERIFY(edit);
    once([] { return ruv::wire_waiting(); }, [&] {
      QTest::keyClicks(edit, QStringLiteral("ab"));
      QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        clicked->mapTo(&window, clicked->rect().center()));
      QTest::keyClicks(edit, QStringLiteral("cd"));
      srv.held.release();
    });
    del_datas(ruv::wire_exec("stall;", 6));
    QTRY_COMPARE(edit->text(), QStringLiteral("abcd"));
    QVERIFY(edit->hasFocus());
  }

  // Of the keys typed during a wait, a run key is dropped (a second run must not follow an
  // impatient press), while any other shortcut acts after the wait, in its turn.
  void a_run_key_typed_in_a_wait_is_dropped_and_a_shortcut_acts_after_it() {
    watchdog dog("a_run_key_typed_in_a_wait_is_dropped_and_a_shortcut_acts_after_it");
    ruv::set_wire_dialog_delay_ms(600000);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QWidget window;
    QLineEdit* edit = focused_edit(window, nullptr);
    QVERIFY(edit);
    auto* run = new QAction(&window);
    run->setShortcut(QKeySequence(QStringLiteral("f7")));
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(QStringLiteral("ctrl+s")));
    window.addActions({run, save});
    int runs = 0;
    QString saved_with;  // the text when the save acted
    connect(run, &QAction::triggered, [&] { ++runs; });
    connect(save, &QAction::triggered, [&] { saved_with = edit->text(); });
    ruv::set_wire_run_keys({run->shortcut()});
    once([&] { return ruv::wire_waiting(); }, [&] {
      QTest::keyClicks(edit, QStringLiteral("ab"));
      QTest::keyClick(edit, Qt::Key_F7);
      QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
      QTest::keyClicks(edit, QStringLiteral("c"));
      srv.held.release();
    });
    del_datas(ruv::wire_exec("stall;", 6));
    QCOMPARE(runs, 0);
    QVERIFY(saved_with.isNull());
    QTRY_COMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(saved_with, QStringLiteral("ab"));
    QCOMPARE(runs, 0);
    ruv::set_wire_run_keys({});
  }

  // Keys typed during the first of two waits of one call are not delivered during the second
  // (they would only be kept again, over and over): they come once the call is over.
  void keys_kept_in_a_wait_wait_for_the_calls_next_wait() {
    watchdog dog("keys_kept_in_a_wait_wait_for_the_calls_next_wait", 60);
    ruv::set_wire_dialog_delay_ms(600000);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QWidget window;
    QLineEdit* edit = focused_edit(window, nullptr);
    QVERIFY(edit);
    bool typed_in_a_wait = false;
    connect(edit, &QLineEdit::textChanged, [&] { typed_in_a_wait = typed_in_a_wait || ruv::wire_waiting(); });
    once([&] { return ruv::wire_waiting() && srv.held.was_entered(); }, [&] {
      QTest::keyClicks(edit, QStringLiteral("abc"));
      srv.held.release();
    });
    // One call, two statements: the second waits long enough to handle the window's events.
    del_datas(ruv::wire_exec("stall; 1", 8));
    datas* d = ruv::wire_exec("slow 2", 6);
    QCOMPARE(first_cell(d), std::string("slow 2"));
    del_datas(d);
    QCOMPARE(edit->text(), QString());
    QTRY_COMPARE(edit->text(), QStringLiteral("abc"));
    QVERIFY(!typed_in_a_wait);
  }

  void a_lost_connection_is_lost_not_refused_data() {
    QTest::addColumn<int>("how");  // 0 closed at once, 1 closed in the middle of the reply, 2 reset
    QTest::addColumn<QString>("reason");
    QTest::newRow("closed") << 0 << QStringLiteral("the server closed the connection");
    QTest::newRow("cut short") << 1 << QStringLiteral("the server closed the connection");
    QTest::newRow("reset") << 2 << QString::fromLocal8Bit(std::strerror(ECONNRESET));
  }
  void a_lost_connection_is_lost_not_refused() {
    QFETCH(int, how);
    QFETCH(QString, reason);
    watchdog dog("a_lost_connection_is_lost_not_refused");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QSignalSpy changed(ruv::wire_signals(), &ruv::wire_events::connection_changed);
    const std::string whole = ok_text_reply("x");
    srv.peer.push_reply(how == 0   ? peer::send_and_close("")
                        : how == 1 ? peer::send_and_close(whole.substr(0, whole.size() / 2))
                                   : peer::send_and_reset(""));
    QVERIFY(!ruv::wire_exec("select 1;", 9));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::lost);
    QCOMPARE(ruv::wire_last().reason, reason);
    QVERIFY(!ruv::wire_connected());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(ruv::wire_failure_text(),
             QStringLiteral("the connection to 127.0.0.1:%1 was lost: %2").arg(srv.peer.port()).arg(reason));
    const size_t sent = srv.statements();
    QVERIFY(!ruv::wire_exec("select 2;", 9));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::closed);
    QCOMPARE(srv.statements(), sent);
  }

  void a_refused_statement_keeps_the_connection() {
    watchdog dog("a_refused_statement_keeps_the_connection");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QSignalSpy changed(ruv::wire_signals(), &ruv::wire_events::connection_changed);
    srv.peer.push_reply(peer::send(peer::fail_reply()));
    QVERIFY(!ruv::wire_exec("drop table t;", 13));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::refused);
    QVERIFY(ruv::wire_last().sent);
    QCOMPARE(ruv::wire_failure_text(), QString());
    QVERIFY(ruv::wire_connected());
    QCOMPARE(changed.size(), 0);
    datas* d = ruv::wire_exec("select 1;", 9);
    QCOMPARE(first_cell(d), std::string("select 1;"));
    del_datas(d);
  }

  void a_call_during_a_wait_is_busy() {
    watchdog dog("a_call_during_a_wait_is_busy");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    struct nested {
      bool exec_null = false, connect_false = false;
      ruv::wire_result exec_result = ruv::wire_result::ok, connect_result = ruv::wire_result::ok,
                       exit_result = ruv::wire_result::ok;
      bool still_connected = false;
    } n;
    once([&] { return ruv::wire_waiting() && srv.held.was_entered(); }, [&] {
      n.exec_null = ruv::wire_exec("select 9;", 9) == nullptr;
      n.exec_result = ruv::wire_last().result;
      n.connect_false = !ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p");
      n.connect_result = ruv::wire_last().result;
      ruv::wire_exit();
      n.exit_result = ruv::wire_last().result;
      n.still_connected = ruv::wire_connected();
      srv.held.release();
    });
    datas* d = ruv::wire_exec("stall;", 6);
    QCOMPARE(first_cell(d), std::string("stall;"));
    del_datas(d);
    QVERIFY(n.exec_null);
    QCOMPARE(n.exec_result, ruv::wire_result::busy);
    QVERIFY(n.connect_false);
    QCOMPARE(n.connect_result, ruv::wire_result::busy);
    QCOMPARE(n.exit_result, ruv::wire_result::busy);
    QVERIFY(n.still_connected);
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
    QVERIFY(ruv::wire_connected());
    QCOMPARE(srv.statements(), size_t(1));
    QCOMPARE(srv.peer.connections(), size_t(1));
  }

  void a_stalled_login_is_cancelled() {
    watchdog dog("a_stalled_login_is_cancelled");
    server srv;
    std::atomic<int> logins{0};
    srv.peer.set_login_handler([&](std::string_view, std::string_view) {
      if (logins++ == 0) srv.held.wait();
      return peer::send(peer::login_ok());
    });
    once([&] { return wait_dialog() != nullptr && srv.held.was_entered(); },
         [] { QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY(!ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(!ruv::wire_connected());
    QVERIFY(!ruv::wire_exec("select 1;", 9));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::closed);
    // The next login waits for the abandoned one to end and then succeeds.
    srv.held.release();
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    datas* d = ruv::wire_exec("select 1;", 9);
    QCOMPARE(first_cell(d), std::string("select 1;"));
    del_datas(d);
    QCOMPARE(srv.peer.connections(), size_t(2));
  }

  void the_wait_dialog_counts_the_bytes_received() {
    watchdog dog("the_wait_dialog_counts_the_bytes_received");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    // Ten rows of 30000 bytes each.
    peer::result r;
    r.cols = {{"s", peer::d_string}};
    for (uint64_t i = 0; i < 10; ++i) r.rows.push_back({i + 1, {peer::text(std::string(30000, char('a' + i)))}});
    const std::string whole = peer::ok_reply(r);
    const size_t first = 100000;
    peer::reply_plan plan = peer::send(whole.substr(0, first));
    size_t offset = first;
    bool waited = false;
    plan.produce = [&](char* p, size_t n) -> size_t {
      if (!waited) {
        waited = true;
        srv.held.wait();
      }
      const size_t k = std::min(n, whole.size() - offset);
      std::memcpy(p, whole.data() + offset, k);
      offset += k;
      return k;
    };
    srv.peer.push_reply(plan);
    QString label;
    once([&] {
      QProgressDialog* d = wait_dialog();
      return d && d->findChild<QLabel*>()->text().contains(QStringLiteral(" %1 bytes received").arg(first));
    }, [&] {
      label = wait_dialog()->findChild<QLabel*>()->text();
      srv.held.release();
    });
    datas* d = ruv::wire_exec("select big;", 11);
    QVERIFY(d != nullptr);
    QCOMPARE(rows_of(d), uint64_t(10));
    del_datas(d);
    QVERIFY2(label.contains(QLatin1String("waiting for the server: select big;\n")), qPrintable(label));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  wire_test t;
  return QTest::qExec(&t, argc, argv);
}

#include "wire_test.moc"
