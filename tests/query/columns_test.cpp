// A result read into typed columns: every cell as the variant rows read it, and the table
// model over those columns: text order, and rows that keep their values, marks and ids
// while the grid's rows are sorted, inserted and removed.
#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "query/calendar_value.h"
#include "query/db_ctx.h"
#include "query/result_columns.h"
#include "query/tab_data_model.h"
#include "tests/peer/peer_wire.h"
#include "tests/query/query_support.h"

using namespace query_test;

namespace {

// Every column type with its extreme and awkward values, one column each, at least as many
// rows as the longest list (lists repeat from their start).
peer::result every_type(std::size_t at_least = 0) {
  // The smallest subnormal double and float, so the read must carry denormals through unchanged.
  const double dmin = std::numeric_limits<double>::denorm_min();
  const float fmin = std::numeric_limits<float>::denorm_min();
  // The string list ends with a text of 65535 bytes, the most its two-byte length allows, or 300
  // bytes when at_least is nonzero.
  const std::vector<std::pair<peer::column, std::vector<peer::cell>>> cols = {
      {{"i08", peer::d_i08}, {peer::i08(-128), peer::i08(127), peer::i08(0)}},
      {{"u08", peer::d_u08}, {peer::u08(255), peer::u08(0)}},
      {{"i16", peer::d_i16}, {peer::i16(-32768), peer::i16(32767)}},
      {{"u16", peer::d_u16}, {peer::u16(65535), peer::u16(1)}},
      {{"i32", peer::d_i32}, {peer::i32(std::numeric_limits<int32_t>::min()), peer::i32(-1)}},
      {{"u32", peer::d_u32}, {peer::u32(4294967295u), peer::u32(0)}},
      {{"i64", peer::d_i64}, {peer::i64(std::numeric_limits<int64_t>::min()), peer::i64(std::numeric_limits<int64_t>::max())}},
      {{"u64", peer::d_u64}, {peer::u64(~uint64_t(0)), peer::u64(0)}},
      {{"float", peer::d_float},
       {peer::f32(-0.0f), peer::f32(fmin), peer::f32(std::numeric_limits<float>::max()), peer::f32(0.1f),
        peer::f32(std::numeric_limits<float>::quiet_NaN()), peer::f32(-std::numeric_limits<float>::infinity())}},
      {{"double", peer::d_double},
       {peer::f64(-0.0), peer::f64(dmin), peer::f64(std::numeric_limits<double>::lowest()), peer::f64(0.1),
        peer::f64(std::numeric_limits<double>::quiet_NaN()), peer::f64(std::numeric_limits<double>::infinity())}},
      {{"string", peer::d_string},
       {peer::text(""), peer::text("h\xC3\xA9"), peer::text(std::string("a\0b", 3)), peer::text("\xff\xfe"),
        peer::text("\xF0\x9F\x98\x80"), peer::text(std::string(at_least ? 300 : 65535, 'x'))}},
      {{"date", peer::d_date}, {peer::date(0, 0, 0), peer::date(0, 2, 29), peer::date(2024, 2, 29), peer::date(65535, 12, 31)}},
      {{"time", peer::d_time},
       {peer::time(23, 59, 59, 999999999), peer::time(0, 0, 0, 0), peer::time(12, 34, 56, 789000000)}},
      {{"datetime", peer::d_datetime},
       {peer::datetime(0, 0, 0, 0, 0, 0, 0), peer::datetime(2019, 4, 23, 10, 11, 12, 500),
        peer::datetime(1999, 12, 31, 23, 59, 58, 1000000)}},
  };
  peer::result r;
  // The row count is the larger of at_least and the longest list. With at_least 0, the six-value
  // float, double and string lists give 6 rows; with 30000, there are 30000 rows.
  std::size_t rows = at_least;
  for (const auto& c : cols) {
    r.cols.push_back(c.first);
    rows = std::max(rows, c.second.size());
  }
  for (std::size_t k = 0; k < rows; ++k) {
    // Ids start at 100, so an id never equals its row index: row 5 has id 105.
    peer::row row{100 + k, {}};
    // Shorter lists cycle: the two-value u08 list puts u08(0) in row 5, as 5 % 2 is 1.
    for (const auto& c : cols) row.cells.push_back(c.second[k % c.second.size()]);
    r.rows.push_back(std::move(row));
  }
  return r;
}

bool same_value(const QVariant& a, const QVariant& b) {
  // The types must match exactly before any value is compared.
  if (a.userType() != b.userType()) return false;
  if (a.userType() == QMetaType::Double || a.userType() == QMetaType::Float) {
    // Float and double are widened to double and compared by their bits, so -0.0 differs from 0.0
    // while NaN equals NaN.
    const double x = a.toDouble(), y = b.toDouble();
    return std::memcmp(&x, &y, sizeof x) == 0;  // bit for bit: -0.0, NaN
  }
  return same_cell_value(a, b);
}

std::vector<std::string> texts(const text_list& l) {
  std::vector<std::string> out;
  // Follows the list from head through next, copying each value as a std::string.
  for (auto* n = l.head; n; n = n->next) out.push_back(std_of(n->value));
  return out;
}

TEST(read_result, every_cell_reads_as_the_variant_rows_read_it) {
  // A small result is read by one thread, a large one by several.
  for (std::size_t rows : {std::size_t(0), std::size_t(30000)}) {
  server srv;
  // every_type(rows) still gets the loop's row count, because the variant_rows also named rows is
  // declared only further down this block.
  srv.peer.push_reply(peer::send(peer::ok_reply(every_type(rows))));
  datas* d = ruv::wire_exec("select * from t;", 16);
  ASSERT_NE(d, nullptr);
  text_list names, types;
  variant_rows rows;
  kk::adt::vector<kk::u64> ids;
  // result_to_variants is the reference: read_result must give the same names, types, ids and
  // values.
  ASSERT_TRUE(result_to_variants(d, names, rows, types, &ids));
  result_table table;
  ASSERT_TRUE(read_result(d, table));
  // The table is compared after d is freed, so what read_result filled must not depend on d.
  del_datas(d);

  std::vector<std::string> table_names, table_types;
  for (const auto& n : table.names) table_names.push_back(std_of(n));
  for (const auto& t : table.types) table_types.push_back(std_of(t));
  EXPECT_EQ(table_names, texts(names));
  EXPECT_EQ(table_types, texts(types));
  ASSERT_EQ(table.rows(), rows.count());
  ASSERT_EQ(table.row_ids.size, ids.size);
  EXPECT_TRUE(table.odd_cells.empty());
  for (kk::u64 r = 0; r < rows.count(); ++r) {
    EXPECT_EQ(table.row_ids[r], ids[r]);
    for (kk::u64 c = 0; c < rows.columns; ++c)
      EXPECT_TRUE(same_value(table.columns[c].value(r), rows.at(r, c)))
          << table_types[c] << " row " << r << ": " << table.columns[c].value(r).toString().toStdString() << " against "
          << rows.at(r, c).toString().toStdString();
  }
  }
}

TEST(read_result, texts_of_many_row_blocks_read_as_the_variant_rows_read_them) {
  // Enough cells for several readers. Texts of each layout fill their rows' room unevenly:
  // short ones, a long stretch after short ones, a long stretch at the start, long ones
  // throughout; one layout holds a byte that is no UTF-8.
  struct layout {
    const char* name;
    std::size_t (*length)(std::size_t row);
    bool utf8;
  };
  const layout layouts[] = {
      {"short", [](std::size_t r) { return r % 7; }, true},
      {"a long stretch after short texts", [](std::size_t r) -> std::size_t { return r >= 8192 && r < 9192 ? 100 : r % 3; }, true},
      {"a long stretch at the start", [](std::size_t r) -> std::size_t { return r < 2000 ? 40 : 2; }, true},
      {"long throughout", [](std::size_t r) { return 20 + r % 50; }, true},
      {"a byte that is no UTF-8", [](std::size_t r) { return r % 5; }, false},
  };
  // 70000 rows of 4 columns make 280000 cells, above the 2^18 (262144) cells the progress test
  // names as the one-thread limit.
  const std::size_t n = 70000;
  for (const layout& l : layouts) {
    SCOPED_TRACE(l.name);
    // Columns 0 and 3 are texts: column 0 follows the layout, and column 3 holds the row number in
    // decimal, which is always UTF-8.
    peer::result res{{{"s", peer::d_string}, {"n", peer::d_i32}, {"x", peer::d_double}, {"t", peer::d_string}}, {}};
    for (std::size_t r = 0; r < n; ++r) {
      // Each text repeats one letter chosen by r % 26, so row 30 in the short layout is "ee".
      std::string s(l.length(r), char('a' + r % 26));
      // Only row 50000 of the last layout changes, so texts_are_utf8 must turn false on a single
      // cell deep in the column.
      if (!l.utf8 && r == 50000) s = "\xff";
      // Ids run from 1, and x is r / 4, exact in a double: 1.5 for row 6.
      peer::row row{r + 1, {peer::text(s), peer::i32(int32_t(r)), peer::f64(double(r) / 4), peer::text(std::to_string(r))}};
      res.rows.push_back(std::move(row));
    }
    server srv;
    srv.peer.push_reply(peer::send(peer::ok_reply(res)));
    datas* d = ruv::wire_exec("select * from t;", 16);
    ASSERT_NE(d, nullptr);
    text_list names, types;
    variant_rows rows;
    ASSERT_TRUE(result_to_variants(d, names, rows, types, nullptr));
    result_table table;
    ASSERT_TRUE(read_result(d, table));
    del_datas(d);
    ASSERT_EQ(table.rows(), n);
    EXPECT_EQ(table.columns[0].texts_are_utf8(), l.utf8);
    EXPECT_TRUE(table.columns[3].texts_are_utf8());
    EXPECT_TRUE(table.odd_cells.empty());
    std::size_t mismatches = 0;
    for (kk::u64 r = 0; r < n; ++r)
      for (kk::u64 c = 0; c < 4; ++c) {
        const QVariant v = table.columns[c].value(r);
        // Every mismatch is counted, but only the first five are reported.
        if (!same_value(v, rows.at(r, c)) && ++mismatches <= 5)
          ADD_FAILURE() << "row " << r << " column " << c << ": " << v.toString().toStdString() << " against "
                        << rows.at(r, c).toString().toStdString();
      }
    EXPECT_EQ(mismatches, 0u);
  }
}

TEST(read_result, a_cell_without_type_leaves_nothing) {
  server srv;
  // A d_null column holding none(): read_result must fail and leave the table empty.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"a", peer::d_i32}, {"n", peer::d_null}}, {{1, {peer::i32(1), peer::none()}}}})));
  datas* d = ruv::wire_exec("select * from t;", 16);
  ASSERT_NE(d, nullptr);
  result_table table;
  EXPECT_FALSE(read_result(d, table));
  del_datas(d);
  EXPECT_TRUE(table.names.empty());
  EXPECT_TRUE(table.columns.empty());
  EXPECT_EQ(table.row_ids.size, 0u);
}

TEST(read_result, progress_counts_every_cell_once_and_a_stop_ends_the_read_quietly) {
  // One thread below 2^18 cells, several above; a stop is seen every 4096 rows.
  for (std::size_t rows : {std::size_t(5000), std::size_t(30000)}) {
    server srv;
    // Two replies, one for each wire_exec below.
    srv.peer.push_reply(peer::send(peer::ok_reply(every_type(rows))));
    srv.peer.push_reply(peer::send(peer::ok_reply(every_type(rows))));
    datas* d = ruv::wire_exec("select * from t;", 16);
    ASSERT_NE(d, nullptr);
    // every_type has 14 columns, so 5000 rows give 70000 cells, read by one thread, and 30000 rows
    // give 420000 cells, read by several.
    read_progress progress;
    result_table table;
    ASSERT_TRUE(read_result(d, table, &progress));
    del_datas(d);
    // Each counter must end exact, with cells equal to rows times columns.
    EXPECT_EQ(progress.rows.load(), rows);
    EXPECT_EQ(progress.columns.load(), table.columns.size());
    EXPECT_EQ(progress.cells.load(), rows * table.columns.size());
    EXPECT_EQ(progress.rows_read(), rows);

    d = ruv::wire_exec("select * from t;", 16);
    ASSERT_NE(d, nullptr);
    read_progress stopped;
    // The stop is set before the read begins, so the read must end early with rows_read below the
    // total.
    stopped.stop = true;
    testing::internal::CaptureStdout();
    // table still holds the first read's result, so a stopped read must clear it, as the checks
    // below require.
    EXPECT_FALSE(read_result(d, table, &stopped));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no "bad type": nothing was wrong
    del_datas(d);
    EXPECT_LT(stopped.rows_read(), rows);
    EXPECT_TRUE(table.names.empty());
    EXPECT_TRUE(table.columns.empty());
    EXPECT_EQ(table.row_ids.size, 0u);
  }
}

// Texts of one column, each the server's bytes.
peer::result text_column(const std::vector<std::string>& values) {
  // One string column, with ids counting from 1.
  peer::result r{{{"s", peer::d_string}}, {}};
  uint64_t id = 1;
  for (const auto& v : values) r.rows.push_back({id++, {peer::text(v)}});
  return r;
}

std::vector<QString> shown_column(const tab_data_model& m) {
  std::vector<QString> out;
  // The EditRole text of column 0, in the grid's current row order.
  for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.data(m.index(r, 0), Qt::EditRole).toString());
  return out;
}

// The grid's order must be QString's: UTF-16 code units, stable.
std::vector<QString> utf16_sorted(std::vector<QString> v) {
  // Compares the raw UTF-16 code units lexicographically; stable_sort keeps equal texts, such as
  // the repeated entry in base, in their order.
  std::stable_sort(v.begin(), v.end(), [](const QString& a, const QString& b) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(a.utf16()), std::size_t(a.size())) <
           std::u16string_view(reinterpret_cast<const char16_t*>(b.utf16()), std::size_t(b.size()));
  });
  return v;
}

TEST(tab_data_model, texts_sort_in_utf16_order_however_they_are_held) {
  // U+E000 and U+FFFD sort after a surrogate pair (U+10000, U+1F600) in UTF-16, before it
  // by code point; prefixes, an empty text, a NUL byte, several code points sharing bytes.
  const std::vector<std::string> base = {
      "b", "\xEE\x80\x80", "\xF0\x90\x80\x80", "", "a", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "ab", std::string("a\0", 2),
      "\xC3\xA9", "\xF0\x9F\x98\x81", "\xE2\x82\xAC", "\xEE\x80\x80x", "\xC3\xA9", "\xF4\x8F\xBF\xBF", "Z",
      // A byte order mark and noncharacters, which a decoder might drop or replace.
      "\xEF\xBB\xBFx", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xB7\x90", "\xF0\x9F\xBF\xBF"};
  struct variant {
    const char* what;
    std::vector<std::string> values;
    bool edit;
  };
  std::vector<std::string> broken = base;
  broken.push_back("\xff");  // not UTF-8: the grid sorts what it shows (U+FFFD)
  broken.push_back("\xC3");
  // Three runs: the base texts, the base plus two malformed texts, and the base with row 3 edited
  // before sorting.
  const variant variants[] = {{"well-formed", base, false}, {"a malformed text", broken, false}, {"an edited cell", base, true}};
  for (const auto& v : variants) {
    server srv;
    srv.peer.push_reply(peer::send(peer::ok_reply(text_column(v.values))));
    db_ctx ctx(str("db"), nullptr);
    tab_data_model m(str("t"), &ctx);
    ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr)) << v.what;
    if (v.edit) {
      // The edit is made before the sort, so sort_rows must order by the edited text, not the
      // loaded one.
      ASSERT_TRUE(m.setData(m.index(3, 0), QString::fromUtf8("\xF0\x9F\x98\x82")));
    }
    // The expected order is built from what the grid shows, so malformed bytes are compared as the
    // grid displays them.
    const std::vector<QString> before = shown_column(m);
    m.sort_rows(0, true);
    EXPECT_EQ(shown_column(m), utf16_sorted(before)) << v.what;
    m.sort_rows(0, false);
    // Descending is expected as the reverse of ascending; equal texts cannot be told apart as
    // values, so stability does not affect this check.
    std::vector<QString> down = utf16_sorted(before);
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(shown_column(m), down) << v.what;
  }
}

TEST(tab_data_model, rows_keep_values_marks_and_ids_through_sort_insert_and_remove) {
  server srv;
  // Ids 21 to 24 hold a = 3, 1, 4, 2, so ascending by a gives 22, 24, 21, 23.
  srv.peer.push_reply(peer::send(peer::ok_reply({{{"a", peer::d_i32}, {"b", peer::d_string}},
                                                 {{21, {peer::i32(3), peer::text("c")}},
                                                  {22, {peer::i32(1), peer::text("a")}},
                                                  {23, {peer::i32(4), peer::text("d")}},
                                                  {24, {peer::i32(2), peer::text("b")}}}})));
  db_ctx ctx(str("db"), nullptr);
  tab_data_model m(str("t"), &ctx);
  ASSERT_TRUE(m.load(str("select * from t;"), true, nullptr, nullptr));
  ASSERT_TRUE(m.setData(m.index(0, 1), QString("C")));  // row 21
  m.set_found(2, 0, true);                               // row 23
  m.sort_rows(0, true);                                  // 22, 24, 21, 23
  std::vector<kk::u64> ids;
  for (int r = 0; r < m.rowCount(); ++r) ids.push_back(m.row_id(r));
  EXPECT_EQ(ids, (std::vector<kk::u64>{22, 24, 21, 23}));
  EXPECT_EQ(m.data(m.index(2, 1)).toString(), "C");
  // The edit colour moved with row 21, now at index 2, and the found colour with row 23, now at
  // index 3.
  EXPECT_EQ(m.data(m.index(2, 1), Qt::BackgroundRole), QVariant(QColor(Qt::darkGreen)));
  EXPECT_TRUE(m.found(3, 0));
  // The mark stays with row 23, not with index 2, where it was set.
  EXPECT_FALSE(m.found(2, 0));
  EXPECT_EQ(m.data(m.index(3, 0), Qt::BackgroundRole), QVariant(QColor(Qt::yellow)));

  ASSERT_TRUE(m.insertRows(1, 1));  // 22, new, 24, 21, 23
  ASSERT_TRUE(m.setData(m.index(1, 0), 9));
  ASSERT_TRUE(m.removeRows(2, 1));  // 24 goes
  ids.clear();
  for (int r = 0; r < m.rowCount(); ++r) ids.push_back(m.row_id(r));
  // new_row_id stands where the inserted row is, since that row has no server id.
  EXPECT_EQ(ids, (std::vector<kk::u64>{22, tab_data_model::new_row_id, 21, 23}));
  EXPECT_EQ(m.data(m.index(2, 1)).toString(), "C");
  EXPECT_TRUE(m.found(3, 0));

  m.sort_rows(0, false);  // 9 (new), 4 (23), 3 (21), 1 (22)
  EXPECT_EQ(m.row_id(0), tab_data_model::new_row_id);
  EXPECT_EQ(m.row_id(2), 21u);
  // An empty ok reply answers the batch that apply_edits sends.
  srv.peer.push_reply(peer::send(peer::ok_reply({{}, {}})));
  EXPECT_TRUE(m.apply_edits());
  // The batch lists the insert, then the update, then the delete, though the edits were made as
  // update, insert, delete; removed row 24 is deleted by its id.
  EXPECT_EQ(srv.statements().back(),
            "atom_exec  insert into t ( a, b ) values ( 9, \"abc\" ); update t set b = \"C\" where __id == 21;"
            "delete from t where __id == 24; commit;");
}

}  // namespace
