// Paste under a real X display (a private Xvfb): a text another program offers only as the
// UTF8_STRING target, as xclip does, is pasted whole also past a NUL byte, which Qt's own X11
// clipboard reading cuts off. The owner is tests/editor/x11_clipboard_owner.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cstdlib>

#include "ui_base/sys_config.h"
#include "ui_base/x11_clipboard.h"
#include "editor/editor.h"

using namespace ruv;

namespace {

QString owner_program;

// The owner of the clipboard for one case, ended when it goes.
struct owner {
  QProcess p;
  owner(const QByteArray& data, int part) {
    QStringList args;
    if (part > 0) args << QString::number(part);
    p.start(owner_program, args);
    p.write(data);
    p.closeWriteChannel();
  }
  bool ready() { return p.waitForReadyRead(10000) && p.readLine().trimmed() == "ready"; }
  ~owner() {
    p.kill();
    p.waitForFinished();
  }
};

}  // namespace

class paste_x11_test : public QObject {
  Q_OBJECT

 private slots:
  void init() { sys_config_defaults(sys_config); }

  void another_programs_text_is_pasted_whole() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QByteArray fffd("\xEF\xBF\xBD");
    QByteArray big;
    for (int i = 0; big.size() < 600000; ++i) big += "select " + QByteArray::number(i) + QByteArray(1, '\0') + ";\n";
    QByteArray big_pasted = big;
    big_pasted.replace(QByteArray(1, '\0'), fffd);
    const struct row {
      const char* name;
      QByteArray clip;
      int part;  // handed over in parts of this size; 0: whole
      QByteArray pasted;
    } rows[] = {
        {"a NUL at the start", QByteArray("\0abc", 4), 0, fffd + "abc"},
        {"a NUL in the middle", QByteArray("abc\0def\x01ghi and more", 20), 0, "abc" + fffd + "def\x01ghi and more"},
        {"a NUL at the end", QByteArray("abc\0", 4), 0, "abc" + fffd},
        {"several NULs, CR LF line ends", QByteArray("a\0\0b\r\n\0c", 8), 0, "a" + fffd + fffd + "b\n" + fffd + "c"},
        {"no NUL, UTF-8", QByteArray("s\xC3\xA9lect 1;"), 0, "s\xC3\xA9lect 1;"},
        {"600 kB handed over in parts", big, 65536, big_pasted},
    };
    for (const row& r : rows) {
      owner o(r.clip, r.part);
      QVERIFY2(o.ready(), r.name);
      editor e;
      e.set_text("[]");
      doc_set_cursor(e.document(), 1);
      e.paste();
      QVERIFY2(e.text() == "[" + r.pasted + "]", r.name);
      // Read directly: the bytes as offered, and nothing where they pass the bound.
      QVERIFY2(x11_clipboard_utf8(5000, 1 << 30) == std::optional<QByteArray>(r.clip), r.name);
      QVERIFY2(!x11_clipboard_utf8(5000, r.clip.size() - 1), r.name);
    }
  }

  // The program's own copy stays with Qt, which holds it whole.
  void our_own_copy_is_pasted_whole() {
    editor e;
    e.set_text(QByteArray("ab\0cd", 5));
    e.sel_all();
    e.copy();
    QVERIFY(QApplication::clipboard()->ownsClipboard());
    doc_clear_selections(e.document());
    doc_set_cursor(e.document(), 5);
    e.paste();
    QCOMPARE(e.text(), QByteArray("ab\0cd", 5) + "ab\xEF\xBF\xBD" "cd");
  }

  // No owner: nothing to read, and paste changes nothing.
  void no_owner_reads_nothing() {
    QApplication::clipboard()->clear();
    {  // a short-lived owner that goes: the selection has no owner then
      owner o("x", 0);
      QVERIFY(o.ready());
    }
    QTRY_VERIFY(!x11_clipboard_utf8(2000, 100));
    editor e;
    e.set_text("abc");
    e.paste();
    QCOMPARE(e.text(), QByteArray("abc"));
  }
};

// A private X display for the test's QApplication: Xvfb picks a free number and writes it.
int main(int argc, char** argv) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty() || argc < 2) return 1;
  owner_program = QString::fromLocal8Bit(argv[1]);
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server.waitForReadyRead(20000)) return 1;
  const QByteArray display = ":" + server.readLine().trimmed();
  qputenv("DISPLAY", display);
  qputenv("QT_QPA_PLATFORM", "xcb");
  int status;
  {
    QApplication app(argc, argv);
    paste_x11_test t;
    QStringList args = app.arguments();
    args.removeAt(1);  // the owner program
    status = QTest::qExec(&t, args);
  }
  server.terminate();
  server.waitForFinished(10000);
  return status;
}

#include "paste_x11_test.moc"
