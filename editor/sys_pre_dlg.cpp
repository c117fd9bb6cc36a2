/*
 * Edits the global sys_config in place through a preferences dialog with a live preview editor.
 * The constructor snapshots sys_config into saved (the block plus the two file lists), fills the
 * widgets from that snapshot, and only then connects the signals. Each theme row in theme_lw
 * carries a font and a colour. The style slots change the current row's item, write it into the
 * active theme's text_format_set through write_row(), and repaint the preview. apply() copies the
 * remaining widget values into sys_config and accepts; reject() restores the snapshot, undoing
 * every live change.
 */
#include "editor/sys_pre_dlg.h"

#include <QListWidgetItem>
#include <QSignalBlocker>
#include <cstring>
#include <type_traits>

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "editor/said_spin_box.h"
#include "ui_sys_pre_dlg.h"

namespace {

// The sample script shown in the preview editor.
const char* const preview_text =
    "//test code\nselect id, sin(val) from tab where id < 10 && val == 2 order by id asc;\n"
    "insert into t(id,val) values(1,1.0);\n";

// Clears to, then appends from's values in list order by walking head through next.
void copy_list(kk::adt::list<kk::adt::string::string>& to, const kk::adt::list<kk::adt::string::string>& from) {
  to.clear();
  for (auto* n = from.head; n; n = n->next) to.push_back(n->value);
}

// The static_assert keeps the raw copy limited to trivially copyable blocks. Callers follow it
// with copy_list for recent_files and open_files.
void copy_block(sys_config_block& to, const sys_config_block& from) {
  static_assert(std::is_trivially_copyable_v<sys_config_block>);
  std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sys_config_block_size);
}

// Clamps a stored channel to 0..255, so 300 becomes 255.
int channel(kk::u32 v) { return v > 255 ? 255 : int(v); }

// A theme index outside 0..2 falls back to set 0.
text_format_set& current_set() { return sys_config.text_formats[sys_config.theme < 3 ? sys_config.theme : 0]; }

}  // namespace

QFont text_format_font(const text_format& f) {
  QFont font;
  font.setKerning(true);
  font.setStyleStrategy(QFont::PreferAntialias);
  // strnlen stops at the array size, so a field with no zero terminator is still read within
  // bounds.
  const QString field = QString::fromUtf8(f.family, static_cast<int>(strnlen(f.family, sizeof f.family)));
  // The family is the text before the first comma (older files hold a whole description);
  // none at all is the editor's default family, as the painter takes it.
  const QString family = field.section(QLatin1Char(','), 0, 0);
  font.setFamily(family.isEmpty() ? QStringLiteral("Source Code Pro") : family);
  // Only sizes from 1 to 999 are applied; any other value keeps QFont's default size.
  if (f.point_size > 0 && f.point_size < 1000) font.setPointSize(static_cast<int>(f.point_size));
  font.setWeight(f.bold ? QFont::Bold : QFont::Normal);
  font.setItalic(f.italic != 0);
  font.setOverline(f.overline != 0);
  font.setUnderline(f.underline != 0);
  font.setStrikeOut(f.strikeout != 0);
  return font;
}

void text_format_store(text_format& f, const QFont& font, const QColor& color) {
  std::memset(f.family, 0, sizeof f.family);
  const QByteArray family = font.family().toUtf8();
  // Keeps at most size - 1 bytes, so the zero written by memset always ends the field.
  int n = family.size() < int(sizeof f.family) - 1 ? family.size() : int(sizeof f.family) - 1;
  if (n < family.size()) {
    while (n > 0 && (static_cast<unsigned char>(family[n]) & 0xC0) == 0x80) --n;  // no cut inside a character
  }
  std::memcpy(f.family, family.constData(), static_cast<size_t>(n));
  // A non-positive pointSize, as with a pixel-sized font, keeps the stored size.
  f.point_size = font.pointSize() > 0 ? static_cast<kk::u32>(font.pointSize()) : f.point_size;
  // A weight above 57 counts as bold, the same threshold item_clicked uses with >= 58.
  f.bold = font.weight() > 57;
  f.italic = font.style() != QFont::StyleNormal;
  f.overline = font.overline();
  f.underline = font.underline();
  f.strikeout = font.strikeOut();
  f.red = static_cast<kk::u32>(color.red());
  f.green = static_cast<kk::u32>(color.green());
  f.blue = static_cast<kk::u32>(color.blue());
  f.alpha = static_cast<kk::u32>(color.alpha());
}

sys_pre_dlg::sys_pre_dlg(QWidget* parent) : QDialog(parent), ui(new Ui::sys_pre_dlg) {
  ui->setupUi(this);
  setWindowTitle(tr("system preference"));
  // The preview shows the sample script and takes no input; the layout gives it its size.
  ui->ed->set_auto_resize(false);
  ui->ed->set_text(QByteArray(preview_text));
  ui->ed->setEnabled(false);
  // The C locale makes the decimal separator '.' whatever the system locale is.
  for (QDoubleSpinBox* b : {ui->hf_dsb, ui->vf_dsb, ui->edit_time_dsb}) b->setLocale(QLocale::c());
  ui->hf_dsb->setMinimum(least_horizontal_factor);
  ui->vf_dsb->setMinimum(least_vertical_factor);
  // A value typed out of a box's range is said, and the box keeps the value it held.
  const auto say = [this](QAbstractSpinBox* box, const QString& what, const QString& lo, const QString& hi) {
    // The handler outlives the constructor, so everything it uses is captured by value.
    return [this, box, what, lo, hi](const QString& typed) {
      // Once the box is back at its value, outside the editing that refused the text.
      refusal_pending = true;
      QMetaObject::invokeMethod(
          this,
          [this, box, what, lo, hi, typed] {
            // Cleared before the warning is shown, so apply() works again once the message has
            // run.
            refusal_pending = false;
            slot_guard("refused", [&] {
              ruv::warning(this, tr("system preference"),
                           tr("%1 %2 is out of range: it must be from %3 to %4. it stays %5.")
                               .arg(what, typed.trimmed(), lo, hi, box->text()));
            });
          },
          Qt::QueuedConnection);
    };
  };
  // A typed number is taken whole, on Enter or when the focus leaves: not digit by digit.
  const auto said_double = [&](said_double_spin_box* b, const QString& what) {
    b->setKeyboardTracking(false);
    // The range text is taken now, so the setMinimum calls above must come before these calls.
    b->refused = say(b, what, b->textFromValue(b->minimum()), b->textFromValue(b->maximum()));
  };
  const auto said_int = [&](said_spin_box* b, const QString& what) {
    b->setKeyboardTracking(false);
    b->refused = say(b, what, QString::number(b->minimum()), QString::number(b->maximum()));
  };
  said_double(ui->hf_dsb, tr("horizontal factor"));
  said_double(ui->vf_dsb, tr("vertical factor"));
  said_double(ui->edit_time_dsb, tr("Edit as Continous in"));
  said_int(ui->fs_sb, tr("point size"));
  said_int(ui->cursor_width_sb, tr("Width"));
  said_int(ui->least_count_sb, tr("least count"));

  // The snapshot is taken before any widget is connected, so filling the widgets below writes
  // nothing to sys_config.
  copy_block(saved, sys_config);
  copy_list(saved.recent_files, sys_config.recent_files);
  copy_list(saved.open_files, sys_config.open_files);

  ui->hf_dsb->setValue(saved.horizontal_factor);
  ui->vf_dsb->setValue(saved.vertical_factor);
  if (saved.theme == 0) ui->fresh_rb->setChecked(true);
  if (saved.theme == 1) ui->dark_rb->setChecked(true);
  if (saved.theme == 2) ui->cleary_rb->setChecked(true);
  // If the saved theme is outside 0..2, no radio is checked, checked_theme() returns -1,
  // sys_config.theme is left unchanged and the rows show set 0.
  theme_changed(true);
  ui->tab_width_cb->setCurrentText(QString::number(saved.tab_width));
  ui->as_space_cb->setChecked(saved.insert_as_space != 0);
  ui->show_space_cb->setChecked(saved.show_space != 0);
  ui->edit_time_dsb->setValue(saved.continuous_edit_seconds);
  ui->cursor_width_sb->setValue(static_cast<int>(saved.cursor_width));
  ui->auto_enable_cb->setChecked(saved.completion != 0);
  ui->least_count_sb->setValue(static_cast<int>(saved.completion_least_count));
  ui->only_sql_cb->setChecked(saved.completion_only_sql != 0);
  ui->update_cb->setChecked(saved.check_update_at_start != 0);

  connect(ui->reset_pb, &QPushButton::clicked, this, &sys_pre_dlg::theme_reset);
  connect(ui->apply_pb, &QPushButton::clicked, this, &sys_pre_dlg::apply);
  connect(ui->cancel_pb, &QPushButton::clicked, this, &sys_pre_dlg::cancel);
  for (QRadioButton* rb : {ui->fresh_rb, ui->dark_rb, ui->cleary_rb})
    connect(rb, &QRadioButton::clicked, this, &sys_pre_dlg::theme_changed);
  connect(ui->theme_lw, &QListWidget::itemClicked, this, &sys_pre_dlg::item_clicked);
  connect(ui->listWidget, &QListWidget::itemClicked, this, &sys_pre_dlg::page_clicked);
  connect(ui->bold_cb, &QCheckBox::stateChanged, this, &sys_pre_dlg::bold_changed);
  connect(ui->italic_cb, &QCheckBox::stateChanged, this, &sys_pre_dlg::italic_changed);
  connect(ui->overline_cb, &QCheckBox::stateChanged, this, &sys_pre_dlg::overline_changed);
  connect(ui->underline_cb, &QCheckBox::stateChanged, this, &sys_pre_dlg::underline_changed);
  connect(ui->strickout_cb, &QCheckBox::stateChanged, this, &sys_pre_dlg::strickout_changed);
  connect(ui->font_cb, &QFontComboBox::currentFontChanged, this, &sys_pre_dlg::font_changed);
  connect(ui->cwt, &color_wt::color_changed, this, &sys_pre_dlg::color_changed);
  connect(ui->fs_sb, qOverload<int>(&QSpinBox::valueChanged), this, &sys_pre_dlg::fs_changed);
  connect(ui->hf_dsb, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &sys_pre_dlg::value_changed);
  connect(ui->vf_dsb, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &sys_pre_dlg::value_changed);

  // The font and style widgets stay disabled until a row is clicked, because every style slot
  // edits the current row.
  ui->font_cb->setEnabled(false);
  for (QCheckBox* cb : {ui->bold_cb, ui->italic_cb, ui->overline_cb, ui->underline_cb, ui->strickout_cb})
    cb->setEnabled(false);
  ui->stackedWidget->setCurrentIndex(0);
  ui->tabWidget->setCurrentIndex(0);
}

sys_pre_dlg::~sys_pre_dlg() { delete ui; }

int sys_pre_dlg::checked_theme() const {
  if (ui->fresh_rb->isChecked()) return 0;
  if (ui->dark_rb->isChecked()) return 1;
  if (ui->cleary_rb->isChecked()) return 2;
  // -1 means no theme radio is checked; callers then leave sys_config.theme unchanged.
  return -1;
}

QListWidgetItem* sys_pre_dlg::current_row() const { return ui->theme_lw->currentItem(); }

void sys_pre_dlg::repaint_preview() { ui->ed->update(); }

void sys_pre_dlg::write_row(QListWidgetItem* item) {
  const int r = ui->theme_lw->row(item);
  // A missing item or a row past the set's count is ignored. Each valid row maps through row_class
  // to its entry in the active set.
  if (r < 0 || r >= int(text_format_set::count)) return;
  text_format_store(current_set()[row_class[r]], item->font(), item->foreground().color());
}

void sys_pre_dlg::item_clicked(QListWidgetItem* item) {
  slot_guard("item_clicked", [&] {
    if (!item) return;
    ui->font_cb->setEnabled(true);
    for (QCheckBox* cb : {ui->bold_cb, ui->italic_cb, ui->overline_cb, ui->underline_cb, ui->strickout_cb})
      cb->setEnabled(true);
    // Showing the row's values is no edit: the widgets stay silent.
    const QFont f = item->font();
    {
      // Blocking keeps the style slots from writing the row back while its own values are
      // displayed.
      const QSignalBlocker b1(ui->font_cb), b2(ui->italic_cb), b3(ui->bold_cb), b4(ui->overline_cb),
          b5(ui->strickout_cb), b6(ui->underline_cb), b7(ui->fs_sb);
      ui->font_cb->setCurrentFont(f);
      ui->italic_cb->setChecked(f.style() != QFont::StyleNormal);
      // The same weight threshold that text_format_store uses for bold.
      ui->bold_cb->setChecked(f.weight() >= 58);
      ui->overline_cb->setChecked(f.overline());
      ui->strickout_cb->setChecked(f.strikeOut());
      ui->underline_cb->setChecked(f.underline());
      ui->fs_sb->setValue(f.pointSize());
    }
    ui->cwt->set_color(item->foreground().color());
  });
}

// Each style slot follows the same path: change the current row item's font, store it into the
// active theme's set, then repaint the preview.
void sys_pre_dlg::bold_changed(int state) {
  slot_guard("bold_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    QFont f = item->font();
    f.setWeight(state == Qt::Checked ? QFont::Bold : QFont::Normal);
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::italic_changed(int state) {
  slot_guard("italic_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    QFont f = item->font();
    f.setItalic(state == Qt::Checked);
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::overline_changed(int state) {
  slot_guard("overline_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    QFont f = item->font();
    f.setOverline(state == Qt::Checked);
    item->setFont(f);
    write_row(item);
    // Unlike the other style slots, this one also resizes the preview before repainting.
    ui->ed->fit_size();
    repaint_preview();
  });
}

void sys_pre_dlg::underline_changed(int state) {
  slot_guard("underline_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    QFont f = item->font();
    f.setUnderline(state == Qt::Checked);
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::strickout_changed(int state) {
  slot_guard("strickout_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    QFont f = item->font();
    f.setStrikeOut(state == Qt::Checked);
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::fs_changed(int size) {
  slot_guard("fs_changed", [&] {
    QListWidgetItem* item = current_row();
    // A size of zero or less is ignored and leaves the row unchanged.
    if (!item || size <= 0) return;
    QFont f = item->font();
    f.setPointSize(size);
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::font_changed(const QFont& font) {
  slot_guard("font_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    // The combo box chooses the family; size and styles stay the row's own.
    QFont f = item->font();
    f.setFamily(font.family());
    item->setFont(f);
    write_row(item);
    repaint_preview();
  });
}

void sys_pre_dlg::color_changed(const QColor& c) {
  slot_guard("color_changed", [&] {
    QListWidgetItem* item = current_row();
    if (!item) return;
    item->setForeground(c);
    write_row(item);
    repaint_preview();
  });
}

// Writes the factors into sys_config at once so the preview follows them; reject() restores the
// saved values.
void sys_pre_dlg::value_changed(double) {
  sys_config.horizontal_factor = static_cast<float>(ui->hf_dsb->value());
  sys_config.vertical_factor = static_cast<float>(ui->vf_dsb->value());
  repaint_preview();
}

void sys_pre_dlg::theme_changed(bool) {
  slot_guard("theme_changed", [&] {
    const int theme = checked_theme();
    // The rows always show the set that current_set() picks, which falls back to set 0 when no
    // radio is checked.
    if (theme >= 0) sys_config.theme = static_cast<kk::u32>(theme);
    const text_format_set& set = current_set();
    for (int r = 0; r < int(text_format_set::count); ++r) {
      QListWidgetItem* item = ui->theme_lw->item(r);
      if (!item) continue;
      const text_format& f = set[row_class[r]];
      item->setForeground(QColor(channel(f.red), channel(f.green), channel(f.blue), channel(f.alpha)));
      item->setFont(text_format_font(f));
    }
    repaint_preview();
  });
}

void sys_pre_dlg::theme_reset(bool) {
  slot_guard("theme_reset", [&] {
    const int theme = checked_theme();
    // Resets only the checked theme's set, then reloads the rows from it.
    if (theme >= 0) text_format_set_init(sys_config.text_formats[theme], static_cast<unsigned>(theme));
    theme_changed(true);
  });
}

// The stacked pages are in the same order as the rows of listWidget.
void sys_pre_dlg::page_clicked(QListWidgetItem*) { ui->stackedWidget->setCurrentIndex(ui->listWidget->currentRow()); }

void sys_pre_dlg::apply(bool) {
  slot_guard("apply", [&] {
    // While a refusal warning is still queued, the click is ignored, so a rejected value is never
    // applied.
    if (refusal_pending) return;
    sys_config.horizontal_factor = static_cast<float>(ui->hf_dsb->value());
    sys_config.vertical_factor = static_cast<float>(ui->vf_dsb->value());
    const int theme = checked_theme();
    if (theme >= 0) sys_config.theme = static_cast<kk::u32>(theme);
    bool ok = false;
    // A tab width that is not a decimal number keeps the current setting.
    const uint tab = ui->tab_width_cb->currentText().toUInt(&ok, 10);
    if (ok) sys_config.tab_width = tab;
    sys_config.insert_as_space = ui->as_space_cb->isChecked();
    sys_config.show_space = ui->show_space_cb->isChecked();
    sys_config.continuous_edit_seconds = static_cast<float>(ui->edit_time_dsb->value());
    sys_config.cursor_width = static_cast<kk::u32>(ui->cursor_width_sb->value());
    sys_config.completion_least_count = static_cast<kk::u32>(ui->least_count_sb->value());
    sys_config.completion = ui->auto_enable_cb->isChecked();
    sys_config.completion_only_sql = ui->only_sql_cb->isChecked();
    sys_config.check_update_at_start = ui->update_cb->isChecked();
    accept();
  });
}

void sys_pre_dlg::cancel(bool) { reject(); }

// Restores the block and both file lists from the snapshot, undoing every live change. Escape and
// Cancel both come through here.
void sys_pre_dlg::reject() {
  slot_guard("reject", [&] {
    copy_block(sys_config, saved);
    copy_list(sys_config.recent_files, saved.recent_files);
    copy_list(sys_config.open_files, saved.open_files);
    QDialog::reject();
  });
}
