#pragma once
// The field editor page: a table name and one row per field (name, type, repeat). Apply
// turns the rows into schema statements through the execution context; the main window
// closes the page on accepted() (after a successful apply) or rejected() (cancel).
#include <QWidget>
#include <functional>

#include "adt/list.h"
#include "adt/string.h"
#include "adt/types.h"

class db_ctx;

namespace Ui {
class col_info;
}

enum class col_info_mode : kk::u32 {
  add_fields = 0,    // new rows become fields of an existing table
  modify_field = 1,  // the type and repeat of field_name change
  rename_field = 2,  // field_name gets a new name
  create_table = 4,  // a new table from all rows
  view_fields = 5,   // nothing changes
};

class col_info : public QWidget {
  Q_OBJECT

 public:
  using text_list = kk::adt::list<kk::adt::string::string>;

  explicit col_info(db_ctx* ctx, QWidget* parent = nullptr);
  ~col_info() override;

  // Fills the page. names, types and repeats hold one text per field as the table's field
  // list gives them (the repeat read as "Yes" or any other text).
  void set_table(const kk::adt::string::string& table, const kk::adt::string::string& field, const text_list& names,
                 const text_list& types, const text_list& repeats, col_info_mode mode);

  // Whether the database holds a table of that name (the tree's last reading): a create over
  // one is refused before anything is sent.
  void set_table_lookup(std::function<bool(const QString&)> exists) { table_exists = std::move(exists); }
  // The page holds a design the server does not have yet: its table name or rows differ from
  // what set_table gave them. Closing it loses that work.
  bool has_unapplied_design() const;

  col_info_mode current_mode() const { return mode; }
  kk::u64 existing_row_count() const { return existing_rows; }

 signals:
  void accepted();
  void rejected();
  // An apply may have changed the table on the server (a statement succeeded, or its outcome
  // is unknown); emitted after the result box, before accepted().
  void table_changed(const QString& table);
  // The user chose to reconnect in the box of a statement lost with the connection.
  void reconnect_wanted();

 public slots:
  void add(bool);
  void del(bool);
  void apply(bool);
  void cancel(bool);
  void currentIndexChanged(int i);
  void cellDoubleClicked(int r, int c);
  void currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

 private:
  void fill_rows(const text_list& names, const text_list& types, const text_list& repeats);
  void set_row(int row, const QString& name, const QString& type, const QString& repeat, bool name_editable);
  QString cell(int row, int column) const;
  bool row_open(int row) const;  // a row whose type and repeat may be chosen
  // Why rows [first, last) cannot be sent, checked before anything is: the first of them
  // whose name is empty or repeats another row's name (a repeat inside the range counts at its
  // second row), or, with `types`, whose type is none of the column types, is named and
  // selected. "" when they may be sent.
  QString row_refusal(int first, int last, bool types);
  // The table name and every row's texts, to tell a changed design from the one opened.
  QStringList design() const;
  void apply_create();
  void apply_add();
  void apply_modify();
  void apply_rename();
  // The result box of a statement this page ran (said with its fate's outcome word): one lost
  // with the connection tells that end too, offering the reconnect when someone makes it.
  void tell_sent(const QString& title, const QString& said, bool ok);

  Ui::col_info* ui;
  kk::adt::string::string field_name;
  kk::u64 existing_rows = 0;
  col_info_mode mode = col_info_mode::view_fields;
  db_ctx* ctx;
  std::function<bool(const QString&)> table_exists;
  QStringList opened;  // design() as set_table left it
};
