// The wire's runs and the edges of its wait: a script's statements as one job on the session's
// thread (answers in order, the first failure or a Cancel ends it), a reader that throws, a
// cancel that lands while the session's thread still releases the last result, an exception
// out of the wait's loop, and a Cancel while a model's result is being decoded (the table is
// the reader's alone then: this program runs under ThreadSanitizer).
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "query/db_ctx.h"
#include "query/tab_data_model.h"
#include "query/wire.h"
#include "query/wire_internal.h"
#include "sqllib/library_startup.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/test_peer.h"
#include "tests/query/wire_support.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/waits.h"

namespace {

using ruv::test::hold;
using ruv::test::once;
using ruv::test::wait_dialog;
using ruv::test::watchdog;

using wire_test_support::first_cell;

// A scripted server answering each statement with its own text in one cell; "bad..." is
// refused, "stall;" held back until the test lets it go, "slow..." answered 30 ms late.
struct server {
  peer::test_peer peer;
  hold held;
  server() {
    peer.set_handler([this](std::string_view s) {
      if (s.substr(0, 3) == "bad") return peer::send(peer::fail_reply());
      if (s.substr(0, 6) == "stall;") held.wait();
      if (s.substr(0, 4) == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(30));
      peer::result r;
      r.cols = {{"s", peer::d_string}};
      r.rows = {{1, {peer::text(std::string(s))}}};
      return peer::send(peer::ok_reply(r));
    });
  }
  ~server() {
    held.release();
    ruv::wire_exit();
  }
  std::vector<std::string> statements() const {
    std::vector<std::string> out;
    bool login = true;
    for (const auto& f : peer.frames()) {
      if (f.size() >= 4 && f.compare(0, 4, "\xff\xff\xff\xff") == 0) continue;
      if (login) {
        login = false;
        continue;
      }
      out.push_back(f.size() >= 4 ? f.substr(4) : f);  // the text after its length
    }
    return out;
  }
};

// A run's reader that keeps each result's cell; a statement whose text is `refuse` counts as
// failed, one whose text is `thrown` throws.
struct cells {
  std::string refuse = "<none>", thrown = "<none>";
  ruv::wire_run::reader reader() const {
    return [refuse = refuse, thrown = thrown](const datas* d, read_progress&, std::shared_ptr<void>& product) {
      auto cell = std::make_shared<std::string>(first_cell(d));
      if (*cell == thrown) throw std::runtime_error("reader failed");
      product = cell;
      return *cell != refuse;
    };
  }
};

std::string cell_of(const ruv::wire_run::answer& a) {
  return a.product ? *std::static_pointer_cast<std::string>(a.product) : std::string("<none>");
}

void add(ruv::wire_run& run, const char* text) { run.add(text, int32_t(std::strlen(text))); }
ruv::wire_run::answer next(ruv::wire_run& run, const char* text) { return run.next(text, int32_t(std::strlen(text))); }

// The connection serves a statement (the scripted server answers with its text).
void expect_served(const char* text) {
  datas* d = ruv::wire_exec(text, int32_t(std::strlen(text)));
  QCOMPARE(first_cell(d), std::string(text));
  del_datas(d);
}

// The session's thread as far as it goes by itself.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// Holds a session's thread before it releases a result it read.
hold* release_gate = nullptr;
void wait_at_release() {
  if (release_gate) release_gate->wait();
}
struct release_held {
  hold gate;
  release_held() {
    release_gate = &gate;
    ruv::wire_detail::before_release.store(&wait_at_release);
  }
  ~release_held() {
    gate.release();
    ruv::wire_detail::before_release.store(nullptr);
  }
};

}  // namespace

class wire_run_test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { kk::library_startup(); }
  void init() {
    ruv::set_wire_parent(nullptr);
    ruv::set_wire_dialog_delay_ms(50);
  }

  // The session's thread runs ahead of the answers taken, but never past a failure.
  void a_run_answers_in_order_and_stops_at_the_first_failure_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("refused by the server") << "server";
    QTest::newRow("refused by the reader") << "reader";
    QTest::newRow("reader throws") << "throws";
  }
  void a_run_answers_in_order_and_stops_at_the_first_failure() {
    QFETCH(QString, how);
    watchdog dog("a_run_answers_in_order_and_stops_at_the_first_failure");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    const char* failing = how == "server" ? "bad 3;" : "select 3;";
    if (how == "reader") c.refuse = failing;
    if (how == "throws") c.thrown = failing;
    const std::vector<const char*> script{"select 1;", "select 2;", failing, "select 4;", "select 5;"};
    {
      ruv::wire_run run(c.reader());
      for (const char* s : script) add(run, s);
      run.finish();
      settle();
      for (int i = 0; i < 2; ++i) {
        const auto a = next(run, script[size_t(i)]);
        QVERIFY(a.ok && a.read_ok);
        QCOMPARE(cell_of(a), std::string(script[size_t(i)]));
        QVERIFY(a.exchange_ns > 0);
        QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
      }
      if (how == "throws") {
        // The caller gets the failure, never a result shown as whole.
        QVERIFY_EXCEPTION_THROWN(next(run, failing), std::runtime_error);
      } else {
        const auto a = next(run, failing);
        QCOMPARE(a.ok, how == "reader");
        QVERIFY(!a.read_ok);
        QCOMPARE(ruv::wire_last().result, how == "server" ? ruv::wire_result::refused : ruv::wire_result::ok);
      }
      settle();
    }
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "select 2;", failing}));
    // The connection goes on.
    QVERIFY(ruv::wire_connected());
    expect_served("select 6;");
  }

  // Statements are added while the run goes on; one dropped before its end sends no more.
  void a_run_takes_statements_as_they_come_and_a_dropped_run_sends_no_more() {
    watchdog dog("a_run_takes_statements_as_they_come_and_a_dropped_run_sends_no_more");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    {
      ruv::wire_run run(c.reader());
      add(run, "select 1;");
      QCOMPARE(cell_of(next(run, "select 1;")), std::string("select 1;"));
      settle();  // the session's thread waits for more
      add(run, "select 2;");
      QCOMPARE(cell_of(next(run, "select 2;")), std::string("select 2;"));
      add(run, "stall;");
      add(run, "select 4;");
      for (int i = 0; i < 400 && !srv.held.was_entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      QVERIFY(srv.held.was_entered());
    }  // dropped while "stall;" is under way
    srv.held.release();
    expect_served("select 5;");  // after the run's statement under way
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "select 2;", "stall;", "select 5;"}));
  }

  void a_run_cancelled_in_a_stalled_statement_sends_nothing_after_it() {
    watchdog dog("a_run_cancelled_in_a_stalled_statement_sends_nothing_after_it");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    {
      ruv::wire_run run(c.reader());
      for (const char* s : {"select 1;", "stall;", "select 3;"}) add(run, s);
      run.finish();
      QVERIFY(next(run, "select 1;").ok);
      once([] { return wait_dialog() != nullptr; },
           [] { QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
      const auto a = next(run, "stall;");
      QVERIFY(!a.ok);
      QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
      QVERIFY(ruv::wire_last().sent);  // its outcome is unknown
      QVERIFY(!ruv::wire_connected());
      // Nothing more comes from a run whose connection is gone.
      QVERIFY(!next(run, "select 3;").ok);
      QCOMPARE(ruv::wire_last().result, ruv::wire_result::closed);
      QVERIFY(!ruv::wire_last().sent);
    }
    srv.held.release();
    settle();
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "stall;"}));
  }

  // A run's answers share one job: a wake-up posted for an answer already taken (the session
  // answered the next statement while the last wait was ending) ends no later wait.
  void a_late_wake_up_of_a_run_ends_no_wait() {
    watchdog dog("a_late_wake_up_of_a_run_ends_no_wait");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    ruv::wire_run run(c.reader());
    for (const char* s : {"select 1;", "stall;"}) add(run, s);
    run.finish();
    QVERIFY(next(run, "select 1;").ok);
    once([&] { return ruv::wire_waiting() && srv.held.was_entered(); }, [&] {
      ruv::wire_detail::post_wake();  // as a late one arrives
      QTimer::singleShot(100, [&] { srv.held.release(); });
    });
    const auto a = next(run, "stall;");
    QVERIFY(a.ok);
    QCOMPARE(cell_of(a), std::string("stall;"));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
    QVERIFY(ruv::wire_connected());
  }

  // A reader that throws on the session's thread: the caller gets the failure (never a short
  // result taken as whole), and the connection serves the next statement.
  void a_reader_that_throws_fails_the_call_and_the_next_statement_works() {
    watchdog dog("a_reader_that_throws_fails_the_call_and_the_next_statement_works");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    auto rows = std::make_shared<std::vector<std::string>>();
    bool returned = false;
    try {
      returned = ruv::wire_exec_read("select 1;", 9, [rows](const datas* d, read_progress&) {
        rows->push_back(first_cell(d));  // a part of the result, then the failure
        throw std::runtime_error("out of room");
      });
    } catch (const std::runtime_error& e) {
      QCOMPARE(std::string(e.what()), std::string("out of room"));
    }
    QVERIFY(!returned);
    QVERIFY(!ruv::wire_waiting());
    QVERIFY(ruv::wire_connected());
    expect_served("select 2;");
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
  }

  // The session's thread hands the answer over, then releases the result: a statement whose
  // wait is cancelled before that release ends was never sent.
  void a_cancel_while_the_last_result_is_released_is_not_sent_data() {
    QTest::addColumn<bool>("run");
    QTest::newRow("calls") << false;
    QTest::newRow("run") << true;
  }
  void a_cancel_while_the_last_result_is_released_is_not_sent() {
    QFETCH(bool, run);
    watchdog dog("a_cancel_while_the_last_result_is_released_is_not_sent");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    release_held held;
    cells c;
    std::unique_ptr<ruv::wire_run> r;
    if (run) {
      r = std::make_unique<ruv::wire_run>(c.reader());
      add(*r, "select 1;");
      add(*r, "select 2;");
      r->finish();
      QCOMPARE(cell_of(next(*r, "select 1;")), std::string("select 1;"));
    } else {
      QVERIFY(ruv::wire_exec_read("select 1;", 9, [](const datas*, read_progress&) {}));
    }
    for (int i = 0; i < 400 && !held.gate.was_entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QVERIFY(held.gate.was_entered());  // the session's thread releases the first result
    once([] { return ruv::wire_waiting(); }, [] { ruv::wire_cancel(); });
    if (run) {
      QVERIFY(!next(*r, "select 2;").ok);
    } else {
      QVERIFY(ruv::wire_exec("select 2;", 9) == nullptr);
    }
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(!ruv::wire_last().sent);
    QVERIFY(!ruv::wire_connected());
    held.gate.release();
    settle();
    QCOMPARE(srv.statements(), std::vector<std::string>{"select 1;"});
  }

  // A long run keeps the window alive however its answers come: all of them in before the
  // window asks (the window slower than the server), or each shorter than the dialog's delay.
  // Its events are handled during the run, and its one dialog shows once the run has lasted
  // the delay and stays until the run ends.
  void a_long_run_lets_the_window_handle_its_events_and_shows_one_dialog_data() {
    QTest::addColumn<bool>("slow_server");
    QTest::newRow("answers always in") << false;
    QTest::newRow("each answer shorter than the delay") << true;
  }
  void a_long_run_lets_the_window_handle_its_events_and_shows_one_dialog() {
    QFETCH(bool, slow_server);
    watchdog dog("a_long_run_lets_the_window_handle_its_events_and_shows_one_dialog");
    ruv::set_wire_dialog_delay_ms(100);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    const int n = slow_server ? 12 : 60;
    std::vector<std::string> script;
    for (int i = 0; i < n; ++i) script.push_back((slow_server ? "slow " : "select ") + std::to_string(i) + ";");
    int taken = 0;
    int fired_at = -1;
    QTimer::singleShot(0, [&] { fired_at = taken; });
    std::vector<const QProgressDialog*> dialogs;  // seen after each answer taken
    {
      ruv::wire_run run(c.reader());
      for (const auto& st : script) add(run, st.c_str());
      run.finish();
      if (!slow_server) settle();  // every answer is in before the first is taken
      for (const auto& st : script) {
        const auto a = next(run, st.c_str());
        QVERIFY(a.ok && a.read_ok);
        QCOMPARE(cell_of(a), st);
        ++taken;
        if (QProgressDialog* d = wait_dialog()) dialogs.push_back(d);
        // What the window does with an answer.
        if (!slow_server) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    QVERIFY2(fired_at >= 0 && fired_at < n - 1, "the window handled no event before the run's end");
    QVERIFY2(!dialogs.empty(), "no dialog while the run went on");
    QVERIFY2(size_t(dialogs.size()) + 1 >= size_t(n) / 2, "the dialog came late");
    for (const QProgressDialog* d : dialogs) QCOMPARE(d, dialogs.front());  // one dialog, not one a wait
    QCOMPARE(wait_dialog(), nullptr);
    QVERIFY(ruv::wire_connected());
    expect_served("select 0;");
  }

  // A Cancel while the window takes answers that are already in: those that came before it
  // are given as the server gave them, the statement under way is cancelled (its outcome
  // unknown), and nothing after it is sent.
  void a_cancel_while_the_answers_are_in_ends_the_run_after_them() {
    watchdog dog("a_cancel_while_the_answers_are_in_ends_the_run_after_them");
    ruv::set_wire_dialog_delay_ms(0);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    const std::vector<const char*> script{"select 1;", "select 2;", "select 3;", "select 4;", "stall;", "select 6;"};
    std::vector<std::string> cells_taken;
    int clicked_at = -1;  // answers taken when the Cancel was clicked
    {
      ruv::wire_run run(c.reader());
      for (const char* st : script) add(run, st);
      run.finish();
      for (int i = 0; i < 400 && !srv.held.was_entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      QVERIFY(srv.held.was_entered());  // the first four are answered, the fifth under way
      bool clicked = false;
      for (const char* st : script) {
        // The window is busy long enough for the run to take a breath before the next answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (!clicked && !cells_taken.empty()) {
          once([] { return wait_dialog() != nullptr; }, [&] {
            clicked_at = int(cells_taken.size());
            QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton);
          });
          clicked = true;
        }
        const auto a = next(run, st);
        if (!a.ok) break;
        cells_taken.push_back(cell_of(a));
        QCOMPARE(ruv::wire_last().result, ruv::wire_result::ok);
      }
      QVERIFY2(clicked_at >= 1 && clicked_at < 4, "the Cancel came only when the window waited");
      QCOMPARE(cells_taken, (std::vector<std::string>{"select 1;", "select 2;", "select 3;", "select 4;"}));
      QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
      QVERIFY(ruv::wire_last().sent);  // "stall;" went out: its outcome is unknown
      QVERIFY(!ruv::wire_connected());
      QVERIFY(!next(run, "select 6;").ok);
      QVERIFY(!ruv::wire_last().sent);
      QVERIFY(!run.cancel_came_late());  // it stopped "stall;"
    }
    QCOMPARE(wait_dialog(), nullptr);
    srv.held.release();
    settle();
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "select 2;", "select 3;", "select 4;", "stall;"}));
  }

  // A Cancel in a run's breath when the server has answered everything given so far still
  // stops the run, by the dialog's button or by Escape: the answers in are given as they came,
  // the dialog goes, a statement given after the Cancel is reported not sent, the run's end
  // closes the cancelled connection, and the run can say the Cancel came late.
  void a_cancel_after_every_answer_is_in_stops_the_run_and_says_it_came_late_data() {
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("escape");
    QTest::newRow("more to come, button") << false << false;
    QTest::newRow("more to come, Escape") << false << true;
    QTest::newRow("all given, button") << true << false;
    QTest::newRow("all given, Escape") << true << true;
  }
  void a_cancel_after_every_answer_is_in_stops_the_run_and_says_it_came_late() {
    QFETCH(bool, finished);
    QFETCH(bool, escape);
    watchdog dog("a_cancel_after_every_answer_is_in_stops_the_run_and_says_it_came_late");
    ruv::set_wire_dialog_delay_ms(0);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    cells c;
    const std::vector<const char*> script{"select 1;", "select 2;", "select 3;", "select 4;", "select 5;"};
    std::vector<std::string> cells_taken;
    bool clicked = false;
    int cancelled_at = -1;  // answers taken when the Cancel came
    bool dialog_after_cancel = false;
    {
      ruv::wire_run run(c.reader());
      for (const char* st : script) add(run, st);
      if (finished) run.finish();
      settle();  // every statement given is answered
      for (const char* st : script) {
        // The window is busy long enough for the run to take a breath before the next answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (!clicked && !cells_taken.empty()) {
          once([] { return wait_dialog() != nullptr; }, [&] {
            cancelled_at = int(cells_taken.size());
            if (escape)
              QTest::keyClick(wait_dialog(), Qt::Key_Escape);
            else
              QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton);
          });
          clicked = true;
        }
        const auto a = next(run, st);
        QVERIFY(a.ok && a.read_ok);
        cells_taken.push_back(cell_of(a));
        if (cancelled_at >= 0) dialog_after_cancel = dialog_after_cancel || wait_dialog() != nullptr;
      }
      QVERIFY2(cancelled_at >= 1 && cancelled_at < 4, "the Cancel came only at the run's end");
      QCOMPARE(cells_taken, (std::vector<std::string>{"select 1;", "select 2;", "select 3;", "select 4;", "select 5;"}));
      QVERIFY2(!dialog_after_cancel, "the dialog stayed as if the run went on");
      QVERIFY(run.cancel_came_late());
      if (!finished) {
        add(run, "select 6;");
        run.finish();
        QVERIFY(!next(run, "select 6;").ok);
        QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
        QVERIFY(!ruv::wire_last().sent);
      }
    }
    QVERIFY(!ruv::wire_connected());
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QCOMPARE(wait_dialog(), nullptr);
    settle();
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "select 2;", "select 3;", "select 4;", "select 5;"}));
  }

  // A run its caller drops (an exception on the window's side) while the session's thread ran
  // ahead: every statement that went out and was not taken reaches the record, in order, the
  // answered ones with their answers, the one under way as outcome unknown; the drop does
  // not wait for that one, and nothing after it is sent. Without a record they go on the log.
  void a_dropped_run_records_what_it_sent_data() {
    QTest::addColumn<bool>("gathered");
    QTest::newRow("into the caller's record") << true;
    QTest::newRow("onto the log") << false;
  }
  void a_dropped_run_records_what_it_sent() {
    QFETCH(bool, gathered);
    // The statement under way is held 30 s: a drop that waited for it would hang past this.
    watchdog dog("a_dropped_run_records_what_it_sent", 20);
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QTextEdit pane;
    db_ctx ctx(kk::adt::string::string(), &pane);
    log_gather record;
    cells c;
    const auto str = [](const char* t) {
      kk::adt::string::string s;
      s.resize(std::strlen(t));
      std::memcpy(s.data, t, std::strlen(t));
      return s;
    };
    const std::vector<const char*> script{"select 1;", "select 2;", "select 3;", "stall; 4", "select 5;"};
    {
      logged_run run(&ctx, c.reader(), gathered ? &record : nullptr);
      for (const char* st : script) QVERIFY(run.add(str(st)));
      run.finish();
      for (int i = 0; i < 400 && !srv.held.was_entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      QVERIFY(srv.held.was_entered());  // three answered, the fourth under way
      kk::adt::string::string entry;
      bool read_ok = false;
      QVERIFY(run.next(str(script[0]), entry, true, read_ok));
    }
    const QString log = gathered ? [&] {
      const kk::adt::string::string all = record.take();
      return QString::fromUtf8(all.data, int(all.size));
    }() : pane.toPlainText();
    if (gathered) QVERIFY(!pane.toPlainText().contains(QLatin1String("select 3;")));
    // Newest first: the one under way, then "select 3;", then "select 2;".
    const int under_way = log.indexOf(QLatin1String("stall; 4"));
    const int third = log.indexOf(QLatin1String("select 3;"));
    const int second = log.indexOf(QLatin1String("select 2;"));
    QVERIFY2(under_way >= 0 && third > under_way && second > third, qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("select 1;")) && !log.contains(QLatin1String("select 5;")), qPrintable(log));
    const QString unknown = log.mid(under_way, third - under_way);
    QVERIFY2(unknown.contains(QLatin1String("outcome unknown")) && !unknown.contains(QLatin1String("use time")),
             qPrintable(unknown));
    QVERIFY2(log.mid(third, second - third).contains(QLatin1String("successful")), qPrintable(log));
    QVERIFY2(log.mid(second).contains(QLatin1String("successful")), qPrintable(log));
    srv.held.release();
    settle();
    QCOMPARE(srv.statements(), (std::vector<std::string>{"select 1;", "select 2;", "select 3;", "stall; 4"}));
  }

  // A quit during a wait (the quit key, closing the window the wait belongs to, an application
  // quit) ends it as its Cancel does, during a single call's wait, a run's wait or a run's
  // breath: nothing more is sent; the window is asked to close only after the wait, so its
  // questions come then.
  void a_quit_during_a_wait_cancels_it_then_quits_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("where");
    for (const char* how : {"quit key", "close", "application quit"})
      for (const char* where : {"single call", "run", "breath"})
        QTest::newRow(qPrintable(QStringLiteral("%1 in a %2").arg(QLatin1String(how), QLatin1String(where))))
            << QString::fromLatin1(how) << QString::fromLatin1(where);
  }
  void a_quit_during_a_wait_cancels_it_then_quits() {
    QFETCH(QString, how);
    QFETCH(QString, where);
    watchdog dog("a_quit_during_a_wait_cancels_it_then_quits");
    struct window : QWidget {
      int closes = 0;
      bool closed_in_wait = false;
      void closeEvent(QCloseEvent* e) override {
        ++closes;
        closed_in_wait = closed_in_wait || ruv::wire_waiting();
        e->ignore();  // the user keeps it open
      }
    } w;
    w.resize(200, 100);
    // The window's quit action, as the main window's: its shortcut acts after the wait.
    auto* quit_act = new QAction(&w);
    quit_act->setShortcut(QKeySequence(QStringLiteral("ctrl+q")));
    w.addAction(quit_act);
    connect(quit_act, &QAction::triggered, &w, &QWidget::close);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ruv::set_wire_parent(&w);
    ruv::set_wire_quit_keys({QKeySequence(QStringLiteral("ctrl+q"))});
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    bool quit_done = false;
    const auto quit = [&] {
      quit_done = true;
      if (how == "quit key")
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
      else if (how == "close")
        w.close();
      else
        QCoreApplication::quit();
    };
    cells c;
    std::vector<std::string> taken;
    if (where == "single call") {
      once([&] { return ruv::wire_waiting() && srv.held.was_entered(); }, quit);
      QVERIFY(!ruv::wire_exec("stall;", 6));
    } else {
      const bool breath = where == "breath";
      ruv::wire_run run(c.reader());
      for (const char* st : {"select 1;", "select 2;", "select 3;"}) add(run, st);
      if (!breath) add(run, "stall;");
      if (breath) settle();  // every answer in: the quit comes in a breath
      once([&] { return ruv::wire_waiting() && (breath || srv.held.was_entered()); }, quit);
      for (const char* st : {"select 1;", "select 2;", "select 3;", "stall;", "select 5;"}) {
        if (breath) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (breath && std::string(st) == "stall;") add(run, "select 4;");
        const auto a = next(run, st);
        if (!a.ok) break;
        taken.push_back(cell_of(a));
      }
      QVERIFY(!taken.empty());
    }
    QVERIFY(quit_done);
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(!ruv::wire_connected());
    if (how == "application quit") {
      // The application's own loop takes the quit from here (as at the program's end).
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      QCoreApplication::exec();
    } else {
      // The window is asked to close once the wait is over: its questions come then.
      QTRY_COMPARE(w.closes, 1);
      QVERIFY(!w.closed_in_wait);
    }
    QVERIFY(w.isVisible());
    srv.held.release();
    settle();
    const std::vector<std::string> sent = srv.statements();
    QVERIFY2(std::find(sent.begin(), sent.end(), std::string("select 4;")) == sent.end(), "sent after the quit");
    QVERIFY2(std::find(sent.begin(), sent.end(), std::string("select 5;")) == sent.end(), "sent after the quit");
    ruv::set_wire_parent(nullptr);
  }

  // An exception out of the wait's event loop ends the wait; the session is let go and ends
  // by itself when its statement ends (a session dropped with its thread joinable would end
  // the process there).
  void an_exception_out_of_the_wait_leaves_the_session_to_end_by_itself() {
    watchdog dog("an_exception_out_of_the_wait_leaves_the_session_to_end_by_itself");
    server srv;
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    QTimer::singleShot(100, [] { throw std::bad_alloc(); });
    bool thrown = false;
    try {
      ruv::wire_exec("stall;", 6);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!ruv::wire_waiting());
    QVERIFY(!ruv::wire_connected());
    srv.held.release();
    settle();  // the session's thread ends meanwhile
    QCoreApplication::processEvents();
    // The next login starts clean.
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    expect_served("select 1;");
  }

  // A Cancel while a model's result is being decoded on the session's thread: the load fails
  // and the window's thread leaves the read's table alone (ThreadSanitizer finds any access).
  void a_cancel_in_the_decode_leaves_the_table_to_the_reader() {
    watchdog dog("a_cancel_in_the_decode_leaves_the_table_to_the_reader", 300);
    peer::catalogue db;
    peer::test_peer peer;
    db.install(peer);
    QVERIFY(peer::fill_wide(db, "wide", 150000));
    QVERIFY(ruv::wire_connect("127.0.0.1", peer.port(), "u", "p"));
    db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
    bool cancelled_in_decode = false;
    for (int attempt = 0; attempt < 5 && !cancelled_in_decode; ++attempt) {
      if (!ruv::wire_connected()) QVERIFY(ruv::wire_connect("127.0.0.1", peer.port(), "u", "p"));
      // Cancelled as soon as rows are being decoded.
      QTimer poll;
      poll.setInterval(1);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto& waiting = ruv::wire_detail::gui().waiting;
        if (!waiting || !waiting->reading.load() || waiting->progress.rows_read() == 0) return;
        cancelled_in_decode = true;
        poll.stop();
        ruv::wire_cancel();
      });
      poll.start();
      tab_data_model model(kk::adt::string::string(), &ctx);
      const bool loaded = model.load(kk::adt::string_from_cstr("select * from wide;"), true, nullptr, nullptr);
      poll.stop();
      if (!cancelled_in_decode) continue;  // read before the poll saw it: again
      QVERIFY(!loaded);
      QCOMPARE(model.last_load(), tab_data_model::load_outcome::failed);
      QCOMPARE(model.rowCount(), 0);
      QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    }
    QVERIFY(cancelled_in_decode);
    settle();
  }
};

QTEST_MAIN(wire_run_test)
#include "wire_run_test.moc"
