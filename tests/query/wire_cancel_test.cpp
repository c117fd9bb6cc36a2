// The wire's Cancel ends exactly the connection its wait is for, whatever address was typed,
// whether the system allows pidfds and whatever else the process holds, and the next login
// never waits behind it; a failed login or statement says why from the library's cause.
//
// Against a server of this test that listens with a chosen backlog and does one thing per
// connection. Every row also holds a connection of the test's own to the same server, opened
// before the login: the program must not touch it. Sockets are looked at by the test's own
// means (its descriptors, and /proc/self/net/tcp for their states).
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"
#include "query/wire.h"
#include "tests/support/refused_pidfds.h"
#include "tests/peer/peer_wire.h"
#include "tests/peer/test_peer.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/waits.h"

namespace {

namespace plat = kk::platform;
using ruv::test::once;
using ruv::test::pidfds;
using ruv::test::pidfds_as;
using ruv::test::wait_dialog;
using ruv::test::watchdog;

// What the server does with a connection once it has read the login frame.
enum class scene {
  before_connect,     // nothing: it never accepts (its backlog is full)
  silent_login,       // no answer to the login
  login_closed,       // closes the connection after reading the login
  login_zero_frame,   // answers the login with a zero-length frame
  login_two_frames,   // answers the login with two frames in one write
  statement_stalled,  // accepts the login, never answers the statement
  statement_closed,   // accepts the login, closes after reading the statement
  refused_then_stalled,  // accepts the login, refuses the first statement, never answers the next
};

bool read_exact(int fd, std::string& out, size_t n) {
  out.resize(n);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

// Frames larger than this are not read: a runaway client must not exhaust the test.
constexpr uint32_t max_frame = 1u << 20;

bool read_frame(int fd) {
  std::string len;
  if (!read_exact(fd, len, 4)) return false;
  uint32_t n = 0;
  std::memcpy(&n, len.data(), 4);
  if (n == 0xFFFFFFFFu) return true;
  std::string body;
  return n <= max_frame && read_exact(fd, body, n);
}

class scripted_server {
 public:
  scripted_server(scene s) : scene_(s) {
    listener_ = plat::listen_loopback(&port_, 0);
    if (s != scene::before_connect) accepter_ = std::thread([this] { accept_loop(); });
  }
  ~scripted_server() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (accepter_.joinable()) accepter_.join();
    std::lock_guard lk(mu_);
    for (int fd : conns_) ::shutdown(fd, SHUT_RDWR);
    for (auto& t : workers_) t.join();
    for (int fd : conns_) plat::close_socket(fd);
    plat::close_socket(listener_);
  }
  uint16_t port() const { return port_; }
  // The connection the login came on (the first that sent a frame), once its request (the
  // login, or the statement after it) has been read; -1 before.
  int request_read_on() const { return request_read_.load(); }
  // Answers the held login of silent_login now (accepted).
  void answer_login() {
    const int fd = request_read_.load();
    const std::string ok = peer::login_ok();
    if (fd >= 0) plat::send_all(fd, ok.data(), ok.size());
  }

 private:
  void accept_loop() {
    while (!stop_) {
      const int fd = plat::accept_connection(listener_);
      if (fd < 0) return;
      std::lock_guard lk(mu_);
      conns_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }
  void serve(int fd) {
    if (!read_frame(fd)) return;  // the test's own connection sends nothing
    auto reply = [fd](const std::string& b) { plat::send_all(fd, b.data(), b.size()); };
    if (scene_ == scene::statement_stalled || scene_ == scene::statement_closed ||
        scene_ == scene::refused_then_stalled) {
      reply(peer::login_ok());
      if (!read_frame(fd)) return;
    }
    if (scene_ == scene::refused_then_stalled) {
      reply(peer::fail_reply());
      if (!read_frame(fd)) return;
    }
    // Known before the client can see the server's answer.
    request_read_ = fd;
    switch (scene_) {
      case scene::login_closed:
      case scene::statement_closed:
        ::shutdown(fd, SHUT_RDWR);
        break;
      case scene::login_zero_frame:
        reply(std::string(4, '\0'));
        break;
      case scene::login_two_frames:
        reply(peer::login_ok() + peer::login_ok());
        break;
      case scene::before_connect:
      case scene::silent_login:
      case scene::statement_stalled:
      case scene::refused_then_stalled:
        break;
    }
  }

  scene scene_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> request_read_{-1};
  std::mutex mu_;
  std::vector<int> conns_;
  std::vector<std::thread> workers_;
  std::thread accepter_;
};

// A connection of the test's own to 127.0.0.1:port.
int connect_own(uint16_t port) {
  const int s = plat::tcp_socket();
  if (s >= 0 && !plat::connect_ipv4(s, plat::ipv4_address("127.0.0.1"), port, 5000)) {
    plat::close_socket(s);
    return -1;
  }
  return s;
}

// Seen from this end: the peer has not closed and nobody shut the socket down.
bool still_open(int fd) {
  char c = 0;
  const ssize_t r = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Seen from the server: the client closed the connection (waits for its end of stream).
bool closed_by_client(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 20000) != 1) return false;
  char c = 0;
  return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The inodes of this process's own sockets. /proc/self/net/tcp lists every socket of the
// network namespace, other test programs' too, so it is read through these.
std::set<unsigned long> own_socket_inodes() {
  std::set<unsigned long> inodes;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return inodes;
  while (const dirent* e = ::readdir(d)) {
    const std::string path = std::string("/proc/self/fd/") + e->d_name;
    char target[64];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    unsigned long inode = 0;
    if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
  }
  ::closedir(d);
  return inodes;
}

// The process's own sockets whose peer is port and that are in the given state. Read while
// sockets come and go, the table can list a socket twice: each counts once.
int sockets_to(uint16_t port, unsigned wanted) {
  const std::set<unsigned long> own = own_socket_inodes();
  FILE* f = std::fopen("/proc/self/net/tcp", "r");
  if (!f) return -1;
  char line[512];
  std::set<unsigned long> found;
  while (std::fgets(line, sizeof line, f)) {
    unsigned peer_port = 0, state = 0;
    unsigned long inode = 0;
    if (std::sscanf(line, " %*u: %*8X:%*4X %*8X:%4X %2X %*8X:%*8X %*2X:%*8X %*8X %*u %*u %lu", &peer_port,
                    &state, &inode) == 3 &&
        peer_port == port && state == wanted && own.count(inode) != 0)
      found.insert(inode);
  }
  std::fclose(f);
  return int(found.size());
}
// Connect under way; connected.
constexpr unsigned syn_sent = 0x02, established = 0x01;

// A server that answers everything: the next login after a cancel or a failure.
struct working_server {
  peer::test_peer peer;
  working_server() {
    peer.set_handler([](std::string_view) {
      peer::result r;
      r.cols = {{"s", peer::d_string}};
      r.rows = {{1, {peer::text("ok")}}};
      return peer::send(peer::ok_reply(r));
    });
  }
};

// The next login and a statement on it succeed.
bool next_login_works() {
  working_server w;
  if (!ruv::wire_connect("127.0.0.1", w.peer.port(), "u", "p")) return false;
  datas* d = ruv::wire_exec("select 1;", 9);
  const bool ok = d != nullptr && ruv::wire_last().result == ruv::wire_result::ok;
  del_datas(d);
  ruv::wire_exit();
  return ok;
}

// A QCoreApplication::quit() outside the application's exec leaves every later event loop
// returning at once; a short exec of its own clears that.
void clear_quit() {
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  qApp->exec();
}

enum class action { none, cancel, quit };


}  // namespace

class wire_cancel_test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    ruv::set_wire_parent(nullptr);
    ruv::set_wire_dialog_delay_ms(50);
  }

  void cancel_ends_exactly_the_waited_connection_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("pids");
    const QString closed = QStringLiteral("the server closed the connection");
    const QString unreadable = QStringLiteral("the server's reply could not be read");
    const auto cancelled = int(ruv::wire_result::cancelled);
    const auto lost = int(ruv::wire_result::lost);
    for (const char* address : {"127.0.0.1", "0.0.0.0"}) {
      for (action how : {action::cancel, action::quit}) {
        const char* h = how == action::cancel ? "cancel" : "quit";
        for (pidfds p : {pidfds::allowed, pidfds::open_refused, pidfds::getfd_refused}) {
          const char* ps = ruv::test::pidfds_name(p);
          QTest::addRow("%s login before its connect completes, %s, %s", address, h, ps)
              << QByteArray(address) << int(scene::before_connect) << int(how) << cancelled << QString() << int(p);
          QTest::addRow("%s login without an answer, %s, %s", address, h, ps)
              << QByteArray(address) << int(scene::silent_login) << int(how) << cancelled << QString() << int(p);
          QTest::addRow("%s statement without an answer, %s, %s", address, h, ps)
              << QByteArray(address) << int(scene::statement_stalled) << int(how) << cancelled << QString() << int(p);
        }
      }
      QTest::addRow("%s login closed after the send", address)
          << QByteArray(address) << int(scene::login_closed) << int(action::none) << lost << closed << int(pidfds::allowed);
      QTest::addRow("%s login answered with a zero-length frame", address)
          << QByteArray(address) << int(scene::login_zero_frame) << int(action::none) << lost << unreadable << int(pidfds::allowed);
      QTest::addRow("%s login answered with two frames", address)
          << QByteArray(address) << int(scene::login_two_frames) << int(action::none) << lost << unreadable << int(pidfds::allowed);
      QTest::addRow("%s statement closed after the send", address)
          << QByteArray(address) << int(scene::statement_closed) << int(action::none) << lost << closed << int(pidfds::allowed);
    }
  }
  void cancel_ends_exactly_the_waited_connection() {
    QFETCH(QByteArray, address);
    QFETCH(int, where);
    QFETCH(int, how);
    QFETCH(int, result);
    QFETCH(QString, reason);
    QFETCH(int, pids);
    watchdog dog("cancel_ends_exactly_the_waited_connection");
    const pidfds_as pidfd_calls(static_cast<pidfds>(pids));
    const auto s = scene(where);
    scripted_server srv(s);
    // The test's own connection to the same server; in the first scene it fills the backlog,
    // so the login's connect cannot complete.
    const int own = connect_own(srv.port());
    QVERIFY(own >= 0);
    const bool statement = s == scene::statement_stalled || s == scene::statement_closed;
    if (how != int(action::none)) {
      once([&] { return wait_dialog() && (s == scene::before_connect || srv.request_read_on() >= 0); }, [how] {
        if (how == int(action::cancel))
          QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton);
        else
          QCoreApplication::quit();
      });
    }
    bool ok = ruv::wire_connect(address.constData(), srv.port(), "u", "p");
    if (statement) {
      QVERIFY(ok);
      ok = ruv::wire_exec("insert t;", 9) != nullptr;
    }
    if (how == int(action::quit)) clear_quit();
    QVERIFY(!ok);
    QCOMPARE(int(ruv::wire_last().result), result);
    QCOMPARE(ruv::wire_last().reason, reason);
    QVERIFY(!ruv::wire_connected());
    // A statement whose connection failed after it went out has an unknown outcome.
    if (statement) QVERIFY(ruv::wire_last().outcome_unknown());
    // Ended by the time the call returns, not later by the library's bound: the process holds
    // no connect under way to the server and no connection but the test's own.
    QCOMPARE(sockets_to(srv.port(), syn_sent), 0);
    QCOMPARE(sockets_to(srv.port(), established), 1);
    if (s != scene::before_connect) {
      QVERIFY(srv.request_read_on() >= 0);
      QVERIFY(closed_by_client(srv.request_read_on()));
    }
    QVERIFY(still_open(own));
    QVERIFY(next_login_works());
    plat::close_socket(own);
  }

  // A login made while a connection is held: the old connection is logged out on its own
  // thread, the new login is what the wait is for, and its Cancel ends that login alone.
  void a_new_login_over_a_held_connection_is_cancelled_alone() {
    watchdog dog("a_new_login_over_a_held_connection_is_cancelled_alone");
    working_server old;
    QVERIFY(ruv::wire_connect("127.0.0.1", old.peer.port(), "u", "p"));
    scripted_server srv(scene::silent_login);
    once([&] { return wait_dialog() && srv.request_read_on() >= 0; },
         [] { QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY(!ruv::wire_connect("0.0.0.0", srv.port(), "u", "p"));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(closed_by_client(srv.request_read_on()));
    QVERIFY(old.peer.wait_frames(2));
    QCOMPARE(old.peer.frames().back(), peer::logout_frame());
    QVERIFY(next_login_works());
  }

  // A refused statement leaves the connection as it was, and so the session's hold on it:
  // the Cancel of the next statement, which the server never answers, still ends it.
  void a_cancel_after_a_refusal_ends_the_connection() {
    watchdog dog("a_cancel_after_a_refusal_ends_the_connection");
    scripted_server srv(scene::refused_then_stalled);
    QVERIFY(ruv::wire_connect("127.0.0.1", srv.port(), "u", "p"));
    QVERIFY(!ruv::wire_exec("drop table t;", 13));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::refused);
    QVERIFY(ruv::wire_connected());
    once([&] { return wait_dialog() && srv.request_read_on() >= 0; },
         [] { QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY(!ruv::wire_exec("insert t;", 9));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(!ruv::wire_connected());
    // Ended by the Cancel itself: the server holds its answer back for good.
    QCOMPARE(sockets_to(srv.port(), established), 0);
    QVERIFY(closed_by_client(srv.request_read_on()));
    QVERIFY(next_login_works());
  }

  // A new login after a refused statement logs the connection held so far out.
  void a_new_login_after_a_refusal_logs_the_old_connection_out() {
    watchdog dog("a_new_login_after_a_refusal_logs_the_old_connection_out");
    working_server old;
    QVERIFY(ruv::wire_connect("127.0.0.1", old.peer.port(), "u", "p"));
    old.peer.push_reply(peer::send(peer::fail_reply()));
    QVERIFY(!ruv::wire_exec("drop table t;", 13));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::refused);
    QVERIFY(next_login_works());
    QVERIFY(old.peer.wait_frames(3));
    const std::vector<std::string> frames = old.peer.frames();
    QCOMPARE(frames.size(), size_t(3));
    QCOMPARE(frames.back(), peer::logout_frame());
  }

  // Two sockets appear during the login (the test opens one of its own to the same server
  // meanwhile): which one is the login's is not known, so the Cancel touches neither. The
  // next login does not wait for that abandoned login, which ends once the server answers.
  void an_unknown_socket_is_left_alone_and_the_next_login_starts_at_once() {
    watchdog dog("an_unknown_socket_is_left_alone_and_the_next_login_starts_at_once");
    scripted_server srv(scene::silent_login);
    int other = -1;
    once([&] { return wait_dialog() && srv.request_read_on() >= 0; }, [&] {
      other = connect_own(srv.port());
      QTest::mouseClick(wait_dialog()->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QVERIFY(!ruv::wire_connect("0.0.0.0", srv.port(), "u", "p"));
    QCOMPARE(ruv::wire_last().result, ruv::wire_result::cancelled);
    QVERIFY(other >= 0);
    const int login = srv.request_read_on();
    QVERIFY(still_open(other));
    QVERIFY(next_login_works());
    // The abandoned login is still waiting for its answer: the next one did not wait for it.
    pollfd p{login, POLLIN, 0};
    QCOMPARE(::poll(&p, 1, 0), 0);
    // Answered late, the abandoned login is logged out by its own thread.
    srv.answer_login();
    QVERIFY(read_frame(login));
    QVERIFY(closed_by_client(login));
    plat::close_socket(other);
  }
};

QTEST_MAIN(wire_cancel_test)
#include "wire_cancel_test.moc"
