#include "query/db_ctx.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "query/statement_fate.h"
#include "query/wire.h"
#include "ui_base/seams.h"
#include "value/number_text.h"

using kk::adt::string::string;

db_ctx::db_ctx(string name, QTextEdit* log) : name_(std::move(name)), log_(log) {}
db_ctx::db_ctx(QTextEdit* log, string name) : name_(std::move(name)), log_(log) {}

void db_ctx_close(db_ctx* ctx) {
  ruv::wire_exit();
  if (ctx) ctx->name_.free();
}

namespace {

void append(string& s, const char* p, kk::u64 n) {
  if (n == 0) return;
  const kk::u64 at = s.size;
  s.resize(at + n);
  std::memcpy(s.data + at, p, n);
}
void append(string& s, const QByteArray& b) { append(s, b.constData(), kk::u64(b.size())); }

// Microseconds of a nanosecond count as C's "%f" prints ns / 1000.0: the division is exact
// to three decimals, so the text is built from integers and never sees a locale.
void append_micros(string& s, kk::i64 ns) {
  kk::u64 mag = ns < 0 ? kk::u64(0) - kk::u64(ns) : kk::u64(ns);
  if (ns < 0) s.push_back('-');
  char digits[kk::int_text_max];
  append(s, digits, kk::int_to_chars(digits, mag / 1000));
  const unsigned frac = unsigned(mag % 1000);
  const char tail[] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), '0', '0', '0'};
  append(s, tail, sizeof tail);
}

// What an entry shows of a statement: its first `shown` bytes, then, when that is not all of
// it, "... (N in all)" with N the length `in_all`.
struct shown_part {
  kk::u64 shown;
  kk::u64 in_all;
};

// At most the first `limit` bytes of sql: the bytes before the last character that starts
// within the limit.
kk::u64 cut_at(kk::adt::text_view sql, kk::u64 limit) {
  if (sql.size <= limit) return sql.size;
  kk::u64 cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(sql.data[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// An ordinary statement: whole up to log_statement_max bytes, else cut there.
shown_part whole_or_cut(kk::adt::text_view sql) { return {cut_at(sql, log_statement_max), sql.size}; }

}  // namespace

namespace {

// A length as the log shows it: bytes up to 10 KiB, then KiB, MiB or GiB with one decimal
// (rounded down, so a length never shows larger than it is). No locale takes part.
QString length_text(kk::u64 n) {
  static const char* const units[] = {QT_TRANSLATE_NOOP("db_ctx", "%1 KiB"), QT_TRANSLATE_NOOP("db_ctx", "%1 MiB"),
                                      QT_TRANSLATE_NOOP("db_ctx", "%1 GiB")};
  char digits[kk::int_text_max];
  if (n < (kk::u64(10) << 10)) {
    return QCoreApplication::translate("db_ctx", "%1 bytes")
        .arg(QString::fromLatin1(digits, int(kk::int_to_chars(digits, n))));
  }
  int unit = 0;
  kk::u64 scale = kk::u64(1) << 10;
  while (unit < 2 && n >= (scale << 10)) {
    scale <<= 10;
    ++unit;
  }
  const kk::u64 whole = n / scale, tenth = (n % scale) * 10 / scale;
  QString figure = QString::fromLatin1(digits, int(kk::int_to_chars(digits, whole)));
  figure += QLatin1Char('.');
  figure += QLatin1Char(char('0' + tenth));
  return QCoreApplication::translate("db_ctx", units[unit]).arg(figure);
}

// The statement as the entry shows it, escaped, each of its lines on a line of its own and
// indented as the first (as the server received it: HTML alone would run the lines
// together), with its whole length when it was cut. A line separator, not <br>: the pane
// adds an empty line after a block that holds a <br>.
QByteArray statement_html(kk::adt::text_view sql, shown_part part) {
  QString shown = QString::fromUtf8(sql.data, int(part.shown)).toHtmlEscaped();
  const QString next_line = QStringLiteral("&#8232;    ");
  shown.replace(QLatin1String("\r\n"), next_line);
  shown.replace(QLatin1Char('\n'), next_line);
  shown.replace(QLatin1Char('\r'), next_line);
  QByteArray html = shown.toUtf8();
  if (part.shown < sql.size)
    html += QCoreApplication::translate("db_ctx", "... (%1 in all)").arg(length_text(part.in_all)).toHtmlEscaped().toUtf8();
  return html;
}

// The entry's words come from the catalogue; the markup around them stays as it is.
QByteArray word(const char* text) { return QCoreApplication::translate("db_ctx", text).toUtf8(); }

// The entry's outcome: the word in the fate's colour and, when the server answered, the
// exchange's time; a statement not answered has no use time to show (nothing was timed but a
// wait), its fate line follows instead.
string assemble_entry(const QDateTime& start, const QByteArray& statement, ruv::statement_fate fate, kk::i64 elapsed_ns) {
  using ruv::statement_fate;
  string e;
  append(e, QLocale::c().toString(start, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8());
  append(e, " " + word(QT_TRANSLATE_NOOP("db_ctx", "execute sql:")) + "<div style='color:#52a6c4'>    ");
  append(e, statement);
  append(e, "</div><br>    " + word(QT_TRANSLATE_NOOP("db_ctx", "result:")) + " ");
  const QByteArray said = ruv::fate_word(fate).toUtf8();
  switch (fate) {
    case statement_fate::answered:
      append(e, "<span style='color:green'>" + said + "</span>");
      break;
    case statement_fate::refused:
      append(e, "<span style='color:red'>" + said + "    </span>");
      break;
    case statement_fate::outcome_unknown:
      append(e, "<span style='color:#c06000'>" + said + "</span><br>");
      return e;
    case statement_fate::not_sent:
      append(e, "<span style='color:gray'>" + said + "</span><br>");
      return e;
  }
  append(e, " , " + word(QT_TRANSLATE_NOOP("db_ctx", "use time:")) + " <b>");
  append_micros(e, elapsed_ns);
  append(e, "</b> " + word(QT_TRANSLATE_NOOP("db_ctx", "us.")) + "<br>");
  return e;
}

}  // namespace

void append_entry_line(string& entry, const QString& line) {
  append(entry, "<span style='color:red'>" + line.toHtmlEscaped().toUtf8() + "</span><br>");
}

namespace {

// The line after the outcome of a statement not answered: what became of it, with how the
// connection ended (nothing for one the server answered).
void append_fate_line(string& e, ruv::statement_fate fate, const QString& connection) {
  const QString line = ruv::fate_line(fate, connection);
  if (!line.isEmpty()) append_entry_line(e, line);
}

}  // namespace

string log_entry(const QDateTime& start, kk::adt::text_view sql, bool ok, kk::i64 elapsed_ns) {
  return log_entry(start, sql, ok ? ruv::statement_fate::answered : ruv::statement_fate::refused, elapsed_ns);
}

string log_entry(const QDateTime& start, kk::adt::text_view sql, ruv::statement_fate fate, kk::i64 elapsed_ns) {
  return assemble_entry(start, statement_html(sql, whole_or_cut(sql)), fate, elapsed_ns);
}

namespace {

// exec takes a 32-bit length: a longer text is refused here, not cut short.
bool sendable(const string& sql) { return sql.size <= kk::u64(INT32_MAX); }

// The logged exchange: run(text, length, untimed_ns, exchange_ns) sends the statement and
// returns whether the server answered OK; untimed_ns receives time spent inside run that is
// not the exchange's (reading the result), or exchange_ns the exchange's own time where it
// was measured elsewhere (a run's statement, answered while the window showed the one before).
// cursor: the call shows the wait cursor itself (a run shows it for its whole length).
template <class Run>
bool logged(db_ctx* ctx, const string& sql, shown_part part, string& entry_out, bool quiet, Run run, bool cursor = true) {
  const QDateTime start = ruv::clocks().now();
  const auto t0 = std::chrono::steady_clock::now();
  bool ok = false;
  int64_t untimed_ns = 0;
  int64_t exchange_ns = -1;
  const bool sent = sendable(sql);
  {
    std::optional<ruv::wait_cursor> busy;
    if (cursor) busy.emplace();
    if (sent) ok = run(sql.data ? sql.data : "", int32_t(sql.size), untimed_ns, exchange_ns);
  }
  // The span covers the escaping of the statement too.
  const QByteArray statement = statement_html(sql.view(), part);
  const kk::i64 ns =
      exchange_ns >= 0
          ? exchange_ns
          : std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count() - untimed_ns;
  // What became of the statement is known from how its call ended, the same for a single call,
  // a run's statement and a transfer. One not answered says so on a line of its own, with how
  // the connection ended.
  const ruv::statement_fate fate = sent ? ruv::last_fate(ok) : ruv::statement_fate::not_sent;
  entry_out = assemble_entry(start, statement, fate, ns);
  const QString why = sent ? ruv::wire_failure_text()
                           : QCoreApplication::translate("db_ctx", "the statement is %1 long, more than one statement can carry.")
                                 .arg(length_text(sql.size));
  append_fate_line(entry_out, fate, why);
  if (!quiet) log_prepend(ctx, entry_out);
  return ok;
}

}  // namespace

namespace {

datas* exec_logged_as(db_ctx* ctx, const string& sql, shown_part part, string& entry_out, bool quiet) {
  datas* result = nullptr;
  logged(ctx, sql, part, entry_out, quiet, [&](const char* text, int32_t len, int64_t&, int64_t&) {
    result = ruv::wire_exec(text, len);
    return result != nullptr;
  });
  return result;
}

}  // namespace

datas* exec_logged(db_ctx* ctx, const string& sql, string& entry_out, bool quiet) {
  return exec_logged_as(ctx, sql, whole_or_cut(sql.view()), entry_out, quiet);
}

datas* exec_logged_payload(db_ctx* ctx, const string& sql, kk::u64 head, kk::u64 payload, string& entry_out,
                           bool quiet) {
  const kk::u64 shown = cut_at(sql.view(), std::min(head, log_statement_max));
  return exec_logged_as(ctx, sql, {shown, payload}, entry_out, quiet);
}

bool exec_logged_read(db_ctx* ctx, const string& sql, string& entry_out, bool quiet, const result_reader& read) {
  return logged(ctx, sql, whole_or_cut(sql.view()), entry_out, quiet,
                [&](const char* text, int32_t len, int64_t& read_ns, int64_t&) {
    return ruv::wire_exec_read(text, len, read, &read_ns);
  });
}

logged_run::logged_run(db_ctx* ctx, ruv::wire_run::reader read) : ctx_(ctx), run_(std::move(read)) {}

logged_run::logged_run(db_ctx* ctx, ruv::wire_run::reader read, log_gather* record)
    : ctx_(ctx), run_(std::move(read)), record_(record) {}

namespace {

// The entry of a statement that a dropped run sent and did not take: as its answer came, or
// outcome unknown when it was still under way.
string left_entry(const ruv::wire_run::left_statement& l) {
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(l.sent_at_ms);
  const kk::adt::text_view sql{l.text.data(), l.text.size()};
  const ruv::statement_fate fate =
      l.answered ? ruv::fate_of(l.how.result == ruv::wire_result::ok, l.how) : ruv::statement_fate::outcome_unknown;
  string entry = log_entry(start, sql, fate, l.exchange_ns);
  append_fate_line(entry, fate, l.answered ? l.how.reason : QString());
  return entry;
}

}  // namespace

logged_run::~logged_run() {
  // A run not taken to its end (its caller dropped it): what went out still reaches the record.
  try {
    const std::vector<ruv::wire_run::left_statement> left = run_.drop();
    if (left.empty()) return;
    log_gather own;
    log_gather& to = record_ ? *record_ : own;
    for (const ruv::wire_run::left_statement& l : left) to.add(left_entry(l));
    if (!record_) own.flush(ctx_);
  } catch (...) {
    // No memory for the record: the run ends without it rather than end the program.
  }
}

bool logged_run::add(const string& sql) {
  if (closed_) return false;
  if (!sendable(sql)) {
    // Never sent (next says so): nothing after it is sent either.
    finish();
    return false;
  }
  run_.add(sql.data ? sql.data : "", int32_t(sql.size));
  return true;
}

void logged_run::finish() {
  if (closed_) return;
  closed_ = true;
  run_.finish();
}

bool logged_run::next(const string& sql, string& entry_out, bool quiet, bool& read_ok,
                      std::shared_ptr<void>* product) {
  read_ok = false;
  return logged(ctx_, sql, whole_or_cut(sql.view()), entry_out, quiet, [&](const char* text, int32_t len, int64_t&, int64_t& exchange_ns) {
    ruv::wire_run::answer a = run_.next(text, len);
    exchange_ns = a.exchange_ns;
    read_ok = a.read_ok;
    if (product) *product = std::move(a.product);
    return a.ok;
  }, false);
}

void log_prepend(db_ctx* ctx, const string& entry) {
  if (!ctx || !ctx->log()) return;
  QTextEdit* pane = ctx->log();
  QTextDocument* doc = pane->document();
  // The pane is never undone: edits keep no history (the removed text would stay in it).
  if (doc->isUndoRedoEnabled()) doc->setUndoRedoEnabled(false);
  QTextCursor at(doc);
  if (doc->characterCount() > log_limit) {
    at.setPosition(doc->characterCount() / 8);
    at.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    at.removeSelectedText();
  }
  const QString entries = QString::fromUtf8(entry.data, int(entry.size));
  if (entries.size() >= doc->characterCount()) {
    // Entries at least as long as the pane's text: the pane set afresh with them in front
    // costs no more than a few times them, and lays out what is not in view after its paint.
    pane->setHtml(entries + pane->toHtml());
    return;
  }
  // The entries read as they would at the head of the pane's own HTML: an empty document's
  // HTML after them brings the pane's font and its preserved blanks, and its empty paragraph
  // takes in the pane's first block, so the last entry's last line ends where it did.
  QTextDocument empty;
  empty.setDefaultFont(doc->defaultFont());
  at.movePosition(QTextCursor::Start);
  at.insertFragment(QTextDocumentFragment::fromHtml(entries + empty.toHtml()));
  // The pane shows its top, the cursor there, as a pane set afresh does.
  pane->moveCursor(QTextCursor::Start);
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->minimum());
}

void log_gather::add(const string& entry) {
  append(bytes_, entry.data, entry.size);
  ends_.push_back(bytes_.size);
}

string log_gather::take() {
  string out;
  if (bytes_.size) {
    out.resize(bytes_.size);
    char* w = out.data;
    for (kk::u64 i = ends_.size; i-- > 0;) {
      const kk::u64 begin = i ? ends_.data[i - 1] : 0;
      const kk::u64 n = ends_.data[i] - begin;
      if (n) std::memcpy(w, bytes_.data + begin, n);
      w += n;
    }
  }
  bytes_.free();
  ends_.free();
  return out;
}

void log_gather::flush(db_ctx* ctx) {
  if (ends_.size == 0) return;
  const string block = take();
  if (block.size) log_prepend(ctx, block);
}

query_outcome exec_query_outcome(db_ctx* ctx, const string& sql, text_list& names, variant_rows& rows,
                                 text_list& types, string& entry_out, bool quiet, kk::adt::vector<kk::u64>* row_ids) {
  datas* result = exec_logged(ctx, sql, entry_out, quiet);
  if (!result) return query_outcome::failed;
  const bool converted = result_to_variants(result, names, rows, types, row_ids);
  del_datas(result);
  return converted ? query_outcome::ok : query_outcome::not_converted;
}

bool exec_query(db_ctx* ctx, const string& sql, text_list& names, variant_rows& rows, text_list& types,
                string& entry_out, bool quiet, kk::adt::vector<kk::u64>* row_ids) {
  return exec_query_outcome(ctx, sql, names, rows, types, entry_out, quiet, row_ids) == query_outcome::ok;
}

bool exec_statement(db_ctx* ctx, const string& sql, string& entry_out, bool quiet) {
  datas* result = exec_logged(ctx, sql, entry_out, quiet);
  if (!result) return false;
  const bool typed = result_is_typed(result);
  del_datas(result);
  return typed;
}
