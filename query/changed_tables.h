#pragma once
// Which tables a statement this program sends may change, read with the program's own SQL
// grammar: after it ran, the open data views of those tables follow (reload, or ask over
// pending edits). GUI thread only (parsing uses the grammar engine's per-thread state).
#include <string>
#include <string_view>
#include <vector>

#include "adt/string.h"

namespace kk::grammar {
struct parse_node;
}

namespace ruv {

// A set of table names (UTF-8, as the server lists them), or every table.
struct table_set {
  bool every = false;
  std::vector<std::string> names;  // each once; meaningless when every

  bool empty() const { return !every && names.empty(); }
  bool has(std::string_view name) const;
  void add(std::string name);
  void add(const table_set& other);
  void add_every() {
    every = true;
    names.clear();
  }
};

// The tables one statement may change: the table named by an insert, update, delete,
// truncate, create, drop, alter (add, modify, rename, drop of a field), a select ... into, a
// bin load or an import; every table for a restore, an sql-format load (its document names
// its tables), an exec of a server-side script, and a text that does not parse as one
// statement (nobody here knows what it does). Nothing for a statement that only reads
// (select, show, fields_of, save, backup, ...). An atom_exec batch: the tables of its parts.
table_set tables_changed_by(kk::adt::text_view statement);
// The same from the statement's whole parse (a tree the caller has already), without parsing
// it again.
table_set tables_changed_by(const kk::grammar::parse_node* statement);

// Whether a statement sent may have changed its tables: the server answered it (a result
// that could not be read counts), or it went out and the connection failed before its answer
// (wire_last() tells, right after the statement's own exchange). Refused or never sent: no.
bool statement_may_have_changed(bool answered);

}  // namespace ruv
