/*
 * Routes every message box and file chooser through a holding prompt that wraps a replaceable
 * inner prompt, and keeps replaceable clock, opener and launcher objects that start on real
 * Qt-backed ones. While the hold count is above zero, a one-button box is queued as a held_notice
 * and answered at once, and any other box or chooser gets its safe or empty answer unseen. When
 * release_boxes() drops the count to zero with notices queued, a zero-delay timer shows them from
 * the event loop. safe_default_button and make_message_box choose the Enter button and build the
 * real box.
 */
#include "ui_base/seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "ui_base/slot_guard.h"

namespace ruv {
namespace {

class real_prompt final : public prompt {
 public:
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton default_button) override {
    const std::unique_ptr<QMessageBox> box = make_message_box(parent, icon, title, text, buttons, default_button);
    // exec() returns the pressed standard button's value, so the int casts straight back to
    // StandardButton.
    return static_cast<QMessageBox::StandardButton>(box->exec());
  }
  QString open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
  }
  QStringList open_file_names(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override {
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
  }
  QString save_file_name(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         overwrite_question overwrite) override {
    // Only left_to_dialog turns off Qt's own replace question, so a dialog with its own replace
    // box asks once.
    const QFileDialog::Options options =
        overwrite == overwrite_question::asked ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, options);
  }
  QString existing_directory(QWidget* parent, const QString& caption, const QString& dir) override {
    return QFileDialog::getExistingDirectory(parent, caption, dir);
  }
};

class real_clock final : public clock {
 public:
  QDateTime now() override { return QDateTime::currentDateTime(); }
};

class real_opener final : public opener {
 public:
  bool open(const QString& path_or_url) override {
    QUrl url(path_or_url);
    // A relative path has no scheme, and a drive path such as C:/docs/a.pdf parses with the
    // one-letter scheme c; both become local file URLs.
    if (url.scheme().isEmpty() || url.scheme().size() == 1) url = QUrl::fromLocalFile(path_or_url);
    return QDesktopServices::openUrl(url);
  }
};

class real_launcher final : public launcher {
 public:
  bool start_detached(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }
  void end_event_loop(int code) override { QCoreApplication::exit(code); }
};

real_prompt the_real_prompt;
real_clock the_real_clock;
real_opener the_real_opener;
real_launcher the_real_launcher;
// The inner prompt the holding prompt forwards to; set_prompts swaps only this, so holding applies
// to test prompts as well.
prompt* current_prompt = &the_real_prompt;

// A notice asked for while boxes were held, shown when the hold ends.
struct held_notice {
  QPointer<QWidget> parent;
  // Tells a box asked with no parent apart from one whose parent was destroyed, since both leave
  // the QPointer null.
  bool had_parent;
  QMessageBox::Icon icon;
  QString title, text;
  QMessageBox::StandardButton button;
};
// Depth of hold_boxes() calls not yet matched by release_boxes().
int holds = 0;
std::deque<held_notice>& held_notices() {
  static std::deque<held_notice> notices;
  return notices;
}

// Shows the notices held so far, in the order they were asked; one asked while a new hold
// has begun is held again.
void show_held_notices() {
  std::deque<held_notice> due;
  // Swapping the queue out first means a notice re-held during this loop lands in a fresh queue
  // instead of the one being walked.
  due.swap(held_notices());
  for (held_notice& n : due) {
    if (n.had_parent && !n.parent) continue;  // its window is gone
    // Goes through prompts(), not current_prompt, so if a new hold has begun the notice is queued
    // again; its one button serves as both the buttons and the default.
    prompts().message(n.parent, n.icon, n.title, n.text, n.button, n.button);
  }
}

// What the program asks through: the current prompt, unless boxes are held.
class holding_prompt final : public prompt {
 public:
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton default_button) override {
    if (!boxes_held()) return current_prompt->message(parent, icon, title, text, buttons, default_button);
    // For a single button the safe answer equals buttons itself: Ok alone gives Ok and is queued,
    // while Yes|No gives No and is never shown.
    const QMessageBox::StandardButton safe = safe_default_button(buttons);
    if (safe != QMessageBox::NoButton && safe == buttons) {
      held_notices().push_back({parent, parent != nullptr, icon, title, text, safe});
      return safe;
    }
    // A question cannot be answered later, so it is only logged by title.
    std::fprintf(stderr, "a box asked for during a wait got its safe answer: %s\n", qPrintable(title));
    return safe;
  }
  QString open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override {
    // Choosers answer as if cancelled while boxes are held.
    return boxes_held() ? QString() : current_prompt->open_file_name(parent, caption, dir, filter);
  }
  QStringList open_file_names(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override {
    return boxes_held() ? QStringList() : current_prompt->open_file_names(parent, caption, dir, filter);
  }
  QString save_file_name(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         overwrite_question overwrite) override {
    return boxes_held() ? QString() : current_prompt->save_file_name(parent, caption, dir, filter, overwrite);
  }
  QString existing_directory(QWidget* parent, const QString& caption, const QString& dir) override {
    return boxes_held() ? QString() : current_prompt->existing_directory(parent, caption, dir);
  }
};
// prompts() always returns this object, whatever set_prompts installed.
holding_prompt the_holding_prompt;
clock* current_clock = &the_real_clock;
opener* current_opener = &the_real_opener;
launcher* current_launcher = &the_real_launcher;

QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) {
  return prompts().message(parent, icon, title, text, buttons, def);
}

}  // namespace

QMessageBox::StandardButton safe_default_button(QMessageBox::StandardButtons buttons) {
  using B = QMessageBox;
  // Every standard button is one bit.
  const unsigned bits = static_cast<unsigned>(buttons);
  // ~bits + 1 is the two's complement, so the AND keeps only the lowest set bit: Yes (0x4000) | No
  // (0x10000) gives 0x4000, Yes.
  const auto lowest = static_cast<B::StandardButton>(bits & (~bits + 1u));
  // Zero buttons give lowest 0, which is NoButton; a single set bit is a single button, which is
  // its own answer.
  if (bits == 0 || (bits & (bits - 1u)) == 0) return lowest;
  // The first match in this order wins, so Cancel beats No when a box has both.
  for (const B::StandardButton safe : {B::Cancel, B::No, B::Abort, B::Close})
    if (buttons & safe) return safe;
  return (buttons & B::Ok) ? B::Ok : lowest;
}

std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton default_button) {
  auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
  // Polishing first makes font() report the style sheet's font, which the title width is measured
  // in.
  box->ensurePolished();  // the style sheet's font
  // A short text makes a narrow box, whose title bar would cut its title: the box is made as
  // wide as the title needs, drawn bold as window managers do, beside the window icon and
  // the three buttons of a title bar (room of eight text heights for them and their margins).
  QFont bold = box->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // Capped at 800 pixels so a very long title cannot make an enormous box.
  const int title_width = std::min(fm.horizontalAdvance(title) + 8 * fm.height(), 800);
  // A fixed-width, zero-height spacer in a new bottom row spanning every column sets the box's
  // minimum width; nothing is added when the layout is not a grid.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(title_width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  // A default that is not among the buttons is treated as NoButton.
  if (default_button == QMessageBox::NoButton || !(buttons & default_button))
    default_button = safe_default_button(buttons);
  // NoButton remains only when buttons is empty, and then no default is set.
  if (default_button != QMessageBox::NoButton) box->setDefaultButton(default_button);
  return box;
}

prompt& prompts() { return the_holding_prompt; }
void set_prompts(prompt* p) { current_prompt = p ? p : &the_real_prompt; }
clock& clocks() { return *current_clock; }
void set_clock(clock* c) { current_clock = c ? c : &the_real_clock; }
opener& openers() { return *current_opener; }
void set_opener(opener* o) { current_opener = o ? o : &the_real_opener; }
launcher& launchers() { return *current_launcher; }
void set_launcher(launcher* l) { current_launcher = l ? l : &the_real_launcher; }

QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button) {
  return box(parent, QMessageBox::Information, title, text, buttons, default_button);
}
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
  return box(parent, QMessageBox::Question, title, text, buttons, default_button);
}
QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton default_button) {
  return box(parent, QMessageBox::Warning, title, text, buttons, default_button);
}
QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) {
  return box(parent, QMessageBox::Critical, title, text, buttons, default_button);
}

void hold_boxes() { ++holds; }

void release_boxes() {
  // An unmatched release leaves the count at zero instead of going negative.
  if (holds > 0) --holds;
  // Only the release that ends the outermost hold shows notices.
  if (holds > 0 || held_notices().empty()) return;
  // Shown from the event loop, not inside the call whose wait just ended.
  static QObject* poster = new QObject;  // GUI thread; lives as long as the process
  // The zero delay runs the notices on a later event loop pass, after the waiting call has
  // returned.
  QTimer::singleShot(0, poster, [] { slot_guard("held notices", show_held_notices); });
}

bool boxes_held() { return holds > 0; }

wait_cursor::wait_cursor() {
  // Only a QApplication has a cursor; under a QCoreApplication or with no application nothing is
  // set.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
wait_cursor::~wait_cursor() {
  // The same check as the constructor pairs each restore with a set; Qt keeps override cursors on
  // a stack, which gives the nesting.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
}

}  // namespace ruv
