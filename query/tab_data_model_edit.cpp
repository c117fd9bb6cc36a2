// The editing half of tab_data_model: setData, inserted and removed rows, the pending-state
// signal and the statements that write the edits back.
#include <QCoreApplication>

#include <cmath>

#include "ui_base/slot_guard.h"
#include "cells/item_dlgt.h"
#include "query/db_ctx.h"
#include "query/sql_build.h"
#include "query/sql_parse.h"
#include "query/tab_data_model.h"
#include "query/statement_fate.h"
#include "query/wire.h"
#include "value/number_text.h"

using kk::u32;
using kk::u64;
using kk::adt::text_view;
using kk::adt::string::string;
using query_detail::append;

namespace {

bool non_finite(const QVariant& v, const string& type) {
  const text_view t = type.view();
  const bool real = (t.size == 5 && std::memcmp(t.data, "float", 5) == 0) ||
                    (t.size == 6 && std::memcmp(t.data, "double", 6) == 0);
  return real && v.isValid() && !std::isfinite(v.toDouble());
}

// The decimal digits of id are formed in a stack buffer of int_text_max chars by int_to_chars,
// then appended to s.
void append_id(string& s, u64 id) {
  char digits[kk::int_text_max];
  append(s, digits, kk::int_to_chars(digits, id));
}

}  // namespace

// Emits changed only when the pending state flips, judged by the sum of the three counters. A
// second changed cell takes the sum from 1 to 2 and emits nothing. Removing the last edit takes it
// to 0 and emits changed(false).
void tab_data_model::notify_changed() {
  const bool now = changed_count_ + new_count_ + deleted_count_ > 0;
  if (now == pending_) return;
  pending_ = now;
  Q_EMIT changed(now);
}

// Called after each write statement with whether it was answered. last_write_unknown_ describes
// only this write. outcome_unknown_ is only ever set here and is cleared only by an answered batch
// in apply_edits.
void tab_data_model::note_write(bool answered_ok) {
  // Refused, or never sent: the server holds nothing of it. Lost or cancelled after it was
  // sent: nobody here knows. An unknown outcome stays unknown until a load shows the server's
  // rows, or a batch of every pending edit is answered.
  last_write_unknown_ = !answered_ok && ruv::wire_last().outcome_unknown();
  // outcome_unknown_ only accumulates here. A later write that is answered does not clear it.
  if (last_write_unknown_) outcome_unknown_ = true;
}

// refused_now_ tells setData that the user has already been told, so no second message follows.
// update_cell resets it before each write.
void tab_data_model::refuse(const QString& text) {
  refused_now_ = true;
  last_refusal_ = text;
  Q_EMIT refused(last_refusal_);
}

// out receives v as an SQL literal for the column's type name. When the value cannot be rendered,
// refused is emitted with the value and the column's shown header.
bool tab_data_model::literal_or_refuse(const QVariant& v, int column, string& out) {
  if (sql_value_literal(v, type_names_[std::size_t(column)].view(), out)) return true;
  refuse(QCoreApplication::translate("tab_data_model", "the value '%1' of field '%2' can not be written!")
             .arg(v.toString(), headers_[std::size_t(column)].shown));
  return false;
}

// A column with an empty name cannot be addressed by an update or insert statement, so its cells
// are refused before any SQL is built.
bool tab_data_model::named_or_refuse(int column) {
  if (names_[std::size_t(column)].size > 0) return true;
  refuse(QCoreApplication::translate("tab_data_model", "the field of column %1 has no name, its cells can not be written!")
             .arg(column + 1));
  return false;
}

// EditRole stores the value. In immediate mode it may also write the value at once. Other roles
// only keep the value per cell and repaint. The return value is whether the value now stands as
// intended, which is false for a refused, vetoed or failed write.
bool tab_data_model::setData(const QModelIndex& index, const QVariant& value, int role) {
  return slot_guard<bool>("setData", false, [&]() -> bool {
    // An empty text is a value; only the absence of any value is refused.
    if (!index.isValid() || !value.isValid()) return false;
    const int row = index.row(), column = index.column();
    if (!in_range(row, column)) return false;
    const std::size_t col = std::size_t(column);
    const u32 slot = rows_[std::size_t(row)];

    // A role other than EditRole is stored alongside the cell. An explicit font clears the mark
    // bits 0x07 and an explicit background clears the bits 0x38, so the edit marks no longer set
    // that role.
    if (role != Qt::EditRole) {
      ensure_item(col, slot).roles.insert(role, value);
      cell& c = marks_for(col, slot);
      if (role == Qt::FontRole) c.marks &= kk::u8(~0x07);
      if (role == Qt::BackgroundRole) c.marks &= kk::u8(~0x38);
      Q_EMIT dataChanged(index, index, {role});
      return true;
    }
    // A non-finite real is refused before anything is stored, so the cell keeps its old value.
    if (non_finite(value, type_names_[std::size_t(column)])) {
      refuse(QCoreApplication::translate("tab_data_model", "the value '%1' of field '%2' can not be written!")
                 .arg(value.toString(), headers_[std::size_t(column)].shown));
      return false;
    }
    if (!named_or_refuse(column)) return false;

    cell_item& item = ensure_item(col, slot);
    // was keeps the previous value so a veto by before_immediate_write can put it back.
    const QVariant was = item.value;
    item.value = value;
    const u64 id = marks_of(col, slot).item;
    bool written = true;
    // A cell is on the server when its row has a server id and its item is not among the inserted
    // items. Only such a cell can be written by an update.
    const bool on_server = row_ids_[slot] != new_row_id && !new_items_.find(id);
    // Immediate mode writes only when the new value differs from the stored one. An unchanged
    // value falls through to the pending bookkeeping below.
    if (immediate && on_server && is_modified(col, slot)) {
      // The cell holds what the server holds (stored), unmarked as an unchanged cell.
      auto as_on_server = [&] {
        if (marks_of(col, slot).found)
          paint_marks(col, slot);
        else
          marks_for(col, slot).marks = 0;
        if (changed_items_.erase_key(id)) --changed_count_;
        notify_changed();
        Q_EMIT dataChanged(index, index, {Qt::EditRole, Qt::FontRole, Qt::BackgroundRole});
      };
      if (before_immediate_write && !before_immediate_write(row, column)) {
        // Turned down before anything was sent: the cell is as it was.
        ensure_item(col, slot).value = was;
        return false;
      }
      // update_cell reads the cell's value from the item, which is why item.value was set before
      // the write.
      if (update_cell(row, column)) {
        item.stored = item.value;
        as_on_server();
        return true;
      }
      // With an unknown outcome, control falls through to the bookkeeping below. The cell stays
      // marked and counted as changed, and false is returned.
      written = false;
      const ruv::statement_fate fate = ruv::last_fate(false);
      const QString what = value.toString(), field = headers_[col].shown;
      if (last_write_unknown_) {
        // Sent and lost: the server may hold the value. The edit stays pending, marked.
        Q_EMIT update_unknown(ruv::with_fate_line(
            QCoreApplication::translate("tab_data_model",
                                        "writing the value '%1' into field '%2' is %3! the cell keeps the value as an "
                                        "edit not applied; the next apply asks first.")
                .arg(what, field, ruv::fate_outcome_word(fate, {}, {})),
            fate));
      } else {
        // Not written: the cell shows the value the server holds again.
        item.value = item.stored;
        // Restoring stored brings the cell back to the server's value and removes it from the
        // changed set.
        as_on_server();
        // A value refused before sending was said already (refused).
        if (refused_now_) return false;
        if (fate == ruv::statement_fate::not_sent)
          Q_EMIT update_failed(ruv::with_fate_line(
              QCoreApplication::translate("tab_data_model",
                                          "writing the value '%1' into field '%2' is %3! the cell shows the stored value "
                                          "again.")
                  .arg(what, field, ruv::fate_outcome_word(fate, {}, {})),
              fate));
        else
          Q_EMIT update_failed(QCoreApplication::translate("tab_data_model",
                                                           "writing the value '%1' into field '%2' failed! the cell "
                                                           "shows the stored value again.")
                                   .arg(what, field));
        return false;
      }
    }
    // The counters follow the cell against its stored value. For stored 5, setting 7 adds the cell
    // to changed_items_. Setting 5 again removes it and, if nothing else is pending, emits
    // changed(false).
    paint_marks(col, slot);
    if (is_modified(col, slot)) {
      if (changed_items_.insert(id)) ++changed_count_;
    } else if (changed_items_.erase_key(id)) {
      --changed_count_;
    }
    notify_changed();
    Q_EMIT dataChanged(index, index, {Qt::EditRole, Qt::FontRole, Qt::BackgroundRole});
    return written;
  });
}

// Rows are added as new slots at the end of the column storage. rows_ maps each shown row to its
// slot, so the slot is placed at position row in rows_. A row past rowCount() is refused. A count
// below 1, or no columns, succeeds with no change.
bool tab_data_model::insertRows(int row, int count, const QModelIndex& parent) {
  return slot_guard<bool>("insertRows", false, [&]() -> bool {
    if (parent.isValid() || row < 0 || row > rowCount()) return false;
    if (count < 1 || columns_.empty()) return true;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int k = 0; k < count; ++k) {
      // A new slot at the end of every column; its values live in side records.
      const u32 slot = u32(columns_[0].size());
      for (std::size_t col = 0; col < columns_.size(); ++col) {
        columns_[col].append_zero();
        // Marks grow only for columns whose marks storage is already in use.
        if (!marks_[col].empty()) marks_[col].emplace_back();
        cell_item& item = ensure_item(col, slot);
        // The value is the type's default and stored equals it, so the cell is not modified. The
        // row is pending through new_items_ instead.
        item.value = type_value_variant(type_names_[col].view());
        item.stored = item.value;
        item.roles.insert(Qt::DisplayRole, delegates_[col]->to_text(item.value));
        cell& fresh = marks_for(col, slot);
        fresh.marks = 1 | 2;  // font, bold
        // Each cell of the row counts. One row inserted into a 3-column table raises new_count_ by
        // 3.
        if (new_items_.insert(u64(fresh.item))) ++new_count_;
        notify_changed();
      }
      row_ids_.resize(row_ids_.size + 1);
      // new_row_id marks a row that has no server id yet, so update_cell skips it and apply_edits
      // inserts it.
      row_ids_[slot] = new_row_id;
      rows_.insert(rows_.begin() + std::min<std::size_t>(std::size_t(row), rows_.size()), slot);
    }
    endInsertRows();
    return true;
  });
}

bool tab_data_model::removeRows(int row, int count, const QModelIndex& parent) {
  return slot_guard<bool>("removeRows", false, [&]() -> bool {
    // The check is written as count > rowCount() - row so that row + count cannot overflow.
    if (parent.isValid() || row < 0 || count > rowCount() - row) return false;
    if (count < 1) return true;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int k = 0; k < count; ++k) {
      bool inserted = false;
      // Each pass removes at the same position, because the following rows move up into it.
      const u32 slot = rows_[std::size_t(row)];
      for (std::size_t col = 0; col < columns_.size(); ++col) {
        const u32 item = marks_of(col, slot).item;
        if (item) {
          if (changed_items_.erase_key(u64(item))) --changed_count_;
          if (new_items_.erase_key(u64(item))) {
            --new_count_;
            inserted = true;
          }
        }
        release_item(col, slot);
      }
      // A row that came from the server is deleted there by the next apply. Its slot stays
      // unused until the next load.
      const u64 id = row_ids_[slot];
      // Only a row with no inserted cells and with a server id is queued for deletion. A row
      // inserted and then removed before an apply leaves no trace. A duplicate id is not counted
      // twice.
      if (!inserted && id != new_row_id && deleted_ids_.insert(id)) ++deleted_count_;
      rows_.erase(rows_.begin() + row);
      notify_changed();
    }
    endRemoveRows();
    return true;
  });
}

bool tab_data_model::update_cell(int row, int column) {
  // Both flags are reset first, so the caller reads them for this write only.
  last_write_unknown_ = false;
  refused_now_ = false;
  if (!in_range(row, column) || table_name_.size == 0) return false;
  const u32 slot = rows_[std::size_t(row)];
  // An inserted row has no __id to address yet. It is written by the insert in apply_edits.
  if (row_ids_[slot] == new_row_id) return false;
  string value;
  // Both checks can emit refused, which sets refused_now_ for setData.
  if (!named_or_refuse(column) || !literal_or_refuse(value_of(std::size_t(column), slot), column, value)) return false;
  string sql;
  append(sql, "update ");
  append(sql, quote_name(table_name_.view()));
  append(sql, " set ");
  append(sql, quote_name(names_[std::size_t(column)].view()));
  append(sql, " = ");
  append(sql, value);
  append(sql, " where __id == ");
  append_id(sql, row_ids_[slot]);
  string entry;
  const bool ok = exec_statement(ctx_, sql, entry, false);
  note_write(ok);
  return ok;
}

// All pending edits go out as one batch, "atom_exec" then the pieces then "commit;". The pieces
// are an insert per inserted row, one update per row joining all its modified columns, and a
// delete per queued id. A refusal while building returns false before anything is sent. With
// nothing pending, true is returned.
bool tab_data_model::apply_edits(bool despite_unknown) {
  last_write_unknown_ = false;
  // A result without a table (a script's) has nowhere to write to.
  if (table_name_.size == 0) return changed_count_ + new_count_ + deleted_count_ == 0;
  // Every piece first, then one buffer of the total size.
  std::vector<string> pieces;
  bool any = false;
  const string table = quote_name(table_name_.view());
  std::vector<string> cols;
  for (const string& n : names_) cols.push_back(quote_name(n.view()));
  const int rows = rowCount(), ncols = columnCount();
  string value;
  for (int r = 0; r < rows && ncols > 0; ++r) {
    const u32 slot = rows_[std::size_t(r)];
    const cell& first = marks_of(0, slot);
    // A row counts as inserted by its first column's item alone. Every cell of an inserted row is
    // written, whether or not it was edited.
    if (first.item && new_items_.find(u64(first.item))) {
      string s;
      append(s, " insert into ");
      append(s, table);
      append(s, " ( ");
      for (int k = 0; k < ncols; ++k) {
        if (k) append(s, ", ");
        append(s, cols[std::size_t(k)]);
      }
      append(s, " ) values ( ");
      // Every column name is checked before any value, so a nameless column is refused even when
      // its values could be written.
      for (int k = 0; k < ncols; ++k)
        if (!named_or_refuse(k)) return false;
      for (int k = 0; k < ncols; ++k) {
        if (!literal_or_refuse(value_of(std::size_t(k), slot), k, value)) return false;
        if (k) append(s, ", ");
        append(s, value);
      }
      append(s, " );");
      pieces.push_back(std::move(s));
      any = true;
      continue;
    }
    string s;
    for (int k = 0; k < ncols; ++k) {
      if (!is_modified(std::size_t(k), slot)) continue;
      if (!named_or_refuse(k) || !literal_or_refuse(value_of(std::size_t(k), slot), k, value)) return false;
      if (s.size == 0) {
        append(s, " update ");
        append(s, table);
        append(s, " set ");
      } else {
        append(s, ", ");
      }
      append(s, cols[std::size_t(k)]);
      append(s, " = ");
      append(s, value);
    }
    if (s.size) {
      append(s, " where __id == ");
      append_id(s, row_ids_[slot]);
      append(s, ";");
      pieces.push_back(std::move(s));
      any = true;
    }
  }
  // Each queued server id gets its own delete statement, following the tree's order.
  for (auto* n = deleted_ids_.first(); n; n = kk::adt::tree_next(n)) {
    string s;
    append(s, "delete from ");
    append(s, table);
    append(s, " where __id == ");
    append_id(s, n->key);
    append(s, ";");
    pieces.push_back(std::move(s));
    any = true;
  }
  if (!any) return true;
  // The server may hold an earlier batch already: sending it again could apply it twice.
  if (outcome_unknown_ && !despite_unknown) return false;
  static constexpr std::string_view head = "atom_exec ", tail = " commit;";
  // The total size is known before the buffer is made, so it is filled with one allocation. Head
  // and tail alone take 10 + 8 = 18 chars.
  u64 total = head.size() + tail.size();
  for (const string& p : pieces) total += p.size;
  string sql = query_detail::reserved(total);
  append(sql, head);
  for (const string& p : pieces) append(sql, p);
  append(sql, tail);
  string entry;
  const bool ok = exec_statement(ctx_, sql, entry, false);
  // Answered: the server holds the batch of every pending edit, whatever went before.
  if (ok) outcome_unknown_ = false;
  note_write(ok);
  return ok;
}
