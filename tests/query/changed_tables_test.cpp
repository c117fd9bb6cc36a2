// The tables a statement may change, as the program's grammar reads the statement: a table of
// statements of every kind, names bare, bracketed and escaped as quote_name writes them.
#include <string>
#include <vector>

#include "query/changed_tables.h"
#include "query/sql_parse.h"
#include "tests/query/query_support.h"

namespace {

struct changed_case {
  const char* statement;
  bool every;
  std::vector<std::string> names;
};

std::string shown(const ruv::table_set& s) {
  if (s.every) return "<every table>";
  std::string out;
  for (const std::string& n : s.names) out += (out.empty() ? "" : "|") + n;
  return out;
}

}  // namespace

TEST(tables_changed_by, each_kind_of_statement) {
  const std::vector<changed_case> cases = {
      // Statements that only read change nothing.
      {"select * from t where first 1000;", false, {}},
      {"select a, b from t where a == 1 order by a asc;", false, {}},
      {"show tables;", false, {}},
      {"fields_of t;", false, {}},
      {"rows_of t;", false, {}},
      {"save t as bin path=\"p\";", false, {}},
      {"backup as sql as raw;", false, {}},
      {"select * from t export as csv path=\"x.csv\";", false, {}},
      {"grant select on t to u;", false, {}},
      // The table each writing statement names.
      {"insert into t ( a ) values ( 1 );", false, {"t"}},
      {"insert into t ( a ) select a from u where first 3;", false, {"t"}},
      {"update t set a = 1 where __id == 3;", false, {"t"}},
      {"delete from t where a > 2;", false, {"t"}},
      {"truncate table t;", false, {"t"}},
      {"create table n ( a i32 ( false ) );", false, {"n"}},
      {"drop table t;", false, {"t"}},
      {"alter table t rename score pts;", false, {"t"}},
      {"alter table t add e i32 ( false );", false, {"t"}},
      {"alter table t modify a i64 ( false );", false, {"t"}},
      {"alter table t drop a;", false, {"t"}},
      {"import t from csv split by \",\" path=\"f.csv\";", false, {"t"}},
      {"load t from bin path=\"t.bin\";", false, {"t"}},
      {"select * into k from t;", false, {"k"}},
      // A read whose own post step renames a column changes no table.
      {"select * from t where first 3 rename a b;", false, {}},
      // Names as quote_name writes them, and the escapes of a bracketed name.
      {"truncate table [my t];", false, {"my t"}},
      {"truncate table [a\\x2fb];", false, {"a/b"}},
      {"truncate table [\\x5bx\\x5d];", false, {"[x]"}},
      {"truncate table [tab\\tq\\\\];", false, {"tab\tq\\"}},
      {"truncate table [\\u00e9t\\U0001F600];", false, {"\xc3\xa9t\xf0\x9f\x98\x80"}},
      {"update [load] set a = 1 where first 1;", false, {"load"}},
      // A batch: the tables of its parts, each once.
      {"atom_exec update t set a = 1 where __id == 1; insert into u ( a ) values ( 2 ); "
       "delete from t where __id == 2; commit;",
       false,
       {"t", "u"}},
      // What this program cannot see into: every table.
      {"restore from bin path=\"db.rbk\";", true, {}},
      {"restore from sql from raw \"\\x41\";", true, {}},
      {"load ignored_table_name from sql path=\"t.sql\";", true, {}},
      {"exec \"script.sql\";", true, {}},
      {"this is no statement;", true, {}},
      {"truncate table t; truncate table u;", true, {}},  // more than one statement
  };
  for (const changed_case& c : cases) {
    const std::string text = c.statement;
    const ruv::table_set got = ruv::tables_changed_by(kk::adt::text_view{text.data(), text.size()});
    ruv::table_set want;
    want.every = c.every;
    want.names = c.names;
    EXPECT_EQ(shown(got), shown(want)) << c.statement;
  }
}

TEST(table_set, every_table_holds_any_name_and_absorbs_names) {
  ruv::table_set s;
  EXPECT_TRUE(s.empty());
  s.add("t");
  s.add("t");
  EXPECT_EQ(s.names.size(), 1u);
  EXPECT_TRUE(s.has("t"));
  EXPECT_FALSE(s.has("u"));
  ruv::table_set all;
  all.add_every();
  s.add(all);
  EXPECT_TRUE(s.every);
  EXPECT_TRUE(s.has("u"));
  s.add("v");
  EXPECT_TRUE(s.names.empty());
}
