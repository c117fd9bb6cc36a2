// The execution context: log entries, the log pane and its cut, statements on the wire.
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <QApplication>

#include <atomic>
#include <clocale>
#include <cstring>
#include <vector>

#include "query/db_ctx.h"
#include "tests/peer/peer_wire.h"
#include "tests/query/query_support.h"
#include "tests/support/html_log_pane.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/wait_dialog.h"  // once
#include "tests/support/waits.h"

using namespace query_test;

namespace {

const QDateTime stamp(QDate(2026, 12, 10), QTime(4, 5, 6, 78));

struct entry_case {
  std::string sql;
  bool ok;
  long long ns;
  const char* pattern;  // the whole entry
};

TEST(log_entry, pieces_in_order_escaped_and_with_six_decimals) {
  const std::string long_sql = "select \"" + std::string(4087, 'a') + "\xC3\xA9" + "tail\";";  // é straddles byte 4096
  const entry_case cases[] = {
      {"show tables;", true, 1234500,
       "^2026-12-10 04:05:06\\.078 execute sql:<div style='color:#52a6c4'>    show tables;</div><br>    result: "
       "<span style='color:green'>successful</span> , use time: <b>1234\\.500000</b> us\\.<br>$"},
      {"select * from t where a < 1 && b > \"x\";", false, 7,
       "^2026-12-10 04:05:06\\.078 execute sql:<div style='color:#52a6c4'>    select \\* from t where a &lt; 1 "
       "&amp;&amp; b &gt; &quot;x&quot;;</div><br>    result: <span style='color:red'>failed    </span> , use "
       "time: <b>0\\.007000</b> us\\.<br>$"},
      {"", true, 0, "<div style='color:#52a6c4'>    </div>.*<b>0\\.000000</b>"},
      {std::string(4096, 'q'), true, 999, "    q{4096}</div>.*<b>0\\.999000</b>"},
      {long_sql, true, 1000000000123, "    select &quot;a{4087}\\.\\.\\. \\(4103 bytes in all\\)</div>.*<b>1000000000\\.123000</b>"},
  };
  for (const auto& c : cases) {
    const auto e = log_entry(stamp, {c.sql.data(), c.sql.size()}, c.ok, c.ns);
    const QString text = QString::fromUtf8(e.data, int(e.size));
    EXPECT_TRUE(QRegularExpression(c.pattern).match(text).hasMatch()) << c.pattern << "\n" << text.toStdString();
  }
}

TEST(log_entry, a_cut_statement_gives_its_whole_length_readably) {
  // Only the first log_statement_max bytes (and the one after them) are read.
  const std::string head(log_statement_max + 1, 'x');
  const struct {
    kk::u64 size;
    const char* shown;
  } cases[] = {
      {log_statement_max + 1, "... (4097 bytes in all)"},
      {10239, "... (10239 bytes in all)"},
      {10240, "... (10.0 KiB in all)"},
      {(1u << 20) - 1, "... (1023.9 KiB in all)"},
      {50331677, "... (48.0 MiB in all)"},
      {(kk::u64(5) << 30) + (kk::u64(1) << 29), "... (5.5 GiB in all)"},
      {kk::u64(4096) << 30, "... (4096.0 GiB in all)"},
  };
  for (const auto& c : cases) {
    const std::string e = std_of(log_entry(stamp, {head.data(), c.size}, true, 1));
    EXPECT_NE(e.find(std::string(log_statement_max, 'x') + c.shown + "</div>"), std::string::npos) << c.size << "\n" << e.substr(4000, 200);
  }
}

TEST(log_entry, no_locale_changes_the_stamp_or_the_figure) {
  const QLocale keep;
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  const char* c_locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
  const auto e = log_entry(stamp, {"x", 1}, true, 1500);
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(keep);
  const std::string s = std_of(e);
  EXPECT_EQ(s.substr(0, 23), "2026-12-10 04:05:06.078");
  EXPECT_NE(s.find("<b>1.500000</b>"), std::string::npos) << s << (c_locale ? "" : " (no German locale here)");
}

TEST(exec_logged, sends_the_bytes_and_logs_the_outcome_on_top) {
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply({})));
  srv.peer.push_reply(peer::send(peer::fail_reply()));
  ruv::test::fixed_clock clock(stamp);
  QTextEdit pane;
  db_ctx ctx(str("ruv_mdb"), &pane);

  kk::adt::string::string entry;
  datas* ok = exec_logged(&ctx, str("select <b>1</b>;"), entry, false);
  ASSERT_NE(ok, nullptr);
  del_datas(ok);
  EXPECT_NE(std_of(entry).find("select &lt;b&gt;1&lt;/b&gt;;"), std::string::npos);
  EXPECT_TRUE(pane.toHtml().contains("successful"));
  EXPECT_TRUE(pane.toPlainText().contains("select <b>1</b>;"));

  EXPECT_EQ(exec_logged(&ctx, str("drop table t;"), entry, false), nullptr);
  EXPECT_NE(std_of(entry).find("failed    </span>"), std::string::npos);
  const QString plain = pane.toPlainText();
  EXPECT_LT(plain.indexOf("drop table t;"), plain.indexOf("select <b>1</b>;")) << "newest first";

  EXPECT_EQ(srv.statements(), (std::vector<std::string>{"select <b>1</b>;", "drop table t;"}));
  EXPECT_EQ(ctx.name().size, 7u);
}

// The entry's tail after the statement: "result: " and what follows to the end.
std::string outcome_of(const kk::adt::string::string& entry) {
  const std::string e = std_of(entry);
  const size_t at = e.find("</div><br>    result: ");
  return at == std::string::npos ? e : e.substr(at + 22);
}

// How a single statement's call ends, and what its entry says of it: only an answer is
// "successful" or "failed" with a use time; a statement that went out and got no answer has
// an unknown outcome (the server may have carried it out), one that never went out was not
// sent, each with how the connection ended.
TEST(exec_logged, the_entry_says_what_became_of_the_statement) {
  enum class end { refused, lost, cancelled, no_connection };
  const struct {
    const char* name;
    end how;
    const char* outcome;  // a pattern for the entry's tail
  } cases[] = {
      {"refused", end::refused, "^<span style='color:red'>failed    </span> , use time: <b>\\d+\\.\\d{6}</b> us\\.<br>$"},
      {"lost", end::lost,
       "^<span style='color:#c06000'>outcome unknown</span><br><span style='color:red'>sent, outcome unknown: the "
       "server may have carried it out; the connection to 127\\.0\\.0\\.1:\\d+ was lost: the server closed the "
       "connection</span><br>$"},
      {"cancelled", end::cancelled,
       "^<span style='color:#c06000'>outcome unknown</span><br><span style='color:red'>sent, outcome unknown: the "
       "server may have carried it out; the wait for the server was cancelled, the connection is closed\\.</span><br>$"},
      {"no connection", end::no_connection,
       "^<span style='color:gray'>not sent</span><br><span style='color:red'>not sent: there is no connection to the "
       "server\\.</span><br>$"},
  };
  for (const auto& c : cases) {
    ruv::test::hold held;  // outlives the server, whose thread waits on it
    server srv;
    switch (c.how) {
      case end::refused:
        srv.peer.push_reply(peer::send(peer::fail_reply()));
        break;
      case end::lost:
        srv.peer.push_reply(peer::send_and_close({}));
        break;
      case end::cancelled: {
        peer::reply_plan stalled;
        stalled.produce = [&held](char*, size_t) -> size_t {
          held.wait();
          return 0;
        };
        srv.peer.push_reply(stalled);
        // Once the server has the statement: it went out.
        ruv::test::once([&] { return srv.peer.frames().size() >= 2; }, [] { ruv::wire_cancel(); });
        break;
      }
      case end::no_connection:
        ruv::wire_exit();
        break;
    }
    QTextEdit pane;
    db_ctx ctx(str("ruv_mdb"), &pane);
    kk::adt::string::string entry;
    EXPECT_EQ(exec_logged(&ctx, str("insert into t values (3333, \"row 3333\");"), entry, false), nullptr) << c.name;
    held.release();
    const std::string tail = outcome_of(entry);
    EXPECT_TRUE(QRegularExpression(c.outcome).match(QString::fromStdString(tail)).hasMatch()) << c.name << "\n" << tail;
    EXPECT_EQ(srv.statements().size(), c.how == end::no_connection ? 0u : 1u) << c.name;
    EXPECT_TRUE(pane.toPlainText().contains("insert into t values (3333, \"row 3333\");")) << c.name;
  }
}

// A run's statement cancelled in flight: the answers before it are as the server gave them,
// its own entry says its outcome is unknown, and nothing after it is sent.
TEST(logged_run, the_statement_in_flight_at_a_cancel_is_of_unknown_outcome) {
  ruv::test::hold held;  // outlives the server, whose thread waits on it
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply({})));
  peer::reply_plan stalled;
  stalled.produce = [&held](char*, size_t) -> size_t {
    held.wait();
    return 0;
  };
  srv.peer.push_reply(stalled);
  db_ctx ctx(str("db"), nullptr);
  const char* const statements[] = {"insert into t values (1);", "insert into t values (2);", "insert into t values (3);"};
  std::string tails[2];
  {
    logged_run run(&ctx, [](const datas*, read_progress&, std::shared_ptr<void>&) { return true; });
    for (const char* s : statements) ASSERT_TRUE(run.add(str(s)));
    run.finish();
    ruv::test::once([&] { return srv.peer.frames().size() >= 3; }, [] { ruv::wire_cancel(); });
    for (int i = 0; i < 2; ++i) {
      kk::adt::string::string entry;
      bool read_ok = false;
      EXPECT_EQ(run.next(str(statements[i]), entry, true, read_ok), i == 0);
      tails[i] = outcome_of(entry);
    }
  }
  held.release();
  EXPECT_EQ(tails[0].find("<span style='color:green'>successful</span> , use time: <b>"), 0u) << tails[0];
  EXPECT_EQ(tails[1],
            "<span style='color:#c06000'>outcome unknown</span><br><span style='color:red'>sent, outcome unknown: the "
            "server may have carried it out; the wait for the server was cancelled, the connection is closed.</span><br>");
  EXPECT_EQ(srv.statements(), (std::vector<std::string>{statements[0], statements[1]}));
}

// A statement over several lines is shown on as many lines: the log shows what was sent,
// also after later entries have re-set the pane.
TEST(exec_logged, line_breaks_of_a_statement_stay_lines_in_the_log) {
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply({})));
  srv.peer.push_reply(peer::send(peer::ok_reply({})));
  QTextEdit pane;
  db_ctx ctx(str("ruv_mdb"), &pane);
  kk::adt::string::string entry;
  const char* sql = "select *\nfrom customers\r\nwhere first 2 && a < 1;";
  datas* r = exec_logged(&ctx, str(sql), entry, false);
  ASSERT_NE(r, nullptr);
  del_datas(r);
  EXPECT_NE(std_of(entry).find("    select *&#8232;    from customers&#8232;    where first 2 &amp;&amp; a &lt; 1;</div>"),
            std::string::npos)
      << std_of(entry);
  r = exec_logged(&ctx, str("show tables;"), entry, false);
  ASSERT_NE(r, nullptr);
  del_datas(r);
  EXPECT_TRUE(pane.toPlainText().contains("    select *\n    from customers\n    where first 2 && a < 1;\n    result: "))
      << pane.toPlainText().toStdString();
  EXPECT_EQ(srv.statements()[0], sql);
}

TEST(exec_logged, the_wait_cursor_shows_while_the_server_works) {
  server srv;
  std::atomic<int> shown{-1};
  // The GUI thread is blocked in the call while the server answers: reading its cursor
  // state from the server's thread races with nothing.
  srv.peer.set_handler([&](std::string_view) {
    shown = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    return peer::send(peer::ok_reply({}));
  });
  db_ctx ctx(str("db"), nullptr);
  kk::adt::string::string entry;
  del_datas(exec_logged(&ctx, str("show tables;"), entry, true));
  EXPECT_EQ(shown.load(), 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A run shows the wait cursor from its start to its end, also while the window shows one
// answer and the next is under way: no flicker from statement to statement.
TEST(logged_run, the_wait_cursor_shows_through_the_whole_run) {
  server srv;
  srv.peer.set_handler([](std::string_view) { return peer::send(peer::ok_reply({})); });
  db_ctx ctx(str("db"), nullptr);
  {
    logged_run run(&ctx, [](const datas*, read_progress&, std::shared_ptr<void>&) { return true; });
    for (const char* s : {"show tables;", "show tables;"}) ASSERT_TRUE(run.add(str(s)));
    run.finish();
    for (int i = 0; i < 2; ++i) {
      kk::adt::string::string entry;
      bool read_ok = false;
      EXPECT_TRUE(run.next(str("show tables;"), entry, true, read_ok));
      ASSERT_NE(QApplication::overrideCursor(), nullptr) << "between statement " << i << " and the next";
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(exec_logged, quiet_leaves_the_pane_alone_but_fills_the_entry) {
  server srv;
  srv.peer.push_reply(peer::send(peer::ok_reply({})));
  QTextEdit pane;
  pane.setHtml("<p>before</p>");
  const QString before = pane.toHtml();
  db_ctx ctx(&pane, str("ruv_mdb"));
  kk::adt::string::string entry;
  del_datas(exec_logged(&ctx, str("show tables;"), entry, true));
  EXPECT_EQ(pane.toHtml(), before);
  EXPECT_NE(std_of(entry).find("show tables;</div><br>    result: <span style='color:green'>"), std::string::npos);
}

// The pane is cut once its text passed the limit, before the new entries go on top: what
// stays is the newest eighth of the text, from its start; the entries stay whole, also when
// they alone pass the limit.
TEST(log_prepend, cuts_to_the_first_eighth_only_past_the_limit) {
  QString many;
  for (int i = 0; many.size() < log_limit; ++i) many += QString("<p>entry %1</p>").arg(i, 6, 10, QChar('0'));
  QTextEdit probe;
  probe.setHtml(many);
  const QString many_text = probe.toPlainText() + "\n";
  const struct {
    const char* name;
    int pane_size;      // characters in the pane before
    bool many_entries;  // the entries put: more than the limit, or "<p>newest</p>"
  } cases[] = {
      {"exactly at the limit", log_limit, false},
      {"one past the limit", log_limit + 1, false},
      {"entries past the limit alone", 100, true},
      {"entries past the limit on a pane past it", log_limit + 1, true},
  };
  for (const auto& c : cases) {
    QTextEdit pane;
    db_ctx ctx(str("db"), &pane);
    QString lines;
    for (int i = 0; lines.size() < c.pane_size; ++i) lines += QString("line %1\n").arg(i, 6, 10, QChar('0'));
    lines.truncate(c.pane_size - 1);  // the document counts its last block's end as well
    pane.setPlainText(lines);
    ASSERT_EQ(pane.document()->characterCount(), c.pane_size);
    log_prepend(&ctx, str(c.many_entries ? many.toUtf8().constData() : "<p>newest</p>"));
    const QString kept = c.pane_size > log_limit ? lines.left(c.pane_size / 8) : lines;
    EXPECT_EQ(pane.toPlainText(), (c.many_entries ? many_text : QString("newest\n")) + kept) << c.name;
  }
}

// Entries as the program makes them: a plain one, one failed with the connection's reason
// on a line of its own, one over several lines with characters to escape, one cut short.
std::vector<kk::adt::string::string> sample_entries() {
  std::vector<kk::adt::string::string> out;
  const std::string long_sql = "select \"" + std::string(5000, 'a') + "\";";
  const struct {
    std::string sql;
    bool ok;
    const char* why;
  } cases[] = {
      {"show tables;", true, nullptr},
      {"drop table t;", false, "the connection to the server was lost"},
      {"select *\nfrom t\r\nwhere a < 1 && b > \"x\";", true, nullptr},
      {long_sql, false, nullptr},
  };
  int i = 0;
  for (const auto& c : cases) {
    ++i;
    kk::adt::string::string e = log_entry(stamp.addSecs(i), {c.sql.data(), c.sql.size()}, c.ok, 1000 * i + 7);
    if (c.why) {
      const std::string line = std::string("<span style='color:red'>") + c.why + "</span><br>";
      const kk::u64 at = e.size;
      e.resize(at + line.size());
      std::memcpy(e.data + at, line.data(), line.size());
    }
    out.push_back(std::move(e));
  }
  return out;
}

// What a pane shows, block by block: each run of text with its colour, weight, slant and font.
QString shown(const QTextEdit& pane) {
  QString out;
  for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
    out += "[block]";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      out += QString("{%1|%2|%3|%4|%5}")
                 .arg(it.fragment().text(), f.foreground().color().name())
                 .arg(f.fontWeight())
                 .arg(f.fontItalic())
                 .arg(f.font().toString());
    }
    out += "\n";
  }
  return out;
}

// The pane shows what it showed when each entry was put by reading its whole HTML back and
// setting it again: the same text, colours, lines and pixels, the newest entry at the top
// also when the reader had scrolled down, for single entries and for a run's gathered blocks.
TEST(log_prepend, shows_what_a_pane_set_afresh_shows) {
  const auto entries = sample_entries();
  enum class put { single, block, scrolled };
  const struct {
    const char* name;
    std::vector<std::pair<put, std::vector<int>>> steps;  // entries by index, oldest first
  } runs[] = {
      {"one entry", {{put::single, {0}}}},
      {"entries one by one", {{put::single, {0}}, {put::single, {1}}, {put::single, {2}}, {put::single, {3}}}},
      {"a run's block", {{put::block, {0, 1, 2, 3}}}},
      {"blocks and entries", {{put::single, {2}}, {put::block, {0, 1}}, {put::single, {3}}, {put::block, {1, 2, 3, 0}}}},
      {"read scrolled down", {{put::block, {0, 1, 2, 3, 0, 1, 2, 3}}, {put::scrolled, {1}}, {put::scrolled, {2}}}},
      {"a long log, then entries one by one",
       {{put::block, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}}, {put::single, {3}}, {put::single, {1}}, {put::block, {2, 0}}}},
  };
  for (const auto& r : runs) {
    QTextEdit ours, theirs;
    for (QTextEdit* pane : {&ours, &theirs}) {
      pane->setFont(QFont("Monospace", 13));  // a font of the pane's own, not the application's
      pane->setReadOnly(true);
      pane->resize(520, 260);
      pane->show();
    }
    db_ctx ctx(str("db"), &ours);
    for (const auto& [how, which] : r.steps) {
      log_gather gathered;
      for (int i : which) gathered.add(entries[i]);
      const kk::adt::string::string block = gathered.take();
      if (how == put::scrolled) {
        for (QTextEdit* pane : {&ours, &theirs}) pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
      }
      log_prepend(&ctx, block);
      ruv::test::prepend_by_html(&theirs, QString::fromUtf8(block.data, int(block.size)), log_limit);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ours.toPlainText(), theirs.toPlainText()) << r.name;
    EXPECT_EQ(shown(ours), shown(theirs)) << r.name;
    QImage mine(ours.size(), QImage::Format_ARGB32), want(theirs.size(), QImage::Format_ARGB32);
    ours.render(&mine);
    theirs.render(&want);
    EXPECT_TRUE(mine == want) << r.name;
  }
}

TEST(log_prepend, many_entries_at_once_keep_their_order) {
  QTextEdit pane;
  db_ctx ctx(str("db"), &pane);
  log_prepend(&ctx, str("<p>old</p>"));
  log_prepend(&ctx, str("<p>first</p><p>second</p>"));
  EXPECT_TRUE(pane.toPlainText().startsWith("first\nsecond\nold")) << pane.toPlainText().toStdString();
}

// Entries gathered by a run go on the pane newest first, within a block as across blocks.
TEST(log_gather, a_block_is_newest_first) {
  QTextEdit pane;
  db_ctx ctx(str("db"), &pane);
  log_gather run;
  EXPECT_EQ(run.take().size, 0u);
  run.flush(&ctx);
  EXPECT_EQ(pane.toPlainText(), QString()) << "nothing gathered, nothing put";
  const char* const cases[][2] = {{"<p>1</p>", "<p>22</p>"}, {"", "<p>3</p>"}, {"<p>4</p>", ""}};
  run.add(str("<p>0</p>"));
  for (const auto& c : cases) {
    run.add(str(c[0]));
    run.add(str(c[1]));
  }
  EXPECT_EQ(run.count(), 7u);
  EXPECT_EQ(std::string(run.take().data), "<p>4</p><p>3</p><p>22</p><p>1</p><p>0</p>");
  EXPECT_EQ(run.count(), 0u);
  for (int block = 0; block < 2; ++block) {
    for (int i = 0; i < 3; ++i) run.add(str(("<p>" + std::to_string(block * 3 + i) + "</p>").c_str()));
    run.flush(&ctx);
  }
  EXPECT_EQ(pane.toPlainText().trimmed(), QString("5\n4\n3\n2\n1\n0"));
}

TEST(db_ctx_close, logs_out) {
  server srv;
  db_ctx ctx(str("ruv_mdb"), nullptr);
  db_ctx_close(&ctx);
  ASSERT_TRUE(srv.peer.wait_frames(2));
  EXPECT_EQ(srv.peer.frames().back(), peer::logout_frame());
  EXPECT_EQ(ctx.name().size, 0u);
}

}  // namespace
