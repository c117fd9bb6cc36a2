#pragma once
// A script's run, the one road of the script tab and of a script file: the statements go to
// the session's thread as one run, each given a stretch ahead of the one whose answer is taken;
// each answer is logged quietly, the log updated every 8192 statements and at the end, the
// first failure stopping the run. Whatever ends it (success, a refusal, a loss, a Cancel, an
// exception on either thread), every statement sent is on the log with what is known of it,
// the tables any of them may have changed are gathered, and one box says how it ended.
//
// And the script file command itself: chosen with the open-file chooser, split with the
// program's grammar (nothing runs when a statement does not parse), each statement printed
// back without comments.
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "adt/string.h"
#include "query/changed_tables.h"
#include "query/db_ctx.h"
#include "query/wire.h"

class QWidget;
namespace kk::grammar {
struct parse_node;
}

class script_run {
 public:
  // A statement as the run is given it: its text and its whole parse (null when the grammar
  // does not take it whole: it is not sent, and the run ends there).
  struct statement {
    kk::adt::string::string text;
    kk::grammar::parse_node* tree = nullptr;  // owned
  };
  // Gives the next statement; false when there is none.
  using source = std::function<bool(statement& next)>;
  // Takes a statement's answer from the run: true when the server answered OK; read_ok the
  // reader's verdict, product what it made. Called once by the caller's use, or not at all.
  using take_answer = std::function<bool(bool& read_ok, std::shared_ptr<void>& product)>;
  // The caller's work with one statement: it takes the answer and does with it what it
  // wants; true when the statement is done (the run goes on). tree is taken by setting it
  // null; what is left is freed by the run.
  using use = std::function<bool(const kk::adt::string::string& text, kk::grammar::parse_node*& tree,
                                 const take_answer& take)>;
  // Where the gathered entries go (log_prepend onto the context's pane when empty).
  using log_sink = std::function<void(const kk::adt::string::string& block)>;

  explicit script_run(db_ctx* ctx, log_sink sink = {});
  script_run(const script_run&) = delete;
  script_run& operator=(const script_run&) = delete;
  ~script_run();

  // Runs the statements of next, reading each result with read on the session's thread.
  // Never throws: an exception ends the run as a failure.
  void run(ruv::wire_run::reader read, const source& next, const use& with);

  bool completed() const { return end_ == end::completed; }
  // The tables the statements may have changed: those answered, and the one whose outcome
  // is unknown.
  const ruv::table_set& changed() const { return changed_; }

  // The box that says how the run ended. True when the user asked for a reconnect (offered
  // after a lost connection).
  bool tell(QWidget* parent) const;

 private:
  void add_entry(const kk::adt::string::string& entry);
  void flush();

  enum class end { completed, failed, not_whole, exception };
  db_ctx* ctx_;
  log_sink sink_;
  log_gather pending_;
  ruv::table_set changed_;
  end end_ = end::completed;
  QString failed_;             // the statement the run ended at
  ruv::wire_status how_;       // how its exchange ended
  QString why_;                // the connection's words for that end
  QString exception_;          // what an exception said
  bool exception_taken_ = false;     // it came while the statement's answer was taken, or after
  bool exception_answered_ = false;  // the server had answered before it
  bool late_cancel_ = false;
};

// How many statements a script file's run is given ahead of the one whose answer is taken
// is run_ahead (query/db_ctx.h), as for the script tab.

enum class script_run_result {
  not_run,    // no file chosen, an empty or unreadable file, or a parse failure
  failed,     // a statement failed; the ones before it stay executed
  completed,  // every statement succeeded
};

// Where each statement of a script text ends (the bytes the grammar consumed for it, counted
// from the text's start); false when the text does not parse to its end, with `consumed` set
// to where parsing stopped.
bool split_script_ends(const kk::adt::string::string& text, std::vector<kk::u64>& ends, kk::u64& consumed);

// A script file's text as the editor reads it (CR LF as LF); empty when it cannot be read.
kk::adt::string::string read_script_file(const QString& path);

// The statements of a script text, split already (ends), run as one script_run; its box is
// shown. changed (when given) gets the tables the statements may have changed; reconnect
// (when given) whether the user asked for a reconnect.
script_run_result run_script_text(db_ctx* ctx, QWidget* parent, const kk::adt::string::string& text,
                                  const std::vector<kk::u64>& ends, ruv::table_set* changed = nullptr,
                                  bool* reconnect = nullptr);

// The whole command: chooser, file, split, run.
script_run_result run_script_file(db_ctx* ctx, QWidget* parent, ruv::table_set* changed = nullptr,
                                  bool* reconnect = nullptr);
