// Every change this program makes to a table reaches the table's open data view: after a
// restore (server and client), a load, an import, a script tab's run, a script file's run and
// F7, the view of the table reloads at once without pending edits, asks over pending edits,
// and on No keeps them with its rows marked stale: the next Apply, or the next immediate
// edit, asks first with the reload as the default. Read from what the catalogue server
// received. And a view kept over a field renamed meanwhile asks for the field's new name once
// its edits are dropped or applied.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "dataview/data_view.h"
#include "dataview/search_tab_dlg.h"  // data_view.h holds a QPointer to it
#include "dataview/fld_wt.h"
#include "editor/editor.h"
#include "query/tab_data_model.h"
#include "query/wire.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "tests/dbops/dbops_support.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/fault_proxy.h"
#include "tests/support/child.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_prompt.h"
#include "ui_base/sys_config.h"
#include "ui_data_view.h"
#include "ui_main_window.h"

namespace {

using peer::ftype;
using ruv::test::child;

const QString stamp = QStringLiteral("24-05-09_14_03_07");
const QString reload_t = QStringLiteral("select id, s from t where first 1000;");

struct fixture {
  peer::catalogue db;  // outlives the peer inside srv
  dbops_test::server srv;
  std::unique_ptr<peer::fault_proxy> proxy;
  ruv::test::scripted_prompt prompt;
  ruv::test::scripted_dialogs dialogs;
  ruv::test::fixed_clock clock{QDateTime(QDate(2024, 5, 9), QTime(14, 3, 7))};
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  QPointer<data_view> view;
  size_t mark = 0;

  QString old_dir = QDir::currentPath();  // the working folder is dir while the fixture lives

  fixture() {
    QDir::setCurrent(dir.path());
    db.install(srv.peer);
    db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}});
    db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")});
    db.insert("t", {peer::value::sint(ftype::i32, 2), peer::value::text("two")});
  }
  ~fixture() {
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (proxy) ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p");
    QDir::setCurrent(old_dir);
  }
  quint16 port() const { return proxy ? proxy->port() : srv.peer.port(); }
  // Through a proxy that cuts the answer to the first update: an immediate edit's outcome
  // becomes unknown, and it stays pending.
  void lose_first_update() {
    proxy = std::make_unique<peer::fault_proxy>(srv.peer.port());
    peer::fault_rule r = peer::on_statement(peer::fault::cut, "update");
    r.times = 1;
    proxy->add_rule(r);
    QVERIFY(ruv::wire_connect("127.0.0.1", proxy->port(), "u", "p"));
  }
  void open_view() {
    w = std::make_unique<MainWindow>(kk::adt::string_from_cstr("127.0.0.1"), port(), kk::adt::string_from_cstr("u"),
                                     kk::adt::string_from_cstr("p"), nullptr);
    w->form()->treeWidget->setCurrentItem(dbops_test::find_item(w->form()->treeWidget, {"t"}));
    child<QAction>(w.get(), "view_data_act")->trigger();
    view = qobject_cast<data_view*>(w->form()->tabWidget->widget(0));
    QVERIFY(view);
  }
  // The view of t with an edit of its first row's s not applied yet.
  void open_view_with_edit() {
    open_view();
    tab_data_model* m = view->model();
    QVERIFY(m->setData(m->index(0, 1), QString("PENDING"), Qt::EditRole));
    since_now();
  }
  void since_now() {
    mark = db.log().size();
    prompt.boxes.clear();
  }
  // The statements the server answered since the mark, the tree's refresh left out.
  QStringList sent() const {
    QStringList out;
    const auto log = db.log();
    for (size_t i = mark; i < log.size(); ++i) {
      const QString s = QString::fromStdString(log[i].text);
      if (s != "show tables;" && !s.startsWith("fields_of ")) out << s;
    }
    return out;
  }
  QStringList writes() const {
    QStringList out;
    for (const QString& s : sent())
      if (s.startsWith("atom_exec") || s.startsWith("update t")) out << s;
    return out;
  }
  QStringList box_titles() const {
    QStringList out;
    for (const auto& b : prompt.boxes) out << b.title;
    return out;
  }
  QString cell(int row, int column) const {
    return view->model()->data(view->model()->index(row, column), Qt::DisplayRole).toString();
  }
  void trigger(const char* action) { child<QAction>(w.get(), action)->trigger(); }
  ruv::sql_script_editor* new_script(const QString& text) {
    prompt.files.push_back({local("new.sql")});
    trigger("new_file_act");
    auto* s = qobject_cast<ruv::sql_script_editor*>(w->form()->tabWidget->currentWidget());
    if (!s) qFatal("no script tab");
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      if (i) QTest::keyClick(s->editor_widget(), Qt::Key_Return);
      QTest::keyClicks(s->editor_widget(), lines[i]);
    }
    return s;
  }
  QString local(const char* name) const { return dir.filePath(name); }
  // Runs a script in a new script tab, or as a script file from the tree.
  void run_script(bool file, const QString& text);
};

void write_local(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

void fixture::run_script(bool file, const QString& text) {
  if (!file) {
    new_script(text)->exec_sql();
    return;
  }
  write_local(local("s.sql"), text.toUtf8() + "\n");
  prompt.files.push_back({local("s.sql")});
  trigger("exec_sql_act");
}

// The rows of a test run both ways.
void script_roads() {
  QTest::addColumn<bool>("file");
  QTest::newRow("script tab") << false;
  QTest::newRow("script file") << true;
}

// A road by which this program changes t; `statement` starts the statement it sends.
struct road {
  const char* name;
  std::function<void(fixture&)> prepare;  // before the view opens
  std::function<void(fixture&)> run;
  const char* statement;
  int rows_after;  // t's rows on the server afterwards, an immediate edit's lost one aside
};

// The database as a backup document of the server's own making: restoring it rebuilds every
// table with new row ids.
std::string backup_document(fixture& f) {
  if (!f.db.run("backup as sql path=\"gen.rbk\";").ok) qFatal("no backup");
  return f.db.file("gen.rbk").value();
}

const std::vector<road>& roads() {
  static const std::vector<road> all = {
      {"restore, server",
       [](fixture& f) { f.db.put_file(("ruv_mdb_" + stamp + ".rbk").toStdString(), backup_document(f)); },
       [](fixture& f) {
         f.dialogs.steps.push_back([](QDialog& d) { d.accept(); });
         f.trigger("restore_act");
       },
       "restore from bin path=",
       2},
      {"restore, client",
       [](fixture& f) { write_local(f.local("db.rbk"), QByteArray::fromStdString(backup_document(f))); },
       [](fixture& f) {
         f.dialogs.steps.push_back([&f](QDialog& d) {
           f.prompt.answers.push_front(QMessageBox::Yes);  // the client mode's note
           QTest::keyClick(child<QGroupBox>(&d, "c_gb"), Qt::Key_Space);
           f.prompt.files.push_back({f.local("db.rbk")});
           child<QToolButton>(&d, "path_tb")->click();
           d.accept();
         });
         f.trigger("restore_act");
       },
       "restore from bin from raw ",
       2},
      {"load",
       [](fixture& f) {
         if (!f.db.run("save t as bin path=\"/srv/t.bin\";").ok) qFatal("no save");
       },
       [](fixture& f) {
         f.dialogs.steps.push_back([](QDialog& d) {
           child<QLineEdit>(&d, "tab_le")->setText("t");
           child<QLineEdit>(&d, "s_path_le")->setText("/srv/t.bin");
           d.accept();
         });
         f.trigger("load_tab_act");
       },
       "load t from bin path=",
       2},
      {"import",
       [](fixture& f) { f.db.put_file(("t_" + stamp + ".csv").toStdString(), "3,three\n"); },
       [](fixture& f) {
         f.w->form()->treeWidget->setCurrentItem(dbops_test::find_item(f.w->form()->treeWidget, {"t"}));
         f.dialogs.steps.push_back([](QDialog& d) { d.accept(); });
         f.trigger("import_act");
       },
       "import t from csv",
       3},
      {"script tab",
       {},
       [](fixture& f) { f.new_script("delete from t where id == 1;")->exec_sql(); },
       "delete from t",
       1},
      {"script file",
       [](fixture& f) { write_local(f.local("s.sql"), "select * from t where first 1;\ninsert into t ( id, s ) values ( 3, \"three\" );\n"); },
       [](fixture& f) {
         f.prompt.files.push_back({f.local("s.sql")});
         f.trigger("exec_sql_act");
       },
       "insert into t",
       3},
      {"F7",
       {},
       [](fixture& f) {
         // The cursor stands on the second line: only its statement runs.
         f.new_script("select * from t where first 1;\ntruncate table t;");
         f.trigger("exec_cur_act");
       },
       "truncate table t",
       0},
  };
  return all;
}

enum class pending { none, yes, no };

}  // namespace

class main_window_follow_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kk::library_startup(); }
  void init() {
    sys_config = sys_config_record{};
    sys_config.completion = 0;
  }

  void a_change_by_any_road_reaches_the_open_view_data();
  void a_change_by_any_road_reaches_the_open_view();
  void a_failed_statement_is_not_followed();
  void a_run_that_fails_after_a_drop_refreshes_the_tree_data();
  void a_run_that_fails_after_a_drop_refreshes_the_tree();
  void a_statement_with_an_unknown_outcome_is_followed_data();
  void a_statement_with_an_unknown_outcome_is_followed();
  void a_renamed_field_kept_over_edits_is_read_again_data();
  void a_renamed_field_kept_over_edits_is_read_again();
  void a_view_made_stale_again_asks_again_in_immediate_mode();
  void a_dropped_tables_view_is_told_once_data();
  void a_dropped_tables_view_is_told_once();
};

void main_window_follow_test::a_change_by_any_road_reaches_the_open_view_data() {
  QTest::addColumn<int>("road");
  QTest::addColumn<int>("edits");
  QTest::addColumn<bool>("immediate");
  const char* edit_names[] = {"no pending edits", "pending, Yes", "pending, No"};
  for (size_t r = 0; r < roads().size(); ++r)
    for (int e = 0; e < 3; ++e)
      for (bool immediate : {false, true})
        QTest::addRow("%s, %s, %s", roads()[r].name, edit_names[e], immediate ? "immediate" : "rows")
            << int(r) << e << immediate;
}

void main_window_follow_test::a_change_by_any_road_reaches_the_open_view() {
  QFETCH(int, road);
  QFETCH(int, edits);
  QFETCH(bool, immediate);
  const ::road& rd = roads()[size_t(road)];
  const pending p = pending(edits);
  fixture f;
  if (immediate && p != pending::none) f.lose_first_update();
  if (rd.prepare) rd.prepare(f);
  f.open_view();
  data_view* v = f.view;
  tab_data_model* m = v->model();
  QCOMPARE(m->rowCount(), 2);
  if (immediate) child<QCheckBox>(v, "im_cb")->setChecked(true);
  if (p != pending::none) {
    if (immediate) {
      // An immediate update whose answer was lost stays pending.
      QVERIFY(!m->setData(m->index(0, 1), QString("PENDING"), Qt::EditRole));
      QVERIFY(ruv::wire_connect("127.0.0.1", f.port(), "u", "p"));
    } else {
      QVERIFY(m->setData(m->index(0, 1), QString("PENDING"), Qt::EditRole));
    }
    QVERIFY(v->has_pending_edits());
  }
  f.since_now();
  // The road's own outcome box first, then the view's question.
  if (p != pending::none) f.prompt.answers = {QMessageBox::Ok, p == pending::yes ? QMessageBox::Yes : QMessageBox::No};
  rd.run(f);
  QCoreApplication::processEvents();

  const QStringList sent = f.sent();
  const bool sent_road = std::any_of(sent.begin(), sent.end(), [&](const QString& s) { return s.startsWith(rd.statement); });
  QVERIFY2(sent_road, qPrintable(sent.join(" | ")));
  QVERIFY(f.prompt.answers.empty());
  const QStringList titles = f.box_titles();
  QCOMPARE(titles.count("reload table"), p == pending::none ? 0 : 1);
  if (p != pending::none) {
    QCOMPARE(titles.last(), QString("reload table"));
    QCOMPARE(f.prompt.boxes.back().default_button, QMessageBox::No);
  }
  QVERIFY(f.view);
  if (p != pending::no) {
    // Followed: the view shows the server's rows, nothing pending, nothing said.
    QCOMPARE(sent.count(reload_t), 1);
    QCOMPARE(sent.last(), reload_t);
    QCOMPARE(m->rowCount(), rd.rows_after);
    QVERIFY(!v->has_pending_edits());
    QVERIFY(!v->rows_stale());
    QCOMPARE(v->state_text(), QString());
    QVERIFY(f.writes().isEmpty());
    if (rd.rows_after == 0) return;
    // An edit now reaches a row the server holds.
    const auto ids = f.db.table("t")->rows;
    f.since_now();
    if (immediate) {
      QVERIFY(m->setData(m->index(0, 1), QString("new"), Qt::EditRole));
    } else {
      QVERIFY(m->setData(m->index(0, 1), QString("new"), Qt::EditRole));
      child<QPushButton>(v, "apply_btn")->click();
    }
    QCOMPARE(f.writes().size(), 1);
    QVERIFY2(f.writes()[0].contains("where __id == " + QString::number(ids[0].id)), qPrintable(f.writes()[0]));
    QCOMPARE(f.db.table("t")->rows[0].values[1].s, std::string("new"));
    return;
  }

  // Kept: nothing reloaded, the edit still shown, and the view says its rows may be gone.
  QCOMPARE(sent.count(reload_t), 0);
  QVERIFY(v->has_pending_edits());
  QVERIFY(v->rows_stale());
  QCOMPARE(f.cell(0, 1), QString("PENDING"));
  QCOMPARE(v->state_text(), QString("the table 't' was changed on the server after these rows were loaded: they may no "
                                    "longer be there. the edits are kept."));
  QVERIFY(!v->form()->state_lb->isHidden());

  // The next write asks first; Enter reloads, and nothing is written.
  f.since_now();
  if (immediate) {
    QVERIFY(!m->setData(m->index(1, 1), QString("other"), Qt::EditRole));
    // A write before the reload chosen (a replace all goes on) waits for it, unasked.
    QVERIFY(!m->setData(m->index(1, 1), QString("third"), Qt::EditRole));
    QCOMPARE(f.box_titles(), QStringList{"write value"});
    QCoreApplication::processEvents();  // the reload comes after the edit was turned down
  } else {
    child<QPushButton>(v, "apply_btn")->click();
    QCOMPARE(f.box_titles(), QStringList{"apply edits"});
  }
  QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::Yes);
  QVERIFY2(f.prompt.boxes[0].text.startsWith("the table 't' was changed on the server after these rows were loaded"),
           qPrintable(f.prompt.boxes[0].text));
  QCOMPARE(f.sent(), QStringList{reload_t});
  QVERIFY(f.writes().isEmpty());
  QVERIFY(!v->has_pending_edits());
  QVERIFY(!v->rows_stale());
  QCOMPARE(v->state_text(), QString());
  QCOMPARE(m->rowCount(), rd.rows_after);
}

// A statement the server refused changed nothing: the view is left as it is, edits and all.
void main_window_follow_test::a_failed_statement_is_not_followed() {
  {
    fixture f;
    f.open_view_with_edit();
    f.new_script("insert into t ( id, s ) values ( 3, \"three\" );\ndelete from nope where id == 1;\ntruncate table t;")
        ->exec_sql();
    // The insert ran, so t's view is asked about; the refused delete and the truncate after
    // it never touched t.
    QCOMPARE(f.sent(), (QStringList{"insert into t ( id, s ) values ( 3, \"three\" );", "delete from nope where id == 1;"}));
    QCOMPARE(f.box_titles(), (QStringList{"execute infomation", "reload table"}));
  }
  fixture f;
  f.open_view_with_edit();
  f.new_script("delete from nope where id == 1;\ntruncate table t;")->exec_sql();
  QCOMPARE(f.box_titles(), QStringList{"execute infomation"});
  QVERIFY(f.view->has_pending_edits());
  QVERIFY(!f.view->rows_stale());
  QCOMPARE(f.view->state_text(), QString());
}

void main_window_follow_test::a_run_that_fails_after_a_drop_refreshes_the_tree_data() { script_roads(); }

// A run whose drop ran and whose next statement was refused: the tree is refreshed all the
// same, the dropped table's view goes with it and is never reloaded from a table that is gone.
void main_window_follow_test::a_run_that_fails_after_a_drop_refreshes_the_tree() {
  QFETCH(bool, file);
  fixture f;
  f.open_view();
  QVERIFY(dbops_test::find_item(f.w->form()->treeWidget, {"t"}));
  f.since_now();
  f.run_script(file, "drop table t;\ninsert into nosuch ( a ) values ( 1 );");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(f.sent(), (QStringList{"drop table t;", "insert into nosuch ( a ) values ( 1 );"}));
  QVERIFY(!f.db.table("t"));
  QCOMPARE(f.box_titles(), QStringList{"execute infomation"});
  QVERIFY(!dbops_test::find_item(f.w->form()->treeWidget, {"t"}));
  QVERIFY(!f.view);
}

void main_window_follow_test::a_statement_with_an_unknown_outcome_is_followed_data() { script_roads(); }

// A script statement whose answer was lost may have run: it is followed. Without a connection
// a reload would drop the pending edits and show nothing, so they are kept without a question
// and the rows marked stale; once connected again the next Apply offers the reload.
void main_window_follow_test::a_statement_with_an_unknown_outcome_is_followed() {
  QFETCH(bool, file);
  fixture f;
  f.proxy = std::make_unique<peer::fault_proxy>(f.srv.peer.port());
  f.proxy->add_rule(peer::on_statement(peer::fault::cut, "delete"));
  QVERIFY(ruv::wire_connect("127.0.0.1", f.proxy->port(), "u", "p"));
  f.open_view();
  tab_data_model* m = f.view->model();
  QVERIFY(m->setData(m->index(1, 1), QString("PENDING"), Qt::EditRole));
  f.since_now();
  f.run_script(file, "delete from t where id == 1;");
  QCOMPARE(f.proxy->counts().cuts, size_t(1));
  QCOMPARE(f.db.table("t")->rows.size(), size_t(1));  // the server did it
  QVERIFY(!ruv::wire_connected());
  // One box names the statement and says what is known of it; it tells of the connection's
  // end too (its reconnect declined by default), so the connection's own notice stays quiet.
  QCOMPARE(f.box_titles(), QStringList{"execute infomation"});
  QVERIFY2(f.prompt.boxes[0].text.startsWith("the sql \"delete from t where id == 1;\": sent, outcome unknown"),
           qPrintable(f.prompt.boxes[0].text));
  QCOMPARE(f.prompt.boxes[0].default_button, QMessageBox::No);
  QVERIFY(ruv::wire_end_was_told());
  QVERIFY(f.view->has_pending_edits());
  QVERIFY(f.view->rows_stale());
  QCOMPARE(f.cell(1, 1), QString("PENDING"));
  QVERIFY(f.view->state_text().startsWith("the table 't' was changed on the server after these rows were loaded"));

  f.proxy->clear_rules();
  QVERIFY(ruv::wire_connect("127.0.0.1", f.proxy->port(), "u", "p"));
  f.since_now();
  child<QPushButton>(f.view, "apply_btn")->click();  // Enter on the question: reload
  QCOMPARE(f.box_titles(), QStringList{"apply edits"});
  QCOMPARE(f.sent(), QStringList{reload_t});
  QCOMPARE(m->rowCount(), 1);
  QCOMPARE(f.cell(0, 1), QString("two"));
  QVERIFY(!f.view->has_pending_edits());
}

void main_window_follow_test::a_renamed_field_kept_over_edits_is_read_again_data() {
  QTest::addColumn<bool>("applied");
  QTest::newRow("edits dropped") << false;
  QTest::newRow("edits applied") << true;
}

// The field editor renames score while the view holds an edit; No keeps the edit and the
// picker as it was. Once the edit is dropped (the reload the next Apply offers) or applied
// (No to that question), the view reads the fields again and asks for pts.
void main_window_follow_test::a_renamed_field_kept_over_edits_is_read_again() {
  QFETCH(bool, applied);
  fixture f;
  QVERIFY(f.db.create_table("T", {{"id", ftype::i32, "false"}, {"name", ftype::str, "false"}, {"score", ftype::i32, "false"}}));
  QVERIFY(f.db.insert("T", {peer::value::sint(ftype::i32, 1), peer::value::text("a"), peer::value::sint(ftype::i32, 5)}));
  f.w = std::make_unique<MainWindow>(kk::adt::string_from_cstr("127.0.0.1"), f.port(), kk::adt::string_from_cstr("u"),
                                     kk::adt::string_from_cstr("p"), nullptr);
  QTreeWidget* tree = f.w->form()->treeWidget;
  tree->setCurrentItem(dbops_test::find_item(tree, {"T"}));
  f.trigger("view_data_act");
  QPointer<data_view> v = qobject_cast<data_view*>(f.w->form()->tabWidget->widget(0));
  QVERIFY(v);
  tab_data_model* m = v->model();
  QVERIFY(m->setData(m->index(0, 1), QString("b"), Qt::EditRole));

  tree->setCurrentItem(dbops_test::find_item(tree, {"T", "score"}));
  f.trigger("rename_col_act");
  QWidget* page = f.w->form()->tabWidget->widget(f.w->form()->tabWidget->count() - 1);
  child<QTableWidget>(page, "tableWidget")->item(2, 0)->setText("pts");
  f.since_now();
  f.prompt.answers = {QMessageBox::No};
  child<QPushButton>(page, "apply_btn")->click();
  QVERIFY(f.db.table("T")->fields[2].name == "pts");
  QVERIFY(f.box_titles().contains("reload table"));
  QCOMPARE(v->form()->fd_wt->summary_line()->text(), QString("id|name|score"));
  QVERIFY(v->has_pending_edits());

  f.since_now();
  f.prompt.answers = {applied ? QMessageBox::No : QMessageBox::Yes};
  child<QPushButton>(v, "apply_btn")->click();
  QCOMPARE(f.box_titles().value(0), QString("apply edits"));
  const QStringList sent = f.sent();
  if (applied) {
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0], QString("atom_exec  update T set name = \"b\" where __id == 3; commit;"));
    QCOMPARE(f.db.table("T")->rows[0].values[1].s, std::string("b"));
  } else {
    QCOMPARE(sent.size(), 1);
    QCOMPARE(f.db.table("T")->rows[0].values[1].s, std::string("a"));
  }
  QCOMPARE(sent.last(), QString("select id, name, pts from T where first 1000;"));
  QCOMPARE(v->form()->fd_wt->summary_line()->text(), QString("id|name|pts"));
  QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("pts"));
  QVERIFY(!v->has_pending_edits());
  QCOMPARE(v->state_text(), QString());
}

// In immediate mode the reload chosen at the stale question is done once: a view made stale
// again (a lost update kept pending, a run changing t, No) asks again at the next edit.
void main_window_follow_test::a_view_made_stale_again_asks_again_in_immediate_mode() {
  fixture f;
  f.lose_first_update();
  f.open_view();
  data_view* v = f.view;
  tab_data_model* m = v->model();
  child<QCheckBox>(v, "im_cb")->setChecked(true);
  ruv::sql_script_editor* script = nullptr;
  for (int round = 0; round < 2; ++round) {
    if (round > 0) {
      peer::fault_rule r = peer::on_statement(peer::fault::cut, "update");
      r.times = 1;
      f.proxy->add_rule(r);
    }
    QVERIFY(!m->setData(m->index(0, 1), QString("pending %1").arg(round), Qt::EditRole));  // its answer lost
    QVERIFY(ruv::wire_connect("127.0.0.1", f.port(), "u", "p"));
    QVERIFY(v->has_pending_edits());
    f.since_now();
    f.prompt.answers = {QMessageBox::Ok, QMessageBox::No};  // the run's box; keep the edits
    if (!script) script = f.new_script("delete from t where id == 9;");
    script->exec_sql();
    QVERIFY(f.prompt.answers.empty());
    QVERIFY2(v->rows_stale(), qPrintable(QString::number(round)));

    f.since_now();
    QVERIFY(!m->setData(m->index(1, 1), QString("other %1").arg(round), Qt::EditRole));  // Enter: reload
    QCOMPARE(f.box_titles(), QStringList{"write value"});
    QCoreApplication::processEvents();
    QCOMPARE(f.sent(), QStringList{reload_t});
    QVERIFY(!v->rows_stale());
    QVERIFY(!v->has_pending_edits());
  }
}

void main_window_follow_test::a_dropped_tables_view_is_told_once_data() {
  QTest::addColumn<bool>("file");
  QTest::newRow("script tab") << false;
  QTest::newRow("script file") << true;
}

// A run drops t while t's view holds an edit: the view is told once that it stays open with
// its edits, and no question about reloading a table that is gone follows.
void main_window_follow_test::a_dropped_tables_view_is_told_once() {
  QFETCH(bool, file);
  fixture f;
  f.open_view_with_edit();
  if (file) {
    write_local(f.local("drop.sql"), "drop table t;\n");
    f.prompt.files.push_back({f.local("drop.sql")});
    f.trigger("exec_sql_act");
  } else {
    f.new_script("drop table t;")->exec_sql();
  }
  QCoreApplication::processEvents();
  QVERIFY(!f.db.table("t"));
  QCOMPARE(f.box_titles(), (QStringList{"execute infomation", "refresh information"}));
  QCOMPARE(f.prompt.boxes.back().text,
           QString("the table 't' is no longer in the database, the tab 'data of table: t' stays open with its edits not "
                   "applied yet."));
  QCOMPARE(f.sent(), QStringList{"drop table t;"});
  QVERIFY(f.view);
  QVERIFY(f.view->has_pending_edits());
  QCOMPARE(f.cell(0, 1), QString("PENDING"));
}

QTEST_MAIN(main_window_follow_test)
#include "main_window_follow_test.moc"
