#pragma once
// The execution context: the one road of every statement to the server. exec_logged runs a
// statement through the library, times it and writes one HTML entry for it at the top of
// the log pane (newest first); exec_query adds the conversion of the result into rows.
//
// GUI thread only: every statement goes through the wire (query/wire.h) and is waited for
// under the wait cursor, the window painting on.
#include <QDateTime>

#include <memory>

#include "adt/string.h"
#include "adt/types.h"
#include "adt/vector.h"
#include "client/ruv_sql_lib_mem.h"
#include "query/read_progress.h"
#include "query/statement_fate.h"
#include "query/variant_rows.h"
#include "query/wire.h"
#include "ui_base/seams.h"

class QTextEdit;

class db_ctx {
 public:
  // Takes the name (the database tree's root label) and the log pane (not owned; may be
  // null, then nothing is logged to a pane).
  db_ctx(kk::adt::string::string name, QTextEdit* log);
  db_ctx(QTextEdit* log, kk::adt::string::string name);
  db_ctx(const db_ctx&) = delete;
  db_ctx& operator=(const db_ctx&) = delete;

  kk::adt::string::string name() const { return name_; }
  QTextEdit* log() const { return log_; }

 private:
  friend void db_ctx_close(db_ctx* ctx);
  kk::adt::string::string name_;
  QTextEdit* log_;
};

// Teardown: logs out of the server and frees the name; the object itself stays.
void db_ctx_close(db_ctx* ctx);

// The log pane is cut to its newest eighth when its text (QTextDocument::characterCount)
// has grown past this many characters.
inline constexpr int log_limit = 262144;
// A statement longer than this is shown in its entry by its first bytes (cut at a UTF-8
// boundary) and its whole length ("... (48.0 MiB in all)"); the statement sent is whole.
inline constexpr kk::u64 log_statement_max = 4096;

// The HTML entry of one statement: start stamp, the statement (escaped, its line breaks
// kept as line separators), the outcome and, for a statement the server answered, the
// elapsed time in microseconds with six decimals. No locale takes part. ok: answered, else
// refused.
kk::adt::string::string log_entry(const QDateTime& start, kk::adt::text_view sql, bool ok, kk::i64 elapsed_ns);
// The same for any fate: a statement not answered (its outcome unknown, or not sent) shows
// its outcome word without a use time. The fate's line (fate_line) is the caller's to add.
kk::adt::string::string log_entry(const QDateTime& start, kk::adt::text_view sql, ruv::statement_fate fate,
                                  kk::i64 elapsed_ns);
// Appends a line of its own to an entry, escaped and in red: the fate's line, or what else
// the caller has to say of the statement's end.
void append_entry_line(kk::adt::string::string& entry, const QString& line);

// Runs sql (its bytes and size) through exec; entry_out always receives the entry, which
// also goes to the top of the log unless quiet. The caller owns and releases the result
// (del_datas); null when the statement failed.
datas* exec_logged(db_ctx* ctx, const kk::adt::string::string& sql, kk::adt::string::string& entry_out, bool quiet);

// exec_logged for a statement whose bytes from `head` on carry a file's `payload` bytes (as
// escapes): its entry shows the head and the payload's length ("... (12.0 MiB in all)").
datas* exec_logged_payload(db_ctx* ctx, const kk::adt::string::string& sql, kk::u64 head, kk::u64 payload,
                           kk::adt::string::string& entry_out, bool quiet);

// exec_logged with the result handed to read and released, both where the exchange ran:
// on the wire thread once statements take the wire, so that a big result is read while the
// window paints on (the wait dialog tells how far). The entry times the exchange alone.
// True when the statement succeeded (read ran); false when it failed or the wait ended
// first (read may then run later on the wire thread, or not at all: what it captures must
// outlive it, shared).
bool exec_logged_read(db_ctx* ctx, const kk::adt::string::string& sql, kk::adt::string::string& entry_out, bool quiet,
                      const result_reader& read);

// A script's statements through one run of the wire (ruv::wire_run): the session's thread
// sends each as soon as the one before is answered and read, while the window takes the
// answers in order with next(), which logs each as exec_logged_read does (its entry times the
// exchange alone, as the session's thread measured it).
// How many statements the script tab gives its run ahead of the one whose answer it takes
// (it parses them as it goes): the session's thread seldom waits for more, and a long script
// is not copied whole. A script file run gives the same stretch (dbops/script_run.h).
inline constexpr std::size_t run_ahead = 256;

class log_gather;

class logged_run {
 public:
  logged_run(db_ctx* ctx, ruv::wire_run::reader read);
  // A run whose statements sent and not taken when it is dropped (an exception on the
  // caller's side) are added to record, in order: answered ones with their answers, the one
  // under way as outcome unknown (record null: put on top of the log).
  logged_run(db_ctx* ctx, ruv::wire_run::reader read, log_gather* record);
  ~logged_run();
  logged_run(const logged_run&) = delete;
  logged_run& operator=(const logged_run&) = delete;
  // Adds a statement to be sent after those added before; false when it cannot be sent (too
  // long for exec): nothing more is added then, and its next() fails it unsent.
  bool add(const kk::adt::string::string& sql);
  // No statement comes after those added.
  void finish();
  // The answer of the first statement not taken yet (sql is that statement): true when the
  // server answered OK; read_ok receives the reader's verdict and product what it made.
  bool next(const kk::adt::string::string& sql, kk::adt::string::string& entry_out, bool quiet, bool& read_ok,
            std::shared_ptr<void>* product = nullptr);
  // A Cancel came during the run while every statement begun had been answered.
  bool cancel_came_late() const { return run_.cancel_came_late(); }

 private:
  // The wait cursor shows from the run's start to its end, not statement by statement.
  ruv::wait_cursor busy_;
  db_ctx* ctx_;
  ruv::wire_run run_;
  log_gather* record_ = nullptr;
  bool closed_ = false;
};

// Puts entries (one or many, back to back) on top of the log pane and shows the top; the
// pane is first cut to its newest eighth when its text passed log_limit characters. The
// time it takes follows the entries put and the text cut, not the pane's length.
void log_prepend(db_ctx* ctx, const kk::adt::string::string& entry);

// The entries of a run gathered quietly, to be put on the log together (every so many
// statements and at the end): newest first within the block too, as on the whole pane.
class log_gather {
 public:
  // Adds the entry of the statement run last.
  void add(const kk::adt::string::string& entry);
  kk::u64 count() const { return ends_.size; }
  // The gathered entries, the newest first, back to back; the gatherer is empty after.
  kk::adt::string::string take();
  // log_prepend of take() when something was gathered.
  void flush(db_ctx* ctx);

 private:
  kk::adt::string::string bytes_;   // the entries in the order they were added
  kk::adt::vector<kk::u64> ends_;   // where each ends in bytes_
};

enum class query_outcome { failed, not_converted, ok };

// exec_logged, then the result converted into names, rows, types (and row ids when given).
// failed: exec failed, the containers are untouched; not_converted: a cell of the result
// has no column type (see result_to_variants); ok otherwise.
query_outcome exec_query_outcome(db_ctx* ctx, const kk::adt::string::string& sql, text_list& names,
                                 variant_rows& rows, text_list& types, kk::adt::string::string& entry_out,
                                 bool quiet, kk::adt::vector<kk::u64>* row_ids);
// True only for ok: a result that could not be converted is no success.
bool exec_query(db_ctx* ctx, const kk::adt::string::string& sql, text_list& names, variant_rows& rows,
                text_list& types, kk::adt::string::string& entry_out, bool quiet, kk::adt::vector<kk::u64>* row_ids);
// For a statement whose result is not kept: exec_logged, then every cell checked for a
// column type, as exec_query would convert it, without converting anything; the result is
// released at once. True only for ok.
bool exec_statement(db_ctx* ctx, const kk::adt::string::string& sql, kk::adt::string::string& entry_out, bool quiet);
