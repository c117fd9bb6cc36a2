// Transfer statement builders: exact texts in both modes, the client-mode upload and
// download byte for byte, and every failure leaving an existing local file intact.
#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "query/db_ctx.h"
#include "query/local_file.h"
#include "query/transfer_sql.h"
#include "tests/peer/peer_wire.h"
#include "tests/query/query_support.h"

using namespace query_test;
using kk::adt::string::string;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct text_case {
  const char* what;
  std::function<bool(db_ctx*)> call;
  std::string expected;
};

// Runs the test in a folder of its own: a client-mode export writes its file where it runs.
struct in_scratch_folder {
  QTemporaryDir dir;
  QString was = QDir::currentPath();
  in_scratch_folder() { QDir::setCurrent(dir.path()); }
  ~in_scratch_folder() { QDir::setCurrent(was); }
};

// Each case gets a fresh server and context, and exactly one statement must reach it. Server-mode
// cases name the path with path= or path+= (the replace flag picks +=), while client-mode cases
// end in "as raw" and carry no path.
TEST(transfer_builders, server_mode_texts) {
  const in_scratch_folder scratch;
  // The comment cases show the rule for a query ending in a # or // line comment: a newline goes
  // before " export as" so the clause is not read as comment text. A query already ending in a
  // newline gets no second one, and a # inside a string adds none. A path holding a quote or
  // backslash is written wholly as \x escapes, one per byte.
  const text_case cases[] = {
      {"export table, replace",
       [](db_ctx* c) { return sql_export_table(c, str("t"), str("/srv/t.csv"), true, str(","), true, false); },
       "select * from t export as csv split by \",\" path+=\"/srv/t.csv\";"},
      {"export query, csvs",
       [](db_ctx* c) { return sql_export(c, str("select a from [my t] where a > 1"), str("x.csv"), false, str(";"), false, false); },
       "select a from [my t] where a > 1 export as csvs split by \";\" path=\"x.csv\";"},
      {"export query ending in a line comment",
       [](db_ctx* c) { return sql_export(c, str("select a from t where a == 1 # first"), str("x.csv"), true, str(","), false, false); },
       "select a from t where a == 1 # first\n export as csv split by \",\" path=\"x.csv\";"},
      {"export query ending in a // comment, client",
       [](db_ctx* c) { return sql_export(c, str("select a from t order by a desc // newest"), str("x.csv"), true, str(","), false, true); },
       "select a from t order by a desc // newest\n export as csv split by \",\" as raw;"},
      {"export query ending after its comment's line",
       [](db_ctx* c) { return sql_export(c, str("select a from t # all\n"), str("x.csv"), true, str(","), false, false); },
       "select a from t # all\n export as csv split by \",\" path=\"x.csv\";"},
      {"export query with a # in a string",
       [](db_ctx* c) { return sql_export(c, str("select a from t where s == \"# x\""), str("x.csv"), true, str(","), false, false); },
       "select a from t where s == \"# x\" export as csv split by \",\" path=\"x.csv\";"},
      {"save sql", [](db_ctx* c) { return sql_save_table(c, str("t"), str("/p"), false, false, false); },
       "save t as sql path=\"/p\";"},
      {"save bin, replace", [](db_ctx* c) { return sql_save_table(c, str("t"), str("/p"), true, true, false); },
       "save t as bin path+=\"/p\";"},
      {"backup", [](db_ctx* c) { return sql_backup(c, str("/b"), true, false, false); }, "backup as bin path=\"/b\";"},
      {"backup sql, replace", [](db_ctx* c) { return sql_backup(c, str("/b"), false, true, false); },
       "backup as sql path+=\"/b\";"},
      {"import", [](db_ctx* c) { return sql_import(c, str("t 2"), str("/i.csv"), false, str(" "), false); },
       "import [t 2] from csvs split by \" \" path=\"/i.csv\";"},
      {"load", [](db_ctx* c) { return sql_load_table(c, str("t"), str("/l"), true, false); }, "load t from bin path=\"/l\";"},
      {"restore", [](db_ctx* c) { return sql_restore(c, str("/r"), false, false); }, "restore from sql path=\"/r\";"},
      {"path with a quote",
       [](db_ctx* c) { return sql_save_table(c, str("t"), str("a\"; drop table t; \""), false, false, false); },
       "save t as sql path=\"\\x61\\x22\\x3b\\x20\\x64\\x72\\x6f\\x70\\x20\\x74\\x61\\x62\\x6c\\x65\\x20\\x74\\x3b\\x20\\x22\";"},
      {"path with a backslash", [](db_ctx* c) { return sql_restore(c, str("C:\\x"), true, false); },
       "restore from bin path=\"\\x43\\x3a\\x5c\\x78\";"},
      {"client save", [](db_ctx* c) { return sql_save_table(c, str("t"), str(""), true, false, true); }, "save t as bin as raw;"},
      {"client backup", [](db_ctx* c) { return sql_backup(c, str(""), false, false, true); }, "backup as sql as raw;"},
      {"client export",
       [](db_ctx* c) { return sql_export_table(c, str("t"), str(""), true, str("\t"), false, true); },
       "select * from t export as csv split by \"\t\" as raw;"},
  };
  for (const auto& k : cases) {
    server srv;
    // Every statement gets an empty success reply, so what is sent does not depend on what the
    // server says.
    srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    db_ctx ctx(str("db"), nullptr);
    // The builder's return value is not checked here; only the text that went out counts.
    k.call(&ctx);
    const auto sent = srv.statements();
    ASSERT_EQ(sent.size(), 1u) << k.what;
    EXPECT_EQ(sent[0], k.expected) << k.what;
    // parses_whole checks the text against the grammar. Export texts are also checked as a clause
    // of their own, which fails if a line comment swallowed it.
    EXPECT_TRUE(parses_whole(sent[0])) << k.what << ": " << sent[0];
    if (sent[0].find(" export as ") != std::string::npos) {
      EXPECT_TRUE(parses_with(sent[0], kk::grammar::sql::id_export)) << k.what << ": the export clause is no clause";
    }
  }
}

// None of the six separators is escaped, tab included: each sits between the quotes as it is and
// the statement must still parse.
TEST(transfer_builders, the_six_separators_go_in_unchanged) {
  for (const char* sep : {",", ";", " ", "-", ":", "\t"}) {
    server srv;
    srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
    db_ctx ctx(str("db"), nullptr);
    EXPECT_TRUE(sql_export_table(&ctx, str("t"), str("/o"), true, str(sep), false, false));
    const std::string expected = std::string("select * from t export as csv split by \"") + sep + "\" path=\"/o\";";
    // Comparing the whole vector also proves that nothing else was sent.
    ASSERT_EQ(srv.statements(), std::vector<std::string>{expected});
    EXPECT_TRUE(parses_whole(expected)) << expected;
  }
}

// Each test gets a fresh temporary folder, removed with the fixture; path joins a file name onto
// it.
struct upload_fixture : ::testing::Test {
  QTemporaryDir dir;
  std::string path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }
};

// In client mode the file is read here and sent inline after "from raw". Each byte becomes \x with
// two lowercase hex digits, so 0xC3 goes as \xc3 and a newline as \x0a.
TEST_F(upload_fixture, the_file_goes_as_escapes_byte_for_byte) {
  const std::string file = path("in.csv");
  spit(file, "ab\n");
  const std::string bin = path("t.bin");
  // The length 3 is given because the leading zero byte would end the input of a C-string
  // constructor.
  spit(bin, std::string("\x00\xff\xC3", 3));
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  db_ctx ctx(str("db"), nullptr);
  EXPECT_TRUE(sql_import(&ctx, str("t"), str(file), true, str(","), true));
  EXPECT_TRUE(sql_load_table(&ctx, str("t"), str(bin), true, true));
  EXPECT_TRUE(sql_restore(&ctx, str(bin), false, true));
  const std::vector<std::string> expected{
      "import t from csv split by \",\" from raw \"\\x61\\x62\\x0a\";",
      "load t from bin from raw \"\\x00\\xff\\xc3\";",
      "restore from sql from raw \"\\x00\\xff\\xc3\";",
  };
  EXPECT_EQ(srv.statements(), expected);
  for (const auto& s : expected) EXPECT_TRUE(parses_whole(s)) << s;
}

TEST_F(upload_fixture, nothing_is_sent_for_what_is_no_readable_file) {
  spit(path("empty"), "");
  // A fifo with no writer: an open that waited for one would hang this test, so read_file must
  // return without blocking.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  db_ctx ctx(str("db"), nullptr);
  // An empty file, a missing path, a directory and a fifo each fail the load before anything is
  // sent, and read_file yields size 0 for each.
  for (const std::string& p : {path("empty"), path("missing"), dir.path().toStdString(), path("fifo")}) {
    EXPECT_FALSE(sql_load_table(&ctx, str("t"), str(p), true, true)) << p;
    EXPECT_EQ(read_file(p.c_str()).size, 0u) << p;
  }
  EXPECT_TRUE(srv.statements().empty());
}

TEST_F(upload_fixture, a_file_too_big_for_one_statement_is_refused_before_it_is_read) {
  // 512 MiB of file make 2 GiB of escapes: more than the 32-bit length a statement has.
  const std::string big = path("big.bin");
  { std::ofstream(big, std::ios::binary) << ""; }
  // The empty file is extended to 512 MiB as a hole. The refusal must come from the file's size,
  // since reading the file would touch all 512 MiB.
  ASSERT_EQ(truncate(big.c_str(), 512ll << 20), 0);  // sparse: nothing is written
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  db_ctx ctx(str("db"), nullptr);
  EXPECT_FALSE(sql_restore(&ctx, str(big), true, true));
  EXPECT_TRUE(srv.statements().empty());
}

TEST_F(upload_fixture, an_uploaded_file_shows_in_the_log_by_its_head_and_length) {
  // 256 KiB of file make a statement of 1 MiB: the server gets all of it, the log the head
  // and the file's length, none of its escapes.
  const std::string bin = path("db.rbk");
  // 256 << 10 is 262144 bytes of 'A'. Each becomes the four characters \x41, which adds 1048576
  // characters to the fixed text, as the next size check shows.
  spit(bin, std::string(256 << 10, 'A'));
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  QTextEdit pane;
  db_ctx ctx(str("db"), &pane);
  EXPECT_TRUE(sql_restore(&ctx, str(bin), true, true));
  ASSERT_EQ(srv.statements().size(), 1u);
  EXPECT_EQ(srv.statements()[0].size(), std::string("restore from bin from raw \"\";").size() + 4 * (256u << 10));
  // The bound is loose (three times log_statement_max, measured on the HTML) so markup cannot fail
  // it, while a logged 1 MiB statement would.
  EXPECT_LT(pane.toHtml().size(), 3 * int(log_statement_max)) << "the log holds the statement whole";
  EXPECT_TRUE(pane.toPlainText().contains("restore from bin from raw \"... (256.0 KiB in all)"))
      << pane.toPlainText().right(200).toStdString();
  EXPECT_FALSE(pane.toPlainText().contains("\\x41"));
}

struct download_case {
  const char* what;
  std::vector<std::string> rows;
  bool hex;
  std::string file;
};

// Shapes a client-mode download reply: one string column named raw and one row per text, with row
// ids counting from 1.
peer::result rows_of_text(const std::vector<std::string>& rows) {
  peer::result r{{{"raw", peer::d_string}}, {}};
  uint64_t id = 1;
  for (const auto& t : rows) r.rows.push_back({id++, {peer::text(t)}});
  return r;
}

// Export rows are written back to back as they are, even a character split across rows or bytes
// that are no UTF-8. Save and backup rows are hex in either case: "c3a" gives the single byte
// 0xc3, and an empty row adds nothing. Each case overwrites "old content" with replace on.
TEST_F(upload_fixture, downloads_write_the_reply_byte_for_byte) {
  const download_case cases[] = {
      {"export: rows back to back, a character split across rows, bytes that are no UTF-8",
       {"a,b\n", "c,\xE4\xB8", "\xAD\n", "\xff\xfe\n"}, false, "a,b\nc,\xE4\xB8\xAD\n\xff\xfe\n"},
      {"backup: hexadecimal rows", {"4142", "43"}, true, "ABC"},
      {"save: either case, an odd last digit ignored", {"00fF", "c3a", ""}, true, std::string("\x00\xff\xc3", 3)},
      {"no rows: an empty file", {}, true, ""},
  };
  for (const auto& k : cases) {
    server srv;
    // push_reply queues a single reply for the next statement, unlike set_handler, which answers
    // all of them.
    srv.peer.push_reply(peer::send(peer::ok_reply(rows_of_text(k.rows))));
    db_ctx ctx(str("db"), nullptr);
    const std::string target = path("out");
    spit(target, "old content");
    const bool ok = k.hex ? sql_save_table(&ctx, str("t"), str(target), true, true, true)
                          : sql_export_table(&ctx, str("t"), str(target), true, str(","), true, true);
    EXPECT_TRUE(ok) << k.what;
    EXPECT_EQ(slurp(target), k.file) << k.what;
  }
  // Only "out" is left, so whatever file the write went through is gone.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out"}) << "no temporary file left";
}

// The failures are: the target exists with replace off, a non-hex digit in a later row, a refused
// statement, and an i32 column instead of text. The statement goes out in every case, so each is
// seen only after the reply.
TEST_F(upload_fixture, every_failed_download_leaves_the_existing_file_intact) {
  struct failure {
    const char* what;
    peer::reply_plan reply;
    bool replace;
  };
  const failure cases[] = {
      {"exists, no replace", peer::send(peer::ok_reply(rows_of_text({"4142"}))), false},
      {"bad hex digit", peer::send(peer::ok_reply(rows_of_text({"4142", "4g"}))), true},
      {"statement failed", peer::send(peer::fail_reply()), true},
      {"not a text column", peer::send(peer::ok_reply({{{"n", peer::d_i32}}, {{1, {peer::i32(0x4142)}}}})), true},
  };
  for (const auto& k : cases) {
    server srv;
    srv.peer.push_reply(k.reply);
    db_ctx ctx(str("db"), nullptr);
    const std::string target = path("keep.bin");
    // Rewritten each round so every case starts from the same content.
    spit(target, "precious");
    EXPECT_FALSE(sql_backup(&ctx, str(target), true, k.replace, true)) << k.what;
    EXPECT_EQ(slurp(target), "precious") << k.what;
    EXPECT_EQ(srv.statements(), std::vector<std::string>{"backup as bin as raw;"}) << k.what;
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.bin"}) << "no temporary file left";

  // A missing parent folder fails the download too; only the return value is checked here.
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply(rows_of_text({"41"}))));
  db_ctx ctx(str("db"), nullptr);
  EXPECT_FALSE(sql_backup(&ctx, str(path("no/such/folder/x")), true, true, true)) << "a folder that is not there";
}

// A dangling symlink counts as an existing file. With replace off the backup fails, and the link
// is neither followed nor replaced.
TEST_F(upload_fixture, a_link_at_the_target_counts_as_an_existing_file) {
  const std::string target = path("link.bin");
  ASSERT_EQ(symlink("nowhere", target.c_str()), 0);
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply(rows_of_text({"41"}))));
  db_ctx ctx(str("db"), nullptr);
  EXPECT_FALSE(sql_backup(&ctx, str(target), true, false, true));
  char buf[16] = {};
  // readlink does not add a terminating zero. The zeroed buffer and the size less one keep one for
  // the string comparison, and 7 is the length of "nowhere".
  EXPECT_EQ(readlink(target.c_str(), buf, sizeof buf - 1), 7);
  EXPECT_STREQ(buf, "nowhere");
}

TEST_F(upload_fixture, a_new_file_gets_the_usual_mode) {
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply(rows_of_text({"41"}))));
  db_ctx ctx(str("db"), nullptr);
  const std::string target = path("new.bin");
  // With the mask set to 022, the 0644 result shows the file was created as 0666 before the mask.
  // The old mask is restored at once so other tests are unaffected.
  const mode_t mask = umask(022);
  EXPECT_TRUE(sql_backup(&ctx, str(target), true, false, true));
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(upload_fixture, a_download_over_a_fifo_writes_in_place_and_never_replaces_it) {
  // Nobody reads the fifo: the open is refused at once instead of waiting, and the node stays.
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply(rows_of_text({"41"}))));
  db_ctx ctx(str("db"), nullptr);
  // Replace is on, yet the fifo is opened in place rather than replaced. With no reader, a
  // non-blocking open for writing fails with ENXIO, which the next two checks expect.
  EXPECT_FALSE(sql_backup(&ctx, str(fifo), true, true, true));
  EXPECT_EQ(last_transfer_failure().fault, transfer_fault::write_failed);
  EXPECT_EQ(last_transfer_failure().error, ENXIO);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // System lists the fifo node and Hidden would list a dot-named temporary file, so only the fifo
  // must remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"fifo"});
}

// Local failures record a fault kind and errno without sending anything: ENOENT, EISDIR, or
// empty_file with 0. Server refusals, in server-mode restore and client-mode backup alike, record
// refused with 0, so exactly two statements arrive.
TEST_F(upload_fixture, each_failure_says_what_failed) {
  spit(path("empty"), "");
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::fail_reply()); });
  db_ctx ctx(str("db"), nullptr);
  const struct {
    std::function<bool()> call;
    transfer_fault fault;
    int error;
  } cases[] = {
      {[&] { return sql_restore(&ctx, str(path("missing")), true, true); }, transfer_fault::read_failed, ENOENT},
      {[&] { return sql_restore(&ctx, str(dir.path().toStdString()), true, true); }, transfer_fault::read_failed, EISDIR},
      {[&] { return sql_restore(&ctx, str(path("empty")), true, true); }, transfer_fault::empty_file, 0},
      {[&] { return sql_restore(&ctx, str("/srv/x"), true, false); }, transfer_fault::refused, 0},
      {[&] { return sql_backup(&ctx, str(path("b")), true, true, true); }, transfer_fault::refused, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.call());
    // The fault and error are read again after every call, so each call must set them, not keep
    // the last case's values.
    EXPECT_EQ(int(last_transfer_failure().fault), int(c.fault));
    EXPECT_EQ(last_transfer_failure().error, c.error);
  }
  EXPECT_EQ(srv.statements().size(), 2u);
}

}  // namespace
