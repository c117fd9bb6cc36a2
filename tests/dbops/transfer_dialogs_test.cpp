// The transfer dialogs driven as a user would: keys and clicks on their widgets, boxes and
// file choosers answered by the scripted prompt.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "dbops/file_names.h"
#include "transfer_dlg/import_csv_dlg.h"
#include "dbops/load_tab_dlg.h"
#include "dbops/save_tab_dlg.h"
#include "ui_base/utf8.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/child.h"

namespace {

using ruv::test::child;

// A checkable group box toggled from the keyboard: the box flips, then clicked(bool).
void toggle(QGroupBox* gb) { QTest::keyClick(gb, Qt::Key_Space); }

// Converts the dialogs' kk strings so they can be compared with QString literals.
QString text(const kk::adt::string::string& s) { return utf8_text(s); }

// Client mode chosen and its warning answered Yes: the browse button is enabled only then.
void go_client(QWidget* dlg, ruv::test::scripted_prompt& prompt) {
  // The answer is queued before the toggle, because the toggle shows the warning at once and reads
  // the queue.
  prompt.answers.push_back(QMessageBox::Yes);
  toggle(child<QGroupBox>(dlg, "c_gb"));
}

// Title of the warning shown when switching between server and client mode.
const QString client_title = QStringLiteral("client mode information");

}  // namespace

// Each slot builds its own dialogs and scripted_prompt, so the recorded boxes and file choosers
// belong only to that slot.
class transfer_dialogs_test : public QObject {
  Q_OBJECT

 private slots:
  void preset_names_data();
  void preset_names();
  void stamp_digits_ignore_locale();
  void import_path_follows_group_and_empty_path_is_refused();
  void client_warning_no_keeps_server_yes_asks_once();
  void separator_data();
  void separator();
  void import_mode_never_replaces();
  void export_browse_saves_import_browse_opens();
  void load_accept_checks_name_then_path_before_shown();
  void load_sql_format_and_restore_ask_for_a_path_only();
  void load_warning_refused_from_server_group_disables_client_edit();
  void load_db_mode_browse_offers_backups();
  void save_replace_warning_once();
  void save_client_group_empty_path_refused();
  void save_db_mode_browse_offers_backups();
  void save_browse_starts_on_the_chosen_format();
};

void transfer_dialogs_test::preset_names_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("expected");
  QTest::newRow("plain") << "t" << ".csv" << "t_24-05-09_14_03_07.csv";
  QTest::newRow("separators") << "a/b\\c" << ".bin" << "a_b_c_24-05-09_14_03_07.bin";
  // The seven refused characters between x and y give seven underscores.
  QTest::newRow("windows refused") << "x:*?\"<>|y" << ".csv" << "x_______y_24-05-09_14_03_07.csv";
  QTest::newRow("control") << QString("l\nm\tn") << ".csv" << "l_m_n_24-05-09_14_03_07.csv";
  QTest::newRow("letters kept") << QString::fromUtf8("名 字.x") << ".bin"
                                << QString::fromUtf8("名 字.x_24-05-09_14_03_07.bin");
}

void transfer_dialogs_test::preset_names() {
  QFETCH(QString, table);
  QFETCH(QString, ext);
  QFETCH(QString, expected);
  // The 999 milliseconds are dropped, not rounded, so the seconds stay 07.
  ruv::test::fixed_clock clock(QDateTime(QDate(2024, 5, 9), QTime(14, 3, 7, 999)));
  QCOMPARE(preset_table_file(table, ext), expected);
  // The backup name uses the same stamp after the prefix "ruv_mdb" with the .rbk extension.
  QCOMPARE(preset_db_file(), QStringLiteral("ruv_mdb_24-05-09_14_03_07.rbk"));
}

void transfer_dialogs_test::stamp_digits_ignore_locale() {
  ruv::test::fixed_clock clock(QDateTime(QDate(2031, 12, 1), QTime(9, 8, 7)));
  const QLocale before;
  // The default locale is switched to one whose native digits are not ASCII. The old default is
  // restored before comparing, so a failed comparison does not leave the locale changed for later
  // slots.
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  const QString stamp = transfer_stamp();
  QLocale::setDefault(before);
  // 2031-12-01 09:08:07 gives year 31, month 12, day 01 and time 09_08_07, all in ASCII digits
  // with leading zeros.
  QCOMPARE(stamp, QStringLiteral("31-12-01_09_08_07"));
}

void transfer_dialogs_test::import_path_follows_group_and_empty_path_is_refused() {
  ruv::test::scripted_prompt prompt;
  prompt.answers = {QMessageBox::Yes};
  import_csv_dlg dlg;
  // set_path presets the path; path() returns the path of the active group, here the server group.
  dlg.set_path("t_1.csv");
  QCOMPARE(text(dlg.path()), QStringLiteral("t_1.csv"));
  QVERIFY(!dlg.is_client());

  // With the server path cleared, accept keeps the dialog open and shows one information box.
  child<QLineEdit>(&dlg, "s_path_le")->clear();
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.size(), size_t(1));
  QCOMPARE(prompt.boxes[0].title, QStringLiteral("import path information"));
  QCOMPARE(prompt.boxes[0].text, QStringLiteral("the input path is empty."));

  prompt.answers = {QMessageBox::Yes};
  // Switching to client mode unchecks the server group. path() then reads the client path, which
  // still holds the preset value even though the server field was cleared.
  toggle(child<QGroupBox>(&dlg, "c_gb"));
  QVERIFY(dlg.is_client());
  QVERIFY(!child<QGroupBox>(&dlg, "s_gb")->isChecked());
  QCOMPARE(text(dlg.path()), QStringLiteral("t_1.csv"));
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));

  import_csv_dlg exp;
  // In export mode the same empty-path refusal uses an export title.
  exp.set_export_mode();
  child<QLineEdit>(&exp, "s_path_le")->clear();
  exp.accept();
  QCOMPARE(prompt.boxes.back().title, QStringLiteral("export path information"));
  QCOMPARE(exp.result(), int(QDialog::Rejected));
}

// The server and client groups are exclusive. Leaving server mode by either group asks, and No
// restores server mode. After one Yes, later switches ask nothing, so three boxes are recorded:
// two refusals and one acceptance.
void transfer_dialogs_test::client_warning_no_keeps_server_yes_asks_once() {
  ruv::test::scripted_prompt prompt;
  import_csv_dlg dlg;
  auto* s = child<QGroupBox>(&dlg, "s_gb");
  auto* c = child<QGroupBox>(&dlg, "c_gb");

  prompt.answers = {QMessageBox::No};
  toggle(c);
  QVERIFY(s->isChecked());
  QVERIFY(!c->isChecked());
  prompt.answers = {QMessageBox::No};
  // Unchecking the server group also asks; a refusal leaves it checked.
  toggle(s);  // unchecking the server group asks too
  QVERIFY(s->isChecked());
  QVERIFY(!c->isChecked());
  QCOMPARE(prompt.boxes.size(), size_t(2));
  QCOMPARE(prompt.boxes[1].title, client_title);
  QCOMPARE(prompt.boxes[1].icon, QMessageBox::Warning);
  QCOMPARE(prompt.boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
  // The warning's default is No, so Enter keeps server mode.
  QCOMPARE(prompt.boxes[1].default_button, QMessageBox::No);

  prompt.answers = {QMessageBox::Yes};
  toggle(c);
  QVERIFY(c->isChecked() && !s->isChecked());
  toggle(s);
  QVERIFY(s->isChecked() && !c->isChecked());
  toggle(c);
  QVERIFY(c->isChecked() && !s->isChecked());
  QCOMPARE(prompt.boxes.size(), size_t(3));
}

// index picks one of the six separator items. typed replaces the edit text, optionally followed by
// Enter. separator() reads the current text either way.
void transfer_dialogs_test::separator_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("enter");
  QTest::addColumn<QString>("expected");
  QTest::newRow("comma") << 0 << QString() << false << ",";
  QTest::newRow("space item") << 2 << QString() << false << " ";
  // The last item shows a backslash and t, but gives a real tab character.
  QTest::newRow("tab item is a real tab") << 5 << QString() << false << "\t";
  QTest::newRow("typed, not entered") << 1 << "|" << false << "|";
  QTest::newRow("typed and entered") << 0 << "||" << true << "||";
  QTest::newRow("typed quote") << 0 << "\"" << false << "\"";
  // Typing the shown text "space" gives that item's value, a single space.
  QTest::newRow("typed the shown text of another item") << 4 << "space" << false << " ";
}

void transfer_dialogs_test::separator() {
  QFETCH(int, index);
  QFETCH(QString, typed);
  QFETCH(bool, enter);
  QFETCH(QString, expected);
  import_csv_dlg dlg;
  auto* cmb = child<QComboBox>(&dlg, "sp_cmb");
  QCOMPARE(cmb->count(), 6);
  QCOMPARE(cmb->itemText(5), QStringLiteral("\\t"));
  cmb->setCurrentIndex(index);
  if (!typed.isEmpty()) {
    // Selecting all first makes the typed keys replace the current text instead of adding to it.
    cmb->lineEdit()->selectAll();
    QTest::keyClicks(cmb->lineEdit(), typed);
    if (enter) QTest::keyClick(cmb->lineEdit(), Qt::Key_Return);
  }
  QCOMPARE(text(dlg.separator()), expected);
}

// In import mode the replace box stays hidden and is_replace stays false. In export mode, checking
// it asks; No leaves it unchecked. After one Yes, later uncheck and recheck ask nothing, so two
// boxes are recorded.
void transfer_dialogs_test::import_mode_never_replaces() {
  ruv::test::scripted_prompt prompt;
  import_csv_dlg dlg;
  auto* rep = child<QCheckBox>(&dlg, "rep_cb");
  QVERIFY(rep->isHidden());
  QVERIFY(!dlg.is_replace());
  dlg.set_export_mode();
  QVERIFY(!rep->isHidden());
  prompt.answers = {QMessageBox::No};
  rep->click();
  QVERIFY(!dlg.is_replace());
  prompt.answers = {QMessageBox::Yes};
  rep->click();
  QVERIFY(dlg.is_replace());
  rep->click();
  rep->click();
  QVERIFY(dlg.is_replace());
  QCOMPARE(prompt.boxes.size(), size_t(2));
  QCOMPARE(prompt.boxes[0].title, QStringLiteral("replace mode information"));
}

void transfer_dialogs_test::export_browse_saves_import_browse_opens() {
  ruv::test::scripted_prompt prompt;
  import_csv_dlg imp;
  imp.set_path("start.csv");
  // Browsing is enabled only after client mode is accepted.
  go_client(&imp, prompt);
  prompt.files = {{"/home/u/in.csv"}};
  child<QToolButton>(&imp, "path_tb")->click();
  QCOMPARE(prompt.choosers.back().kind, QStringLiteral("open"));
  QCOMPARE(prompt.choosers.back().caption, QStringLiteral("select import csv/csvs file"));
  // The open chooser starts at the preset path, and the chosen file fills only the client path;
  // the server path is kept.
  QCOMPARE(prompt.choosers.back().dir, QStringLiteral("start.csv"));
  QCOMPARE(prompt.choosers.back().filter, QStringLiteral("csv files (*.csv);;csvs files (*.csvs);;all files (*.*)"));
  QCOMPARE(child<QLineEdit>(&imp, "c_path_le")->text(), QStringLiteral("/home/u/in.csv"));
  QCOMPARE(child<QLineEdit>(&imp, "s_path_le")->text(), QStringLiteral("start.csv"));

  import_csv_dlg exp;
  exp.set_export_mode();
  exp.set_path("keep.csv");
  go_client(&exp, prompt);
  // The one scripted file was used by the chooser above, so this one returns nothing and the
  // client path keeps its value.
  child<QToolButton>(&exp, "path_tb")->click();  // cancelled
  QCOMPARE(prompt.choosers.back().kind, QStringLiteral("save"));
  QCOMPARE(prompt.choosers.back().caption, QStringLiteral("set export csv/csvs file"));
  QCOMPARE(child<QLineEdit>(&exp, "c_path_le")->text(), QStringLiteral("keep.csv"));
}

void transfer_dialogs_test::load_accept_checks_name_then_path_before_shown() {
  ruv::test::scripted_prompt prompt;
  load_tab_dlg dlg;  // never shown: every child reports isVisible() false
  // With both fields empty, only the name is reported; the path is checked only once a name is
  // given.
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.size(), size_t(1));
  QCOMPARE(prompt.boxes[0].title, QStringLiteral("table name information"));
  QCOMPARE(prompt.boxes[0].text, QStringLiteral("the input table's name is empty."));

  child<QLineEdit>(&dlg, "tab_le")->setText("t");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.back().title, QStringLiteral("table path information"));
  QCOMPARE(prompt.boxes.back().text, QStringLiteral("the input table's path is empty."));

  dlg.set_path("t.bin");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // A successful accept shows no new box.
  QCOMPARE(prompt.boxes.size(), size_t(2));
  QCOMPARE(text(dlg.table_name()), QStringLiteral("t"));
  // The binary format is the default.
  QVERIFY(dlg.is_bin_mode());
}

void transfer_dialogs_test::load_sql_format_and_restore_ask_for_a_path_only() {
  ruv::test::scripted_prompt prompt;
  load_tab_dlg dlg;
  // The SQL format hides the table name field and its label.
  child<QRadioButton>(&dlg, "sql_rb")->click();
  QVERIFY(child<QLineEdit>(&dlg, "tab_le")->isHidden());
  QVERIFY(child<QWidget>(&dlg, "tab_lbl")->isHidden());
  QVERIFY(!dlg.is_bin_mode());
  // No table name is asked for, but a file is: an empty path keeps the dialog open and says so.
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.size(), size_t(1));
  QCOMPARE(prompt.boxes[0].title, QStringLiteral("table path information"));
  QCOMPARE(prompt.boxes[0].text, QStringLiteral("the input table's path is empty."));
  // The box is parented to the dialog.
  QCOMPARE(prompt.boxes[0].parent, static_cast<QWidget*>(&dlg));
  dlg.set_path("t.sql");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(prompt.boxes.size(), size_t(1));
  // The box list is cleared so the restore dialog's boxes are counted from zero.
  prompt.boxes.clear();

  // Going back to binary shows the name field again.
  child<QRadioButton>(&dlg, "bin_rb")->click();
  QVERIFY(!child<QLineEdit>(&dlg, "tab_le")->isHidden());

  load_tab_dlg restore;
  restore.set_db_mode();
  // In database mode with the name hidden, both formats keep the name field hidden.
  restore.hide_table_name();
  // Choosing a format in a restore never asks for a table name.
  for (const char* format : {"sql_rb", "bin_rb"}) {
    child<QRadioButton>(&restore, format)->click();
    QVERIFY(child<QLineEdit>(&restore, "tab_le")->isHidden());
    QVERIFY(child<QWidget>(&restore, "tab_lbl")->isHidden());
  }
  // The binary format was clicked last.
  QVERIFY(restore.is_bin_mode());
  restore.accept();
  QCOMPARE(restore.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.size(), size_t(1));
  // Database mode uses its own title and text for an empty path.
  QCOMPARE(prompt.boxes[0].title, QStringLiteral("path information"));
  QCOMPARE(prompt.boxes[0].text, QStringLiteral("the input database file's path is empty."));
  restore.set_path("db.rbk");
  restore.accept();
  QCOMPARE(restore.result(), int(QDialog::Accepted));
  QCOMPARE(prompt.boxes.size(), size_t(1));
}

void transfer_dialogs_test::load_warning_refused_from_server_group_disables_client_edit() {
  ruv::test::scripted_prompt prompt;
  load_tab_dlg dlg;
  // Refusing the warning leaves the server group checked and the client path edit disabled.
  prompt.answers = {QMessageBox::No};
  toggle(child<QGroupBox>(&dlg, "s_gb"));
  QVERIFY(child<QGroupBox>(&dlg, "s_gb")->isChecked());
  QVERIFY(!dlg.is_client());
  auto* c_path = child<QLineEdit>(&dlg, "c_path_le");
  QVERIFY(!c_path->isEnabled());

  prompt.answers = {QMessageBox::Yes};
  toggle(child<QGroupBox>(&dlg, "c_gb"));
  QVERIFY(dlg.is_client());
  QVERIFY(!c_path->isEnabled());  // stays disabled; the browse button still fills it
  // The scripted file arrives through the browse button, and path() now returns that client path.
  prompt.files = {{"/data/t.bin"}};
  child<QToolButton>(&dlg, "path_tb")->click();
  QCOMPARE(text(dlg.path()), QStringLiteral("/data/t.bin"));
}

// Table mode offers bin then sql files; database mode offers backup files. Both use an open
// chooser.
void transfer_dialogs_test::load_db_mode_browse_offers_backups() {
  ruv::test::scripted_prompt prompt;
  load_tab_dlg tab;
  go_client(&tab, prompt);
  child<QToolButton>(&tab, "path_tb")->click();
  load_tab_dlg db;
  db.set_db_mode();
  go_client(&db, prompt);
  child<QToolButton>(&db, "path_tb")->click();
  QCOMPARE(prompt.choosers.size(), size_t(2));
  QCOMPARE(prompt.choosers[0].kind, QStringLiteral("open"));
  QCOMPARE(prompt.choosers[0].caption, QStringLiteral("select table file's path"));
  QCOMPARE(prompt.choosers[0].filter, QStringLiteral("bin files (*.bin);;sql files (*.sql);;all files (*.*)"));
  QCOMPARE(prompt.choosers[1].kind, QStringLiteral("open"));
  QCOMPARE(prompt.choosers[1].caption, QStringLiteral("select database file's path"));
  QCOMPARE(prompt.choosers[1].filter, QStringLiteral("backup files (*.rbk);;all files (*.*)"));
}

void transfer_dialogs_test::save_replace_warning_once() {
  ruv::test::scripted_prompt prompt;
  save_tab_dlg dlg;
  auto* rep = child<QCheckBox>(&dlg, "rep_cb");
  // No answer is scripted, so the warning's default No answers and the box stays unchecked.
  rep->click();  // Enter on the warning: its default keeps the file
  QVERIFY(!dlg.is_replace());
  QCOMPARE(prompt.boxes.back().default_button, QMessageBox::No);
  QCOMPARE(prompt.boxes.back().icon, QMessageBox::Warning);
  prompt.boxes.clear();
  prompt.answers = {QMessageBox::No};
  // An explicit No also keeps the file.
  rep->click();
  QVERIFY(!dlg.is_replace());
  prompt.answers = {QMessageBox::Yes};
  rep->click();
  QVERIFY(dlg.is_replace());
  // Once accepted, unchecking and checking again ask nothing, so only two boxes follow the clear.
  rep->click();
  QVERIFY(!dlg.is_replace());
  rep->click();
  QVERIFY(dlg.is_replace());
  QCOMPARE(prompt.boxes.size(), size_t(2));
  QCOMPARE(prompt.boxes[1].text,
           QStringLiteral("note: the replace mode will <span style='color:orange'>replace exists file</span>, continue?"));
}

void transfer_dialogs_test::save_client_group_empty_path_refused() {
  ruv::test::scripted_prompt prompt;
  save_tab_dlg dlg;
  // A filled server path does not count: accept checks only the path of the active group.
  child<QLineEdit>(&dlg, "s_path_le")->setText("/srv/t.bin");
  prompt.answers = {QMessageBox::Yes};
  toggle(child<QGroupBox>(&dlg, "c_gb"));
  QVERIFY(dlg.is_client());
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(prompt.boxes.back().title, QStringLiteral("path information"));
  QCOMPARE(prompt.boxes.back().text, QStringLiteral("the input path is empty."));
  // The format can still be changed after the refused accept.
  child<QRadioButton>(&dlg, "sql_rb")->click();
  QVERIFY(!dlg.is_bin_mode());
}

// The database save uses a save chooser that starts at the preset backup name. The chosen file
// fills only the client path.
void transfer_dialogs_test::save_db_mode_browse_offers_backups() {
  ruv::test::scripted_prompt prompt;
  save_tab_dlg dlg;
  dlg.set_db_mode();
  dlg.set_path("ruv_mdb_x.rbk");
  go_client(&dlg, prompt);
  prompt.files = {{"/b/x.rbk"}};
  child<QToolButton>(&dlg, "path_tb")->click();
  QCOMPARE(prompt.choosers.back().kind, QStringLiteral("save"));
  QCOMPARE(prompt.choosers.back().caption, QStringLiteral("set database file's path"));
  QCOMPARE(prompt.choosers.back().dir, QStringLiteral("ruv_mdb_x.rbk"));
  QCOMPARE(prompt.choosers.back().filter, QStringLiteral("backup files (*.rbk);;all files (*.*)"));
  QCOMPARE(child<QLineEdit>(&dlg, "c_path_le")->text(), QStringLiteral("/b/x.rbk"));
  QCOMPARE(child<QLineEdit>(&dlg, "s_path_le")->text(), QStringLiteral("ruv_mdb_x.rbk"));
}

// The chooser's first filter is the one it starts on: it follows the format, also when the
// format changes between two choices.
void transfer_dialogs_test::save_browse_starts_on_the_chosen_format() {
  ruv::test::scripted_prompt prompt;
  save_tab_dlg dlg;
  // Client mode is accepted once before the loop, so each browse click opens a chooser.
  go_client(&dlg, prompt);
  struct step {
    const char* format;
    const char* filter;
  };
  const step steps[] = {
      {"bin_rb", "bin files (*.bin);;sql files (*.sql);;all files (*.*)"},
      {"sql_rb", "sql files (*.sql);;bin files (*.bin);;all files (*.*)"},
      {"bin_rb", "bin files (*.bin);;sql files (*.sql);;all files (*.*)"},
  };
  for (const step& s : steps) {
    // The format is changed before each browse, so the filter order must follow the latest choice
    // and not the first one.
    child<QRadioButton>(&dlg, s.format)->click();
    child<QToolButton>(&dlg, "path_tb")->click();
    QCOMPARE(prompt.choosers.back().caption, QStringLiteral("set table file's path"));
    QCOMPARE(prompt.choosers.back().filter, QString(s.filter));
  }
}

QTEST_MAIN(transfer_dialogs_test)
#include "transfer_dialogs_test.moc"
