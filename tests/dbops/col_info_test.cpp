// The field editor against a scripted server: what each mode lets the user change, the
// exact statements Apply sends and the boxes it shows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "dbops/col_info.h"
#include "query/db_ctx.h"
#include "tests/dbops/dbops_support.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/child.h"

using namespace dbops_test;

namespace {

using ruv::test::child;

// Every helper below finds the grid through this lookup of the child QTableWidget named
// "tableWidget", so they all work on the same grid as the page's own code.
QTableWidget* grid(col_info& page) { return child<QTableWidget>(&page, "tableWidget"); }

// Reads the name, type and repeat columns (0 to 2) of one row; a cell with no item yields an empty
// string instead of a null dereference, so whole rows can be compared as lists.
QStringList row_texts(col_info& page, int row) {
  QStringList out;
  for (int c = 0; c < 3; ++c) out << (grid(page)->item(row, c) ? grid(page)->item(row, c)->text() : QString());
  return out;
}

// Unlike row_texts this dereferences the item directly, so the cell must exist; it reports whether
// the user could edit the cell in place.
bool editable(col_info& page, int row, int column) {
  return grid(page)->item(row, column)->flags() & Qt::ItemIsEditable;
}

// Writes column 0 directly with setText, which is how the tests type a field name without driving
// an editor.
void set_name(col_info& page, int row, const QString& name) { grid(page)->item(row, 0)->setText(name); }

// The button is found by object name and clicked, so the page's own click handling runs.
void click(col_info& page, const char* button) { child<QPushButton>(&page, button)->click(); }

// The rows the grid shows selected and its current row, "-" for none: "1/1".
QString selection(col_info& page) {
  // Selected row numbers are joined with commas before the slash and the current row follows it,
  // e.g. rows 0 and 2 selected with current row 2 give "0,2/2", and an empty grid with no current
  // row gives "-/-".
  QStringList rows;
  for (const QModelIndex& i : grid(page)->selectionModel()->selectedRows()) rows << QString::number(i.row());
  const int current = grid(page)->currentRow();
  return (rows.isEmpty() ? QStringLiteral("-") : rows.join(',')) + '/' +
         (current < 0 ? QStringLiteral("-") : QString::number(current));
}

// Table t with fields a (i32, repeat) and b (string).
void fill(col_info& page, col_info_mode mode, const QString& field = {}) {
  // The three lists are parallel, one entry per field: names, types and repeat flags; field names
  // the one field that modify and rename act on and is empty otherwise.
  page.set_table(utf8_bytes("t"), utf8_bytes(field), texts({"a", "b"}), texts({"i32", "string"}), texts({"Yes", "No"}), mode);
}

// Members are built in declaration order, so ctx exists before page receives its address, and page
// exists before the two spies connect to its signals.
struct fixture {
  server srv;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  ruv::test::scripted_prompt prompt;
  col_info page{&ctx};
  // The spies count emissions, letting each test check that Apply or Cancel closed the page
  // exactly once or not at all.
  QSignalSpy accepted{&page, &col_info::accepted};
  QSignalSpy rejected{&page, &col_info::rejected};
  // Joins the title and text of the latest box with " | " so one string comparison checks both;
  // with no box shown it is empty.
  QString box() const { return prompt.boxes.empty() ? QString() : prompt.boxes.back().title + " | " + prompt.last_text(); }
};

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot with the same name minus that suffix.
class col_info_test : public QObject {
  Q_OBJECT

 private slots:
  void form_and_fill();
  void modes_decide_what_is_editable();
  void create_table_scenarios_data();
  void create_table_scenarios();
  void add_fields_keeps_existing_rows_and_retries_only_what_failed();
  void add_fields_refuses_bad_names_before_sending_data();
  void add_fields_refuses_bad_names_before_sending();
  void add_without_new_rows_succeeds_silently();
  void type_chooser_writes_at_once_and_goes_with_the_cell();
  void modify_sends_the_chosen_type();
  void rename_scenarios_data();
  void rename_scenarios();
  void cancel_rejects();
};

void col_info_test::form_and_fill() {
  fixture f;
  QCOMPARE(f.page.objectName(), QStringLiteral("col_info"));
  QCOMPARE(f.page.size(), QSize(832, 490));
  QCOMPARE(grid(f.page)->horizontalHeaderItem(2)->text(), QStringLiteral("Repeat"));
  // The repeat flags "Yes", "yes" and "" show up below as true, false and false, so in this call
  // only the exact text "Yes" counts as repeat.
  f.page.set_table(utf8_bytes("t"), {}, texts({"a", "b", "c"}), texts({"i32", "date", "u08"}), texts({"Yes", "yes", ""}),
                   col_info_mode::view_fields);
  QCOMPARE(grid(f.page)->rowCount(), 3);
  QCOMPARE(row_texts(f.page, 0), (QStringList{"a", "i32", "true"}));
  QCOMPARE(row_texts(f.page, 1), (QStringList{"b", "date", "false"}));
  QCOMPARE(row_texts(f.page, 2), (QStringList{"c", "u08", "false"}));
  QCOMPARE(child<QLineEdit>(&f.page, "table_le")->text(), QStringLiteral("t"));
}

void col_info_test::modes_decide_what_is_editable() {
  struct expect {
    col_info_mode mode;
    const char* field;
    bool table_ro, add, del, apply;
    const char* editable;  // per cell of rows a and b: 1 editable in place
  };
  // Each editable string lists row a columns 0 to 2, then row b columns 0 to 2; "000100" means
  // only b's name cell is editable, which is what rename_field on b allows.
  const expect table[] = {
      {col_info_mode::view_fields, "", true, false, false, false, "000000"},
      {col_info_mode::add_fields, "", true, true, true, true, "000000"},
      {col_info_mode::modify_field, "b", true, false, false, true, "000000"},
      {col_info_mode::rename_field, "b", true, false, false, true, "000100"},
  };
  // A fresh fixture per mode keeps rows and button states from one mode out of the next.
  for (const expect& e : table) {
    fixture f;
    fill(f.page, e.mode, e.field);
    QCOMPARE(child<QLineEdit>(&f.page, "table_le")->isReadOnly(), e.table_ro);
    QCOMPARE(child<QPushButton>(&f.page, "add_btn")->isEnabled(), e.add);
    QCOMPARE(child<QPushButton>(&f.page, "delete_btn")->isEnabled(), e.del);
    QCOMPARE(child<QPushButton>(&f.page, "apply_btn")->isEnabled(), e.apply);
    QString got;
    // Builds the string in the same row-major order as the expected pattern.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) got += editable(f.page, r, c) ? '1' : '0';
    QCOMPARE(got, QString::fromLatin1(e.editable));
  }
  // create_table gets no fields from set_table; it is checked apart because the page then adds one
  // default row f1, u32, true whose name alone is editable, and puts the current cell on that
  // name.
  fixture f;
  f.page.set_table(utf8_bytes("tab1"), {}, {}, {}, {}, col_info_mode::create_table);
  QVERIFY(!child<QLineEdit>(&f.page, "table_le")->isReadOnly());
  QCOMPARE(row_texts(f.page, 0), (QStringList{"f1", "u32", "true"}));
  QVERIFY(editable(f.page, 0, 0) && !editable(f.page, 0, 1) && !editable(f.page, 0, 2));
  QCOMPARE(grid(f.page)->currentRow(), 0);
  QCOMPARE(grid(f.page)->currentColumn(), 0);
}

void col_info_test::create_table_scenarios_data() {
  QTest::addColumn<QString>("table");
  // Because of the "!" prefix, "!b" empties the row's type and then names the row b.
  QTest::addColumn<QStringList>("names");  // typed over the added rows; "=" keeps a row's name, "!" clears its type
  QTest::addColumn<bool>("server_ok");
  QTest::addColumn<QStringList>("sent");
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("accepted");
  // The selection after a refused Apply points at the row with the problem; a problem with the
  // table itself leaves "0/0".
  QTest::addColumn<QString>("selected");  // selected rows / current row after Apply ("0/0": as before)
  // Every expected box starts with this title, so the rows below spell out only the message.
  const QString title = "create table result | ";
  QTest::newRow("three rows") << "tab1" << QStringList{"=", "=", "="} << true
                              << QStringList{"create table tab1 ( f1 u32( true ), f2 u32( true ), f3 u32( true ) );"}
                              << title + "create table 'tab1' is successful!" << true << "0/0";
  // Names that are not plain identifiers, like "my table" and "2nd", are sent in square brackets
  // while "id" is sent bare.
  QTest::newRow("names quoted") << "my table" << QStringList{"id", "2nd"} << true
                                << QStringList{"create table [my table] ( id u32( true ), [2nd] u32( true ) );"}
                                << title + "create table 'my table' is successful!" << true << "0/0";
  QTest::newRow("server refuses") << "t" << QStringList{"="} << false
                                  << QStringList{"create table t ( f1 u32( true ) );"}
                                  << title + "create table 't' is failed!" << false << "0/0";
  // With both rows named x the later row, row 1, is selected, and nothing is sent even though the
  // server would accept.
  QTest::newRow("duplicate name") << "t" << QStringList{"x", "x"} << true << QStringList{}
                                  << title + "create table 't' is failed!\nfield name 'x' is used twice" << false
                                  << "1/1";
  // Field numbers in messages are one-based: the empty name sits in row 1 and is reported as field
  // 2.
  QTest::newRow("empty name") << "t" << QStringList{"x", "", "y"} << true << QStringList{}
                              << title + "create table 't' is failed!\nfield 2 has no name" << false << "1/1";
  // Row 1 repeats f1 and row 2 is empty; the repeat is reported because the rows are checked in
  // order and row 1 comes first.
  QTest::newRow("a repeat before an empty name") << "my table" << QStringList{"f1", "f1", ""} << true << QStringList{}
                                                 << title + "create table 'my table' is failed!\nfield name 'f1' is used twice"
                                                 << false << "1/1";
  // The repeat is reported at its second occurrence, row 3, not at row 1 where b first appears.
  QTest::newRow("a repeat three rows apart") << "t" << QStringList{"a", "b", "c", "b"} << true << QStringList{}
                                             << title + "create table 't' is failed!\nfield name 'b' is used twice"
                                             << false << "3/3";
  QTest::newRow("empty table name") << "" << QStringList{"="} << true << QStringList{}
                                    << title + "create table '' is failed!\nthe table has no name" << false << "0/0";
  QTest::newRow("a table of that name") << "taken" << QStringList{"="} << true << QStringList{}
                                       << title + "create table 'taken' is failed!\na table named 'taken' is already "
                                                  "in the database"
                                       << false << "0/0";
  QTest::newRow("a row without a type") << "t" << QStringList{"a", "!b"} << true << QStringList{}
                                        << title + "create table 't' is failed!\nfield 'b' has no type" << false << "1/1";
  // The percent signs reach both the statement and the box unchanged, so the names are not treated
  // as argument placeholders.
  QTest::newRow("percent signs stay text") << "t%2" << QStringList{"%1"} << true
                                           << QStringList{"create table [t%2] ( [%1] u32( true ) );"}
                                           << title + "create table 't%2' is successful!" << true << "0/0";
}

// One scenario per data row: size the grid, type the table and field names, queue the server's
// answer, press Apply and compare what was sent and shown.
void col_info_test::create_table_scenarios() {
  QFETCH(QString, table);
  QFETCH(QStringList, names);
  QFETCH(bool, server_ok);
  QFETCH(QStringList, sent);
  QFETCH(QString, box);
  QFETCH(bool, accepted);
  QFETCH(QString, selected);
  fixture f;
  QVERIFY(f.srv.connected);
  f.page.set_table_lookup([](const QString& name) { return name == "taken"; });
  f.page.set_table(utf8_bytes("tab1"), {}, {}, {}, {}, col_info_mode::create_table);
  // The page starts with one default row, so names.size() minus one more rows are added.
  for (int i = 1; i < names.size(); ++i) click(f.page, "add_btn");
  QCOMPARE(grid(f.page)->rowCount(), names.size());
  child<QLineEdit>(&f.page, "table_le")->setText(table);
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].startsWith('!')) grid(f.page)->item(i, 1)->setText({});
    if (names[i] != "=") set_name(f.page, i, names[i].startsWith('!') ? names[i].mid(1) : names[i]);
  }
  // Resetting the current cell to the first name gives the "0/0" baseline that a refused design
  // moves to the faulty row.
  grid(f.page)->setCurrentCell(0, 0);
  // The server's answer is queued before Apply; when the server refuses, the statement is still
  // expected in sent, since it went out before failing.
  server_ok ? f.srv.ok() : f.srv.fail();
  click(f.page, "apply_btn");
  QCOMPARE(f.srv.statements(), sent);
  QCOMPARE(f.box(), box);
  QCOMPARE(f.accepted.count(), accepted ? 1 : 0);
  QCOMPARE(f.rejected.count(), 0);
  QCOMPARE(selection(f.page), selected);
}

// In add_fields mode the two existing fields stay fixed, new rows can be added and deleted, and
// Apply sends one alter statement per new row, stopping the retry list from resending rows that
// already succeeded.
void col_info_test::add_fields_keeps_existing_rows_and_retries_only_what_failed() {
  fixture f;
  fill(f.page, col_info_mode::add_fields);
  QCOMPARE(f.page.existing_row_count(), kk::u64(2));
  grid(f.page)->setCurrentCell(0, 0);
  // The current row is existing field a, so delete does nothing and the count stays 2.
  click(f.page, "delete_btn");  // an existing field's row stays
  QCOMPARE(grid(f.page)->rowCount(), 2);
  click(f.page, "add_btn");
  click(f.page, "add_btn");
  click(f.page, "add_btn");
  // Default names follow the row: rows 2, 3 and 4 become f3, f4 and f5.
  QCOMPARE(row_texts(f.page, 4), (QStringList{"f5", "u32", "true"}));
  grid(f.page)->setCurrentCell(4, 1);
  click(f.page, "delete_btn");  // a new row goes
  QCOMPARE(grid(f.page)->rowCount(), 4);
  set_name(f.page, 3, "a%2b");

  // Two answers are queued in order: the first statement (f3) succeeds and the second (a%2b)
  // fails.
  f.srv.ok();
  f.srv.fail();
  click(f.page, "apply_btn");
  // Alter statements put a space before the repeat parenthesis, unlike the create table form "u32(
  // true )".
  QCOMPARE(f.srv.statements(), (QStringList{"alter table t add f3 u32 ( true );", "alter table t add [a%2b] u32 ( true );"}));
  QCOMPARE(f.box(), QStringLiteral("create field result | create field 'a%2b' is failed!"));
  QCOMPARE(f.accepted.count(), 0);
  // The row that succeeded now counts as existing: the count rises from 2 to 3, its name is locked
  // and delete leaves it in place.
  QCOMPARE(f.page.existing_row_count(), kk::u64(3));
  QVERIFY(!editable(f.page, 2, 0));  // f3 exists now
  grid(f.page)->setCurrentCell(2, 0);
  click(f.page, "delete_btn");
  QCOMPARE(grid(f.page)->rowCount(), 4);

  f.srv.ok();
  click(f.page, "apply_btn");
  // Statements accumulate across applies, so mid(2) skips the first attempt and shows that the
  // retry sends just the failed row.
  QCOMPARE(f.srv.statements().mid(2), (QStringList{"alter table t add [a%2b] u32 ( true );"}));
  QCOMPARE(f.box(), QStringLiteral("create field result | create all field is successful!"));
  QCOMPARE(f.accepted.count(), 1);
}

void col_info_test::add_fields_refuses_bad_names_before_sending_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("box");
  // The row is zero-based while the message numbers fields from one: row 3 is reported as field 4.
  QTest::addColumn<int>("row");  // the row named and selected
  QTest::newRow("same as an existing field") << QStringList{"c", "a"} << "create field 'a' is failed!\nfield name 'a' is used twice" << 3;
  QTest::newRow("same as another new row") << QStringList{"c", "c"} << "create field 'c' is failed!\nfield name 'c' is used twice" << 3;
  QTest::newRow("empty") << QStringList{"c", ""} << "create field '' is failed!\nfield 4 has no name" << 3;
  // Row 2 is empty and row 3 repeats existing field b; the empty row is reported, as rows are
  // checked in order.
  QTest::newRow("empty before a repeat") << QStringList{"", "b"} << "create field '' is failed!\nfield 3 has no name" << 2;
}

void col_info_test::add_fields_refuses_bad_names_before_sending() {
  QFETCH(QStringList, names);
  QFETCH(QString, box);
  QFETCH(int, row);
  fixture f;
  fill(f.page, col_info_mode::add_fields);
  for (int i = 0; i < names.size(); ++i) {
    click(f.page, "add_btn");
    // New rows start after the two existing fields, so the i-th name goes to row 2 + i.
    set_name(f.page, 2 + i, names[i]);
  }
  grid(f.page)->setCurrentCell(0, 0);
  click(f.page, "apply_btn");
  // No server answer is queued and nothing is sent: names are checked before any statement goes
  // out.
  QCOMPARE(f.srv.statements(), QStringList{});
  QCOMPARE(f.box(), "create field result | " + box);
  QCOMPARE(selection(f.page), QString("%1/%1").arg(row));
  QCOMPARE(grid(f.page)->currentColumn(), 0);  // the name, to be mended
  QCOMPARE(f.accepted.count(), 0);
}

// With no new rows there is nothing to send, yet Apply still reports success and accepts the page.
void col_info_test::add_without_new_rows_succeeds_silently() {
  fixture f;
  fill(f.page, col_info_mode::add_fields);
  click(f.page, "apply_btn");
  QCOMPARE(f.srv.statements(), QStringList{});
  QCOMPARE(f.box(), QStringLiteral("create field result | create all field is successful!"));
  QCOMPARE(f.accepted.count(), 1);
}

// Double-clicking a type or repeat cell in create_table puts a combo box in the cell, preset to
// the cell's text; a choice is written to the item at once and the combo leaves when the current
// cell moves.
void col_info_test::type_chooser_writes_at_once_and_goes_with_the_cell() {
  fixture f;
  f.page.set_table(utf8_bytes("tab1"), {}, {}, {}, {}, col_info_mode::create_table);
  QTableWidget* g = grid(f.page);
  g->setCurrentCell(0, 1);
  emit g->cellDoubleClicked(0, 1);
  auto* combo = qobject_cast<QComboBox*>(g->cellWidget(0, 1));
  QVERIFY(combo);
  QStringList offered;
  for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  QCOMPARE(offered, (QStringList{"u08", "u16", "u32", "u64", "i08", "i16", "i32", "i64", "float", "double", "string",
                                 "date", "time", "datetime"}));
  QCOMPARE(combo->currentText(), QStringLiteral("u32"));
  combo->setCurrentText("date");
  QCOMPARE(g->item(0, 1)->text(), QStringLiteral("date"));
  g->setCurrentCell(0, 2);
  // qWait(0) lets queued events run and sendPostedEvents delivers pending deferred deletions, so a
  // combo scheduled for deletion is gone before cellWidget is checked.
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!g->cellWidget(0, 1));
  QCOMPARE(g->item(0, 1)->text(), QStringLiteral("date"));
  emit g->cellDoubleClicked(0, 2);
  auto* repeat = qobject_cast<QComboBox*>(g->cellWidget(0, 2));
  QVERIFY(repeat);
  // The repeat chooser holds two choices, matching the true and false texts the grid shows.
  QCOMPARE(repeat->count(), 2);
  repeat->setCurrentText("false");
  QCOMPARE(g->item(0, 2)->text(), QStringLiteral("false"));
  emit g->cellDoubleClicked(0, 0);  // the name is edited in place
  QVERIFY(!g->cellWidget(0, 0));

  f.srv.ok();
  click(f.page, "apply_btn");
  // The statement carries both choices made through the combos, date and false, confirming they
  // reached the items.
  QCOMPARE(f.srv.statements(), (QStringList{"create table tab1 ( f1 date( false ) );"}));
}

// In modify_field mode a type chooser appears for the field named in fill, row 1 here, and Apply
// sends that field's new type with its existing repeat flag.
void col_info_test::modify_sends_the_chosen_type() {
  fixture f;
  fill(f.page, col_info_mode::modify_field, "b");
  QTableWidget* g = grid(f.page);
  g->setCurrentCell(0, 1);
  emit g->cellDoubleClicked(0, 1);  // another field: no chooser
  QVERIFY(!g->cellWidget(0, 1));
  g->setCurrentCell(1, 1);
  emit g->cellDoubleClicked(1, 1);
  auto* combo = qobject_cast<QComboBox*>(g->cellWidget(1, 1));
  QVERIFY(combo);
  QCOMPARE(combo->currentText(), QStringLiteral("string"));
  combo->setCurrentText("i64");
  f.srv.ok();
  click(f.page, "apply_btn");
  // b was filled with repeat "No", so the modify statement keeps "( false )" beside the chosen
  // i64.
  QCOMPARE(f.srv.statements(), (QStringList{"alter table t modify b i64 ( false );"}));
  QCOMPARE(f.box(), QStringLiteral("modify field result | modify field is successful!"));
  QCOMPARE(f.accepted.count(), 1);

  fixture v;
  fill(v.page, col_info_mode::view_fields);
  // view_fields offers no chooser at all.
  emit grid(v.page)->cellDoubleClicked(0, 1);
  QVERIFY(!grid(v.page)->cellWidget(0, 1));
}

void col_info_test::rename_scenarios_data() {
  QTest::addColumn<QString>("new_name");
  QTest::addColumn<bool>("server_ok");
  QTest::addColumn<QStringList>("sent");
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("accepted");
  // All expected boxes share this title; the name clashes are refused before anything is sent.
  const QString title = "rename field result | ";
  QTest::newRow("renamed") << "c" << true << QStringList{"alter table t rename b c;"}
                           << title + "rename field 'b' to 'c' is successful!" << true;
  // A new name with a space is sent in square brackets.
  QTest::newRow("server refuses") << "c d" << false << QStringList{"alter table t rename b [c d];"}
                                  << title + "rename field 'b' to 'c d' is failed!" << false;
  QTest::newRow("to another field's name") << "a" << true << QStringList{}
                                           << title + "rename field 'b' to 'a' is failed!\nfield name 'a' is used twice"
                                           << false;
  // Row 1 holds b, so an empty new name is reported as field 2.
  QTest::newRow("to nothing") << "" << true << QStringList{}
                              << title + "rename field 'b' to '' is failed!\nfield 2 has no name" << false;
}

void col_info_test::rename_scenarios() {
  QFETCH(QString, new_name);
  QFETCH(bool, server_ok);
  QFETCH(QStringList, sent);
  QFETCH(QString, box);
  QFETCH(bool, accepted);
  fixture f;
  fill(f.page, col_info_mode::rename_field, "b");
  // Row 1 is field b, the one named in fill; the new name is typed straight into its cell.
  set_name(f.page, 1, new_name);
  server_ok ? f.srv.ok() : f.srv.fail();
  click(f.page, "apply_btn");
  QCOMPARE(f.srv.statements(), sent);
  QCOMPARE(f.box(), box);
  QCOMPARE(f.accepted.count(), accepted ? 1 : 0);
  // The typed name stays in the grid whether Apply succeeds, is refused by the server or is
  // refused before sending.
  QCOMPARE(row_texts(f.page, 1)[0], new_name);  // a failure leaves the grid as it was
}

// Cancel rejects at once when nothing unapplied is on the page; after a design is typed it asks
// first, and the page stays open unless the answer is Yes.
void col_info_test::cancel_rejects() {
  fixture f;
  fill(f.page, col_info_mode::add_fields);
  click(f.page, "cancel_btn");
  QCOMPARE(f.rejected.count(), 1);
  QCOMPARE(f.srv.statements(), QStringList{});
  // No box is shown for add_fields with no new rows.
  QVERIFY(f.prompt.boxes.empty());

  // A design typed in is asked about; Enter keeps it, Yes drops it.
  fixture g;
  g.page.set_table(utf8_bytes("tab1"), {}, {}, {}, {}, col_info_mode::create_table);
  set_name(g.page, 0, "id");
  click(g.page, "cancel_btn");
  // With no answer scripted the box does not close the page, so rejected stays 0.
  QCOMPARE(g.rejected.count(), 0);
  QCOMPARE(g.box(), QStringLiteral("cancel design | the table design of 'tab1' is not applied yet. close and drop it?"));
  // No is the default button, so pressing Enter on the box keeps the design.
  QCOMPARE(g.prompt.boxes.back().default_button, QMessageBox::No);
  g.prompt.answers = {QMessageBox::Yes};
  click(g.page, "cancel_btn");
  QCOMPARE(g.rejected.count(), 1);
  // Typed back as it was, it holds nothing to lose.
  set_name(g.page, 0, "f1");
  // The design is compared with the default row, so naming the row f1 again leaves nothing
  // unapplied.
  QVERIFY(!g.page.has_unapplied_design());
}

// QTEST_MAIN supplies main for the test class, and the .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(col_info_test)
#include "col_info_test.moc"
