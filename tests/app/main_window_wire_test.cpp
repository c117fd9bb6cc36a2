// The main window over the wire: the status bar's connection button follows the
// connection, a lost connection is told once and offers a reconnect, and a wait cancelled
// in its dialog closes the connection but keeps the scripts and the grid edits.
#include <QDialog>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/main_window.h"
#include "app/update_check.h"
#include "dataview/data_view.h"
#include "dataview/search_tab_dlg.h"
#include "editor/editor.h"
#include "query/tab_data_model.h"
#include "query/wire.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "tests/app/fake_update_server.h"
#include "tests/dbops/dbops_support.h"
#include "tests/peer/catalogue.h"
#include "tests/support/child.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/waits.h"
#include "ui_base/sys_config.h"
#include "ui_main_window.h"

namespace {

using peer::ftype;

bool same_icon(const QIcon& a, const char* resource) {
  return a.pixmap(16, 16).toImage() == QIcon(QString::fromLatin1(resource)).pixmap(16, 16).toImage();
}

using ruv::test::hold;
using ruv::test::wait_dialog;

struct fixture {
  QTemporaryDir dir;
  QString old_dir = QDir::currentPath();
  peer::catalogue db;  // outlives the peer inside srv
  dbops_test::server srv;
  ruv::test::scripted_prompt prompt;
  ruv::test::scripted_dialogs dialogs;
  std::unique_ptr<MainWindow> w;
  hold held;

  fixture() {
    QDir::setCurrent(dir.path());
    sys_config.completion = 0;
    db.install(srv.peer);
    ruv::set_wire_dialog_delay_ms(50);
  }
  ~fixture() {
    held.release();
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(old_dir);
  }
  void open() {
    w = std::make_unique<MainWindow>(kk::adt::string_from_cstr("127.0.0.1"), srv.peer.port(),
                                     kk::adt::string_from_cstr("u"), kk::adt::string_from_cstr("p"), nullptr);
    prompt.boxes.clear();
  }
  QStringList boxes() const {
    QStringList out;
    for (const auto& b : prompt.boxes) out << b.title + " | " + b.text;
    return out;
  }
  void trigger(const char* action) { ruv::test::child<QAction>(w.get(), action)->trigger(); }
  QPushButton* button() const { return w->connection_button(); }
  // The window over a table t of one row (1, "one"), its data tab open with the edit "uno"
  // in that row's second cell not applied; null when any step failed.
  data_view* view_with_an_edit() {
    if (!db.create_table("t", {{"id", peer::ftype::i32, "false"}, {"s", peer::ftype::str, "false"}}) ||
        !db.insert("t", {peer::value::sint(peer::ftype::i32, 1), peer::value::text("one")}))
      return nullptr;
    open();
    w->form()->treeWidget->setCurrentItem(dbops_test::find_item(w->form()->treeWidget, {"t"}));
    trigger("view_data_act");
    auto* view = qobject_cast<data_view*>(w->form()->tabWidget->currentWidget());
    if (!view || view->model()->rowCount() != 1 ||
        !view->model()->setData(view->model()->index(0, 1), QString("uno"), Qt::EditRole))
      return nullptr;
    return view;
  }
  // The window over a table t of one row (1, "one"), its data tab open in immediate mode;
  // null when any step failed.
  data_view* immediate_view() {
    if (!db.create_table("t", {{"id", peer::ftype::i32, "false"}, {"s", peer::ftype::str, "false"}}) ||
        !db.insert("t", {peer::value::sint(peer::ftype::i32, 1), peer::value::text("one")}))
      return nullptr;
    open();
    w->form()->treeWidget->setCurrentItem(dbops_test::find_item(w->form()->treeWidget, {"t"}));
    trigger("view_data_act");
    auto* view = qobject_cast<data_view*>(w->form()->tabWidget->currentWidget());
    if (!view) return nullptr;
    view->findChild<QCheckBox*>("im_cb")->setChecked(true);
    return view->model()->immediate && view->model()->rowCount() == 1 ? view : nullptr;
  }
  // The next statement is answered OK, once held.release() was called.
  void answer_next_when_released() {
    auto sent = std::make_shared<bool>(false);
    peer::reply_plan p;
    p.produce = [this, sent](char* out, size_t n) -> size_t {
      if (*sent) return 0;
      held.wait();
      *sent = true;
      const std::string reply = peer::ok_reply({});
      if (reply.size() > n) return 0;
      std::memcpy(out, reply.data(), reply.size());
      return reply.size();
    };
    srv.peer.push_reply(p);
  }
  // The next statement's reply is held until held.release().
  void stall_next() {
    peer::reply_plan p;
    p.produce = [this](char*, size_t) -> size_t {
      held.wait();
      return 0;
    };
    srv.peer.push_reply(p);
  }
};


// Records each box with whether a call was waiting for the server when it was asked.
class waiting_prompt final : public ruv::prompt {
 public:
  waiting_prompt() { ruv::set_prompts(this); }
  ~waiting_prompt() override { ruv::set_prompts(nullptr); }
  struct asked {
    QString text;
    bool during_wait;
  };
  std::vector<asked> boxes;
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton def) override {
    boxes.push_back({text, ruv::wire_waiting()});
    return def;
  }
  QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QStringList open_file_names(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString save_file_name(QWidget*, const QString&, const QString&, const QString&, ruv::overwrite_question) override {
    return {};
  }
  QString existing_directory(QWidget*, const QString&, const QString&) override { return {}; }
};

// The ends of a wait after its statement went out: Escape in the wait dialog, or the
// connection lost with the reconnect declined or taken.
void cancelled_or_lost_rows() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("yes");
    QTest::newRow("escape") << true << false;
    QTest::newRow("lost, no") << false << false;
    QTest::newRow("lost, reconnect") << false << true;
}

}  // namespace

class main_window_wire_test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { kk::library_startup(); }  // the program does this before main
  void a_lost_connection_is_told_once_and_offers_a_reconnect_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void a_lost_connection_is_told_once_and_offers_a_reconnect() {
    QFETCH(bool, yes);
    fixture f;
    QVERIFY(f.srv.connected);
    QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}}));
    f.open();
    QVERIFY(same_icon(f.button()->icon(), ":/img/connect.svg"));

    f.srv.peer.push_reply(peer::send_and_close({}));
    if (yes) f.prompt.answers.push_back(QMessageBox::Yes);
    f.trigger("refresh_act");
    QVERIFY(same_icon(f.button()->icon(), ":/img/disconnect.svg"));
    // Told once the refresh has ended, not inside it.
    QVERIFY(f.boxes().isEmpty());
    const QString lost = QStringLiteral("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                             .arg(f.srv.peer.port());
    QTRY_VERIFY(!f.boxes().isEmpty());
    QCOMPARE(f.boxes()[0], "connection information | " + lost + "\nreconnect now?");
    QCOMPARE(f.prompt.boxes[0].icon, QMessageBox::Question);
    QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
    QCOMPARE(f.prompt.boxes[0].parent, static_cast<QWidget*>(f.w.get()));

    const QStringList after = f.boxes().mid(1);
    f.prompt.boxes.clear();
    if (!yes) {
      QVERIFY(after.isEmpty());
      // A later statement finds no connection: nothing is sent, nothing more is told.
      f.trigger("refresh_act");
      QTest::qWait(300);
      QCOMPARE(f.srv.peer.connections(), size_t(1));
      QVERIFY(f.boxes().isEmpty());
      QVERIFY(same_icon(f.button()->icon(), ":/img/disconnect.svg"));
      return;
    }
    QCOMPARE(f.srv.peer.connections(), size_t(2));
    QCOMPARE(after, QStringList{"reconnect information | reconnect sussesful!"});
    QVERIFY(same_icon(f.button()->icon(), ":/img/connect.svg"));
    QVERIFY(ruv::wire_connected());
  }

  void a_cancelled_wait_keeps_scripts_and_edits() {
    fixture f;
    QVERIFY(f.srv.connected);
    // A data tab with an edit not applied, and a script.
    data_view* view = f.view_with_an_edit();
    QVERIFY(view);
    f.prompt.files.push_back({QDir(f.dir.path()).filePath("a.sql")});
    f.trigger("new_file_act");
    auto* script = qobject_cast<ruv::sql_script_editor*>(f.w->form()->tabWidget->currentWidget());
    QVERIFY(script);
    QTest::keyClicks(script->editor_widget(), QStringLiteral("select * from t;"));
    const QString text = script->text();
    QCOMPARE(text, QStringLiteral("select * from t;"));
    f.prompt.boxes.clear();

    // The script's statement waits for a server that says nothing; the wait is cancelled in
    // its dialog.
    f.stall_next();
    QString label;
    auto* poll = new QTimer(f.w.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [&] {
      QProgressDialog* d = wait_dialog();
      if (!d) return;
      poll->stop();
      label = d->findChild<QLabel*>()->text();
      QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
    });
    poll->start();
    script->exec_sql();
    poll->stop();
    QVERIFY2(label.contains(QLatin1String("select * from t;")), qPrintable(label));
    QVERIFY(!ruv::wire_connected());
    QVERIFY(same_icon(f.button()->icon(), ":/img/disconnect.svg"));
    // One box says what happened, the statement's fate and the connection's: no "execute
    // failed!", and no notice of the connection's end after it (the notice, retried every
    // 100 ms while a wait or a box is open, finds it told).
    QVERIFY(ruv::wire_end_was_told());
    QTest::qWait(300);
    QCOMPARE(f.boxes().size(), 1);
    QCOMPARE(f.boxes()[0],
             QStringLiteral("execute infomation | the sql \"select * from t;\": sent, outcome unknown: the server may "
                            "have carried it out; the wait for the server was cancelled, the connection is closed."));
    // The tree refresh after the run sent nothing and logged nothing: there is no connection.
    QVERIFY(!f.w->form()->textEdit->toPlainText().contains(QLatin1String("show tables;")));
    QVERIFY(f.w->form()->textEdit->toPlainText().contains(
        QLatin1String("the wait for the server was cancelled, the connection is closed.")));
    // Everything the user had stays.
    QCOMPARE(script->text(), text);
    QVERIFY(view->has_pending_edits());
    QCOMPARE(view->model()->data(view->model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("uno"));
    QCOMPARE(f.w->form()->tabWidget->count(), 2);

    // A reconnect brings the connection back; the edits are still there to apply.
    f.held.release();
    f.prompt.boxes.clear();
    f.trigger("reconnect_act");
    QCOMPARE(f.boxes(), QStringList{"reconnect information | reconnect sussesful!"});
    QVERIFY(same_icon(f.button()->icon(), ":/img/connect.svg"));
    QVERIFY(view->has_pending_edits());
  }

  // The update check's answer arrives while a statement waits for the server: its box is held
  // and shown once the wait has ended; the statement's wait ends with its answer.
  void an_update_answer_during_a_wait_is_shown_after_it() {
    fixture f;
    QVERIFY(f.srv.connected);
    f.open();
    waiting_prompt prompt;
    fake::update_server updates(fake::answer(fake::reply(100, 0, 2, 2)));
    update_server() = {"127.0.0.1", updates.port(), 3, 3000};
    f.answer_next_when_released();
    f.w->update(true);
    // The hold ends once the answer was handled inside the wait (or after 5 s at most).
    QElapsedTimer since;
    since.start();
    ruv::test::once([&] { return !f.w->update_pending() || since.elapsed() > 5000; }, [&] { f.held.release(); });
    ruv::test::watchdog guard("a statement with an update answer inside its wait", 60);
    datas* d = ruv::wire_exec("select 1;", 9);
    QVERIFY(d);
    del_datas(d);
    QVERIFY(!f.w->update_pending());  // answered inside the wait
    QTRY_COMPARE(prompt.boxes.size(), size_t(1));
    QCOMPARE(prompt.boxes[0].text, QString("the current version is latest version!"));
    QVERIFY(!prompt.boxes[0].during_wait);
  }

  // The same with the real box, clicked as a user clicks it: the click reaches it, since it
  // opens only after the wait (inside the wait, the wait's gate would swallow the click and
  // the program would hang).
  void the_real_update_box_opens_after_the_wait_and_takes_a_click() {
    fixture f;
    QVERIFY(f.srv.connected);
    f.open();
    ruv::set_prompts(nullptr);
    struct restore {
      ruv::test::scripted_prompt& p;
      ~restore() { ruv::set_prompts(&p); }
    } back{f.prompt};
    fake::update_server updates(fake::answer(fake::reply(100, 0, 2, 2)));
    update_server() = {"127.0.0.1", updates.port(), 3, 3000};
    f.answer_next_when_released();
    f.w->show();
    f.w->update(true);
    QElapsedTimer since;
    since.start();
    ruv::test::once([&] { return !f.w->update_pending() || since.elapsed() > 5000; }, [&] { f.held.release(); });
    bool clicked_during_wait = true;
    bool clicked = false;
    ruv::test::once([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      clicked_during_wait = ruv::wire_waiting();
      clicked = true;
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ruv::test::watchdog guard("the real update box during a wait", 30);
    datas* d = ruv::wire_exec("select 1;", 9);
    QVERIFY(d);
    del_datas(d);
    QTRY_VERIFY(clicked);
    QVERIFY(!clicked_during_wait);
    QTRY_VERIFY(!QApplication::activeModalWidget());
  }

  // Ctrl+Q during a wait ends it as its Cancel does (the connection closed), then quits as
  // Ctrl+Q does: the window's questions come after the wait, with their safe default (the
  // window stays open, its edits kept); a window that closes tells no loss afterwards.
  void the_quit_key_during_a_wait_cancels_it_then_quits_data() {
    QTest::addColumn<bool>("edits");
    QTest::newRow("nothing to ask") << false;
    QTest::newRow("edits not applied") << true;
  }
  void the_quit_key_during_a_wait_cancels_it_then_quits() {
    QFETCH(bool, edits);
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = nullptr;
    if (edits) {
      view = f.view_with_an_edit();
      QVERIFY(view);
    } else {
      f.open();
    }
    f.w->show();
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    f.prompt.boxes.clear();
    f.stall_next();
    bool asked_in_wait = false;
    ruv::test::once([] { return wait_dialog() != nullptr; }, [&] {
      QTest::keyClick(f.w.get(), Qt::Key_Q, Qt::ControlModifier);
      asked_in_wait = !f.prompt.boxes.empty();
    });
    ruv::test::watchdog guard("the quit key during a wait", 30);
    f.trigger("refresh_act");
    QVERIFY(!ruv::wire_connected());
    QVERIFY(!asked_in_wait);
    if (edits) {
      QTRY_VERIFY(!f.prompt.boxes.empty());
      QVERIFY2(f.prompt.boxes.front().text.contains(QLatin1String("not applied")), qPrintable(f.boxes().join('\n')));
      QVERIFY(f.w->isVisible());
      QCOMPARE(view->model()->data(view->model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("uno"));
    } else {
      QTRY_VERIFY(!f.w->isVisible());
      QTest::qWait(300);  // the loss notice would come by now
      QVERIFY2(f.prompt.boxes.empty(), qPrintable(f.boxes().join('\n')));
    }
  }

  // The quit key during an Apply's wait cancels it; the Apply's box follows at once, and the
  // quit still comes after it (its question over the edits kept), not as a key the box takes.
  void the_quit_key_during_a_wait_quits_after_the_box_that_follows() {
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = f.view_with_an_edit();
    QVERIFY(view);
    f.w->show();
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    f.prompt.boxes.clear();
    // A box as the real one is: a modal window, active, whose own loop runs until it is answered.
    f.prompt.on_box = [&](const ruv::test::shown_box&) {
      if (f.prompt.boxes.size() > 1) return;
      QDialog box(f.w.get());
      box.setModal(true);
      box.show();
      box.activateWindow();
      (void)QTest::qWaitForWindowActive(&box);
      QTest::qWait(200);
    };
    f.stall_next();
    ruv::test::once([] { return wait_dialog() != nullptr; },
                    [&] { QTest::keyClick(f.w.get(), Qt::Key_Q, Qt::ControlModifier); });
    ruv::test::watchdog guard("the quit key before a box", 30);
    view->apply(false);
    QVERIFY(!ruv::wire_connected());
    QTRY_VERIFY2(f.prompt.boxes.size() >= 2, qPrintable(f.boxes().join('\n')));
    QVERIFY2(f.prompt.boxes[1].text.contains(QLatin1String("not applied")), qPrintable(f.boxes().join('\n')));
    QVERIFY(f.w->isVisible());  // the question's safe answer keeps the window
  }

  // An Apply whose wait is cancelled with Escape in the wait dialog, or whose commit reply is
  // lost, gives one box: what became of the edits and of the connection (a lost one offers
  // the reconnect); the connection's own notice says nothing more.
  void a_lost_or_cancelled_apply_gives_one_box_data() {
    cancelled_or_lost_rows();
  }
  void a_lost_or_cancelled_apply_gives_one_box() {
    QFETCH(bool, cancel);
    QFETCH(bool, yes);
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = f.view_with_an_edit();
    QVERIFY(view);
    f.prompt.boxes.clear();
    if (cancel) {
      f.stall_next();
      ruv::test::once([] { return wait_dialog() != nullptr; },
                      [] { QTest::keyClick(wait_dialog(), Qt::Key_Escape); });
    } else {
      f.srv.peer.push_reply(peer::send_and_close({}));
      if (yes) f.prompt.answers.push_back(QMessageBox::Yes);
    }
    view->apply(false);
    QVERIFY(!ruv::wire_connected() || yes);
    QTest::qWait(400);  // the connection's notice would come by now
    const QString edits =
        "apply result | the connection to the server was lost after the edits of table 't' were sent: the server "
        "may have applied them. the edits are kept; the next apply asks first.\n";
    if (cancel) {
      QCOMPARE(f.boxes(), QStringList{"apply result | the wait for the server was cancelled after the edits of table "
                                      "'t' were sent: the server may have applied them. the edits are kept; the next "
                                      "apply asks first.\nthe wait for the server was cancelled, the connection is "
                                      "closed."});
      QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Ok);
    } else {
      const QString lost = QStringLiteral("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                               .arg(f.srv.peer.port());
      QStringList want{edits + lost + "\nreconnect now?"};
      if (yes) want << "reconnect information | reconnect sussesful!";
      QCOMPARE(f.boxes(), want);
      QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
      QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
      QCOMPARE(ruv::wire_connected(), yes);
    }
    QVERIFY(view->has_pending_edits());
    QVERIFY(view->model()->outcome_unknown());
  }

  // An Apply with no connection (after a cancelled wait, as the user meets it) sends nothing
  // and says so: the box names the missing connection and keeps the edits.
  void an_apply_with_no_connection_says_so() {
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = f.view_with_an_edit();
    QVERIFY(view);
    f.stall_next();
    ruv::test::once([] { return wait_dialog() != nullptr; }, [] { QTest::keyClick(wait_dialog(), Qt::Key_Escape); });
    QVERIFY(!ruv::wire_exec("select 1;", 9));
    QVERIFY(!ruv::wire_connected());
    const size_t sent = f.srv.statements().size();
    QTest::qWait(400);  // the cancel's own notice
    f.prompt.boxes.clear();
    view->apply(false);
    QCOMPARE(f.boxes(), QStringList{"apply result | apply the edits of table 't': nothing was sent, the edits are "
                                    "kept.\nthere is no connection to the server."});
    QCOMPARE(f.srv.statements().size(), sent);
    QVERIFY(view->has_pending_edits());
    QVERIFY(!view->model()->outcome_unknown());
    QVERIFY(f.w->form()->textEdit->toPlainText().contains("result: not sent\nnot sent: there is no connection to the server."));
  }

  // A client load whose answer is waited for at a Cancel, or whose connection is lost before
  // its answer: one box, that says the load may have been carried out and how the connection
  // ended (a lost one offers the reconnect, No by default); the connection's own notice says
  // nothing more. The log's entry of the load says its outcome is unknown.
  void a_cancelled_or_lost_load_gives_one_box_data() {
    cancelled_or_lost_rows();
  }
  void a_cancelled_or_lost_load_gives_one_box() {
    QFETCH(bool, cancel);
    QFETCH(bool, yes);
    fixture f;
    QVERIFY(f.srv.connected);
    f.open();
    const QString local = QDir(f.dir.path()).filePath("t.bin");
    {
      QFile file(local);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("bytes");
    }
    f.dialogs.steps.push_back([&](QDialog& d) {
      ruv::test::child<QLineEdit>(&d, "tab_le")->setText("t2");
      f.prompt.answers.push_back(QMessageBox::Yes);  // the client mode's warning
      QTest::keyClick(ruv::test::child<QGroupBox>(&d, "c_gb"), Qt::Key_Space);
      f.prompt.files.push_back({local});
      ruv::test::child<QToolButton>(&d, "path_tb")->click();
      d.accept();
    });
    if (cancel) {
      f.stall_next();
      ruv::test::once([] { return wait_dialog() != nullptr; }, [] { QTest::keyClick(wait_dialog(), Qt::Key_Escape); });
    } else {
      f.srv.peer.push_reply(peer::send_and_close({}));
    }
    if (yes) f.prompt.answers.push_back(QMessageBox::Yes);  // after the client mode's warning: the reconnect
    f.trigger("load_tab_act");
    QVERIFY(!f.prompt.boxes.empty());
    f.prompt.boxes.erase(f.prompt.boxes.begin());  // the client mode's warning
    QTest::qWait(400);  // the connection's notice would come by now
    const QString load = "load table result | load file '" + local + "' to as table 't2' is of unknown outcome!\n";
    if (cancel) {
      QCOMPARE(f.boxes(), QStringList{load + "the wait for the server was cancelled after the transfer was sent, the "
                                             "connection is closed; the server may have carried the transfer out"});
      QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Ok);
    } else {
      QStringList want{load + "the connection to the server was lost (the server closed the connection); the server "
                              "may have carried the transfer out\nreconnect now?"};
      if (yes) want << "reconnect information | reconnect sussesful!";
      QCOMPARE(f.boxes(), want);
      QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
      QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
    }
    QCOMPARE(ruv::wire_connected(), yes);
    const QString log = f.w->form()->textEdit->toPlainText();
    QVERIFY2(log.contains("result: outcome unknown\nsent, outcome unknown: the server may have carried it out; "),
             qPrintable(log));
    QVERIFY2(!log.contains("failed"), qPrintable(log));
  }
  // Drop, truncate and delete field whose statement met no answer give one box: the
  // statement's fate (sent and of unknown outcome, or not sent and why) with how the
  // connection ended, a lost one offering the reconnect (No by default); "failed" is left to a
  // refusal, and the connection's own notice says nothing more.
  void a_tree_operation_without_an_answer_gives_one_box_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("end");  // lost, reconnect (lost, Yes), escape, closed (no connection)
    const QString ops[] = {"drop_act", "truncate_act", "delete_col_act"};
    for (const QString& op : ops)
      for (const char* end : {"lost", "escape", "closed"})
        QTest::newRow(qPrintable(op + ", " + end)) << op << QString(end);
    QTest::newRow("drop_act, reconnect") << QString("drop_act") << QString("reconnect");
  }
  void a_tree_operation_without_an_answer_gives_one_box() {
    QFETCH(QString, action);
    QFETCH(QString, end);
    fixture f;
    QVERIFY(f.srv.connected);
    QVERIFY(f.db.create_table("my t", {{"a", ftype::i32, "false"}, {"b", ftype::i32, "false"}}));
    f.open();
    const bool field = action == "delete_col_act";
    QTreeWidget* tree = f.w->form()->treeWidget;
    tree->setCurrentItem(dbops_test::find_item(tree, field ? QStringList{"my t", "b"} : QStringList{"my t"}));
    f.prompt.answers = {QMessageBox::Yes};  // the operation's question
    if (end == "escape") {
      f.stall_next();
      ruv::test::once([] { return wait_dialog() != nullptr; }, [] { QTest::keyClick(wait_dialog(), Qt::Key_Escape); });
    } else if (end == "closed") {
      ruv::wire_exit();
    } else {
      f.srv.peer.push_reply(peer::send_and_close({}));
      if (end == "reconnect") f.prompt.answers.push_back(QMessageBox::Yes);
    }
    const int statements = int(f.srv.statements().size());
    f.prompt.boxes.clear();
    f.trigger(action.toLatin1().constData());
    QTest::qWait(400);  // the connection's notice would come by now
    const QString said = action == "drop_act"       ? "drop table result | drop table 'my t' from database is %1!\n"
                         : action == "truncate_act" ? "truncate table result | truncate table 'my t' from database is %1!\n"
                                                    : "delete field result | delete field 'b' from table 'my t' is %1!\n";
    const QString lost = QStringLiteral("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                             .arg(f.srv.peer.port());
    QStringList want;
    if (end == "closed")
      want << said.arg("not done") + "not sent: there is no connection to the server.";
    else if (end == "escape")
      want << said.arg("of unknown outcome") +
                  "sent, outcome unknown: the server may have carried it out; the wait for the server was cancelled, "
                  "the connection is closed.";
    else
      want << said.arg("of unknown outcome") + "sent, outcome unknown: the server may have carried it out; " + lost +
                  "\nreconnect now?";
    if (end == "reconnect") want << "reconnect information | reconnect sussesful!";
    QCOMPARE(f.boxes().mid(1), want);  // after the operation's question
    const QMessageBox::StandardButtons buttons =
        end == "lost" || end == "reconnect" ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QCOMPARE(f.prompt.boxes[1].buttons, buttons);
    if (buttons != QMessageBox::Ok) QCOMPARE(f.prompt.boxes[1].default_button, QMessageBox::No);
    QCOMPARE(ruv::wire_connected(), end == "reconnect");
    QCOMPARE(int(f.srv.statements().size()) > statements, end != "closed");
    const QString log = f.w->form()->textEdit->toPlainText();
    QVERIFY2(log.contains(end == "closed" ? "result: not sent" : "result: outcome unknown"), qPrintable(log));
  }

  // An immediate write that gets no answer: one box. Not sent (no connection) puts the stored
  // value back and says why; sent then lost keeps the value as an edit not applied and says
  // its outcome is unknown, with the connection's end and the reconnect offered.
  void an_immediate_write_without_an_answer_gives_one_box_data() {
    QTest::addColumn<QString>("end");  // closed (no connection), lost, escape
    QTest::newRow("no connection") << QString("closed");
    QTest::newRow("lost") << QString("lost");
    QTest::newRow("escape") << QString("escape");
  }
  void an_immediate_write_without_an_answer_gives_one_box() {
    QFETCH(QString, end);
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = f.immediate_view();
    QVERIFY(view);
    const bool connected = end != "closed";
    if (end == "lost") {
      f.srv.peer.push_reply(peer::send_and_close({}));
    } else if (end == "escape") {
      f.stall_next();
      ruv::test::once([] { return wait_dialog() != nullptr; }, [] { QTest::keyClick(wait_dialog(), Qt::Key_Escape); });
    } else {
      ruv::wire_exit();
    }
    f.prompt.boxes.clear();
    tab_data_model* m = view->model();
    QVERIFY(!m->setData(m->index(0, 1), QString("uno"), Qt::EditRole));
    QTest::qWait(400);  // the connection's notice would come by now
    const QString lost = QStringLiteral("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                             .arg(f.srv.peer.port());
    if (connected) {
      const QString kept = "apply result | writing the value 'uno' into field 's' is of unknown outcome! the cell "
                           "keeps the value as an edit not applied; the next apply asks first.\nsent, outcome "
                           "unknown: the server may have carried it out; ";
      if (end == "escape") {
        QCOMPARE(f.boxes(), QStringList{kept + "the wait for the server was cancelled, the connection is closed."});
        QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Ok);
      } else {
        QCOMPARE(f.boxes(), QStringList{kept + lost + "\nreconnect now?"});
        QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
      }
      QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QString("uno"));
      QVERIFY(view->has_pending_edits());
    } else {
      QCOMPARE(f.boxes(), QStringList{"apply result | writing the value 'uno' into field 's' is not done! the cell "
                                      "shows the stored value again.\nnot sent: there is no connection to the server."});
      QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QString("one"));
      QVERIFY(!view->has_pending_edits());
    }
  }

  // Without a connection, an Apply over rows that may be stale or whose last write has an
  // unknown outcome asks nothing (neither the reload nor applying anyway can be carried out):
  // its one box says there is no connection and the edits are kept. The same for an immediate
  // write over stale rows: it says at once that nothing was sent.
  void no_question_without_a_connection_data() {
    QTest::addColumn<QString>("why");  // stale, unknown, immediate
    QTest::newRow("apply over stale rows") << QString("stale");
    QTest::newRow("apply after a lost apply") << QString("unknown");
    QTest::newRow("immediate write over stale rows") << QString("immediate");
  }
  void no_question_without_a_connection() {
    QFETCH(QString, why);
    fixture f;
    QVERIFY(f.srv.connected);
    data_view* view = why == "immediate" ? f.immediate_view() : f.view_with_an_edit();
    QVERIFY(view);
    tab_data_model* m = view->model();
    if (why == "unknown") {
      f.srv.peer.push_reply(peer::send_and_close({}));
      view->apply(false);
      QVERIFY(m->outcome_unknown());
    } else {
      if (why == "immediate") {  // an edit kept pending by a lost write
        f.srv.peer.push_reply(peer::send_and_close({}));
        QVERIFY(!m->setData(m->index(0, 1), QString("uno"), Qt::EditRole));
      }
      ruv::wire_exit();
      view->table_changed();
      QVERIFY(view->rows_stale());
    }
    QVERIFY(!ruv::wire_connected());
    QTest::qWait(400);
    f.prompt.boxes.clear();
    f.prompt.answers = {QMessageBox::No};  // would apply anyway, were a question asked
    const size_t sent = f.srv.statements().size();
    if (why == "immediate") {
      QVERIFY(!m->setData(m->index(0, 1), QString("dos"), Qt::EditRole));
      QCOMPARE(f.boxes(), QStringList{"apply result | writing the value 'dos' into field 's' is not done! the cell "
                                      "shows the stored value again.\nnot sent: there is no connection to the server."});
    } else {
      view->apply(false);
      QCOMPARE(f.boxes(), QStringList{"apply result | apply the edits of table 't': nothing was sent, the edits are "
                                      "kept.\nthere is no connection to the server."});
      QCOMPARE(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QString("uno"));
    }
    QCOMPARE(f.srv.statements().size(), sent);
    QVERIFY(view->has_pending_edits() || why == "immediate");
  }
  // The field editor's statements met by a lost connection: one box, that says the statement
  // may have been carried out and how the connection ended, offering the reconnect (No by
  // default); the connection's own notice says nothing more.
  void a_field_editor_statement_lost_gives_one_box_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("yes");  // the reconnect taken
    QTest::newRow("modify") << QString("modify_col_act") << QString("modify field result | modify field is %1!") << false;
    QTest::newRow("modify, reconnect") << QString("modify_col_act") << QString("modify field result | modify field is %1!")
                                       << true;
    QTest::newRow("rename") << QString("rename_col_act")
                            << QString("rename field result | rename field 'b' to 'c' is %1!") << false;
    QTest::newRow("add field") << QString("new_field_act") << QString("create field result | create field 'f3' is %1!") << false;
    QTest::newRow("create table") << QString("create_table_act")
                                  << QString("create table result | create table 'tab1' is %1!") << false;
  }
  void a_field_editor_statement_lost_gives_one_box() {
    QFETCH(QString, action);
    QFETCH(QString, box);
    QFETCH(bool, yes);
    fixture f;
    QVERIFY(f.srv.connected);
    QVERIFY(f.db.create_table("t", {{"a", ftype::i32, "false"}, {"b", ftype::i32, "false"}}));
    f.open();
    QTreeWidget* tree = f.w->form()->treeWidget;
    const bool on_field = action == "modify_col_act" || action == "rename_col_act";
    tree->setCurrentItem(dbops_test::find_item(tree, on_field ? QStringList{"t", "b"} : QStringList{"t"}));
    f.trigger(action.toLatin1().constData());
    QWidget* page = f.w->form()->tabWidget->currentWidget();
    QVERIFY(page);
    auto* grid = page->findChild<QTableWidget*>("tableWidget");
    if (action == "rename_col_act") grid->item(1, 0)->setText("c");
    if (action == "new_field_act") page->findChild<QPushButton*>("add_btn")->click();
    f.srv.peer.push_reply(peer::send_and_close({}));
    f.prompt.boxes.clear();
    if (yes) f.prompt.answers = {QMessageBox::Yes};
    page->findChild<QPushButton*>("apply_btn")->click();
    QTest::qWait(400);  // the connection's notice would come by now
    const QString lost = QStringLiteral("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                             .arg(f.srv.peer.port());
    QStringList want{box.arg("of unknown outcome") + "\nsent, outcome unknown: the server may have carried it out; " +
                     lost + "\nreconnect now?"};
    if (yes) want << "reconnect information | reconnect sussesful!";
    QCOMPARE(f.boxes(), want);
    QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
    QCOMPARE(ruv::wire_connected(), yes);
    QCOMPARE(f.w->form()->tabWidget->indexOf(page) >= 0, true);  // the page stays for a retry
  }
};

QTEST_MAIN(main_window_wire_test)
#include "main_window_wire_test.moc"
