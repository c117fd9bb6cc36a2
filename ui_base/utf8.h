#pragma once
// Conversions between the toolkit's texts and the byte strings the statement builders take.
#include <QByteArray>
#include <QString>

#include "adt/string.h"

inline kk::adt::string::string utf8_bytes(const QString& text) {
  const QByteArray b = text.toUtf8();
  return kk::adt::string_from_bytes(b.constData(), static_cast<kk::u64>(b.size()));
}

inline QString utf8_text(const kk::adt::string::string& s) {
  return QString::fromUtf8(s.data, static_cast<int>(s.size));
}

namespace ruv {

// A statement for a tab title or a message: cut to `max` characters with an ellipsis (never
// inside a surrogate pair).
inline QString elide_statement(const QString& s, int max) {
  if (s.size() <= max) return s;
  int cut = max > 1 ? max - 1 : 0;
  if (cut > 0 && s.at(cut - 1).isHighSurrogate()) --cut;
  return s.left(cut) + QChar(0x2026);
}

}  // namespace ruv
