// A script tab's run whose reader fails on the session's thread (memory runs out while a big
// result is read): the run's record stays whole. The statements that ran are on the log, the
// views of the tables they changed are told, the tree's refresh is asked for, one box says how
// the run ended, and nothing after the failure is sent.
//
// This program replaces the global operator new: armed with a size, the first allocation of
// exactly that size on a thread other than the test's throws std::bad_alloc, as a big result's
// column block would when memory is short.
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "query/db_ctx.h"
#include "query/wire.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/test_peer.h"
#include "tests/support/scripted_prompt.h"

namespace {

std::atomic<std::size_t> fail_size{0};
std::thread::id test_thread;

}  // namespace

void* operator new(std::size_t n) {
  std::size_t want = fail_size.load(std::memory_order_relaxed);
  if (want != 0 && n == want && std::this_thread::get_id() != test_thread && fail_size.compare_exchange_strong(want, 0))
    throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms pair with the delete above: they allocate where it frees (a sanitizer's
// own nothrow new would not).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace ruv;

class script_tab_record_test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    test_thread = std::this_thread::get_id();
    kk::library_startup();
  }

  void a_reader_that_fails_leaves_the_record_whole() {
    peer::catalogue db;
    peer::test_peer server;
    test::scripted_prompt prompt;
    db.install(server);
    db.create_table("t", {{"s", peer::ftype::str, ""}});
    db.create_table("u", {{"a", peer::ftype::i32, ""}});
    // Enough rows that the read reserves a block of a size nothing else here asks for.
    constexpr std::size_t rows = 3001;
    for (std::size_t i = 0; i < rows; ++i) db.insert("t", {peer::value::text("seven")});
    QVERIFY(wire_connect("127.0.0.1", server.port(), "u", "p"));
    {
      db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
      sql_script_editor tab(&ctx, kk::adt::string_from_cstr(
                                      "insert into u (a) values (1);\n"
                                      "insert into t (s) values (\"eight\");\n"
                                      "select * from t;\n"
                                      "insert into u (a) values (2);\n"));
      QByteArray logged;
      tab.set_log_sink([&](const kk::adt::string::string& s) { logged += QByteArray(s.data, int(s.size)); });
      QSignalSpy executed(&tab, &sql_script_editor::executed);
      std::vector<table_set> changed;
      connect(&tab, &sql_script_editor::tables_changed, [&](const table_set& t) { changed.push_back(t); });
      // The select's text block, reserved at 16 bytes a row (the inserted one too).
      fail_size = (rows + 1) * 16;
      tab.exec_sql();
      QCOMPARE(fail_size.load(), std::size_t(0));  // the read did fail

      // Nothing after the failure went out; the inserts before it ran.
      std::vector<std::string> sent;
      for (const auto& h : db.log()) sent.push_back(h.text);
      QCOMPARE(sent, (std::vector<std::string>{"insert into u (a) values (1);", "insert into t (s) values (\"eight\");", "select * from t;"}));
      QCOMPARE(db.table("u")->rows.size(), size_t(1));

      // Each statement sent is on the log once, the failing one too.
      for (const char* s : {"insert into u (a) values (1);", "insert into t (s) values (&quot;eight&quot;);", "select * from t;"})
        QVERIFY2(logged.count(s) == 1, s);
      QCOMPARE(logged.count("values (2)"), 0);
      QCOMPARE(logged.count("execute sql:"), 3);

      QCOMPARE(executed.count(), 1);
      QCOMPARE(executed.at(0).at(0).toBool(), false);
      QCOMPARE(changed.size(), size_t(1));
      const table_set& tables = changed[0];
      QVERIFY(tables.has("t"));
      QVERIFY(tables.has("u"));

      QCOMPARE(prompt.boxes.size(), size_t(1));
      QCOMPARE(prompt.boxes[0].title, QString("execute infomation"));
      QVERIFY2(prompt.last_text().contains("\"select * from t;\""), qPrintable(prompt.last_text()));
      QVERIFY2(prompt.last_text().contains("bad_alloc"), qPrintable(prompt.last_text()));
      QCOMPARE(tab.result_tabs()->count(), 0);
    }
    wire_exit();
  }
};

QTEST_MAIN(script_tab_record_test)
#include "script_tab_record_test.moc"
