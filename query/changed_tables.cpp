#include "query/changed_tables.h"

#include <algorithm>

#include "adt/text.h"
#include "grammar/parse_node.h"
#include "grammar/sql_rules.h"
#include "query/sql_parse.h"
#include "query/wire.h"
#include "sqllib/sql_library.h"

namespace ruv {

namespace {

namespace sql = kk::grammar::sql;
using kk::grammar::child_at;
using kk::grammar::child_count;
using kk::grammar::parse_node;

constexpr kk::u16 terminal_id = 1;

// A table name as the grammar matched it, read back to the name itself: a bare name stays,
// a bracketed one loses its brackets and has its escapes (\" \' \\ \a \b \f \n \r \t \v,
// \xHH, \uHHHH, \UHHHHHHHH) turned into their bytes.
std::string name_of(const parse_node* node) {
  const char* p = node->start;
  const char* end = p + node->length;
  if (p == end || *p != '[') return std::string(p, end);
  ++p;
  if (end > p && end[-1] == ']') --end;
  std::string out;
  while (p < end) {
    if (*p != '\\' || p + 1 >= end) {
      out += *p++;
      continue;
    }
    const char e = p[1];
    p += 2;
    int digits = 0;
    if (e == 'x') digits = 2;
    else if (e == 'u') digits = 4;
    else if (e == 'U') digits = 8;
    if (digits > 0 && end - p >= digits) {
      kk::u32 v = 0;
      for (int i = 0; i < digits; ++i) v = v * 16 + kk::u32(std::max(kk::adt::hex_digit_value(p[i]), 0));
      p += digits;
      if (e == 'x') {
        out += char(v);
      } else {
        char bytes[4];
        out.append(bytes, size_t(kk::adt::utf8_encode(v, bytes)));
      }
      continue;
    }
    static const kk::adt::escape_map escapes = kk::adt::escape_table_build();
    out += escapes.is_escape(e) ? escapes.lookup(e) : e;
  }
  return out;
}

// The table named by a statement node: its first table_name below it.
void add_named(const parse_node* node, table_set& out) {
  if (const parse_node* name = first_table_name_node(node)) out.add(name_of(name));
}

// True when a keyword of node's own text (not inside a name or a string) is word.
bool has_keyword(const parse_node* node, std::string_view word) {
  for (kk::u64 i = 0; i < child_count(node); ++i) {
    const parse_node* c = child_at(node, i);
    if (c->id == sql::id_table_name || c->id == sql::id_string) continue;
    if (c->id == terminal_id && std::string_view(c->start, c->length) == word) return true;
    if (has_keyword(c, word)) return true;
  }
  return false;
}

void collect(const parse_node* node, table_set& out) {
  if (out.every) return;
  switch (node->id) {
    case sql::id_insert:
    case sql::id_delete:
    case sql::id_update:
    case sql::id_create:
    case sql::id_alter:
    case sql::id_drop:
    case sql::id_truncate:
    case sql::id_import:
    case sql::id_into_expr:
      add_named(node, out);
      break;  // an insert's select may still hold an into
    case sql::id_load:
      // A bin load fills the table it names; an sql document names its own tables.
      if (has_keyword(node, "bin")) add_named(node, out);
      else out.add_every();
      return;
    case sql::id_restore:
    case sql::id_exec:
      out.add_every();
      return;
    default:
      break;
  }
  for (kk::u64 i = 0; i < child_count(node); ++i) collect(child_at(node, i), out);
}

}  // namespace

bool table_set::has(std::string_view name) const {
  return every || std::find(names.begin(), names.end(), name) != names.end();
}

void table_set::add(std::string name) {
  if (every || has(name)) return;
  names.push_back(std::move(name));
}

void table_set::add(const table_set& other) {
  if (other.every) add_every();
  for (const std::string& n : other.names) add(n);
}

table_set tables_changed_by(kk::adt::text_view statement) {
  parse_node* tree = nullptr;
  const kk::u64 len = statement.size;
  const kk::u64 used = sql_parse_statement(kk::sql_library_instance(), statement.data ? statement.data : "", &len, &tree);
  // A statement the grammar does not take whole is read as one of unknown effect.
  table_set out = tables_changed_by(used < len ? nullptr : tree);
  kk::grammar::grammar_free_tree(tree);
  return out;
}

table_set tables_changed_by(const parse_node* statement) {
  table_set out;
  if (statement) collect(statement, out);
  else out.add_every();
  return out;
}

bool statement_may_have_changed(bool answered) { return answered || wire_last().outcome_unknown(); }

}  // namespace ruv
