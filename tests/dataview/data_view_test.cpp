// The data view over the catalogue test server: the statements it sends, the builders over
// the current cell, edits with Apply and immediate mode, pending edits, the cell search.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QHeaderView>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>

#include "query/wire.h"
#include "client/ruv_sql_lib_mem.h"
#include "dataview/data_view.h"
#include "dataview/search_tab_dlg.h"
#include "sqllib/library_startup.h"
#include "query/db_ctx.h"
#include "query/tab_data_model.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/fault_proxy.h"
#include "tests/support/scripted_prompt.h"
#include "ui_data_view.h"
#include "ui_search_tab_dlg.h"

namespace {

using peer::ftype;
using peer::value;

// Converts a C string to the library's string type; tests use it for the table names given to
// data_view and for the database name given to db_ctx.
kk::adt::string::string bytes(const char* s) { return kk::adt::string_from_cstr(s); }

// Logs in to the server again when a test that went through a proxy ends, passed or not.
struct back_to_server {
    // The test server's port that the destructor logs in to again, with the same user and password
    // that initTestCase uses.
    quint16 port;
    // The result of wire_connect is discarded, so a failed login here does not stop a destructor
    // that may run while a test is already failing.
    ~back_to_server() { ruv::wire_connect("127.0.0.1", port, "u", "p"); }
};

// A fault proxy before the test server with one rule for the statements that begin with a
// word; the wire goes back to the server directly once the proxy has ended.
struct proxy_with_rule : private back_to_server, public peer::fault_proxy {
    // back_to_server is the first base, so it is built first and destroyed last, after
    // fault_proxy's destructor; the login to the server therefore comes only once the proxy has
    // ended.
    proxy_with_rule(quint16 server_port, peer::fault f, const char* statement)
        : back_to_server{server_port}, peer::fault_proxy(server_port)
    {
        // Only this one rule is installed; a test that needs another fault calls clear_rules and
        // add_rule itself, as a_lost_reload_keeps_the_outcome_unknown does.
        add_rule(peer::on_statement(f, statement));
    }
    using peer::fault_proxy::port;
};

}  // namespace

// QtTest runs each private slot in turn, with init before and cleanup after each one; the
// catalogue, the server and the context below are shared by the whole run.
class data_view_test : public QObject {
    Q_OBJECT

    peer::catalogue db;
    // The test server that the catalogue is installed on; tests queue canned replies on it with
    // push_reply, or replace its handler.
    peer::test_peer server;
    // Made once in initTestCase after the wire is connected, and passed to every data_view the
    // tests open.
    std::unique_ptr<db_ctx> ctx;
    // Recreated in init and deleted in cleanup, so each test starts with no recorded boxes and no
    // scripted answers; tests read boxes and last_text and set answers, and an empty answers queue
    // takes the box's default button.
    ruv::test::scripted_prompt* prompt = nullptr;

    // The statements the server answered since the last call.
    QStringList sent()
    {
        // Only the statements logged since the previous call; for example, with five log entries
        // and seen_ at 3, entries 3 and 4 are returned and seen_ becomes 5.
        QStringList out;
        const auto log = db.log();
        // A statement answered from a queued reply (push_reply) does not reach the catalogue's
        // log, so it never appears here.
        for (size_t i = seen_; i < log.size(); ++i) out << QString::fromStdString(log[i].text);
        // Moving the cursor means a bare call to sent() drops everything logged so far, which
        // tests do just before the action they check.
        seen_ = log.size();
        return out;
    }
    // Cursor into db.log(); init sets it back to 0 together with db.clear().
    size_t seen_ = 0;

    // Opens a view over table "t" of the init fixture; the constructor already loads, so
    // "fields_of t;" and the first select are logged before any input changes.
    std::unique_ptr<data_view> open_t()
    {
        // Every view shares the one context from initTestCase.
        auto v = std::make_unique<data_view>(bytes("t"), ctx.get());
        return v;
    }
    // Reads the display role, so the text follows the display mode (hex, binary) and shows pending
    // edits rather than the stored value.
    QString cell(data_view& v, int row, int column)
    {
        return v.model()->data(v.model()->index(row, column), Qt::DisplayRole).toString();
    }

    // Types into the grid's cell as a user does: the first key opens the editor, the rest go to
    // it, Enter commits.
    void type_into(data_view& v, int row, int column, const QString& text)
    {
        // Needs a shown, active view (see show_active) so that key events reach the grid and open
        // an editor.
        QTableView* dv = v.form()->dv;
        dv->setFocus();
        // Sets the current cell first, so the key opens the editor on that cell and not on
        // whatever was current.
        dv->setCurrentIndex(v.model()->index(row, column));
        // Only the first character goes to the grid; that key opens the editor and is taken in by
        // it.
        QTest::keyClicks(dv, text.left(1));
        // Once the editor is open it holds the focus; if the focus is still the grid or nothing,
        // no editor opened and typing on would be lost.
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == dv) QFAIL("the key opened no editor");
        // Moves the cursor to the end, so the remaining characters are added after the first
        // rather than in front of it or over a selection.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, text.mid(1));
        // Return commits the editor's text to the model through the delegate.
        QTest::keyClick(editor, Qt::Key_Return);
        qApp->processEvents();  // the delegate commits from a queued call
    }
    // Tests that type keys or sample pixels need a shown, active window: keys go to the focus
    // widget, and grab paints only what is laid out.
    void show_active(data_view& v)
    {
        // A fixed size, so the grid lays out the same cells in every run.
        v.resize(1037, 413);
        v.show();
        QApplication::setActiveWindow(&v);
        if (!QTest::qWaitForWindowActive(&v)) QFAIL("the view never became active");
    }
    // Samples the painted color of one cell, to check marks as the user sees them and not only the
    // model's roles.
    QColor cell_pixel(data_view& v, int row, int column)
    {
        // Processes pending events first so that repaints queued by model changes are done before
        // the grab.
        qApp->processEvents();
        QTableView* dv = v.form()->dv;
        const QRect r = dv->visualRect(v.model()->index(row, column));
        // A point a few pixels inside the cell's top-left corner, away from the grid line on its
        // edge.
        return dv->viewport()->grab().toImage().pixelColor(r.topLeft() + QPoint(3, 3));
    }

private slots:
    // Runs once before every test: the library start-up, the catalogue's handler, the wire login,
    // then the context, in that order.
    void initTestCase()
    {
        kk::library_startup();  // the program does this before main
        // The catalogue answers the statements the server receives;
        // keys_typed_during_waits_all_reach_the_filter swaps in a slower handler and installs this
        // one again afterwards.
        db.install(server);
        QVERIFY(ruv::wire_connect("127.0.0.1", server.port(), "u", "p"));
        // Made after the login, once for the whole run; every view gets it through ctx.get().
        ctx = std::make_unique<db_ctx>(bytes("ruv_mdb"), nullptr);
    }
    // Closes the wire once all tests have run.
    void cleanupTestCase() { ruv::wire_exit(); }

    // Each test starts with table t holding (1, "one", 1.5), (2, "two", 2.5), (3, "three", 3.5) in
    // this order; many expected statements and cells depend on this order, for example "__id == 3"
    // for the third row.
    void init()
    {
        db.clear();
        QVERIFY(db.create_table("t", {{"a", ftype::i32, ""}, {"s", ftype::str, ""}, {"d", ftype::f64, ""}}));
        db.insert("t", {value::sint(ftype::i32, 1), value::text("one"), value::real(ftype::f64, 1.5)});
        db.insert("t", {value::sint(ftype::i32, 2), value::text("two"), value::real(ftype::f64, 2.5)});
        db.insert("t", {value::sint(ftype::i32, 3), value::text("three"), value::real(ftype::f64, 3.5)});
        // db.clear() restarts the log, so the cursor into it must restart too.
        seen_ = 0;
        // The scripted prompt of this test; cleanup deletes it.
        prompt = new ruv::test::scripted_prompt;
    }
    // Tests that loop over cases call cleanup() and then init() themselves to get a fresh table
    // and prompt for each case.
    void cleanup()
    {
        delete prompt;
        prompt = nullptr;
    }

    // Follows each input (filter, limit, limit box, post text, field list) into the select it
    // sends; every change reloads at once.
    void the_statement_follows_the_inputs()
    {
        auto v = open_t();
        // Opening sends the field list, then the select with the default limit of 1000 rows.
        QCOMPARE(sent(), (QStringList{"fields_of t;", "select a, s, d from t where first 1000;"}));
        QCOMPARE(v->model()->rowCount(), 3);
        QVERIFY(v->form()->add_btn->isEnabled());

        // Setting the filter text reloads immediately; the limit and the filter are joined by
        // "&&".
        v->form()->filter_cb->setCurrentText("a == 2");
        QCOMPARE(sent(), (QStringList{"select a, s, d from t where first 1000 && a == 2;"}));
        QCOMPARE(v->model()->rowCount(), 1);

        // The limit binds both branches of a filter with "||".
        v->form()->limit_sb->setValue(1);
        // Drops the reload that setValue(1) started, so the next check sees only the one from the
        // new filter.
        sent();
        v->form()->filter_cb->setCurrentText("a == 1 || a == 3");
        // With the limit on, a filter holding a top-level "||" is wrapped in parentheses, so the
        // limit of 1 covers both branches and one row comes back.
        QCOMPARE(sent(), (QStringList{"select a, s, d from t where first 1 && (a == 1 || a == 3);"}));
        QCOMPARE(v->model()->rowCount(), 1);

        // With the limit box unchecked there is no "first" clause, the filter is taken bare, and
        // both rows 1 and 3 come back.
        v->form()->limit_cb->setChecked(false);
        QCOMPARE(sent(), (QStringList{"select a, s, d from t where a == 1 || a == 3;"}));
        QCOMPARE(v->model()->rowCount(), 2);
        // The spin box is disabled while the limit is off.
        QVERIFY(!v->form()->limit_sb->isEnabled());

        v->form()->post_cb->setCurrentText("order by a desc");
        // Each change reloads: first the post text, then item 1 of the field list (s) unchecked,
        // which drops s from the field list of the select.
        v->form()->fd_wt->list()->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(sent(), (QStringList{"select a, s, d from t where a == 1 || a == 3 order by a desc;",
                                      "select a, d from t where a == 1 || a == 3 order by a desc;"}));
        // Ordered by a descending, the first row holds 3.
        QCOMPARE(cell(*v, 0, 0), QString("3"));
    }

    // A sort made in the grid is undone by a reload, and the header indicator is cleared with it.
    void the_header_claims_no_sort_the_rows_do_not_have()
    {
        auto v = open_t();
        QHeaderView* h = v->form()->dv->horizontalHeader();
        // -1 means no column shows a sort indicator after opening.
        QCOMPARE(h->sortIndicatorSection(), -1);
        // The user sorts by the text column descending: "two", "three", "one".
        v->form()->dv->sortByColumn(1, Qt::DescendingOrder);
        // Text sort descending: "two" > "three" > "one".
        QCOMPARE(cell(*v, 0, 1), QString("two"));
        QCOMPARE(h->sortIndicatorSection(), 1);
        // A reload brings the server's order back, and the indicator goes with the old order.
        v->form()->filter_cb->setCurrentText("a >= 1");
        QCOMPARE(cell(*v, 0, 1), QString("one"));
        QCOMPARE(h->sortIndicatorSection(), -1);
    }

    // The filter and post builders read the column and value of the current cell; each call writes
    // the input and reloads.
    void builders_take_the_current_cell()
    {
        auto v = open_t();
        QTableView* dv = v->form()->dv;
        // Row 1, column a holds 2, so ftr_ge builds "a >= 2", and rows 2 and 3 remain.
        dv->setCurrentIndex(v->model()->index(1, 0));  // a = 2
        v->ftr_ge(false);
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a >= 2"));
        QCOMPARE(v->model()->rowCount(), 2);
        dv->setCurrentIndex(v->model()->index(0, 1));  // s = "two"
        // Makes merge action 1 checked and action 0 unchecked; the result below shows that with
        // this choice the new clause is joined to the old filter with " && ".
        v->filter_merge_action(1)->setCheckable(true);
        v->filter_merge_action(1)->setChecked(true);
        // After the reload the rows are 2 and 3; row 0, column s is "two", so ftr_nq adds s !=
        // "two" and only the row with a = 3 is left.
        v->filter_merge_action(0)->setChecked(false);
        v->ftr_nq(false);
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a >= 2 && s != \"two\""));
        QCOMPARE(v->model()->rowCount(), 1);
        // The only row left has a = 3, which post_dsc turns into "order by a desc".
        dv->setCurrentIndex(v->model()->index(0, 0));
        v->post_dsc(false);
        QCOMPARE(v->form()->post_cb->currentText(), QString("order by a desc"));
        dv->setCurrentIndex(v->model()->index(0, 0));  // the reload left no current cell
        // add_filter writes a comparison with no spaces around "==".
        v->add_filter(false);  // always replaces
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a==3"));
        // The last reload carries the new filter together with the post text from post_dsc.
        QCOMPARE(sent().last(), QString("select a, s, d from t where first 1000 && a==3 order by a desc;"));
    }

    // The comparison takes the cell as the grid shows it in the display mode; the server
    // reads that text back as the same number.
    void comparisons_follow_the_display_mode()
    {
        // The filter builders take the cell's text as the grid shows it, in each display mode.
        auto v = open_t();
        // In hex mode an i32 shows 8 hex digits: 2 becomes 0x00000002.
        v->form()->hex_rb->setChecked(true);
        QCOMPARE(cell(*v, 1, 0), QString("0x00000002"));
        v->form()->dv->setCurrentIndex(v->model()->index(1, 0));
        // The comparison keeps the hex text, and the server still finds the one row with a = 2.
        v->ftr_eq(false);
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a == 0x00000002"));
        QCOMPARE(v->model()->rowCount(), 1);
        v->form()->bin_rb->setChecked(true);
        // After the reload only one row is left, so the current cell moves to row 0.
        v->form()->dv->setCurrentIndex(v->model()->index(0, 0));
        v->ftr_eq(false);
        // The binary form has 32 digits for an i32, and the server reads it as 2 again.
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a == 0b00000000000000000000000000000010"));
        QCOMPARE(v->model()->rowCount(), 1);
        v->form()->dec_rb->setChecked(true);
        // Back in decimal mode the same cell shows 2.
        QCOMPARE(cell(*v, 0, 0), QString("2"));
    }

    // A cell holding NaN: equality would match no row, so no comparison is built and a box says
    // why.
    void a_nan_cell_builds_no_comparison()
    {
        // A fourth row with a = 4 whose d is a quiet NaN.
        db.insert("t", {value::sint(ftype::i32, 4), value::text("nan"),
                        value::real(ftype::f64, std::numeric_limits<double>::quiet_NaN())});
        auto v = open_t();
        // Row 3, column 2 is the NaN cell.
        v->form()->dv->setCurrentIndex(v->model()->index(3, 2));
        v->ftr_eq(false);
        // The filter stays empty and no reload happens.
        QCOMPARE(v->form()->filter_cb->currentText(), QString());
        // Exactly one box, whose text names the value as not a number.
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QVERIFY(prompt->last_text().contains("not a number"));
        v->ftr_max(false);  // a clause without the value still comes
        QCOMPARE(v->form()->filter_cb->currentText(), QString("d max"));
    }

    // An edit without immediate mode waits for Apply; Apply sends it in one batch and then
    // reloads.
    void edit_apply_and_reload_show_the_change()
    {
        auto v = open_t();
        // Apply is disabled while no edit is pending.
        QVERIFY(!v->form()->apply_btn->isEnabled());
        // setData on the model directly, without the grid's editor; it returns true for a buffered
        // edit.
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        QVERIFY(v->form()->apply_btn->isEnabled());
        sent();
        // Apply sends one statement that begins with "atom_exec " and holds the update, and then
        // the same select as the first load.
        v->form()->apply_btn->click();
        const QStringList s = sent();
        QVERIFY2(!s.isEmpty() && s[0].startsWith("atom_exec ") && s[0].contains("update t set s = \"uno\""),
                 qPrintable(s.join(" | ")));
        QCOMPARE(s.last(), QString("select a, s, d from t where first 1000;"));
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(!v->form()->apply_btn->isEnabled());
        // The server's row 0 now holds "uno".
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("uno"));
    }

    // A refused batch keeps the edit in the grid, shows a box saying it failed, and sends no
    // reload.
    void a_failed_apply_keeps_the_edits_and_says_so()
    {
        auto v = open_t();
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        // The queued fail reply answers the next statement in place of the catalogue, so that
        // statement never reaches db.log().
        server.push_reply(peer::send(peer::fail_reply()));
        sent();
        v->form()->apply_btn->click();
        QCOMPARE(sent().size(), 0);  // the failed batch (answered from the queue); no reload
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QVERIFY(prompt->last_text().contains("failed"));
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(v->form()->apply_btn->isEnabled());
        // The queue is now empty, so the retried batch reaches the catalogue and is stored.
        v->form()->apply_btn->click();  // a retry goes through
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("uno"));
    }

    // The connection fails after the server committed a batch (the reply cut short): the box
    // says the server may hold the edits, and the next Apply asks before sending them again.
    void a_lost_write_back_answer_never_writes_twice_without_a_question()
    {
        // Logs in to the server again when the test ends, after the last pass through the proxy.
        const back_to_server after{server.port()};
        // Three passes, one per answer to the question the second Apply asks: Yes reloads, Cancel
        // does nothing, No sends the batch again.
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::No}) {
            // A fresh table and a fresh prompt for each pass, so the counts of rows and boxes
            // start again.
            cleanup();
            init();
            // The proxy passes the commit on to the server and then cuts the connection, so the
            // server commits but the reply is lost.
            peer::fault_proxy proxy(server.port());
            proxy.add_rule(peer::on_statement(peer::fault::cut, "commit"));
            QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
            auto v = open_t();
            // Adds an empty row at index 3, after the three rows of the fixture.
            v->add(false);
            QVERIFY(v->model()->setData(v->model()->index(3, 0), 4, Qt::EditRole));
            QVERIFY(v->model()->setData(v->model()->index(3, 1), QString("four"), Qt::EditRole));
            sent();
            v->form()->apply_btn->click();
            // Exactly one cut: the commit's.
            QCOMPARE(proxy.counts().cuts, size_t(1));
            QCOMPARE(db.table("t")->rows.size(), size_t(4));  // the server committed it
            QCOMPARE(prompt->boxes.size(), size_t(1));
            QVERIFY2(prompt->last_text().contains("the server may have applied them"), qPrintable(prompt->last_text()));
            // The model keeps the edits and marks their outcome as unknown.
            QVERIFY(v->model()->outcome_unknown());
            QCOMPARE(v->model()->rowCount(), 4);  // the edits are kept, marked
            QVERIFY(v->form()->apply_btn->isEnabled());

            // The login straight to the server ends the proxy's part; from here the server answers
            // every statement.
            QVERIFY(ruv::wire_connect("127.0.0.1", server.port(), "u", "p"));  // the user reconnects
            sent();
            // Yes is not scripted: the empty answers queue takes the default button, which the
            // next check requires to be Yes.
            if (answer != QMessageBox::Yes) prompt->answers = {answer};  // Yes: Enter, the default
            v->form()->apply_btn->click();
            QCOMPARE(prompt->boxes.size(), size_t(2));
            // The second box is the question, and its default button is Yes.
            QCOMPARE(prompt->boxes.back().default_button, QMessageBox::Yes);
            const QStringList s = sent();
            // Yes sends only the select, not the batch, so the row stays once on the server and in
            // the grid.
            if (answer == QMessageBox::Yes) {
                // Reloaded: the row once, as the server holds it, and nothing pending.
                QCOMPARE(s, (QStringList{"select a, s, d from t where first 1000;"}));
                QCOMPARE(v->model()->rowCount(), 4);
                QCOMPARE(cell(*v, 3, 1), QString("four"));
                QVERIFY(!v->model()->outcome_unknown());
                QVERIFY(!v->form()->apply_btn->isEnabled());
                QCOMPARE(db.table("t")->rows.size(), size_t(4));
            } else if (answer == QMessageBox::Cancel) {
                // Cancel sends nothing and leaves the view as it was: the mark stays and Apply
                // stays enabled.
                QCOMPARE(s, QStringList());
                QVERIFY(v->model()->outcome_unknown());
                QVERIFY(v->form()->apply_btn->isEnabled());
                QCOMPARE(db.table("t")->rows.size(), size_t(4));
            } else {
                // The user's decision: the batch goes again.
                QVERIFY2(!s.isEmpty() && s[0].startsWith("atom_exec ") && s[0].contains("insert into t"), qPrintable(s.join(" | ")));
                // No sends the batch again; the server then holds the row twice, five rows in all,
                // and the mark is gone.
                QCOMPARE(db.table("t")->rows.size(), size_t(5));
                QVERIFY(!v->model()->outcome_unknown());
            }
        }
    }

    // The reload chosen after an unknown outcome clears the mark only once the server has
    // answered it: a reload lost too leaves the outcome unknown.
    void a_lost_reload_keeps_the_outcome_unknown()
    {
        // The first Apply's commit is cut, as in the test above, leaving the outcome unknown.
        proxy_with_rule proxy(server.port(), peer::fault::cut, "commit");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        auto v = open_t();
        v->add(false);
        QVERIFY(v->model()->setData(v->model()->index(3, 0), 4, Qt::EditRole));
        QVERIFY(v->model()->setData(v->model()->index(3, 1), QString("four"), Qt::EditRole));
        v->form()->apply_btn->click();
        QVERIFY(v->model()->outcome_unknown());
        // From here only selects are cut, so the reload chosen with Yes loses its answer too.
        proxy.clear_rules();
        proxy.add_rule(peer::on_statement(peer::fault::cut, "select"));
        // Logs in through the proxy again, so the reload passes the new rule.
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        sent();
        v->form()->apply_btn->click();  // Enter on the question: reload
        // Two cuts in all: the commit's and the reload's.
        QCOMPARE(proxy.counts().cuts, size_t(2));
        // The reload had no answer, so the view keeps the outcome unknown.
        QVERIFY(v->model()->outcome_unknown());
    }

    // The connection reset right after the reply to the committed batch: whether the reply
    // was read before the reset or not, a second Apply (Enter on any question) never stores
    // the row twice, and the grid ends with the row once.
    void a_reset_after_the_commit_never_writes_twice()
    {
        // reset_after resets the connection after the commit's reply; whether the client read that
        // reply first depends on timing, so both branches must end alike.
        proxy_with_rule proxy(server.port(), peer::fault::reset_after, "commit");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        auto v = open_t();
        v->add(false);
        QVERIFY(v->model()->setData(v->model()->index(3, 1), QString("four"), Qt::EditRole));
        v->form()->apply_btn->click();
        // The server committed the new row in both cases.
        QCOMPARE(db.table("t")->rows.size(), size_t(4));
        // Only logs which case this run took; the checks below hold for both.
        qInfo(v->model()->outcome_unknown() ? "the reset came before the reply was read" : "the reply was read first");
        QVERIFY(ruv::wire_connect("127.0.0.1", server.port(), "u", "p"));
        // The second Apply is clicked only when the view still offers it, which is the case when
        // the outcome was marked unknown; with no scripted answer, Enter takes the question's
        // default.
        if (v->form()->apply_btn->isEnabled()) v->form()->apply_btn->click();
        QCOMPARE(db.table("t")->rows.size(), size_t(4));
        // If the grid does not yet show the server's state, an explicit reload brings it.
        if (v->model()->rowCount() != 4 || v->form()->apply_btn->isEnabled()) v->update_tab();
        QCOMPARE(v->model()->rowCount(), 4);
        // The grid ends with the new row once, at index 3, with its text.
        QCOMPARE(cell(*v, 3, 1), QString("four"));
    }

    // A batch the server refused is no unknown outcome: the next Apply sends it without asking.
    void a_refused_write_back_asks_nothing_on_retry()
    {
        // The server's refusal is an answer, so nothing is marked unknown and no question is asked
        // on retry.
        auto v = open_t();
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        // The queued fail reply answers the batch.
        server.push_reply(peer::send(peer::fail_reply()));
        v->form()->apply_btn->click();
        QVERIFY(!v->model()->outcome_unknown());
        // This message tells the refusal apart from the unknown outcome.
        QVERIFY(prompt->last_text().contains("failed! the edits are kept."));
        // The retry adds no box, and the catalogue stores the value.
        v->form()->apply_btn->click();
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("uno"));
    }

    // Immediate mode: an update whose answer was lost says so, stays pending and marked, and a
    // later batch of it asks first.
    void a_lost_immediate_update_is_reported_and_kept()
    {
        // In immediate mode each cell edit is sent at once as an update; the proxy cuts the
        // connection after passing the update on.
        proxy_with_rule proxy(server.port(), peer::fault::cut, "update");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        auto v = open_t();
        v->form()->im_cb->setChecked(true);
        // setData returns false when the immediate update gets no answer, even though the server
        // did store the value.
        QVERIFY(!v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        QCOMPARE(proxy.counts().cuts, size_t(1));
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("uno"));  // the server did it
        QCOMPARE(prompt->boxes.size(), size_t(1));
        // The box says the cell keeps the value as an edit not applied, and that the server may
        // have carried it out.
        QVERIFY2(prompt->last_text().contains("is of unknown outcome! the cell keeps the value as an edit not applied"),
                 qPrintable(prompt->last_text()));
        QVERIFY2(prompt->last_text().contains("sent, outcome unknown: the server may have carried it out"),
                 qPrintable(prompt->last_text()));
        QVERIFY(v->model()->outcome_unknown());
        // The kept edit is marked with a dark green background.
        QCOMPARE(v->model()->data(v->model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkGreen));
        QVERIFY(ruv::wire_connect("127.0.0.1", server.port(), "u", "p"));
        // apply_edits on the model sends nothing while the outcome is unknown and returns false;
        // the mark stays.
        QVERIFY(!v->model()->apply_edits());  // not sent again without the user's word
        QVERIFY(v->model()->outcome_unknown());
    }

    // The rows' slots keep the server's order (one, two, three); sorted by s either way, the
    // second row shows "three", the third slot. The edit reaches that row on the server.
    void an_immediate_edit_after_sorting_writes_the_row_it_shows()
    {
        // Both sort orders; in each one the grid's row 1 is the third row of the table.
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // A fresh table each pass, so the ids and values start from the fixture.
            cleanup();
            init();
            auto v = open_t();
            // type_into needs a shown, active window for its key events.
            show_active(*v);
            v->form()->im_cb->setChecked(true);
            // Ascending by s gives one, three, two; descending gives two, three, one; row 1 is
            // "three" either way.
            v->form()->dv->sortByColumn(1, order);
            QCOMPARE(cell(*v, 1, 1), QString("three"));
            sent();
            // Types 9 into column a of the shown row 1 and commits it.
            type_into(*v, 1, 0, "9");
            // The update names the row by its server id, 3, and not by its place in the sorted
            // grid.
            QCOMPARE(sent(), QStringList{"update t set a = 9 where __id == 3"});
            // Only the third row changed on the server; rows one and two keep 1 and 2.
            QCOMPARE(db.table("t")->rows[2].values[0].i, int64_t(9));
            QCOMPARE(db.table("t")->rows[0].values[0].i, int64_t(1));
            QCOMPARE(db.table("t")->rows[1].values[0].i, int64_t(2));
            // The grid shows the new value in the same shown row.
            QCOMPARE(cell(*v, 1, 0), QString("9"));
            QCOMPARE(cell(*v, 1, 1), QString("three"));
            // A written immediate edit leaves nothing pending and Apply disabled.
            QVERIFY(!v->form()->apply_btn->isEnabled());
            QVERIFY(!v->has_pending_edits());
        }
    }

    // Immediate mode: an update the server refuses puts the stored value back (no mark, nothing
    // pending) and says it failed; the same cell edited again and written is not pending either:
    // Apply stays disabled and Cancel closes without a question.
    void a_refused_immediate_update_shows_the_stored_value_again()
    {
        // An immediate update that the server refuses leaves no trace in the grid: no pending
        // edit, no mark.
        auto v = open_t();
        show_active(*v);
        v->form()->im_cb->setChecked(true);
        // The color of the untouched cell, to compare with after the refusal.
        const QColor plain = cell_pixel(*v, 0, 1);
        // The fail reply answers the update that type_into will send.
        server.push_reply(peer::send(peer::fail_reply()));
        sent();
        type_into(*v, 0, 1, "uno");
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QCOMPARE(prompt->boxes[0].title, QString("apply result"));
        // The box names the value, the field and the result.
        QCOMPARE(prompt->last_text(), QString("writing the value 'uno' into field 's' failed! the cell shows the stored value again."));
        // The cell shows the stored "one" again, and its font is not italic.
        QCOMPARE(cell(*v, 0, 1), QString("one"));
        QVERIFY(!v->model()->data(v->model()->index(0, 1), Qt::FontRole).value<QFont>().italic());
        // Moving the current cell away means its selection color does not hide the color under
        // test.
        v->form()->dv->setCurrentIndex(v->model()->index(2, 2));  // the cell shows unselected
        // The cell is painted as before the edit.
        QCOMPARE(cell_pixel(*v, 0, 1), plain);
        QVERIFY(!v->form()->apply_btn->isEnabled());
        QVERIFY(!v->has_pending_edits());
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("one"));

        // The same edit again, now answered by the catalogue.
        type_into(*v, 0, 1, "uno");
        QCOMPARE(sent().last(), QString("update t set s = \"uno\" where __id == 1"));
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("uno"));
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(!v->form()->apply_btn->isEnabled());
        // rejected is emitted when the view closes through Cancel.
        QSignalSpy closed(v.get(), &data_view::rejected);
        v->form()->cancel_btn->click();
        QCOMPARE(closed.count(), 1);
        // Still only the refusal's box; Cancel asked nothing because no edit is pending.
        QCOMPARE(prompt->boxes.size(), size_t(1));  // no question at close
    }

    // The same after an update whose answer was lost: it stays pending until the cell is
    // written again; then nothing is pending.
    void a_lost_immediate_update_written_again_is_no_longer_pending()
    {
        // The first update is cut after the server took it, so the edit stays pending and marked.
        proxy_with_rule proxy(server.port(), peer::fault::cut, "update");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        auto v = open_t();
        show_active(*v);
        v->form()->im_cb->setChecked(true);
        // Typed through the editor, as a user would.
        type_into(*v, 0, 1, "uno");
        QCOMPARE(proxy.counts().cuts, size_t(1));
        // The lost update counts as a pending edit.
        QVERIFY(v->has_pending_edits());
        // Straight to the server again, so the next update is answered.
        QVERIFY(ruv::wire_connect("127.0.0.1", server.port(), "u", "p"));
        sent();
        // The new value is written with one update, and nothing of the old pending edit is sent.
        type_into(*v, 0, 1, "eins");
        QCOMPARE(sent(), QStringList{"update t set s = \"eins\" where __id == 1"});
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("eins"));
        // A successful write of the same cell clears its pending edit, so Apply is disabled again.
        QVERIFY(!v->has_pending_edits());
        QVERIFY(!v->form()->apply_btn->isEnabled());
        v->form()->dv->setCurrentIndex(v->model()->index(2, 2));
        QCOMPARE(cell_pixel(*v, 0, 1), cell_pixel(*v, 1, 1));  // no edit mark left
        // The count before Cancel, to show that Cancel adds no box.
        const size_t boxes = prompt->boxes.size();
        QSignalSpy closed(v.get(), &data_view::rejected);
        v->form()->cancel_btn->click();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(prompt->boxes.size(), boxes);
    }

    // The table changed on the server (by this program): the view reads the fields again, keeps
    // the choice of the fields it had, checks new ones, and reloads.
    void a_changed_table_is_read_again()
    {
        // Rename a field and add one on the server, then tell the view; it reads the fields again
        // and reloads.
        auto v = open_t();
        // Item 2 of the field list is d; the user leaves it out.
        v->form()->fd_wt->list()->item(2)->setCheckState(Qt::Unchecked);  // d
        // db.run changes the table directly, so the view learns of it only through table_changed.
        QVERIFY(db.run("alter table t rename s x;").ok);
        QVERIFY(db.run("alter table t add e i32( false );").ok);
        sent();
        v->table_changed();
        // The renamed field x takes the place of s, the new field e is added checked, and d stays
        // unchecked.
        QCOMPARE(sent(), (QStringList{"fields_of t;", "select a, x, e from t where first 1000;"}));
        // The summary line joins the chosen field names with "|".
        QCOMPARE(v->form()->fd_wt->summary_line()->text(), QString("a|x|e"));
        QCOMPARE(v->model()->headerData(1, Qt::Horizontal).toString(), QString("x"));
        // The renamed field keeps the values of s.
        QCOMPARE(cell(*v, 0, 1), QString("one"));
        // No state text after a good reload.
        QCOMPARE(v->state_text(), QString());

        // Edits pending: asked first; No keeps them, and the view says its rows are of before.
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        // The table is emptied on the server while an edit is pending in the view.
        QVERIFY(db.run("truncate table t;").ok);
        sent();
        // No to the question keeps the edits: nothing is sent and the grid keeps the old rows.
        prompt->answers = {QMessageBox::No};
        v->table_changed();
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QCOMPARE(sent(), QStringList());
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(v->has_pending_edits());
        // The state line says the rows may be stale and the edits are kept, and the label under
        // the grid is shown.
        QCOMPARE(v->state_text(), QString("the table 't' was changed on the server after these rows were loaded: they may "
                                          "no longer be there. the edits are kept."));
        QVERIFY(!v->form()->state_lb->isHidden());
        // Yes drops the edits and reloads: the emptied table shows no rows, and the state line is
        // hidden again.
        prompt->answers = {QMessageBox::Yes};
        v->table_changed();
        QCOMPARE(v->model()->rowCount(), 0);
        QVERIFY(!v->has_pending_edits());
        QCOMPARE(v->state_text(), QString());
        QVERIFY(v->form()->state_lb->isHidden());
    }

    // Another client renamed a field: the reload that names the old one is refused, and the view
    // reads the fields again at once; the next reload names the new one.
    void a_refused_reload_reads_the_fields_again()
    {
        // A field renamed behind the view's back makes its next select refused; the view then
        // reads the fields again.
        auto v = open_t();
        v->form()->fd_wt->list()->item(2)->setCheckState(Qt::Unchecked);  // d
        // Renamed directly on the server, with no call to table_changed.
        QVERIFY(db.run("alter table t rename s x;").ok);
        sent();
        // The new filter reloads with the old name s, which the server refuses.
        v->form()->filter_cb->setCurrentText("a > 0");
        QVERIFY2(v->state_text().contains("the server refused"), qPrintable(v->state_text()));
        const QStringList s = sent();
        // First the refused select, last the field list read right after it.
        QCOMPARE(s.first(), QString("select a, s from t where first 1000 && a > 0;"));
        QCOMPARE(s.last(), QString("fields_of t;"));
        // The field list now shows x, and d stays unchecked.
        QCOMPARE(v->form()->fd_wt->summary_line()->text(), QString("a|x"));
        v->form()->filter_cb->setCurrentText("a > 1");
        // The next reload names x and succeeds: two rows with a > 1.
        QCOMPARE(sent(), QStringList{"select a, x from t where first 1000 && a > 1;"});
        QCOMPARE(v->state_text(), QString());
        QCOMPARE(v->model()->rowCount(), 2);
    }

    // A load that shows nothing of the table says why under the grid; the next good one clears it.
    void a_failed_reload_says_why_in_the_view()
    {
        // The line under the grid names the cause for each kind of failed load.
        auto v = open_t();
        QVERIFY(v->form()->state_lb->isHidden());
        // The queued fail reply answers the next select, so the server refuses it.
        server.push_reply(peer::send(peer::fail_reply()));
        v->form()->filter_cb->setCurrentText("a == 1");
        QCOMPARE(v->state_text(),
                 QString("the rows of table 't' are not shown: the server refused \"select a, s, d from t where first 1000 && a == 1;\"."));
        QVERIFY(!v->form()->state_lb->isHidden());
        // An open parenthesis makes the statement incomplete; it is not sent, and the text says
        // so.
        v->form()->filter_cb->setCurrentText("a == (");
        QCOMPARE(v->state_text(), QString("the rows of table 't' are not shown: the statement \"select a, s, d from t where first "
                                          "1000 && a == (;\" is not whole sql (check the fields, the filter and the post "
                                          "operate), it was not sent."));
        {
            // This scope ends with a login to the server, after the checks on a closed wire.
            const back_to_server after{server.port()};
            // With the wire closed, the next load cannot be sent.
            ruv::wire_exit();
            v->form()->filter_cb->setCurrentText("a == 2");
            QCOMPARE(v->state_text(), QString("the rows of table 't' are not shown: there is no connection to the server."));
        }
        // After the login at the end of the scope, a good load clears the text and hides the
        // label.
        v->form()->filter_cb->setCurrentText("a == 3");
        QCOMPARE(v->model()->rowCount(), 1);
        QCOMPARE(v->state_text(), QString());
        QVERIFY(v->form()->state_lb->isHidden());
    }

    // A load whose connection ends under it sends nothing more (no field list over no
    // connection): the line under the grid names the loss with its reason, or the cancel.
    void a_lost_or_cancelled_load_names_its_own_end_data()
    {
        // The two rows of the data: a connection cut while the select waits, and a wait the user
        // cancels.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("lost") << false;
        QTest::newRow("cancelled") << true;
    }
    void a_lost_or_cancelled_load_names_its_own_end()
    {
        QFETCH(bool, cancel);
        // For cancel, the proxy stalls the select so the wait lasts until it is cancelled;
        // otherwise it cuts the connection.
        proxy_with_rule proxy(server.port(), cancel ? peer::fault::stall : peer::fault::cut, "select");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        // The wait dialog's delay is set to 0 for this test and set back to 500 after the view is
        // opened.
        ruv::set_wire_dialog_delay_ms(0);
        QTimer canceller;
        canceller.setInterval(5);
        // Every 5 ms, cancels any wait that is running, as a user clicking cancel would.
        QObject::connect(&canceller, &QTimer::timeout, [] {
            if (ruv::wire_waiting()) ruv::wire_cancel();
        });
        // The timer runs only in the cancel row, during the view's opening load.
        if (cancel) canceller.start();
        auto v = open_t();
        canceller.stop();
        ruv::set_wire_dialog_delay_ms(500);
        // The select reached the server and nothing was sent after it: no second field list over
        // the lost connection.
        QCOMPARE(sent(), (QStringList{"fields_of t;", "select a, s, d from t where first 1000;"}));
        // No rows are shown in either case.
        QCOMPARE(v->model()->rowCount(), 0);
        // The wire records how the last wait ended.
        QCOMPARE(ruv::wire_last().result, cancel ? ruv::wire_result::cancelled : ruv::wire_result::lost);
        // The lost case names the proxy's address, since the wire was connected through it.
        const QString why = cancel ? QString("the wait for the server was cancelled, the connection is closed.")
                                   : QString("the connection to 127.0.0.1:%1 was lost: the server closed the connection")
                                         .arg(proxy.port());
        QCOMPARE(v->state_text(), "the rows of table 't' are not shown: " + why);
    }

    // The filter reloads at every key; keys typed while a reload waits for the server are
    // kept and delivered after it, in order, even when a delivered key starts a wait of its
    // own: at 20 ms a key against a server answering in 30 ms, the box and the last statement
    // hold the whole text.
    void keys_typed_during_waits_all_reach_the_filter()
    {
        // Each answer waits 30 ms, so a reload is still waiting when the next key comes 20 ms
        // after the previous one.
        server.set_handler([this](std::string_view sql) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return db.stream(sql);
        });
        // Installs the catalogue's own handler again when the test ends, passed or failed.
        struct reinstall {
            peer::catalogue& db;
            peer::test_peer& server;
            ~reinstall() { db.install(server); }
        } after{db, server};
        auto v = open_t();
        show_active(*v);
        // The filter's line edit, where the keys are typed.
        QLineEdit* edit = v->form()->filter_cb->lineEdit();
        edit->setFocus();
        // QTRY waits, since the focus may arrive only after queued events.
        QTRY_VERIFY(edit->hasFocus());
        sent();
        // A long text whose keys, at 20 ms each, overlap many reloads.
        const QString text = "a >= 1 && a < 30000 && s != \"x\"";
        // Counts the keys that arrive while a wait is running; the test needs more than three.
        int waited_keys = 0;
        // A timer of its own for each key, so that a key comes inside the wait an earlier key
        // started (a timer never fires inside its own slot); each types the next character.
        int at = 0;
        // One single-shot timer per key; key i fires at 20 * (i + 1) ms, so the 31 keys of the
        // text span 20 to 620 ms.
        std::vector<std::unique_ptr<QTimer>> keys;
        for (int i = 0; i < text.size(); ++i) {
            keys.push_back(std::make_unique<QTimer>());
            keys.back()->setSingleShot(true);
            // The lambda types the character at "at" and then moves it on, so the characters go
            // out in order whichever timer fires.
            QObject::connect(keys.back().get(), &QTimer::timeout, [&] {
                waited_keys += ruv::wire_waiting() ? 1 : 0;
                QTest::keyClicks(edit, text.mid(at++, 1));
            });
            keys.back()->start(20 * (i + 1));
        }
        // Generous timeouts, since the keys held back during waits are delivered only after the
        // waits end.
        QTRY_VERIFY_WITH_TIMEOUT(at == text.size(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(edit->text(), text, 30000);
        // Waits for the last reload to end, then 100 ms more, so that any late key or reload would
        // show in the checks below.
        QTRY_VERIFY(!ruv::wire_waiting());
        QTest::qWait(100);
        QCOMPARE(edit->text(), text);
        const QStringList statements = sent();
        QVERIFY(statements.size() > 2);
        // More than three keys came during a wait, so the test did cover keys typed while a reload
        // was waiting.
        QVERIFY2(waited_keys > 3, "the reloads overlapped the typing");
        // The last statement carries the whole text: no key was lost or reordered.
        QCOMPARE(statements.last(), "select a, s, d from t where first 1000 && " + text + ";");
        // The whole filter holds for all three rows.
        QCOMPARE(v->model()->rowCount(), 3);
    }

    // Each input that would reload asks first while an edit is pending; No sends nothing and puts
    // the input back.
    void a_reload_over_pending_edits_asks_first()
    {
        auto v = open_t();
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        sent();
        // No to the question started by the filter change.
        prompt->answers = {QMessageBox::No};
        // The input that was refused is the filter; the next checks show that it is cleared again.
        v->form()->filter_cb->setCurrentText("a == 1");
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QCOMPARE(sent(), QStringList());
        QCOMPARE(v->form()->filter_cb->currentText(), QString());  // the input goes back
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(v->form()->apply_btn->isEnabled());

        prompt->answers = {QMessageBox::No};
        // The spin box is set back to 1000 after No.
        v->form()->limit_sb->setValue(5);
        QCOMPARE(v->form()->limit_sb->value(), 1000);
        prompt->answers = {QMessageBox::No};
        // The field d is checked again after No.
        v->form()->fd_wt->list()->item(2)->setCheckState(Qt::Unchecked);
        QCOMPARE(v->form()->fd_wt->list()->item(2)->checkState(), Qt::Checked);
        prompt->answers = {QMessageBox::No};
        // Immediate mode also asks, since switching would change how pending edits are written;
        // after No the box and the model stay off.
        v->form()->im_cb->setChecked(true);
        QVERIFY(!v->form()->im_cb->isChecked());
        QVERIFY(!v->model()->immediate);
        QCOMPARE(sent(), QStringList());

        // Yes drops the edit and reloads with the new filter; the cell shows the stored "one".
        prompt->answers = {QMessageBox::Yes};
        v->form()->filter_cb->setCurrentText("a == 1");
        QCOMPARE(sent(), (QStringList{"select a, s, d from t where first 1000 && a == 1;"}));
        QCOMPARE(cell(*v, 0, 1), QString("one"));
    }

    // In immediate mode each changed cell is sent as one update, straight away.
    void immediate_mode_sends_one_update_per_changed_cell()
    {
        auto v = open_t();
        v->form()->im_cb->setChecked(true);
        // The check box sets the model's immediate flag.
        QVERIFY(v->model()->immediate);
        // Adding rows is disabled in immediate mode.
        QVERIFY(!v->form()->add_btn->isEnabled());
        sent();
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        QVERIFY(v->model()->setData(v->model()->index(1, 0), 20, Qt::EditRole));
        // Writing the value the cell already holds sends nothing; its return value is not checked.
        v->model()->setData(v->model()->index(2, 1), QString("three"), Qt::EditRole);  // unchanged
        const QStringList s = sent();
        // Two updates, one per changed cell, in the order of the edits; Apply stays disabled.
        QCOMPARE(s.size(), 2);
        QVERIFY(s[0].startsWith("update t set s = \"uno\" where __id == "));
        QVERIFY(s[1].startsWith("update t set a = 20 where __id == "));
        QVERIFY(!v->form()->apply_btn->isEnabled());
        // The second row's a is now 20 on the server.
        QCOMPARE(db.table("t")->rows[1].values[0].i, int64_t(20));
    }

    // The context menu exists only while the grid shows rows; its filter and post processing
    // submenus are enabled, the others are not.
    void context_menu_only_over_rows()
    {
        auto v = open_t();
        // The caller owns the menu that build_context_menu returns.
        std::unique_ptr<QMenu> menu(v->build_context_menu());
        QVERIFY(menu);
        QStringList titles;
        for (QAction* a : menu->actions()) {
            // Only submenus are checked here; plain actions are skipped.
            if (!a->menu()) continue;
            titles << a->text();
            QCOMPARE(a->menu()->isEnabled(), a->text() == "filter" || a->text() == "post processing");
        }
        QCOMPARE(titles, (QStringList{"filter", "post processing", "analysis", "visualization"}));
        // A filter that matches no row leaves the grid empty.
        v->form()->filter_cb->setCurrentText("a == 99");
        QCOMPARE(v->model()->rowCount(), 0);
        // With no rows the view builds no menu.
        QVERIFY(!v->build_context_menu());
    }

    // Typing a target marks every hit at once, and the dialog is destroyed with its view.
    void the_cell_search_marks_hits_and_dies_with_the_view()
    {
        auto v = open_t();
        // QPointer becomes null when the dialog is destroyed, which the last check uses.
        QPointer<search_tab_dlg> dlg = v->search_dialog();
        QVERIFY(dlg);
        // Counts the model's dataChanged signals, to see how the marks are reported.
        QSignalSpy changes(v->model(), &QAbstractItemModel::dataChanged);
        // Setting the target runs the search; "t" is in "two" and "three", which are rows 1 and 2
        // of column s.
        dlg->findChild<QLineEdit*>("target_le")->setText("t");  // two, three
        // One dataChanged for all marks, for the background role only.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes[0][2].value<QVector<int>>(), QVector<int>{Qt::BackgroundRole});
        // found is 1 on each hit and 0 elsewhere.
        QCOMPARE(v->model()->cell_at(1, 1)->found, kk::u8(1));
        QCOMPARE(v->model()->cell_at(2, 1)->found, kk::u8(1));
        QCOMPARE(v->model()->cell_at(0, 1)->found, kk::u8(0));
        // The current cell moves to the first hit.
        QCOMPARE(v->form()->dv->currentIndex(), v->model()->index(1, 1));
        // Marks are not edits, so Apply stays disabled.
        QVERIFY2(!v->form()->apply_btn->isEnabled(), "marks are no edits");
        // Destroying the view also destroys the dialog.
        v.reset();
        QVERIFY(dlg.isNull());
    }

    // Enter in the cell search dialog runs Next wherever the focus is: never a replace, also
    // on a focused Replace or Replace All button.
    void enter_in_the_cell_search_never_replaces()
    {
        // The dialog's default button is Next: Return starts a search wherever the focus is.
        auto v = open_t();
        search_tab_dlg* dlg = v->search_dialog();
        dlg->findChild<QLineEdit*>("target_le")->setText("o");
        dlg->findChild<QLineEdit*>("rep_le")->setText("0");
        // Shown for replacing, so the replace field and buttons are there.
        dlg->show(true);
        QApplication::setActiveWindow(dlg);
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        // Four No answers ready, should any Return ask a question.
        prompt->answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No};
        // Return on each of four widgets; none of them may change a cell.
        for (const char* name : {"rep_all_pb", "rep_pb", "rep_le", "target_le"}) {
            auto* w = dlg->findChild<QWidget*>(name);
            QVERIFY(w);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            // No edit is pending after Return, and the cells keep "one" and "two".
            QVERIFY2(!v->has_pending_edits(), name);
            QCOMPARE(cell(*v, 0, 1), QString("one"));
            QCOMPARE(cell(*v, 1, 1), QString("two"));
        }
        // Next is the dialog's default button.
        QVERIFY(dlg->findChild<QPushButton*>("next_pb")->isDefault());
        dlg->reject();
    }

    // Replace all in immediate mode writes each replaced cell at once, with one update per cell.
    void replace_all_over_the_grid_in_immediate_mode()
    {
        auto v = open_t();
        v->form()->im_cb->setChecked(true);
        search_tab_dlg* dlg = v->search_dialog();
        dlg->findChild<QLineEdit*>("target_le")->setText("o");
        dlg->findChild<QLineEdit*>("rep_le")->setText("0");
        sent();
        // Replaces every "o" in the grid with "0".
        dlg->replace_all(false);
        // "one" and "two" in s; the numbers hold no "o".
        QCOMPARE(prompt->last_text(), QString("the string 'o' 2 times replaced."));
        // Two cells changed, so two updates.
        const QStringList s = sent();
        QCOMPARE(s.size(), 2);
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("0ne"));
        QCOMPARE(db.table("t")->rows[1].values[1].s, std::string("tw0"));
    }

    // A replacement the column's editor would refuse is never turned into another value: the
    // date would have been cut to 9999-12-30, the i16 was left without a word.
    void a_replacement_that_is_no_value_of_its_column_is_refused_and_counted()
    {
        // One column of each of five types, to see which replacements each column refuses.
        QVERIFY(db.create_table("all", {{"c_i16", ftype::i16, ""},
                                        {"c_i32", ftype::i32, ""},
                                        {"c_date", ftype::date, ""},
                                        {"c_datetime", ftype::datetime, ""},
                                        {"c_string", ftype::str, ""}}));
        // Row 0 holds "-3" in all five columns: in -32768, -3, 9999-12-31, 9999-12-31 23:59:59 and
        // a-3; row 1 holds it in none.
        db.insert("all", {value::sint(ftype::i16, -32768), value::sint(ftype::i32, -3), value::date(9999, 12, 31),
                          value::datetime(9999, 12, 31, 23, 59, 59, 0), value::text("a-3")});
        db.insert("all", {value::sint(ftype::i16, 5), value::sint(ftype::i32, 7), value::date(2024, 5, 6),
                          value::datetime(2024, 5, 6, 1, 2, 3, 0), value::text("b")});
        // Opened on table "all", not through open_t.
        auto v = std::make_unique<data_view>(bytes("all"), ctx.get());
        search_tab_dlg* dlg = v->search_dialog();
        dlg->findChild<QLineEdit*>("target_le")->setText("-3");
        // Every "-3" becomes "-30".
        dlg->findChild<QLineEdit*>("rep_le")->setText("-30");
        int marked = 0;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            for (int c = 0; c < v->model()->columnCount(); ++c) marked += v->model()->found(r, c) ? 1 : 0;
        // The search marked the five cells of row 0.
        QCOMPARE(marked, 5);
        // Two replacements are taken: -30 and a-30. -302768 does not fit the i16 range, and
        // 9999-12-301 is no valid date, so these three are refused and left as they were.
        dlg->replace_all(false);
        QCOMPARE(prompt->last_text(), QString("the string '-3' 2 times replaced. 3 refused, left as they were: "
                                              "c_i16 row 1: -302768, c_date row 1: 9999-12-301, "
                                              "c_datetime row 1: 9999-12-301 23:59:59.000."));
        // The refused cells keep their values; the two accepted cells show the replacement.
        QCOMPARE(cell(*v, 0, 0), QString("-32768"));
        QCOMPARE(cell(*v, 0, 2), QString("9999-12-31"));
        QCOMPARE(cell(*v, 0, 1), QString("-30"));
        QCOMPARE(cell(*v, 0, 4), QString("a-30"));

        // Replace on the one cell says so too, and leaves it.
        v->form()->dv->setCurrentIndex(v->model()->index(0, 2));
        dlg->replace(false);
        // Replace on that one cell is refused the same way, with the same wording.
        QCOMPARE(prompt->last_text(), QString("1 refused, left as they were: c_date row 1: 9999-12-301."));
        QCOMPARE(cell(*v, 0, 2), QString("9999-12-31"));

        sent();
        // Apply sends only the accepted edits.
        v->apply(false);
        const QStringList s = sent();
        QVERIFY(!s.isEmpty());
        // No statement assigns the refused columns.
        for (const QString& st : s) QVERIFY2(!st.contains("c_date =") && !st.contains("c_i16 ="), qPrintable(st));
        const auto& row = db.table("all")->rows[0].values;
        QCOMPARE(row[0].i, int64_t(-32768));
        QCOMPARE(row[1].i, int64_t(-30));
        // The server keeps day 31 of the date, and the two accepted values are stored.
        QCOMPARE(int(row[2].day), 31);
        QCOMPARE(row[4].s, std::string("a-30"));
    }

    void export_writes_what_the_view_shows()
    {
        // The export runs the view's own select with an export clause, so only the shown rows are
        // written.
        auto v = open_t();
        // Only the row with a = 2 is left in the view.
        v->form()->filter_cb->setCurrentText("a == 2");
        QString asked_title, asked_path;
        bool accept = false;
        // Replaces the file dialog with a lambda; accept chooses whether the user confirms.
        v->set_export_chooser([&](QWidget*, const QString& title, const QString& path) {
            asked_title = title;
            asked_path = path;
            data_view::export_choice c;
            c.accepted = accept;
            c.path = "out.csv";
            c.separator = ",";
            return c;
        });
        sent();
        // A cancelled choice sends nothing and shows no box.
        v->form()->export_btn->click();  // cancelled: nothing sent, nothing said
        QCOMPARE(sent(), QStringList());
        QVERIFY(prompt->boxes.empty());
        accept = true;
        v->form()->export_btn->click();
        QCOMPARE(asked_title, QString("export view data"));
        // The default path offered is the table's name with ".csv".
        QCOMPARE(asked_path, QString("t.csv"));
        // The export statement is the view's select, followed by the csv clause with the separator
        // and the path.
        QCOMPARE(sent(), (QStringList{
                             "select a, s, d from t where first 1000 && a == 2 export as csv split by \",\" path=\"out.csv\";"}));
        QCOMPARE(prompt->last_text(), QString("export table 't' to file 'out.csv' is successful!"));
        QCOMPARE(prompt->boxes.back().title, QString("export table result"));
        // The written file holds the shown row "two" and not the row "one", which the filter left
        // out.
        QVERIFY(db.file("out.csv") && db.file("out.csv")->find("two") != std::string::npos);
        QVERIFY(db.file("out.csv")->find("one") == std::string::npos);
    }

    // A client-mode export the local file could not take gives the system's reason. A full
    // disk is /dev/full, written in place.
    void a_client_export_that_cannot_be_written_says_why()
    {
        // /dev/full accepts opening but makes every write fail with ENOSPC.
        const QFileInfo full("/dev/full");
        // Skipped where there is no writable /dev/full, since the test needs it.
        if (!full.exists() || full.isFile() || !full.isWritable()) QSKIP("no writable /dev/full here");
        auto v = open_t();
        v->set_export_chooser([&](QWidget*, const QString&, const QString&) {
            data_view::export_choice c;
            c.accepted = true;
            c.path = "/dev/full";
            c.separator = ",";
            // client makes the view write the file locally, and replace lets it write over a file
            // that exists.
            c.replace = true;
            c.client = true;
            return c;
        });
        v->form()->export_btn->click();
        // The message ends with the system's text for ENOSPC.
        QCOMPARE(prompt->last_text(), QString("export table 't' to file '/dev/full' is failed!\nthe file '/dev/full' could "
                                              "not be written: ") + std::strerror(ENOSPC));
        // Written in place: the device was not replaced by a regular file.
        QVERIFY(!QFileInfo("/dev/full").isFile());
    }

    // An export whose connection is lost after it was sent may have been carried out: one box
    // says so and how the connection ended; the view offers the reconnect when the window
    // listens for it (No by default).
    void a_lost_export_says_it_may_have_been_carried_out()
    {
        // The proxy passes the export on and then cuts the connection, so its outcome is unknown.
        proxy_with_rule proxy(server.port(), peer::fault::cut, "export as");
        QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
        auto v = open_t();
        int reconnects = 0;
        // Counts the reconnect_wanted signals; connecting to it is what makes the view offer the
        // reconnect.
        QObject::connect(v.get(), &data_view::reconnect_wanted, [&] { ++reconnects; });
        v->set_export_chooser([&](QWidget*, const QString&, const QString&) {
            data_view::export_choice c;
            c.accepted = true;
            c.path = "out.csv";
            c.separator = ",";
            return c;
        });
        // Starts the count of boxes at zero before the export.
        prompt->boxes.clear();
        v->form()->export_btn->click();
        QCOMPARE(proxy.counts().cuts, size_t(1));
        // Exactly one box, which says both the unknown outcome and the question.
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QCOMPARE(prompt->last_text(), QString("export table 't' to file 'out.csv' is of unknown outcome!\nthe connection to "
                                              "the server was lost (the server closed the connection); the server may "
                                              "have carried the transfer out\nreconnect now?"));
        // The question's default is No, which the empty answers queue takes.
        QCOMPARE(prompt->boxes.back().default_button, QMessageBox::No);
        // With No, reconnect_wanted is not emitted.
        QCOMPARE(reconnects, 0);
        QVERIFY(ruv::wire_end_was_told());
    }

    void the_search_dialog_reads_its_options()
    {
        // Each row sets the search options and counts the hits with search_all.
        auto v = open_t();
        search_tab_dlg* dlg = v->search_dialog();
        // f and w are the case-sensitive and whole-word check boxes, set from each row.
        auto& f = *dlg->findChild<QCheckBox*>("cs_cb");
        auto& w = *dlg->findChild<QCheckBox*>("mw_cb");
        struct row {
            const char* target;
            bool case_sensitive, whole_word;
            const char* mode;   // radio button of the mode
            const char* scope;  // radio button of the constraint
            int want;
        };
        // Cells: a 1 2 3 | s one two three | d 1.5 2.5 3.5 (17 decimals); current cell (1, 1).
        const row rows[] = {
            {"T", false, false, "normal_rb", "none_rb", 2},  {"T", true, false, "normal_rb", "none_rb", 0},
            {"two", false, true, "normal_rb", "none_rb", 1}, {"t", false, true, "normal_rb", "none_rb", 0},
            {"^t.o$", false, false, "reg_rb", "none_rb", 1}, {"\\u0074wo", false, false, "sup_rb", "none_rb", 1},
            {"e", false, false, "normal_rb", "row_rb", 0},   {"e", false, false, "normal_rb", "none_rb", 2},
            {"5", false, false, "normal_rb", "col_rb", 0},   {"5", false, false, "normal_rb", "none_rb", 3},
        };
        // For example, "e" with the row scope searches only row 1 (2, "two", 2.5) and finds
        // nothing, while over the whole grid it finds "one" and "three"; "5" in column s finds
        // nothing, over the grid it finds 1.5, 2.5 and 3.5.
        for (const row& r : rows) {
            // The row and column scopes follow the current cell, so it is put back on (1, 1)
            // before each row.
            v->form()->dv->setCurrentIndex(v->model()->index(1, 1));
            f.setChecked(r.case_sensitive);
            w.setChecked(r.whole_word);
            dlg->findChild<QRadioButton*>(r.mode)->setChecked(true);
            dlg->findChild<QRadioButton*>(r.scope)->setChecked(true);
            // Blocks the target field's signals, so setText does not start its own search; only
            // search_all below searches.
            const QSignalBlocker quiet(dlg->findChild<QLineEdit*>("target_le"));
            dlg->findChild<QLineEdit*>("target_le")->setText(r.target);
            // search_all returns the number of hits for the options read from the dialog.
            QCOMPARE(dlg->search().search_all(dlg->options(), true), r.want);
        }
    }

    // --- unapplied edits are never dropped without the user saying so ------------------------

    void cancel_with_unapplied_edits_asks_and_keeps_them_by_default()
    {
        // Cancel closes at once when nothing is pending, and asks when an edit is pending; Enter
        // keeps the edits.
        auto v = open_t();
        QSignalSpy rejected(v.get(), &data_view::rejected);
        // No box, and the view closes.
        v->form()->cancel_btn->click();  // nothing pending: no question
        QCOMPARE(rejected.count(), 1);
        QVERIFY(prompt->boxes.empty());

        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        struct answer {
            const char* label;
            std::deque<QMessageBox::StandardButton> scripted;  // empty: the default button
            bool closes;
        };
        // Three answers: the default button, No, and Yes; only Yes closes.
        const answer answers[] = {{"default", {}, false}, {"no", {QMessageBox::No}, false}, {"yes", {QMessageBox::Yes}, true}};
        for (const answer& a : answers) {
            // The box count, the answers and the signal count start again for each answer.
            prompt->boxes.clear();
            prompt->answers = a.scripted;
            rejected.clear();
            v->form()->cancel_btn->click();
            QCOMPARE(prompt->boxes.size(), size_t(1));
            // The question offers only Yes and No.
            QCOMPARE(prompt->boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
            QVERIFY2(prompt->boxes[0].text.contains("not applied"), a.label);
            QCOMPARE(rejected.count(), a.closes ? 1 : 0);
            // Even after Yes the view object still holds the edit; closing does not write it.
            QCOMPARE(cell(*v, 0, 1), QString("uno"));
            QVERIFY(v->has_pending_edits());
        }
        // Nothing was written to the server.
        QCOMPARE(db.table("t")->rows[0].values[1].s, std::string("one"));
    }

    void the_reload_question_keeps_the_edits_by_default()
    {
        // The question a reload asks keeps the edits when its default button is taken.
        auto v = open_t();
        QVERIFY(v->model()->setData(v->model()->index(0, 1), QString("uno"), Qt::EditRole));
        sent();
        v->form()->filter_cb->setCurrentText("a == 1");  // no answer scripted: the default button
        QCOMPARE(prompt->boxes.size(), size_t(1));
        // Nothing sent, the filter text put back, the edit and Apply kept.
        QCOMPARE(sent(), QStringList());
        QCOMPARE(v->form()->filter_cb->currentText(), QString());
        QCOMPARE(cell(*v, 0, 1), QString("uno"));
        QVERIFY(v->form()->apply_btn->isEnabled());
    }

    // --- the cell search writes only where the user may edit ----------------------------------

    void replace_never_writes_into_a_read_only_result()
    {
        // Table r has a third field b, so renaming s to b in the post text gives a column that is
        // no field of the table.
        QVERIFY(db.create_table("r", {{"a", ftype::i32, ""}, {"s", ftype::str, ""}, {"b", ftype::str, ""}}));
        db.insert("r", {value::sint(ftype::i32, 1), value::text("one"), value::text("keep")});
        db.insert("r", {value::sint(ftype::i32, 2), value::text("two"), value::text("keep")});
        // The same checks in both modes.
        for (bool immediate : {false, true}) {
            auto v = std::make_unique<data_view>(bytes("r"), ctx.get());
            // Leaves b out of the field list, so the shown b comes from the rename.
            v->form()->fd_wt->list()->item(2)->setCheckState(Qt::Unchecked);
            // The result is read-only: the header shows b, and adding rows is disabled.
            v->form()->post_cb->setCurrentText("rename s b");
            QCOMPARE(v->model()->headerData(1, Qt::Horizontal).toString(), QString("b"));
            QVERIFY(!v->form()->add_btn->isEnabled());
            v->form()->im_cb->setChecked(immediate);
            search_tab_dlg* dlg = v->search_dialog();
            dlg->findChild<QLineEdit*>("target_le")->setText("o");
            dlg->findChild<QLineEdit*>("rep_le")->setText("X");
            prompt->boxes.clear();
            sent();
            // Every hit of "o" is in a read-only cell, so nothing is replaced, and the box says
            // so.
            dlg->replace_all(false);
            QCOMPARE(prompt->last_text(), QString("the string 'o' is only in cells that can not be edited here, nothing was replaced."));
            v->form()->dv->setCurrentIndex(v->model()->index(0, 1));
            // Replace on the current read-only cell is refused too, with a second box.
            dlg->replace(false);
            QCOMPARE(prompt->boxes.size(), size_t(2));
            QVERIFY(prompt->last_text().contains("can not be edited"));
            QCOMPARE(cell(*v, 0, 1), QString("one"));
            QVERIFY(!v->form()->apply_btn->isEnabled());
            QVERIFY(!v->has_pending_edits());
            // Apply sends no update and no batch; the server keeps both s and b.
            v->apply(false);
            const QStringList s = sent();
            for (const QString& st : s) QVERIFY2(!st.startsWith("update") && !st.startsWith("atom_exec"), qPrintable(st));
            QCOMPARE(db.table("r")->rows[0].values[2].s, std::string("keep"));
            QCOMPARE(db.table("r")->rows[0].values[1].s, std::string("one"));
        }
    }

    // --- a user's line comment never swallows what follows it -------------------------------

    void a_trailing_line_comment_keeps_post_text_and_export()
    {
        // A line comment at the end of a filter or post text must not swallow the clause joined
        // after it.
        auto v = open_t();
        sent();
        // The filter ends with a # comment.
        v->form()->filter_cb->setCurrentText("a >= 2 # not the first");
        v->form()->post_cb->setCurrentText("order by a desc // newest first");
        // A newline follows each user text, which ends its line comment before the next part: the
        // post text and the closing ";".
        QCOMPARE(sent().last(),
                 QString("select a, s, d from t where first 1000 && a >= 2 # not the first\n order by a desc // newest first\n;"));
        QCOMPARE(v->model()->rowCount(), 2);
        // Ordered descending, the first row is a = 3, so the post text ran.
        QCOMPARE(cell(*v, 0, 0), QString("3"));  // the post text ran

        // The client export writes into a temporary directory removed at the end of the scope.
        QTemporaryDir dir;
        const std::string local = QDir(dir.path()).filePath("view.csv").toStdString();
        // Both a server-side export and a client-side one.
        for (bool client : {false, true}) {
            v->set_export_chooser([&](QWidget*, const QString&, const QString&) {
                data_view::export_choice c;
                c.accepted = true;
                c.path = client ? local : "out.csv";
                c.separator = ",";
                c.client = client;
                return c;
            });
            v->form()->export_btn->click();
            QVERIFY2(prompt->last_text().endsWith("is successful!"), qPrintable(prompt->last_text()));
            const QString st = sent().last();
            // The export clause starts after the newline, outside the post text's comment.
            QVERIFY2(st.contains("// newest first\n export as csv split by \",\""), qPrintable(st));
            std::string out;
            if (client) {
                QFile f(QString::fromStdString(local));
                QVERIFY(f.open(QIODevice::ReadOnly));
                out = f.readAll().toStdString();
            } else {
                QVERIFY(db.file("out.csv"));
                out = *db.file("out.csv");
            }
            // Rows in the post text's order, 3 before 2, and without the filtered-out row one.
            QVERIFY2(out.find("3,three") < out.find("2,two") && out.find("one") == std::string::npos, out.c_str());
        }
    }

    // --- a clause is never joined into a string, a comment or a name the user left open ----

    void a_clause_is_not_joined_to_a_text_left_open()
    {
        // Builders must not join a clause to a filter that ends inside an open comment or string.
        auto v = open_t();
        // Each filter leaves something open that its post text closes: the statement runs,
        // and a clause joined to the filter would be read into the string or comment.
        struct open_case {
            const char* filter;
            const char* post;
        } cases[] = {
            {"a >= 1 /* && s == \"one\"", "*/ order by a desc"},
            {"s != @\"x(two", ")x\" order by a desc"},
        };
        for (const auto& c : cases) {
            v->form()->filter_cb->setCurrentText(c.filter);
            v->form()->post_cb->setCurrentText(c.post);
            // The statement as a whole is valid, and all three rows come back.
            QCOMPARE(v->model()->rowCount(), 3);
            sent();
            prompt->boxes.clear();
            v->form()->dv->setCurrentIndex(v->model()->index(0, 0));
            // app_filter refuses: one box whose text says the filter is open at its end.
            v->app_filter(false);
            QCOMPARE(prompt->boxes.size(), size_t(1));
            QVERIFY2(prompt->last_text().contains("open at its end"), qPrintable(prompt->last_text()));
            // The filter is unchanged and nothing was sent.
            QCOMPARE(v->form()->filter_cb->currentText(), QString(c.filter));
            QCOMPARE(sent(), QStringList());
        }
    }

    // A filter of blanks is none: the clause joined to it stands alone and runs.
    void a_clause_joined_to_blanks_stands_alone()
    {
        // A filter of only spaces counts as no filter.
        auto v = open_t();
        v->form()->filter_cb->setCurrentText("   ");
        QCOMPARE(v->model()->rowCount(), 3);
        sent();
        v->form()->dv->setCurrentIndex(v->model()->index(1, 0));  // a = 2
        v->app_filter(false);
        // The joined clause stands alone, with no " && " in front of it.
        QCOMPARE(v->form()->filter_cb->currentText(), QString("a==2"));
        QCOMPARE(sent().last(), QString("select a, s, d from t where first 1000 && a==2;"));
        QCOMPARE(v->model()->rowCount(), 1);
    }

    // --- the limit binds every branch of a filter's top-level "||" ---------------------------

    void the_limit_binds_every_branch_after_any_string_form()
    {
        // Five rows; only the first s holds a parenthesis and a quote, and every b is 1.
        QVERIFY(db.create_table("o", {{"s", ftype::str, ""}, {"b", ftype::i32, ""}}));
        for (int i = 0; i < 5; ++i) db.insert("o", {value::text(i == 0 ? "(\")" : "x"), value::sint(ftype::i32, 1)});
        auto v = std::make_unique<data_view>(bytes("o"), ctx.get());
        // A limit of 2, so a missing parenthesis would let the branch after "||" bring back all
        // five rows.
        v->form()->limit_sb->setValue(2);
        // Each filter holds a quote or parenthesis inside a string form, around or before a
        // top-level "||".
        const char* filters[] = {"s == @\"(\")\" || b == 1", "s == \"(\\\")\" || b == 1", "b == 39 && s == \"'\" || b == 1",
                                 "s == @\"x(\"||\")x\" || b == 1"};
        for (const char* f : filters) {
            sent();
            v->form()->filter_cb->setCurrentText(f);
            // Each filter is wrapped whole in parentheses after the limit.
            QCOMPARE(sent().last(), QString("select s, b from o where first 2 && (%1);").arg(f));
            // Two rows, so the limit bound both branches.
            QCOMPARE(v->model()->rowCount(), 2);
        }
    }

    // --- long filters are taken whole, and a merge too long for a statement is refused -------

    void long_filters_are_never_cut()
    {
        // Filters and post texts of over 40000 characters are kept and sent whole; only the input
        // limit refuses a merge.
        auto v = open_t();
        QString filter = "a >= 1";
        while (filter.size() <= 40000) filter += " && a >= 1";
        sent();
        v->form()->filter_cb->setCurrentText(filter);
        // The combo box keeps the whole text.
        QCOMPARE(v->form()->filter_cb->currentText().size(), filter.size());
        QCOMPARE(v->model()->rowCount(), 3);
        v->form()->dv->setCurrentIndex(v->model()->index(1, 0));  // a = 2
        v->app_filter(false);
        // Row 1 holds a = 2, so " && a==2" is joined to the long filter.
        QCOMPARE(v->form()->filter_cb->currentText(), filter + " && a==2");
        QCOMPARE(sent().last(), QString("select a, s, d from t where first 1000 && %1 && a==2;").arg(filter));
        QCOMPARE(v->model()->rowCount(), 1);

        // The post text grows the same way; it is checked only for its length here.
        QString post = "order by a asc";
        while (post.size() <= 40000) post += " first 3";
        v->form()->post_cb->setCurrentText(post);
        QCOMPARE(v->form()->post_cb->currentText().size(), post.size());

        // A merged text longer than a statement can hold changes nothing, and says so.
        v->set_input_limit(size_t(filter.size()) + 5);
        v->form()->dv->setCurrentIndex(v->model()->index(0, 0));
        sent();
        prompt->boxes.clear();
        // Row 0 of the filtered grid holds a = 2, the same clause as before.
        v->app_filter(false);
        QCOMPARE(prompt->boxes.size(), size_t(1));
        QVERIFY(prompt->last_text().contains("longer than"));
        QCOMPARE(v->form()->filter_cb->currentText(), filter + " && a==2");
        // Room for only 3 more characters in the post text; the unchanged text shows that post_fst
        // needs more.
        v->set_input_limit(size_t(post.size()) + 3);
        v->post_fst(false);
        QCOMPARE(prompt->boxes.size(), size_t(2));
        QCOMPARE(v->form()->post_cb->currentText(), post);
        // Neither refused merge sent a statement.
        QCOMPARE(sent(), QStringList());
    }

    // --- found cells show yellow; cleared marks are repainted --------------------------------

    void found_cells_are_painted_yellow_and_cleared_marks_repainted()
    {
        // Found cells are painted yellow over the edit color, and the marks are repainted when
        // they are cleared.
        auto v = open_t();
        v->resize(1037, 413);
        v->show();
        // Waits until the window is exposed, so grab paints real cells.
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QTableView* dv = v->form()->dv;
        // An edited cell that the search will also find: the hit's yellow wins over the green.
        QVERIFY(v->model()->setData(v->model()->index(2, 1), QString("three!"), Qt::EditRole));
        search_tab_dlg* dlg = v->search_dialog();
        dlg->findChild<QLineEdit*>("target_le")->setText("t");  // two (current), three!
        // The search made the first hit current.
        QCOMPARE(dv->currentIndex(), v->model()->index(1, 1));
        // The same sampling as cell_pixel, on this test's grid.
        auto pixel = [&](int row, int column) {
            qApp->processEvents();
            const QRect r = dv->visualRect(v->model()->index(row, column));
            return dv->viewport()->grab().toImage().pixelColor(r.topLeft() + QPoint(3, 3));
        };
        // The role returns yellow for a hit even on an edited cell.
        QCOMPARE(v->model()->data(v->model()->index(2, 1), Qt::BackgroundRole), QVariant(QColor(Qt::yellow)));
        QCOMPARE(pixel(2, 1), QColor(Qt::yellow));
        // A cell with no mark and no edit, for the plain color.
        const QColor plain = pixel(0, 0);
        QVERIFY(plain != QColor(Qt::yellow));
        // Only "one" in row 0 is found now; the mark on row 2 is cleared.
        dlg->findChild<QLineEdit*>("target_le")->setText("one");  // marks only row 0 now
        dv->setCurrentIndex(v->model()->index(2, 2));             // the current cell shows selected
        QCOMPARE(pixel(0, 1), QColor(Qt::yellow));
        // Row 2 still holds its edit and is painted dark green again.
        QCOMPARE(pixel(2, 1), QColor(Qt::darkGreen));
        dlg->reject();  // clears every mark
        // Without a mark, the cell is painted plain again.
        QCOMPARE(pixel(0, 1), plain);
        QCOMPARE(pixel(2, 1), QColor(Qt::darkGreen));
        dv->setCurrentIndex(v->model()->index(2, 2));
        // Row 1 was the current cell; once it is not current, it is painted plain.
        QCOMPARE(pixel(1, 1), plain);
    }

    // --- "filter ==" on a cell finds that cell's row: every type, its extreme values --------

    void an_equality_from_any_cell_finds_its_row()
    {
        // Largest and smallest positive values of float and double, to test the text of extreme
        // numbers.
        const float fmax = std::numeric_limits<float>::max(), fsub = std::numeric_limits<float>::denorm_min();
        const double dmax = std::numeric_limits<double>::max(), dsub = std::numeric_limits<double>::denorm_min();
        struct column {
            ftype type;
            std::vector<value> values;
        };
        // For each type, values at the edges of its range and values whose text is easy to round.
        const column columns[] = {
            {ftype::u08, {value::uint(ftype::u08, 0), value::uint(ftype::u08, 255), value::uint(ftype::u08, 1)}},
            {ftype::i08, {value::sint(ftype::i08, -128), value::sint(ftype::i08, 127), value::sint(ftype::i08, 0)}},
            {ftype::u16, {value::uint(ftype::u16, 0), value::uint(ftype::u16, 65535)}},
            {ftype::i16, {value::sint(ftype::i16, -32768), value::sint(ftype::i16, 32767)}},
            {ftype::u32, {value::uint(ftype::u32, 0), value::uint(ftype::u32, 4294967295u)}},
            {ftype::i32, {value::sint(ftype::i32, INT32_MIN), value::sint(ftype::i32, INT32_MAX)}},
            {ftype::u64, {value::uint(ftype::u64, 0), value::uint(ftype::u64, UINT64_MAX)}},
            {ftype::i64, {value::sint(ftype::i64, INT64_MIN), value::sint(ftype::i64, INT64_MAX), value::sint(ftype::i64, -1)}},
            {ftype::f32,
             {value::real(ftype::f32, 0.0), value::real(ftype::f32, -0.0), value::real(ftype::f32, fmax),
              value::real(ftype::f32, -fmax), value::real(ftype::f32, fsub), value::real(ftype::f32, 0.00123456789f),
              value::real(ftype::f32, 1e-10f), value::real(ftype::f32, 0.1f), value::real(ftype::f32, 16777216.0f)}},
            {ftype::f64,
             {value::real(ftype::f64, 0.0), value::real(ftype::f64, -0.0), value::real(ftype::f64, dmax),
              value::real(ftype::f64, -dmax), value::real(ftype::f64, dsub), value::real(ftype::f64, 0.00123456789),
              value::real(ftype::f64, 0.1), value::real(ftype::f64, 1e18), value::real(ftype::f64, 123456789012.0)}},
            {ftype::str,
             {value::text(""), value::text("it's"), value::text("a\"b"), value::text("back\\slash"), value::text("line\nbreak"),
              value::text("# x"), value::text("x || y"), value::text("\xe4\xb8\xad")}},
            {ftype::date,
             {value::date(0, 0, 0), value::date(0, 2, 29), value::date(1, 1, 1), value::date(2024, 2, 29), value::date(9999, 12, 31)}},
            {ftype::time,
             {value::time(0, 0, 0, 0), value::time(23, 59, 59, 999999999), value::time(23, 59, 59, 999000000),
              value::time(12, 0, 0, 1)}},
            {ftype::datetime,
             {value::datetime(0, 0, 0, 0, 0, 0, 0), value::datetime(2019, 4, 23, 10, 11, 12, 123456789),
              value::datetime(2019, 4, 23, 10, 11, 12, 123000000), value::datetime(9999, 12, 31, 23, 59, 59, 999999999)}},
        };
        // For each type a fresh table p with one row per value, in the order listed.
        for (const column& col : columns) {
            db.clear();
            QVERIFY(db.create_table("p", {{"v", col.type, ""}}));
            std::vector<uint64_t> ids;
            // insert returns the server id of each new row; ids[r] belongs to values[r].
            for (const value& x : col.values) ids.push_back(db.insert("p", {x}));
            auto v = std::make_unique<data_view>(bytes("p"), ctx.get());
            QCOMPARE(v->model()->rowCount(), int(col.values.size()));
            for (size_t r = 0; r < col.values.size(); ++r) {
                // An empty filter reloads all the rows, so each pass starts from the full grid.
                v->form()->filter_cb->setCurrentText(QString());
                // The grid holds the server's order: row r is the r-th value.
                v->form()->dv->setCurrentIndex(v->model()->index(int(r), 0));
                // With an empty filter, ftr_eq writes just "v == " and the cell's text.
                v->ftr_eq(false);
                const QString filter = v->form()->filter_cb->currentText();
                // The message for a failed check: the type, the value and the filter built.
                const std::string what = std::string(peer::type_name(col.type)) + " " + col.values[r].str() + ": " +
                                         filter.toStdString();
                QVERIFY2(filter.startsWith("v == "), what.c_str());
                bool own = false;
                // Every row the filter returns must hold a value equal to values[r], and the row
                // of values[r] itself must be among them.
                for (int k = 0; k < v->model()->rowCount(); ++k) {
                    const uint64_t id = v->model()->row_id(k);
                    own = own || id == ids[r];
                    const size_t at = size_t(std::find(ids.begin(), ids.end(), id) - ids.begin());
                    QVERIFY2(at < ids.size() && col.values[at] == col.values[r], (what + ", also " + col.values[at].str()).c_str());
                }
                QVERIFY2(own, (what + " misses its row").c_str());
            }
        }
        // NaN compares equal to nothing: no comparison is built, and the user is told.
        db.clear();
        QVERIFY(db.create_table("p", {{"v", ftype::f32, ""}}));
        // A NaN float; the equality builder must not write a comparison for it.
        db.insert("p", {value::real(ftype::f32, std::numeric_limits<double>::quiet_NaN())});
        auto v = std::make_unique<data_view>(bytes("p"), ctx.get());
        v->form()->dv->setCurrentIndex(v->model()->index(0, 0));
        prompt->boxes.clear();
        v->ftr_eq(false);
        QCOMPARE(v->form()->filter_cb->currentText(), QString());
        // One box tells the user why no filter was built.
        QCOMPARE(prompt->boxes.size(), size_t(1));
    }

    // --- a server that reports bracketed names ---------------------------------------------

    void fields_are_named_alike_whether_the_server_brackets_them_or_not()
    {
        // A field name with a space, which a statement must bracket.
        QVERIFY(db.create_table("n", {{"a b", ftype::i32, ""}, {"c", ftype::str, ""}}));
        db.insert("n", {value::sint(ftype::i32, 7), value::text("x")});
        db.insert("n", {value::sint(ftype::i32, 8), value::text("y")});
        QStringList first;
        // One pass with each naming mode of the server; the statements sent must be the same in
        // both.
        for (bool bracketed : {false, true}) {
            db.set_bracketed_names(bracketed);
            auto v = std::make_unique<data_view>(bytes("n"), ctx.get());
            // The header shows the name without brackets.
            QCOMPARE(v->model()->headerData(0, Qt::Horizontal).toString(), QString("a b"));
            QTableView* dv = v->form()->dv;
            sent();
            dv->setCurrentIndex(v->model()->index(0, 0));
            // Filters on the cell's value 7, leaving one row.
            v->ftr_eq(false);
            QCOMPARE(v->model()->rowCount(), 1);
            dv->setCurrentIndex(v->model()->index(0, 0));
            v->post_dsc(false);
            // A buffered edit of 70, applied by Apply below.
            QVERIFY(v->model()->setData(v->model()->index(0, 0), 70, Qt::EditRole));
            // The builders bracket the name in the filter and the post text.
            QCOMPARE(v->form()->filter_cb->currentText(), QString("[a b] == 7"));
            QCOMPARE(v->form()->post_cb->currentText(), QString("order by [a b] desc"));
            v->apply(false);
            QCOMPARE(db.table("n")->rows[0].values[0].i, int64_t(70));
            // Clears the filter, which reloads; the applied 70 shows.
            v->form()->filter_cb->setCurrentText(QString());
            v->form()->im_cb->setChecked(true);
            QCOMPARE(cell(*v, 0, 0), QString("70"));
            // An immediate update back to 7.
            QVERIFY(v->model()->setData(v->model()->index(0, 0), 7, Qt::EditRole));
            const QStringList s = sent();
            QCOMPARE(db.table("n")->rows[0].values[0].i, int64_t(7));
            for (const QString& st : s) QVERIFY2(!st.contains("\\x5b"), qPrintable(st));
            // The immediate update names the field in brackets.
            QVERIFY2(s.last().startsWith("update n set [a b] = 7 where __id == "), qPrintable(s.join(" | ")));
            // The batch update with 70 was sent exactly once, with the field in brackets.
            QVERIFY2(s.filter("atom_exec  update n set [a b] = 70 where __id == ").size() == 1, qPrintable(s.join(" | ")));
            // The first pass records its statements; the second must send the same list.
            if (!bracketed) first = s;
            else QCOMPARE(s, first);
            // Turned off, so the next pass starts in buffered mode.
            v->form()->im_cb->setChecked(false);
        }
        // Sets the naming back for later tests.
        db.set_bracketed_names(false);
    }

    void find_and_replace_actions_show_the_dialog()
    {
        auto v = open_t();
        search_tab_dlg* dlg = v->search_dialog();
        // find_txt shows the dialog without the replace field.
        v->find_txt(false);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->windowTitle(), QString("find text in current table"));
        QVERIFY(dlg->findChild<QLineEdit*>("rep_le")->isHidden());
        dlg->reject();
        // rep_txt shows the same dialog with the replace field.
        v->rep_txt(false);
        QCOMPARE(dlg->windowTitle(), QString("replace text in current table"));
        QVERIFY(!dlg->findChild<QLineEdit*>("rep_le")->isHidden());
        dlg->reject();
        QVERIFY(!dlg->isVisible());
    }

    // The shortcuts the context menu shows are keys of the view: pressed in its grid or its
    // filter, they open the cell search for finding or replacing.
    void the_menu_shortcuts_work_in_the_view()
    {
        struct row {
            const char* name;
            bool in_grid;  // else in the filter's line edit
            Qt::Key key;
            const char* title;
        };
        const row rows[] = {
            {"ctrl+f in the grid", true, Qt::Key_F, "find text in current table"},
            {"ctrl+h in the grid", true, Qt::Key_H, "replace text in current table"},
            {"ctrl+f in the filter", false, Qt::Key_F, "find text in current table"},
        };
        for (const row& r : rows) {
            auto v = open_t();
            std::unique_ptr<QMenu> menu(v->build_context_menu());
            QStringList shown;
            for (QAction* a : menu->actions())
                if (!a->shortcut().isEmpty()) shown << a->shortcut().toString();
            // The menu shows Ctrl+F and Ctrl+H.
            QCOMPARE(shown, (QStringList{"Ctrl+F", "Ctrl+H"}));
            v->show();
            QApplication::setActiveWindow(v.get());
            QVERIFY(QTest::qWaitForWindowActive(v.get()));
            // The grid, or the filter's combo box, which must take the focus.
            QWidget* target = r.in_grid ? static_cast<QWidget*>(v->form()->dv) : v->form()->filter_cb;
            target->setFocus();
            QVERIFY2(QApplication::focusWidget() == target, r.name);
            // The shortcut must open the search dialog from either widget.
            QTest::keyClick(target, r.key, Qt::ControlModifier);
            QCOMPARE(v->form()->filter_cb->currentText(), QString());  // no key typed into the filter
            search_tab_dlg* dlg = v->search_dialog();
            QVERIFY2(dlg->isVisible(), r.name);
            QCOMPARE(dlg->windowTitle(), QString(r.title));
            dlg->reject();
        }
    }
};

// Makes the application object and runs the test slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(data_view_test)
#include "data_view_test.moc"
