#pragma once
// Colours read off a widget's picture: luminance and contrast ratio as the accessibility
// guidelines define them, and the background and text colour of a region.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace ruv::test {

inline double luminance(QColor c) {
  const auto lin = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double contrast(QColor a, QColor b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

inline int distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The most frequent colour of a region (its background) and the colour that contrasts with it
// most (its text).
inline std::pair<QColor, QColor> background_and_ink(const QImage& img, QRect r) {
  std::map<QRgb, int> seen;
  r &= img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++seen[img.pixel(x, y) | 0xff000000u];
  QRgb bg = 0;
  int most = -1;
  for (const auto& [rgb, n] : seen)
    if (n > most) most = n, bg = rgb;
  QColor ink(bg);
  for (const auto& [rgb, n] : seen)
    if (contrast(QColor(rgb), QColor(bg)) > contrast(ink, QColor(bg))) ink = QColor(rgb);
  return {QColor(bg), ink};
}

}  // namespace ruv::test
