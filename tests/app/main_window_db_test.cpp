// The main window's database tree and its operations against the catalogue test server:
// the tree and its caches, the context actions, the pages of one table and when a refresh
// closes them, the destructive operations, the field editor pages, the script file run, the
// transfers through their dialogs, and the reconnect. Every box, chooser and dialog goes
// through the seams; no modal loop runs.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "ui_base/sys_config.h"
#include "dataview/data_view.h"
#include "dataview/search_tab_dlg.h"
#include "dbops/col_info.h"
#include "editor/editor.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "query/tab_data_model.h"
#include "tests/dbops/dbops_support.h"
#include "tests/peer/catalogue.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_prompt.h"
#include "ui_main_window.h"
#include "tests/support/child.h"

namespace {

using peer::ftype;

using ruv::test::child;

// Tests the main window against a peer::catalogue installed in a dbops_test::server; each test
// builds a fixture that owns the catalogue, the server, the scripted prompt and dialogs seams, a
// fixed clock and the window. The fixture's mark splits the server's statement log: since_now
// moves it and clears the recorded boxes, choosers and dialogs, so sent, refreshes and boxes only
// see what the following steps did. Tests select tree items, trigger the window's actions by
// object name and then compare the tree as text (shape), the context menu, tab titles, statements
// sent, boxes and the catalogue's tables and files with expected values. Data-driven tests carry a
// name or an index through QFETCH; the transfer cases come from one static table that the data and
// test functions share.
const QString stamp = QStringLiteral("24-05-09_14_03_07");

// QIcon has no equality of its own, so both icons are rendered at 16x16 and the images compared.
bool same_icon(const QIcon& a, const char* resource) {
  return a.pixmap(16, 16).toImage() == QIcon(QString::fromLatin1(resource)).pixmap(16, 16).toImage();
}

// Keeps the window's order of names; each entry is decoded as UTF-8 from its data pointer and
// size.
QStringList names_of(const MainWindow::name_vector& v) {
  QStringList out;
  for (const auto& s : v) out << QString::fromUtf8(s.data, int(s.size));
  return out;
}

// Members are destroyed in reverse order, so the window goes first, then the seams, the server and
// last the catalogue.
struct fixture {
  peer::catalogue db;  // outlives the peer inside srv
  dbops_test::server srv;
  ruv::test::scripted_prompt prompt;
  ruv::test::scripted_dialogs dialogs;
  // The clock is fixed at the moment stamp spells out, so every default file name containing stamp
  // can be written out in the expectations.
  ruv::test::fixed_clock clock{QDateTime(QDate(2024, 5, 9), QTime(14, 3, 7))};
  std::unique_ptr<MainWindow> w;
  int mark = 0;  // statements before it are no longer looked at

  // The peer inside srv answers from this catalogue from here on.
  fixture() { db.install(srv.peer); }
  ~fixture() {
    // The window is reset explicitly first, then pages it scheduled with deleteLater are deleted
    // while the server and seams still exist.
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void open() {
    // Logs in on loopback as user u with password p; the window's constructor already sends the
    // first refresh.
    w = std::make_unique<MainWindow>(kk::adt::string_from_cstr("127.0.0.1"), srv.peer.port(),
                                     kk::adt::string_from_cstr("u"), kk::adt::string_from_cstr("p"), nullptr);
    // Moves the mark past the constructor's statements, so a test counts only what it triggers
    // itself.
    since_now();
  }
  Ui::MainWindow* ui() const { return w->form(); }
  QTreeWidget* tree() const { return ui()->treeWidget; }
  QTabWidget* tabs() const { return ui()->tabWidget; }
  void since_now() {
    // The mark is a count into the server's statement list; everything before it is ignored by
    // sent and refreshes.
    mark = int(srv.statements().size());
    prompt.boxes.clear();
    prompt.choosers.clear();
    dialogs.shown.clear();
  }
  // Statements since the mark, the tree's own refresh statements left out.
  QStringList sent() const {
    QStringList out;
    for (const QString& s : srv.statements().mid(mark))
      if (s != "show tables;" && !s.startsWith("fields_of ")) out << s;
    return out;
  }
  // One show tables per refresh, so the count of that statement since the mark is the number of
  // refreshes.
  int refreshes() const { return int(srv.statements().mid(mark).count("show tables;")); }
  QStringList boxes() const {
    QStringList out;
    // The expected box lists are written in this title | text form.
    for (const auto& b : prompt.boxes) out << b.title + " | " + b.text;
    return out;
  }
  QStringList titles() const {
    QStringList out;
    for (int i = 0; i < tabs()->count(); ++i) out << tabs()->tabText(i);
    return out;
  }
  // The action is found by object name; child is expected to fail if no such action exists.
  void trigger(const char* action) { child<QAction>(w.get(), action)->trigger(); }
  QTreeWidgetItem* item(const QStringList& path) const { return dbops_test::find_item(tree(), path); }
  void select(const QStringList& path) {
    QTreeWidgetItem* it = item(path);
    // A missing path aborts the whole run at once rather than passing a null item to
    // setCurrentItem.
    if (!it) qFatal("no tree item %s", qPrintable(path.join('/')));
    tree()->setCurrentItem(it);
  }
  // The tree as text: one line per item, indented by level, "*" after the current item and
  // "+" after an expanded one.
  QString shape() const {
    QString out;
    // A std::function lets the lambda call itself; for a root expanded with one current child t
    // the output is "ruv_mdb+\n  t*\n".
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* it, int depth) {
      out += QString(depth * 2, ' ') + it->text(0) + (it == tree()->currentItem() ? "*" : "") +
             (it->isExpanded() ? "+" : "") + "\n";
      for (int i = 0; i < it->childCount(); ++i) walk(it->child(i), depth + 1);
    };
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) walk(tree()->topLevelItem(i), 0);
    return out;
  }
  // The tree's context menu: action texts, "-" for a separator, "!" before a disabled one.
  QStringList menu() const {
    QStringList out;
    for (QAction* x : tree()->actions())
      out << (x->isSeparator() ? QString("-") : QString(x->isEnabled() ? "" : "!") + x->text());
    return out;
  }
  void deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Dialog steps.
  void go_client(QDialog& dlg, const QString& local) {
    // The answer is queued before the key: switching the group box to client mode raises a box,
    // and the seam answers it from this queue.
    prompt.answers.push_back(QMessageBox::Yes);
    QTest::keyClick(child<QGroupBox>(&dlg, "c_gb"), Qt::Key_Space);
    // The file is queued before the browse button is clicked, so the file chooser the button opens
    // returns it.
    prompt.files.push_back({local});
    child<QToolButton>(&dlg, "path_tb")->click();
  }
  void replace(QDialog& dlg) {
    // Turning replace mode on raises a box too, answered Yes from the queue.
    prompt.answers.push_back(QMessageBox::Yes);
    child<QCheckBox>(&dlg, "rep_cb")->click();
  }
};

std::vector<peer::field_def> fields(std::initializer_list<const char*> names) {
  std::vector<peer::field_def> out;
  // Every field made here is i32 with the third attribute "false".
  for (const char* n : names) out.push_back({n, ftype::i32, "false"});
  return out;
}

QByteArray read_local(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as a marker, so a comparison fails with a readable value
  // instead of an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write_local(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A file that cannot be written aborts the run rather than leaving a test on stale content.
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

}  // namespace

class main_window_db_test : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests.
  void initTestCase() { kk::library_startup(); }
  // Runs before each test: each starts from a reset configuration record.
  void init() { sys_config = sys_config_record{}; }

  void tree_caches_icons_and_quiet_log();
  void current_item_and_actions_follow_the_tree();
  void field_actions_follow_what_the_tree_shows();
  void first_refresh_failing_leaves_the_root();
  void refresh_closes_pages_of_vanished_tables_data();
  void refresh_closes_pages_of_vanished_tables();
  void data_view_with_unapplied_edits_outlives_its_table();
  void data_views_follow_their_tables_changes();
  void closing_over_unapplied_edits_asks_first();
  void unapplied_edits_are_asked_about_before_anything_is_written_data();
  void unapplied_edits_are_asked_about_before_anything_is_written();
  void destructive_operations_data();
  void destructive_operations();
  void field_editor_pages_open_once_and_close_by_sender();
  void a_table_design_is_work();
  void add_fields_retries_only_what_failed();
  void modify_rename_and_new_table();
  void script_file_runs();
  void a_script_file_larger_than_memory_runs_nothing();
  void transfers_data();
  void transfers();
  void reconnect_keeps_tabs_and_edits();
};

void main_window_db_test::tree_caches_icons_and_quiet_log() {
  fixture f;
  QVERIFY(f.srv.connected);
  QVERIFY(f.db.create_table("users", {{"id", ftype::u64, "true"}, {"name", ftype::str, "false"}}));
  // Names with ": " and "/" are kept as they are in the tree and in the caches.
  QVERIFY(f.db.create_table("a: b", fields({"x"})));
  QVERIFY(f.db.create_table("z/y", fields({"q", "r", "s"})));
  f.open();
  // The root is expanded, each table lists its fields in creation order and no item is current
  // yet.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  users\n    id\n    name\n  a: b\n    x\n  z/y\n    q\n    r\n    s\n"));
  QVERIFY(same_icon(f.item({})->icon(0), ":/img/db.svg"));
  QVERIFY(same_icon(f.item({"a: b"})->icon(0), ":/img/tab.svg"));
  QVERIFY(same_icon(f.item({"z/y", "r"})->icon(0), ":/img/col.svg"));
  // The window's table cache follows the server's order, and fields() maps each table name to its
  // field names.
  QCOMPARE(names_of(f.w->tables()), (QStringList{"users", "a: b", "z/y"}));
  const auto* users = f.w->fields().find(kk::adt::cstr_view("users"));
  QVERIFY(users);
  QCOMPARE(names_of(users->value), (QStringList{"id", "name"}));
  QCOMPARE(names_of(f.w->fields().find(kk::adt::cstr_view("a: b"))->value), QStringList{"x"});
  QVERIFY(f.ui()->textEdit->toPlainText().isEmpty());  // the first refresh leaves no entry

  // A refresh puts its 1 + N entries into the log as one block.
  int updates = 0;
  // Counts how often the log's text changes during the next refresh.
  connect(f.ui()->textEdit, &QTextEdit::textChanged, [&] { ++updates; });
  QVERIFY(f.db.create_table("late", fields({"l"})));
  f.trigger("refresh_act");
  // The refresh asks for the list, then one fields_of per table in list order; names with ": " or
  // "/" go in brackets, plain names do not.
  QCOMPARE(f.srv.statements().mid(f.mark),
           (QStringList{"show tables;", "fields_of users;", "fields_of [a: b];", "fields_of [z/y];", "fields_of late;"}));
  // Five entries: one for show tables plus one per each of the four tables.
  QCOMPARE(f.ui()->textEdit->toPlainText().count("execute sql:"), 5);
  // At most two text changes for five entries, so the entries are not added one change per entry.
  QVERIFY(updates <= 2);
  QCOMPARE(names_of(f.w->tables()).last(), QStringLiteral("late"));
  // The new table is in the table list and has an entry in the field cache.
  QVERIFY(f.w->fields().find(kk::adt::cstr_view("late")));
}

void main_window_db_test::current_item_and_actions_follow_the_tree() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a", "b"})));
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.open();
  // With no current item the tree offers no actions.
  QCOMPARE(f.menu(), QStringList{});  // nothing current yet
  // The database level's menu, with its three separators; status is listed but disabled.
  const QStringList db = {"refresh(&r)", "create table(&c)", "reconnect(&r)", "load table(&l)", "-", "backup(&b)",
                          "restore(&r)", "-", "execute sql(&e)", "-", "!status(&s)"};
  const QStringList table = {"drop(&d)", "truncate(&t)", "create field(&c)", "view field(&v)", "view data(&v)", "-",
                             "import(&i)", "export(&e)", "-", "save table(&s)"};
  const QStringList field = {"delete(&d)", "rename(&r)", "modify(&m)"};
  f.select({});
  QCOMPARE(f.menu(), db);
  // The separators are kept so the test can check later that a rebuilt menu reuses the same
  // objects.
  QList<QAction*> separators;
  for (QAction* x : f.tree()->actions())
    if (x->isSeparator()) separators << x;
  f.select({"t"});
  QCOMPARE(f.menu(), table);
  // The table actions are shared with the menu bar's db menu, so enabling one there follows the
  // tree's current level.
  QVERIFY(f.ui()->db_menu->actions().contains(child<QAction>(f.w.get(), "drop_act")));
  QVERIFY(child<QAction>(f.w.get(), "drop_act")->isEnabled());
  // Field actions are off while a table is current, and table actions are off while a field is
  // current.
  QVERIFY(!child<QAction>(f.w.get(), "modify_col_act")->isEnabled());
  f.select({"t", "b"});
  QCOMPARE(f.menu(), field);
  QVERIFY(!child<QAction>(f.w.get(), "drop_act")->isEnabled());
  QVERIFY(child<QAction>(f.w.get(), "modify_col_act")->isEnabled());

  // F5 rebuilds the tree; the field stays current, its table and the root expanded, and the
  // field's actions stand in the menu.
  QVERIFY(f.db.create_table("v", fields({"d"})));
  f.trigger("refresh_act");
  // After the rebuild b is current again and its table t and the root are expanded.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  t+\n    a\n    b*\n  u\n    c\n  v\n    d\n"));
  QCOMPARE(f.menu(), field);
  f.select({"u"});
  f.item({"u"})->setExpanded(false);
  f.trigger("refresh_act");
  // Once u is current, t comes back collapsed and u is not expanded, since it was collapsed by
  // hand before the refresh.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  t\n    a\n    b\n  u*\n    c\n  v\n    d\n"));
  QCOMPARE(f.menu(), table);
  f.select({});
  f.trigger("refresh_act");
  QCOMPARE(f.menu(), db);
  QList<QAction*> again;
  for (QAction* x : f.tree()->actions())
    if (x->isSeparator()) again << x;
  // The same separator objects, not new ones per rebuild.
  QCOMPARE(again, separators);  // made once, reused
  int window_separators = 0;
  for (QAction* x : f.w->findChildren<QAction*>()) window_separators += x->isSeparator() && f.tree()->actions().contains(x);
  // Only three separators of the whole window are in the tree's list, so none pile up over the
  // three refreshes.
  QCOMPARE(window_separators, 3);

  // An action whose level is not current does nothing (reached by the menu before a click).
  f.since_now();
  // Enabled by hand while the root is current; the drop must still ask nothing, because the
  // current item is not a table.
  child<QAction>(f.w.get(), "drop_act")->setEnabled(true);
  f.trigger("drop_act");
  QCOMPARE(f.boxes(), QStringList{});
}

// A collapse leaves the current field hidden under its table: its actions go off, in the tool
// bar and the tree's menu, and nothing offers the hidden field; expanded again, they come back.
void main_window_db_test::field_actions_follow_what_the_tree_shows() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a", "b"})));
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.open();
  f.w->show();
  // The branch mark is clicked by position, which needs the tree laid out on screen.
  QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
  f.select({"t", "b"});
  const char* const field_actions[] = {"delete_col_act", "rename_col_act", "modify_col_act"};
  auto buttons_enabled = [&] {
    QStringList out;
    for (const char* name : field_actions)
      if (f.ui()->toolBar->widgetForAction(child<QAction>(f.w.get(), name))->isEnabled()) out << name;
    return out;
  };
  QCOMPARE(buttons_enabled(), (QStringList{"delete_col_act", "rename_col_act", "modify_col_act"}));

  // The user clicks t's branch mark.
  auto click_branch = [&](const QStringList& path) {
    const QRect r = f.tree()->visualItemRect(f.item(path));
    // Half the indentation left of the item's rectangle, at its vertical centre, falls on the
    // branch mark, so the click toggles expansion without changing the current item.
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, QPoint(r.left() - f.tree()->indentation() / 2, r.center().y()));
  };
  click_branch({"t"});
  QVERIFY(!f.item({"t"})->isExpanded());
  // The field stays current although its table is collapsed.
  QCOMPARE(f.tree()->currentItem(), f.item({"t", "b"}));  // still current, not shown
  QCOMPARE(buttons_enabled(), QStringList{});
  QCOMPARE(f.menu(), QStringList{});
  for (const char* name : field_actions) {
    QTest::mouseClick(f.ui()->toolBar->widgetForAction(child<QAction>(f.w.get(), name)), Qt::LeftButton);
    // Enabled again after the click so the trigger reaches the action's handler; the handler
    // itself must do nothing for a hidden field.
    child<QAction>(f.w.get(), name)->setEnabled(true);  // reached anyway (a shortcut, a queued trigger)
    f.since_now();
    f.trigger(name);
    QCOMPARE(f.boxes(), QStringList{});
    QCOMPARE(f.titles(), QStringList{});
  }
  QCOMPARE(f.sent(), QStringList{});
  // The table still has both fields: no delete ran.
  QVERIFY(f.db.table("t")->fields.size() == 2);

  // The root collapsed hides every table: none is offered either.
  f.select({"u"});
  QCOMPARE(f.menu().first(), QString("drop(&d)"));
  click_branch({});
  // Collapsing the root hides every table, so the tree offers nothing for the current table u.
  QVERIFY(!f.tree()->topLevelItem(0)->isExpanded());
  QCOMPARE(f.menu(), QStringList{});
  QVERIFY(!child<QAction>(f.w.get(), "drop_act")->isEnabled());
  click_branch({});
  // Expanding the root brings the table actions back.
  QCOMPARE(f.menu().first(), QString("drop(&d)"));

  click_branch({"t"});
  f.select({"t", "b"});
  // Collapsing t again while b is current turns the field buttons off.
  click_branch({"t"});
  QCOMPARE(buttons_enabled(), QStringList{});
  click_branch({"t"});
  QVERIFY(f.item({"t"})->isExpanded());
  QCOMPARE(f.tree()->currentItem(), f.item({"t", "b"}));
  QCOMPARE(buttons_enabled(), (QStringList{"delete_col_act", "rename_col_act", "modify_col_act"}));
  QCOMPARE(f.menu(), (QStringList{"delete(&d)", "rename(&r)", "modify(&m)"}));
}

void main_window_db_test::first_refresh_failing_leaves_the_root() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a"})));
  // The first reply, to the constructor's show tables, is a refusal.
  f.srv.peer.push_reply(peer::send(peer::fail_reply()));
  f.open();
  // The failed first refresh leaves only the root, and the table cache stays empty.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n"));
  QCOMPARE(names_of(f.w->tables()), QStringList{});
  f.select({});
  // The database actions still work on the lone root, starting with refresh and reconnect.
  QCOMPARE(f.menu().mid(0, 3), (QStringList{"refresh(&r)", "create table(&c)", "reconnect(&r)"}));
  f.trigger("refresh_act");
  // The next refresh succeeds and fills the tree under the root, which stays current.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb*+\n  t\n    a\n"));
}

void main_window_db_test::refresh_closes_pages_of_vanished_tables_data() {
  // The change column is read by the test function: empty, a drop, a rename, a failed list or a
  // dropped connection.
  QTest::addColumn<QString>("change");  // what happens on the server before the refresh
  QTest::addColumn<QStringList>("kept");
  // The titles in the order the test function opens the pages; kept lists the titles that must
  // survive the refresh.
  const QStringList all = {"view fields of table: t",
                           "modify field 'a' of table: t",
                           "data of table: x: y",
                           "view fields of table: y",
                           "modify field 'p: q' of table: y",
                           "new table",
                           "gone: s.sql"};
  QTest::newRow("nothing") << QStringLiteral("") << all;
  // A renamed table is as gone as a dropped one: both pages of t close, because t is no longer in
  // the list.
  QTest::newRow("t dropped") << QStringLiteral("drop t") << QStringList(all.mid(2));
  QTest::newRow("t renamed to t2") << QStringLiteral("rename t") << QStringList(all.mid(2));
  QTest::newRow("x: y dropped") << QStringLiteral("drop x: y")
                                << QStringList{all[0], all[1], all[3], all[4], all[5], all[6]};
  QTest::newRow("y dropped") << QStringLiteral("drop y") << QStringList{all[0], all[1], all[2], all[5], all[6]};
  // A refused or closed list read closes nothing, although t was dropped before it.
  QTest::newRow("show tables failed") << QStringLiteral("fail") << all;
  QTest::newRow("connection dropped") << QStringLiteral("close") << all;
}

void main_window_db_test::refresh_closes_pages_of_vanished_tables() {
  QFETCH(QString, change);
  QFETCH(QStringList, kept);
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a"})));
  QVERIFY(f.db.create_table("x: y", fields({"c"})));
  QVERIFY(f.db.create_table("y", fields({"d", "p: q"})));
  f.open();
  f.select({"t"});
  f.trigger("view_field_act");
  f.select({"t", "a"});
  f.trigger("modify_col_act");
  f.select({"x: y"});
  f.trigger("view_data_act");
  f.select({"y"});
  f.trigger("view_field_act");
  f.select({"y", "p: q"});
  f.trigger("modify_col_act");
  f.trigger("create_table_act");
  // A real script tab whose title holds ": " (its file name).
  auto* script = new ruv::sql_script_editor(f.w->context(), kk::adt::string_from_cstr("show tables;"));
  f.tabs()->addTab(script, "gone: s.sql");
  QCOMPARE(f.titles(), (QStringList{"view fields of table: t", "modify field 'a' of table: t", "data of table: x: y",
                                    "view fields of table: y", "modify field 'p: q' of table: y", "new table",
                                    "gone: s.sql"}));
  // QPointer becomes null once a page is deleted, which the final loop checks against the tab bar.
  QList<QPointer<QWidget>> pages;
  for (int i = 0; i < f.tabs()->count(); ++i) pages << f.tabs()->widget(i);

  if (change == "drop t") QVERIFY(f.db.run("drop table t;").ok);
  if (change == "rename t") {
    QVERIFY(f.db.run("drop table t;").ok);
    QVERIFY(f.db.create_table("t2", fields({"a"})));
  }
  if (change == "drop x: y") QVERIFY(f.db.run("drop table [x: y];").ok);
  if (change == "drop y") QVERIFY(f.db.run("drop table y;").ok);
  if (change == "fail" || change == "close") {
    QVERIFY(f.db.run("drop table t;").ok);  // would close pages, had the list been read
    // The refresh's show tables receives this refusal or close instead of the list.
    f.srv.peer.push_reply(change == "fail" ? peer::send(peer::fail_reply()) : peer::send_and_close({}));
  }
  const QString before = f.shape();
  f.since_now();
  f.trigger("refresh_act");
  QCOMPARE(f.titles(), kept);
  QCOMPARE(f.boxes(), QStringList{});  // a refresh says nothing for pages without edits
  if (change == "fail" || change == "close") {
    // Tree and table cache stay as they were before the refresh that failed.
    QCOMPARE(f.shape(), before);
    QCOMPARE(names_of(f.w->tables()), (QStringList{"t", "x: y", "y"}));
  }
  // Pages closed by the refresh are deleted later; flushing makes them null before the check.
  f.deferred_deletes();
  for (const QPointer<QWidget>& p : pages) {
    const bool shown = p && f.tabs()->indexOf(p) >= 0;
    QCOMPARE(bool(p), shown);  // a removed page is gone once the deferred deletes ran
  }
}

void main_window_db_test::data_view_with_unapplied_edits_outlives_its_table() {
  fixture f;
  QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}}));
  QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")}));
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.open();
  f.select({"t"});
  f.trigger("view_data_act");
  f.select({"u"});
  f.trigger("view_data_act");
  QCOMPARE(f.titles(), (QStringList{"data of table: t", "data of table: u"}));
  auto* view = qobject_cast<data_view*>(f.tabs()->widget(0));
  QVERIFY(view);
  QCOMPARE(view->model()->rowCount(), 1);
  // The immediate box is not checked, so the edit stays pending instead of being sent.
  QVERIFY(view->model()->setData(view->model()->index(0, 1), QString("uno"), Qt::EditRole));
  QVERIFY(view->has_pending_edits());

  QVERIFY(f.db.run("drop table t;").ok);
  QVERIFY(f.db.run("drop table u;").ok);
  f.since_now();
  f.trigger("refresh_act");
  // u's view had no pending edits and closes without a word.
  QCOMPARE(f.titles(), QStringList{"data of table: t"});  // u's view had nothing to lose
  QCOMPARE(f.boxes(), QStringList{"refresh information | the table 't' is no longer in the database, the tab 'data "
                                  "of table: t' stays open with its edits not applied yet."});
  f.trigger("refresh_act");
  // A second refresh keeps the page and raises no second box.
  QCOMPARE(f.prompt.boxes.size(), size_t(1));  // said once
  QCOMPARE(f.titles(), QStringList{"data of table: t"});
  // The kept page still shows the edited value and still holds it as pending.
  QCOMPARE(view->model()->data(view->model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("uno"));
  QVERIFY(view->has_pending_edits());
}

// What this window changes of a table reaches the table's open data view at once: it reads
// the fields again and reloads (or goes with the table). An immediate edit of a renamed field
// is written under its new name.
void main_window_db_test::data_views_follow_their_tables_changes() {
  // Each change names what it does, the action that does it, and the view's headers and row count
  // afterwards.
  struct change {
    const char* name;
    std::function<void(fixture&)> run;
    QStringList headers;  // of the view after the change; empty: the view is gone
    int rows;
  };
  // A field editor page opened by an action is the last tab, since the data view sits at index 0.
  auto field_page = [](fixture& f) { return f.tabs()->widget(f.tabs()->count() - 1); };
  const std::vector<change> changes = {
      {"truncate",
       [](fixture& f) {
         f.select({"t"});
         f.prompt.answers = {QMessageBox::Yes};
         f.trigger("truncate_act");
       },
       {"id", "s"},
       0},
      {"delete field",
       [](fixture& f) {
         f.select({"t", "s"});
         f.prompt.answers = {QMessageBox::Yes};
         f.trigger("delete_col_act");
       },
       {"id"},
       2},
      {"add field",
       [&](fixture& f) {
         f.select({"t"});
         f.trigger("new_field_act");
         // Adds one row named f3 and applies it at once.
         child<QPushButton>(field_page(f), "add_btn")->click();
         child<QPushButton>(field_page(f), "apply_btn")->click();
       },
       {"id", "s", "f3"},
       2},
      {"modify field",
       [&](fixture& f) {
         f.select({"t", "id"});
         f.trigger("modify_col_act");
         QTableWidget* grid = child<QTableWidget>(field_page(f), "tableWidget");
         // Changes id's type in the grid to i64 and applies.
         grid->item(0, 1)->setText("i64");
         child<QPushButton>(field_page(f), "apply_btn")->click();
       },
       {"id", "s"},
       2},
      {"rename field",
       [&](fixture& f) {
         f.select({"t", "s"});
         f.trigger("rename_col_act");
         // Renames s to x in the second row of the grid.
         child<QTableWidget>(field_page(f), "tableWidget")->item(1, 0)->setText("x");
         child<QPushButton>(field_page(f), "apply_btn")->click();
       },
       {"id", "x"},
       2},
      {"drop",
       [](fixture& f) {
         f.select({"t"});
         f.prompt.answers = {QMessageBox::Yes};
         f.trigger("drop_act");
       },
       {},
       0},
  };
  // Each change runs on a fresh fixture with two rows in t and one data view open.
  for (const change& c : changes) {
    fixture f;
    QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}}));
    QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")}));
    QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 2), peer::value::text("two")}));
    f.open();
    f.select({"t"});
    f.trigger("view_data_act");
    QPointer<data_view> view = qobject_cast<data_view*>(f.tabs()->widget(0));
    QVERIFY(view);
    // Immediate mode: an edit is written to the server at once rather than kept pending.
    child<QCheckBox>(view, "im_cb")->setChecked(true);
    f.since_now();
    c.run(f);
    // A view closed by the drop is deleted later, so the QPointer is null only after this flush.
    f.deferred_deletes();
    if (c.headers.isEmpty()) {
      QVERIFY2(!view, c.name);
      QCOMPARE(f.titles(), QStringList{});
      continue;
    }
    QVERIFY2(view, c.name);
    QCOMPARE(f.titles(), QStringList{"data of table: t"});
    tab_data_model* m = view->model();
    QStringList headers;
    for (int i = 0; i < m->columnCount(); ++i) headers << m->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(headers, c.headers);
    QCOMPARE(m->rowCount(), c.rows);
    // The view reloaded with the new fields: the last statement selects exactly the current header
    // names from t.
    QVERIFY2(f.sent().last().startsWith("select " + c.headers.join(", ") + " from t"), qPrintable(f.sent().join(" | ")));
    QCOMPARE(view->state_text(), QString());
    // Truncate leaves no row to edit.
    if (c.rows == 0) continue;
    // The last column edited in the grid goes to the server under the field's name now.
    const int last = m->columnCount() - 1;
    // A value of the column's current kind, text or number, so setData is accepted.
    const QVariant value = m->data(m->index(0, last), Qt::EditRole).type() == QVariant::String ? QVariant("uno") : QVariant(7);
    f.since_now();
    QVERIFY2(m->setData(m->index(0, last), value, Qt::EditRole), c.name);
    QCOMPARE(f.sent().size(), 1);
    // The update names the column as it is now, for example x after the rename of s.
    QVERIFY2(f.sent()[0].startsWith("update t set " + c.headers.last() + " = "), qPrintable(f.sent()[0]));
    // An immediate edit leaves nothing pending.
    QVERIFY(!view->has_pending_edits());
  }
}

void main_window_db_test::closing_over_unapplied_edits_asks_first() {
  fixture f;
  QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}}));
  QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")}));
  f.open();
  f.select({"t"});
  f.trigger("view_data_act");
  auto* view = qobject_cast<data_view*>(f.tabs()->widget(0));
  QVERIFY(view);
  // Not immediate, so the edit is pending when the close is asked for.
  QVERIFY(view->model()->setData(view->model()->index(0, 1), QString("uno"), Qt::EditRole));
  f.since_now();

  // The tab's close button: No (and Escape) keep the tab and its edits.
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Escape}) {
    f.prompt.answers = {answer};
    // Emitting the signal stands for a click on the tab's close button.
    emit f.tabs()->tabCloseRequested(0);
    QCOMPARE(f.titles(), QStringList{"data of table: t"});
  }
  QCOMPARE(f.prompt.boxes.back().title, QString("edits not applied"));
  QCOMPARE(f.prompt.boxes.back().text,
           QString("the tab 'data of table: t' has edits not applied to the server, close it and lose them?"));
  // No is the default button, so Enter keeps the tab as well.
  QCOMPARE(f.prompt.boxes.back().default_button, QMessageBox::No);
  QCOMPARE(f.prompt.boxes.back().icon, QMessageBox::Warning);
  f.prompt.answers.clear();
  // An empty answer queue takes the default button, which the test treats as Enter.
  emit f.tabs()->tabCloseRequested(0);  // Enter
  QCOMPARE(f.titles(), QStringList{"data of table: t"});

  // Closing the window: Cancel keeps it open; Discard lets it close.
  f.w->show();
  f.prompt.answers = {QMessageBox::Cancel};
  // close returns false and the window stays while the user cancels.
  QVERIFY(!f.w->close());
  QVERIFY(f.w->isVisible());
  // Closing the window lists each tab with pending edits, one per line.
  QCOMPARE(f.prompt.boxes.back().text,
           QString("these tabs have edits not applied to the server:\ndata of table: t\nclose anyway and lose them?"));
  f.prompt.answers = {QMessageBox::Discard};
  // Discard lets close return true.
  QVERIFY(f.w->close());

  // Applied edits ask nothing.
  f.prompt.boxes.clear();
  // Apply sends the pending edit, after which closing the tab asks nothing.
  child<QPushButton>(view, "apply_btn")->click();
  QVERIFY(!view->has_pending_edits());
  emit f.tabs()->tabCloseRequested(0);
  QVERIFY(f.titles().isEmpty());
  // Apply sends the edit as one atomic statement with commit, then reloads the first 1000 rows.
  QCOMPARE(f.sent(), (QStringList{"atom_exec  update t set s = \"uno\" where __id == 1; commit;",
                                   "select id, s from t where first 1000;"}));
}

void main_window_db_test::unapplied_edits_are_asked_about_before_anything_is_written_data() {
  QTest::addColumn<QString>("how");  // how the window goes: "quit" or a language restart
  QTest::newRow("quit") << QStringLiteral("quit_act");
  QTest::newRow("language restart") << QStringLiteral("fr_act");
}

void main_window_db_test::unapplied_edits_are_asked_about_before_anything_is_written() {
  QFETCH(QString, how);
  // Any data row other than quit is treated as a language restart.
  const bool restart = how != "quit_act";
  QTemporaryDir dir;
  const QString old_dir = QDir::currentPath();
  // The temporary directory becomes the current directory, where the restart writes its config
  // file; the old one is restored at the end.
  QDir::setCurrent(dir.path());
  fixture f;
  // Records processes the window would start and the exit codes it would use, so nothing is
  // started or ended for real.
  ruv::test::recording_launcher launcher;
  QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}}));
  QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")}));
  f.open();
  f.w->show();
  const QString script = dir.filePath("a.sql");
  write_local(script, "old");
  f.prompt.files.push_back({script});
  f.trigger("open_file_act");
  // The typed text makes the script tab hold unsaved changes on top of the file's "old".
  QTest::keyClicks(qobject_cast<ruv::sql_script_editor*>(f.tabs()->currentWidget())->editor_widget(), "new ");
  f.select({"t"});
  f.trigger("view_data_act");
  auto* view = qobject_cast<data_view*>(f.tabs()->currentWidget());
  QVERIFY(view);
  QVERIFY(view->model()->setData(view->model()->index(0, 1), QString("uno"), Qt::EditRole));
  f.since_now();

  // Kept (Enter: Cancel is the default): the window stays, nothing is written or started.
  if (restart) f.prompt.answers = {QMessageBox::Yes};  // "restart now?"
  f.trigger(how.toLatin1().constData());
  const ruv::test::shown_box asked = f.prompt.boxes.back();
  QCOMPARE(asked.title, QString("edits not applied"));
  QCOMPARE(asked.text,
           QString("these tabs have edits not applied to the server:\ndata of table: t\nclose anyway and lose them?"));
  // Discard and Cancel are the box's only buttons, Cancel the default.
  QCOMPARE(asked.buttons, QMessageBox::Discard | QMessageBox::Cancel);
  QCOMPARE(asked.default_button, QMessageBox::Cancel);
  QCOMPARE(asked.icon, QMessageBox::Warning);
  QVERIFY(f.w->isVisible());
  // Nothing is written before the user gives up the edits: the script file still holds old and no
  // config file exists.
  QCOMPARE(read_local(script), QByteArray("old"));
  QVERIFY(!QFile::exists(dir.filePath("config")));
  QVERIFY(launcher.started.isEmpty());
  QVERIFY(launcher.exits.isEmpty());
  QVERIFY(view->has_pending_edits());

  // Given up: the script is written and the window goes.
  f.prompt.answers = restart ? std::deque{QMessageBox::Yes, QMessageBox::Discard} : std::deque{QMessageBox::Discard};
  f.trigger(how.toLatin1().constData());
  // Leaving saves the script tab: the typed text in front of the file's content.
  QCOMPARE(read_local(script), QByteArray("new old"));
  if (restart) {
    // The restart starts exactly one process and exits with code 0.
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.exits, QList<int>{0});
    QVERIFY(QFile::exists(dir.filePath("config")));
  } else {
    // Quit hides the window rather than only closing one tab.
    QVERIFY(!f.w->isVisible());
  }
  f.w.reset();
  QDir::setCurrent(old_dir);
}

void main_window_db_test::destructive_operations_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QStringList>("current");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("server_ok");
  QTest::addColumn<QStringList>("sent");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<int>("refreshes");
  QTest::addColumn<QString>("shape");
  // Box texts as the window writes them; they are matched character for character.
  const QString drop_q = "drop table warnning | drop table will delete table from server, do your want to drop "
                         "table 'my t' really?";
  const QString trunc_q = "truncate table warnning | truncate table will clear all table 's data, do your want to "
                          "truncate table 'my t' really?";
  const QString del_q = "delete field warnning | delete field will delete field from table, do your want to delete "
                        "field 'b' from table 'my t' really?";
  const QStringList t = {"my t"}, tb = {"my t", "b"};
  // The escape rows answer NoButton; like No, they send nothing and refresh nothing.
  const int yes = QMessageBox::Yes, no = QMessageBox::No, closed = QMessageBox::NoButton;
  QTest::newRow("drop, yes, ok") << QString("drop_act") << t << yes << true << QStringList{"drop table [my t];"}
                                 << QStringList{drop_q, "drop table result | drop table 'my t' from database is successful!"}
                                 << 1 << QString("ruv_mdb*+\n  u\n    c\n");
  QTest::newRow("drop, yes, refused") << QString("drop_act") << t << yes << false << QStringList{"drop table [my t];"}
                                      << QStringList{drop_q, "drop table result | drop table 'my t' from database is failed!"}
                                      << 1 << QString("ruv_mdb*+\n  my t\n    a\n    b\n  u\n    c\n");
  QTest::newRow("drop, no") << QString("drop_act") << t << no << true << QStringList{} << QStringList{drop_q} << 0
                            << QString("ruv_mdb+\n  my t*\n    a\n    b\n  u\n    c\n");
  QTest::newRow("drop, escape") << QString("drop_act") << t << closed << true << QStringList{} << QStringList{drop_q} << 0
                                << QString("ruv_mdb+\n  my t*\n    a\n    b\n  u\n    c\n");
  QTest::newRow("truncate, yes, ok")
      << QString("truncate_act") << t << yes << true << QStringList{"truncate table [my t];"}
      << QStringList{trunc_q, "truncate table result | truncate table 'my t' from database is successful!"} << 1
      << QString("ruv_mdb*+\n  my t\n    a\n    b\n  u\n    c\n");
  QTest::newRow("truncate, yes, refused")
      << QString("truncate_act") << t << yes << false << QStringList{"truncate table [my t];"}
      << QStringList{trunc_q, "truncate table result | truncate table 'my t' from database is failed!"} << 1
      << QString("ruv_mdb*+\n  my t\n    a\n    b\n  u\n    c\n");
  QTest::newRow("truncate, no") << QString("truncate_act") << t << no << true << QStringList{} << QStringList{trunc_q} << 0
                                << QString("ruv_mdb+\n  my t*\n    a\n    b\n  u\n    c\n");
  QTest::newRow("truncate, escape") << QString("truncate_act") << t << closed << true << QStringList{} << QStringList{trunc_q}
                                    << 0 << QString("ruv_mdb+\n  my t*\n    a\n    b\n  u\n    c\n");
  QTest::newRow("delete field, yes, ok")
      << QString("delete_col_act") << tb << yes << true << QStringList{"alter table [my t] drop b;"}
      << QStringList{del_q, "delete field result | delete field 'b' from table 'my t' is successful!"} << 1
      << QString("ruv_mdb+\n  my t*+\n    a\n  u\n    c\n");
  QTest::newRow("delete field, yes, refused")
      << QString("delete_col_act") << tb << yes << false << QStringList{"alter table [my t] drop b;"}
      << QStringList{del_q, "delete field result | delete field 'b' from table 'my t' is failed!"} << 1
      << QString("ruv_mdb+\n  my t*+\n    a\n    b\n  u\n    c\n");
  QTest::newRow("delete field, no") << QString("delete_col_act") << tb << no << true << QStringList{} << QStringList{del_q} << 0
                                    << QString("ruv_mdb+\n  my t+\n    a\n    b*\n  u\n    c\n");
  QTest::newRow("delete field, escape") << QString("delete_col_act") << tb << closed << true << QStringList{}
                                        << QStringList{del_q} << 0 << QString("ruv_mdb+\n  my t+\n    a\n    b*\n  u\n    c\n");
}

void main_window_db_test::destructive_operations() {
  QFETCH(QString, action);
  QFETCH(QStringList, current);
  QFETCH(int, answer);
  QFETCH(bool, server_ok);
  QFETCH(QStringList, sent);
  QFETCH(QStringList, boxes);
  QFETCH(int, refreshes);
  QFETCH(QString, shape);
  fixture f;
  QVERIFY(f.db.create_table("my t", fields({"a", "b"})));
  // One row, so truncate's effect can be checked on the catalogue.
  QVERIFY(f.db.insert("my t", {peer::value::sint(ftype::i32, 1), peer::value::sint(ftype::i32, 2)}));
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.open();
  f.select(current);
  f.since_now();
  f.prompt.answers = {QMessageBox::StandardButton(answer)};
  // The peer answers the operation's statement with a refusal.
  if (!server_ok) f.srv.peer.push_reply(peer::send(peer::fail_reply()));
  f.trigger(action.toLatin1().constData());
  QCOMPARE(f.sent(), sent);
  QCOMPARE(f.boxes(), boxes);
  // The question always offers Yes and No; the result box, when there is one, only Ok.
  QCOMPARE(f.prompt.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
  if (boxes.size() > 1) QCOMPARE(f.prompt.boxes[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(f.refreshes(), refreshes);
  QCOMPARE(f.shape(), shape);
  const auto table = f.db.table("my t");
  // The row is gone only for Yes with the server accepting: Yes with a refusal leaves one row.
  if (action == "truncate_act") QCOMPARE(table->rows.size(), size_t(answer == int(QMessageBox::Yes) && server_ok ? 0 : 1));
}

void main_window_db_test::field_editor_pages_open_once_and_close_by_sender() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a", "b"})));
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.open();
  f.select({"t", "a"});
  f.trigger("modify_col_act");
  f.select({"t"});
  f.trigger("view_field_act");
  f.select({"t", "a"});
  f.since_now();
  // No statement is sent and the earlier modify page at index 0 becomes current.
  f.trigger("modify_col_act");  // open already: brought to the front, not reloaded
  QCOMPARE(f.srv.statements().size(), f.mark);
  QCOMPARE(f.tabs()->currentIndex(), 0);
  f.select({"t", "b"});
  // Field b gets its own page, since pages are matched by field as well as table.
  f.trigger("modify_col_act");
  f.trigger("create_table_act");
  // Each new table design opens a page of its own, unlike the field pages.
  f.trigger("create_table_act");
  QCOMPARE(f.titles(), (QStringList{"modify field 'a' of table: t", "view fields of table: t",
                                    "modify field 'b' of table: t", "new table", "new table"}));
  QCOMPARE(f.tabs()->currentIndex(), 4);
  QCOMPARE(f.tabs()->tabBar()->tabTextColor(4), QColor(Qt::black));
  // Both designs propose tab1, since neither has been created and no table has that name.
  for (int i : {3, 4}) QCOMPARE(child<QLineEdit>(f.tabs()->widget(i), "table_le")->text(), QStringLiteral("tab1"));
  auto* view_page = f.tabs()->widget(1);
  // A view page cannot apply anything.
  QVERIFY(!child<QPushButton>(view_page, "apply_btn")->isEnabled());

  // Cancel on a page that is not current closes that page, not the current one, and does not
  // refresh.
  f.since_now();
  QPointer<QWidget> gone(view_page);
  // The cancelled page is closed by the sender of the click, not by the current index.
  child<QPushButton>(view_page, "cancel_btn")->click();
  QCOMPARE(f.titles(), (QStringList{"modify field 'a' of table: t", "modify field 'b' of table: t", "new table",
                                    "new table"}));
  // The removed page was index 1, before the current one at 4, so the same new table page is now
  // at 3.
  QCOMPARE(f.tabs()->currentIndex(), 3);
  QCOMPARE(f.refreshes(), 0);
  // Still alive right after the click: the page is deleted later, not inside its own signal.
  QVERIFY(gone);  // deleted later, not inside its own signal
  f.deferred_deletes();
  QVERIFY(!gone);

  // A successful apply on a page that is not current closes that page and refreshes.
  QWidget* modify_b = f.tabs()->widget(1);
  QTableWidget* grid = child<QTableWidget>(modify_b, "tableWidget");
  grid->setCurrentCell(1, 1);
  // The double click opens the type cell's combo box editor, which then takes i64.
  emit grid->cellDoubleClicked(1, 1);
  qobject_cast<QComboBox*>(grid->cellWidget(1, 1))->setCurrentText("i64");
  child<QPushButton>(modify_b, "apply_btn")->click();
  // The statement keeps b's third attribute, false, and changes only the type.
  QCOMPARE(f.sent(), QStringList{"alter table t modify b i64 ( false );"});
  QCOMPARE(f.boxes(), QStringList{"modify field result | modify field is successful!"});
  QCOMPARE(f.titles(), (QStringList{"modify field 'a' of table: t", "new table", "new table"}));
  QCOMPARE(f.refreshes(), 1);
  // The catalogue's second field of t now has type i64.
  QCOMPARE(f.db.table("t")->fields[1].type, ftype::i64);
}

// A new table's design typed in is asked about before its tab or the window closes (the safe
// answer keeps it); the name proposed is one no table has; a name taken is refused before
// anything is sent.
void main_window_db_test::a_table_design_is_work() {
  fixture f;
  QVERIFY(f.db.create_table("tab1", fields({"a"})));
  f.open();
  f.w->show();
  f.trigger("create_table_act");
  QWidget* page = f.tabs()->currentWidget();
  auto* name = child<QLineEdit>(page, "table_le");
  // tab1 exists, so the first free proposal is tab2.
  QCOMPARE(name->text(), QString("tab2"));
  // Untouched, it holds nothing to lose.
  emit f.tabs()->tabCloseRequested(f.tabs()->indexOf(page));
  QVERIFY(f.titles().isEmpty());
  QVERIFY(f.prompt.boxes.empty());

  f.trigger("create_table_act");
  page = f.tabs()->currentWidget();
  name = child<QLineEdit>(page, "table_le");
  child<QPushButton>(page, "add_btn")->click();
  // add_btn appends the second row; its name is set to age, which makes the design unsaved work.
  child<QTableWidget>(page, "tableWidget")->item(1, 0)->setText("age");
  const QString close_tab = "edits not applied | the tab 'new table' has edits not applied to the server, close it and lose them?";
  const QString quit = "edits not applied | these tabs have edits not applied to the server:\nnew table\nclose anyway and lose them?";
  const QString cancel = "cancel design | the table design of 'tab2' is not applied yet. close and drop it?";
  struct way {
    std::function<void()> act;
    QMessageBox::StandardButton keep;  // NoButton: Enter, the default
    QString box;
  };
  // Each way of leaving is tried with an answer that keeps the design: No, Escape, Cancel, or no
  // answer for the default.
  const way ways[] = {
      {[&] { emit f.tabs()->tabCloseRequested(0); }, QMessageBox::No, close_tab},
      {[&] { emit f.tabs()->tabCloseRequested(0); }, QMessageBox::Escape, close_tab},
      {[&] { emit f.tabs()->tabCloseRequested(0); }, QMessageBox::NoButton, close_tab},
      {[&] { f.trigger("quit_act"); }, QMessageBox::NoButton, quit},
      {[&] { f.w->close(); }, QMessageBox::Cancel, quit},
      {[&] { child<QPushButton>(page, "cancel_btn")->click(); }, QMessageBox::NoButton, cancel},
      {[&] { child<QPushButton>(page, "cancel_btn")->click(); }, QMessageBox::No, cancel},
  };
  for (const way& w : ways) {
    f.since_now();
    // NoButton queues no answer, so the box takes its default.
    if (w.keep != QMessageBox::NoButton) f.prompt.answers = {w.keep};
    w.act();
    QCOMPARE(f.boxes(), QStringList{w.box});
    // The default button of each question is one that keeps the design.
    QVERIFY(f.prompt.boxes[0].default_button == QMessageBox::No || f.prompt.boxes[0].default_button == QMessageBox::Cancel);
    QCOMPARE(f.titles(), QStringList{"new table"});
    QVERIFY(f.w->isVisible());
  }

  // A taken name is refused with its reason, before anything is sent.
  f.since_now();
  name->setText("tab1");
  child<QPushButton>(page, "apply_btn")->click();
  QCOMPARE(f.boxes(), QStringList{"create table result | create table 'tab1' is failed!\na table named 'tab1' is "
                                  "already in the database"});
  // The check against the table list refuses tab1 before any statement is sent.
  QCOMPARE(f.srv.statements().size(), f.mark);
  QCOMPARE(f.titles(), QStringList{"new table"});

  // Created: the tab goes unasked, and the next design proposes the next free name.
  f.since_now();
  name->setText("tab2");
  child<QPushButton>(page, "apply_btn")->click();
  // The design's two rows go out with their default type u32 and attribute true.
  QCOMPARE(f.sent(), QStringList{"create table tab2 ( f1 u32( true ), age u32( true ) );"});
  QVERIFY(f.titles().isEmpty());
  f.trigger("create_table_act");
  // tab2 now exists, so the next proposal is tab3.
  QCOMPARE(child<QLineEdit>(f.tabs()->currentWidget(), "table_le")->text(), QString("tab3"));
  f.since_now();
  QVERIFY(f.w->close());
  // A fresh, untouched design does not stop the window from closing.
  QVERIFY(f.prompt.boxes.empty());
}

void main_window_db_test::add_fields_retries_only_what_failed() {
  fixture f;
  QVERIFY(f.db.create_table("t", {{"a", ftype::i32, "true"}, {"b", ftype::str, "false"}}));
  f.open();
  f.select({"t"});
  f.trigger("new_field_act");
  QCOMPARE(f.titles(), QStringList{"add field to table: t"});
  auto* page = qobject_cast<col_info*>(f.tabs()->widget(0));
  QVERIFY(page);
  QTableWidget* grid = child<QTableWidget>(page, "tableWidget");
  QCOMPARE(grid->rowCount(), 2);
  // The third column shows a's attribute as text.
  QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("true"));
  // Rows of existing fields are read-only in every column.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) QVERIFY(!(grid->item(r, c)->flags() & Qt::ItemIsEditable));
  grid->setCurrentCell(0, 0);
  child<QPushButton>(page, "delete_btn")->click();  // an existing field's row stays
  QCOMPARE(grid->rowCount(), 2);
  child<QPushButton>(page, "add_btn")->click();
  child<QPushButton>(page, "add_btn")->click();
  // Two added rows: the new names are f3 and f4 for rows 2 and 3.
  QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("f4"));

  // A name already in the grid is refused before anything is sent.
  grid->item(3, 0)->setText("a");
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();
  QCOMPARE(f.sent(), QStringList{});
  // The grid's own check finds a twice and sends nothing.
  QCOMPARE(f.boxes(), QStringList{"create field result | create field 'a' is failed!\nfield name 'a' is used twice"});

  // Another client adds f4 meanwhile: f3 is created, f4 refused by the server.
  grid->item(3, 0)->setText("f4");
  // Adds f4 behind the page's back, so the page's f4 will be refused by the server.
  QVERIFY(f.db.run("alter table t add f4 i32( false );").ok);
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();
  // Each new field is its own statement, sent in row order even after one fails.
  QCOMPARE(f.sent(), (QStringList{"alter table t add f3 u32 ( true );", "alter table t add f4 u32 ( true );"}));
  QCOMPARE(f.boxes(), QStringList{"create field result | create field 'f4' is failed!"});
  QCOMPARE(f.titles(), QStringList{"add field to table: t"});
  // f3 is now counted as existing, so a, b and f3 make three existing rows.
  QCOMPARE(page->existing_row_count(), kk::u64(3));
  // f3's created row is locked like the others, so only the failed row can be changed.
  QVERIFY(!(grid->item(2, 0)->flags() & Qt::ItemIsEditable));

  grid->item(3, 0)->setText("f5");
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();
  // Only the retried row is sent; f3 is not created twice.
  QCOMPARE(f.sent(), QStringList{"alter table t add f5 u32 ( true );"});
  QCOMPARE(f.boxes(), QStringList{"create field result | create all field is successful!"});
  QCOMPARE(f.titles(), QStringList{});
  QCOMPARE(f.refreshes(), 1);
  // The tree lists fields in the server's order: f4 added by the other client came before f3.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  t*\n    a\n    b\n    f4\n    f3\n    f5\n"));
}

void main_window_db_test::modify_rename_and_new_table() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a", "b"})));
  f.open();
  f.select({"t", "b"});
  f.trigger("rename_col_act");
  QWidget* page = f.tabs()->widget(0);
  QTableWidget* grid = child<QTableWidget>(page, "tableWidget");
  // Only the field being renamed has an editable name.
  QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));
  grid->item(1, 0)->setText("a");
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();  // to another field's name: refused here
  QCOMPARE(f.sent(), QStringList{});
  // The duplicate name is refused by the page before anything is sent.
  QCOMPARE(f.boxes(), QStringList{"rename field result | rename field 'b' to 'a' is failed!\nfield name 'a' is used twice"});
  grid->item(1, 0)->setText("c d");
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();
  // A name with a space goes in brackets.
  QCOMPARE(f.sent(), QStringList{"alter table t rename b [c d];"});
  QCOMPARE(f.boxes(), QStringList{"rename field result | rename field 'b' to 'c d' is successful!"});
  QCOMPARE(f.titles(), QStringList{});
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  t\n    a\n    c d\n"));  // the renamed field is new to the tree

  f.trigger("create_table_act");
  page = f.tabs()->widget(0);
  child<QLineEdit>(page, "table_le")->setText("n/1");
  child<QPushButton>(page, "add_btn")->click();
  f.since_now();
  child<QPushButton>(page, "apply_btn")->click();
  // A new table page starts with one row, f1; add_btn adds f2, and the name with "/" goes in
  // brackets.
  QCOMPARE(f.sent(), QStringList{"create table [n/1] ( f1 u32( true ), f2 u32( true ) );"});
  QCOMPARE(f.boxes(), QStringList{"create table result | create table 'n/1' is successful!"});
  QCOMPARE(f.titles(), QStringList{});
  QCOMPARE(names_of(f.w->tables()), (QStringList{"t", "n/1"}));
}

void main_window_db_test::script_file_runs() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a"})));
  f.open();
  // The window shows from its constructor; when the first call to the server waits in an
  // event loop, the window becomes active there and the tree, taking the keyboard without a
  // current item, makes its first one current. A current table of the user's own does not
  // depend on that and stays current through the run's refresh.
  f.select({"t"});
  QTemporaryDir dir;
  // Writes the script, moves the mark, queues the file for the chooser and triggers the run.
  auto run = [&](const QByteArray& text) {
    const QString path = dir.filePath("s.sql");
    write_local(path, text);
    f.since_now();
    f.prompt.files.push_back({path});
    f.trigger("exec_sql_act");
  };
  // Three lines, one of them a comment: two statements reach the server.
  run("create table s ( a i32( false ) );\n// a comment\ninsert into s ( a ) values ( 7 );\n");
  QCOMPARE(f.prompt.choosers.at(0).caption, QStringLiteral("open sql file to execute"));
  QCOMPARE(f.sent().size(), 2);
  QVERIFY(f.sent()[1].startsWith("insert into s"));
  QCOMPARE(f.boxes(), QStringList{"execute infomation | the sql execute sussesful total!"});
  QCOMPARE(f.refreshes(), 1);
  // The created table appears after t, which stays current through the refresh.
  QCOMPARE(f.shape(), QStringLiteral("ruv_mdb+\n  t*\n    a\n  s\n    a\n"));

  // A failure in the middle: the statements before it stay, its own entry is in the log, the
  // rest is not run, and the tree is refreshed (what ran may have created or dropped tables).
  run("truncate table s;\ndrop table nope;\ntruncate table t;\n");
  // The third statement is never sent once the second fails.
  QCOMPARE(f.sent(), (QStringList{"truncate table s;", "drop table nope;"}));
  QCOMPARE(f.boxes(), QStringList{"execute infomation | the sql \"drop table nope;\" execute failed!"});
  QCOMPARE(f.refreshes(), 1);
  const QString log = f.ui()->textEdit->toPlainText();
  // Newest first: the failed statement on top, then the one before it, then the earlier run.
  QVERIFY(log.indexOf("drop table nope;") < log.indexOf("truncate table s;"));
  QVERIFY(log.indexOf("truncate table s;") < log.indexOf("create table s"));
  QVERIFY(log.contains("failed"));
  // The first truncate held although a later statement failed.
  QVERIFY(f.db.table("s")->rows.empty());

  // A text that does not parse runs nothing.
  const QByteArray bad = "truncate table s;\nthis is no statement;\n";
  run(bad);
  QCOMPARE(f.sent(), QStringList{});
  // The position is the offset of the first bad statement: "truncate table s;\n" is 18 characters,
  // so 18.
  QCOMPARE(f.boxes(), QStringList{QStringLiteral("sql parse failed | the sql parsed failed at position: %1")
                                      .arg(bad.indexOf("this"))});
  // A text that does not parse ran nothing and so needs no refresh.
  QCOMPARE(f.refreshes(), 0);

  // No file chosen: nothing at all.
  f.since_now();
  // No file is queued, so the chooser returns none and the run stops there.
  f.trigger("exec_sql_act");
  QCOMPARE(f.boxes(), QStringList{});
  QCOMPARE(f.srv.statements().size(), f.mark);
}

namespace {

// Caps the process's address space at its present size plus `headroom` bytes while it lives:
// an allocation beyond that fails as it would on a machine without the memory.
class address_space_cap {
 public:
  explicit address_space_cap(kk::u64 headroom) {
    // The current limits are saved for the destructor; a failed getrlimit leaves the cap unset.
    ok_ = getrlimit(RLIMIT_AS, &old_) == 0;
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      // The first field of statm is the process's total size in pages; a file that cannot be read
      // leaves pages 0 and ok false.
      if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit cap = old_;
    // For 100000 pages of 4096 bytes and 8 GiB headroom the soft limit is 409600000 bytes plus 8
    // GiB.
    cap.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
    // The cap is set only if the size was read and it stays within the hard limit, unless that is
    // unlimited; ok_ is true only when every step worked.
    ok_ = ok_ && pages > 0 && (old_.rlim_max == RLIM_INFINITY || cap.rlim_cur <= old_.rlim_max) &&
          setrlimit(RLIMIT_AS, &cap) == 0;
  }
  ~address_space_cap() {
    // The old limits are restored only when the cap was actually set.
    if (ok_) setrlimit(RLIMIT_AS, &old_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
};

}  // namespace

// A script file bigger than the memory left: reading it fails, the command ends without
// running anything, and the window goes on as it stood.
void main_window_db_test::a_script_file_larger_than_memory_runs_nothing() {
  fixture f;
  QVERIFY(f.db.create_table("t", fields({"a"})));
  f.open();
  QTemporaryDir dir;
  const QString huge = dir.filePath("huge.sql");
  write_local(huge, "truncate table t;\n");
  // Sparse: 64 GiB of size that takes no room on the disk.
  if (!QFile::resize(huge, qint64(1) << 36)) QSKIP("the file system has no sparse files of 64 GiB");
  f.since_now();
  f.prompt.files.push_back({huge});
  {
    // 8 GiB of headroom is well below the file's 64 GiB, so reading it whole cannot be allocated;
    // the cap is lifted at the end of this block.
    const address_space_cap cap(kk::u64(8) << 30);
    if (!cap.ok()) QSKIP("the address space cannot be capped");
    f.trigger("exec_sql_act");
  }
  // The chooser was shown once, but no statement, box or refresh followed.
  QCOMPARE(f.prompt.choosers.size(), std::size_t(1));
  QCOMPARE(f.sent(), QStringList{});
  QCOMPARE(f.boxes(), QStringList{});
  QCOMPARE(f.refreshes(), 0);

  // The next run works as ever.
  const QString small = dir.filePath("s.sql");
  write_local(small, "truncate table t;\n");
  f.since_now();
  f.prompt.files.push_back({small});
  f.trigger("exec_sql_act");
  // After the failed read the same action works normally on a small file.
  QCOMPARE(f.sent(), QStringList{"truncate table t;"});
  QCOMPARE(f.boxes(), QStringList{"execute infomation | the sql execute sussesful total!"});
}

namespace {

// One transfer through the window: the current item, the action, how the user fills the
// dialog, and what must follow.
struct transfer_case {
  const char* name;
  QStringList current;
  const char* action;
  // Left null for a cancelled dialog: then no step is queued.
  std::function<void(fixture&, QDialog&, const QString& local)> fill;  // then OK
  std::function<void(fixture&, const QString& local)> before;          // server and local files
  QString dialog;                                                      // class | title | preset path
  QStringList sent;  // "%L" stands for the local path
  QStringList boxes;
  int refreshes;
  // Checks on the catalogue or local file after the transfer; may be empty.
  std::function<void(fixture&, const QString& local)> after;
};

QString local_path(const QString& s, const QString& local) {
  QString out = s;
  // Replaces every %L, so the expected text can name the per-test local path.
  return out.replace("%L", local);
}

const std::vector<transfer_case>& transfer_cases() {
  // Built once on the first call; the data function and each test run read the same vector.
  static const std::vector<transfer_case> cases = {
      {"export, server, slash in the table name",
       {"a/b"},
       "export_act",
       [](fixture&, QDialog&, const QString&) {},
       {},
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {"select * from [a/b] export as csv split by \",\" path=\"a_b_" + stamp + ".csv\";"},
       {"export table result | export table 'a/b' to file 'a_b_" + stamp + ".csv' is successful!"},
       0,
       [](fixture& f, const QString&) { QCOMPARE(f.db.file(("a_b_" + stamp + ".csv").toStdString()).value(), std::string("1\n")); }},
      {"export, server, file exists",
       {"a/b"},
       "export_act",
       [](fixture&, QDialog&, const QString&) {},
       [](fixture& f, const QString&) { f.db.put_file(("a_b_" + stamp + ".csv").toStdString(), "old"); },
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {"select * from [a/b] export as csv split by \",\" path=\"a_b_" + stamp + ".csv\";"},
       {"export table result | export table 'a/b' to file 'a_b_" + stamp + ".csv' is failed!"},
       0,
       [](fixture& f, const QString&) { QCOMPARE(f.db.file(("a_b_" + stamp + ".csv").toStdString()).value(), std::string("old")); }},
      {"export, server, file replaced, typed separator",
       {"a/b"},
       "export_act",
       [](fixture& f, QDialog& d, const QString&) {
         // Replace mode turns the statement's path= into path+=.
         f.replace(d);
         // The two typed separator characters reach the statement as hex escapes.
         child<QComboBox>(&d, "sp_cmb")->setEditText("\"|");
       },
       [](fixture& f, const QString&) { f.db.put_file(("a_b_" + stamp + ".csv").toStdString(), "old"); },
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {"select * from [a/b] export as csv split by \"\\x22\\x7c\" path+=\"a_b_" + stamp + ".csv\";"},
       {"export table result | export table 'a/b' to file 'a_b_" + stamp + ".csv' is successful!"},
       0,
       [](fixture& f, const QString&) { QCOMPARE(f.db.file(("a_b_" + stamp + ".csv").toStdString()).value(), std::string("1\n")); }},
      {"export, client, new file",
       {"a/b"},
       "export_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       {},
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {"select * from [a/b] export as csv split by \",\" as raw;"},
       {"export table result | export table 'a/b' to file '%L' is successful!"},
       0,
       [](fixture&, const QString& local) { QCOMPARE(read_local(local), QByteArray("1\n")); }},
      {"export, client, file exists",
       {"a/b"},
       "export_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       [](fixture&, const QString& local) { write_local(local, "old"); },
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {},  // refused here, before anything is sent, and the box says why
       {"export table result | export table 'a/b' to file '%L' is failed!\nthe file '%L' already exists and the "
        "replace mode is off"},
       0,
       [](fixture&, const QString& local) { QCOMPARE(read_local(local), QByteArray("old")); }},
      {"export, client, file replaced",
       {"a/b"},
       "export_act",
       [](fixture& f, QDialog& d, const QString& local) {
         // Client mode, then replace mode, so the existing local file is overwritten.
         f.go_client(d, local);
         f.replace(d);
       },
       [](fixture&, const QString& local) { write_local(local, "old"); },
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {"select * from [a/b] export as csv split by \",\" as raw;"},
       {"export table result | export table 'a/b' to file '%L' is successful!"},
       0,
       [](fixture&, const QString& local) { QCOMPARE(read_local(local), QByteArray("1\n")); }},
      {"export, cancelled",
       {"a/b"},
       "export_act",
       nullptr,
       {},
       "import_csv_dlg | export table: a/b to csv/csvs file | a_b_" + stamp + ".csv",
       {},
       {},
       0,
       {}},
      {"import, server, csvs, tab separator",
       {"a/b"},
       "import_act",
       [](fixture&, QDialog& d, const QString&) {
         child<QRadioButton>(&d, "csvs_rb")->click();
         // Index 5 of the separator list is the tab, as the statement shows.
         child<QComboBox>(&d, "sp_cmb")->setCurrentIndex(5);
       },
       [](fixture& f, const QString&) { f.db.put_file(("a_b_" + stamp + ".csv").toStdString(), "x\n2\n3\n"); },
       "import_csv_dlg | import data from csv/csvs file to table: a/b | a_b_" + stamp + ".csv",
       {"import [a/b] from csvs split by \"\t\" path=\"a_b_" + stamp + ".csv\";"},
       {"import table result | import file 'a_b_" + stamp + ".csv' to table 'a/b' is successful!"},
       0,
       [](fixture& f, const QString&) { QCOMPARE(f.db.table("a/b")->rows.size(), size_t(3)); }},
      {"import, client",
       {"a/b"},
       "import_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       [](fixture&, const QString& local) { write_local(local, "5\n"); },
       "import_csv_dlg | import data from csv/csvs file to table: a/b | a_b_" + stamp + ".csv",
       {"import [a/b] from csv split by \",\" from raw \"\\x35\\x0a\";"},
       {"import table result | import file '%L' to table 'a/b' is successful!"},
       0,
       [](fixture& f, const QString&) { QCOMPARE(f.db.table("a/b")->rows.size(), size_t(2)); }},
      {"save, server, sql format",
       {"a/b"},
       "save_tab_act",
       [](fixture&, QDialog& d, const QString&) { child<QRadioButton>(&d, "sql_rb")->click(); },
       {},
       "save_tab_dlg | save table 'a/b' to file | a_b_" + stamp + ".bin",
       {"save [a/b] as sql path=\"a_b_" + stamp + ".bin\";"},
       {"save table result | save table 'a/b' to file 'a_b_" + stamp + ".bin' is successful!"},
       1,
       [](fixture& f, const QString&) { QVERIFY(f.db.file(("a_b_" + stamp + ".bin").toStdString())); }},
      {"save, client, file exists",
       {"a/b"},
       "save_tab_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       [](fixture&, const QString& local) { write_local(local, "old"); },
       "save_tab_dlg | save table 'a/b' to file | a_b_" + stamp + ".bin",
       {},
       {"save table result | save table 'a/b' to file '%L' is failed!\nthe file '%L' already exists and the replace "
        "mode is off"},
       1,
       [](fixture&, const QString& local) { QCOMPARE(read_local(local), QByteArray("old")); }},
      {"load, bin, server",
       {},
       "load_tab_act",
       [](fixture&, QDialog& d, const QString&) {
         child<QLineEdit>(&d, "tab_le")->setText("t2");
         // The bin load needs both a table name and a server path.
         child<QLineEdit>(&d, "s_path_le")->setText("/srv/p.bin");
       },
       [](fixture& f, const QString&) { f.db.put_file("/srv/p.bin", "bytes"); },
       "load_tab_dlg | load table from file | ",
       {"load t2 from bin path=\"/srv/p.bin\";"},
       {"load table result | load file '/srv/p.bin' to as table 't2' is successful!"},
       1,
       {}},
      {"load, bin, no table name: refused by the dialog before it is shown",
       {},
       "load_tab_act",
       [](fixture&, QDialog& d, const QString&) { child<QLineEdit>(&d, "s_path_le")->setText("/srv/p.bin"); },
       {},
       "load_tab_dlg | load table from file | ",
       {},
       {"table name information | the input table's name is empty."},
       0,
       {}},
      {"load, sql, no table name",
       {},
       "load_tab_act",
       [](fixture&, QDialog& d, const QString&) {
         // In sql mode no table name is needed; the statement carries ignored_table_name instead.
         child<QRadioButton>(&d, "sql_rb")->click();
         child<QLineEdit>(&d, "s_path_le")->setText("/srv/x.sql");
       },
       [](fixture& f, const QString&) { f.db.put_file("/srv/x.sql", "whatever"); },
       "load_tab_dlg | load table from file | ",
       {"load ignored_table_name from sql path=\"/srv/x.sql\";"},
       {"load table result | load file '/srv/x.sql' as table is successful!"},
       1,
       {}},
      {"load, sql, no path: refused by the dialog, nothing sent",
       {},
       "load_tab_act",
       [](fixture&, QDialog& d, const QString&) { child<QRadioButton>(&d, "sql_rb")->click(); },
       {},
       "load_tab_dlg | load table from file | ",
       {},
       {"table path information | the input table's path is empty."},
       0,
       {}},
      {"backup, client",
       {},
       "backup_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       {},
       "save_tab_dlg | backup database to file | ruv_mdb_" + stamp + ".rbk",
       {"backup as bin as raw;"},
       {"backup result(Client) | backup database to file '%L' is successful!"},
       1,
       [](fixture&, const QString& local) { QVERIFY(read_local(local).contains("create table")); }},
      {"backup, server, replace",
       {},
       "backup_act",
       [](fixture& f, QDialog& d, const QString&) { f.replace(d); },
       {},
       "save_tab_dlg | backup database to file | ruv_mdb_" + stamp + ".rbk",
       {"backup as bin path+=\"ruv_mdb_" + stamp + ".rbk\";"},
       {"backup result(Server) | backup database to file 'ruv_mdb_" + stamp + ".rbk' is successful!"},
       1,
       {}},
      {"restore, server",
       {},
       "restore_act",
       [](fixture&, QDialog&, const QString&) {},
       [](fixture& f, const QString&) { f.db.put_file(("ruv_mdb_" + stamp + ".rbk").toStdString(), "db"); },
       "load_tab_dlg | restore database from file | ruv_mdb_" + stamp + ".rbk",
       {"restore from bin path=\"ruv_mdb_" + stamp + ".rbk\";"},
       {"restore result(Server) | restore database frome file 'ruv_mdb_" + stamp + ".rbk' is successful!"},
       1,
       {}},
      {"restore, client",
       {},
       "restore_act",
       [](fixture& f, QDialog& d, const QString& local) { f.go_client(d, local); },
       [](fixture&, const QString& local) { write_local(local, "ab"); },
       "load_tab_dlg | restore database from file | ruv_mdb_" + stamp + ".rbk",
       {"restore from bin from raw \"\\x61\\x62\";"},
       {"restore result(Client) | restore database frome file '%L' is successful!"},
       1,
       {}},
  };
  return cases;
}

}  // namespace

void main_window_db_test::transfers_data() {
  QTest::addColumn<int>("i");
  // Each row is named by its case and carries the case's index.
  for (size_t i = 0; i < transfer_cases().size(); ++i) QTest::newRow(transfer_cases()[i].name) << int(i);
}

void main_window_db_test::transfers() {
  QFETCH(int, i);
  const transfer_case& c = transfer_cases()[size_t(i)];
  fixture f;
  QVERIFY(f.db.create_table("a/b", fields({"x"})));
  QVERIFY(f.db.insert("a/b", {peer::value::sint(ftype::i32, 1)}));
  f.open();
  QTemporaryDir dir;
  const QString local = dir.filePath("local.file");
  // Prepares the server or local files the case needs before the dialog opens.
  if (c.before) c.before(f, local);
  f.select(c.current);
  f.since_now();
  QString shown;
  if (c.fill) {
    // The dialogs seam runs the queued step when the dialog is shown: it reads the preset path,
    // lets the case fill the dialog, then accepts it.
    f.dialogs.steps.push_back([&](QDialog& d) {
      // The preset path as the dialog shows it before the user changes anything.
      shown = child<QLineEdit>(&d, "s_path_le")->text();
      c.fill(f, d, local);
      d.accept();
    });
  }
  f.trigger(c.action);
  QCOMPARE(f.dialogs.shown.size(), size_t(1));
  // Without a step the dialog is not accepted, and the expected preset is copied into shown, so
  // only class and title are compared.
  if (!c.fill) shown = c.dialog.section(" | ", 2);
  // Compared in the same class | title | preset path form as the case's dialog string.
  QCOMPARE(f.dialogs.shown[0].class_name + " | " + f.dialogs.shown[0].title + " | " + shown, c.dialog);
  QStringList sent, boxes;
  // %L in expected statements and boxes becomes this test's local path.
  for (const QString& s : c.sent) sent << local_path(s, local);
  for (const QString& b : c.boxes) boxes << local_path(b, local);
  QCOMPARE(f.sent(), sent);
  QStringList outcome;
  for (const QString& b : f.boxes())
    if (!b.startsWith("client mode information") && !b.startsWith("replace mode information")) outcome << b;
  QCOMPARE(outcome, boxes);
  QCOMPARE(f.refreshes(), c.refreshes);
  if (c.after) c.after(f, local);
}

void main_window_db_test::reconnect_keeps_tabs_and_edits() {
  fixture f;
  QVERIFY(f.db.create_table("t", {{"id", ftype::i32, "false"}, {"s", ftype::str, "false"}}));
  QVERIFY(f.db.insert("t", {peer::value::sint(ftype::i32, 1), peer::value::text("one")}));
  f.open();
  QPushButton* button = f.w->connection_button();
  // The connection button shows the connected icon right after the login.
  QVERIFY(same_icon(button->icon(), ":/img/connect.svg"));
  f.select({"t"});
  f.trigger("view_data_act");
  f.select({"t", "s"});
  f.trigger("modify_col_act");
  auto* view = qobject_cast<data_view*>(f.tabs()->widget(0));
  // A pending edit that must survive the dropped connection and both reconnects.
  QVERIFY(view->model()->setData(view->model()->index(0, 1), QString("uno"), Qt::EditRole));
  const QStringList titles = f.titles();
  const QString tree = f.shape();

  // The server drops the connection during a refresh: everything stays.
  f.srv.peer.push_reply(peer::send_and_close({}));
  f.since_now();
  f.trigger("refresh_act");
  QCOMPARE(f.titles(), titles);
  QCOMPARE(f.shape(), tree);
  QVERIFY(view->has_pending_edits());

  // A reconnect logs in again, says so, refreshes and shows the connected icon.
  QVERIFY(f.db.create_table("u", fields({"c"})));
  f.since_now();
  f.trigger("reconnect_act");
  QCOMPARE(f.boxes(), QStringList{"reconnect information | reconnect sussesful!"});
  // The peer saw two connections: the first login and the reconnect.
  QCOMPARE(f.srv.peer.connections(), size_t(2));
  QCOMPARE(f.refreshes(), 1);
  // The reconnect's refresh finds u, created while the connection was gone.
  QCOMPARE(names_of(f.w->tables()), (QStringList{"t", "u"}));
  QVERIFY(same_icon(button->icon(), ":/img/connect.svg"));
  QCOMPARE(f.titles(), titles);
  QVERIFY(view->has_pending_edits());
  QCOMPARE(view->model()->data(view->model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("uno"));

  // The server refuses the next login: the failure is said, the icon stays disconnected, the
  // tabs and edits stay.
  f.srv.peer.refuse_connections();
  f.since_now();
  f.trigger("reconnect_act");
  // The box adds the system's text for a refused connection on a second line.
  QCOMPARE(f.boxes(), QStringList{"reconnect information | reconnect failed!\n" +
                                   QString::fromLocal8Bit(std::strerror(ECONNREFUSED))});
  QVERIFY(same_icon(button->icon(), ":/img/disconnect.svg"));
  QCOMPARE(f.titles(), titles);
  QVERIFY(view->has_pending_edits());
  f.trigger("refresh_act");  // no connection: the tree stays too
  // The table list is still the one from the last good refresh.
  QCOMPARE(names_of(f.w->tables()), (QStringList{"t", "u"}));
  QCOMPARE(f.titles(), titles);
}

QTEST_MAIN(main_window_db_test)
#include "main_window_db_test.moc"
