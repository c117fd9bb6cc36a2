// The login dialog against the scripted server, with the prompt seam recording every box.
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "query/wire.h"
#include "app/login_dlg.h"
#include "app/main_window.h"
#include "ui_base/sys_config.h"
#include "client/ruv_sql_lib_mem.h"
#include "tests/peer/fault_proxy.h"
#include "tests/peer/test_peer.h"
#include "tests/support/scripted_prompt.h"
#include "ui_login_dlg.h"

// Drives the login dialog through its form's widgets with QTest keys and clicks, against a
// peer::test_peer on loopback, and reads the outcome from the dialog's result and main_window
// pointer, the global sys_config record, the frames the peer received and the boxes the
// scripted_prompt recorded. Each slot builds its dialog through dialog(), which resets sys_config
// first, so a record written by one test does not carry into the next. A scripted_prompt is made
// before the click in each test that expects or forbids a box, so every message box is recorded
// instead of shown. A test that reaches an accepted login ends it with close_window, which deletes
// the window before calling ruv::wire_exit.
class login_dlg_test : public QObject {
  Q_OBJECT

  // A dialog over a record whose server and port point at `port` on loopback.
  std::unique_ptr<login_dlg> dialog(kk::u16 port, const char* user = "") {
    // The whole record is reset before the dialog exists: the dialog's fields show the record as
    // it stands at construction, so it must be filled before make_unique.
    sys_config = sys_config_record{};
    std::strcpy(sys_config.user, user);
    // The 16-bit port goes into the record's port field, which the accepted-login test compares as
    // kk::u32.
    sys_config.port = port;
    return std::make_unique<login_dlg>(nullptr);
  }
  static void type(QLineEdit* e, const QString& text) {
    // Clearing first makes keyClicks replace the text rather than append to it; each key then goes
    // through the field's own change handling, which is what updates the ip and port labels as the
    // user types.
    e->clear();
    QTest::keyClicks(e, text);
  }
  // Ends the accepted login: the window is not the dialog's to delete.
  static void close_window(login_dlg& d) {
    // The window is deleted before wire_exit is called, and by the test, since the dialog keeps
    // only a pointer to it.
    delete d.main_window();
    ruv::wire_exit();
  }

 private slots:
  void shows_the_configured_login() {
    auto d = dialog(4321, "bob");
    QCOMPARE(d->form()->le_ip->text(), QString("127.0.0.1"));
    QCOMPARE(d->form()->le_port->text(), QString("4321"));
    QCOMPARE(d->form()->le_user->text(), QString("bob"));
    // The default box is checked because the record holds a user; the empty-user dialog at the end
    // checks the opposite case.
    QVERIFY(d->form()->checkBox->isChecked());
    QCOMPARE(d->form()->le_passwd->echoMode(), QLineEdit::Password);
    // Both window flags must be set: the dialog has no frame and stays above other windows.
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
    auto empty = dialog(55555, "");
    QVERIFY(!empty->form()->checkBox->isChecked());
  }

  void address_and_port_are_checked_as_typed() {
    auto d = dialog(55555);
    struct row {
      const char* ip;
      bool bad;
    };
    // Each row is typed and the label checked at once: an octet of 300 and a three-part address
    // are refused, while a zero-padded octet such as 010 is accepted.
    for (row r : {row{"192.168.1.30", false}, row{"192.168.1.300", true}, row{"010.0.0.1", false},
                  row{"1.2.3", true}}) {
      type(d->form()->le_ip, r.ip);
      QCOMPARE(d->form()->lbl_ipinfo->text(), r.bad ? QString("invalid ip") : QString());
    }
    // 0 and 65536 lie outside 1..65535 and abc is no number; 65535 then clears the label, so the
    // upper bound is inclusive.
    for (const char* p : {"0", "65536", "abc"}) {
      type(d->form()->le_port, p);
      QCOMPARE(d->form()->lbl_portinfo->text(), QString("invalid port"));
    }
    type(d->form()->le_port, "65535");
    QCOMPARE(d->form()->lbl_portinfo->text(), QString());
  }

  void accepted_login_opens_the_window_and_stores_the_default() {
    // Runs once with the default box checked and once unchecked; each pass has its own server,
    // prompt and dialog so nothing from the first pass is seen by the second.
    for (bool as_default : {true, false}) {
      peer::test_peer server;
      ruv::test::scripted_prompt prompt;
      auto d = dialog(server.port());
      type(d->form()->le_user, "alice");
      type(d->form()->le_passwd, "secret");
      // Zero-padded octets are accepted as typed; the record, when written, holds the address
      // without the padding.
      type(d->form()->le_ip, "127.000.000.001");
      d->form()->checkBox->setChecked(as_default);
      d->show();
      // The login finishes inside the click: result, window and boxes are checked right after it
      // without running an event loop.
      QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
      QCOMPARE(d->result(), int(QDialog::Accepted));
      // An accepted login raises no box at all.
      QVERIFY(prompt.boxes.empty());
      QVERIFY(d->main_window() != nullptr);
      QVERIFY(d->main_window()->isVisible());
      // wait_frames blocks until the peer has received one frame; the first frame must be exactly
      // the login frame built from the typed user and password.
      QVERIFY(server.wait_frames(1));
      QCOMPARE(server.frames().at(0), peer::login_frame("alice", "secret"));
      if (as_default) {
        QCOMPARE(QString(sys_config.server), QString("127.0.0.1"));  // stored in plain decimal
        QCOMPARE(QString(sys_config.user), QString("alice"));
        QCOMPARE(sys_config.port, kk::u32(server.port()));
      } else {
        QCOMPARE(QString(sys_config.server), QString("127.0.0.1"));
        QCOMPARE(QString(sys_config.user), QString());
        QCOMPARE(sys_config.port, kk::u32(55555));
      }
      // The password is nowhere in the configuration.
      const auto bytes = sys_config_bytes(sys_config);
      // sys_config_bytes gives the record's raw bytes, so the search covers every field, not only
      // the named ones.
      QVERIFY(!QByteArray(bytes.data, int(bytes.size)).contains("secret"));
      // Deletes this pass's window before the loop makes the next server and dialog.
      close_window(*d);
    }
  }

  void refused_login_says_so_and_keeps_the_fields() {
    peer::test_peer server;
    // The peer answers the login frame with a refusal instead of the default acceptance.
    server.set_login_reply(peer::send(peer::fail_reply()));
    ruv::test::scripted_prompt prompt;
    auto d = dialog(server.port(), "carol");
    type(d->form()->le_passwd, "wrong");
    d->show();
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    // Exactly one box, an information box titled info, parented to the dialog so it is placed over
    // it.
    QCOMPARE(prompt.boxes.size(), size_t(1));
    QCOMPARE(prompt.boxes[0].title, QString("info"));
    QCOMPARE(prompt.boxes[0].text, QString("invalid user or password"));
    QCOMPARE(prompt.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(prompt.boxes[0].parent, static_cast<QWidget*>(d.get()));  // over the dialog
    QVERIFY(d->isVisible());
    // The result is still 0 and the dialog visible: the refusal neither accepts nor closes it.
    QCOMPARE(d->result(), 0);
    QVERIFY(d->main_window() == nullptr);
    // The typed password is left in its field so the user can correct it.
    QCOMPARE(d->form()->le_passwd->text(), QString("wrong"));
    // The record keeps the user dialog() wrote, although the default box was checked, because only
    // an accepted login stores anything.
    QCOMPARE(QString(sys_config.user), QString("carol"));  // nothing stored
  }

  // A login the server closed, or answered with bytes that are no answer, is no refused
  // login: the box says what happened.
  void a_login_without_a_readable_answer_says_why_data() {
    // The kind column indexes the plans array of the test function, so the rows' order here must
    // match that array's order.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("closed after the login") << 0 << QString("the server closed the connection");
    QTest::newRow("zero-length frame") << 1 << QString("the server's reply could not be read");
    QTest::newRow("two frames") << 2 << QString("the server's reply could not be read");
  }
  void a_login_without_a_readable_answer_says_why() {
    QFETCH(int, kind);
    QFETCH(QString, reason);
    peer::test_peer server;
    // Index 0 closes the connection after an empty send, index 1 sends four zero bytes, index 2
    // sends two login acceptances back to back.
    const peer::reply_plan plans[] = {peer::send_and_close(std::string()), peer::send(std::string(4, '\0')),
                                      peer::send(peer::login_ok() + peer::login_ok())};
    server.set_login_reply(plans[kind]);
    ruv::test::scripted_prompt prompt;
    auto d = dialog(server.port());
    d->show();
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    QCOMPARE(prompt.boxes.size(), size_t(1));
    // The text names the address and the server's port, then the reason taken from the data row.
    QCOMPARE(prompt.last_text(), QString("cannot connect to 127.0.0.1:%1: %2").arg(server.port()).arg(reason));
    // The cause comes from the library: no second connection asks the server why.
    QCOMPARE(server.connections(), size_t(1));
    // The dialog stays open and no window is made.
    QVERIFY(d->isVisible());
    QVERIFY(d->main_window() == nullptr);
  }

  void no_server_says_it_cannot_connect() {
    // Nothing listens on the port: the connection itself fails, which is no refused login.
    kk::u16 port;
    {
      // The peer is made only to learn a free port and destroyed at the end of the block, so
      // nothing listens there when the dialog connects.
      peer::test_peer gone;
      port = gone.port();
    }
    ruv::test::scripted_prompt prompt;
    auto d = dialog(port);
    d->show();
    const QPoint shown_at = d->pos();
    // The dialog must be shown somewhere other than the corner, or the move to (0, 0) could not be
    // told apart from its own position.
    QVERIFY(shown_at != QPoint(0, 0));
    // Some window managers report the frameless, always-on-top dialog at the screen's corner
    // once it is active: the box is placed over the dialog where it stands.
    d->move(0, 0);
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    // After the click the dialog stands where it was shown, although it had been moved to the
    // corner before it.
    QCOMPARE(d->pos(), shown_at);
    QCOMPARE(prompt.boxes.size(), size_t(1));
    QCOMPARE(prompt.last_text(), QString("cannot connect to 127.0.0.1:%1: %2")
                                     .arg(port)
                                     .arg(QString::fromLocal8Bit(std::strerror(ECONNREFUSED))));
    QCOMPARE(prompt.boxes[0].parent, static_cast<QWidget*>(d.get()));
    QVERIFY(d->isVisible());
    QVERIFY(d->main_window() == nullptr);
  }

  void silent_server_says_it_gave_no_answer() {
    // The server takes the connection and never answers the login: once the library's wait
    // for the answer ends, the box says so; it is neither a refused login nor a refused
    // connection. (The wait lasts the library's bound of 10 s.)
    peer::test_peer server;
    // The proxy sits between dialog and server; the stall rule at frame 0 holds the first frame,
    // the login, so no answer comes back.
    peer::fault_proxy proxy(server.port());
    proxy.add_rule(peer::at_frame(peer::fault::stall, 0));
    ruv::test::scripted_prompt prompt;
    // The dialog connects to the proxy, so the expected text names the proxy's port, not the
    // server's.
    auto d = dialog(proxy.port());
    d->show();
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    QCOMPARE(prompt.boxes.size(), size_t(1));
    QCOMPARE(prompt.last_text(),
             QString("cannot connect to 127.0.0.1:%1: the server gave no answer to the login").arg(proxy.port()));
    QVERIFY(d->isVisible());
    QVERIFY(d->main_window() == nullptr);
  }

  void bad_address_or_port_never_connects() {
    peer::test_peer server;
    ruv::test::scripted_prompt prompt;
    auto d = dialog(server.port());
    // An octet of 300: the click only shows the label and opens no connection.
    type(d->form()->le_ip, "127.0.0.300");
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    QCOMPARE(d->form()->lbl_ipinfo->text(), QString("invalid ip"));
    type(d->form()->le_ip, "127.0.0.1");
    // A valid address clears its label on the next click while port 0 sets the port label.
    type(d->form()->le_port, "0");
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    QCOMPARE(d->form()->lbl_portinfo->text(), QString("invalid port"));
    QCOMPARE(d->form()->lbl_ipinfo->text(), QString());
    // Both wrong: both say so.
    type(d->form()->le_ip, "x");
    QTest::mouseClick(d->form()->pb_login, Qt::LeftButton);
    QCOMPARE(d->form()->lbl_ipinfo->text(), QString("invalid ip"));
    QCOMPARE(d->form()->lbl_portinfo->text(), QString("invalid port"));
    // No connection reached the server over all three clicks, and no box was raised.
    QCOMPARE(server.connections(), size_t(0));
    QVERIFY(prompt.boxes.empty());
  }

  // The peer refuses every login, so each Enter that reaches the login raises exactly one box,
  // which counts the presses.
  void enter_in_any_field_logs_in_and_never_closes() {
    peer::test_peer server;
    server.set_login_reply(peer::send(peer::fail_reply()));
    ruv::test::scripted_prompt prompt;
    auto d = dialog(server.port());
    d->show();
    // The checkbox and the login button are included with the line edits: Enter on any of them
    // must log in rather than close the dialog.
    QWidget* fields[] = {d->form()->le_user, d->form()->le_passwd, d->form()->le_ip, d->form()->le_port,
                         d->form()->checkBox, d->form()->pb_login};
    size_t boxes = 0;
    for (QWidget* w : fields) {
      w->setFocus();
      // Return and Enter are separate keys; each must raise one more box.
      for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(w, Qt::Key(key));
        QCOMPARE(prompt.boxes.size(), ++boxes);
        // The failing widget's object name is printed if the dialog has closed.
        QVERIFY2(d->isVisible(), qPrintable(w->objectName()));
      }
    }
    QCOMPARE(d->result(), 0);
    // Escape is the one key that closes the dialog, and it rejects.
    QTest::keyClick(d->form()->le_user, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
  }

  void close_button_rejects() {
    auto d = dialog(55555);
    d->show();
    // The close button rejects the dialog rather than accepting it.
    QTest::mouseClick(d->form()->pb_close, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(login_dlg_test)
#include "login_dlg_test.moc"
