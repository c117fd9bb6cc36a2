#pragma once
// What became of a statement sent to the server, as every report of it says (its log entry,
// the box of the run or the transfer it belongs to). The server's answer is the only proof:
//   answered         the server answered OK: it carried the statement out;
//   refused          the server answered with a failure ("failed"): it did not;
//   outcome_unknown  the statement went out and the connection ended before its answer (lost,
//                    or the wait cancelled): the server may have carried it out;
//   not_sent         it never went out (no connection, another exchange under way, a Cancel
//                    before it was sent, a text the library cannot carry): the server has not
//                    seen it.
#include <QMessageBox>
#include <QString>
#include <functional>

#include "query/wire.h"

class QWidget;

namespace ruv {

enum class statement_fate { answered, refused, outcome_unknown, not_sent };

// The fate of a statement whose call ended as w says; answered_ok: the call returned the
// server's OK answer.
statement_fate fate_of(bool answered_ok, const wire_status& w);
// fate_of the last call of the wire (wire_last()).
statement_fate last_fate(bool answered_ok);

// The outcome word of a log entry: "successful", "failed", "outcome unknown", "not sent".
QString fate_word(statement_fate fate);
// The line that tells what became of a statement whose exchange did not end with an answer,
// with how the connection ended (connection: wire_failure_text()'s words, may be empty):
// "sent, outcome unknown: the server may have carried it out; " + connection, or
// "not sent: " + connection. Empty for answered and refused (the server's answer says it).
QString fate_line(statement_fate fate, const QString& connection);

// The outcome word of a result box's pattern ("... is %1!"): successful and failed (refused)
// as the caller words them, "of unknown outcome" and "not done" for the other two.
QString fate_outcome_word(statement_fate fate, const QString& successful, const QString& failed);
// A result box's text for the last call of the wire: said (its pattern with
// fate_outcome_word) and, when no answer came, the fate line with how the connection ended.
QString with_fate_line(const QString& said, statement_fate fate);

// Shows the one box of an operation, text saying what became of it. When its statement met
// the connection's end (how: lost or cancelled) and the connection is still closed, text has
// told of that end: the connection's own notice stays quiet, and a lost one offers the
// reconnect when one is given (No is the default; Yes calls it).
void tell_outcome(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, wire_result how,
                  const std::function<void()>& reconnect);

// The same for the box of the statement just run (ok: it was answered OK, wire_last() tells
// how else it ended): its outcome word, and its one box (said with that word).
QString last_outcome_word(bool ok, const QString& successful, const QString& failed);
void tell_last_outcome(QWidget* parent, const QString& title, const QString& said, bool ok,
                       const std::function<void()>& reconnect);

}  // namespace ruv
