// What a login costs the window thread while the machine holds many sockets. The program
// finds the library's socket among the process's own descriptors (the listing before the
// login, on the window thread; the one new socket after it, on the session's thread, and at
// the Cancel of a login under way, on the window thread); the baseline reads the namespace's
// whole TCP table (/proc/self/net/tcp) joined with the descriptors, as the program did
// before. Then a whole login through the wire against the test server on loopback.
//
// Each runs with no other sockets and with 24,000 loopback sockets in the namespace, held
// by helper processes (two, each holding 6,000 connections with both their ends: the limit
// on open files is 20,000 a process here). Every figure at 0 sockets is taken before the
// helpers start; they end with the program.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/qt_main.h"
#include "platform/socket.h"
#include "platform/socket_probe.h"
#include "query/wire.h"
#include "tests/peer/test_peer.h"

namespace {

namespace plat = kk::platform;

// ---- helpers holding the namespace's sockets

constexpr int connections_per_helper = 6000;

struct helper {
  pid_t pid = -1;
  int control = -1;  // closed: the helper ends
};
std::vector<helper> helpers;

// A close of s resets the connection: it leaves no socket in TIME_WAIT behind, which would
// count among the namespace's sockets for a minute.
bool abort_on_close(int s) {
  const linger reset{1, 0};
  return s >= 0 && setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0;
}

// In the child: 6,000 loopback connections, both ends kept, until the control pipe closes.
[[noreturn]] void hold_sockets(int ready, int control) {
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
  uint16_t port = 0;
  const int listener = plat::listen_loopback(&port, 1024);
  char made = 0;
  for (int i = 0; listener >= 0 && i < connections_per_helper; ++i) {
    const int c = plat::tcp_socket();
    if (!abort_on_close(c) || !plat::connect_ipv4(c, plat::ipv4_address("127.0.0.1"), port, 5000) ||
        !abort_on_close(plat::accept_connection(listener)))
      _exit(1);
  }
  made = 1;
  if (write(ready, &made, 1) != 1) _exit(1);
  char c = 0;
  while (read(control, &c, 1) > 0) {
  }
  _exit(0);
}

bool start_helpers(int count) {
  for (int i = 0; i < count; ++i) {
    int ready[2], control[2];
    if (pipe(ready) != 0 || pipe(control) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(ready[0]);
      close(control[1]);
      hold_sockets(ready[1], control[0]);
    }
    close(ready[1]);
    close(control[0]);
    char made = 0;
    const bool ok = read(ready[0], &made, 1) == 1 && made == 1;
    close(ready[0]);
    helpers.push_back(helper{pid, control[1]});
    if (!ok) return false;
  }
  return true;
}

void end_helpers() {
  for (helper& h : helpers) close(h.control);
  for (helper& h : helpers) waitpid(h.pid, nullptr, 0);
  helpers.clear();
}

// Lines of the namespace's TCP table (heading left out).
long namespace_sockets() {
  FILE* f = std::fopen("/proc/self/net/tcp", "re");
  if (!f) return -1;
  long lines = -1;
  char line[512];
  while (std::fgets(line, sizeof line, f)) ++lines;
  std::fclose(f);
  return lines;
}

// ---- the baseline: the namespace's table joined with the process's descriptors

struct table_entry {
  int fd = -1;
  uint64_t inode = 0;
  uint16_t peer_port = 0;
  bool listening = false;
};

std::vector<table_entry> namespace_table_listing() {
  std::unordered_map<uint64_t, table_entry> rows;
  std::vector<table_entry> found;
  FILE* f = std::fopen("/proc/self/net/tcp", "re");
  if (!f) return found;
  char line[512];
  if (std::fgets(line, sizeof line, f)) {
    while (std::fgets(line, sizeof line, f)) {
      unsigned peer_port = 0, state = 0;
      unsigned long long inode = 0;
      if (std::sscanf(line, " %*u: %*8X:%*4X %*8X:%4X %2X %*8X:%*8X %*2X:%*8X %*8X %*u %*u %llu", &peer_port, &state,
                      &inode) == 3 &&
          inode != 0)
        rows[inode] = table_entry{-1, inode, uint16_t(peer_port), state == 0x0A};
    }
  }
  std::fclose(f);
  for (const plat::socket_descriptor& d : plat::process_sockets()) {
    const auto row = rows.find(d.inode);
    if (row == rows.end()) continue;
    table_entry t = row->second;
    t.fd = d.fd;
    found.push_back(t);
  }
  return found;
}

// The one new socket to port, by the baseline's listing, taken as the program takes it.
int baseline_take_new(const std::vector<uint64_t>& before, uint16_t port) {
  table_entry one;
  for (const table_entry& e : namespace_table_listing()) {
    if (e.listening || e.peer_port != port || std::binary_search(before.begin(), before.end(), e.inode)) continue;
    if (one.fd >= 0 && one.inode != e.inode) return -1;
    one = e;
  }
  return plat::take_socket(one.fd, one.inode);
}

// ---- the benchmarks

// The helpers hold the sockets the benchmark's argument asks for (0 or 24,000); false when
// they cannot (then the benchmark is skipped).
bool sockets_held(benchmark::State& st) {
  const bool want = st.range(0) > 0;
  if (want && helpers.empty() && !start_helpers(int(st.range(0)) / (2 * connections_per_helper))) {
    st.SkipWithError("the helpers could not hold their sockets");
    return false;
  }
  if (want != !helpers.empty()) {
    st.SkipWithError("the helpers hold another number of sockets");
    return false;
  }
  return true;
}

void label(benchmark::State& st) {
  st.counters["namespace_sockets"] = double(namespace_sockets());
}

// The window thread's listing before a login.
void BM_before_login_namespace_table(benchmark::State& st) {
  if (!sockets_held(st)) return;
  for (auto _ : st) {
    std::vector<uint64_t> inodes;
    for (const table_entry& e : namespace_table_listing()) inodes.push_back(e.inode);
    benchmark::DoNotOptimize(inodes.data());
  }
  label(st);
}
void BM_before_login_own_descriptors(benchmark::State& st) {
  if (!sockets_held(st)) return;
  for (auto _ : st) {
    const std::vector<uint64_t> inodes = plat::process_socket_inodes();
    benchmark::DoNotOptimize(inodes.data());
  }
  label(st);
}

// The login's socket found and taken, as after the login (session's thread) and at the
// Cancel of a login under way (window thread): a connection made since the listing.
template <int (*take)(const std::vector<uint64_t>&, uint16_t)>
void take_new(benchmark::State& st) {
  if (!sockets_held(st)) return;
  uint16_t port = 0;
  const int listener = plat::listen_loopback(&port, 64);
  int found = 0;
  for (auto _ : st) {
    st.PauseTiming();
    const std::vector<uint64_t> before = plat::process_socket_inodes();
    const int c = plat::tcp_socket();
    const bool connected = plat::connect_ipv4(c, plat::ipv4_address("127.0.0.1"), port, 5000);
    const int accepted = connected ? plat::accept_connection(listener) : -1;
    abort_on_close(c);
    abort_on_close(accepted);
    st.ResumeTiming();
    const int own = take(before, port);
    st.PauseTiming();
    found += own >= 0;
    plat::close_descriptor(own);
    plat::close_socket(accepted);
    plat::close_socket(c);
    st.ResumeTiming();
  }
  plat::close_socket(listener);
  if (found != int(st.iterations())) st.SkipWithError("the login's socket was not found");
  label(st);
}
void BM_take_login_socket_namespace_table(benchmark::State& st) { take_new<baseline_take_new>(st); }
void BM_take_login_socket_own_descriptors(benchmark::State& st) { take_new<plat::take_new_tcp_socket>(st); }

// A whole login through the wire (the window thread's wall time from the call to its
// return) against the test server; the logout between logins is not timed. A fixed number
// of logins: each leaves a socket in TIME_WAIT.
void BM_wire_login(benchmark::State& st) {
  if (!sockets_held(st)) return;
  static peer::test_peer* server = new peer::test_peer;  // outlives the wire's last session
  for (auto _ : st) {
    if (!ruv::wire_connect("127.0.0.1", server->port(), "u", "p")) {
      st.SkipWithError("login failed");
      break;
    }
    st.PauseTiming();
    ruv::wire_exit();
    st.ResumeTiming();
  }
  label(st);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ruv::set_wire_parent(nullptr);
  benchmark::Initialize(&argc, argv);
  struct entry {
    const char* name;
    void (*fn)(benchmark::State&);
  };
  const entry all[] = {
      {"BM_before_login_namespace_table", BM_before_login_namespace_table},
      {"BM_before_login_own_descriptors", BM_before_login_own_descriptors},
      {"BM_take_login_socket_namespace_table", BM_take_login_socket_namespace_table},
      {"BM_take_login_socket_own_descriptors", BM_take_login_socket_own_descriptors},
      {"BM_wire_login", BM_wire_login},
  };
  // Every benchmark at 0 sockets first, then at 24,000: the helpers start once.
  for (const int sockets : {0, 24000}) {
    for (const entry& e : all) {
      benchmark::internal::Benchmark* b =
          benchmark::RegisterBenchmark(e.name, e.fn)->Arg(sockets)->ArgName("sockets")->Unit(benchmark::kMicrosecond);
      if (e.fn == BM_wire_login) b->Iterations(300);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  end_helpers();
  benchmark::Shutdown();
  return 0;
}
