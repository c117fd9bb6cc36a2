/*
 * A dialog that gathers a CSV transfer's settings: a path, server or client mode, the csv choice,
 * a separator and, in export mode only, a replace choice. Callers switch to export with
 * set_export_mode before showing it, which reveals the replace box and makes the path button open
 * a save chooser instead of an open chooser. set_path fills both path fields, and chosen_path
 * reads whichever one the checked mode box selects. Every slot body runs inside slot_guard.
 */
#include "transfer_dlg/import_csv_dlg.h"

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "transfer_dlg/transfer_modes.h"
#include "ui_base/utf8.h"
#include "ui_import_csv_dlg.h"

import_csv_dlg::import_csv_dlg(QWidget* parent) : QDialog(parent), ui(new Ui::import_csv_dlg) {
  ui->setupUi(this);
  ui->sp_cmb->addItem(tr(","), QStringLiteral(","));
  ui->sp_cmb->addItem(tr(";"), QStringLiteral(";"));
  ui->sp_cmb->addItem(tr("space"), QStringLiteral(" "));
  ui->sp_cmb->addItem(tr("-"), QStringLiteral("-"));
  ui->sp_cmb->addItem(tr(":"), QStringLiteral(":"));
  ui->sp_cmb->addItem(tr("\\t"), QStringLiteral("\t"));
  ui->sp_cmb->setCurrentIndex(0);
  // Stays hidden unless set_export_mode shows it, so imports never offer replacing.
  ui->rep_cb->hide();
  connect(ui->path_tb, &QToolButton::clicked, this, &import_csv_dlg::clicked);
  connect(ui->rep_cb, &QCheckBox::stateChanged, this, &import_csv_dlg::change_replace_mode);
  connect(ui->s_gb, &QGroupBox::clicked, this, &import_csv_dlg::s_clicked);
  connect(ui->c_gb, &QGroupBox::clicked, this, &import_csv_dlg::c_clicked);
  // setChecked does not emit QGroupBox::clicked, so none of these three calls runs the mode slots
  // or their warnings; the dialog opens with server checked and client unchecked.
  ui->c_gb->setChecked(true);
  ui->s_gb->setChecked(true);
  ui->c_gb->setChecked(false);
}

import_csv_dlg::~import_csv_dlg() { delete ui; }

void import_csv_dlg::set_export_mode() {
  export_mode = true;
  ui->rep_cb->show();
}

void import_csv_dlg::set_path(const QString& path) {
  ui->s_path_le->setText(path);
  ui->c_path_le->setText(path);
}

QString import_csv_dlg::chosen_path() const {
  // Only a checked server box picks the server field; anything else reads the client field.
  return ui->s_gb->isChecked() ? ui->s_path_le->text() : ui->c_path_le->text();
}

kk::adt::string::string import_csv_dlg::path() const { return utf8_bytes(chosen_path()); }

bool import_csv_dlg::is_client() const { return ui->c_gb->isChecked(); }

bool import_csv_dlg::is_csv() const { return ui->csv_rb->isChecked(); }

bool import_csv_dlg::is_replace() const { return ui->rep_cb->checkState() == Qt::Checked; }

kk::adt::string::string import_csv_dlg::separator() const {
  // The text in the box is what the user sees: an item's shown text stands for its
  // separator, any other text (typed, entered or not) is the separator itself.
  const QString shown = ui->sp_cmb->currentText();
  // Example: the shown text "space" matches item 2 and yields " ", while a typed "|" matches no
  // item and is returned as "|".
  const int i = ui->sp_cmb->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const QVariant data = i >= 0 ? ui->sp_cmb->itemData(i) : QVariant();
  return utf8_bytes(data.isValid() ? data.toString() : shown);
}

void import_csv_dlg::accept() {
  slot_guard("accept", [&] {
    // An empty path of the current mode only shows a notice, and the dialog stays open.
    if (chosen_path().isEmpty()) {
      ruv::information(this, export_mode ? tr("export path information") : tr("import path information"),
                       tr("the input path is empty."));
      return;
    }
    QDialog::accept();
  });
}

void import_csv_dlg::clicked(bool) {
  slot_guard("clicked", [&] {
    const QString filter = tr("csv files (*.csv);;csvs files (*.csvs);;all files (*.*)");
    // The chooser starts from the client field and writes only to it; a cancelled chooser returns
    // an empty name and leaves the field as it was.
    const QString start = ui->c_path_le->text();
    // An existing file is replaced or refused as the replace box says: the chooser asks nothing.
    const QString chosen = export_mode ? ruv::prompts().save_file_name(this, tr("set export csv/csvs file"), start, filter,
                                                                       ruv::overwrite_question::left_to_dialog)
                                       : ruv::prompts().open_file_name(this, tr("select import csv/csvs file"), start, filter);
    if (!chosen.isEmpty()) ui->c_path_le->setText(chosen);
  });
}

void import_csv_dlg::change_replace_mode(int state) {
  slot_guard("change_replace_mode", [&] {
    replace_box_changed(this, ui->rep_cb, replace_warning, state, tr("replace mode information"),
                        tr("note: the replace mode will <span style='color:orange'>replace exists file</span>, continue?"));
  });
}

// Both mode slots pass this same text, so either box warns about client mode in identical words.
static QString client_warning_text() {
  return import_csv_dlg::tr(
      "note: change to client mode will use <span style='color:orange'>big memory</span> store all data for "
      "transform, should not use for <span style='color:orange'>big data</span>, do you want to continue?");
}

void import_csv_dlg::c_clicked(bool checked) {
  slot_guard("c_clicked", [&] {
    client_box_clicked(this, ui->s_gb, ui->c_gb, client_warning, checked, tr("client mode information"),
                       client_warning_text());
  });
}

void import_csv_dlg::s_clicked(bool checked) {
  slot_guard("s_clicked", [&] {
    server_box_clicked(this, ui->s_gb, ui->c_gb, client_warning, checked, tr("client mode information"),
                       client_warning_text());
  });
}
