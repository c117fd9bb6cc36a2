// The catalogue server without a network: statements against its state, replies as bytes.
#include <gtest/gtest.h>

#include "tests/peer/catalogue.h"

namespace {

using namespace peer;
using F = ftype;

// Table t: a i32, b string, c date, d double; rows with ids 1 to 5.
class cat : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.create_table("t", {{"a", F::i32, "true"}, {"b", F::str, ""}, {"c", F::date, "false"}, {"d", F::f64, ""}}));
    struct {
      int a;
      const char* b;
      uint16_t y;
      uint8_t m, dd;
      double d;
    } rows[] = {{1, "x", 2024, 2, 29, 0.5}, {2, "y", 2023, 12, 31, -1}, {3, "x", 2025, 1, 1, 2.25},
                {-4, "z\xC3\xA9", 1999, 6, 15, 0.5}, {5, "x", 2024, 3, 1, 1e10}};
    for (const auto& r : rows)
      ASSERT_NE(db.insert("t", {value::sint(F::i32, r.a), value::text(r.b), value::date(r.y, r.m, r.dd), value::real(F::f64, r.d)}), 0u);
  }

  // The row ids a select answers, or {999} for FAIL.
  std::vector<uint64_t> ids(const std::string& statement) {
    auto o = db.run(statement);
    if (!o.ok) return {999};
    std::vector<uint64_t> out;
    for (const auto& r : o.r.rows) out.push_back(r.sid);
    return out;
  }
  std::vector<uint64_t> table_ids(const char* name = "t") {
    std::vector<uint64_t> out;
    for (const auto& r : db.table(name)->rows) out.push_back(r.id);  // the snapshot outlives the loop
    return out;
  }
  std::string payload(const std::string& statement) {
    auto o = db.run(statement);
    EXPECT_TRUE(o.ok) << statement;
    return hex(encode_payload(o.r));
  }

  catalogue db;
};

TEST_F(cat, where_clauses_pick_rows) {
  struct {
    const char* where;
    std::vector<uint64_t> ids;
  } cases[] = {
      {"a == 2", {2}},
      {"a != 2", {1, 3, 4, 5}},
      {"a < 2", {1, 4}},
      {"a >= 3", {3, 5}},
      {"a == -4", {4}},
      {"a == 2.0", {2}},
      {"a < 2.5", {1, 2, 4}},
      {"b == \"x\"", {1, 3, 5}},
      {"b == \"z\\xc3\\xa9\"", {4}},
      {"b > \"x\"", {2, 4}},
      {"c > \"2024-02-29\"", {3, 5}},
      {"d == 0.5", {1, 4}},
      {"d > 100", {5}},
      {"a == 1 || a == 3", {1, 3}},
      {"(a == 1 || a == 3) && b == \"x\"", {1, 3}},
      {"a == 1 || a == 3 && b == \"y\"", {1}},  // && binds tighter
      {"a in (1, 3, 7)", {1, 3}},
      {"a not in (1, 3)", {2, 4, 5}},
      {"1 < a <= 3", {2, 3}},
      {"3 >= a > -4", {1, 2, 3}},
      {"\"2024-01-01\" <= c < \"2025-01-01\"", {1, 5}},
      {"__id == 4", {4}},
      {"__id >= 4", {4, 5}},
      {"first", {1}},
      {"first 2", {1, 2}},
      {"first 9", {1, 2, 3, 4, 5}},
      {"last 2", {4, 5}},
      {"nth 1", {2}},
      {"nth 9", {}},
      {"range 1 3", {2, 3, 4}},
      {"range 3 1", {}},
      {"nth 18446744073709551615", {}},
      {"range 3 18446744073709551615", {4, 5}},
      {"last 18446744073709551615", {1, 2, 3, 4, 5}},
      {"a max 2", {3, 5}},
      {"a min", {4}},
      {"d min 2", {1, 2}},  // of the two 0.5, the first in table order; answered in table order
      // Position forms pick among the rows that the value tests let through.
      {"first 2 && b == \"x\"", {1, 3}},
      {"b == \"x\" && last 1", {5}},
      {"first 1 || last 1", {1, 5}},
      // Refused: type mismatch, unknown field, a date that does not exist.
      {"a == \"1\"", {999}},
      {"b == 1", {999}},
      {"zz == 1", {999}},
      {"c == \"2023-02-29\"", {999}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ids(std::string("select * from t where ") + c.where + ";"), c.ids) << c.where;
  }
}

TEST_F(cat, table_snapshots_stay_until_the_catalogue_changes) {
  auto a = db.table("t");
  EXPECT_EQ(db.table("t").get(), a.get());
  ASSERT_TRUE(db.run("delete from t where a == 1;").ok);
  auto b = db.table("t");
  EXPECT_EQ(a->rows.size(), 5u);  // a snapshot never changes under its holder
  EXPECT_EQ(b->rows.size(), 4u);
  EXPECT_FALSE(db.table("nope"));
}

TEST_F(cat, select_replies_are_typed_and_carry_row_ids) {
  // a i32 = 3, b "x": descriptors 02 00 00 and 04 02 02.
  EXPECT_EQ(payload("select a, b from t where a == 3;"),
            hex(from_hex("0200000000000000 0100000000000000 61 0100000000000000 62"
                         " 0100000000000000 020000 040202"
                         " 0300000000000000 03000000 0100 78")));
  // No rows: the names without descriptors.
  EXPECT_EQ(payload("select c, d from t where a == 99;"),
            hex(from_hex("0200000000000000 0100000000000000 63 0100000000000000 64 0000000000000000")));
  // Every row id, and the row id as a column of its own.
  auto o = db.run("select __id, d from t where d == 0.5;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.rows.size(), 2u);
  EXPECT_EQ(o.r.rows[1].sid, 4u);
  EXPECT_EQ(hex(o.r.rows[1].cells[0].bytes), hex(u64(4).bytes));
  EXPECT_EQ(o.r.cols[0].d.type, d_u64.type);
  EXPECT_EQ(o.r.cols[0].d.sign, d_u64.sign);
  EXPECT_EQ(ids("select nope from t;"), std::vector<uint64_t>{999});
  EXPECT_EQ(ids("select * from nope;"), std::vector<uint64_t>{999});
}

TEST_F(cat, bracketed_names_are_reported_on_request) {
  ASSERT_TRUE(db.create_table("s", {{"a b", F::i32, ""}, {"c", F::str, ""}}));
  ASSERT_NE(db.insert("s", {value::sint(F::i32, 7), value::text("x")}), 0u);
  auto names = [&](const char* statement) {
    std::vector<std::string> out;
    auto o = db.run(statement);
    EXPECT_TRUE(o.ok) << statement;
    for (const auto& c : o.r.cols) out.push_back(c.name);
    return out;
  };
  EXPECT_EQ(names("select * from s;"), (std::vector<std::string>{"a b", "c"}));
  db.set_bracketed_names(true);
  EXPECT_EQ(names("select * from s;"), (std::vector<std::string>{"[a b]", "[c]"}));
  EXPECT_EQ(names("select [a b] from s where [a b] == 7 rename [a b] d;"), std::vector<std::string>{"[d]"});
  // Statements still name the fields without the brackets the reply adds.
  EXPECT_EQ(names("fields_of s;"), (std::vector<std::string>{"name", "type", "repeat"}));
  EXPECT_EQ(db.run("select * from s;").r.rows.size(), 1u);
  EXPECT_FALSE(db.run("update s set [[a b]] = 1;").ok);
  EXPECT_TRUE(db.run("update s set [a b] = 8;").ok);
  db.set_bracketed_names(false);
  EXPECT_EQ(names("select c from s where [a b] == 8;"), std::vector<std::string>{"c"});
}

TEST_F(cat, the_zero_date_is_a_date) {
  ASSERT_NE(db.insert("t", {value::sint(F::i32, 6), value::text("w"), value::date(0, 0, 0), value::real(F::f64, 0)}), 0u);
  EXPECT_EQ(ids("select * from t where c == \"0000-00-00\";"), std::vector<uint64_t>{6});
  EXPECT_TRUE(db.run("update t set c = \"0000-00-00\" where a == 1;").ok);
  EXPECT_EQ(ids("select * from t where c == \"0000-00-00\";"), (std::vector<uint64_t>{1, 6}));
  // Only the whole zero date: a zero month or day of another date stays refused.
  EXPECT_FALSE(db.run("update t set c = \"2024-00-01\" where a == 1;").ok);
  EXPECT_FALSE(db.run("update t set c = \"2024-01-00\" where a == 1;").ok);
}

TEST_F(cat, listing_statements) {
  ASSERT_TRUE(db.create_table("[odd]", {{"x", F::datetime, "true,false"}}));
  auto o = db.run("show tables;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.cols.size(), 1u);
  ASSERT_EQ(o.r.rows.size(), 2u);
  EXPECT_EQ(hex(o.r.rows[1].cells[0].bytes), hex(text("[odd]").bytes));
  o = db.run("fields_of t;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.cols.size(), 3u);
  const char* want[4][3] = {{"a", "i32", "Yes"}, {"b", "string", "No"}, {"c", "date", "No"}, {"d", "double", "No"}};
  ASSERT_EQ(o.r.rows.size(), 4u);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(hex(o.r.rows[r].cells[c].bytes), hex(text(want[r][c]).bytes)) << r << c;
  o = db.run("fields_of [\\x5b\\x6f\\x64\\x64\\x5d];");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(hex(o.r.rows[0].cells[2].bytes), hex(text("Yes").bytes));
  EXPECT_FALSE(db.run("fields_of nope;").ok);
  // An empty database lists no tables, still with its one column.
  catalogue empty;
  o = empty.run("show tables;");
  ASSERT_TRUE(o.ok);
  EXPECT_TRUE(o.has_table);
  EXPECT_EQ(o.r.cols.size(), 1u);
  EXPECT_TRUE(o.r.rows.empty());
}

TEST_F(cat, post_steps_apply_in_order) {
  auto o = db.run("select a, b from t where first 5 order by b, a desc first 3 project except b;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.cols.size(), 1u);
  std::vector<uint64_t> got;
  for (const auto& r : o.r.rows) got.push_back(r.sid);
  EXPECT_EQ(got, (std::vector<uint64_t>{4, 2, 5}));  // "zé" > "y" > "x"; among the x: a descending
  EXPECT_FALSE(db.run("select * from t order by b desc, a asc;").ok);  // one direction, at the end
  EXPECT_EQ(ids("select * from t order by d asc;"), (std::vector<uint64_t>{2, 1, 4, 3, 5}));  // stable for 0.5
  EXPECT_EQ(ids("select * from t order by d desc;"), (std::vector<uint64_t>{5, 3, 1, 4, 2}));
  EXPECT_EQ(ids("select * from t nth 2;"), (std::vector<uint64_t>{3}));
  EXPECT_EQ(ids("select * from t range 2 5;"), (std::vector<uint64_t>{3, 4, 5}));
  EXPECT_EQ(ids("select * from t last 3 first 1;"), (std::vector<uint64_t>{3}));
  o = db.run("select * from t where a == 1 rename a alpha project alpha, d;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.cols.size(), 2u);
  EXPECT_EQ(o.r.cols[0].name, "alpha");
  EXPECT_EQ(o.r.cols[1].name, "d");
  EXPECT_FALSE(db.run("select * from t rename a b;").ok);  // b is taken
  EXPECT_FALSE(db.run("select * from t order by zz asc;").ok);
}

TEST_F(cat, inserts_updates_and_deletes_change_the_state) {
  ASSERT_TRUE(db.run("insert into t ( b, a ) values ( \"new\", 0x10 ), ( \"two\", -0b11 );").ok);
  auto t = db.table("t");
  ASSERT_EQ(t->rows.size(), 7u);
  EXPECT_EQ(t->rows[5].id, 6u);
  EXPECT_EQ(t->rows[6].id, 7u);
  EXPECT_EQ(t->rows[5].values[0], value::sint(F::i32, 16));
  EXPECT_EQ(t->rows[6].values[0], value::sint(F::i32, -3));
  EXPECT_EQ(t->rows[5].values[1], value::text("new"));
  EXPECT_EQ(t->rows[5].values[2], value::date(1970, 1, 1));  // unnamed: zero
  EXPECT_EQ(t->rows[5].values[3], value::real(F::f64, 0));

  ASSERT_TRUE(db.run("update t set b = \"changed\", d = 7 where __id == 2").ok);
  t = db.table("t");
  EXPECT_EQ(t->rows[1].values[1], value::text("changed"));
  EXPECT_EQ(t->rows[1].values[3], value::real(F::f64, 7));
  EXPECT_EQ(t->rows[0].values[1], value::text("x"));

  ASSERT_TRUE(db.run("delete from t where b == \"x\";").ok);
  EXPECT_EQ(table_ids(), (std::vector<uint64_t>{2, 4, 6, 7}));
  // Row ids are never given twice, also after deletes.
  ASSERT_TRUE(db.run("insert into t ( a ) values ( 1 );").ok);
  EXPECT_EQ(table_ids().back(), 8u);

  // Refused, and nothing changes.
  const char* refused[] = {
      "insert into t ( a ) values ( 2147483648 );",
      "insert into t ( a, a ) values ( 1, 2 );",
      "insert into t ( a, b ) values ( 1 );",
      "insert into t ( c ) values ( \"2024-02-30\" );",
      "insert into t ( zz ) values ( 1 );",
      "insert into t ( a ) values ( 1 ), ( \"x\" );",
      "update t set a = 1.5 where __id == 2;",
      "update t set zz = 1;",
      "update t set a = 1 where zz == 2;",
      "delete from t where b == 1;",
      "insert into nope ( a ) values ( 1 );",
  };
  auto before = db.table("t");
  for (const char* s : refused) {
    EXPECT_FALSE(db.run(s).ok) << s;
    auto now = db.table("t");
    ASSERT_EQ(now->rows.size(), before->rows.size()) << s;
    for (size_t i = 0; i < now->rows.size(); ++i) EXPECT_TRUE(now->rows[i].values == before->rows[i].values) << s;
  }
  // Every statement is logged with its outcome.
  auto log = db.log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().text, "insert into nope ( a ) values ( 1 );");
  EXPECT_FALSE(log.back().ok);
}

TEST_F(cat, typed_values_at_their_bounds) {
  ASSERT_TRUE(db.run("create table n ( u u08(  ), i i08(  ), w u64(  ), s i64(  ), f float(  ), tm time(  ), dt datetime(  ) );").ok);
  ASSERT_TRUE(db.run("insert into n ( u, i, w, s, f, tm, dt ) values ( 255, -128, 18446744073709551615, -9223372036854775808, "
                     "0.1, \"23:59:59.999999999\", \"2019-04-23T10:11:12.000\" );").ok);
  auto r = db.table("n")->rows.at(0).values;
  EXPECT_EQ(r[0], value::uint(F::u08, 255));
  EXPECT_EQ(r[1], value::sint(F::i08, -128));
  EXPECT_EQ(r[2], value::uint(F::u64, UINT64_MAX));
  EXPECT_EQ(r[3], value::sint(F::i64, INT64_MIN));
  EXPECT_EQ(r[4].f, static_cast<double>(0.1f));  // a float keeps single precision
  EXPECT_EQ(r[5], value::time(23, 59, 59, 999999999));
  EXPECT_EQ(r[6], value::datetime(2019, 4, 23, 10, 11, 12, 0));
  const char* out_of_range[] = {"u ) values ( 256", "u ) values ( -1", "i ) values ( 128", "i ) values ( -129", "f ) values ( 1e300",
                                "w ) values ( -1", "tm ) values ( \"24:00:00\"", "dt ) values ( \"2019-04-23\""};
  for (const char* s : out_of_range)
    EXPECT_FALSE(db.run(std::string("insert into n ( ") + s + " );").ok) << s;
  // The float column compares at its own precision.
  auto o = db.run("select * from n where f == 0.1;");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.r.rows.size(), 1u);
}

TEST_F(cat, atom_exec_batches_are_all_or_nothing) {
  ASSERT_TRUE(db.create_table("s", {{"a", F::str, ""}, {"b", F::str, ""}}));
  std::vector<uint64_t> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(db.insert("s", {value::text("p"), value::text("q")}));
  std::string batch = "atom_exec  update s set b = \"x\" where __id == " + std::to_string(ids[0]) +
                      "; insert into s ( a, b ) values ( \"abc\", \"abc\" );delete from s where __id == " +
                      std::to_string(ids[2]) + "; commit;";
  ASSERT_TRUE(db.run(batch).ok);
  auto s = db.table("s");
  ASSERT_EQ(s->rows.size(), 3u);
  EXPECT_EQ(s->rows[0].values[1], value::text("x"));
  EXPECT_EQ(s->rows[1].id, ids[1]);
  EXPECT_EQ(s->rows[2].values[0], value::text("abc"));

  // The third part fails: the first two are undone.
  auto before = db.table("s");
  EXPECT_FALSE(db.run("atom_exec delete from s where __id == " + std::to_string(ids[0]) +
                      "; insert into s ( a ) values ( \"n\" ); update s set zz = 1 where __id == 1; commit;")
                   .ok);
  auto after = db.table("s");
  ASSERT_EQ(after->rows.size(), before->rows.size());
  for (size_t i = 0; i < after->rows.size(); ++i) EXPECT_EQ(after->rows[i].id, before->rows[i].id);
  // The next insert still gets an id above every id of a row that exists.
  ASSERT_TRUE(db.run("atom_exec insert into s ( a ) values ( \"m\" ); commit;").ok);
  EXPECT_GT(db.table("s")->rows.back().id, s->rows[2].id);
}

TEST_F(cat, schema_statements) {
  struct step {
    const char* statement;
    bool ok;
    const char* fields;  // of table u afterwards: "name type attrs; ..."; null: no table u
  } steps[] = {
      {"create table u ( a i32( true ), b string(  ) );", true, "a i32 true; b string ;"},
      {"create table u ( z u08(  ) );", false, "a i32 true; b string ;"},
      {"create table v ( a int(  ) );", false, "a i32 true; b string ;"},
      {"create table v ( a u08(  ), a u16(  ) );", false, "a i32 true; b string ;"},
      {"alter table u add c date ( false );", true, "a i32 true; b string ; c date false;"},
      {"alter table u add c u08 (  );", false, "a i32 true; b string ; c date false;"},
      {"alter table u modify a string ( false );", true, "a string false; b string ; c date false;"},
      {"alter table u rename b [b 2];", true, "a string false; b 2 string ; c date false;"},
      {"alter table u rename a c;", false, "a string false; b 2 string ; c date false;"},
      {"alter table u drop c;", true, "a string false; b 2 string ;"},
      {"alter table u drop zz;", false, "a string false; b 2 string ;"},
      {"alter table u rename a [];", false, "a string false; b 2 string ;"},
      {"truncate table u;", true, "a string false; b 2 string ;"},
      {"drop table u;", true, nullptr},
      {"drop table u;", false, nullptr},
      {"truncate table u;", false, nullptr},
  };
  for (const step& s : steps) {
    EXPECT_EQ(db.run(s.statement).ok, s.ok) << s.statement;
    auto u = db.table("u");
    if (!s.fields) {
      EXPECT_FALSE(u) << s.statement;
      continue;
    }
    ASSERT_TRUE(u) << s.statement;
    std::string got;
    for (const auto& f : u->fields) got += (got.empty() ? "" : " ") + f.name + " " + type_name(f.type) + " " + f.attrs + ";";
    EXPECT_EQ(got, s.fields) << s.statement;
  }
}

TEST_F(cat, alter_keeps_rows_and_converts_values) {
  ASSERT_TRUE(db.run("alter table t modify a string (  );").ok);
  ASSERT_TRUE(db.run("alter table t modify b i16 (  );").ok);  // "x" does not read: zero
  ASSERT_TRUE(db.run("alter table t add e u08 (  );").ok);
  auto t = db.table("t");
  ASSERT_EQ(t->rows.size(), 5u);
  EXPECT_EQ(t->rows[3].values[0], value::text("-4"));
  EXPECT_EQ(t->rows[3].values[1], value::sint(F::i16, 0));
  EXPECT_EQ(t->rows[3].values[4], value::uint(F::u08, 0));
  ASSERT_TRUE(db.run("truncate table t;").ok);
  EXPECT_TRUE(db.table("t")->rows.empty());
  EXPECT_EQ(db.table("t")->fields.size(), 5u);
}

TEST_F(cat, client_mode_uploads_are_stored_byte_for_byte) {
  ASSERT_TRUE(db.run("load t from bin from raw \"\\x00\\xff\\x61\\x0a\";").ok);
  auto up = db.uploads();
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].kind, "load");
  EXPECT_EQ(up[0].table, "t");
  EXPECT_EQ(up[0].format, "bin");
  EXPECT_TRUE(up[0].client);
  EXPECT_EQ(up[0].bytes, std::string("\x00\xff\x61\x0a", 4));
  // Bytes the catalogue cannot read leave the table as it was, and a save answers with them.
  EXPECT_EQ(db.table("t")->rows.size(), 5u);
  auto o = db.run("save t as bin as raw;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.rows.size(), 1u);
  EXPECT_EQ(o.r.rows[0].cells[0].bytes, text("00ff610a").bytes);
  // Once the table changes, a save describes the table again.
  ASSERT_TRUE(db.run("delete from t where a != 1;").ok);
  o = db.run("save t as sql as raw;");
  ASSERT_TRUE(o.ok);
  std::string hexed;
  for (const auto& r : o.r.rows) hexed += r.cells[0].bytes.substr(2);
  std::string script = from_hex(hexed);
  EXPECT_EQ(script,
            "create table t ( a i32( true ), b string(  ), c date( false ), d double(  ) );\n"
            "insert into t ( a, b, c, d ) values ( 1, \"x\", \"2024-02-29\", 0.5 );\n");

  ASSERT_TRUE(db.run("restore from sql from raw \"\\x01\";").ok);
  ASSERT_TRUE(db.run("import t from csv split by \";\" from raw \"1;\\xff;2020-01-01;1.5\";").ok);
  up = db.uploads();
  ASSERT_EQ(up.size(), 3u);
  EXPECT_EQ(up[1].kind, "restore");
  EXPECT_EQ(up[2].kind, "import");
  EXPECT_EQ(up[2].separator, ";");
  EXPECT_EQ(up[2].bytes, "1;\xff;2020-01-01;1.5");
  EXPECT_EQ(db.table("t")->rows.back().values[1], value::text("\xff"));
}

TEST_F(cat, downloads_are_cut_into_rows_of_the_set_size) {
  db.set_download_row_bytes(3);
  // Export rows are the bytes themselves: "é" (c3 a9) is cut between two rows.
  auto o = db.run("select b from t where a == -4 || a == 2 export as csv as raw;");
  ASSERT_TRUE(o.ok);
  std::string joined;
  std::vector<std::string> parts;
  for (const auto& r : o.r.rows) {
    parts.push_back(r.cells[0].bytes.substr(2));
    joined += parts.back();
  }
  EXPECT_EQ(joined, "y\nz\xC3\xA9\n");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], "y\nz");
  EXPECT_EQ(parts[1], "\xC3\xA9\n");
  // csvs: a header line first; the separator between values.
  db.set_download_row_bytes(4096);
  o = db.run("select a, d from t where a == 1 || a == 3 export as csvs split by \"\\t\" as raw;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.rows.size(), 1u);
  EXPECT_EQ(o.r.rows[0].cells[0].bytes.substr(2), "a\td\n1\t0.5\n3\t2.25\n");
  // Save rows hold hexadecimal text of at most the set byte count each.
  db.set_download_row_bytes(2);
  ASSERT_TRUE(db.run("load t from bin from raw \"\\x41\\x42\\x43\";").ok);
  o = db.run("save t as bin as raw;");
  ASSERT_TRUE(o.ok);
  ASSERT_EQ(o.r.rows.size(), 2u);
  EXPECT_EQ(o.r.rows[0].cells[0].bytes.substr(2), "4142");
  EXPECT_EQ(o.r.rows[1].cells[0].bytes.substr(2), "43");
  // Nothing to send: the column, no rows.
  ASSERT_TRUE(db.run("truncate table t;").ok);
  o = db.run("select * from t export as csv as raw;");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.r.cols.size(), 1u);
  EXPECT_TRUE(o.r.rows.empty());
}

TEST_F(cat, server_mode_files_round_trip) {
  ASSERT_TRUE(db.run("save t as sql path=\"/srv/t.sql\";").ok);
  EXPECT_FALSE(db.run("save t as sql path=\"/srv/t.sql\";").ok);  // exists, no '+'
  ASSERT_TRUE(db.run("save t as sql path+=\"/srv/t.sql\";").ok);
  ASSERT_TRUE(db.file("/srv/t.sql"));
  auto before = db.table("t");
  ASSERT_TRUE(db.run("drop table t;").ok);
  ASSERT_TRUE(db.run("load ignored_table_name from sql path=\"/srv/t.sql\";").ok);
  auto t = db.table("t");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fields, before->fields);
  ASSERT_EQ(t->rows.size(), before->rows.size());
  for (size_t i = 0; i < t->rows.size(); ++i) EXPECT_TRUE(t->rows[i].values == before->rows[i].values) << i;
  // bin loads take the statement's table name.
  ASSERT_TRUE(db.run("load t2 from bin path=\"/srv/t.sql\";").ok);
  EXPECT_EQ(db.table("t2")->rows.size(), 5u);
  EXPECT_FALSE(db.run("load t from bin path=\"/srv/missing\";").ok);

  // The whole database.
  ASSERT_TRUE(db.run("backup as bin path=\"/srv/db\";").ok);
  ASSERT_TRUE(db.run("drop table t;").ok);
  ASSERT_TRUE(db.run("create table other ( x u08(  ) );").ok);
  ASSERT_TRUE(db.run("restore from bin path=\"/srv/db\";").ok);
  EXPECT_EQ(db.table_names(), (std::vector<std::string>{"t", "t2"}));
  EXPECT_EQ(db.table("t")->rows.size(), 5u);

  // Export to a file and import it back: the rows double.
  ASSERT_TRUE(db.run("select * from t export as csv split by \",\" path=\"/srv/t.csv\";").ok);
  EXPECT_EQ(db.file("/srv/t.csv")->substr(0, 20), "1,x,2024-02-29,0.5\n2");
  ASSERT_TRUE(db.run("import t from csv split by \",\" path=\"/srv/t.csv\";").ok);
  EXPECT_EQ(db.table("t")->rows.size(), 10u);
  // A row that does not read fails the whole import.
  db.put_file("/srv/bad.csv", "1,x,2024-02-29,0.5\nnot a number,x,2024-02-29,0.5\n");
  EXPECT_FALSE(db.run("import t from csv path=\"/srv/bad.csv\";").ok);
  EXPECT_EQ(db.table("t")->rows.size(), 10u);
}

// Texts holding the separator, quotes, CR and LF: the export quotes them (the field in
// quotes, each quote doubled) and the import reads that back to the same table, with every
// separator and format.
TEST(catalogue_csv, texts_with_separators_quotes_and_line_ends_round_trip) {
  const std::vector<std::string> texts = {
      "Smith, John", "say \"hi\"", "two\nlines", "cr\r\nlf", "semi;colon", "tab\there", "\"", "",
      " padded ", "trailing\r", "\"quoted\", then more", "plain", "x,\"y\";z\n"};
  struct {
    const char* format;
    const char* separator;  // as the statement spells it
    const char* sep;
  } cases[] = {{"csv", ",", ","}, {"csvs", ",", ","}, {"csv", ";", ";"}, {"csvs", "\\t", "\t"}, {"csv", "||", "||"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " split by " + c.separator);
    catalogue db;
    ASSERT_TRUE(db.create_table("p", {{"id", F::i32, ""}, {"name", F::str, ""}, {"note", F::str, ""}}));
    for (size_t i = 0; i < texts.size(); ++i)
      ASSERT_NE(db.insert("p", {value::sint(F::i32, static_cast<int64_t>(i)), value::text(texts[i]),
                                value::text(texts[texts.size() - 1 - i])}), 0u);
    const auto before = db.table("p");
    const std::string split = std::string(" split by \"") + c.separator + "\"";
    ASSERT_TRUE(db.run(std::string("select * from p export as ") + c.format + split + " path=\"/srv/p.csv\";").ok);
    ASSERT_TRUE(db.run("truncate table p;").ok);
    ASSERT_TRUE(db.run(std::string("import p from ") + c.format + split + " path=\"/srv/p.csv\";").ok)
        << *db.file("/srv/p.csv");
    const auto after = db.table("p");
    ASSERT_EQ(after->rows.size(), before->rows.size()) << *db.file("/srv/p.csv");
    for (size_t r = 0; r < after->rows.size(); ++r)
      EXPECT_TRUE(after->rows[r].values == before->rows[r].values) << "row " << r << " " << after->rows[r].values[1].s;
  }
}

TEST(catalogue_csv, export_quotes_only_what_needs_it) {
  catalogue db;
  ASSERT_TRUE(db.create_table("p", {{"id", F::i32, ""}, {"name", F::str, ""}}));
  for (const char* s : {"Smith, John", "say \"hi\"", "a\nb", "c\rd", "plain", ""})
    ASSERT_NE(db.insert("p", {value::sint(F::i32, 2), value::text(s)}), 0u);
  auto o = db.run("select * from p export as csvs split by \",\" as raw;");
  ASSERT_TRUE(o.ok);
  std::string joined;
  for (const auto& r : o.r.rows) joined += r.cells[0].bytes.substr(2);
  EXPECT_EQ(joined, "id,name\n2,\"Smith, John\"\n2,\"say \"\"hi\"\"\"\n2,\"a\nb\"\n2,\"c\rd\"\n2,plain\n2,\n");
}

// What the import refuses: a quoted field not closed, or followed by more than a separator.
TEST(catalogue_csv, import_refuses_broken_quoting) {
  for (const char* bytes : {"1,\"open\n", "1,\"done\"x\n", "\"1\"2,x\n"}) {
    SCOPED_TRACE(bytes);
    catalogue db;
    ASSERT_TRUE(db.create_table("p", {{"id", F::i32, ""}, {"name", F::str, ""}}));
    db.put_file("/srv/p.csv", bytes);
    EXPECT_FALSE(db.run("import p from csv split by \",\" path=\"/srv/p.csv\";").ok);
    EXPECT_TRUE(db.table("p")->rows.empty());
  }
}

TEST(catalogue_demo, covers_every_type_and_the_big_table) {
  catalogue db;
  fill_demo(db);
  auto names = db.table_names();
  ASSERT_GE(names.size(), 3u);
  bool seen[ftype_count] = {};
  size_t small_rows = 0;
  for (const auto& n : names) {
    auto t = db.table(n);
    for (const auto& f : t->fields) seen[static_cast<int>(f.type)] = true;
    if (n != "big") small_rows += t->rows.size();
  }
  for (int i = 0; i < ftype_count; ++i) EXPECT_TRUE(seen[i]) << type_name(static_cast<ftype>(i));
  EXPECT_GE(small_rows, 200u);
  EXPECT_EQ(db.table("big")->rows.size(), 100000u);
  // The data view's first query over the big table.
  auto o = db.run("select id, grp, value, label, at from big where first 1000;");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.r.rows.size(), 1000u);
}

// Mangled statements: never a crash, and every row keeps one value of its field's type per
// field, whatever was accepted.
TEST_F(cat, mangled_statements_keep_the_state_typed) {
  const std::string seeds[] = {
      "select a, b from t where first 3 && (a == 1 || b != \"x\") order by a desc range 1 2;",
      "insert into t ( a, b, c, d ) values ( -7, \"q\\x41\", \"2020-02-02\", 1.5e3 ), ( 8, \"r\", \"2021-01-01\", 2 );",
      "update t set b = \"z\", d = -0.25 where __id >= 2 && a in (1, 2, 3);",
      "atom_exec delete from t where nth 1; insert into t ( a ) values ( 0x7f ); commit;",
      "alter table t modify a string ( true );",
      "alter table t add e datetime ( false );",
      "alter table t modify d u08 (  );",
      "load t from sql from raw \"create table t ( a i32(  ) );\";",
      "select * from t where 1 < a <= 3 export as csvs split by \";\" as raw;",
      "import t from csv from raw \"1,x,2024-01-01,0.5\\n\";",
  };
  const char noise[] = {'(', ')', ',', ';', '"', '\\', '[', ']', '-', '0', '9', 'x', ' ', '=', '&', '|', '\n', '\xff'};
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<size_t>(seed >> 33);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string s = seeds[next() % std::size(seeds)];
    for (int k = 1 + static_cast<int>(next() % 3); k > 0 && !s.empty(); --k) {
      size_t at = next() % s.size();
      switch (next() % 4) {
        case 0: s.erase(at, 1 + next() % 4); break;
        case 1: s.insert(at, 1, noise[next() % sizeof noise]); break;
        case 2: s.insert(at, s.substr(next() % s.size(), next() % 12)); break;
        default: s.insert(at, "18446744073709551615"); break;
      }
    }
    db.run(s);
  }
  for (const auto& name : db.table_names()) {
    auto t = db.table(name);
    for (const auto& r : t->rows) {
      ASSERT_EQ(r.values.size(), t->fields.size()) << name;
      for (size_t i = 0; i < r.values.size(); ++i) ASSERT_EQ(r.values[i].type, t->fields[i].type) << name;
    }
  }
  // Deep nesting is refused, not followed down the stack.
  EXPECT_FALSE(db.run("select * from t where " + std::string(100000, '(') + "a == 1" + std::string(100000, ')')).ok);
  // A name that no text cell can carry is refused.
  EXPECT_FALSE(db.run("create table [" + std::string(65536, 'n') + "] ( a u08(  ) );").ok);
  EXPECT_FALSE(db.run("alter table t add [" + std::string(65536, 'n') + "] u08 (  );").ok);
  EXPECT_TRUE(db.run("show tables;").ok);
  size_t ok = 0;
  for (const auto& h : db.log()) ok += h.ok ? 1 : 0;
  EXPECT_GT(ok, 0u);  // some mangled statements still read, so the state did change
}

// A reply is written straight from the columns; the rows of cells that run() gives, encoded
// by the peer's own row encoder, must be the same bytes, for every type, every kind of
// answer (refusals and answers without a table included) and every post step. Two
// catalogues take the same statements, one answering through run(), the other through
// handle(), so that edits keep them in step.
TEST(catalogue_reply, written_from_the_columns_as_the_row_encoder_writes_it) {
  catalogue rows_db, bytes_db;
  for (catalogue* db : {&rows_db, &bytes_db}) {
    fill_demo(*db);
    ASSERT_TRUE(fill_wide(*db, "wide", 300));
  }
  const char* statements[] = {
      "select * from all_types;",
      "select * from all_types where first 2;",
      "select c_u08, __id, c_string, c_string from all_types where c_i08 < 0 order by c_i08 desc last 20;",
      "select * from all_types order by c_string, c_datetime desc range 5 40 project except c_float;",
      "select * from all_types order by c_date asc rename c_date day project day, c_time, c_u64;",
      "select * from all_types where c_i32 max 7 || c_float min 3;",
      "select * from orders where note == \"gift\" order by placed desc;",
      "select * from big where 100 < __id <= 300 order by value asc nth 0;",
      "select * from wide;",
      "select * from wide where s1 > \"m\" order by d1 asc first 50;",
      "select * from customers where id == 99999;",
      "show tables;",
      "fields_of orders;",
      "save customers as sql as raw;",
      "select * from customers export as csvs split by \";\" as raw;",
      "select * from nope;",
      "select zz from customers;",
      "create table fresh ( a u08(  ), b string(  ) );",
      "insert into fresh ( a, b ) values ( 1, \"one\" ), ( 2, \"\" ), ( 3, \"three\" );",
      "update all_types set c_string = \"a much longer text than it held before\" where c_i08 > 50;",
      "delete from wide where s2 < \"b\";",
      "alter table orders add extra datetime ( false );",
      "alter table orders modify qty string (  );",
      "alter table all_types drop c_u16;",
      "select * from fresh;",
      "select * from all_types;",
      "select * from wide;",
      "select * from orders order by qty asc;",
      "truncate table fresh;",
      "select * from fresh;",
  };
  for (const char* s : statements) {
    const catalogue::outcome o = rows_db.run(s);
    const std::string want = !o.ok ? fail_reply() : !o.has_table ? reply_frame(status_ok, {}) : ok_reply(o.r);
    bool ok = !o.ok;
    const reply_plan got = bytes_db.handle(s, &ok);
    EXPECT_EQ(ok, o.ok) << s;
    ASSERT_EQ(got.bytes.size(), want.size()) << s;
    EXPECT_TRUE(got.bytes == want) << s;
  }
}

// A reply above 1 MiB is streamed, its rows encoded ahead by several threads in blocks:
// the same bytes as the reply written whole, however the sender's pieces fall; a stream
// dropped part way ends its encoders and lets the catalogue go.
TEST(catalogue_reply, a_streamed_reply_is_the_reply_written_whole) {
  catalogue db;
  ASSERT_TRUE(fill_wide(db, "wide", 30000));  // about 6 MB, 8 blocks of rows and a part
  const char* statements[] = {"select * from wide;", "select * from wide where s1 > \"m\" order by d1 desc;"};
  for (const char* s : statements) {
    const std::string whole = db.handle(s).bytes;
    ASSERT_GT(whole.size(), size_t(1) << 20) << s;
    for (size_t piece : {size_t(1) << 20, size_t(65545), size_t(777777)}) {
      reply_plan plan = db.stream(s);
      ASSERT_TRUE(plan.produce) << s;
      std::string got = plan.bytes;
      std::string buffer(piece, '\0');
      for (size_t n; (n = plan.produce(buffer.data(), buffer.size())) > 0;) got.append(buffer.data(), n);
      EXPECT_EQ(got.size(), whole.size()) << s << ", pieces of " << piece;
      EXPECT_TRUE(got == whole) << s << ", pieces of " << piece;
    }
  }
  {
    reply_plan plan = db.stream("select * from wide;");
    std::string buffer(65545, '\0');
    ASSERT_GT(plan.produce(buffer.data(), buffer.size()), 0u);
  }
  EXPECT_TRUE(db.run("delete from wide where s2 < \"b\";").ok);  // the catalogue is free again
}

// Strings written over are appended to their column and the old bytes dropped in a later
// compaction; deletes keep a subset. The rows read back, and reply, as a plain model says.
TEST(catalogue_reply, rewritten_and_deleted_strings_keep_every_other_row) {
  catalogue db;
  ASSERT_TRUE(db.create_table("s", {{"n", F::i32, ""}, {"txt", F::str, ""}}));
  std::vector<std::pair<int, std::string>> model;
  for (int i = 0; i < 200; ++i) {
    model.push_back({i, std::string(600, char('a' + i % 26))});
    ASSERT_NE(db.insert("s", {value::sint(F::i32, i), value::text(model.back().second)}), 0u);
  }
  auto check = [&](const std::string& step) {
    auto t = db.table("s");
    ASSERT_EQ(t->rows.size(), model.size()) << step;
    for (size_t r = 0; r < model.size(); ++r) {
      ASSERT_EQ(t->rows[r].values[0].i, model[r].first) << step;
      ASSERT_EQ(t->rows[r].values[1].s, model[r].second) << step << " row " << r;
    }
    const catalogue::outcome o = db.run("select * from s;");
    EXPECT_TRUE(db.handle("select * from s;").bytes == ok_reply(o.r)) << step;
  };
  // Each row rewritten in turn: the column's old bytes pile up past its compaction.
  auto rewrite = [&](auto pick, const std::string& text, const std::string& step) {
    for (size_t r = 0; r < model.size(); ++r) {
      if (!pick(model[r].first)) continue;
      const std::string t = text + std::to_string(r % 7);
      ASSERT_TRUE(db.run("update s set txt = \"" + t + "\" where n == " + std::to_string(model[r].first) + ";").ok);
      model[r].second = t;
    }
    check(step);
  };
  auto remove = [&](const std::string& where, auto gone) {
    ASSERT_TRUE(db.run("delete from s where " + where + ";").ok);
    std::vector<std::pair<int, std::string>> keep;
    for (size_t r = 0; r < model.size(); ++r)
      if (!gone(model[r].first, r)) keep.push_back(model[r]);
    model = std::move(keep);
    check(where);
  };
  rewrite([](int) { return true; }, "short", "every row short");
  rewrite([](int n) { return n % 2 == 0; }, "", "even rows empty");
  remove("n in (3, 4, 5, 150)", [](int n, size_t) { return n == 3 || n == 4 || n == 5 || n == 150; });
  rewrite([](int n) { return n < 100; }, std::string(700, 'q'), "the first half long");
  ASSERT_TRUE(db.run("update s set txt = \"same\" where n >= 100;").ok);  // many rows in one statement
  for (auto& m : model)
    if (m.first >= 100) m.second = "same";
  check("one update of the second half");
  remove("first 10", [](int, size_t r) { return r < 10; });
}

TEST(catalogue_reply, the_wide_table_is_the_same_for_the_same_seed) {
  catalogue a, b, c;
  ASSERT_TRUE(fill_wide(a, "w", 500, 7));
  ASSERT_TRUE(fill_wide(b, "w", 500, 7));
  ASSERT_TRUE(fill_wide(c, "w", 500, 8));
  const std::string ra = a.handle("select * from w;").bytes;
  EXPECT_TRUE(ra == b.handle("select * from w;").bytes);
  EXPECT_FALSE(ra == c.handle("select * from w;").bytes);
  // Rows added after it continue its row ids, and it reads back as typed values.
  auto t = a.table("w");
  ASSERT_EQ(t->rows.size(), 500u);
  EXPECT_EQ(t->rows[499].values[0], value::uint(F::u64, 500));
  EXPECT_EQ(a.insert("w", t->rows[0].values), t->rows[499].id + 1);
  const value& d = t->rows[0].values[18];
  EXPECT_EQ(d.type, F::date);
  EXPECT_TRUE(value_from_text(F::date, d.str()).has_value()) << d.str();
}

}  // namespace
