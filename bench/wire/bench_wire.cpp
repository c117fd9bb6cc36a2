// The price of the wire thread. A script of 5000 small statements (1 create, 4999 inserts)
// run as Ctrl+Return runs it (the script tab: a table model loaded per statement through
// the execution context, the statements one run on the session's thread), as a script file
// runs from the tree (run_script_text), and statement by statement through the execution
// context (exec_logged: a single call each), first with the library called directly on this
// thread (the road statements take before the first login through the wire), then through
// the wire, in the same run against the catalogue test server on loopback. Each idle
// (busy:0) and with one busy loop at normal priority on every core this process may use
// (busy:1: child processes spinning, as a busy desktop has them). The counters give the
// time and the process's CPU time per statement. Then one hand-over between two threads
// alone, as a condition variable makes it and as a spin on a flag makes it.
//
// The direct benchmarks must run before the first wire_connect of the process (after it
// every statement takes the wire): they are registered first and check it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "client/ruv_sql_lib_mem.h"
#include "dbops/script_run.h"
#include "query/db_ctx.h"
#include "query/wire.h"
#include "script_tab/sql_script_editor.h"
#include "sqllib/library_startup.h"
#include "tests/peer/catalogue.h"
#include "tests/peer/test_peer.h"
#include "tests/support/scripted_prompt.h"
#include "bench/common/qt_main.h"

namespace {

constexpr int statements = 5000;

struct server {
  peer::catalogue db;
  peer::test_peer peer;
  server() { db.install(peer); }
};

server& srv() {
  static server* s = new server;  // outlives the wire thread's last statement
  return *s;
}

bool wire_started = false;

// Logged in on this thread through the library (direct), or through the wire.
bool log_in_direct() {
  if (wire_started) return false;
  return connect_to_server("127.0.0.1", srv().peer.port(), "u", "p");
}
void log_out_direct() { exit_to_server(); }
bool log_in_wire() {
  if (ruv::wire_connected()) return true;
  wire_started = true;
  return ruv::wire_connect("127.0.0.1", srv().peer.port(), "u", "p");
}

// One busy loop per core this process may use, each a child process at normal priority,
// for as long as it lives.
class busy_loops {
 public:
  explicit busy_loops(bool on) {
    if (!on) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(sysconf(_SC_NPROCESSORS_ONLN));
    for (int i = 0; i < cores; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (;;) __asm__ volatile("" ::: "memory");
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~busy_loops() {
    for (pid_t pid : children_) kill(pid, SIGKILL);
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
  }
  busy_loops(const busy_loops&) = delete;
  busy_loops& operator=(const busy_loops&) = delete;

 private:
  std::vector<pid_t> children_;
};

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Time and this process's CPU time per statement (the in-process server's included, the same
// on every road).
struct per_statement {
  benchmark::State& st;
  bool busy;
  busy_loops loops{busy};
  double cpu0 = cpu_seconds();
  explicit per_statement(benchmark::State& s) : st(s), busy(s.range(0) != 0) {}
  ~per_statement() {
    const double n = double(st.iterations()) * statements;
    st.counters["us_per_statement"] =
        benchmark::Counter(double(statements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st.counters["cpu_us_per_statement"] = n > 0 ? (cpu_seconds() - cpu0) * 1e6 / n : 0;
  }
};

// A fresh table per run: "create table tN (a i32());" and 4999 inserts into it.
ruv::statement_list script(int n) {
  static int tables = 0;
  const std::string t = "s" + std::to_string(++tables);
  ruv::statement_list list;
  list.push_back(kk::adt::string_from_std("create table " + t + " ( a i32() );"));
  for (int i = 1; i < n; ++i)
    list.push_back(kk::adt::string_from_std("insert into " + t + " (a) values (" + std::to_string(i) + ");"));
  return list;
}

void run_script_tab(benchmark::State& st) {
  ruv::test::scripted_prompt prompt;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  ruv::sql_script_editor tab(&ctx, kk::adt::string::string());
  tab.set_log_sink([](const kk::adt::string::string& s) { benchmark::DoNotOptimize(s.size); });
  per_statement measure(st);
  for (auto _ : st) {
    st.PauseTiming();
    const ruv::statement_list list = script(statements);
    st.ResumeTiming();
    if (!tab.exec(list)) st.SkipWithError("the script failed");
  }
}

void run_script_file(benchmark::State& st) {
  ruv::test::scripted_prompt prompt;
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  per_statement measure(st);
  for (auto _ : st) {
    st.PauseTiming();
    const ruv::statement_list list = script(statements);
    std::string joined;
    for (kk::u64 i = 0; i < list.size; ++i) joined.append(list[i].data, list[i].size).append("\n");
    const kk::adt::string::string text = kk::adt::string_from_std(joined);
    std::vector<kk::u64> ends;
    kk::u64 consumed = 0;
    if (!split_script_ends(text, ends, consumed)) st.SkipWithError("the script does not parse");
    st.ResumeTiming();
    if (run_script_text(&ctx, nullptr, text, ends) != script_run_result::completed) st.SkipWithError("the script failed");
  }
}

void run_exec_logged(benchmark::State& st) {
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  kk::adt::string::string entry;
  per_statement measure(st);
  for (auto _ : st) {
    st.PauseTiming();
    const ruv::statement_list list = script(statements);
    st.ResumeTiming();
    for (kk::u64 i = 0; i < list.size; ++i) {
      datas* d = exec_logged(&ctx, list[i], entry, true);
      if (!d) st.SkipWithError("a statement failed");
      del_datas(d);
    }
  }
}

// ---- the library called on this thread

void BM_direct_script_tab_5000(benchmark::State& st) {
  if (!log_in_direct()) return st.SkipWithError("no direct login (the wire was started first)");
  run_script_tab(st);
  log_out_direct();
}
BENCHMARK(BM_direct_script_tab_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_direct_script_file_5000(benchmark::State& st) {
  if (!log_in_direct()) return st.SkipWithError("no direct login (the wire was started first)");
  run_script_file(st);
  log_out_direct();
}
BENCHMARK(BM_direct_script_file_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_direct_exec_logged_5000(benchmark::State& st) {
  if (!log_in_direct()) return st.SkipWithError("no direct login (the wire was started first)");
  run_exec_logged(st);
  log_out_direct();
}
BENCHMARK(BM_direct_exec_logged_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the library's exec alone, each reply released unread.
void BM_library_exec_5000(benchmark::State& st) {
  if (!log_in_direct()) return st.SkipWithError("no direct login (the wire was started first)");
  busy_loops loops(st.range(0) != 0);
  for (auto _ : st) {
    st.PauseTiming();
    const ruv::statement_list list = script(statements);
    st.ResumeTiming();
    for (kk::u64 i = 0; i < list.size; ++i) del_datas(exec(list[i].data, int32_t(list[i].size)));
  }
  log_out_direct();
}
BENCHMARK(BM_library_exec_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- through the wire thread (from here on, every statement of the process takes it)

void BM_wire_script_tab_5000(benchmark::State& st) {
  if (!log_in_wire()) return st.SkipWithError("no login through the wire");
  run_script_tab(st);
}
BENCHMARK(BM_wire_script_tab_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_wire_script_file_5000(benchmark::State& st) {
  if (!log_in_wire()) return st.SkipWithError("no login through the wire");
  run_script_file(st);
}
BENCHMARK(BM_wire_script_file_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_wire_exec_logged_5000(benchmark::State& st) {
  if (!log_in_wire()) return st.SkipWithError("no login through the wire");
  run_exec_logged(st);
}
BENCHMARK(BM_wire_exec_logged_5000)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- one hand-over between two threads, alone: a request handed to a waiting thread and
// its answer handed back, nothing done in between.

// As the wire thread waits for its jobs and the caller for the result: a mutex, a
// condition variable each way.
void BM_handover_condition_variable(benchmark::State& st) {
  std::mutex mu;
  std::condition_variable request_cv, answer_cv;
  bool request = false, answer = false, stop = false;
  std::thread peer([&] {
    std::unique_lock lk(mu);
    for (;;) {
      request_cv.wait(lk, [&] { return request || stop; });
      if (stop) return;
      request = false;
      answer = true;
      answer_cv.notify_all();
    }
  });
  for (auto _ : st) {
    {
      std::lock_guard lk(mu);
      request = true;
    }
    request_cv.notify_one();
    std::unique_lock lk(mu);
    answer_cv.wait(lk, [&] { return answer; });
    answer = false;
  }
  {
    std::lock_guard lk(mu);
    stop = true;
  }
  request_cv.notify_one();
  peer.join();
}
BENCHMARK(BM_handover_condition_variable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both sides spin on a flag (with the processor's pause hint) instead of sleeping.
void BM_handover_spin(benchmark::State& st) {
  std::atomic<int> state{0};  // 0 idle, 1 request, 2 answer, 3 stop
  std::thread peer([&] {
    for (;;) {
      int s = state.load(std::memory_order_acquire);
      if (s == 3) return;
      if (s == 1) {
        state.store(2, std::memory_order_release);
        continue;
      }
      __builtin_ia32_pause();
    }
  });
  for (auto _ : st) {
    state.store(1, std::memory_order_release);
    while (state.load(std::memory_order_acquire) != 2) __builtin_ia32_pause();
  }
  state.store(3, std::memory_order_release);
  peer.join();
}
BENCHMARK(BM_handover_spin)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb measures the window system's
  // share: the wait cursor is set and restored for every statement).
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return bench_qt::run(argc, argv);
}
