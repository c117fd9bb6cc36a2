#include "dbops/script_run.h"

#include <QCoreApplication>
#include <QStringList>

#include <deque>
#include <memory>

#include "ui_base/seams.h"
#include "ui_base/utf8.h"
#include "dbops/window_texts.h"
#include "editor/sql_printer.h"
#include "grammar/parse_node.h"
#include "sqllib/sql_library.h"
#include "query/db_ctx.h"
#include "query/sql_parse.h"
#include "query/wire.h"

namespace {

constexpr int flush_every = 8192;

}  // namespace

bool split_script_statements(const kk::adt::string::string& text, QStringList& statements, kk::u64& consumed) {
  kk::adt::vector<kk::grammar::parse_node*> trees;
  const kk::u64 len = text.size;
  consumed = sql_split_script(kk::sql_library_instance(), text.data ? text.data : "", &len, &trees);
  const bool whole = consumed == len;
  for (kk::grammar::parse_node* t : trees) {
    if (whole) {
      // The printer leaves one separator (a blank or a line feed) at each end.
      statements << utf8_text(ruv::lang::sql_format_tree(t, true, false)).trimmed();
    }
    kk::grammar::grammar_free_tree(t);
  }
  return whole;
}

script_run_result run_statements(db_ctx* ctx, QWidget* parent, const QStringList& statements,
                                 ruv::table_set* changed) {
  log_gather pending;
  int failed = -1;
  {
    // One run on the session's thread: each result checked there (as exec_statement checks
    // it) and released; this thread logs each answer while the next statement is under way.
    logged_run run(ctx, [](const datas* result, read_progress&, std::shared_ptr<void>&) { return result_is_typed(result); });
    // The statements are split already: all of them are given to the run at once, so that
    // the session's thread never waits for this one to give more. The first that cannot be
    // sent ends what it is given.
    std::deque<kk::adt::string::string> ahead;
    for (const QString& statement : statements) {
      ahead.push_back(utf8_bytes(statement));
      if (!run.add(ahead.back())) break;
    }
    run.finish();
    for (int i = 0; !ahead.empty(); ++i) {
      kk::adt::string::string entry;
      const kk::adt::string::string text = std::move(ahead.front());
      ahead.pop_front();
      bool typed = false;
      const bool ok = run.next(text, entry, true, typed) && typed;
      // Answered (a result that did not read counts), or sent with its outcome unknown: it may
      // have changed its tables. Refused or never sent: nothing.
      const ruv::wire_status how = ruv::wire_last();
      if (changed && (ok || how.result == ruv::wire_result::ok || how.outcome_unknown()))
        changed->add(ruv::tables_changed_by(text.view()));
      if (!ok) {
        // The failing statement's entry belongs to the user's record too.
        pending.add(entry);
        failed = i;
        break;
      }
      if (i % flush_every == 0) pending.flush(ctx);
      pending.add(entry);
    }
  }
  pending.flush(ctx);
  if (failed >= 0) {
    // A connection that ended meanwhile (lost, cancelled) is told once, by its own notice;
    // a statement that found no connection was never sent, and that is what is said.
    if (!ruv::wire_last().connection_ended()) {
      const QString why = ruv::wire_failure_text();
      ruv::information(parent, window_texts::tr("execute infomation"),
                       why.isEmpty() ? window_texts::tr("the sql \"%1\" execute failed!").arg(statements[failed]) : why);
    }
    return script_run_result::failed;
  }
  ruv::information(parent, window_texts::tr("execute infomation"), window_texts::tr("the sql execute sussesful total!"));
  return script_run_result::completed;
}

script_run_result run_script_file(db_ctx* ctx, QWidget* parent, ruv::table_set* changed) {
  const QString file = ruv::prompts().open_file_name(parent, window_texts::tr("open sql file to execute"), QStringLiteral("."),
                                                     window_texts::tr("sql files (*.sql);;all files (*.*)"));
  if (file.isEmpty()) return script_run_result::not_run;
  const kk::adt::string::string text = read_script_file(file);
  if (text.size == 0) return script_run_result::not_run;
  QStringList statements;
  kk::u64 consumed = 0;
  if (!split_script_statements(text, statements, consumed)) {
    ruv::information(parent, window_texts::tr("sql parse failed"), window_texts::tr("the sql parsed failed at position: %1").arg(consumed));
    return script_run_result::not_run;
  }
  return run_statements(ctx, parent, statements, changed);
}
