// The log pane as it was kept before it took entries in place: the whole HTML read back and
// set again with the entries in front, cut to its first eighth once it passed the limit. The
// reference the tests compare the pane with, and the baseline of the log benchmarks.
#pragma once

#include <QString>
#include <QTextEdit>

namespace ruv::test {

inline void prepend_by_html(QTextEdit* pane, const QString& entries, int html_limit) {
  QString html = pane->toHtml();
  if (html.size() > html_limit) {
    html.truncate(html.size() / 8);
    pane->clear();
    pane->setHtml(html);
    html = pane->toHtml();
  }
  pane->setHtml(entries + html);
}

}  // namespace ruv::test
