#include "ui_base/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace ruv {

namespace {

using steady = std::chrono::steady_clock;

struct x_session {
  Display* d = nullptr;
  Window w = 0;
  ~x_session() {
    if (!d) return;
    if (w) XDestroyWindow(d, w);
    XCloseDisplay(d);
  }
};

// The next event for the window that `wanted` accepts, waiting no later than the deadline.
template <class Pred>
bool wait_event(Display* d, steady::time_point deadline, XEvent& e, Pred wanted) {
  for (;;) {
    while (XPending(d) > 0) {
      XNextEvent(d, &e);
      if (wanted(e)) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0) return false;
  }
}

// Appends the property's bytes and deletes it; false when it holds no 8-bit data (but the
// INCR mark of a text handed over in parts) or the whole would pass max_bytes. `type` is the
// property's type.
bool take_property(Display* d, Window w, Atom prop, Atom incr, QByteArray& out, qsizetype max_bytes, Atom& type) {
  long offset = 0;  // in 32-bit units, as the protocol counts
  for (;;) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // At most 1 MiB a request; what remains is read on.
    if (XGetWindowProperty(d, w, prop, offset, 1 << 18, False, AnyPropertyType, &type, &format, &items, &after, &data) != Success)
      return false;
    struct release {
      unsigned char* p;
      ~release() {
        if (p) XFree(p);
      }
    } keep{data};
    if (type == None) return true;
    if (type == incr) break;
    if (format != 8) return false;
    if (static_cast<unsigned long>(max_bytes - out.size()) < items) return false;
    out.append(reinterpret_cast<const char*>(data), static_cast<int>(items));
    offset += static_cast<long>((items + 3) / 4);
    if (after == 0) break;
  }
  XDeleteProperty(d, w, prop);
  return true;
}

}  // namespace

std::optional<QByteArray> x11_clipboard_utf8(int wait_ms, qsizetype max_bytes) {
  const auto deadline = steady::now() + std::chrono::milliseconds(wait_ms);
  x_session s;
  s.d = XOpenDisplay(nullptr);
  if (!s.d) return std::nullopt;
  Display* d = s.d;
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom incr = XInternAtom(d, "INCR", False);
  const Atom prop = XInternAtom(d, "RUV_CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) == None) return std::nullopt;
  s.w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, s.w, PropertyChangeMask);
  XConvertSelection(d, clipboard, utf8, prop, s.w, CurrentTime);
  XFlush(d);
  XEvent e;
  const Window w = s.w;
  if (!wait_event(d, deadline, e, [&](const XEvent& x) { return x.type == SelectionNotify && x.xselection.requestor == w; }))
    return std::nullopt;
  if (e.xselection.property == None) return std::nullopt;  // the owner has no such text
  QByteArray out;
  Atom type = None;
  if (!take_property(d, w, prop, incr, out, max_bytes, type)) return std::nullopt;
  if (type == incr) {
    // Handed over in parts: each new value of the property is the next part, an empty one
    // the end.
    out.clear();
    for (;;) {
      if (!wait_event(d, deadline, e, [&](const XEvent& x) {
            return x.type == PropertyNotify && x.xproperty.window == w && x.xproperty.atom == prop &&
                   x.xproperty.state == PropertyNewValue;
          }))
        return std::nullopt;
      const qsizetype before = out.size();
      if (!take_property(d, w, prop, incr, out, max_bytes, type)) return std::nullopt;
      XFlush(d);
      if (out.size() == before) break;
    }
  } else if (type != utf8) {
    return std::nullopt;
  }
  return out;
}

}  // namespace ruv
