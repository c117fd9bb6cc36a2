/*
 * Sorts how a statement's call ended into one of four fates and words each fate for log entries
 * and result boxes. fate_of decides the fate from the OK flag and a wire status, and last_fate
 * applies it to wire_last(). fate_word, fate_outcome_word and fate_line supply the words, and
 * with_fate_line adds the fate line to a box's text. tell_outcome shows the box and may offer a
 * reconnect instead. The last_ helpers describe whichever call wire_last() reports when they run.
 */
#include "query/statement_fate.h"

#include <QCoreApplication>

#include "ui_base/seams.h"

namespace ruv {

// The words are the execution context's, as the log entry's others.

statement_fate fate_of(bool answered_ok, const wire_status& w) {
  if (answered_ok) return statement_fate::answered;
  // This is checked before the refused test, so a sent statement whose outcome is unknown never
  // reads as refused.
  if (w.outcome_unknown()) return statement_fate::outcome_unknown;
  // An answer that came is the server's; no answer and nothing sent is no statement at all.
  if (w.sent && (w.result == wire_result::refused || w.result == wire_result::ok)) return statement_fate::refused;
  return statement_fate::not_sent;
}

statement_fate last_fate(bool answered_ok) { return fate_of(answered_ok, wire_last()); }

QString fate_word(statement_fate fate) {
  // refused, and any value outside the four, breaks out of the switch and gets the "failed" word
  // below.
  switch (fate) {
    case statement_fate::answered:
      return QCoreApplication::translate("db_ctx", "successful");
    case statement_fate::refused:
      break;
    case statement_fate::outcome_unknown:
      return QCoreApplication::translate("db_ctx", "outcome unknown");
    case statement_fate::not_sent:
      return QCoreApplication::translate("db_ctx", "not sent");
  }
  return QCoreApplication::translate("db_ctx", "failed");
}

QString fate_line(statement_fate fate, const QString& connection) {
  const bool bare = connection.isEmpty();
  // answered and refused give an empty line, because the server's own answer already tells their
  // fate; with_fate_line relies on that emptiness.
  switch (fate) {
    case statement_fate::outcome_unknown:
      return bare ? QCoreApplication::translate("db_ctx", "sent, outcome unknown: the server may have carried it out.")
                  : QCoreApplication::translate("db_ctx", "sent, outcome unknown: the server may have carried it out; %1")
                        .arg(connection);
    case statement_fate::not_sent:
      return bare ? QCoreApplication::translate("db_ctx", "not sent.")
                  : QCoreApplication::translate("db_ctx", "not sent: %1").arg(connection);
    case statement_fate::answered:
    case statement_fate::refused:
      break;
  }
  return QString();
}

QString fate_outcome_word(statement_fate fate, const QString& successful, const QString& failed) {
  switch (fate) {
    case statement_fate::answered:
      return successful;
    case statement_fate::refused:
      break;
    case statement_fate::outcome_unknown:
      return QCoreApplication::translate("db_ctx", "of unknown outcome");
    case statement_fate::not_sent:
      return QCoreApplication::translate("db_ctx", "not done");
  }
  return failed;
}

QString with_fate_line(const QString& said, statement_fate fate) {
  const QString line = fate_line(fate, wire_failure_text());
  // An empty line leaves said unchanged; otherwise the fate line follows it on a new line.
  return line.isEmpty() ? said : said + QLatin1Char('\n') + line;
}

void tell_outcome(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, wire_result how,
                  const std::function<void()>& reconnect) {
  const bool ended = how == wire_result::lost || how == wire_result::cancelled;
  // The end is marked as told only if the statement met the connection's end and the connection is
  // still closed. A cancel then falls through to the plain box; a loss with a reconnect asks the
  // question and returns without showing the plain box.
  if (ended && !wire_connected()) {
    wire_end_told();
    // No is the default: a reconnect runs statements on the server again.
    if (how == wire_result::lost && reconnect) {
      if (question(parent, title,
                   text + QLatin1Char('\n') + QCoreApplication::translate("MainWindow", "reconnect now?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        reconnect();
      return;
    }
  }
  prompts().message(parent, icon, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

QString last_outcome_word(bool ok, const QString& successful, const QString& failed) {
  return fate_outcome_word(last_fate(ok), successful, failed);
}

void tell_last_outcome(QWidget* parent, const QString& title, const QString& said, bool ok,
                       const std::function<void()>& reconnect) {
  // The fate and how it ended are both read from the same wire_last() status.
  tell_outcome(parent, QMessageBox::Information, title, with_fate_line(said, last_fate(ok)), wire_last().result,
               reconnect);
}

}  // namespace ruv
