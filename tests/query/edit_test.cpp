// Edit tracking and write-back: marks, the pending signal, the exact batch and immediate
// statements, and every statement parsed whole by the program's grammar.
#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

#include "cells/item_dlgt.h"
#include "query/calendar_value.h"
#include "query/db_ctx.h"
#include "query/tab_data_model.h"
#include "tests/peer/peer_wire.h"
#include "tests/query/query_support.h"

using namespace query_test;

namespace {

// A model over t (string columns a and b) with the rows 5 (p, q) and 7 (r, s); every later
// statement is answered OK.
struct edit_fixture : ::testing::Test {
  server srv;
  db_ctx ctx{str("db"), nullptr};
  // Declared after ctx, so ctx is built before the model that holds its address and is destroyed
  // after it.
  tab_data_model m{str("t"), &ctx};
  // Checks the model's consistency around each change it signals; Fatal mode stops the test at the
  // first breach.
  QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
  void SetUp() override {
    // Answers the load: columns a and b, and two rows whose ids 5 and 7 reappear as __id in every
    // update and delete below.
    srv.peer.push_reply(peer::send(peer::ok_reply({{{"a", peer::d_string}, {"b", peer::d_string}},
                                                   {{5, {peer::text("p"), peer::text("q")}}, {7, {peer::text("r"), peer::text("s")}}}})));
    // Queued replies are used first; a test pushes a fail_reply to refuse its next statement.
    // After that, this handler answers every statement OK.
    srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    // A fatal failure in SetUp skips the test body, so every test starts from the loaded two-row
    // grid.
    ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
  }
  // Statements after the load.
  std::vector<std::string> sent() const {
    auto s = srv.statements();
    // Drops the load statement; this relies on SetUp having loaded, so the list is never empty
    // here.
    s.erase(s.begin());
    return s;
  }
  // Returns setData's own verdict, which is false whenever an edit is refused.
  bool set(int r, int c, const QVariant& v) { return m.setData(m.index(r, c), v, Qt::EditRole); }
};

TEST_F(edit_fixture, the_example_batch_reads_exactly) {
  // changed carries whether edits are pending after the change.
  QSignalSpy changed(&m, &tab_data_model::changed);
  EXPECT_TRUE(set(0, 1, QString("x")));
  EXPECT_TRUE(m.insertRows(1, 1));
  EXPECT_TRUE(m.removeRows(2, 1));
  EXPECT_TRUE(m.apply_edits());
  // After insertRows(1, 1) the grid is 5, new, 7, so removeRows(2, 1) removes id 7. The batch
  // sends the update, then the insert with the default "abc" in both string columns, then the
  // delete, all wrapped in atom_exec … commit.
  EXPECT_EQ(sent(), std::vector<std::string>{
                        "atom_exec  update t set b = \"x\" where __id == 5; insert into t ( a, b ) values ( \"abc\", \"abc\" );"
                        "delete from t where __id == 7; commit;"});
  // The whole batch, wrapper included, must be taken by the grammar.
  EXPECT_TRUE(parses_whole(sent()[0]));
  ASSERT_EQ(changed.count(), 1);
  // One emission, with true: edits became pending.
  EXPECT_TRUE(changed[0][0].toBool());
  // Applying leaves the edits as they are: the caller reloads.
  EXPECT_EQ(m.rowCount(), 2);
}

TEST_F(edit_fixture, marks_follow_the_edit_and_typing_the_value_back_undoes_it) {
  QSignalSpy changed(&m, &tab_data_model::changed);
  const QModelIndex i = m.index(0, 0);
  // An untouched cell has no font at all.
  EXPECT_FALSE(m.data(i, Qt::FontRole).isValid());
  EXPECT_TRUE(set(0, 0, QString("new")));
  // An edited cell is italic on dark green.
  EXPECT_TRUE(m.data(i, Qt::FontRole).value<QFont>().italic());
  EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkGreen));
  EXPECT_TRUE(set(1, 1, QString("other")));
  // changed fires only when pending turns on or off, not for each edit.
  EXPECT_EQ(changed.count(), 1) << "a second edit emits nothing more";
  EXPECT_TRUE(set(1, 1, QString("s")));
  // Each cell is set back to its stored value, so its edit disappears. Once both are gone nothing
  // is pending, and the second emission carries false.
  EXPECT_TRUE(set(0, 0, QString("p")));
  EXPECT_FALSE(m.data(i, Qt::FontRole).value<QFont>().italic());
  // An undone edit paints white, while a never-touched cell has no background at all (see the
  // search test below).
  EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  ASSERT_EQ(changed.count(), 2);
  EXPECT_FALSE(changed[1][0].toBool());
  // With nothing pending, apply succeeds without sending anything.
  EXPECT_TRUE(m.apply_edits()) << "nothing to send";
  EXPECT_TRUE(sent().empty());

  // found is set straight on the cell; a nonzero value paints it as a search hit, above the edit's
  // green.
  m.cell_at(0, 1)->found = 1;
  EXPECT_TRUE(set(0, 1, QString("hit")));
  EXPECT_EQ(m.data(m.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow)) << "the search hit wins";
}

TEST_F(edit_fixture, an_empty_text_is_a_value_and_no_value_is_refused) {
  // A null QString still counts as a value and is written as the empty string. An invalid QVariant
  // is refused.
  EXPECT_TRUE(set(0, 0, QString()));
  EXPECT_FALSE(set(0, 1, QVariant()));
  // Row 2 does not exist (rows are 0 and 1), and an invalid index is refused as well.
  EXPECT_FALSE(m.setData(m.index(2, 0), QString("x")));
  EXPECT_FALSE(m.setData(QModelIndex(), QString("x")));
  EXPECT_TRUE(m.apply_edits());
  // Only the edit of (0, 0) reaches the batch.
  EXPECT_EQ(sent(), std::vector<std::string>{"atom_exec  update t set a = \"\" where __id == 5; commit;"});
}

TEST_F(edit_fixture, a_pending_deletion_keeps_apply_enabled) {
  QSignalSpy changed(&m, &tab_data_model::changed);
  // The deletion alone keeps edits pending, so the edit and its undo on row 0 never turn pending
  // off.
  EXPECT_TRUE(m.removeRows(1, 1));
  EXPECT_TRUE(set(0, 0, QString("e")));
  EXPECT_TRUE(set(0, 0, QString("p")));
  // A single emission: the one from the deletion.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_TRUE(changed[0][0].toBool());
  EXPECT_TRUE(m.apply_edits());
  // A batch made only of a delete has one space after atom_exec; those starting with an update or
  // insert have two.
  EXPECT_EQ(sent(), std::vector<std::string>{"atom_exec delete from t where __id == 7; commit;"});
}

TEST_F(edit_fixture, removing_an_inserted_row_sends_nothing_for_it) {
  QSignalSpy changed(&m, &tab_data_model::changed);
  // Appends two rows at the end; new_row_id marks rows the server has not seen.
  EXPECT_TRUE(m.insertRows(2, 2));
  EXPECT_EQ(m.row_id(2), tab_data_model::new_row_id);
  // Removing rows that were only inserted drops them without a delete, so pending falls back to
  // false (the second emission).
  EXPECT_TRUE(m.removeRows(2, 2));
  EXPECT_EQ(m.rowCount(), 2);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_FALSE(changed[1][0].toBool());
  EXPECT_TRUE(m.apply_edits());
  EXPECT_TRUE(sent().empty());
  // Rows 1 and 2 do not both exist. Inserting past rowCount (2) or before 0 is refused.
  EXPECT_FALSE(m.removeRows(1, 2));
  EXPECT_FALSE(m.insertRows(3, 1));
  EXPECT_FALSE(m.insertRows(-1, 1));
}

TEST_F(edit_fixture, after_sorting_edits_still_find_their_rows) {
  // The edit is tied to id 5, not to display row 0.
  EXPECT_TRUE(set(0, 1, QString("x")));  // row 5
  EXPECT_TRUE(m.insertRows(0, 1));
  // Descending on a, the new row's default "abc" sorts last.
  m.sort(0, Qt::DescendingOrder);  // r, p, abc
  EXPECT_EQ(m.row_id(2), tab_data_model::new_row_id);
  EXPECT_TRUE(m.apply_edits());
  // The update still names id 5 although that row moved.
  EXPECT_EQ(sent(), std::vector<std::string>{"atom_exec  update t set b = \"x\" where __id == 5; insert into t ( a, b ) "
                                             "values ( \"abc\", \"abc\" ); commit;"});
}

TEST_F(edit_fixture, immediate_mode_writes_each_changed_cell) {
  // In this mode each accepted edit is sent at once as a bare update, without atom_exec or commit.
  m.immediate = true;
  QSignalSpy changed(&m, &tab_data_model::changed);
  // Writing the stored value back counts as success and sends nothing.
  EXPECT_TRUE(set(0, 1, QString("q"))) << "unchanged: nothing sent";
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(set(0, 1, QString("y\"z")));
  // Each byte of a string goes out as a \x escape, so the quote inside the value stays part of the
  // literal.
  EXPECT_EQ(sent(), std::vector<std::string>{"update t set b = \"\\x79\\x22\\x7a\" where __id == 5"});
  EXPECT_TRUE(parses_whole(sent()[0]));
  // A written cell is no pending edit: no mark and no changed signal.
  EXPECT_FALSE(m.data(m.index(0, 1), Qt::FontRole).isValid()) << "written: no mark";
  EXPECT_EQ(changed.count(), 0);

  // A write the server refused puts the stored value back, unmarked and not pending, and says so.
  QSignalSpy failed(&m, &tab_data_model::update_failed);
  QSignalSpy repainted(&m, &QAbstractItemModel::dataChanged);
  // The next statement, the update of (1, 0), is refused.
  srv.peer.push_reply(peer::send(peer::fail_reply()));
  // setData reports the refusal. The cell shows its stored value r in both roles and has neither
  // font nor background.
  EXPECT_FALSE(set(1, 0, QString("w")));
  EXPECT_EQ(m.data(m.index(1, 0), Qt::EditRole).toString(), "r");
  EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "r");
  EXPECT_FALSE(m.data(m.index(1, 0), Qt::FontRole).isValid()) << "no mark, as a written cell";
  EXPECT_FALSE(m.data(m.index(1, 0), Qt::BackgroundRole).isValid());
  EXPECT_EQ(changed.count(), 0);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed[0][0].toString(), "writing the value 'w' into field 'a' failed! the cell shows the stored value again.");
  // One dataChanged for the reverted cell, so views repaint the stored value.
  ASSERT_EQ(repainted.count(), 1);
  EXPECT_EQ(repainted[0][0].toModelIndex(), m.index(1, 0));
  // Rows not yet on the server are never written one cell at a time.
  EXPECT_TRUE(m.insertRows(2, 1));
  // This cell belongs to a new row, so it stays pending instead of being written.
  EXPECT_TRUE(set(2, 0, QString("n")));
  // Only the two updates: the one that was written and the one that was refused.
  EXPECT_EQ(sent().size(), 2u);
  EXPECT_TRUE(m.apply_edits());
  // The insert carries the edited n and the default for b.
  EXPECT_EQ(sent().back(), "atom_exec  insert into t ( a, b ) values ( \"n\", \"abc\" ); commit;");
}

// Immediate mode over a sorted grid: each edit goes to the row id of the row it shows.
TEST_F(edit_fixture, immediate_writes_follow_the_sorted_rows) {
  // A sort order, the display row to edit, and the update that edit must send.
  struct step {
    Qt::SortOrder order;
    int row;
    const char* statement;
  };
  // a: p (id 5), r (id 7).
  const step steps[] = {
      {Qt::DescendingOrder, 0, "update t set b = \"v0\" where __id == 7"},
      {Qt::DescendingOrder, 1, "update t set b = \"v1\" where __id == 5"},
      {Qt::AscendingOrder, 0, "update t set b = \"v2\" where __id == 5"},
      {Qt::AscendingOrder, 1, "update t set b = \"v3\" where __id == 7"},
  };
  m.immediate = true;
  int n = 0;
  for (const step& s : steps) {
    // Re-sorting before each step moves the rows under the edited display row.
    m.sort(0, s.order);
    const QString value = QString("v%1").arg(n++);
    EXPECT_TRUE(set(s.row, 1, value));
    EXPECT_EQ(sent().back(), s.statement);
    EXPECT_EQ(m.data(m.index(s.row, 1)).toString(), value) << s.statement;
    // Column a shows which row sits there: ascending puts p (id 5) first, descending puts r (id 7)
    // first.
    EXPECT_EQ(m.data(m.index(s.row, 0)).toString(), s.row == (s.order == Qt::AscendingOrder ? 0 : 1) ? "p" : "r");
  }
  EXPECT_TRUE(m.apply_edits()) << "nothing left pending";
  // One update per step and nothing more.
  EXPECT_EQ(sent().size(), 4u);
}

TEST_F(edit_fixture, a_failed_batch_keeps_every_edit) {
  EXPECT_TRUE(set(0, 0, QString("e")));
  srv.peer.push_reply(peer::send(peer::fail_reply()));
  // The refused batch keeps every edit pending.
  EXPECT_FALSE(m.apply_edits());
  EXPECT_TRUE(m.apply_edits());
  EXPECT_EQ(sent().size(), 2u);
  // The retry sends the identical batch.
  EXPECT_EQ(sent()[0], sent()[1]);
}

// A batch whose connection was lost after it went out leaves its outcome unknown; the model
// clears that mark itself once a batch of every pending edit is answered OK (no reload needed),
// and keeps it when the server refused the batch.
TEST_F(edit_fixture, an_answered_batch_clears_the_unknown_outcome_and_a_refused_one_keeps_it) {
  // Both passes run on the fixture's model; each reload resets it to the one row with id 5.
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "refused");
    srv.peer.push_reply(peer::send(peer::ok_reply({{{"a", peer::d_string}, {"b", peer::d_string}},
                                                   {{5, {peer::text("p"), peer::text("q")}}}})));
    ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
    EXPECT_FALSE(m.outcome_unknown());
    EXPECT_TRUE(set(0, 1, QString("x")));
    // The peer closes after the batch went out, so whether it was applied cannot be known.
    srv.peer.push_reply(peer::send_and_close({}));
    EXPECT_FALSE(m.apply_edits());
    EXPECT_TRUE(m.last_write_unknown());
    EXPECT_TRUE(m.outcome_unknown());
    ASSERT_TRUE(ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p"));
    // While the outcome is unknown, a plain apply will not resend.
    EXPECT_FALSE(m.apply_edits()) << "not sent again without the caller's word";
    const size_t before = sent().size();
    if (!answered) srv.peer.push_reply(peer::send(peer::fail_reply()));
    // apply_edits(true) resends. It succeeds only if the batch is answered OK.
    EXPECT_EQ(m.apply_edits(true), answered);
    ASSERT_EQ(sent().size(), before + 1) << "the batch alone, no reload";
    EXPECT_EQ(sent().back().rfind("atom_exec ", 0), 0u);
    // The write itself is no longer unknown, whatever the answer.
    EXPECT_FALSE(m.last_write_unknown());
    // Only an OK answer clears the unknown outcome; a refusal keeps it.
    EXPECT_EQ(m.outcome_unknown(), !answered);
  }
}

TEST(edit, insert_shows_the_defaults_in_bold_and_no_columns_insert_nothing) {
  server srv;
  // The select gives three columns and no rows.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"i", peer::d_i32}, {"s", peer::d_string}, {"d", peer::d_date}}, {}})));
  // The load issues a second query, answered here, that lists each field's name, type and
  // attributes.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"name", peer::d_string}, {"type", peer::d_string}, {"attr", peer::d_string}},
                                                 {{1, {peer::text("i"), peer::text("i32"), peer::text("")}},
                                                  {2, {peer::text("s"), peer::text("string"), peer::text("")}},
                                                  {3, {peer::text("d"), peer::text("date"), peer::text("")}}}})));
  db_ctx ctx(str("db"), nullptr);
  tab_data_model m(str("t"), &ctx);
  QSignalSpy changed(&m, &tab_data_model::changed);
  // Without columns the insert succeeds but adds no row and emits nothing; the single emission
  // checked below comes from the later insert.
  EXPECT_TRUE(m.insertRows(0, 1)) << "no columns";
  EXPECT_EQ(m.rowCount(), 0);
  ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
  EXPECT_TRUE(m.insertRows(0, 1));
  // Each type has its own default: 0 for i32, "abc" for string, a fixed date for date.
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "0");
  EXPECT_EQ(m.data(m.index(0, 1)).toString(), "abc");
  EXPECT_EQ(m.data(m.index(0, 2)).toString(), "2019-04-23");
  // Inserted cells are bold, where edited ones are italic.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(m.data(m.index(0, c), Qt::FontRole).value<QFont>().weight(), QFont::Bold);
  EXPECT_EQ(m.itemData(m.index(0, 1)).value(Qt::DisplayRole).toString(), "abc");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_TRUE(changed[0][0].toBool());
}

TEST(edit, values_without_literal_are_refused_and_nothing_is_sent) {
  server srv;
  // One row, id 3, holding a double and a float.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"d", peer::d_double}, {"f", peer::d_float}}, {{3, {peer::f64(1), peer::f32(1)}}}})));
  db_ctx ctx(str("db"), nullptr);
  tab_data_model m(str("t"), &ctx);
  ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
  QSignalSpy refused(&m, &tab_data_model::refused);
  // NaN and both infinities have no literal, so every set is refused: 3 values × 2 columns = 6
  // refusals.
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(m.setData(m.index(0, 0), v));
    EXPECT_FALSE(m.setData(m.index(0, 1), float(v)));
  }
  EXPECT_EQ(refused.count(), 6);
  EXPECT_FALSE(m.last_refusal().isEmpty());
  m.immediate = true;
  // Also refused in immediate mode, so only the load was ever sent.
  EXPECT_FALSE(m.setData(m.index(0, 0), std::nan("")));
  EXPECT_TRUE(m.apply_edits());
  EXPECT_EQ(srv.statements().size(), 1u);
}

// A column type name, a value, and the exact literal expected for it.
struct literal_case {
  const char* type;
  QVariant value;
  const char* literal;
};

TEST(sql_value_literal, one_literal_per_value_whatever_the_display) {
  // Floating literals always carry a point or an exponent (5.0, 1e+18), and floats end in f. Years
  // are padded to four digits, or written in full past them. Trailing zeros of a fraction are
  // dropped (500 ms gives .5). calendar_variant holds zero dates and nanoseconds, which Qt's types
  // cannot.
  const literal_case cases[] = {
      {"i08", QVariant(-128), "-128"},
      {"u08", QVariant(255), "255"},
      {"i64", QVariant(qlonglong(-9223372036854775807ll - 1)), "-9223372036854775808"},
      {"u64", QVariant(qulonglong(18446744073709551615ull)), "18446744073709551615"},
      {"u32", QVariant(uint(4294967295u)), "4294967295"},
      {"double", QVariant(0.1), "0.1"},
      {"double", QVariant(-2.5e300), "-2.5e+300"},
      {"double", QVariant(18446744073709551616.0), "1.8446744073709552e+19"},
      {"double", QVariant(1e18), "1e+18"},
      {"double", QVariant(123456789012.0), "123456789012.0"},
      {"double", QVariant(5.0), "5.0"},
      {"double", QVariant(-0.0), "-0.0"},
      {"double", QVariant(4.9e-324), "5e-324"},
      {"double", QVariant(0.00123456789), "0.00123456789"},
      {"float", QVariant(0.1f), "0.1f"},
      {"float", QVariant(-0.0f), "-0.0f"},
      {"float", QVariant(1e-10f), "1e-10f"},
      {"float", QVariant(0.00123456789f), "0.0012345678f"},
      {"float", QVariant(1.4e-45f), "1e-45f"},
      {"float", QVariant(3.4028235e38f), "3.4028235e+38f"},
      {"string", QVariant(QString("a\nb")), "\"\\x61\\x0a\\x62\""},
      {"date", QVariant(QDate(2019, 4, 23)), "\"2019-04-23\""},
      {"date", QVariant(QDate(10000, 1, 1)), "\"10000-01-01\""},
      {"date", QVariant(QDate(33, 2, 3)), "\"0033-02-03\""},
      {"time", QVariant(QTime(18, 0, 0)), "\"18:00:00\""},
      {"time", QVariant(QTime(1, 2, 3, 45)), "\"01:02:03.045\""},
      {"datetime", QVariant(QDateTime(QDate(2019, 4, 23), QTime(10, 11, 12, 500))), "\"2019-04-23 10:11:12.5\""},
      {"datetime", QVariant(QDateTime(QDate(65535, 12, 31), QTime(23, 59, 59))), "\"65535-12-31 23:59:59\""},
      {"date", calendar_variant(calendar_kind::date, {0, 0, 0}), "\"0000-00-00\""},
      {"date", calendar_variant(calendar_kind::date, {0, 2, 29}), "\"0000-02-29\""},
      {"time", calendar_variant(calendar_kind::time, {0, 0, 0, 23, 59, 59, 999999999}), "\"23:59:59.999999999\""},
      {"datetime", calendar_variant(calendar_kind::datetime, {0, 0, 0, 0, 0, 0, 0}), "\"0000-00-00 00:00:00\""},
      {"datetime", calendar_variant(calendar_kind::datetime, {2019, 4, 23, 10, 11, 12, 1}), "\"2019-04-23 10:11:12.000000001\""},
  };
  for (const auto& k : cases) {
    kk::adt::string::string out;
    // The type is passed as a pointer and its length.
    ASSERT_TRUE(sql_value_literal(k.value, {k.type, std::strlen(k.type)}, out)) << k.type << " " << k.literal;
    EXPECT_EQ(std_of(out), k.literal) << k.type;
    const std::string update = "update t set c = " + std_of(out) + " where __id == 1";
    // Every literal must also parse in place inside an update.
    EXPECT_TRUE(parses_whole(update)) << update;
  }
  kk::adt::string::string out;
  // An invalid date and an unknown type name both give no literal.
  EXPECT_FALSE(sql_value_literal(QVariant(QDate()), {"date", 4}, out));
  EXPECT_FALSE(sql_value_literal(QVariant(1), {"int", 3}, out));
}

TEST(edit, every_type_in_every_display_mode_writes_statements_the_grammar_takes) {
  const char* types[] = {"u08", "i08", "u16", "i16", "u32", "i32", "u64", "i64", "float", "double", "string", "date", "time", "datetime"};
  peer::result empty;
  peer::result field_list{{{"name", peer::d_string}, {"type", peer::d_string}, {"attr", peer::d_string}}, {}};
  uint64_t id = 1;
  for (const char* t : types) {
    // The select reports every column as i32. The field list carries each real type, and the float
    // and double defaults below show it is the one used.
    const std::string name = std::string("c ") + t;  // bracketed in statements
    empty.cols.push_back({name, peer::d_i32});
    field_list.rows.push_back({id++, {peer::text(name), peer::text(t), peer::text("")}});
  }
  // Display modes change how cells are shown, but never the literals written.
  const std::vector<std::function<void(tab_data_model&)>> modes = {
      [](tab_data_model& m) { m.set_display_bin(); }, [](tab_data_model& m) { m.set_display_hex(); },
      [](tab_data_model& m) { m.set_display_dec(); }, [](tab_data_model& m) { m.set_display_normal(); }};
  for (const auto& mode : modes) {
    server srv;
    srv.peer.push_reply(peer::send(peer::ok_reply(empty)));
    srv.peer.push_reply(peer::send(peer::ok_reply(field_list)));
    srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    db_ctx ctx(str("db"), nullptr);
    tab_data_model m(str("the table"), &ctx);
    ASSERT_TRUE(m.load(str("select * from [the table];"), true, nullptr, nullptr));
    ASSERT_EQ(m.columnCount(), 14);
    mode(m);
    ASSERT_TRUE(m.insertRows(0, 1));
    EXPECT_TRUE(m.apply_edits());
    const auto sent = srv.statements();
    // The select, the field list, then the batch.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(parses_whole(sent[2])) << sent[2];
    // The defaults in column order, one per type.
    EXPECT_NE(sent[2].find("values ( 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0, \"abc\", \"2019-04-23\", \"18:00:00\", "
                           "\"2019-04-23 10:11:12\" );"),
              std::string::npos)
        << sent[2];
  }
}

TEST(edit, columns_are_written_by_the_name_the_header_shows) {
  // One server reports a name in square brackets, another as it is: the statements are the
  // same, and name the field a b, not a field called "[a b]".
  for (const char* reported : {"[a b]", "a b"}) {
    server srv;
    // The second column's name also has a space, so both are bracketed when written.
    srv.peer.push_reply(peer::send(peer::ok_reply({{{reported, peer::d_i32}, {"c d", peer::d_i32}}, {{9, {peer::i32(1), peer::i32(2)}}}})));
    srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    db_ctx ctx(str("db"), nullptr);
    tab_data_model m(str("t"), &ctx);
    ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "a b");
    EXPECT_EQ(std_of(m.column_name(0)), "a b");
    EXPECT_TRUE(m.setData(m.index(0, 0), 7));
    EXPECT_TRUE(m.setData(m.index(0, 1), 8));
    EXPECT_TRUE(m.apply_edits());
    // Both edits of row 9 merge into one update whose assignments are separated by commas.
    EXPECT_EQ(srv.statements().back(), "atom_exec  update t set [a b] = 7, [c d] = 8 where __id == 9; commit;") << reported;
    m.immediate = true;
    EXPECT_TRUE(m.setData(m.index(0, 0), 6));
    EXPECT_EQ(srv.statements().back(), "update t set [a b] = 6 where __id == 9") << reported;
  }
}

TEST(edit, a_column_without_a_name_is_never_written) {
  server srv;
  // The first column's name is empty.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"", peer::d_i32}, {"b", peer::d_i32}}, {{9, {peer::i32(1), peer::i32(2)}}}})));
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  db_ctx ctx(str("db"), nullptr);
  tab_data_model m(str("t"), &ctx);
  ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
  QSignalSpy refused(&m, &tab_data_model::refused);
  for (bool immediate : {false, true}) {
    m.immediate = immediate;
    // Refused in both modes; the cell keeps its loaded value 1.
    EXPECT_FALSE(m.setData(m.index(0, 0), 5)) << immediate;
    EXPECT_EQ(m.data(m.index(0, 0), Qt::EditRole).toInt(), 1) << immediate;
  }
  ASSERT_EQ(refused.count(), 2);
  // The message counts columns from 1.
  EXPECT_EQ(m.last_refusal(), "the field of column 1 has no name, its cells can not be written!");
  // The named column is written; a new row would need the unnamed one too.
  m.immediate = false;
  EXPECT_TRUE(m.setData(m.index(0, 1), 3));
  EXPECT_TRUE(m.apply_edits());
  EXPECT_EQ(srv.statements().back(), "atom_exec  update t set b = 3 where __id == 9; commit;");
  EXPECT_TRUE(m.insertRows(1, 1));
  const size_t before = srv.statements().size();
  // A new row needs a value for every column, including the unnamed one. The batch is refused
  // whole, a third refusal is emitted, and nothing is sent.
  EXPECT_FALSE(m.apply_edits());
  EXPECT_EQ(refused.count(), 3);
  EXPECT_EQ(srv.statements().size(), before) << "nothing that does not parse is sent";
}

TEST_F(edit_fixture, found_cells_are_yellow_and_clearing_repaints_them) {
  // Cells (0, 0) untouched and (1, 1) edited, each marked by the search, then cleared.
  EXPECT_TRUE(set(1, 1, QString("edited")));
  // A cell, its background while found, and its background once the mark is cleared.
  struct look {
    int row, column;
    QVariant found, cleared;
  };
  const look looks[] = {
      {0, 0, QColor(Qt::yellow), QVariant()},
      {1, 1, QColor(Qt::yellow), QColor(Qt::darkGreen)},
  };
  for (const look& l : looks) {
    m.cell_at(l.row, l.column)->found = 1;
    EXPECT_EQ(m.data(m.index(l.row, l.column), Qt::BackgroundRole), l.found) << l.row;
    // itemData must agree with data.
    EXPECT_EQ(m.itemData(m.index(l.row, l.column)).value(Qt::BackgroundRole), l.found) << l.row;
    m.cell_at(l.row, l.column)->found = 0;
    EXPECT_EQ(m.data(m.index(l.row, l.column), Qt::BackgroundRole), l.cleared) << l.row;
  }
  // An edit of a found cell keeps the yellow; its green shows once the mark is cleared.
  m.cell_at(0, 1)->found = 1;
  EXPECT_TRUE(set(0, 1, QString("x")));
  // The search mark wins over the edit; clearing it shows the edit's green.
  EXPECT_EQ(m.data(m.index(0, 1), Qt::BackgroundRole), QVariant(QColor(Qt::yellow)));
  m.cell_at(0, 1)->found = 0;
  EXPECT_EQ(m.data(m.index(0, 1), Qt::BackgroundRole), QVariant(QColor(Qt::darkGreen)));
}

}  // namespace
