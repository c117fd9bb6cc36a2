// Watches a screen region of an X display for how often it is painted anew: grabs it every
// --grab-ms and notes the times at which it changed, while the pointer moves between two
// points every --hover-ms (a hover the watched program answers with a repaint while its
// window thread is free). Prints every change (seconds since the start) and, at the end, the
// longest span without a new picture after --from seconds (the part of a span before it is
// not counted), and every span over --report-ms. Stops after --seconds or when the file
// named by --stop-file appears (its appearance counts as a new picture: the driver writes
// it when it sees the window it waited for).
//
//   frame_gap --region X,Y,W,H --hover X1,Y1 X2,Y2 [--seconds 20] [--grab-ms 25]
//             [--hover-ms 50] [--report-ms 100] [--from 0] [--stop-file F] [--mark-file F]
//
// --mark-file: a line "t <label>" is printed when the file's content changes (a driver
// writes what it just did there), so the changes can be read against the steps.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct point {
  int x = 0, y = 0;
};

bool parse_ints(const char* s, std::vector<int>& out, size_t n) {
  out.clear();
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::atoi(part.c_str()));
  return out.size() == n;
}

uint64_t hash_image(XImage* img) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < img->height; ++y) {
    const unsigned char* row = reinterpret_cast<const unsigned char*>(img->data) + size_t(y) * img->bytes_per_line;
    for (int x = 0; x < img->bytes_per_line; ++x) h = (h ^ row[x]) * 1099511628211ull;
  }
  return h;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> region{0, 0, 0, 0};
  point hover[2];
  bool have_hover = false;
  double seconds = 20, grab_ms = 25, hover_ms = 50, report_ms = 100, from = 0;
  std::string stop_file, mark_file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    std::vector<int> v;
    if (a == "--region") {
      if (!parse_ints(next(), region, 4)) return std::fprintf(stderr, "--region X,Y,W,H\n"), 2;
    } else if (a == "--hover") {
      for (point& p : hover) {
        if (!parse_ints(next(), v, 2)) return std::fprintf(stderr, "--hover X1,Y1 X2,Y2\n"), 2;
        p = {v[0], v[1]};
      }
      have_hover = true;
    } else if (a == "--seconds") {
      seconds = std::atof(next());
    } else if (a == "--grab-ms") {
      grab_ms = std::atof(next());
    } else if (a == "--hover-ms") {
      hover_ms = std::atof(next());
    } else if (a == "--report-ms") {
      report_ms = std::atof(next());
    } else if (a == "--from") {
      from = std::atof(next());
    } else if (a == "--stop-file") {
      stop_file = next();
    } else if (a == "--mark-file") {
      mark_file = next();
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return std::fprintf(stderr, "no display\n"), 1;
  const Window root = DefaultRootWindow(dpy);
  const int screen_w = DisplayWidth(dpy, DefaultScreen(dpy)), screen_h = DisplayHeight(dpy, DefaultScreen(dpy));
  if (region[2] <= 0 || region[3] <= 0) {
    region[2] = screen_w;
    region[3] = screen_h;
  }
  // XGetImage of a rectangle not wholly on the screen is an X error that ends the program.
  if (region[0] < 0 || region[1] < 0 || region[2] > screen_w - region[0] || region[3] > screen_h - region[1]) {
    std::fprintf(stderr, "--region %d,%d,%d,%d is not within the %dx%d screen\n", region[0], region[1], region[2], region[3],
                 screen_w, screen_h);
    XCloseDisplay(dpy);
    return 2;
  }
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  auto now_s = [&] { return std::chrono::duration<double>(clock::now() - t0).count(); };
  std::vector<double> changes;
  uint64_t last = 0;
  double next_grab = 0, next_hover = 0;
  int side = 0;
  std::string mark = mark_file.empty() ? std::string() : read_file(mark_file);
  while (now_s() < seconds) {
    const double t = now_s();
    if (!stop_file.empty() && std::ifstream(stop_file).good()) {
      // The driver saw what it waited for (a box that ends a run): a new picture, counted.
      changes.push_back(t);
      std::printf("%.3f stop\n", t);
      break;
    }
    if (have_hover && t >= next_hover) {
      XWarpPointer(dpy, None, root, 0, 0, 0, 0, hover[side].x, hover[side].y);
      XFlush(dpy);
      side ^= 1;
      next_hover += hover_ms / 1000.0;
    }
    if (t >= next_grab) {
      XImage* img = XGetImage(dpy, root, region[0], region[1], unsigned(region[2]), unsigned(region[3]), AllPlanes, ZPixmap);
      if (img) {
        const uint64_t h = hash_image(img);
        XDestroyImage(img);
        if (h != last) {
          last = h;
          changes.push_back(t);
          std::printf("%.3f frame\n", t);
        }
      }
      next_grab += grab_ms / 1000.0;
    }
    if (!mark_file.empty()) {
      const std::string m = read_file(mark_file);
      if (m != mark) {
        mark = m;
        std::printf("%.3f mark %s", t, m.c_str());
        if (m.empty() || m.back() != '\n') std::printf("\n");
      }
    }
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double longest = 0, at = 0;
  for (size_t i = 1; i < changes.size(); ++i) {
    if (changes[i] <= from) continue;
    const double start = std::max(changes[i - 1], from), gap = changes[i] - start;
    if (gap * 1000.0 > report_ms) std::printf("gap %.3f s from %.3f\n", gap, start);
    if (gap > longest) {
      longest = gap;
      at = start;
    }
  }
  std::printf("frames %zu longest_gap %.3f s from %.3f\n", changes.size(), longest, at);
  XCloseDisplay(dpy);
  return 0;
}
