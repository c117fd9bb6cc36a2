#include "dbops/script_run.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <chrono>
#include <exception>
#include <typeinfo>

#include "ui_base/seams.h"
#include "ui_base/utf8.h"
#include "dbops/window_texts.h"
#include "editor/sql_printer.h"
#include "grammar/parse_node.h"
#include "sqllib/sql_library.h"
#include "query/sql_parse.h"

namespace {

// The run's words: its box and the line of an entry it writes itself.
struct script_run_texts {
  Q_DECLARE_TR_FUNCTIONS(script_run)
};

// Entries go to the log in blocks of this many statements, and at the end.
constexpr kk::u64 log_batch = 8192;

// Statements in a box are cut to this many characters.
constexpr int box_statement_max = 120;

}  // namespace

script_run::script_run(db_ctx* ctx, log_sink sink) : ctx_(ctx), sink_(std::move(sink)) {}

script_run::~script_run() = default;

void script_run::flush() {
  if (pending_.count() == 0) return;
  const kk::adt::string::string block = pending_.take();
  if (sink_) sink_(block);
  else log_prepend(ctx_, block);
}

void script_run::add_entry(const kk::adt::string::string& entry) {
  // One rule for the log's blocks: a block is full at log_batch entries.
  if (pending_.count() >= log_batch) flush();
  pending_.add(entry);
}

void script_run::run(ruv::wire_run::reader read, const source& next, const use& with) {
  // The statements given to the run and not taken yet, oldest first.
  std::deque<statement> ahead;
  struct free_ahead {
    std::deque<statement>& ahead;
    ~free_ahead() {
      for (statement& s : ahead) kk::grammar::grammar_free_tree(s.tree);
    }
  } left{ahead};
  std::optional<logged_run> wire;
  // The statement being taken: what is known of it when something throws.
  statement current;
  ruv::table_set its;  // the tables it names
  bool taken = false, answered = false;
  QDateTime started;
  std::chrono::steady_clock::time_point t0;
  kk::adt::string::string entry;
  try {
    // A run dropped on an exception records the statements it sent and that were not taken.
    wire.emplace(ctx_, std::move(read), &pending_);
    bool given_all = false;
    // Keeps up to run_ahead statements given to the run, refilled once half are taken, so a
    // long script is never held whole; the first that is not whole, or cannot be sent, ends
    // what the run is given.
    const auto feed = [&] {
      if (given_all || ahead.size() >= run_ahead / 2) return;
      while (!given_all && ahead.size() < run_ahead) {
        statement s;
        if (!next(s)) {
          given_all = true;
          break;
        }
        ahead.push_back(std::move(s));
        if (!ahead.back().tree || !wire->add(ahead.back().text)) given_all = true;
      }
      if (given_all) wire->finish();
    };
    const take_answer take = [&](bool& read_ok, std::shared_ptr<void>& product) -> bool {
      taken = true;
      started = QDateTime::currentDateTime();
      t0 = std::chrono::steady_clock::now();
      answered = wire->next(current.text, entry, true, read_ok, &product);
      return answered;
    };
    for (;;) {
      current = statement();
      its = ruv::table_set();
      taken = answered = false;
      entry = kk::adt::string::string();
      feed();
      if (ahead.empty()) break;
      current = std::move(ahead.front());
      ahead.pop_front();
      if (!current.tree) {
        // Not whole: never sent.
        end_ = end::not_whole;
        failed_ = utf8_text(current.text);
        break;
      }
      // The tree that feeds the caller also tells which tables the statement changes.
      its = ruv::tables_changed_by(current.tree);
      const bool done = with(current.text, current.tree, take);
      kk::grammar::grammar_free_tree(current.tree);
      current.tree = nullptr;
      if (taken) {
        if (ruv::statement_may_have_changed(answered)) changed_.add(its);
        add_entry(entry);
      }
      if (!done) {
        end_ = end::failed;
        failed_ = utf8_text(current.text);
        how_ = ruv::wire_last();
        why_ = ruv::wire_failure_text();
        break;
      }
    }
    late_cancel_ = wire->cancel_came_late();
    wire.reset();
    // A late Cancel still closed the connection (as the run ended): the end box tells of it.
    if (late_cancel_ && end_ == end::completed) {
      how_ = ruv::wire_last();
      why_ = ruv::wire_failure_text();
    }
  } catch (...) {
    // Whatever threw (a reader on the session's thread, the caller's work, memory), the run
    // ends here: the statement under way is recorded as far as it is known.
    end_ = end::exception;
    failed_ = utf8_text(current.text);
    how_ = ruv::wire_last();
    try {
      throw;
    } catch (const std::exception& e) {
      exception_ = QString::fromLocal8Bit(e.what());
    } catch (...) {
      exception_ = QStringLiteral("unknown exception");
    }
    if (taken) {
      // A throw out of the answer's own taking (the reader's, rethrown here) left no entry:
      // the server had answered when wire_last() says so; else nobody knows what it did, and
      // its tables are followed all the same.
      const bool in_taking = entry.size == 0;
      exception_taken_ = true;
      exception_answered_ = answered || (in_taking && how_.result == ruv::wire_result::ok);
      if (in_taking || ruv::statement_may_have_changed(answered)) changed_.add(its);
      if (in_taking) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
        const ruv::statement_fate fate =
            exception_answered_ ? ruv::statement_fate::answered : ruv::statement_fate::outcome_unknown;
        entry = log_entry(started, current.text.view(), fate, ns);
        const QString why = exception_answered_ ? script_run_texts::tr("its answer could not be taken: %1").arg(exception_)
                                                : ruv::fate_line(fate, exception_);
        append_entry_line(entry, why);
      }
      try {
        add_entry(entry);
      } catch (...) {
      }
    }
    // A statement given to the run and not taken may have gone out already (those the
    // session's thread sent are logged as the run is let go): where nothing tells, its tables
    // are followed too.
    if (!taken) changed_.add(!its.empty() || !current.tree ? its : ruv::tables_changed_by(current.tree));
    for (const statement& s : ahead)
      if (s.tree) changed_.add(ruv::tables_changed_by(s.tree));
    kk::grammar::grammar_free_tree(current.tree);
    current.tree = nullptr;
    // The run is let go: nothing more is sent.
    wire.reset();
  }
  try {
    flush();
  } catch (...) {
  }
}

bool script_run::tell(QWidget* parent) const {
  const QString title = script_run_texts::tr("execute infomation");
  const QString statement = ruv::elide_statement(failed_, box_statement_max);
  switch (end_) {
    case end::completed: {
      QString text = script_run_texts::tr("the sql execute sussesful total!");
      if (late_cancel_) {
        text += QLatin1Char('\n') + script_run_texts::tr("the cancel came after the server had carried out every statement.");
        if (!why_.isEmpty()) text += QLatin1Char('\n') + why_;
        if (how_.connection_ended()) ruv::wire_end_told();
      }
      ruv::information(parent, title, text);
      return false;
    }
    case end::not_whole:
      ruv::information(parent, title, script_run_texts::tr("the sql \"%1\" execute failed!").arg(statement));
      return false;
    case end::exception: {
      QString text;
      if (exception_answered_)
        text = script_run_texts::tr("the server carried out the sql \"%1\", but its answer could not be taken: %2")
                   .arg(statement, exception_);
      else if (exception_taken_)
        text = script_run_texts::tr("the sql \"%1\": %2")
                   .arg(statement, ruv::fate_line(ruv::statement_fate::outcome_unknown, exception_));
      else if (statement.isEmpty())
        text = script_run_texts::tr("the run stopped: %1").arg(exception_);
      else
        text = script_run_texts::tr("the run stopped at the sql \"%1\": %2").arg(statement, exception_);
      ruv::information(parent, title, text);
      return false;
    }
    case end::failed:
      break;
  }
  if (how_.result == ruv::wire_result::ok || how_.result == ruv::wire_result::refused || why_.isEmpty()) {
    ruv::information(parent, title, script_run_texts::tr("the sql \"%1\" execute failed!").arg(statement));
    return false;
  }
  // The connection was the cause: this box tells of its end too (one box for one event).
  const QString text =
      script_run_texts::tr("the sql \"%1\": %2").arg(statement, ruv::fate_line(ruv::fate_of(false, how_), why_));
  if (how_.connection_ended()) ruv::wire_end_told();
  if (how_.result != ruv::wire_result::lost) {
    ruv::information(parent, title, text);
    return false;
  }
  // No is the default: a reconnect runs statements on the server again.
  return ruv::question(parent, title, text + QLatin1Char('\n') + window_texts::tr("reconnect now?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// ---- script files

bool split_script_ends(const kk::adt::string::string& text, std::vector<kk::u64>& ends, kk::u64& consumed) {
  kk::adt::vector<kk::grammar::parse_node*> trees;
  const kk::u64 len = text.size;
  const char* begin = text.data ? text.data : "";
  consumed = sql_split_script(kk::sql_library_instance(), begin, &len, &trees);
  const bool whole = consumed == len;
  for (kk::grammar::parse_node* t : trees) {
    if (whole) ends.push_back(kk::u64(kk::grammar::node_end(t) - begin));
    kk::grammar::grammar_free_tree(t);
  }
  if (!whole) ends.clear();
  return whole;
}

script_run_result run_script_text(db_ctx* ctx, QWidget* parent, const kk::adt::string::string& text,
                                  const std::vector<kk::u64>& ends, ruv::table_set* changed, bool* reconnect) {
  script_run run(ctx);
  std::size_t i = 0;
  const char* base = text.data ? text.data : "";
  // Each statement parsed again from its part of the text as the run needs it: the tree
  // prints the statement sent and names the tables it changes.
  const script_run::source next = [&](script_run::statement& s) -> bool {
    if (i == ends.size()) return false;
    const kk::u64 from = i ? ends[i - 1] : 0;
    const kk::u64 len = ends[i] - from;
    ++i;
    kk::grammar::parse_node* tree = nullptr;
    const kk::u64 used = sql_parse_statement(kk::sql_library_instance(), base + from, &len, &tree);
    if (tree && used == len) {
      // The printer leaves one separator (a blank or a line feed) at each end.
      s.text = utf8_bytes(utf8_text(ruv::lang::sql_format_tree(tree, true, false)).trimmed());
      s.tree = tree;
    } else {
      kk::grammar::grammar_free_tree(tree);
      s.text = kk::adt::string_from_bytes(base + from, len);
    }
    return true;
  };
  run.run([](const datas* result, read_progress&, std::shared_ptr<void>&) { return result_is_typed(result); }, next,
          [](const kk::adt::string::string&, kk::grammar::parse_node*&, const script_run::take_answer& take) {
            // Checked there as exec_statement checks a result, and released.
            bool typed = false;
            std::shared_ptr<void> product;
            return take(typed, product) && typed;
          });
  if (changed) changed->add(run.changed());
  const bool again = run.tell(parent);
  if (reconnect) *reconnect = again;
  return run.completed() ? script_run_result::completed : script_run_result::failed;
}

script_run_result run_script_file(db_ctx* ctx, QWidget* parent, ruv::table_set* changed, bool* reconnect) {
  const QString file = ruv::prompts().open_file_name(parent, window_texts::tr("open sql file to execute"), QStringLiteral("."),
                                                     window_texts::tr("sql files (*.sql);;all files (*.*)"));
  if (file.isEmpty()) return script_run_result::not_run;
  const kk::adt::string::string text = read_script_file(file);
  if (text.size == 0) return script_run_result::not_run;
  std::vector<kk::u64> ends;
  kk::u64 consumed = 0;
  if (!split_script_ends(text, ends, consumed)) {
    ruv::information(parent, window_texts::tr("sql parse failed"), window_texts::tr("the sql parsed failed at position: %1").arg(consumed));
    return script_run_result::not_run;
  }
  return run_script_text(ctx, parent, text, ends, changed, reconnect);
}
