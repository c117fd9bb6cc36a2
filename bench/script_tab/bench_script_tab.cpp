// The script tab: completion per keystroke in a 16 KB statement (candidates and popup)
// against the candidates alone, and a run of 10000 statements without columns through the
// tab against the same statements sent through exec alone, both to the catalogue server; the
// tables the run tells the data views of, read from the same statements.
// Runs of N selects, each adding a result tab, give the time per statement: a run of 2000
// against one of 100 (the baseline) shows whether a tab costs more the more tabs are open.
// The close buttons of N tabs, given at the end or as each tab comes, against the same tabs
// without buttons.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <memory>
#include <string>
#include <cstring>

#include "client/ruv_sql_lib_mem.h"
#include "editor/auto_list.h"
#include "editor/sql_completion.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "grammar/parse_node.h"
#include "query/changed_tables.h"
#include "query/tab_data_model.h"
#include "query/db_ctx.h"
#include "query/wire.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/test_peer.h"
#include "tests/support/scripted_prompt.h"
#include "bench/common/qt_main.h"

namespace {

// A few statements, then a 16 KB statement being typed (it parses to the cursor).
std::string statement_16k() {
  std::string text = "select a from t;\ndelete from t where a == 1;\n";
  const size_t start = text.size();
  text += "select a, b from orders where a == 1";
  for (int i = 0; text.size() - start < 16 * 1024; ++i)
    text += " && price" + std::to_string(i % 100) + " >= " + std::to_string(i) + ".5";
  text += " && region == s";
  return text;
}

// The editor's background parse of the text, made once (it is not part of a keystroke).
const ruv::lang::script_parse& parse_of(const std::string& s) {
  static ruv::lang::script_parse p = ruv::lang::script_parse::of(s.data(), s.size(), 1);
  return p;
}

ruv::lang::completion complete(const std::string& s) {
  ruv::lang::completion_input in;
  in.text = s.data();
  in.size = s.size();
  in.cursor = s.size();
  in.parse = &parse_of(s);
  in.revision = 1;
  return ruv::lang::complete_at(in);
}

void BM_candidates_16k(benchmark::State& st) {
  const std::string s = statement_16k();
  if (complete(s).candidates.size == 0) st.SkipWithError("no candidates");
  for (auto _ : st) benchmark::DoNotOptimize(complete(s).candidates.size);
}
BENCHMARK(BM_candidates_16k)->Unit(benchmark::kMicrosecond);

void BM_keystroke_popup_16k(benchmark::State& st) {
  const std::string s = statement_16k();
  QWidget host;
  for (auto _ : st) {
    ruv::lang::completion c = complete(s);
    auto* list = new ruv::auto_list(std::move(c.candidates), c.fragment_length, &host);
    benchmark::DoNotOptimize(list->count());
    delete list;
  }
}
BENCHMARK(BM_keystroke_popup_16k)->Unit(benchmark::kMicrosecond);

struct server {
  peer::catalogue db;
  peer::test_peer peer;
  server() {
    db.install(peer);
    db.create_table("t", {{"a", peer::ftype::i32, ""}});
    connect_to_server("127.0.0.1", peer.port(), "u", "p");
  }
  ~server() { exit_to_server(); }
};

constexpr int statements = 10000;
const char* insert_text = "insert into t (a) values (1);";

void BM_exec_alone_10000(benchmark::State& st) {
  server srv;
  for (auto _ : st) {
    for (int i = 0; i < statements; ++i) {
      datas* d = exec(insert_text, static_cast<int32_t>(std::strlen(insert_text)));
      del_datas(d);
    }
  }
}
BENCHMARK(BM_exec_alone_10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_script_tab_run_10000(benchmark::State& st) {
  server srv;
  ruv::test::scripted_prompt prompt;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  ruv::sql_script_editor tab(&ctx, kk::adt::string::string());
  tab.set_log_sink([](const kk::adt::string::string& s) { benchmark::DoNotOptimize(s.size); });
  ruv::statement_list list;
  for (int i = 0; i < statements; ++i) list.push_back(kk::adt::string_from_cstr(insert_text));
  for (auto _ : st) benchmark::DoNotOptimize(tab.exec(list));
}
BENCHMARK(BM_script_tab_run_10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the run adds to tell the open data views: each statement's tables read back by the
// grammar (against the run above).
void BM_tables_changed_by_10000(benchmark::State& st) {
  const kk::adt::text_view text{insert_text, std::strlen(insert_text)};
  for (auto _ : st)
    for (int i = 0; i < statements; ++i) benchmark::DoNotOptimize(ruv::tables_changed_by(text).names.size());
}
BENCHMARK(BM_tables_changed_by_10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A run's statement on the window's side after the editor's parse: the model's parse
// (parse_whole) and the tables the statement changes, read from that same tree (once:1)
// against the baseline that parses the statement again for them (once:0); a short insert and
// an update of 1 KB (long:1). The counter per_statement is the time of one statement.
void BM_window_parse(benchmark::State& st) {
  const bool once = st.range(0) == 1;
  std::string s = insert_text;
  if (st.range(1) == 1) {
    s = "update t set a = 1 where a == 0";
    for (int i = 0; s.size() < 1024; ++i) s += " || a == " + std::to_string(i);
    s += ";";
  }
  const kk::adt::string::string text = kk::adt::string_from_std(s);
  for (auto _ : st) {
    for (int i = 0; i < statements; ++i) {
      kk::grammar::parse_node* tree = tab_data_model::parse_whole(text);
      const ruv::table_set t = once ? ruv::tables_changed_by(tree) : ruv::tables_changed_by(text.view());
      benchmark::DoNotOptimize(t.names.size());
      kk::grammar::grammar_free_tree(tree);
    }
  }
  st.counters["per_statement"] =
      benchmark::Counter(double(statements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_window_parse)
    ->ArgNames({"once", "long"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// N selects of a row each, each a result tab; the tabs of a run are closed after it,
// outside the timing. The counter per_statement is the run's time over N.
void BM_script_tab_selects(benchmark::State& st) {
  server srv;
  // Through the wire, as the program runs a script: the window's thread handles its events
  // while it waits for each answer.
  exit_to_server();
  if (!ruv::wire_connect("127.0.0.1", srv.peer.port(), "u", "p")) st.SkipWithError("wire connect");
  for (int a = 0; a < 10; ++a) srv.db.insert("t", {peer::value::sint(peer::ftype::i32, a)});
  ruv::test::scripted_prompt prompt;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  ruv::sql_script_editor tab(&ctx, kk::adt::string::string());
  tab.set_log_sink([](const kk::adt::string::string& s) { benchmark::DoNotOptimize(s.size); });
  const int n = static_cast<int>(st.range(0));
  ruv::statement_list list;
  for (int i = 0; i < n; ++i) {
    const std::string s = "select * from t where a == " + std::to_string(i % 10) + ";";
    list.push_back(kk::adt::string_from_cstr(s.c_str()));
  }
  for (auto _ : st) {
    const bool ok = tab.exec(list);
    st.PauseTiming();
    const bool all = tab.result_tabs()->count() == n;
    // What the window's event loop would have handled by the time a user closes the tabs.
    QCoreApplication::processEvents();
    tab.close_all_tab(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    st.ResumeTiming();
    if (!ok || !all) {
      st.SkipWithError(ok ? "a result tab is missing" : prompt.last_text().toUtf8().constData());
      break;
    }
  }
  ruv::wire_exit();
  connect_to_server("127.0.0.1", srv.peer.port(), "u", "p");  // for the server's own exit
  st.counters["per_statement"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_script_tab_selects)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The close buttons of N result tabs, the two ways a closable bar can get them (QTabBar lays
// out every tab that has a button each time one is added, whatever the bar's state): at the
// run's end over N hidden, untitled tabs of a hidden bar, as a run releases its tabs; and
// each as its tab is added, the bar's tabs closable through the run (the tab widget hidden,
// as in a script's run). Baseline BM_tabs_without_buttons: the same tabs added, titled and
// shown without close buttons. Time per tab in the counter per_tab.
enum class buttons { none, at_end, as_added };

void add_tabs(benchmark::State& st, buttons how) {
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) {
    st.PauseTiming();
    auto owner = std::make_unique<QTabWidget>();
    QTabWidget& tabs = *owner;
    tabs.setTabPosition(QTabWidget::South);
    tabs.setMovable(true);
    tabs.setTabsClosable(how == buttons::as_added);
    tabs.resize(900, 300);
    tabs.show();
    QCoreApplication::processEvents();
    tabs.hide();
    QTabBar* bar = tabs.tabBar();
    st.ResumeTiming();
    for (int i = 0; i < n; ++i) bar->setTabVisible(tabs.addTab(new QWidget, QString()), false);
    bar->hide();
    if (how == buttons::at_end) bar->setTabsClosable(true);
    for (int i = 0; i < n; ++i) {
      bar->setTabText(i, QStringLiteral("select * from t where a == %1;").arg(i));
      bar->setTabVisible(i, true);
    }
    tabs.setCurrentIndex(n - 1);
    bar->show();
    tabs.show();
    QCoreApplication::processEvents();
    st.PauseTiming();
    const bool has = bar->tabButton(n - 1, QTabBar::RightSide) || bar->tabButton(n - 1, QTabBar::LeftSide);
    owner.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    st.ResumeTiming();
    if (has != (how != buttons::none)) {
      st.SkipWithError("close buttons");
      break;
    }
  }
  st.counters["per_tab"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_tabs_without_buttons(benchmark::State& st) { add_tabs(st, buttons::none); }
void BM_close_buttons_at_end(benchmark::State& st) { add_tabs(st, buttons::at_end); }
void BM_close_buttons_as_added(benchmark::State& st) { add_tabs(st, buttons::as_added); }
BENCHMARK(BM_tabs_without_buttons)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_close_buttons_at_end)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_close_buttons_as_added)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return bench_qt::run(argc, argv);
}
