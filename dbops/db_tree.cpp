/*
 * Reads the server's catalogue of tables and their fields, rebuilds the database tree from it, and
 * closes table pages whose table is no longer listed. read_catalogue builds a fresh catalogue
 * aside and copies it into the caller's only after "show tables;" has answered, so a failed read
 * leaves the old catalogue in place. fill_db_tree records the current item's level and texts
 * before clearing the tree, then matches them while it builds the new items. Pages are tied to
 * tables by a dynamic property, with the tab title as a fallback. refresh_db_tree runs the read,
 * the fill and the closing in that order, and stops after a failed read.
 */
#include "dbops/db_tree.h"

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>

#include "client/ruv_sql_lib_mem.h"
#include "ui_base/utf8.h"
#include "query/db_ctx.h"
#include "query/sql_parse.h"

using kk::adt::string::string;

namespace {

// The first column of every row of a reply, as texts.
void first_column(const datas* d, name_vector& out) {
  const kk::u64 rows = rows_of(d);
  // A reply with no columns yields no names even when it reports rows, so at(j, 0) is never asked
  // for a column that does not exist.
  if (cols_of(d) == 0) return;
  for (kk::u64 j = 0; j < rows; ++j) {
    char* text = nullptr;
    kk::u64 len = 0;
    as_str(&text, &len, at(j, 0, d));
    // A null text becomes an empty name, so the output gets exactly one entry per row of the
    // reply.
    out.push_back(text ? kk::adt::string_from_bytes(text, len) : string());
    std::free(text);
  }
}

// Runs one statement quietly, its log entry added to `log`; the reply, or null.
datas* run_quiet(db_ctx* ctx, const string& sql, log_gather& log) {
  string entry;
  datas* d = exec_logged(ctx, sql, entry, true);
  // Entries are only gathered here; the caller flushes them once, so a whole catalogue read shows
  // as one log block.
  log.add(entry);
  return d;
}

QString text_of(const string& s) { return utf8_text(s); }

constexpr const char* table_property = "ruv_table";

}  // namespace

void db_catalogue::clear() {
  table_names.free();
  field_cache = field_cache_map();
  field_cache_count = 0;
}

bool read_catalogue(db_ctx* ctx, db_catalogue& out) {
  log_gather log;
  datas* tables = run_quiet(ctx, kk::adt::string_from_cstr("show tables;"), log);
  if (!tables) {
    log.flush(ctx);
    return false;
  }
  // Built aside so that `out` keeps its previous contents until every table has been read.
  db_catalogue fresh;
  first_column(tables, fresh.table_names);
  del_datas(tables);
  for (const string& table : fresh.table_names) {
    string sql = kk::adt::string_from_cstr("fields_of ");
    // The table name is quoted before it goes into the statement, which becomes "fields_of", the
    // quoted name, then ';'.
    const string quoted = quote_name(table.view());
    sql = kk::adt::string_cat(sql, quoted);
    kk::adt::string::push_back(sql, ';');
    name_vector fields;
    // A failed fields_of leaves `fields` empty, yet the table still gets its entry in the cache
    // below.
    if (datas* d = run_quiet(ctx, sql, log)) {
      first_column(d, fields);
      del_datas(d);
    }
    // The count grows only when insert reports a new entry, so a table name listed twice is
    // counted once.
    if (fresh.field_cache.insert(table, std::move(fields))) ++fresh.field_cache_count;
  }
  log.flush(ctx);
  out.clear();
  out.table_names = std::move(fresh.table_names);
  out.field_cache = std::move(fresh.field_cache);
  out.field_cache_count = fresh.field_cache_count;
  return true;
}

// The root is level 0, a child of the root is level 1, and anything deeper is level 2.
int tree_level(const QTreeWidgetItem* item) {
  if (!item) return -1;
  if (!item->parent()) return 0;
  return item->parent()->parent() ? 2 : 1;
}

bool tree_item_shown(const QTreeWidgetItem* item) {
  if (!item || item->isHidden()) return false;
  for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
    if (!up->isExpanded() || up->isHidden()) return false;
  return true;
}

void fill_db_tree(QTreeWidget* tree, const QString& root_name, const db_catalogue& cat) {
  // What was current: its level, text, parent's text and expanded state.
  int level = -1;
  QString text, parent_text;
  bool expanded = false;
  // The current item is read before clear() deletes every item.
  if (QTreeWidgetItem* cur = tree->currentItem()) {
    expanded = cur->isExpanded();
    text = cur->text(0);
    level = tree_level(cur);
    if (level > 0) parent_text = cur->parent()->text(0);
  }

  tree->clear();
  auto* root = new QTreeWidgetItem(QStringList{root_name});
  root->setIcon(0, QIcon(QStringLiteral(":/img/db.svg")));
  tree->addTopLevelItem(root);
  // The root is chosen again only when it was current and had a non-empty text.
  QTreeWidgetItem* target = (level == 0 && !text.isEmpty()) ? root : nullptr;

  const QIcon tab_icon(QStringLiteral(":/img/tab.svg"));
  const QIcon col_icon(QStringLiteral(":/img/col.svg"));
  QList<QTreeWidgetItem*> tables;
  tables.reserve(int(cat.table_names.size));
  for (const string& t : cat.table_names) {
    const QString name = text_of(t);
    auto* table = new QTreeWidgetItem(QStringList{name});
    table->setIcon(0, tab_icon);
    // The first table whose name matches the old current text wins.
    if (level == 1 && name == text && !target) target = table;
    QList<QTreeWidgetItem*> fields;
    if (auto* node = cat.field_cache.find(t)) {
      fields.reserve(int(node->value.size));
      for (const string& f : node->value) {
        auto* field = new QTreeWidgetItem(QStringList{text_of(f)});
        field->setIcon(0, col_icon);
        // A field matches only by its own text together with its table's name: "id" under "users"
        // is chosen only when the old parent text was "users".
        if (level == 2 && !target && field->text(0) == text && name == parent_text) target = field;
        fields.push_back(field);
      }
    }
    table->addChildren(fields);
    tables.push_back(table);
  }
  root->addChildren(tables);

  if (target) {
    tree->setCurrentItem(target);
    // The root is always expanded; any other target gets back its old expanded state.
    target->setExpanded(target == root ? true : expanded);
    // Every ancestor is expanded so that the restored item is visible.
    for (QTreeWidgetItem* up = target->parent(); up; up = up->parent()) up->setExpanded(true);
  }
  root->setExpanded(true);
}

void set_page_table(QWidget* page, const QString& table) { page->setProperty(table_property, table); }

QString page_table(const QTabWidget* tabs, int index) {
  const QWidget* page = tabs->widget(index);
  if (!page) return {};
  const QVariant v = page->property(table_property);
  if (v.isValid()) return v.toString();
  const QString title = tabs->tabText(index);
  const int at = title.indexOf(QLatin1String(": "));
  // A title such as "table: users" gives "users", since at + 2 skips the colon and the blank; a
  // title without ": " gives a null string.
  return at < 0 ? QString() : title.mid(at + 2);
}

bool catalogue_has(const db_catalogue& cat, const QString& table) {
  // The catalogue's keys are UTF-8 bytes, so the name is converted the same way before the lookup.
  const QByteArray key = table.toUtf8();
  return cat.field_cache.find(kk::adt::text_view{key.constData(), kk::u64(key.size())}) != nullptr;
}

QVector<QWidget*> vanished_table_pages(const QTabWidget* tabs, const db_catalogue& cat) {
  QVector<QWidget*> out;
  for (int i = 0; i < tabs->count(); ++i) {
    QWidget* page = tabs->widget(i);
    // By the class's full name: dbops does not link the script editor.
    if (!page || page->inherits("ruv::sql_script_editor")) continue;
    const bool marked = page->property(table_property).isValid();
    const QString table = page_table(tabs, i);
    // An unmarked page whose title holds no ": " belongs to no table and is never closed here.
    if (!marked && table.isNull()) continue;
    if (!catalogue_has(cat, table)) out.push_back(page);
  }
  return out;
}

int tab_with_title(const QTabWidget* tabs, const QString& title) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == title) return i;
  return -1;
}

int add_table_page(QTabWidget* tabs, QWidget* page, const QString& title) {
  const int i = tabs->addTab(page, title);
  tabs->setCurrentIndex(i);
  tabs->tabBar()->setTabTextColor(i, Qt::black);
  return i;
}

void close_table_page(QTabWidget* tabs, QWidget* page) {
  // A null page, or one not in this tab widget, leaves the tabs unchanged.
  const int i = page ? tabs->indexOf(page) : -1;
  if (i < 0) return;
  tabs->removeTab(i);
  // deleteLater lets a slot of the page that is still running finish before the page goes.
  page->deleteLater();
}

bool refresh_db_tree(db_ctx* ctx, QTreeWidget* tree, QTabWidget* tabs, const QString& root_name, db_catalogue& cat,
                     const std::function<bool(QWidget*)>& keep) {
  // A failed read returns before the tree or any tab is touched.
  if (!read_catalogue(ctx, cat)) return false;
  fill_db_tree(tree, root_name, cat);
  if (tabs) {
    for (QWidget* page : vanished_table_pages(tabs, cat))
      if (!keep || !keep(page)) close_table_page(tabs, page);
  }
  return true;
}
