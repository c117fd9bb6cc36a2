#pragma once
// Spin boxes that say a typed value out of their range instead of cutting it silently: the
// number may be typed whole (999 in a box of 1 to 99), and when the edit ends (Enter, the
// focus leaving) the box goes back to the value it held and hands the refused text to
// `refused`. The arrows and the wheel stay within the range.
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <functional>

template <class Box>
class said_range : public Box {
 public:
  using Box::Box;

  std::function<void(const QString& typed)> refused;

  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State s = Box::validate(text, pos);
    return s == QValidator::Invalid && out_of_range(text) ? QValidator::Intermediate : s;
  }

  void fixup(QString& text) const override {
    if (refused && out_of_range(text)) refused(text);
    Box::fixup(text);
  }

 private:
  bool out_of_range(const QString& text) const {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && (v < static_cast<double>(this->minimum()) || v > static_cast<double>(this->maximum()));
  }
};

using said_spin_box = said_range<QSpinBox>;
using said_double_spin_box = said_range<QDoubleSpinBox>;
