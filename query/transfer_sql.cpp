/*
 * Builds and runs the transfer statements: export, save, backup, import, load and restore. Each
 * works in one of two modes. In server mode the statement names a path the server reads or writes.
 * In client mode a local file's bytes travel inside the statement as \x escapes, or the reply's
 * rows are written to a local file. Every entry point leaves its outcome in one file-wide
 * transfer_failure: failed() overwrites it on each fault and a success clears it.
 * last_transfer_failure_text, transfer_outcome_word and tell_transfer_outcome read that record, so
 * they describe only the most recent transfer.
 */
#include "query/transfer_sql.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdlib>

#include "adt/text.h"
#include "query/db_ctx.h"
#include "query/local_file.h"
#include "query/sql_build.h"
#include "query/sql_parse.h"
#include "query/statement_fate.h"
#include "query/wire.h"
#include "ui_base/seams.h"

using kk::u64;
using kk::adt::string::string;
using query_detail::append;

// out must hold 4 * n chars. Each byte becomes a backslash, an x and its two digits from
// hex_byte_text. No terminator is written.
void hex_escape(char* out, const char* p, u64 n) noexcept {
  for (u64 i = 0; i < n; ++i) {
    const auto& hex = kk::adt::hex_byte_text[static_cast<unsigned char>(p[i])];
    out[0] = '\\';
    out[1] = 'x';
    out[2] = hex[0];
    out[3] = hex[1];
    out += 4;
  }
}

namespace {

// This one record, shared by every transfer in this file, is what the text and outcome functions
// below report on.
transfer_failure last_failure;

// The wrapping of a client-mode upload's escapes: head " from raw \"" hex "\";".
constexpr std::string_view raw_open = " from raw \"", raw_close = "\";";

// Every earlier field is cleared first, so size, limit and reason from an older fault never
// linger. The result is always false so callers can return it directly.
bool failed(transfer_fault fault, int error = 0) {
  last_failure = transfer_failure{};
  last_failure.fault = fault;
  last_failure.error = error;
  return false;
}

bool too_big(u64 size, u64 limit) {
  failed(transfer_fault::too_big);
  last_failure.size = size;
  last_failure.limit = limit;
  return false;
}

// The server gave no result: refused, unless the statement went out and the connection ended
// before its answer (then nobody here knows what the server did), or it was never sent.
bool exchange_failed() {
  // A fate of answered cannot come with a missing reply here, so it is filed with refused. A
  // refusal gets no text of its own from last_transfer_failure_text.
  const ruv::wire_status& w = ruv::wire_last();
  switch (ruv::fate_of(false, w)) {
    case ruv::statement_fate::outcome_unknown:
      failed(transfer_fault::lost);
      last_failure.reason = w.reason;
      last_failure.cancelled = w.result == ruv::wire_result::cancelled;
      break;
    case ruv::statement_fate::not_sent:
      failed(transfer_fault::not_sent);
      last_failure.reason = ruv::wire_failure_text();
      break;
    case ruv::statement_fate::answered:
    case ruv::statement_fate::refused:
      failed(transfer_fault::refused);
      break;
  }
  return false;
}

string head_text(std::initializer_list<std::string_view> pieces) {
  string s;
  for (auto p : pieces) append(s, p);
  return s;
}

// " path" ["+"] "=" PATH
void append_path(string& s, const string& path, bool replace) {
  // "path+=" is written when replace is set, otherwise "path=". The path itself is quoted with
  // quote_text.
  append(s, replace ? " path+=" : " path=");
  append(s, quote_text(path.view()));
}

// The outcome of a statement whose reply holds nothing this program reads.
bool settle(datas* reply) {
  // A null reply is classified by exchange_failed. Otherwise the reply is discarded and the
  // failure record cleared.
  if (!reply) return exchange_failed();
  del_datas(reply);
  last_failure = transfer_failure{};
  return true;
}

bool run(db_ctx* ctx, const string& sql) {
  string entry;
  return settle(exec_logged(ctx, sql, entry, false));
}

// Client-mode upload: head " from raw \"" hex "\";" with the local file's bytes, built in
// one buffer of its final size. Refused before the file is read whole when the statement
// could not be sent (exec takes a 32-bit length), and for an empty or unreadable file.
bool upload(db_ctx* ctx, string head, const string& path) {
  // The limit comes from the head's length, and the size is checked from the file system first, so
  // an oversized file is refused before it is read.
  const u64 limit = upload_limit(head.size);
  // errno is zeroed before each call so any error code recorded afterwards comes from that call
  // alone.
  errno = 0;
  const kk::i64 size = regular_file_size(path.data);
  if (size < 0) return failed(transfer_fault::read_failed, errno);
  if (size == 0) return failed(transfer_fault::empty_file);
  if (u64(size) > limit) return too_big(u64(size), limit);
  errno = 0;
  const string bytes = read_file(path.data);
  // An empty read counts as a read failure only if errno was set, for example when the file shrank
  // to nothing after its size was taken.
  if (bytes.size == 0) return failed(errno ? transfer_fault::read_failed : transfer_fault::empty_file, errno);
  if (bytes.size > limit) return too_big(bytes.size, limit);  // it grew while it was read
  string sql = std::move(head);
  const u64 at = sql.size;
  // For a 20-char head and a 3-byte file, the buffer becomes 20 + 11 + 12 + 2 = 45 chars.
  sql.resize(at + raw_open.size() + 4 * bytes.size + raw_close.size());
  char* w = sql.data + at;
  std::memcpy(w, raw_open.data(), raw_open.size());
  w += raw_open.size();
  hex_escape(w, bytes.data, bytes.size);
  std::memcpy(w + 4 * bytes.size, raw_close.data(), raw_close.size());
  // The log shows the head and the file's length, not its escapes.
  string entry;
  // exec_logged_payload is given where the escapes start and how many bytes they stand for.
  return settle(exec_logged_payload(ctx, sql, at + raw_open.size(), bytes.size, entry, false));
}

// Client-mode download: the reply's first column, row by row, into the local file: the
// bytes as they came (export) or decoded from hexadecimal (save, backup). Failure leaves
// an existing file as it was.
bool download(db_ctx* ctx, const string& sql, const string& path, bool replace, bool hex) {
  string entry;
  // The statement runs before the local file is looked at. A refused download has still had its
  // statement executed by the server.
  datas* reply = exec_logged(ctx, sql, entry, false);
  if (!reply) return exchange_failed();
  last_failure = transfer_failure{};
  bool ok = true;
  if (!replace && local_file_exists(path.data)) {
    ok = failed(transfer_fault::exists);
  } else if (rows_of(reply) != 0 && cols_of(reply) < 1) {
    ok = failed(transfer_fault::bad_reply);
  } else {
    // Nothing reaches the path until commit, so every failure below leaves an existing file
    // untouched.
    replacing_writer out(path.data);
    if (!out.ok()) ok = failed(transfer_fault::write_failed, out.error());
    string decoded;
    for (u64 j = 0; ok && j < rows_of(reply); ++j) {
      const val* cell = at(j, 0, reply);
      if (val_type(cell) != 2) {
        ok = failed(transfer_fault::bad_reply);
        break;
      }
      char* bytes = nullptr;
      uint64_t n = 0;
      as_str(&bytes, &n, cell);
      if (!hex) {
        ok = out.write(bytes, n);
      } else {
        // decoded is sized to half the hex text. Text the decoder rejects makes the reply a bad
        // reply.
        decoded.resize(n / 2);
        if (!kk::adt::hex_text_to_raw(decoded.data, {bytes, n}))
          ok = failed(transfer_fault::bad_reply);
        else
          ok = out.write(decoded.data, decoded.size);
      }
      // as_str hands over a buffer that is freed here on every path through the loop.
      std::free(bytes);
      // A write that failed without a recorded fault is filed as write_failed with the writer's
      // error.
      if (!ok && last_failure.fault == transfer_fault::none) failed(transfer_fault::write_failed, out.error());
    }
    if (ok && !out.commit()) ok = failed(transfer_fault::write_failed, out.error());
  }
  del_datas(reply);
  return ok;
}

}  // namespace

const transfer_failure& last_transfer_failure() { return last_failure; }

namespace {
// Gives tr() a translation context for the texts of this file.
struct transfer_texts {
  Q_DECLARE_TR_FUNCTIONS(transfer_texts)
};
}  // namespace

QString last_transfer_failure_text(const string& path) {
  const transfer_failure& f = last_transfer_failure();
  const QString shown = QString::fromUtf8(path.data ? path.data : "", int(path.size));
  // An error code of 0 is shown as the text for EIO, so the message always names a cause.
  const auto system = [&] { return QString::fromLocal8Bit(std::strerror(f.error ? f.error : EIO)); };
  // none and refused yield an empty text, so with_transfer_failure leaves the caller's text
  // unchanged.
  switch (f.fault) {
    case transfer_fault::none:
    case transfer_fault::refused:
      return {};
    case transfer_fault::lost:
      if (f.cancelled)
        return transfer_texts::tr("the wait for the server was cancelled after the transfer was sent, the connection is "
                                  "closed; the server may have carried the transfer out");
      return f.reason.isEmpty()
                 ? transfer_texts::tr("the connection to the server was lost; the server may have carried the transfer out")
                 : transfer_texts::tr("the connection to the server was lost (%1); the server may have carried the transfer out")
                       .arg(f.reason);
    case transfer_fault::not_sent:
      return ruv::fate_line(ruv::statement_fate::not_sent, f.reason);
    case transfer_fault::read_failed:
      return transfer_texts::tr("the file '%1' could not be read: %2").arg(shown, system());
    case transfer_fault::empty_file:
      return transfer_texts::tr("the file '%1' is empty, nothing was sent").arg(shown);
    case transfer_fault::too_big:
      return transfer_texts::tr("the file '%1' has %2 bytes, more than the %3 bytes one statement can carry")
          .arg(shown, QString::number(f.size), QString::number(f.limit));
    case transfer_fault::exists:
      return transfer_texts::tr("the file '%1' already exists and the replace mode is off").arg(shown);
    case transfer_fault::write_failed:
      return transfer_texts::tr("the file '%1' could not be written: %2").arg(shown, system());
    case transfer_fault::bad_reply:
      return transfer_texts::tr("the server's reply holds no file content");
  }
  return {};
}

QString with_transfer_failure(const QString& text, bool ok, const string& path) {
  const QString why = ok ? QString() : last_transfer_failure_text(path);
  return why.isEmpty() ? text : text + QLatin1Char('\n') + why;
}

// Only a lost or unsent statement keeps its own fate. A local file fault is worded as a refusal.
QString transfer_outcome_word(bool ok, const QString& successful, const QString& failed) {
  if (ok) return successful;
  // A fault of the local file is no statement's: failed, as a refusal.
  const ruv::statement_fate fate = last_failure.fault == transfer_fault::lost       ? ruv::statement_fate::outcome_unknown
                                   : last_failure.fault == transfer_fault::not_sent ? ruv::statement_fate::not_sent
                                                                                    : ruv::statement_fate::refused;
  return ruv::fate_outcome_word(fate, successful, failed);
}

bool tell_transfer_outcome(QWidget* parent, const QString& title, const QString& text, bool ok, const string& path,
                           const std::function<void()>& reconnect) {
  // A lost transfer's line says how the connection ended as well.
  const ruv::wire_result how = ok || last_failure.fault != transfer_fault::lost ? ruv::wire_result::ok
                               : last_failure.cancelled                        ? ruv::wire_result::cancelled
                                                                               : ruv::wire_result::lost;
  ruv::tell_outcome(parent, QMessageBox::Information, title, with_transfer_failure(text, ok, path), how, reconnect);
  return ok;
}

// Each byte takes 4 chars, and the statement must stay within INT32_MAX. A 20-char head gives
// fixed 33 and a limit of (2147483647 - 33) / 4 = 536870903 bytes. A head so long that nothing
// fits gives 0.
u64 upload_limit(u64 head_size) {
  const u64 fixed = head_size + raw_open.size() + raw_close.size();
  return fixed >= u64(INT32_MAX) ? 0 : (u64(INT32_MAX) - fixed) / 4;
}

string export_statement(const string& query, const string& path, bool csv, const string& separator, bool replace,
                        bool client) {
  string sql = query;
  // A query that ends in a line comment would take the export clause into the comment.
  sql_close_line_comment(sql);
  // The separator is quoted with quote_text. Client mode asks for the rows "as raw" instead of
  // naming a path.
  append(sql, csv ? " export as csv split by " : " export as csvs split by ");
  append(sql, quote_text(separator.view()));
  if (client) {
    append(sql, " as raw;");
  } else {
    append_path(sql, path, replace);
    append(sql, ";");
  }
  return sql;
}

bool sql_export(db_ctx* ctx, const string& query, const string& path, bool csv, const string& separator,
                bool replace, bool client) {
  const string sql = export_statement(query, path, csv, separator, replace, client);
  // A client export writes the reply's bytes unchanged (hex false), while save and backup decode
  // them.
  return client ? download(ctx, sql, path, replace, false) : run(ctx, sql);
}

bool sql_export_table(db_ctx* ctx, const string& table, const string& path, bool csv, const string& separator,
                      bool replace, bool client) {
  // An empty table name fails with fault none, so no failure text is added to the caller's
  // message.
  if (table.size == 0) return failed(transfer_fault::none);
  string query;
  append(query, "select * from ");
  append(query, quote_name(table.view()));
  return sql_export(ctx, query, path, csv, separator, replace, client);
}

namespace {
// head " as raw;" or head " path[+]=" PATH ";"
bool save_like(db_ctx* ctx, string sql, const string& path, bool replace, bool client) {
  // Client mode asks for the content "as raw" and decodes the reply from hexadecimal into the
  // local file. Server mode names the path and only runs the statement.
  if (client) {
    append(sql, " as raw;");
    return download(ctx, sql, path, replace, true);
  }
  append_path(sql, path, replace);
  append(sql, ";");
  return run(ctx, sql);
}

// head " from raw " HEX ";" or head " path=" PATH ";"
bool load_like(db_ctx* ctx, string sql, const string& path, bool client) {
  // Client mode sends the file's bytes inside the statement. Server mode never reads a local file.
  if (client) return upload(ctx, std::move(sql), path);
  append_path(sql, path, false);
  append(sql, ";");
  return run(ctx, sql);
}
}  // namespace

bool sql_save_table(db_ctx* ctx, const string& table, const string& path, bool bin, bool replace, bool client) {
  // Builds "save T as bin" or "save T as sql", then hands it to save_like.
  if (table.size == 0) return failed(transfer_fault::none);
  string sql = head_text({"save "});
  append(sql, quote_name(table.view()));
  append(sql, bin ? " as bin" : " as sql");
  return save_like(ctx, std::move(sql), path, replace, client);
}

bool sql_backup(db_ctx* ctx, const string& path, bool bin, bool replace, bool client) {
  // A backup has no table, so it never fails on an empty name.
  return save_like(ctx, head_text({bin ? "backup as bin" : "backup as sql"}), path, replace, client);
}

bool sql_import(db_ctx* ctx, const string& table, const string& path, bool csv, const string& separator,
                bool client) {
  // Builds "import T from csv(s) split by SEP". load_like appends the path or the raw bytes.
  if (table.size == 0) return failed(transfer_fault::none);
  string sql = head_text({"import "});
  append(sql, quote_name(table.view()));
  append(sql, csv ? " from csv split by " : " from csvs split by ");
  append(sql, quote_text(separator.view()));
  return load_like(ctx, std::move(sql), path, client);
}

bool sql_load_table(db_ctx* ctx, const string& table, const string& path, bool bin, bool client) {
  // Builds "load T from bin" or "load T from sql". An empty table name fails before anything is
  // sent.
  if (table.size == 0) return failed(transfer_fault::none);
  string sql = head_text({"load "});
  append(sql, quote_name(table.view()));
  append(sql, bin ? " from bin" : " from sql");
  return load_like(ctx, std::move(sql), path, client);
}

bool sql_restore(db_ctx* ctx, const string& path, bool bin, bool client) {
  // A restore has no table, so only the mode and the path shape the statement.
  return load_like(ctx, head_text({bin ? "restore from bin" : "restore from sql"}), path, client);
}
