/*
 * Edits a table's field design in a three-column grid of name, type and repeat, in one of five
 * modes set by set_table. The mode decides which rows may change and what apply sends. Type and
 * repeat cells change only through a combo box opened by a double click, whose text is folded back
 * into the cell when the combo changes or the current cell moves. apply checks rows with
 * row_refusal, runs the mode's sql_* call and reports the result through a message box. It emits
 * table_changed when the server table may have changed and accepted on success. design() snapshots
 * the form at set_table, so cancel asks before dropping changes.
 */
#include "dbops/col_info.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTableWidgetItem>

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "ui_base/utf8.h"
#include "dbops/table_ops.h"
#include "query/schema_sql.h"
#include "query/statement_fate.h"
#include "ui_col_info.h"

namespace {

using kk::adt::string::string;

// These are the choices the type chooser offers; row_refusal checks a row's type separately with
// is_type_name.
const char* const type_names[] = {"u08", "u16", "u32", "u64",   "i08",    "i16",  "i32",
                                  "i64", "float", "double", "string", "date", "time", "datetime"};

// Selectable and enabled but never editable in place.
constexpr Qt::ItemFlags fixed_flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

}  // namespace

col_info::col_info(db_ctx* c, QWidget* parent) : QWidget(parent), ui(new Ui::col_info), ctx(c) {
  ui->setupUi(this);
  connect(ui->add_btn, &QPushButton::clicked, this, &col_info::add);
  connect(ui->delete_btn, &QPushButton::clicked, this, &col_info::del);
  connect(ui->apply_btn, &QPushButton::clicked, this, &col_info::apply);
  connect(ui->cancel_btn, &QPushButton::clicked, this, &col_info::cancel);
  connect(ui->tableWidget, &QTableWidget::cellDoubleClicked, this, &col_info::cellDoubleClicked);
  connect(ui->tableWidget, &QTableWidget::currentCellChanged, this, &col_info::currentCellChanged);
  // One whole row is selected at a time, the row that row_refusal points at.
  ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
}

col_info::~col_info() { delete ui; }

void col_info::set_table(const string& table, const string& field, const text_list& names, const text_list& types,
                         const text_list& repeats, col_info_mode m) {
  ui->table_le->setText(utf8_text(table));
  field_name = field;
  mode = m;
  // view_fields disables adding, deleting and applying. modify_field and rename_field disable
  // adding and deleting. add_fields records how many rows already exist so that only rows after
  // them open. create_table starts from one new row and leaves the table name editable.
  switch (mode) {
    case col_info_mode::view_fields:
      ui->table_le->setReadOnly(true);
      ui->add_btn->setEnabled(false);
      ui->delete_btn->setEnabled(false);
      ui->apply_btn->setEnabled(false);
      fill_rows(names, types, repeats);
      break;
    case col_info_mode::modify_field:
    case col_info_mode::rename_field:
      ui->table_le->setReadOnly(true);
      ui->add_btn->setEnabled(false);
      ui->delete_btn->setEnabled(false);
      fill_rows(names, types, repeats);
      break;
    case col_info_mode::add_fields:
      existing_rows = names.count;
      ui->table_le->setReadOnly(true);
      fill_rows(names, types, repeats);
      break;
    case col_info_mode::create_table:
      add(false);
      break;
  }
  // The snapshot is taken after filling, so nothing counts as unapplied until the user changes
  // something.
  opened = design();
}

// The table name comes first, then three cells per row; two rows give 7 strings, so added or
// removed rows also differ from the snapshot.
QStringList col_info::design() const {
  QStringList out{ui->table_le->text()};
  for (int r = 0; r < ui->tableWidget->rowCount(); ++r)
    for (int c = 0; c < 3; ++c) out << cell(r, c);
  return out;
}

// view_fields never reports an unapplied design.
bool col_info::has_unapplied_design() const { return mode != col_info_mode::view_fields && design() != opened; }

void col_info::set_row(int row, const QString& name, const QString& type, const QString& repeat,
                       bool name_editable) {
  auto* n = new QTableWidgetItem(name);
  // Only the name cell can be editable; in rename mode that is just the row named field_name.
  n->setFlags(name_editable ? fixed_flags | Qt::ItemIsEditable : fixed_flags);
  // Type and repeat take their values only from the choosers a double click opens.
  auto* t = new QTableWidgetItem(type);
  t->setFlags(fixed_flags);
  auto* r = new QTableWidgetItem(repeat);
  r->setFlags(fixed_flags);
  ui->tableWidget->setItem(row, 0, n);
  ui->tableWidget->setItem(row, 1, t);
  ui->tableWidget->setItem(row, 2, r);
}

void col_info::fill_rows(const text_list& names, const text_list& types, const text_list& repeats) {
  QTableWidget* grid = ui->tableWidget;
  grid->setColumnCount(3);
  grid->setRowCount(static_cast<int>(names.count));
  // types and repeats may be shorter than names: a missing type becomes empty and a missing repeat
  // "false". Repeat is "true" only for exactly "Yes".
  const text_list::node* n = names.head;
  const text_list::node* t = types.head;
  const text_list::node* r = repeats.head;
  const QString field = utf8_text(field_name);
  for (int i = 0; n; ++i, n = n->next) {
    const QString name = utf8_text(n->value);
    const QString type = t ? utf8_text(t->value) : QString();
    const bool repeat = r && utf8_text(r->value) == QLatin1String("Yes");
    set_row(i, name, type, repeat ? QStringLiteral("true") : QStringLiteral("false"),
            mode == col_info_mode::rename_field && name == field);
    if (t) t = t->next;
    if (r) r = r->next;
  }
}

QString col_info::cell(int row, int column) const {
  const QTableWidgetItem* it = ui->tableWidget->item(row, column);
  return it ? it->text() : QString();
}

// Decides where a double click opens a chooser: every row when creating, rows from existing_rows
// on when adding, the row named field_name when modifying, and none otherwise.
bool col_info::row_open(int row) const {
  switch (mode) {
    case col_info_mode::create_table:
      return true;
    case col_info_mode::add_fields:
      return static_cast<kk::u64>(row) >= existing_rows;
    case col_info_mode::modify_field:
      return cell(row, 0) == utf8_text(field_name);
    default:
      return false;
  }
}

void col_info::add(bool) {
  slot_guard("add", [&] {
    QTableWidget* grid = ui->tableWidget;
    const int row = grid->rowCount();
    grid->insertRow(row);
    // The fourth row, for example, gets "f4" typed u32 with repeat true; a name that clashes is
    // caught later by row_refusal.
    set_row(row, QStringLiteral("f") + QString::number(row + 1), QStringLiteral("u32"), QStringLiteral("true"), true);
    grid->setCurrentCell(row, 0);
  });
}

void col_info::del(bool) {
  const int row = ui->tableWidget->currentRow();
  // Rows of fields the table already has are not the page's to remove.
  if (row < 0 || static_cast<kk::u64>(row) < existing_rows) return;
  ui->tableWidget->removeRow(row);
}

void col_info::cancel(bool) {
  slot_guard("cancel", [&] {
    // A design typed in goes only when the user says so; Enter and Escape keep it.
    if (has_unapplied_design() &&
        ruv::question(this, tr("cancel design"),
                      tr("the table design of '%1' is not applied yet. close and drop it?").arg(ui->table_le->text()),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    emit rejected();
  });
}

void col_info::cellDoubleClicked(int r, int c) {
  slot_guard("cellDoubleClicked", [&] {
    if ((c != 1 && c != 2) || !row_open(r)) return;
    QTableWidget* grid = ui->tableWidget;
    // A second double click on a cell that already holds a combo does nothing.
    if (grid->cellWidget(r, c)) return;
    auto* combo = new QComboBox;
    if (c == 1) {
      for (const char* t : type_names) combo->addItem(QString::fromLatin1(t));
    } else {
      combo->addItem(QStringLiteral("true"));
      combo->addItem(QStringLiteral("false"));
    }
    // The text is set before the connect, so choosing the initial entry writes nothing back.
    combo->setCurrentText(cell(r, c));
    grid->setCellWidget(r, c, combo);
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &col_info::currentIndexChanged);
  });
}

// Works on the current cell rather than on the sender, and writes only when that cell holds a
// combo.
void col_info::currentIndexChanged(int) {
  slot_guard("currentIndexChanged", [&] {
    QTableWidget* grid = ui->tableWidget;
    const int r = grid->currentRow();
    const int c = grid->currentColumn();
    if (c != 1 && c != 2) return;
    auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(r, c));
    if (combo && grid->item(r, c)) grid->item(r, c)->setText(combo->currentText());
  });
}

// Leaving a type or repeat cell copies its combo's text into the item and drops the combo, so a
// chooser lives only while its cell is current.
void col_info::currentCellChanged(int, int, int previousRow, int previousColumn) {
  slot_guard("currentCellChanged", [&] {
    if (previousColumn != 1 && previousColumn != 2) return;
    QTableWidget* grid = ui->tableWidget;
    auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(previousRow, previousColumn));
    if (!combo) return;
    if (grid->item(previousRow, previousColumn)) grid->item(previousRow, previousColumn)->setText(combo->currentText());
    grid->removeCellWidget(previousRow, previousColumn);  // deleted later, not inside its own signal
  });
}

// Checks rows first to last - 1 for a name, a unique name and, when types is true, a known type.
// Each row is compared with every earlier row and every row outside the range, so a duplicate is
// reported at its later copy. With rows a, b, a all in range, row 3 is refused. The first refused
// row is made current and its reason returned; an empty result means all rows pass.
QString col_info::row_refusal(int first, int last, bool types) {
  QTableWidget* grid = ui->tableWidget;
  const int rows = grid->rowCount();
  for (int r = first; r < last; ++r) {
    const QString name = cell(r, 0);
    QString why;
    if (name.isEmpty()) {
      why = tr("field %1 has no name").arg(r + 1);
    } else {
      for (int q = 0; q < rows && why.isEmpty(); ++q) {
        if (q != r && (q < r || q < first || q >= last) && cell(q, 0) == name)
          why = tr("field name '%1' is used twice").arg(name);
      }
    }
    if (why.isEmpty() && types && !is_type_name(utf8_bytes(cell(r, 1)).view()))
      why = tr("field '%1' has no type").arg(name);
    if (!why.isEmpty()) {
      // The row to mend is current and has the focus: F2 or typing edits its name.
      grid->setCurrentCell(r, 0);
      grid->selectRow(r);
      grid->setFocus(Qt::OtherFocusReason);
      return why;
    }
  }
  return {};
}

static QString outcome(bool ok) { return ok ? col_info::tr("successful") : col_info::tr("failed"); }
// The outcome word of the statement just run: its fate's (of unknown outcome, not done).
static QString sent_outcome(bool ok) { return ruv::last_outcome_word(ok, outcome(true), outcome(false)); }

// The reconnect offer is passed only when something is connected to reconnect_wanted; otherwise
// the function stays empty.
void col_info::tell_sent(const QString& title, const QString& said, bool ok) {
  std::function<void()> reconnect;
  if (isSignalConnected(QMetaMethod::fromSignal(&col_info::reconnect_wanted)))
    reconnect = [this] { Q_EMIT reconnect_wanted(); };
  ruv::tell_last_outcome(this, title, said, ok, reconnect);
}

// A result box's text, with the reason on a line of its own when one is known.
static QString with_reason(const QString& text, const QString& why) {
  // For example: "create table 't' is failed!" then, on a new line, "the table has no name".
  return why.isEmpty() ? text : text + QLatin1Char('\n') + why;
}

void col_info::apply(bool) {
  slot_guard("apply", [&] {
    // view_fields sends nothing.
    switch (mode) {
      case col_info_mode::create_table:
        apply_create();
        break;
      case col_info_mode::add_fields:
        apply_add();
        break;
      case col_info_mode::modify_field:
        apply_modify();
        break;
      case col_info_mode::rename_field:
        apply_rename();
        break;
      case col_info_mode::view_fields:
        break;
    }
  });
}

void col_info::apply_create() {
  const QString table = ui->table_le->text();
  const int rows = ui->tableWidget->rowCount();
  // The name clash is checked only when table_exists is set.
  const bool taken = !table.isEmpty() && table_exists && table_exists(table);
  // The reasons are tried in order: no name, then an existing table, then the rows.
  const QString why = table.isEmpty() ? tr("the table has no name")
                      : taken         ? tr("a table named '%1' is already in the database").arg(table)
                                      : row_refusal(0, rows, true);
  bool ok = false;
  if (why.isEmpty()) {
    text_list names, types, repeats;
    for (int r = 0; r < rows; ++r) {
      names.push_back(utf8_bytes(cell(r, 0)));
      types.push_back(utf8_bytes(cell(r, 1)));
      repeats.push_back(utf8_bytes(cell(r, 2)));
    }
    ok = sql_create_table(ctx, utf8_bytes(table), names, types, repeats);
  } else if (table.isEmpty() || taken) {
    ui->table_le->setFocus(Qt::OtherFocusReason);
    ui->table_le->selectAll();
  }
  // A refused design sent no statement, so it gets the plain "failed" word and no reconnect offer.
  if (why.isEmpty())
    tell_sent(tr("create table result"), tr("create table '%1' is %2!").arg(table, sent_outcome(ok)), ok);
  else
    ruv::information(this, tr("create table result"),
                     with_reason(tr("create table '%1' is %2!").arg(table, outcome(ok)), why));
  if (ok) emit accepted();
}

void col_info::apply_add() {
  QTableWidget* grid = ui->tableWidget;
  const string table = utf8_bytes(ui->table_le->text());
  const int rows = grid->rowCount();
  // Only rows from existing_rows on are checked and sent.
  const int first = static_cast<int>(existing_rows);
  const QString why = row_refusal(first, rows, true);
  if (!why.isEmpty()) {
    ruv::information(this, tr("create field result"),
                     with_reason(tr("create field '%1' is %2!").arg(cell(grid->currentRow(), 0), outcome(false)), why));
    return;
  }
  bool changed = false;
  for (int r = first; r < rows; ++r) {
    if (!sql_alter_add(ctx, table, utf8_bytes(cell(r, 0)), utf8_bytes(cell(r, 1)), utf8_bytes(cell(r, 2)))) {
      // changed holds when an earlier field was added or the failed statement may still have
      // changed the table; the form stays open for a retry.
      changed = changed || statement_may_have_changed(false);
      tell_sent(tr("create field result"), tr("create field '%1' is %2!").arg(cell(r, 0), sent_outcome(false)), false);
      if (changed) emit table_changed(ui->table_le->text());
      return;
    }
    changed = true;
    // The field exists now: its row joins the fixed rows, so a retry sends only the rest.
    existing_rows = static_cast<kk::u64>(r) + 1;
    for (int c = 0; c < 3; ++c) {
      // With 2 existing rows and new rows 2 to 4, a failure on row 4 leaves existing_rows at 4, so
      // a retry sends only row 4.
      grid->removeCellWidget(r, c);
      if (grid->item(r, c)) grid->item(r, c)->setFlags(fixed_flags);
    }
  }
  ruv::information(this, tr("create field result"), tr("create all field is %1!").arg(outcome(true)));
  if (changed) emit table_changed(ui->table_le->text());
  // accepted is emitted only after every new row was added.
  emit accepted();
}

void col_info::apply_modify() {
  const QString field = utf8_text(field_name);
  const int rows = ui->tableWidget->rowCount();
  int row = 0;
  while (row < rows && cell(row, 0) != field) ++row;
  const bool ok = sql_alter_modify(ctx, utf8_bytes(ui->table_le->text()), utf8_bytes(cell(row, 0)),
                                   utf8_bytes(cell(row, 1)), utf8_bytes(cell(row, 2)));
  // table_changed depends on the statement's fate, not on ok, so a failed send may still reload
  // the view.
  const bool changed = statement_may_have_changed(ok);
  tell_sent(tr("modify field result"), tr("modify field is %1!").arg(sent_outcome(ok)), ok);
  if (changed) emit table_changed(ui->table_le->text());
  if (ok) emit accepted();
}

void col_info::apply_rename() {
  const QTableWidget* grid = ui->tableWidget;
  const int rows = grid->rowCount();
  int row = 0;
  while (row < rows && !(grid->item(row, 0) && (grid->item(row, 0)->flags() & Qt::ItemIsEditable))) ++row;
  const QString old_name = utf8_text(field_name);
  const QString new_name = cell(row, 0);
  bool ok = false, changed = false;
  // Only that row is checked, and its type is not. When no row is editable there is no reason, and
  // the box reports failure without sending anything.
  const QString why = row < rows ? row_refusal(row, row + 1, false) : QString();
  if (row < rows && why.isEmpty()) {
    // The old name goes out as field_name's own bytes and the new name as the edited cell's text.
    ok = sql_alter_rename(ctx, utf8_bytes(ui->table_le->text()), field_name, utf8_bytes(new_name));
    changed = statement_may_have_changed(ok);
    tell_sent(tr("rename field result"), tr("rename field '%1' to '%2' is %3!").arg(old_name, new_name, sent_outcome(ok)),
              ok);
  } else {
    ruv::information(this, tr("rename field result"),
                     with_reason(tr("rename field '%1' to '%2' is %3!").arg(old_name, new_name, outcome(ok)), why));
  }
  if (changed) emit table_changed(ui->table_le->text());
  if (ok) emit accepted();
}
