// Running a script file against a scripted server: what is sent, what the log shows and when,
// and the boxes.
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "dbops/script_run.h"
#include "sqllib/library_startup.h"
#include "query/db_ctx.h"
#include "query/tab_data_model.h"
#include "tests/dbops/dbops_support.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"
#include "tests/support/wait_dialog.h"

#include <QPushButton>
#include <chrono>
#include <thread>

using namespace dbops_test;

namespace {

struct fixture {
  server srv;
  QTextEdit log;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), &log};
  ruv::test::scripted_prompt prompt;
  QTemporaryDir dir;
  int log_updates = 0;
  fixture() { QObject::connect(&log, &QTextEdit::textChanged, [this] { ++log_updates; }); }
  QString file(const QByteArray& text) {
    const QString path = dir.filePath("s.sql");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
  }
  script_run_result run(const QByteArray& text) {
    prompt.files.push_back({file(text)});
    return run_script_file(&ctx, nullptr);
  }
  QString box() const { return prompt.boxes.empty() ? QString() : prompt.boxes.back().title + " | " + prompt.last_text(); }
  int shown_entries() const { return log.toPlainText().count("execute sql:"); }
};

// The statements of a run given one by one, each with its parse.
script_run::source statements_of(const std::vector<std::string>& texts) {
  return [&texts, i = std::size_t(0)](script_run::statement& s) mutable {
    if (i == texts.size()) return false;
    s.text = kk::adt::string_from_std(texts[i++]);
    s.tree = tab_data_model::parse_whole(s.text);
    return true;
  };
}

// Waits (boundedly) until the server has received n statements, and its last answer has had
// time to come back.
void until_received(const fixture& f, int n) {
  for (int i = 0; i < 2000 && f.srv.statements().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

class script_run_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kk::library_startup(); }
  void chooser_and_empty_file();
  void statements_printed_without_comments();
  void crlf_line_ends_read_as_the_editor_reads_them();
  void parse_failure_runs_nothing();
  void failure_in_the_middle_shows_every_entry();
  void failure_far_in_a_long_file_sends_nothing_after_it_data();
  void failure_far_in_a_long_file_sends_nothing_after_it();
  void no_connection_is_said_as_such();
  void the_statement_cancelled_in_flight_is_logged_of_unknown_outcome();
  void log_updated_every_8192_statements();
  void an_exception_after_an_answer_ends_the_run_with_its_record();
  void a_cancel_after_every_answer_is_said_in_the_one_end_box();
  void an_exception_before_an_answer_logs_every_statement_sent();
};

void script_run_test::chooser_and_empty_file() {
  fixture f;
  QCOMPARE(run_script_file(&f.ctx, nullptr), script_run_result::not_run);  // cancelled
  QCOMPARE(f.prompt.choosers.size(), size_t(1));
  QCOMPARE(f.prompt.choosers[0].caption, QStringLiteral("open sql file to execute"));
  QCOMPARE(f.prompt.choosers[0].dir, QStringLiteral("."));
  QCOMPARE(f.prompt.choosers[0].filter, QStringLiteral("sql files (*.sql);;all files (*.*)"));
  QCOMPARE(f.run(""), script_run_result::not_run);
  QVERIFY(f.prompt.boxes.empty());
  QCOMPARE(f.srv.statements(), QStringList{});
}

void script_run_test::statements_printed_without_comments() {
  fixture f;
  f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  QCOMPARE(f.run("show tables;\n\n   // why\ndrop table /* old */ t;  \n"), script_run_result::completed);
  QCOMPARE(f.srv.statements(), (QStringList{"show tables;", "drop table t;"}));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql execute sussesful total!"));
  QCOMPARE(f.shown_entries(), 2);
}

void script_run_test::crlf_line_ends_read_as_the_editor_reads_them() {
  // A file saved on Windows: CR LF everywhere, after a comment and inside a statement too.
  // It runs as the same file with LF does.
  const QByteArray lf = "show tables;\n// note\ndrop table\n  t;\n\ntruncate table u;\n";
  QByteArray crlf = lf;
  crlf.replace("\n", "\r\n");
  QStringList sent[2];
  for (int i = 0; i < 2; ++i) {
    fixture f;
    f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    QCOMPARE(f.run(i ? crlf : lf), script_run_result::completed);
    QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql execute sussesful total!"));
    sent[i] = f.srv.statements();
  }
  QCOMPARE(sent[1], sent[0]);
  QCOMPARE(sent[1].size(), 3);
  QVERIFY(!sent[1].join("").contains('\r'));
}

void script_run_test::parse_failure_runs_nothing() {
  fixture f;
  const QByteArray text = "show tables;\ndrop table t;\nthis is no statement;\n";
  QCOMPARE(f.run(text), script_run_result::not_run);
  QCOMPARE(f.srv.statements(), QStringList{});
  QCOMPARE(f.box(), QStringLiteral("sql parse failed | the sql parsed failed at position: %1")
                        .arg(text.indexOf("this")));
  QCOMPARE(f.log_updates, 0);
}

void script_run_test::failure_in_the_middle_shows_every_entry() {
  fixture f;
  f.srv.ok();
  f.srv.fail();
  QCOMPARE(f.run("show tables;\ndrop table [a<b>];\ntruncate table t;\n"), script_run_result::failed);
  QCOMPARE(f.srv.statements(), (QStringList{"show tables;", "drop table [a<b>];"}));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql \"drop table [a<b>];\" execute failed!"));
  const QString shown = f.log.toPlainText();
  QCOMPARE(f.shown_entries(), 2);
  QVERIFY(shown.contains("drop table [a<b>];"));
  QVERIFY(shown.contains("failed"));
}

// The whole file is given to the session's thread at once: a failure past the first
// statements still ends what is sent, with every entry up to it on the log.
void script_run_test::failure_far_in_a_long_file_sends_nothing_after_it_data() {
  QTest::addColumn<int>("failing");
  QTest::newRow("first") << 0;
  QTest::newRow("inside the first batch") << 40;
  QTest::newRow("past the first batches") << 700;
  QTest::newRow("last") << 999;
}
void script_run_test::failure_far_in_a_long_file_sends_nothing_after_it() {
  QFETCH(int, failing);
  fixture f;
  const std::string bad = "truncate table t" + std::to_string(failing) + ";";
  f.srv.peer.set_handler([bad](std::string_view s) { return peer::send(s == bad ? peer::fail_reply() : peer::ok_reply({})); });
  QByteArray text;
  for (int i = 0; i < 1000; ++i) text += "truncate table t" + QByteArray::number(i) + ";\n";
  QCOMPARE(f.run(text), script_run_result::failed);
  const QStringList sent = f.srv.statements();
  QCOMPARE(sent.size(), failing + 1);
  for (int i = 0; i <= failing; ++i) QCOMPARE(sent[i], QStringLiteral("truncate table t%1;").arg(i));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql \"%1\" execute failed!").arg(QString::fromStdString(bad)));
  QCOMPARE(f.shown_entries(), failing + 1);
  QVERIFY(ruv::wire_connected());
}

// A file run without a connection sends nothing and says there is none.
void script_run_test::no_connection_is_said_as_such() {
  fixture f;
  ruv::wire_exit();
  QCOMPARE(f.run("show tables;\n"), script_run_result::failed);
  QCOMPARE(f.srv.statements(), QStringList{});
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql \"show tables;\": not sent: there is no connection to the server."));
}

// The statement whose answer was waited for at the Cancel went out: its entry says that the
// server may have carried it out, not "failed", and shows no use time.
void script_run_test::the_statement_cancelled_in_flight_is_logged_of_unknown_outcome() {
  ruv::test::hold held;  // outlives the server, whose thread waits on it
  fixture f;
  struct release_at_end {
    ruv::test::hold& h;
    ~release_at_end() { h.release(); }
  } release{held};
  f.srv.ok();
  peer::reply_plan stalled;
  stalled.produce = [&held](char*, size_t) -> size_t {
    held.wait();
    return 0;
  };
  f.srv.peer.push_reply(stalled);
  // The Cancel comes once the second statement is with the server.
  QTimer cancel;
  cancel.setInterval(5);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (f.srv.statements().size() < 2) return;
    cancel.stop();
    ruv::wire_cancel();
  });
  cancel.start();
  QCOMPARE(f.run("truncate table t1;\ntruncate table t2;\ntruncate table t3;\n"), script_run_result::failed);
  QCOMPARE(f.srv.statements(), (QStringList{"truncate table t1;", "truncate table t2;"}));
  const QString shown = f.log.toPlainText();
  QVERIFY2(shown.contains("truncate table t2;\n    result: outcome unknown\nsent, outcome unknown: the server may "
                          "have carried it out; the wait for the server was cancelled, the connection is closed."),
           qPrintable(shown));
  QVERIFY2(shown.contains("truncate table t1;\n    result: successful , use time: "), qPrintable(shown));
  QCOMPARE(shown.count("use time"), 1);
  QVERIFY(!shown.contains("failed"));
}

void script_run_test::log_updated_every_8192_statements() {
  for (int extra = 0; extra < 2; ++extra) {
    fixture f;
    f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    QByteArray text;
    for (int i = 0; i < 8192 + extra; ++i) text += "truncate table t" + QByteArray::number(i) + ";\n";
    QCOMPARE(f.run(text), script_run_result::completed);
    QCOMPARE(f.srv.statements().size(), 8192 + extra);
    // 8192 statements are one block, the 8193rd a block of its own; the pane is newest
    // first across the blocks and within each: every statement once, the last on top.
    const QString shown = f.log.toPlainText();
    const QRegularExpression statement("truncate table t(\\d+);");
    QList<int> order;
    for (auto m = statement.globalMatch(shown); m.hasNext();) order << m.next().captured(1).toInt();
    // (The second block's update cuts the pane to its newest eighth first: what is left of the
    // first block is its newest part.)
    if (extra == 0) QCOMPARE(order.size(), 8192);
    QVERIFY(order.size() > 1000);
    for (int i = 0; i < order.size(); ++i) QCOMPARE(order[i], 8192 + extra - 1 - i);
  }
}

// The caller's work throws once the second statement's answer is in (on the window's side):
// the run ends there with its record whole: both entries on the log once, both statements'
// tables gathered, and one box that names the statement and what went wrong.
void script_run_test::an_exception_after_an_answer_ends_the_run_with_its_record() {
  fixture f;
  f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  const std::vector<std::string> texts = {"truncate table a;", "truncate table b;"};
  script_run run(&f.ctx);
  run.run([](const datas*, read_progress&, std::shared_ptr<void>&) { return true; },
          statements_of(texts),
          [](const kk::adt::string::string& text, kk::grammar::parse_node*&, const script_run::take_answer& take) {
            bool read_ok = false;
            std::shared_ptr<void> product;
            const bool ok = take(read_ok, product);
            if (std::string_view(text.data, text.size) == "truncate table b;") throw std::runtime_error("no room left");
            return ok;
          });
  QCOMPARE(f.srv.statements(), (QStringList{"truncate table a;", "truncate table b;"}));
  QVERIFY(!run.completed());
  QCOMPARE(f.shown_entries(), 2);
  QCOMPARE(f.log.toPlainText().count("truncate table b;"), 1);
  QVERIFY(run.changed().has("a"));
  QVERIFY(run.changed().has("b"));
  QVERIFY(!run.tell(nullptr));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the server carried out the sql \"truncate table b;\", but its "
                                   "answer could not be taken: no room left"));
}

// The server has answered every statement when the user cancels in the run's dialog (the
// window is slow with each answer): the run still completes, and its one box says that the
// Cancel came after the server had done it all and that the connection is closed; the
// connection's own notice stays quiet.
void script_run_test::a_cancel_after_every_answer_is_said_in_the_one_end_box() {
  fixture f;
  f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  ruv::set_wire_dialog_delay_ms(0);
  const std::vector<std::string> texts = {"truncate table a;", "truncate table b;", "truncate table c;", "truncate table d;"};
  bool clicked = false;
  script_run run(&f.ctx);
  run.run([](const datas*, read_progress&, std::shared_ptr<void>&) { return true; },
          statements_of(texts),
          [&](const kk::adt::string::string&, kk::grammar::parse_node*&, const script_run::take_answer& take) {
            bool read_ok = false;
            std::shared_ptr<void> product;
            const bool ok = take(read_ok, product);
            if (!clicked) {
              // Every answer is in by now; the next one's taking breathes, shows the dialog, and
              // the Cancel comes there.
              until_received(f, int(texts.size()));
              ruv::test::once([] { return ruv::test::wait_dialog() != nullptr; },
                              [] { QTest::mouseClick(ruv::test::wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
              clicked = true;
            }
            // The window is slow with each answer: the run takes a breath before the next.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return ok && read_ok;
          });
  ruv::set_wire_dialog_delay_ms(500);
  QCOMPARE(f.srv.statements().size(), texts.size());
  QVERIFY(run.completed());
  QVERIFY(!ruv::wire_connected());
  QVERIFY(!run.tell(nullptr));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the sql execute sussesful total!\nthe cancel came after the server "
                                   "had carried out every statement.\nthe wait for the server was cancelled, the connection "
                                   "is closed."));
  QVERIFY(ruv::wire_end_was_told());
}

// The caller's work throws before it takes the second statement's answer: the session's
// thread had sent the statements ahead of it. Every statement the server got is on the log
// once, with what is known of it, and the tables of each may have changed.
void script_run_test::an_exception_before_an_answer_logs_every_statement_sent() {
  fixture f;
  f.srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  const std::vector<std::string> texts = {"truncate table a;", "truncate table b;", "truncate table c;"};
  script_run run(&f.ctx);
  run.run([](const datas*, read_progress&, std::shared_ptr<void>&) { return true; }, statements_of(texts),
          [&](const kk::adt::string::string& text, kk::grammar::parse_node*&, const script_run::take_answer& take) {
            if (std::string_view(text.data, text.size) == "truncate table b;") {
              // The session's thread has sent every statement by now.
              until_received(f, int(texts.size()));
              throw std::runtime_error("no room left");
            }
            bool read_ok = false;
            std::shared_ptr<void> product;
            return take(read_ok, product) && read_ok;
          });
  const QStringList sent = f.srv.statements();
  QCOMPARE(sent, (QStringList{"truncate table a;", "truncate table b;", "truncate table c;"}));
  QVERIFY(!run.completed());
  const QString shown = f.log.toPlainText();
  for (const QString& s : sent) QVERIFY2(shown.count(s) == 1, qPrintable(s));
  for (const char* t : {"a", "b", "c"}) QVERIFY2(run.changed().has(t), t);
  QVERIFY(!run.tell(nullptr));
  QCOMPARE(f.box(), QStringLiteral("execute infomation | the run stopped at the sql \"truncate table b;\": no room left"));
}

QTEST_MAIN(script_run_test)
#include "script_run_test.moc"
