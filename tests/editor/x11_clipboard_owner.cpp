// Not a test: owns the X CLIPBOARD selection and hands out the bytes of its standard input as
// its only target UTF8_STRING, as xclip does: whole in one property, or, from the part size
// given as its argument, in parts (INCR). Prints "ready" once it owns the selection; serves
// until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

int main(int argc, char** argv) {
  const std::string data{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const std::size_t part = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : data.size() + 1;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False),
             targets = XInternAtom(d, "TARGETS", False), incr = XInternAtom(d, "INCR", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  // Transfers in parts under way: (requestor, property) -> bytes sent.
  std::map<std::pair<Window, Atom>, std::size_t> sending;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
      const auto it = sending.find({e.xproperty.window, e.xproperty.atom});
      if (it == sending.end()) continue;
      const std::size_t n = std::min(part, data.size() - it->second);
      XChangeProperty(d, it->first.first, it->first.second, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data() + it->second), static_cast<int>(n));
      if (n == 0) sending.erase(it);
      else it->second += n;
      XFlush(d);
      continue;
    }
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent s{};
    s.type = SelectionNotify;
    s.requestor = r.requestor;
    s.selection = r.selection;
    s.target = r.target;
    s.time = r.time;
    s.property = r.property;
    if (r.target == targets) {
      const Atom t[] = {targets, utf8};
      XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(t), 2);
    } else if (r.target == utf8 && data.size() < part) {
      XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size()));
    } else if (r.target == utf8) {
      const long size = static_cast<long>(data.size());
      XSelectInput(d, r.requestor, PropertyChangeMask);
      XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
      sending[{r.requestor, r.property}] = 0;
    } else {
      s.property = None;
    }
    XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&s));
    XFlush(d);
  }
}
