// The script tab against the catalogue server: whole-script runs, failures, parse failures,
// log batches, a stale parse, titles, completion wiring and saving.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include "query/wire.h"
#include "dataview/search_tab_dlg.h"
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "client/ruv_sql_lib_mem.h"
#include "editor/auto_list.h"
#include "editor/editor.h"
#include "script_tab/sql_script_editor.h"
#include "editor/scroll_area.h"
#include "editor/linenumber_wt.h"
#include "editor/search_dlg.h"
#include "ui_base/sys_config.h"
#include "sqllib/library_startup.h"
#include "query/db_ctx.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/test_peer.h"
#include "tests/support/scripted_prompt.h"

using namespace ruv;

namespace {

kk::adt::string::string str(const QByteArray& b) { return kk::adt::string_from_bytes(b.constData(), kk::u64(b.size())); }

struct fixture {
  peer::catalogue db;
  peer::test_peer server;
  test::scripted_prompt prompt;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  std::vector<QByteArray> flushed;  // each batch of log entries
  bool connected = false;
  fixture() {
    db.install(server);
    db.create_table("t", {{"a", peer::ftype::i32, ""}});
    db.insert("t", {peer::value::sint(peer::ftype::i32, 5)});
    connected = ruv::wire_connect("127.0.0.1", server.port(), "u", "p");
  }
  ~fixture() { ruv::wire_exit(); }
  std::unique_ptr<sql_script_editor> tab(const QByteArray& text) {
    auto t = std::make_unique<sql_script_editor>(&ctx, str(text));
    t->set_log_sink([this](const kk::adt::string::string& s) { flushed.emplace_back(s.data, int(s.size)); });
    return t;
  }
  // The tab on screen at `size`; null when the window system did not show it.
  std::unique_ptr<sql_script_editor> shown_tab(const QByteArray& text, QSize size = {600, 400}) {
    auto t = tab(text);
    t->resize(size);
    t->show();
    return QTest::qWaitForWindowExposed(t.get()) ? std::move(t) : nullptr;
  }
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& h : db.log()) out.push_back(h.text);
    return out;
  }
};

int occurrences(const QByteArray& hay, const QByteArray& needle) { return hay.count(needle); }

// The tab as it is on screen.
QImage shot(QWidget& w) {
  QImage img(w.size(), QImage::Format_ARGB32);
  img.fill(Qt::gray);
  w.render(&img);
  return img;
}

// The pixels of a band [x0, x1) x [y0, y1) darker than `below` (the text's, or the grey of
// the gutter's numbers): their leftmost and rightmost x, or -1.
struct ink_span {
  int left = -1, right = -1, count = 0;
};
ink_span ink(const QImage& img, int x0, int x1, int y0, int y1, int below = 128) {
  ink_span s;
  for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
      if (img.pixelColor(x, y).lightness() < below) {
        if (s.left < 0) s.left = x;
        s.right = x;
        ++s.count;
      }
  return s;
}

void commit(QWidget* w, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(w, &e);
}

// Restores the configuration a test changed.
struct config_guard {
  sys_config_block saved = sys_config;
  ~config_guard() { static_cast<sys_config_block&>(sys_config) = saved; }
};

}  // namespace

class script_tab_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kk::library_startup(); }

  void empty_script_succeeds_without_tabs() {
    for (const char* text : {"", "  \n# nothing here\n/* nor /* here */ */ "}) {
      fixture f;
      QVERIFY(f.connected);
      auto t = f.tab(text);
      QSignalSpy done(t.get(), &sql_script_editor::executed);
      t->exec_sql();
      QVERIFY2(done.count() == 1, qPrintable(f.prompt.last_text()));
      QCOMPARE(done.at(0).at(0).toBool(), true);
      QCOMPARE(f.prompt.last_text(), QString("the sql execute sussesful total!"));
      QCOMPARE(t->result_tabs()->count(), 0);
      QVERIFY(t->result_tabs()->isHidden());
      QVERIFY(f.sent().empty());
    }
  }

  // A run's results are on screen when its box asks (the box's own loop lays the window
  // out), and stay there through the tree's refresh that `executed` starts: nothing that runs
  // meanwhile finds the result area hidden with tabs in it.
  void results_show_before_the_runs_box_data() {
    QTest::addColumn<bool>("whole");
    QTest::newRow("the whole script") << true;
    QTest::newRow("the cursor's line") << false;
  }
  void results_show_before_the_runs_box() {
    QFETCH(bool, whole);
    fixture f;
    QVERIFY(f.connected);
    auto t = f.shown_tab("select * from t;\n");
    QVERIFY(t);
    QTabWidget* area = t->result_tabs();
    const auto on_screen = [&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      return area->isVisible() && area->count() > 0 && area->height() > area->tabBar()->height();
    };
    bool at_box = false, at_executed = false;
    f.prompt.on_box = [&](const test::shown_box&) { at_box = on_screen(); };
    connect(t.get(), &sql_script_editor::executed, t.get(), [&] { at_executed = on_screen(); });
    if (whole) t->exec_sql();
    else t->exec_cur(false);
    QCOMPARE(f.prompt.last_text(), QString("the sql execute sussesful total!"));
    QVERIFY(at_box);
    QVERIFY(at_executed);
    QVERIFY(on_screen());
  }

  void failure_in_the_middle_stops_the_run() {
    fixture f;
    auto t = f.tab("select * from t;\nselect * from nosuch;\ninsert into t (a) values (9);\n");
    QSignalSpy done(t.get(), &sql_script_editor::executed);
    t->exec_sql();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(t->result_tabs()->count(), 1);
    QVERIFY(!t->result_tabs()->isHidden());
    QCOMPARE(t->statement_of(0), QString("select * from t;"));
    QCOMPARE(f.prompt.boxes.back().title, QString("execute infomation"));
    QCOMPARE(f.prompt.last_text(), QString("the sql \"select * from nosuch;\" execute failed!"));
    const auto sent = f.sent();
    QCOMPARE(sent.size(), size_t(2));  // the third statement never reached the server
    QCOMPARE(f.db.table("t")->rows.size(), size_t(1));
    // Both entries reach the log, the refused one included.
    QCOMPARE(f.flushed.size(), size_t(1));
    QCOMPARE(occurrences(f.flushed[0], "nosuch"), 1);
    QCOMPARE(occurrences(f.flushed[0], "from t;"), 1);
  }

  // A run that finds no connection sends nothing and says so, not that the statement failed.
  void a_run_without_a_connection_says_there_is_none() {
    fixture f;
    auto t = f.tab("select * from t;\n");
    ruv::wire_exit();
    f.prompt.boxes.clear();
    QSignalSpy done(t.get(), &sql_script_editor::executed);
    t->exec_sql();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(f.prompt.boxes.size(), size_t(1));
    QCOMPARE(f.prompt.boxes[0].title, QString("execute infomation"));
    QCOMPARE(f.prompt.last_text(), QString("the sql \"select * from t;\": not sent: there is no connection to the server."));
    QVERIFY(f.sent().empty());
  }

  // A script longer than what is given to the session's thread at once: every statement up
  // to the failure reaches the server in order, nothing after it.
  void a_long_script_is_sent_whole_up_to_its_failure() {
    fixture f;
    QByteArray text;
    std::vector<std::string> expected;
    for (int i = 0; i < 700; ++i) {
      const std::string s = i == 600 ? "insert into nosuch (a) values (1);" : "insert into t (a) values (" + std::to_string(i) + ");";
      text += QByteArray::fromStdString(s) + "\n";
      if (i <= 600) expected.push_back(s);
    }
    auto t = f.tab(text);
    QSignalSpy done(t.get(), &sql_script_editor::executed);
    t->exec_sql();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(f.prompt.last_text(), QString("the sql \"insert into nosuch (a) values (1);\" execute failed!"));
    QCOMPARE(f.sent(), expected);
    QCOMPARE(f.db.table("t")->rows.size(), size_t(601));
  }

  void result_grids_with_rows_offer_the_cell_search() {
    fixture f;
    auto t = f.tab("select * from t;\n");
    t->exec_sql();
    QCOMPARE(t->result_tabs()->count(), 1);
    auto* rows = qobject_cast<QTableView*>(t->result_tabs()->widget(0));
    QVERIFY(rows);
    QCOMPARE(rows->horizontalHeader()->sortIndicatorSection(), -1);  // no sort claimed
    QCOMPARE(rows->actions().size(), 1);
    QCOMPARE(rows->actions().at(0)->text(), QString("find text"));
    auto* dlg = rows->findChild<search_tab_dlg*>();
    QVERIFY(dlg);
    rows->actions().at(0)->trigger();
    QVERIFY(dlg->isVisible());
    QPointer<search_tab_dlg> gone(dlg);
    t->close_all_tab(true);
    QVERIFY(gone.isNull());  // the dialog goes with its grid
  }

  // The grid's "find text" key (ctrl+shift+f) is the grid's: pressed in the editor it opens
  // nothing; pressed in the grid it opens the grid's cell search.
  void the_grid_find_key_acts_in_the_grid_only() {
    fixture f;
    auto t = f.tab("select * from t;\n");
    t->show();
    QApplication::setActiveWindow(t.get());
    QVERIFY(QTest::qWaitForWindowActive(t.get()));
    t->exec_sql();
    auto* rows = qobject_cast<QTableView*>(t->result_tabs()->widget(0));
    QVERIFY(rows);
    auto* dlg = rows->findChild<search_tab_dlg*>();
    QVERIFY(dlg);
    t->editor_widget()->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->editor_widget()));
    QTest::keyClick(t->editor_widget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(t->editor_widget()->text(), QByteArray("select * from t;\n"));
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dlg->isVisible());
    dlg->reject();
  }

  // The tabs a run leaves are those each statement's result added one after the other:
  // titles, tooltips, close buttons and the current tab (the last one); and on screen the
  // same tab rectangles and buttons as a tab widget filled the plain way, tab by tab, whether
  // the run starts from no tabs (the script) or adds to tabs on screen (a selection), and
  // whether it ends in a failure.
  void a_run_leaves_its_tabs_as_added_one_by_one() {
    QByteArray long_stmt = "select * from t where a == 5";
    while (long_stmt.size() < 300) long_stmt += " && a == 5";
    long_stmt += ";";
    const QString e(QChar(0x2026));
    const struct row {
      const char* name;
      QByteArray script;
      int selection_runs;  // 0: the whole script; n: its text as a selection n times
      QStringList titles;
    } rows[] = {
        {"three selects", "select * from t;\nselect a from t;\nselect * from t where a == 5;", 0,
         {"select * from t;", "select a from t;", "select * from t where a == 5;"}},
        {"lines, ampersands and a long one", "select *\nfrom t;\nselect * from t where a == 5 && a == 5;\n" + long_stmt, 0,
         {"select *" + e, "select * from t where a == 5 &&&& a == 5;", ""}},
        {"a failure after two", "select a from t;\nselect * from t;\nselect * from nosuch;\nselect a from t;", 0,
         {"select a from t;", "select * from t;"}},
        {"a selection run twice adds up", "select a from t;\nselect * from t;", 2,
         {"select a from t;", "select * from t;", "select a from t;", "select * from t;"}},
        {"many", QByteArray("select a from t;\n").repeated(60), 0, {}},
    };
    for (const row& r : rows) {
      fixture f;
      auto t = f.shown_tab(r.script, {900, 600});
      QVERIFY2(t, r.name);
      if (r.selection_runs == 0) {
        t->exec_sql();
      } else {
        for (int k = 0; k < r.selection_runs; ++k) {
          doc_add_selection(t->editor_widget()->document(), {0, r.script.size()});
          t->exec_sel(true);
        }
      }
      QTabWidget* tabs = t->result_tabs();
      QTabBar* bar = tabs->tabBar();
      QVERIFY2(tabs->isVisible(), r.name);
      const int n = r.titles.isEmpty() ? 60 : r.titles.size();
      QCOMPARE(tabs->count(), n);
      QCOMPARE(tabs->currentIndex(), n - 1);
      QCOMPARE(tabs->currentWidget(), tabs->widget(n - 1));
      QVERIFY2(tabs->widget(n - 1)->isVisible(), r.name);
      // The plain way: each tab added with its title and tooltip and made current, in a tab
      // widget of the same size and style beside it.
      auto* plain_widget = new QTabWidget(t.get());
      QTabWidget& plain = *plain_widget;
      plain.setTabPosition(tabs->tabPosition());
      plain.setMovable(tabs->isMovable());
      plain.setTabsClosable(true);
      plain.resize(tabs->size());
      for (int i = 0; i < n; ++i) {
        const QString want = r.titles.isEmpty() ? QString("select a from t;") : r.titles[i];
        if (!want.isEmpty()) QVERIFY2(tabs->tabText(i) == want, qPrintable(QString(r.name) + ": " + tabs->tabText(i)));
        QCOMPARE(tabs->tabToolTip(i), elide_statement(t->statement_of(i), 4 * sql_script_editor::title_max));
        QVERIFY2(bar->isTabVisible(i), r.name);
        QVERIFY2(!tabs->widget(i)->isHidden() == (i == n - 1), r.name);
        const int at = plain.addTab(new QWidget, tabs->tabText(i));
        plain.setTabToolTip(at, tabs->tabToolTip(i));
        plain.setCurrentIndex(at);
      }
      plain.show();
      QTest::qWait(20);
      QVERIFY2(plain.tabBar()->isVisible(), r.name);
      QCOMPARE(bar->currentIndex(), plain.tabBar()->currentIndex());
      for (int i = 0; i < n; ++i) {
        QCOMPARE(bar->tabRect(i), plain.tabBar()->tabRect(i));
        QWidget* button = bar->tabButton(i, QTabBar::RightSide) ? bar->tabButton(i, QTabBar::RightSide)
                                                                : bar->tabButton(i, QTabBar::LeftSide);
        QWidget* plain_button = plain.tabBar()->tabButton(i, QTabBar::RightSide) ? plain.tabBar()->tabButton(i, QTabBar::RightSide)
                                                                                : plain.tabBar()->tabButton(i, QTabBar::LeftSide);
        QVERIFY2(button && plain_button, r.name);
        QVERIFY2(button->geometry() == plain_button->geometry(), qPrintable(QString("%1, tab %2").arg(r.name).arg(i)));
        QCOMPARE(button->isVisible(), plain_button->isVisible());
      }
      // The bar looks as the plain one does.
      QImage mine(bar->size(), QImage::Format_ARGB32), theirs(plain.tabBar()->size(), QImage::Format_ARGB32);
      QCOMPARE(mine.size(), theirs.size());
      bar->render(&mine);
      plain.tabBar()->render(&theirs);
      QVERIFY2(mine == theirs, r.name);
      // Closing every tab leaves none; a new run starts afresh.
      t->close_all_tab(true);
      QCOMPARE(tabs->count(), 0);
      QVERIFY(tabs->isHidden());
    }
  }

  void script_that_does_not_parse_runs_nothing() {
    fixture f;
    auto t = f.tab("insert into t (a) values (1);\nselect from where ((;\n");
    QSignalSpy done(t.get(), &sql_script_editor::executed);
    t->exec_sql();
    QVERIFY(f.sent().empty());
    QVERIFY(f.prompt.last_text().startsWith("the sql parsed failed at position: "));
    QCOMPARE(f.prompt.boxes.back().title, QString("sql parse failed"));
    QCOMPARE(done.count(), 0);
  }

  void current_line_and_selection() {
    fixture f;
    auto t = f.tab("select * from t; nonsense here\n\nselect * from t where a == 5;");
    t->exec_cur(true);  // cursor on line 1: the second statement does not parse
    QCOMPARE(f.prompt.last_text(), QString("the sql parsed failed at position: 17"));
    QVERIFY(f.sent().empty());
    t->editor_widget()->goto_linee();
    auto* ed = t->editor_widget();
    doc_set_cursor(ed->document(), 31);  // the empty line
    const size_t boxes = f.prompt.boxes.size();
    t->exec_cur(true);
    QCOMPARE(f.prompt.boxes.size(), boxes);
    // A line after the part that does not parse: where its statement begins is not known.
    doc_set_cursor(ed->document(), 40);
    t->exec_cur(true);
    QCOMPARE(f.prompt.last_text(), QString("the sql parsed failed at position: 17"));
    QVERIFY(f.sent().empty());
    doc_add_selection(ed->document(), {32, 61});
    t->exec_sel(true);
    t->exec_sel(true);
    QCOMPARE(t->result_tabs()->count(), 2);  // results add up
    QCOMPARE(t->statement_of(1), QString("select * from t where a == 5;"));
  }

  // F7 runs every statement the cursor's line touches, whole, as the script's parse cuts
  // them; never a fragment of a statement that goes on over other lines, and nothing where
  // the extent of the line's statement is not known. The server's log is the witness.
  void current_line_never_sends_a_fragment() {
    const char* success = "the sql execute sussesful total!";
    const struct row {
      const char* name;
      const char* script;
      int cursor;
      std::vector<std::string> sent;
      const char* box;
      std::vector<int> left;  // the values of t afterwards
    } rows[] = {
        {"select over two lines, first line", "select * from t\nwhere first 2;", 0,
         {"select * from t where first 2;"}, success, {5, 6, 7}},
        {"select over two lines, second line", "select * from t\nwhere first 2;", 18,
         {"select * from t where first 2;"}, success, {5, 6, 7}},
        {"delete over two lines", "delete from t\n  where a == 6;\nselect * from t;", 3,
         {"delete from t where a == 6;"}, success, {5, 7}},
        {"a line of whole statements runs as it is", "select * from t;\ndelete from t where a == 5;\nselect 1;", 20,
         {"delete from t where a == 5;"}, success, {6, 7}},
        {"a line touching two statements runs both", "select * from t where a == 5; delete from t\nwhere a == 7;", 2,
         {"select * from t where a == 5;", "delete from t where a == 7;"}, success, {5, 6}},
        {"a comment line runs nothing", "select * from t;\n# delete from t\nselect 1;", 20, {}, nullptr, {5, 6, 7}},
        {"a statement that may go on into a misspelt clause", "delete from t\nwhre a == 6;", 0, {},
         "the sql parsed failed at position: 14", {5, 6, 7}},
        {"the last statement before a misspelt one, without its \";\"", "select 1;\ndelete from t\nwhere a === 6;", 12,
         {},
         "the sql parsed failed at position: 24", {5, 6, 7}},
        {"a finished statement before a line that does not parse yet", "delete from t where a == 6;\nselec", 0,
         {"delete from t where a == 6;"}, success, {5, 7}},
        {"a line after a statement that does not parse", "select 1;\nselec * from t\ndelete from t where a == 6;", 27,
         {},
         "the sql parsed failed at position: 10", {5, 6, 7}},
    };
    for (const row& r : rows) {
      fixture f;
      f.db.insert("t", {peer::value::sint(peer::ftype::i32, 6)});
      f.db.insert("t", {peer::value::sint(peer::ftype::i32, 7)});
      auto t = f.tab(r.script);
      doc_set_cursor(t->editor_widget()->document(), r.cursor);
      t->exec_cur(true);
      QVERIFY2(f.sent() == r.sent, r.name);
      if (r.box) QCOMPARE(f.prompt.last_text(), QString(r.box));
      else QVERIFY2(f.prompt.boxes.empty(), r.name);
      std::vector<int> left;
      for (const auto& row : f.db.table("t")->rows) left.push_back(int(row.values.at(0).i));
      QVERIFY2(left == r.left, r.name);
    }
  }

  // A statement over several lines: its result tab is titled by its first line, and its log
  // entry shows the lines as the server received them.
  void multi_line_statement_title_and_log() {
    fixture f;
    auto t = f.tab("select *\nfrom t\nwhere a == 5;");
    t->exec_sql();
    QCOMPARE(f.sent(), std::vector<std::string>{"select *\nfrom t\nwhere a == 5;"});
    QCOMPARE(t->result_tabs()->count(), 1);
    QCOMPARE(t->result_tabs()->tabText(0), QString("select *") + QChar(0x2026));
    QCOMPARE(t->statement_of(0), QString("select *\nfrom t\nwhere a == 5;"));
    QCOMPARE(f.flushed.size(), size_t(1));
    QVERIFY2(f.flushed[0].contains("select *&#8232;    from t&#8232;    where a == 5;"), f.flushed[0].constData());
  }

  // Each batch is newest first, as the pane is: the batches put on top one after the other
  // leave every statement in order, the last on top.
  void log_is_written_in_batches_of_8192() {
    fixture f;
    QByteArray script;
    for (int i = 0; i < 8194; ++i) script += "insert into t (a) values (" + QByteArray::number(i) + ");\n";
    auto t = f.tab(script);
    t->exec_sql();
    QCOMPARE(f.prompt.last_text(), QString("the sql execute sussesful total!"));
    QCOMPARE(f.flushed.size(), size_t(2));
    QCOMPARE(occurrences(f.flushed[0], "insert into"), 8192);
    QCOMPARE(occurrences(f.flushed[1], "insert into"), 2);
    const QString pane = QString::fromUtf8(f.flushed[1] + f.flushed[0]);  // the newer batch on top
    const QRegularExpression value("values \\((\\d+)\\);");
    int expected = 8193;
    for (auto m = value.globalMatch(pane); m.hasNext(); --expected) QCOMPARE(m.next().captured(1).toInt(), expected);
    QCOMPARE(expected, -1);
    QCOMPARE(t->result_tabs()->count(), 0);  // no columns, no views
  }

  void stale_parse_runs_what_the_editor_shows() {
    fixture f;
    QByteArray script;
    while (script.size() < 200 * 1024) script += "insert into t (a) values (2);\n";
    auto t = f.tab(script);
    editor* ed = t->editor_widget();
    ed->reparse();
    QVERIFY(ed->parse_is_current());
    doc_cursor_to_end(ed->document());
    QTest::keyClicks(ed, "drop table t;");
    QVERIFY(!ed->parse_is_current());
    t->exec_sql();
    QVERIFY2(!f.sent().empty(), qPrintable(f.prompt.last_text() + QString::fromUtf8(ed->text().left(80))));
    QCOMPARE(f.sent().back(), std::string("drop table t;"));
    QVERIFY(f.db.table("t") == nullptr);
  }

  void titles_elide_and_escape_but_keep_the_statement() {
    fixture f;
    QByteArray long_stmt = "select * from t where a == 5";
    while (long_stmt.size() < 300) long_stmt += " && a == 5";
    long_stmt += ";";
    auto t = f.tab(long_stmt);
    t->exec_sql();
    QCOMPARE(t->result_tabs()->count(), 1);
    const QString title = t->result_tabs()->tabText(0);
    QVERIFY(title.size() <= 2 * sql_script_editor::title_max);
    QVERIFY(title.endsWith(QChar(0x2026)));
    QVERIFY(title.contains("&&&&"));  // shown as "&&", never a mnemonic
    QCOMPARE(t->statement_of(0), QString::fromUtf8(long_stmt));
    t->copy_tab(true);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(long_stmt));
    t->close_tab(true);
    QVERIFY(t->result_tabs()->isHidden());
  }

  void completion_popup_inserts_the_server_spelling() {
    fixture f;
    auto t = f.tab("");
    kk::adt::vector<kk::adt::string::string> tables;
    tables.push_back(kk::adt::string_from_cstr("Orders"));
    t->set_table_names(&tables);
    t->show();
    editor* ed = t->editor_widget();
    QTest::keyClicks(ed, "select * from or");
    QVERIFY(t->popup());
    QTest::keyClick(t->popup(), Qt::Key_Return);
    QCOMPARE(ed->text(), QByteArray("select * from Orders"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!t->popup());
  }

  void a_short_text_fills_the_view_without_scroll_bars() {
    fixture f;
    auto t = f.shown_tab("select 1;", QSize(1000, 700));
    QVERIFY(t);
    QCoreApplication::processEvents();
    editor* e = t->editor_widget();
    const scrollarea* a = t->area();
    // Whatever the last key, the editor covers the view beside the gutter, and a text that
    // fits shows neither bar.
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Escape}) {
      QTest::keyClick(e, k);
      QCoreApplication::processEvents();
      QVERIFY2(e->width() >= a->view_width() - t->gutter()->width() - 3, qPrintable(QString::number(k)));
      QVERIFY2(e->height() >= a->view_height() - 1, qPrintable(QString::number(k)));
      QVERIFY(a->h_bar()->isHidden());
      QVERIFY(a->v_bar()->isHidden());
    }
    // A text wider and taller than the view brings both back.
    QTest::keyClicks(e, QString(300, QLatin1Char('x')));
    for (int i = 0; i < 80; ++i) QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!a->h_bar()->isHidden());
    QVERIFY(!a->v_bar()->isHidden());
  }

  // A script opened into a shown window's tabs, as the main window opens one, and the window
  // made lower: its view has no bar, and the editor covers the view beside the gutter (a
  // click anywhere lands in it).
  void a_script_opened_into_a_shown_window_fills_its_view() {
    for (const QByteArray& text : {QByteArray(), QByteArray("select * from orders;\nselect 2;\n")}) {
      fixture f;
      QTabWidget tabs;
      tabs.resize(1000, 500);
      tabs.addTab(new QWidget, QStringLiteral("other"));
      tabs.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tabs));
      auto t = f.tab(text);
      tabs.setCurrentIndex(tabs.addTab(t.get(), QStringLiteral("script")));
      const scrollarea* a = t->area();
      editor* e = t->editor_widget();
      // Opened, then the window a little lower: the view shrinks under an editor that filled
      // it (the bars are weighed against that editor before it takes the new view).
      for (int height : {500, 470}) {
        tabs.resize(1000, height);
        QCoreApplication::processEvents();
        const QString at = QString("%1 at %2: ").arg(text.constData()).arg(height);
        QVERIFY(a->width() > 900);
        QVERIFY2(a->h_bar()->isHidden() && a->v_bar()->isHidden(), qPrintable(at));
        QVERIFY2(e->width() >= a->view_width() - t->gutter()->width() - 3,
                 qPrintable(at + QString("editor %1 wide, view %2").arg(e->width()).arg(a->view_width())));
        QVERIFY2(e->height() >= a->view_height() - 1,
                 qPrintable(at + QString("editor %1 tall, view %2").arg(e->height()).arg(a->view_height())));
      }
      t->setParent(nullptr);
    }
  }

  // A line longer than the view, scrolled sideways: the known character is drawn in its
  // column, a click on it lands before it, and what is typed there is where it was drawn.
  void scrolled_long_line_is_drawn_where_it_is_edited() {
    config_guard cfg;
    sys_config.show_space = 0;
    struct row {
      const char* name;
      int col;                  // the column of the only visible character
      std::vector<Qt::Key> keys;  // from the start of the line
    };
    const row rows[] = {
        {"home, then right 60 times", 60, std::vector<Qt::Key>(60, Qt::Key_Right)},
        {"end", 140, {Qt::Key_End}},
    };
    for (const auto& r : rows) {
      fixture f;
      QByteArray line(150, ' ');
      line[r.col] = 'W';
      auto t = f.shown_tab(line);
      QVERIFY(t);
      editor* ed = t->editor_widget();
      QTest::keyClick(ed, Qt::Key_Home);
      for (Qt::Key k : r.keys) QTest::keyClick(ed, k);
      QCoreApplication::processEvents();
      QVERIFY2(t->area()->offset_x() > 0, r.name);
      if (ed->blink_phase() == 0) ed->change_cursor();  // the cursor hidden: only the text inks
      const QImage img = shot(*t);
      const int cw = ed->cell_width(), lh = ed->line_height();
      const QPoint row0 = ed->mapTo(t.get(), QPoint(0, 0));
      const QPoint view = t->area()->mapTo(t.get(), QPoint(0, 0));
      const int text_left = t->gutter()->mapTo(t.get(), QPoint(t->gutter()->width(), 0)).x();
      const ink_span s = ink(img, text_left, view.x() + t->area()->view_width(), row0.y(), row0.y() + lh);
      const int cell_left = row0.x() + r.col * cw;
      QVERIFY2(s.count > 0 && s.left >= cell_left && s.right < cell_left + cw,
               qPrintable(QString("%1: ink %2..%3, cell at %4").arg(r.name).arg(s.left).arg(s.right).arg(cell_left)));
      QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, ed->mapFrom(t.get(), QPoint(s.left, row0.y() + lh / 2)));
      QCOMPARE(doc_cursor(ed->document()), r.col);
      QTest::keyClicks(ed, "#");
      QCOMPARE(ed->text().indexOf("#W"), r.col);
    }
  }

  // Typing on the last line the view shows until the line is longer than the view: the
  // horizontal bar comes up, and the cursor's line moves up above it instead of being typed
  // on blind under it. Checked after every key on the geometry and on the painted text.
  void the_cursor_line_stays_above_a_bar_that_comes_up() {
    config_guard cfg;
    sys_config.show_space = 0;
    fixture f;
    QByteArray text;
    for (int i = 0; i < 60; ++i) text += "x\n";
    auto t = f.shown_tab(text, QSize(500, 400));
    QVERIFY(t);
    editor* ed = t->editor_widget();
    const scrollarea* a = t->area();
    const int lh = ed->line_height(), cw = ed->cell_width();
    QVERIFY(a->h_bar()->isHidden());
    // A view whose edge, once the bar is up, cuts a line: the line whose top is in view and
    // whose bottom goes under the bar.
    if ((a->view_height() - scrollbar::thickness) % lh == 0) {
      t->resize(500, 405);
      QCoreApplication::processEvents();
    }
    const int edge = a->view_height() - scrollbar::thickness;
    QVERIFY(edge % lh != 0 && lh <= scrollbar::thickness);
    const int line = edge / lh;
    QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, QPoint(1, line * lh + lh / 2));
    QCOMPARE(ed->cursor_line(), line);
    QVERIFY(line * lh + lh <= a->view_height());
    bool bar_seen = false;
    for (int i = 0; i < 80; ++i) {
      QTest::keyClick(ed, Qt::Key_W);
      QCoreApplication::processEvents();
      bar_seen = bar_seen || !a->h_bar()->isHidden();
      // The cursor's line in the view's coordinates: wholly above the bar.
      const double top = ed->cursor_pos().y() - a->offset_y();
      QVERIFY2(top >= 0 && top + lh <= a->view_height(),
               qPrintable(QString("key %1: line at %2..%3, view %4").arg(i).arg(top).arg(top + lh).arg(a->view_height())));
      const double x = ed->x() + ed->cursor_pos().x() - a->offset_x();
      QVERIFY2(x > 0 && x < a->view_width(), qPrintable(QString("key %1: x %2").arg(i).arg(x)));
    }
    QVERIFY(bar_seen);
    // The last W typed is painted in its cell, in view.
    if (ed->blink_phase() == 0) ed->change_cursor();
    const QImage img = shot(*t);
    const QPoint cell = ed->mapTo(t.get(), ed->cursor_pos() - QPoint(cw, 0) + QPoint(0, int(-ed->y_origin())));
    const QPoint view = a->mapTo(t.get(), QPoint(0, 0));
    QVERIFY(cell.y() + lh <= view.y() + a->view_height());
    QVERIFY(ink(img, cell.x(), cell.x() + cw, cell.y(), cell.y() + lh).count > 5);
  }

  // A million lines: text and numbers are painted to the last line.
  void million_lines_show_text_and_numbers_to_the_end() {
    fixture f;
    QByteArray text;
    text.reserve(2000010);
    for (int i = 0; i < 1000000; ++i) text += "x\n";
    text += "WWW";
    auto t = f.shown_tab(text);
    QVERIFY(t);
    editor* ed = t->editor_widget();
    doc_set_cursor(ed->document(), text.size());
    ed->cursor_point();
    t->change_layout();
    QCoreApplication::processEvents();
    const int lh = ed->line_height();
    // The last line's row in the view: its logical top less the area's offset.
    const kk::i64 row = 1000000LL * lh - kk::i64(t->area()->offset_y());
    QVERIFY2(row >= 0 && row + lh <= t->area()->view_height(),
             qPrintable(QString("row %1, offset %2, view %3").arg(row).arg(t->area()->offset_y()).arg(t->area()->view_height())));
    const QPoint at = t->area()->mapTo(t.get(), QPoint(0, int(row)));
    const QImage img = shot(*t);
    const QPoint ed0 = ed->mapTo(t.get(), QPoint(0, 0));
    const int gutter_left = t->gutter()->mapTo(t.get(), QPoint(0, 0)).x();
    QVERIFY(ink(img, ed0.x(), ed0.x() + 3 * ed->cell_width(), at.y(), at.y() + lh).count > 10);
    QVERIFY(ink(img, gutter_left, gutter_left + t->gutter()->width(), at.y(), at.y() + lh).count > 10);
    QVERIFY(ink(img, gutter_left, gutter_left + t->gutter()->width(), at.y() - lh, at.y(), 200).count > 10);
    // And a click on it reaches the last line.
    QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, ed->mapFrom(t.get(), QPoint(ed0.x() + 1, at.y() + lh / 2)));
    QCOMPARE(doc_cursor(ed->document()), kk::i32(text.size() - 3));
  }

  // A new point size (the preferences): the gutter takes the font and the spacing of the
  // editor beside it, so the last line has its number.
  void gutter_follows_the_font() {
    config_guard cfg;
    fixture f;
    auto t = f.shown_tab("a\nb\nc\nd");
    QVERIFY(t);
    editor* ed = t->editor_widget();
    const kk::u32 theme = sys_config.theme <= 2 ? sys_config.theme : 0;
    for (auto& fmt : sys_config.text_formats[theme].formats) fmt.point_size = 16;
    ed->update();
    QCoreApplication::processEvents();  // the editor paints with the new grid
    QCoreApplication::processEvents();  // and its neighbours follow
    const int lh = ed->line_height();
    QCOMPARE(lh, int(16 * sys_config.vertical_factor));
    QCOMPARE(t->gutter()->font().pointSize(), 16);
    QVERIFY(t->gutter()->height() >= 4 * lh);
    const QImage img = shot(*t);
    const QPoint g = t->gutter()->mapTo(t.get(), QPoint(0, 0));
    for (int line = 0; line < 4; ++line)
      QVERIFY2(ink(img, g.x(), g.x() + t->gutter()->width(), g.y() + line * lh, g.y() + (line + 1) * lh, 200).count > 0,
               qPrintable(QString("no number on line %1").arg(line + 1)));
  }

  // Find and replace title the dialog, keep it on top and are not offered while it is shown.
  void find_and_replace_dialog() {
    fixture f;
    auto t = f.tab("select a from t;");
    editor* ed = t->editor_widget();
    QAction find, replace;
    ed->set_find_action(&find);
    ed->set_replace_action(&replace);
    ed->context_menu_actions();
    QVERIFY(find.isEnabled() && replace.isEnabled());
    QDialog* dlg = t->search_dialog();
    ed->find();
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QString("find text in current windows"));
    QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!find.isEnabled() && !replace.isEnabled());
    ed->replace();  // not while it is shown
    QCOMPARE(dlg->windowTitle(), QString("find text in current windows"));
    dlg->reject();
    QVERIFY(!dlg->isVisible());
    QVERIFY(find.isEnabled() && replace.isEnabled());
    ed->replace();
    QCOMPARE(dlg->windowTitle(), QString("replace text in current windows"));
    QVERIFY(!find.isEnabled());
    dlg->close();
    QVERIFY(find.isEnabled());
  }

  // "Only Selection" ticked in a replace over a selection, then Ctrl+F with no selection: the
  // tick is off and greyed, and Next finds the text in the whole script without a box.
  void find_without_a_selection_searches_the_whole_text() {
    fixture f;
    auto t = f.tab("select x from t;\nselect x from u;");
    editor* ed = t->editor_widget();
    auto* dlg = qobject_cast<search_dlg*>(t->search_dialog());
    QVERIFY(dlg);
    auto* only = dlg->findChild<QCheckBox*>(QStringLiteral("os_cb"));
    auto* target = dlg->findChild<QLineEdit*>(QStringLiteral("target_le"));
    QVERIFY(only && target);
    doc_add_selection(ed->document(), {17, 33});
    ed->replace();
    QVERIFY(only->isEnabled());
    only->setChecked(true);
    dlg->reject();
    doc_clear_selections(ed->document());
    doc_set_cursor(ed->document(), 0);
    ed->find();
    QVERIFY(dlg->isVisible());
    QVERIFY(!only->isEnabled() && !only->isChecked());
    target->setText(QStringLiteral("x"));
    doc_set_cursor(ed->document(), 0);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("next_pb")), Qt::LeftButton);
    QVERIFY(f.prompt.boxes.empty());
    QCOMPARE(ed->document().selections, (std::vector<byte_range>{{7, 8}}));
    dlg->reject();
  }

  // The popup: 16 pixels a byte of its longest word (at least 80) by 20 a row, 10 right of
  // and 30 below the cursor's cell; text it does not use reaches the editor and closes it.
  void completion_popup_place_and_text_it_passes_on() {
    fixture f;
    auto t = f.shown_tab("");
    QVERIFY(t);
    editor* ed = t->editor_widget();
    QTest::keyClicks(ed, "s");
    QPointer<auto_list> p = t->popup();
    QVERIFY(p);
    QCOMPARE(p->count(), 3);  // select, save, show
    const QPoint cell = ed->mapTo(t.get(), QPoint(ed->cell_width(), 0));
    QCOMPARE(p->geometry(), QRect(cell + QPoint(10, 30), QSize(96, 60)));

    commit(p, QString::fromUtf8("\xE4\xB8\xAD"));  // an input method's commit
    QCOMPARE(ed->text(), QByteArray("s\xE4\xB8\xAD"));
    QVERIFY(!p || p->closed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!t->popup());

    ed->set_text("");
    QTest::keyClicks(ed, "select na");
    p = t->popup();
    QVERIFY(p);
    QKeyEvent e_acute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(p, &e_acute);
    QCOMPARE(ed->text(), QByteArray("select na\xC3\xA9"));
    QVERIFY(!p || p->closed());
  }

  // The popup is as tall as its rows, 20 pixels each, also after typing narrowed them: no
  // blank box below the last row over the editor and the result grid.
  void completion_popup_keeps_to_its_rows() {
    fixture f;
    auto t = f.shown_tab("");
    QVERIFY(t);
    editor* ed = t->editor_widget();
    QTest::keyClicks(ed, "s");
    QPointer<auto_list> p = t->popup();
    QVERIFY(p);
    const QPoint top_left = p->geometry().topLeft();
    struct step {
      const char* typed;
      int rows;
    };
    for (const step& s : {step{"", 3}, step{"e", 1}, step{"l", 1}}) {
      if (*s.typed) QTest::keyClicks(p, s.typed);
      QVERIFY2(p && !p->closed(), s.typed);
      QCOMPARE(p->count(), s.rows);
      QCOMPARE(p->geometry(), QRect(top_left, QSize(96, 20 * s.rows)));
      // The rows fill the box: the last one ends at its bottom edge.
      QCOMPARE(p->visualItemRect(p->item(s.rows - 1)).bottom() + 1, p->viewport()->height());
      for (int i = 0; i < s.rows; ++i) QCOMPARE(p->visualItemRect(p->item(i)).height(), 20);
    }
    QCOMPARE(p->item(0)->text(), QString("select"));
  }

  void save_keeps_bytes_and_reports_failure() {
    fixture f;
    const QByteArray bytes("select \xff\xfe from t; -- \xc3\x28\n");
    auto t = f.tab(bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sql");
    QTest::keyClick(t->editor_widget(), Qt::Key_End);
    QTest::keyClicks(t->editor_widget(), "x");
    QTest::keyClick(t->editor_widget(), Qt::Key_Backspace);
    QVERIFY(t->save_to(path));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), bytes);
    QVERIFY(!t->editor_widget()->is_modified());
    QTest::keyClicks(t->editor_widget(), "y");
    QString why;
    QVERIFY(!t->save_to(dir.filePath("missing/dir/s.sql"), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(t->editor_widget()->is_modified());
  }
};

QTEST_MAIN(script_tab_test)
#include "script_tab_test.moc"
