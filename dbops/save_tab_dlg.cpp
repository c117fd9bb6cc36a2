/*
 * A dialog that picks where a table or a database is saved. It has a server group and a client
 * group, each with its own path field, and the group that is checked supplies the path that is
 * returned. The replace box and both group boxes go through shared helpers that may warn before
 * the choice takes effect. The file chooser writes only the client path field; accept refuses
 * while the chosen path is empty.
 */
#include "dbops/save_tab_dlg.h"

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "transfer_dlg/transfer_modes.h"
#include "ui_base/utf8.h"
#include "ui_save_tab_dlg.h"

save_tab_dlg::save_tab_dlg(QWidget* parent) : QDialog(parent), ui(new Ui::save_tab_dlg) {
  ui->setupUi(this);
  connect(ui->rep_cb, &QCheckBox::stateChanged, this, &save_tab_dlg::change_replace_mode);
  connect(ui->s_gb, &QGroupBox::clicked, this, &save_tab_dlg::s_clicked);
  connect(ui->c_gb, &QGroupBox::clicked, this, &save_tab_dlg::c_clicked);
  connect(ui->path_tb, &QToolButton::clicked, this, &save_tab_dlg::change_path);
  // setChecked emits toggled, not clicked, so the warning slots connected above do not run. The
  // sequence leaves the server group checked and the client group unchecked.
  ui->c_gb->setChecked(true);
  ui->s_gb->setChecked(true);
  ui->c_gb->setChecked(false);
}

save_tab_dlg::~save_tab_dlg() { delete ui; }

void save_tab_dlg::set_path(const QString& path) {
  slot_guard("set_path", [&] {
    // Both fields start from the same text, so switching groups still shows a path.
    ui->s_path_le->setText(path);
    ui->c_path_le->setText(path);
  });
}

QString save_tab_dlg::chosen_path() const {
  // The server path is used when its group is checked; otherwise the client path is used.
  return ui->s_gb->isChecked() ? ui->s_path_le->text() : ui->c_path_le->text();
}

kk::adt::string::string save_tab_dlg::path() const { return utf8_bytes(chosen_path()); }

bool save_tab_dlg::is_client() const { return ui->c_gb->isChecked(); }

bool save_tab_dlg::is_bin_mode() const { return ui->bin_rb->isChecked(); }

bool save_tab_dlg::is_replace() const { return ui->rep_cb->checkState() == Qt::Checked; }

void save_tab_dlg::set_db_mode() { db_mode = true; }

void save_tab_dlg::change_replace_mode(int state) {
  slot_guard("change_replace_mode", [&] {
    replace_box_changed(this, ui->rep_cb, replace_warning, state, tr("replace mode information"),
                        tr("note: the replace mode will <span style='color:orange'>replace exists file</span>, continue?"));
  });
}

static QString client_warning_text() {
  return save_tab_dlg::tr(
      "note: change to client mode will use <span style='color:orange'>big memory</span> store all data for "
      "transform, should not use for <span style='color:orange'>big data</span>, do you want to continue?");
}

void save_tab_dlg::c_clicked(bool checked) {
  slot_guard("c_clicked", [&] {
    client_box_clicked(this, ui->s_gb, ui->c_gb, client_warning, checked, tr("client mode information"),
                       client_warning_text());
  });
}

void save_tab_dlg::s_clicked(bool checked) {
  slot_guard("s_clicked", [&] {
    server_box_clicked(this, ui->s_gb, ui->c_gb, client_warning, checked, tr("client mode information"),
                       client_warning_text());
  });
}

// The filters with the one at `index` moved to the front: the chooser starts on the first.
static QString filter_first(const QString& filters, int index) {
  QStringList list = filters.split(QStringLiteral(";;"));
  // An index of 0, or one outside the list, keeps the order. "bin;;sql;;all" with index 1 becomes
  // "sql;;bin;;all".
  if (index > 0 && index < list.size()) list.move(index, 0);
  return list.join(QStringLiteral(";;"));
}

void save_tab_dlg::change_path(bool) {
  slot_guard("change_path", [&] {
    // The table chooser starts on the files of the chosen format. An existing file is replaced
    // or refused as the replace box says: the chooser asks nothing.
    const auto overwrite = ruv::overwrite_question::left_to_dialog;
    // The chooser starts from the client path field's current text, and database mode offers
    // backup files instead of table formats.
    const QString chosen =
        db_mode ? ruv::prompts().save_file_name(this, tr("set database file's path"), ui->c_path_le->text(),
                                                tr("backup files (*.rbk);;all files (*.*)"), overwrite)
                : ruv::prompts().save_file_name(
                      this, tr("set table file's path"), ui->c_path_le->text(),
                      filter_first(tr("bin files (*.bin);;sql files (*.sql);;all files (*.*)"), is_bin_mode() ? 0 : 1),
                      overwrite);
    // An empty result, as from a cancelled chooser, keeps the previous path.
    if (!chosen.isEmpty()) ui->c_path_le->setText(chosen);
  });
}

void save_tab_dlg::accept() {
  slot_guard("accept", [&] {
    // The dialog stays open until the checked group's path field holds text.
    if (chosen_path().isEmpty()) {
      ruv::information(this, tr("path information"), tr("the input path is empty."));
      return;
    }
    QDialog::accept();
  });
}
