// The transfers as the tree's actions run them: dialog titles and preset names from a fixed
// clock, the exact statements, the outcome boxes, and local files in client mode.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "transfer_dlg/import_csv_dlg.h"
#include "dbops/load_tab_dlg.h"
#include "dbops/save_tab_dlg.h"
#include "dbops/transfers.h"
#include "query/db_ctx.h"
#include "query/transfer_sql.h"
#include "tests/dbops/dbops_support.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/child.h"
#include "tests/peer/fault_proxy.h"
#include "tests/support/wait_dialog.h"
#include "tests/support/waits.h"
#include "query/wire.h"

using namespace dbops_test;

namespace {

using ruv::test::child;

// The stamp that preset file names carry under the fixture's fixed clock: two-digit year, month,
// day, then hour, minute and second, joined by dashes and underscores.
const QString stamp = QStringLiteral("24-05-09_14_03_07");

// Each test builds its own fixture, so the scripted server's statement list, the prompt's queued
// answers and the recorded boxes start empty every time.
struct fixture {
  server srv;
  // This context has no log pane. Tests that check the log build a second context over a QTextEdit
  // of their own.
  db_ctx ctx{kk::adt::string_from_cstr("ruv_mdb"), nullptr};
  ruv::test::scripted_prompt prompt;
  ruv::test::fixed_clock clock{QDateTime(QDate(2024, 5, 9), QTime(14, 3, 7))};
  QWidget parent;
  // This is the last box's title and text, joined by " | ". It is empty when no box was shown,
  // which lets tests compare a whole outcome in one string.
  QString box() const { return prompt.boxes.empty() ? QString() : prompt.boxes.back().title + " | " + prompt.last_text(); }
  // Client mode with its warning answered Yes, the local path chosen through the browse button.
  void go_client(QWidget* dlg, const QString& path) {
    // The Yes is queued before the key press because the client-mode warning is asked while the
    // group box toggles. The prompt then takes the answer from this queue.
    prompt.answers.push_back(QMessageBox::Yes);
    QTest::keyClick(child<QGroupBox>(dlg, "c_gb"), Qt::Key_Space);
    // The chooser's answer is queued before the browse click for the same reason. The path is the
    // file the chooser returns.
    prompt.files.push_back({path});
    child<QToolButton>(dlg, "path_tb")->click();
  }
  void replace(QWidget* dlg) {
    // Ticking the replace box asks a question of its own. The queued Yes keeps the box ticked.
    prompt.answers.push_back(QMessageBox::Yes);
    child<QCheckBox>(dlg, "rep_cb")->click();
  }
};

QByteArray read(const QString& path) {
  QFile f(path);
  // A missing file reads as "<missing>", so comparing it against expected contents fails with a
  // visible value rather than matching an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A client restore of a file of "ab\n" in dir, chosen in dlg; returns the file's path.
QString client_restore(fixture& f, load_tab_dlg& dlg, const QTemporaryDir& dir) {
  // The file holds the three bytes a, b and newline. In the restore statement they appear as
  // \x61\x62\x0a.
  const QString path = dir.filePath("db.rbk");
  write(path, "ab\n");
  prepare_restore(dlg);
  f.go_client(&dlg, path);
  return path;
}

}  // namespace

class transfers_test : public QObject {
  Q_OBJECT

 private slots:
  void export_server_with_replace();
  void import_typed_separator_refused_by_server();
  void save_and_load_server();
  void load_sql_format_without_name_and_empty_path();
  void backup_client_into_existing_file_data();
  void backup_client_into_existing_file();
  void an_existing_file_is_the_replace_box_s_choice_data();
  void an_existing_file_is_the_replace_box_s_choice();
  void client_refusals_say_why_data();
  void client_refusals_say_why();
  void restore_client_sends_the_file();
  void a_client_upload_is_logged_by_its_head_and_length_data();
  void a_client_upload_is_logged_by_its_head_and_length();
  void client_writes_that_fail_say_why_data();
  void client_writes_that_fail_say_why();
  void client_uploads_refused_say_why_data();
  void client_uploads_refused_say_why();
  void a_transfer_whose_answer_was_lost_says_so();
  void a_cancelled_or_unsent_transfer_says_what_became_of_it_data();
  void a_cancelled_or_unsent_transfer_says_what_became_of_it();
};

void transfers_test::export_server_with_replace() {
  fixture f;
  import_csv_dlg dlg;
  // The slash in the table name shows up twice: the table becomes [a/b] in the statement, and a_b
  // in the preset file name.
  prepare_export(dlg, "a/b");
  QCOMPARE(dlg.windowTitle(), QStringLiteral("export table: a/b to csv/csvs file"));
  QCOMPARE(child<QLineEdit>(&dlg, "s_path_le")->text(), "a_b_" + stamp + ".csv");
  // On an export the replace box is shown. On an import it is hidden, as the next test checks.
  QVERIFY(!child<QCheckBox>(&dlg, "rep_cb")->isHidden());
  f.replace(&dlg);
  // Separator index 1 is expected to be ";". With replace on, the path is written as path+= rather
  // than path=.
  child<QComboBox>(&dlg, "sp_cmb")->setCurrentIndex(1);
  f.srv.ok();
  QVERIFY(run_export(&f.ctx, &f.parent, "a/b", dlg));
  QCOMPARE(f.srv.statements(),
           QStringList{"select * from [a/b] export as csv split by \";\" path+=\"a_b_" + stamp + ".csv\";"});
  QCOMPARE(f.box(), "export table result | export table 'a/b' to file 'a_b_" + stamp + ".csv' is successful!");
}

void transfers_test::import_typed_separator_refused_by_server() {
  fixture f;
  import_csv_dlg dlg;
  prepare_import(dlg, "t");
  QCOMPARE(dlg.windowTitle(), QStringLiteral("import data from csv/csvs file to table: t"));
  QVERIFY(child<QCheckBox>(&dlg, "rep_cb")->isHidden());
  child<QRadioButton>(&dlg, "csvs_rb")->click();
  // A typed separator of a quote and a bar reaches the statement as the escapes \x22\x7c. The
  // server's failure then makes run_import return false with an "is failed!" box.
  child<QComboBox>(&dlg, "sp_cmb")->setEditText("\"|");
  f.srv.fail();
  QVERIFY(!run_import(&f.ctx, &f.parent, "t", dlg));
  QCOMPARE(f.srv.statements(),
           QStringList{"import t from csvs split by \"\\x22\\x7c\" path=\"t_" + stamp + ".csv\";"});
  QCOMPARE(f.box(), "import table result | import file 't_" + stamp + ".csv' to table 't' is failed!");
}

void transfers_test::save_and_load_server() {
  fixture f;
  save_tab_dlg save;
  prepare_save(save, "t");
  QCOMPARE(save.windowTitle(), QStringLiteral("save table 't' to file"));
  // Choosing the sql format changes the statement to "as sql", but the preset name keeps its .bin
  // ending.
  child<QRadioButton>(&save, "sql_rb")->click();
  f.srv.ok();
  QVERIFY(run_save(&f.ctx, &f.parent, "t", save));
  QCOMPARE(f.box(), "save table result | save table 't' to file 't_" + stamp + ".bin' is successful!");

  load_tab_dlg load;
  prepare_load(load);
  QCOMPARE(load.windowTitle(), QStringLiteral("load table from file"));
  // The load dialog has no preset path, unlike save and export.
  QCOMPARE(child<QLineEdit>(&load, "s_path_le")->text(), QString());
  child<QLineEdit>(&load, "tab_le")->setText("t2");
  load.set_path("p.bin");
  f.srv.fail();
  QVERIFY(!run_load(&f.ctx, &f.parent, load));
  // One server serves both dialogs, so its statement list holds the save and the load in order.
  QCOMPARE(f.srv.statements(), (QStringList{"save t as sql path=\"t_" + stamp + ".bin\";", "load t2 from bin path=\"p.bin\";"}));
  QCOMPARE(f.box(), QStringLiteral("load table result | load file 'p.bin' to as table 't2' is failed!"));
}

void transfers_test::load_sql_format_without_name_and_empty_path() {
  fixture f;
  load_tab_dlg dlg;
  prepare_load(dlg);
  child<QRadioButton>(&dlg, "sql_rb")->click();
  // An empty path stops the load before anything is sent or shown, so run_load returns false with
  // no box.
  QVERIFY(!run_load(&f.ctx, &f.parent, dlg));  // no path: nothing sent, nothing shown
  QVERIFY(f.prompt.boxes.empty());
  dlg.set_path("/srv/x.sql");
  f.srv.ok();
  QVERIFY(run_load(&f.ctx, &f.parent, dlg));
  // In the sql format no table name is typed. The statement carries the fixed placeholder
  // ignored_table_name, and the box leaves the name out.
  QCOMPARE(f.srv.statements(), QStringList{"load ignored_table_name from sql path=\"/srv/x.sql\";"});
  QCOMPARE(f.box(), QStringLiteral("load table result | load file '/srv/x.sql' as table is successful!"));

  load_tab_dlg restore;
  prepare_restore(restore);
  QVERIFY(child<QLineEdit>(&restore, "tab_le")->isHidden());
  QCOMPARE(restore.windowTitle(), QStringLiteral("restore database from file"));
  child<QLineEdit>(&restore, "s_path_le")->clear();
  QVERIFY(!run_restore(&f.ctx, &f.parent, restore));
  // After the cleared path, the counts are unchanged from the earlier load: one statement and one
  // box. So the restore sent nothing and showed nothing.
  QCOMPARE(f.srv.statements().size(), 1);
  QCOMPARE(f.prompt.boxes.size(), size_t(1));
}

void transfers_test::backup_client_into_existing_file_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<bool>("replace");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("outcome");
  QTest::addColumn<bool>("sent");  // refused here: nothing goes to the server
  // Each row gives, in order: whether the file exists beforehand, whether replace is ticked, the
  // file's contents afterwards, the outcome word in the box, and whether the backup statement went
  // out.
  QTest::newRow("new file") << false << false << QByteArray("ABC") << "successful" << true;
  QTest::newRow("existing, kept") << true << false << QByteArray("old") << "failed" << false;
  QTest::newRow("existing, replaced") << true << true << QByteArray("ABC") << "successful" << true;
}

void transfers_test::backup_client_into_existing_file() {
  QFETCH(bool, exists);
  QFETCH(bool, replace);
  QFETCH(QByteArray, file);
  QFETCH(QString, outcome);
  QFETCH(bool, sent);
  fixture f;
  QTemporaryDir dir;
  const QString path = dir.filePath("db.rbk");
  if (exists) write(path, "old");
  save_tab_dlg dlg;
  prepare_backup(dlg);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("backup database to file"));
  QCOMPARE(child<QLineEdit>(&dlg, "s_path_le")->text(), "ruv_mdb_" + stamp + ".rbk");
  f.go_client(&dlg, path);
  // The chooser's caption is checked through the prompt's record of the choosers it answered.
  QCOMPARE(f.prompt.choosers.back().caption, QStringLiteral("set database file's path"));
  if (replace) f.replace(&dlg);
  // The reply is two rows in a raw column. The data rows give the file they are expected to leave.
  f.srv.rows({{"4142"}, {"43"}}, {"raw"});
  QCOMPARE(run_backup(&f.ctx, &f.parent, dlg), outcome == "successful");
  QCOMPARE(f.srv.statements(), sent ? QStringList{"backup as bin as raw;"} : QStringList{});
  QString box = "backup result(Client) | backup database to file '" + path + "' is " + outcome + "!";
  // A refusal adds a second line with the reason. The file keeps "old" because nothing was sent.
  if (!sent) box += "\nthe file '" + path + "' already exists and the replace mode is off";
  QCOMPARE(f.box(), box);
  QCOMPARE(read(path), file);
}

// A client-mode file chosen through the browse button: the chooser asks nothing over an
// existing file, so the one question about replacing it is the replace box's, and the box
// alone decides whether it is replaced.
void transfers_test::an_existing_file_is_the_replace_box_s_choice_data() {
  QTest::addColumn<int>("op");  // 0 export, 1 save table, 2 backup
  QTest::addColumn<bool>("replace");
  QTest::addColumn<QByteArray>("file");  // afterwards
  QTest::addColumn<QStringList>("questions");
  // The client-mode warning is always the first question. The replace question follows only when
  // the replace box is ticked.
  const QString client = "client mode information", replacing = "replace mode information";
  for (int op : {0, 1, 2}) {
    const QByteArray name = QByteArray::number(op);
    QTest::newRow(name + " replace off") << op << false << QByteArray("old") << QStringList{client};
    // Afterwards, an export leaves the reply's text 4142 as the file, while save and backup leave
    // AB.
    QTest::newRow(name + " replace on") << op << true << QByteArray(op == 0 ? "4142" : "AB")
                                        << QStringList{client, replacing};
  }
}

void transfers_test::an_existing_file_is_the_replace_box_s_choice() {
  QFETCH(int, op);
  QFETCH(bool, replace);
  QFETCH(QByteArray, file);
  QFETCH(QStringList, questions);
  fixture f;
  QTemporaryDir dir;
  const QString path = dir.filePath("old.bin");
  write(path, "old");
  // The dialog is owned through its QDialog base. Each run_ call casts it back to the type that op
  // chose.
  std::unique_ptr<QDialog> dlg;
  if (op == 0) {
    auto* d = new import_csv_dlg;
    prepare_export(*d, "t");
    dlg.reset(d);
  } else {
    auto* d = new save_tab_dlg;
    op == 1 ? prepare_save(*d, "t") : prepare_backup(*d);
    dlg.reset(d);
  }
  f.go_client(dlg.get(), path);
  // Exactly one chooser is expected, of the save kind, with its own overwrite question turned off.
  QCOMPARE(f.prompt.choosers.size(), size_t(1));
  QCOMPARE(f.prompt.choosers[0].kind, QStringLiteral("save"));
  QVERIFY(!f.prompt.choosers[0].asks_overwrite);
  if (replace) f.replace(dlg.get());
  f.srv.rows({{"4142"}}, {"raw"});
  bool ok = false;
  if (op == 0) ok = run_export(&f.ctx, &f.parent, "t", *static_cast<import_csv_dlg*>(dlg.get()));
  if (op == 1) ok = run_save(&f.ctx, &f.parent, "t", *static_cast<save_tab_dlg*>(dlg.get()));
  if (op == 2) ok = run_backup(&f.ctx, &f.parent, *static_cast<save_tab_dlg*>(dlg.get()));
  QCOMPARE(ok, replace);
  QCOMPARE(f.srv.statements().size(), replace ? 1 : 0);
  QCOMPARE(read(path), file);
  QStringList asked;
  // Boxes with the Information icon are outcomes, not questions, so they are left out of the list
  // of questions.
  for (const auto& b : f.prompt.boxes)
    if (b.icon != QMessageBox::Information) asked << b.title;
  QCOMPARE(asked, questions);
  const QString outcome = f.prompt.last_text();
  QVERIFY2(outcome.contains(replace ? " is successful!" : " is failed!"), qPrintable(outcome));
  if (!replace) QVERIFY2(outcome.endsWith("already exists and the replace mode is off"), qPrintable(outcome));
}

void transfers_test::client_refusals_say_why_data() {
  QTest::addColumn<int>("op");  // 0 export, 1 save table, 2 backup
  QTest::addColumn<QString>("target");  // under the temporary folder
  QTest::addColumn<QString>("why");     // %1 the path
  // Three refusals are tried for each of the three writing operations. The texts use strerror so
  // they match the platform's wording.
  for (int op : {0, 1, 2}) {
    const QByteArray name = QByteArray::number(op);
    QTest::newRow(name + " existing, replace off")
        << op << "old.csv" << "the file '%1' already exists and the replace mode is off";
    QTest::newRow(name + " a folder") << op << "sub" << "'%1' is a folder";
    QTest::newRow(name + " no such folder")
        << op << "none/x.csv" << QString("no file can be written at '%1': ") + std::strerror(ENOENT);
  }
}

void transfers_test::client_refusals_say_why() {
  QFETCH(int, op);
  QFETCH(QString, target);
  QFETCH(QString, why);
  fixture f;
  QTemporaryDir dir;
  // The same layout is made for every row: old.csv holding "old", and an empty folder sub. The
  // target then picks which of them, or a path under a missing folder, is written to.
  write(dir.filePath("old.csv"), "old");
  QDir(dir.path()).mkdir("sub");
  const QString path = dir.filePath(target);
  bool ok = true;
  if (op == 0) {
    import_csv_dlg dlg;
    prepare_export(dlg, "t");
    f.go_client(&dlg, path);
    ok = run_export(&f.ctx, &f.parent, "t", dlg);
  } else {
    save_tab_dlg dlg;
    op == 1 ? prepare_save(dlg, "t") : prepare_backup(dlg);
    f.go_client(&dlg, path);
    ok = op == 1 ? run_save(&f.ctx, &f.parent, "t", dlg) : run_backup(&f.ctx, &f.parent, dlg);
  }
  QVERIFY(!ok);
  QCOMPARE(f.srv.statements(), QStringList{});  // refused before anything was sent
  const QStringList lines = f.prompt.last_text().split('\n');
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].endsWith(" is failed!"), qPrintable(lines[0]));
  QCOMPARE(lines[1], why.arg(path));
  // Whatever the row, the existing file keeps its contents.
  QCOMPARE(read(dir.filePath("old.csv")), QByteArray("old"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.csv"});  // no probe left behind
}

void transfers_test::restore_client_sends_the_file() {
  fixture f;
  QTemporaryDir dir;
  load_tab_dlg dlg;
  const QString path = client_restore(f, dlg, dir);
  f.srv.ok();
  QVERIFY(run_restore(&f.ctx, &f.parent, dlg));
  // The client-mode restore sends the file's bytes inline after "from raw". The box title says
  // Client, and the box text keeps its own spelling "frome".
  QCOMPARE(f.srv.statements(), QStringList{"restore from bin from raw \"\\x61\\x62\\x0a\";"});
  QCOMPARE(f.box(), "restore result(Client) | restore database frome file '" + path + "' is successful!");

  load_tab_dlg server_side;
  prepare_restore(server_side);
  // The same restore with a server path names the path instead of sending bytes. Its box title
  // says Server.
  server_side.set_path("/srv/db.rbk");
  f.srv.ok();
  QVERIFY(run_restore(&f.ctx, &f.parent, server_side));
  QCOMPARE(f.srv.statements().last(), QStringLiteral("restore from bin path=\"/srv/db.rbk\";"));
  QCOMPARE(f.prompt.boxes.back().title, QStringLiteral("restore result(Server)"));
}

void transfers_test::a_client_upload_is_logged_by_its_head_and_length_data() {
  QTest::addColumn<int>("op");  // 0 import, 1 load table, 2 restore
  QTest::addColumn<int>("size");
  QTest::addColumn<QString>("shown");  // the statement as the log pane shows it
  const struct {
    int op;
    const char* head;
  } ops[] = {{0, "import t from csv split by \",\""}, {1, "load t from bin"}, {2, "restore from bin"}};
  const struct {
    int size;
    // 1536 * 1024 + 1000 = 1573864 bytes, which is 1573864 / 1048576 ≈ 1.501 MiB. It is expected
    // to show as "1.5 MiB".
    const char* length;
  } sizes[] = {{3, "3 bytes"}, {1536 * 1024 + 1000, "1.5 MiB"}};
  for (const auto& o : ops)
    for (const auto& z : sizes)
      QTest::newRow(QByteArray::number(o.op) + " " + z.length)
          << o.op << z.size << QString(o.head) + " from raw \"... (" + z.length + " in all)";
}

// The log shows what a client-mode upload did, not the file's escapes: its head and the
// file's length. The server still receives the whole file.
void transfers_test::a_client_upload_is_logged_by_its_head_and_length() {
  QFETCH(int, op);
  QFETCH(int, size);
  QFETCH(QString, shown);
  fixture f;
  QTextEdit pane;
  // A context of the test's own with a pane, so the log the upload writes can be read.
  db_ctx ctx(kk::adt::string_from_cstr("ruv_mdb"), &pane);
  QTemporaryDir dir;
  const QString path = dir.filePath("data.bin");
  // The file is all 'a' bytes, so the statement's tail is \x61 repeated once per byte, checked
  // below against the server's copy.
  write(path, QByteArray(size, 'a'));
  f.srv.ok();
  bool ok = false;
  if (op == 0) {
    import_csv_dlg dlg;
    prepare_import(dlg, "t");
    f.go_client(&dlg, path);
    ok = run_import(&ctx, &f.parent, "t", dlg);
  } else {
    load_tab_dlg dlg;
    if (op == 1) {
      prepare_load(dlg);
      child<QLineEdit>(&dlg, "tab_le")->setText("t");
    } else {
      prepare_restore(dlg);
    }
    f.go_client(&dlg, path);
    ok = op == 1 ? run_load(&ctx, &f.parent, dlg) : run_restore(&ctx, &f.parent, dlg);
  }
  QVERIFY(ok);
  QCOMPARE(f.srv.statements().size(), 1);
  QVERIFY(f.srv.statements()[0].endsWith(QString(" from raw \"") + QString("\\x61").repeated(size) + "\";"));
  // The pane's second line is the shortened statement, and its third line the outcome.
  const QStringList lines = pane.toPlainText().split('\n');
  QVERIFY2(lines.size() >= 3, qPrintable(pane.toPlainText()));
  QCOMPARE(lines[1].trimmed(), shown);
  QVERIFY(lines[2].contains("successful"));
  // No escape from the file reaches the log, whatever its size.
  QVERIFY(!pane.toPlainText().contains("\\x"));
}

void transfers_test::client_writes_that_fail_say_why_data() {
  QTest::addColumn<int>("op");  // 0 export, 1 save table, 2 backup
  for (int op : {0, 1, 2}) QTest::newRow(QByteArray::number(op)) << op;
}

// The reply came, the local file could not take it: the box gives the system's reason. A full
// disk is /dev/full (written in place: nothing may be renamed over a device).
void transfers_test::client_writes_that_fail_say_why() {
  QFETCH(int, op);
  QFileInfo full("/dev/full");
  // /dev/full accepts opening for writing but fails every write with ENOSPC. Without it the test
  // is skipped.
  if (!full.exists() || !full.isWritable()) QSKIP("no writable /dev/full here");
  fixture f;
  f.srv.rows({{"4142"}, {"43"}}, {"raw"});
  const QString path = QStringLiteral("/dev/full");
  bool ok = true;
  if (op == 0) {
    import_csv_dlg dlg;
    prepare_export(dlg, "t");
    f.go_client(&dlg, path);
    // /dev/full already exists, so replace must be on for the write to be tried at all.
    f.replace(&dlg);
    ok = run_export(&f.ctx, &f.parent, "t", dlg);
  } else {
    save_tab_dlg dlg;
    op == 1 ? prepare_save(dlg, "t") : prepare_backup(dlg);
    f.go_client(&dlg, path);
    f.replace(&dlg);
    ok = op == 1 ? run_save(&f.ctx, &f.parent, "t", dlg) : run_backup(&f.ctx, &f.parent, dlg);
  }
  QVERIFY(!ok);
  // The statement was sent and answered, so the failure came only from writing the local file.
  QCOMPARE(f.srv.statements().size(), 1);
  const QStringList lines = f.prompt.last_text().split('\n');
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].endsWith(" is failed!"), qPrintable(lines[0]));
  QCOMPARE(lines[1], QString("the file '/dev/full' could not be written: ") + std::strerror(ENOSPC));
  // The device must still be a device: the write went into it in place and did not replace it with
  // a regular file.
  QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());  // still the device
}

void transfers_test::client_uploads_refused_say_why_data() {
  QTest::addColumn<int>("op");  // 0 import, 1 load table, 2 restore
  QTest::addColumn<QString>("file");
  QTest::addColumn<qint64>("size");  // -1: none
  QTest::addColumn<QString>("why");  // %1 the path
  for (int op : {0, 1, 2}) {
    const QByteArray name = QByteArray::number(op);
    // 600 MiB make 2.4 GiB of escapes: more than a statement's 32-bit length (sparse, nothing written).
    QTest::newRow(name + " too big") << op << "big.bin" << (qint64(600) << 20)
                                     << "the file '%1' has 629145600 bytes, more than the %2 bytes one statement can carry";
    QTest::newRow(name + " empty") << op << "empty.bin" << qint64(0) << "the file '%1' is empty, nothing was sent";
    // A size of -1 means no file is made: missing.bin stays absent, and sub is the folder made in
    // the test.
    QTest::newRow(name + " missing") << op << "missing.bin" << qint64(-1)
                                     << QString("the file '%1' could not be read: ") + std::strerror(ENOENT);
    QTest::newRow(name + " a folder") << op << "sub" << qint64(-1)
                                      << QString("the file '%1' could not be read: ") + std::strerror(EISDIR);
  }
}

void transfers_test::client_uploads_refused_say_why() {
  QFETCH(int, op);
  QFETCH(QString, file);
  QFETCH(qint64, size);
  QFETCH(QString, why);
  fixture f;
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  const QString path = dir.filePath(file);
  if (size >= 0) {
    write(path, "");
    // Resizing an empty file makes it sparse, so the 600 MiB row writes no data.
    QVERIFY(QFile::resize(path, size));
  }
  bool ok = true;
  QString head;
  if (op == 0) {
    import_csv_dlg dlg;
    prepare_import(dlg, "t");
    f.go_client(&dlg, path);
    ok = run_import(&f.ctx, &f.parent, "t", dlg);
    head = "import t from csv split by \",\"";
  } else {
    load_tab_dlg dlg;
    if (op == 1) {
      prepare_load(dlg);
      child<QLineEdit>(&dlg, "tab_le")->setText("t");
      head = "load t from bin";
    } else {
      prepare_restore(dlg);
      head = "restore from bin";
    }
    f.go_client(&dlg, path);
    ok = op == 1 ? run_load(&f.ctx, &f.parent, dlg) : run_restore(&f.ctx, &f.parent, dlg);
  }
  QVERIFY(!ok);
  QCOMPARE(f.srv.statements(), QStringList{});
  const QStringList lines = f.prompt.last_text().split('\n');
  QCOMPARE(lines.size(), 2);
  QVERIFY2(lines[0].endsWith(" is failed!"), qPrintable(lines[0]));
  // 13 is the length of ' from raw "' (11 characters) plus the closing '";' (2 characters). For
  // restore, (2147483647 - 16 - 13) / 4 gives 536870904 bytes.
  const QString limit = QString::number((qint64(INT32_MAX) - head.size() - 13) / 4);
  QCOMPARE(lines[1], why.contains("%2") ? why.arg(path, limit) : why.arg(path));
}

// The statement went out and the connection failed before its answer: not "refused", and the
// server may have done it; the box offers the reconnect it is given (No by default).
void transfers_test::a_transfer_whose_answer_was_lost_says_so() {
  fixture f;
  // The proxy sits between client and server. Its rule cuts the connection once a statement
  // containing "import" passes, so the statement leaves and its answer never comes back.
  peer::fault_proxy proxy(f.srv.peer.port());
  proxy.add_rule(peer::on_statement(peer::fault::cut, "import"));
  QVERIFY(ruv::wire_connect("127.0.0.1", proxy.port(), "u", "p"));
  QTemporaryDir dir;
  const QString path = dir.filePath("in.csv");
  write(path, "1,a\n");
  import_csv_dlg dlg;
  prepare_import(dlg, "t");
  f.go_client(&dlg, path);
  f.srv.ok();
  int reconnects = 0;
  // The reconnect callback only counts calls. The later check shows it did not run, matching the
  // box's default of No.
  QVERIFY(!run_import(&f.ctx, &f.parent, "t", dlg, [&] { ++reconnects; }));
  QCOMPARE(proxy.counts().cuts, size_t(1));
  const QStringList lines = f.prompt.last_text().split('\n');
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], "import file '" + path + "' to table 't' is of unknown outcome!");
  QVERIFY2(lines[1].startsWith("the connection to the server was lost (") &&
               lines[1].endsWith("); the server may have carried the transfer out"),
           qPrintable(lines[1]));
  QCOMPARE(lines[2], QStringLiteral("reconnect now?"));
  QCOMPARE(f.prompt.boxes.back().default_button, QMessageBox::No);
  QCOMPARE(reconnects, 0);
  // The failure is recorded as lost, not refused. The wire end was also told that the connection
  // ended.
  QCOMPARE(last_transfer_failure().fault, transfer_fault::lost);
  QVERIFY(ruv::wire_end_was_told());
}

// A transfer waited for at a Cancel after its statement went out may have been carried out; one
// that was never sent (no connection) says so. Either way one box, and the log's entry agrees.
void transfers_test::a_cancelled_or_unsent_transfer_says_what_became_of_it_data() {
  QTest::addColumn<bool>("connected");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("entry");
  QTest::newRow("cancelled in flight")
      << true
      << "restore result(Client) | restore database frome file '%1' is of unknown outcome!\nthe wait for the server "
         "was cancelled after the transfer was sent, the connection is closed; the server may have carried the "
         "transfer out"
      << "result: outcome unknown\nsent, outcome unknown: the server may have carried it out; the wait for the "
         "server was cancelled, the connection is closed.";
  QTest::newRow("no connection")
      << false
      << "restore result(Client) | restore database frome file '%1' is not done!\nnot sent: there is no connection to "
         "the server."
      << "result: not sent\nnot sent: there is no connection to the server.";
}
void transfers_test::a_cancelled_or_unsent_transfer_says_what_became_of_it() {
  QFETCH(bool, connected);
  QFETCH(QString, box);
  QFETCH(QString, entry);
  // The hold is declared before the fixture so it is destroyed after it. The server's thread waits
  // on the hold until it is released.
  ruv::test::hold held;  // outlives the server, whose thread waits on it
  fixture f;
  QTextEdit log;
  db_ctx ctx(kk::adt::string_from_cstr("ruv_mdb"), &log);
  QTemporaryDir dir;
  load_tab_dlg dlg;
  const QString path = client_restore(f, dlg, dir);
  if (connected) {
    peer::reply_plan stalled;
    // The stalled reply blocks the server's thread inside produce until the hold is released, so
    // the client is left waiting.
    stalled.produce = [&held](char*, size_t) -> size_t {
      held.wait();
      return 0;
    };
    f.srv.peer.push_reply(stalled);
    // Once the server has logged the statement, the wait is cancelled. The cancel then comes after
    // the transfer was sent.
    ruv::test::once([&] { return f.srv.statements().size() >= 1; }, [] { ruv::wire_cancel(); });
  } else {
    // Closing the connection beforehand makes the restore a transfer that was never sent.
    ruv::wire_exit();
  }
  // The count is taken after the client-mode setup, which shows boxes of its own, so only the
  // restore's outcome box is counted.
  const size_t boxes_before = f.prompt.boxes.size();
  int reconnects = 0;
  QVERIFY(!run_restore(&ctx, &f.parent, dlg, [&] { ++reconnects; }));
  // The release comes after the run, so the server's thread can finish before the fixture goes.
  held.release();
  QCOMPARE(f.prompt.boxes.size(), boxes_before + 1);
  QCOMPARE(f.box(), box.arg(path));
  // The box offers only Ok, with no reconnect question, in both rows.
  QCOMPARE(f.prompt.boxes.back().buttons, QMessageBox::Ok);
  QCOMPARE(reconnects, 0);
  QCOMPARE(f.srv.statements().size(), connected ? 1 : 0);
  QVERIFY2(log.toPlainText().contains(entry), qPrintable(log.toPlainText()));
  // Both rows leave the client without a connection: one closed by the cancel, the other before
  // the run.
  QVERIFY(!ruv::wire_connected());
}

QTEST_MAIN(transfers_test)
#include "transfers_test.moc"
