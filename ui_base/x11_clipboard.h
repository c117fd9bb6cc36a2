#pragma once
// The X CLIPBOARD selection's text as its owner hands it over, byte for byte. Qt's X11
// platform plugin reads the UTF8_STRING target only up to its first NUL byte, so a text
// with a NUL reaches QClipboard cut short; this reads it through a connection of its own.
#include <QByteArray>

#include <optional>

namespace ruv {

// The UTF8_STRING target of the CLIPBOARD selection of the X display named by DISPLAY.
// Nothing when there is no display, no owner, no such target, or no answer within wait_ms
// (the whole read, also one handed over in parts); never more than max_bytes (nothing then).
std::optional<QByteArray> x11_clipboard_utf8(int wait_ms, qsizetype max_bytes);

}  // namespace ruv
