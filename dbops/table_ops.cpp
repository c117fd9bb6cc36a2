/*
 * Implements the tree's table and field operations without the main window. Drop, truncate and
 * delete field follow the same order: asked shows a warning, a refusal returns declined before any
 * statement is sent, then the sql_ call runs and told shows the outcome box and turns ok into done
 * or failed. The field editor side derives one tab title per mode; open_field_editor uses that
 * title to reuse an open tab, except for new tables, and otherwise builds a filled page with
 * make_field_editor and adds it.
 */
#include "dbops/table_ops.h"

#include <QCoreApplication>
#include <QTabWidget>

#include "ui_base/seams.h"
#include "dbops/db_tree.h"
#include "ui_base/utf8.h"
#include "dbops/window_texts.h"
#include "query/schema_sql.h"
#include "query/statement_fate.h"
#include "query/wire.h"

namespace {

// The question before a change that cannot be undone: a warning whose default (Enter) and
// Escape keep the data.
bool asked(QWidget* parent, const QString& title, const QString& text) {
  // No is both the default button and the answer that keeps the data; any result other than an
  // explicit Yes returns false.
  return ruv::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The outcome word of the statement just run (ok: it was answered OK).
QString outcome_of(bool ok) { return ruv::last_outcome_word(ok, outcome_word(true), outcome_word(false)); }

// The result box of the statement just run, said with outcome_of(ok).
table_op_result told(QWidget* parent, bool ok, const QString& title, const QString& said,
                     const std::function<void()>& reconnect) {
  // The box gets the reconnect callback, but the returned result depends on ok alone, so every
  // non-OK answer becomes failed whatever ended the exchange.
  ruv::tell_last_outcome(parent, title, said, ok, reconnect);
  return ok ? table_op_result::done : table_op_result::failed;
}

}  // namespace

// A declined operation sent nothing, so it never counts; otherwise the shared rule decides from
// whether the answer was OK: done passes true, failed passes false.
bool server_may_have_changed(table_op_result r) {
  return r != table_op_result::declined && statement_may_have_changed(r == table_op_result::done);
}

table_op_result drop_table(db_ctx* ctx, QWidget* parent, const QString& table,
                           const std::function<void()>& reconnect) {
  // The question comes first; declining returns before sql_drop_table is reached, so the server is
  // never contacted.
  if (!asked(parent, window_texts::tr("drop table warnning"),
             window_texts::tr("drop table will delete table from server, do your want to drop table '%1' really?").arg(table)))
    return table_op_result::declined;
  const bool ok = sql_drop_table(ctx, utf8_bytes(table));
  return told(parent, ok, window_texts::tr("drop table result"),
              window_texts::tr("drop table '%1' from database is %2!").arg(table, outcome_of(ok)), reconnect);
}

table_op_result truncate_table(db_ctx* ctx, QWidget* parent, const QString& table,
                               const std::function<void()>& reconnect) {
  if (!asked(parent, window_texts::tr("truncate table warnning"),
             window_texts::tr("truncate table will clear all table 's data, do your want to truncate table '%1' really?").arg(table)))
    return table_op_result::declined;
  const bool ok = sql_truncate_table(ctx, utf8_bytes(table));
  return told(parent, ok, window_texts::tr("truncate table result"),
              window_texts::tr("truncate table '%1' from database is %2!").arg(table, outcome_of(ok)), reconnect);
}

table_op_result delete_field(db_ctx* ctx, QWidget* parent, const QString& table, const QString& field,
                             const std::function<void()>& reconnect) {
  if (!asked(parent, window_texts::tr("delete field warnning"),
             window_texts::tr("delete field will delete field from table, do your want to delete field '%2' from table '%1' really?")
                 .arg(table, field)))
    return table_op_result::declined;
  const bool ok = sql_alter_drop(ctx, utf8_bytes(table), utf8_bytes(field));
  // The two texts number their arguments differently: in the question %1 is the table and %2 the
  // field, here %1 is the field and %2 the table, so the arg order changes to match.
  return told(parent, ok, window_texts::tr("delete field result"),
              window_texts::tr("delete field '%1' from table '%2' is %3!").arg(field, table, outcome_of(ok)),
              reconnect);
}

QString field_editor_title(col_info_mode mode, const QString& table, const QString& field) {
  switch (mode) {
    case col_info_mode::create_table:
      return window_texts::tr("new table");
    case col_info_mode::add_fields:
      return window_texts::tr("add field to table: %1").arg(table);
    case col_info_mode::modify_field:
      return window_texts::tr("modify field '%2' of table: %1").arg(table, field);
    case col_info_mode::rename_field:
      return window_texts::tr("rename field '%2' of table: %1").arg(table, field);
    case col_info_mode::view_fields:
      // view_fields shares the fallback return below, which also covers any value outside the
      // enum.
      break;
  }
  return window_texts::tr("view fields of table: %1").arg(table);
}

QString data_view_title(const QString& table) { return window_texts::tr("data of table: %1").arg(table); }

col_info* make_field_editor(db_ctx* ctx, col_info_mode mode, const QString& table, const QString& field,
                            const table_lookup& table_exists) {
  auto* page = new col_info(ctx);
  page->set_table_lookup(table_exists);
  col_info::text_list names, types, repeats;
  if (mode == col_info_mode::create_table) {
    QString name;
    // Counts up from tab1 until table_exists does not know the name: with tab1 and tab2 known the
    // page starts as tab3; with no lookup given it is tab1.
    for (kk::u64 n = 1;; ++n) {
      name = QStringLiteral("tab") + QString::number(n);
      if (!table_exists || !table_exists(name)) break;
    }
    // A new table's page gets no field and empty lists, and returns before set_page_table.
    page->set_table(utf8_bytes(name), {}, names, types, repeats, mode);
    return page;
  }
  // The result of sql_fields_of is not checked; whatever it leaves in the lists is handed to the
  // page.
  sql_fields_of(ctx, utf8_bytes(table), names, types, repeats);
  page->set_table(utf8_bytes(table), utf8_bytes(field), names, types, repeats, mode);
  set_page_table(page, table);
  return page;
}

col_info* open_field_editor(db_ctx* ctx, QTabWidget* tabs, col_info_mode mode, const QString& table,
                            const QString& field, const table_lookup& table_exists) {
  const QString title = field_editor_title(mode, table, field);
  // Every new-table tab has the same title, so the lookup is skipped for it; for the other modes
  // the same title means the same mode, table and field, and the existing tab is shown with null
  // returned so the caller connects nothing twice.
  if (mode != col_info_mode::create_table) {
    const int at = tab_with_title(tabs, title);
    if (at >= 0) {
      tabs->setCurrentIndex(at);
      return nullptr;
    }
  }
  col_info* page = make_field_editor(ctx, mode, table, field, table_exists);
  add_table_page(tabs, page, title);
  return page;
}
