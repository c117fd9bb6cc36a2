/*
 * Paints its own scrollbars and moves one inner widget under them. A bar keeps pos and thumb as
 * doubles in proportion to the view over the inner widget. Presses, drags and wheel turns change
 * pos, clamp it and emit scrolling; the area's scroll_h or scroll_v then turn that into an offset,
 * a move of the inner widget and its follower, and change_geo. update_bars and resizeEvent work
 * the other way: they show bars by need, set their lengths and derive pos and thumb again from the
 * offsets. Vertical offsets are logical pixels, and the widget is shifted by y_origin when its
 * content is taller than it.
 */
#include "editor/scroll_area.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ruv {

namespace {

// a / b, 0 when b is 0 (an empty bar or an empty inner widget).
double ratio(double a, double b) noexcept { return b != 0 ? a / b : 0.0; }

}  // namespace

// ---- scrollbar -------------------------------------------------------------------------------

scrollbar::scrollbar(bool horizontal, scrollarea* parent) : QWidget(parent), horizontal_(horizontal) {}
scrollbar::~scrollbar() = default;

void scrollbar::set_length(int n) {
  // A negative length becomes 0; the other side is always thickness.
  n = std::max(0, n);
  if (horizontal_) resize(n, thickness);
  else resize(thickness, n);
}

// Capped at the current length, so callers set the length before the thumb.
void scrollbar::set_thumb(double v) { thumb_ = std::min(v, static_cast<double>(length())); }

double scrollbar::shown_thumb() const {
  // The style's least slider, but never under 2 pixels.
  const int least = std::max(2, style()->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, this));
  return std::max(thumb_, std::min<double>(least, length()));
}

double scrollbar::shown_pos() const {
  const double track = length() - thumb_;
  // Example: length 600, thumb 1, shown thumb 20, pos 299.5 (half of the track of 599) gives 299.5
  // * 580 / 599 = 290, half of the shown track. A thumb that fills the bar has no track and sits
  // at 0.
  return track > 0 ? pos_ * (length() - shown_thumb()) / track : 0.0;
}

double scrollbar::pos_shown_at(double at) const {
  const double shown_track = length() - shown_thumb();
  // The inverse of shown_pos; 0 when the shown thumb fills the bar.
  return shown_track > 0 ? at * (length() - thumb_) / shown_track : 0.0;
}

int scrollbar::painted_thumb() const { return static_cast<int>(shown_thumb()); }

void scrollbar::clamp_and_report() {
  // The upper bound is at least 0, so a thumb longer than the bar pins pos to 0.
  pos_ = std::clamp(pos_, 0.0, std::max(0.0, length() - thumb_));
  emit scrolling();
  update();
}

void scrollbar::mousePressEvent(QMouseEvent* e) {
  const int p = along(e->pos());
  const double at = shown_pos(), shown = shown_thumb();
  // Strict bounds: a press exactly on the thumb's edge counts as a press on the track.
  if (at < p && p < at + shown) {
    dragging_ = true;
    press_ = p;
    // The drag works in shown coordinates from this start and is converted back to pos as it
    // moves.
    press_pos_ = static_cast<int>(at);
    update();
    return;
  }
  // A track press centres the shown thumb on the pressed point.
  pos_ = pos_shown_at(p - shown * 0.5);
  clamp_and_report();
}

void scrollbar::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  pos_ = pos_shown_at(press_pos_ + (along(e->pos()) - press_));
  clamp_and_report();
}

void scrollbar::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  update();
}

void scrollbar::wheel(QWheelEvent* e) {
  // Only the vertical bar scrolls by wheel.
  if (horizontal_ || !e) return;
  const int dy = e->angleDelta().y();
  // Half a thumb per 72 units of angle. A usual notch of 120 moves 120 * thumb / 144, about 0.83
  // thumb; a dy of 0 does not move.
  const double move = std::abs(dy) * (thumb_ * 0.5) / 72.0;
  pos_ += dy >= 1 ? -move : move;
  clamp_and_report();
}

void scrollbar::wheelEvent(QWheelEvent* e) { wheel(e); }

void scrollbar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setBackground(Qt::white);
  p.setPen(Qt::white);
  const int len = length();
  const QColor track(239, 239, 239), thumb(192, 192, 192);
  // Painted at the shown position, with the least-size thumb, so it matches what a press hits.
  const int at = static_cast<int>(shown_pos());
  if (horizontal_) {
    p.fillRect(0, 0, len, thickness, track);
    p.fillRect(at, 0, painted_thumb(), thickness, thumb);
  } else {
    p.fillRect(0, 0, thickness, len, track);
    p.fillRect(0, at, thickness, painted_thumb(), thumb);
  }
}

// ---- scrollarea ------------------------------------------------------------------------------

scrollarea::scrollarea(bool with_h, bool with_v, QWidget* parent) : QWidget(parent) {
  if (with_h) {
    h_ = new scrollbar(true, this);
    connect(h_, &scrollbar::scrolling, this, &scrollarea::scroll_h);
  }
  if (with_v) {
    v_ = new scrollbar(false, this);
    connect(v_, &scrollbar::scrolling, this, &scrollarea::scroll_v);
  }
}

scrollarea::~scrollarea() = default;

// The view leaves out the other bar only while that bar is shown.
int scrollarea::view_width() const { return width() - (v_ && !v_->isHidden() ? scrollbar::thickness : 0); }
int scrollarea::view_height() const { return height() - (h_ && !h_->isHidden() ? scrollbar::thickness : 0); }

void scrollarea::set_logical_height(kk::i64 h) { logical_h_ = std::max<kk::i64>(0, h); }

// The larger of the logical height and the widget's own; 0 with no widget.
kk::i64 scrollarea::inner_height() const { return widget_ ? std::max<kk::i64>(logical_h_, widget_->height()) : 0; }

kk::i64 scrollarea::y_origin() const {
  if (!widget_ || inner_height() <= widget_->height()) return 0;
  // Example: widget 1000 high, view 200, offset 5000 gives origin 4200. inner_y is then -800, so
  // the widget's bottom meets the view's bottom once the offset passes widget minus view.
  return std::max<kk::i64>(0, static_cast<kk::i64>(off_y_) - (widget_->height() - view_height()));
}

int scrollarea::inner_y() const { return -static_cast<int>(static_cast<kk::i64>(off_y_) - y_origin()); }

QRect scrollarea::view_rect() const {
  return {-static_cast<int>(off_x_), -static_cast<int>(off_y_), view_width(), view_height()};
}

void scrollarea::show_needed_bars() {
  // A bar is needed when the inner widget does not fit the view it leaves: the area less the
  // other bar when that one is needed. (The bars' current lengths may be of a view before a
  // resize, or count a bar that is about to go.)
  const kk::i64 iw = widget_->width(), ih = inner_height();
  // Each bar's need depends on the other. The second pass settles the case where the horizontal
  // bar is needed only because the vertical one takes 20 pixels.
  bool need_h = h_ && iw > width(), need_v = v_ && ih > height();
  for (int i = 0; i < 2; ++i) {
    need_h = h_ && iw > width() - (need_v ? scrollbar::thickness : 0);
    need_v = v_ && ih > height() - (need_h ? scrollbar::thickness : 0);
  }
  if (h_) h_->setVisible(need_h);
  if (v_) v_->setVisible(need_v);
}

void scrollarea::place_bars() {
  // A hidden bar is parked just outside the area.
  if (h_) h_->move(0, h_->isHidden() ? height() : height() - scrollbar::thickness);
  if (v_) v_->move(v_->isHidden() ? width() : width() - scrollbar::thickness, 0);
}

void scrollarea::set_widget(QWidget* w) {
  widget_ = w;
  if (!w) return;
  w->setParent(this);
  // Lowered so the bars, also children of the area, paint above it.
  w->lower();
  w->move(0, 0);
  w->show();
  if (h_) {
    h_->set_length(view_width());
    h_->move(0, view_height());
    h_->set_pos(0);
    // Example: a view of 500 over a widget 2000 wide gives a thumb of 500 * 500 / 2000 = 125.
    h_->set_thumb(h_->length() * ratio(h_->length(), w->width()));
    off_x_ = 0;
  }
  if (v_) {
    v_->set_length(view_height());
    v_->move(view_width(), 0);
    v_->set_pos(0);
    v_->set_thumb(v_->length() * ratio(v_->length(), static_cast<double>(inner_height())));
    off_y_ = 0;
  }
}

void scrollarea::scroll_h() {
  if (!widget_ || !h_) return;
  const QRect r = widget_->geometry();
  // The inverse of the thumb proportion: pos 125 of 500 over width 2000 gives an offset of 500.
  off_x_ = r.width() * ratio(h_->pos(), h_->length());
  place_bars();
  if (h_follower) h_follower->move(static_cast<int>(off_x_), 0);
  widget_->move(-static_cast<int>(off_x_), r.y());
  emit change_geo(widget_->geometry());
}

void scrollarea::scroll_v() {
  if (!widget_ || !v_) return;
  const QRect r = widget_->geometry();
  // Scaled by the logical height, so the offset is logical and may exceed what the widget can be.
  off_y_ = static_cast<double>(inner_height()) * ratio(v_->pos(), v_->length());
  place_bars();
  // The follower takes the same shift by y_origin as the widget does through inner_y.
  if (v_follower) v_follower->move(0, static_cast<int>(off_y_ - static_cast<double>(y_origin())));
  widget_->move(r.x(), inner_y());
  emit change_geo(widget_->geometry());
}

QRect scrollarea::update_bars(const QPoint& c, QSize extent) {
  if (!widget_) return {};
  // Bars are settled first, so the view sizes used below count the final set of bars.
  show_needed_bars();
  place_bars();
  // One axis: the bar, the inner size along it, the cursor coordinate and the offset.
  auto fit = [&](scrollbar* bar, kk::i64 inner, int c_at, int c_extent, double& off, bool horizontal) {
    const int view = horizontal ? view_width() : view_height();
    // No bar on this axis: the offset returns to 0 and the thumb fills the bar.
    if (bar->isHidden()) {
      bar->set_length(view);
      if (horizontal) bar->move(0, view_height());
      else bar->move(view_width(), 0);
      bar->set_pos(0);
      off = 0;
      bar->set_thumb(bar->length());
      bar->update();
      if (horizontal) {
        if (h_follower) h_follower->move(0, h_follower->y());
        widget_->move(0, widget_->y());
      } else {
        if (v_follower) v_follower->move(v_follower->x(), 0);
        widget_->move(widget_->x(), 0);
      }
      return;
    }
    bar->set_length(view);
    const double L = bar->length();
    // Visible means the whole extent: a line whose top is in view but whose bottom lies under
    // the other bar (which a long line has just brought up) is not.
    const double c_end = static_cast<double>(c_at) + std::max(0, c_extent);
    // In view only when the start lies strictly inside and the end does not pass the view's end.
    if (!(off < c_at && c_at < off + L && c_end <= off + L)) {
      // Example: L 600, offset 0 and cursor at 1000 below give 500, which puts the cursor 5/6
      // down; a cursor above is placed 1/6 down.
      double n = c_at > off ? c_at - L * 5.0 / 6.0 : c_at - L / 6.0;
      // The extent too, as far as the view holds it; its start wins over its end.
      n = std::min(std::max(n, c_end - L), static_cast<double>(c_at));
      off = std::max(0.0, n);
    }
    // Placed at the offset also when the cursor was in view: a resize may have moved the
    // offset since (the bars keep their proportion).
    if (horizontal) {
      if (h_follower) h_follower->move(static_cast<int>(off), 0);
      widget_->move(-static_cast<int>(off), widget_->y());
    } else {
      if (v_follower) v_follower->move(0, static_cast<int>(off - static_cast<double>(y_origin())));
      widget_->move(widget_->x(), inner_y());
    }
    const double in = static_cast<double>(inner);
    bar->set_thumb(L * ratio(L, in));
    // Thumb and pos are derived again from the offset, keeping the bar proportional.
    bar->set_pos(L * ratio(off, in));
    bar->update();
  };
  // Horizontal first: this order keeps the bars that show_needed_bars already settled.
  if (h_) fit(h_, widget_->width(), c.x(), extent.width(), off_x_, true);
  if (v_) fit(v_, inner_height(), c.y(), extent.height(), off_y_, false);
  return widget_->geometry();
}

void scrollarea::resizeEvent(QResizeEvent* e) {
  const QSize s = e->size();
  if (widget_) {
    show_needed_bars();
    const double iw = widget_->width(), ih = static_cast<double>(inner_height());
    if (h_) {
      const int avail = s.width() - (v_ && !v_->isHidden() ? scrollbar::thickness : 0);
      // The offset is read from the old pos and length before the length changes. pos is then
      // rescaled to the new length, so the offset in pixels survives the resize.
      off_x_ = iw * ratio(h_->pos(), h_->length());
      h_->set_length(avail);
      h_->move(0, s.height() - scrollbar::thickness);
      h_->set_pos(ratio(off_x_, iw) * h_->length());
      h_->set_thumb(avail * ratio(avail, iw));
      h_->update();
    }
    if (v_) {
      const int avail = s.height() - (h_ && !h_->isHidden() ? scrollbar::thickness : 0);
      off_y_ = ih * ratio(v_->pos(), v_->length());
      v_->set_length(avail);
      v_->move(s.width() - scrollbar::thickness, 0);
      v_->set_pos(ratio(off_y_, ih) * v_->length());
      v_->set_thumb(avail * ratio(avail, ih));
      v_->update();
    }
  }
  QWidget::resizeEvent(e);
  // Emitted after the base handler, with the inner widget's current geometry.
  if (widget_) emit change_geo(widget_->geometry());
}

}  // namespace ruv
