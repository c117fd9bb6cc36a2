// The message boxes as the program shows them (the real prompt's box, shown without its modal
// loop), under the program's style sheets: readable over the login dialog, a framed OK, a
// default button on every box; and the licence window's layout and button.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>

#include "app/about_dlg.h"
#include "app/login_dlg.h"
#include "app/startup.h"
#include "ui_base/dialogs.h"
#include "ui_base/seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/ink.h"

namespace {

using ruv::test::background_and_ink;
using ruv::test::contrast;
using ruv::test::distance;

// Whether each side of `r` shows a line that stands out from what lies just outside it.
bool framed(const QImage& img, QRect r) {
  const auto side = [&](QPoint from, QPoint along, QPoint inward, int length) {
    for (int depth = 0; depth < 3; ++depth) {
      int differ = 0, n = 0;
      for (int i = length / 5; i < length * 4 / 5; ++i, ++n) {
        const QPoint p = from + along * i + inward * depth;
        const QPoint out = from + along * i - inward * 2;
        if (img.rect().contains(p) && img.rect().contains(out) && distance(img.pixelColor(p), img.pixelColor(out)) > 60)
          ++differ;
      }
      if (n > 0 && differ * 10 >= n * 9) return true;
    }
    return false;
  };
  return side(r.topLeft(), {1, 0}, {0, 1}, r.width()) && side(r.bottomLeft(), {1, 0}, {0, -1}, r.width()) &&
         side(r.topLeft(), {0, 1}, {1, 0}, r.height()) && side(r.topRight(), {0, 1}, {-1, 0}, r.height());
}

QImage shown(QWidget& w) {
  w.show();
  QApplication::processEvents();
  return w.grab().toImage();
}

QRect rect_in(QWidget* child, QWidget* top) { return QRect(child->mapTo(top, QPoint(0, 0)), child->size()); }

}  // namespace

class boxes_test : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { qApp->setStyleSheet(QString()); }

  void box_over_the_login_dialog_is_readable_data() {
    QTest::addColumn<QString>("sheet");
    QTest::newRow("the program's style sheet") << QString::fromLatin1(style_sheet_resource);
    QTest::newRow("dark") << QStringLiteral(":/qss/ruv_black.qss");
    QTest::newRow("plain") << QStringLiteral(":/qss/ruv.qss");
    QTest::newRow("none") << QString();
  }

  void box_over_the_login_dialog_is_readable() {
    QFETCH(QString, sheet);
    qApp->setStyleSheet(sheet.isEmpty() ? QString() : read_style_sheet(sheet));
    login_dlg dlg(nullptr);
    dlg.show();
    const std::unique_ptr<QMessageBox> box =
        ruv::make_message_box(&dlg, QMessageBox::Information, QStringLiteral("info"),
                              QStringLiteral("cannot connect to 127.0.0.1:1: Connection refused"), QMessageBox::Ok,
                              QMessageBox::NoButton);
    const QImage img = shown(*box);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const auto [bg, ink] = background_and_ink(img, rect_in(label, box.get()));
    QVERIFY2(contrast(bg, ink) >= 4.5, qPrintable(QStringLiteral("text %1 on %2").arg(ink.name(), bg.name())));
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    QVERIFY(framed(img, rect_in(ok, box.get())));
    QCOMPARE(box->defaultButton(), static_cast<QPushButton*>(ok));
    // The login dialog itself keeps its look: white labels on its blue.
    const QImage login = dlg.grab().toImage();
    QCOMPARE(login.pixelColor(5, 5), QColor(132, 171, 204));
    auto* title = dlg.findChild<QLabel*>(QStringLiteral("title"));
    const auto [title_bg, title_ink] = background_and_ink(login, rect_in(title, &dlg));
    QCOMPARE(title_bg, QColor(132, 171, 204));
    QVERIFY(distance(title_ink, Qt::white) < 60);
  }

  // A box with a short text is still wide enough for a title bar to show its whole title in
  // bold beside the window icon and three buttons (each a square of the bar's height), under
  // every style sheet; the text keeps its room.
  void a_box_is_as_wide_as_its_title_needs() {
    const QString titles[] = {QStringLiteral("version infomation"), QStringLiteral("client mode information"),
                              QStringLiteral("t"), QString::fromUtf8("\xe7\x89\x88\xe6\x9c\xac\xe4\xbf\xa1\xe6\x81\xaf")};
    for (const char* sheet : {style_sheet_resource, ":/qss/ruv_black.qss", ":/qss/ruv.qss", ""}) {
      qApp->setStyleSheet(*sheet ? read_style_sheet(QString::fromLatin1(sheet)) : QString());
      for (const QString& title : titles) {
        const std::unique_ptr<QMessageBox> box = ruv::make_message_box(
            nullptr, QMessageBox::Information, title, QStringLiteral("check version failed!"), QMessageBox::Ok,
            QMessageBox::NoButton);
        shown(*box);
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const int bar = fm.height() + 6;  // a title bar: the text and its margins
        const int needed = fm.horizontalAdvance(title) + 4 * bar;
        QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1, %2: %3 < %4")
                                                        .arg(sheet, title).arg(box->width()).arg(needed)));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label && label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        QVERIFY(box->width() < 900);
      }
    }
  }

  void every_box_has_a_default_button_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    using B = QMessageBox;
    QTest::newRow("information Ok") << int(B::Information) << int(B::Ok) << int(B::NoButton) << int(B::Ok);
    QTest::newRow("question Yes No") << int(B::Question) << int(B::Yes | B::No) << int(B::NoButton) << int(B::No);
    QTest::newRow("warning Yes No") << int(B::Warning) << int(B::Yes | B::No) << int(B::NoButton) << int(B::No);
    QTest::newRow("question Yes No Cancel")
        << int(B::Question) << int(B::Yes | B::No | B::Cancel) << int(B::NoButton) << int(B::Cancel);
    QTest::newRow("question Save Discard Cancel")
        << int(B::Question) << int(B::Save | B::Discard | B::Cancel) << int(B::NoButton) << int(B::Cancel);
    QTest::newRow("Ok Cancel") << int(B::Warning) << int(B::Ok | B::Cancel) << int(B::NoButton) << int(B::Cancel);
    QTest::newRow("a named default stays") << int(B::Question) << int(B::Yes | B::No) << int(B::Yes) << int(B::Yes);
    QTest::newRow("a default that is no button of the box")
        << int(B::Question) << int(B::Yes | B::No) << int(B::Ok) << int(B::No);
  }

  void every_box_has_a_default_button() {
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, asked);
    QFETCH(int, expected);
    for (const char* sheet : {style_sheet_resource, ":/qss/ruv_black.qss", ":/qss/ruv.qss", ""}) {
      qApp->setStyleSheet(*sheet ? read_style_sheet(QString::fromLatin1(sheet)) : QString());
      const std::unique_ptr<QMessageBox> box = ruv::make_message_box(
          nullptr, QMessageBox::Icon(icon), QStringLiteral("t"), QStringLiteral("a question?"),
          QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(asked));
      const QImage img = shown(*box);
      QAbstractButton* want = box->button(QMessageBox::StandardButton(expected));
      QVERIFY2(want && box->defaultButton() == want, sheet);
      // Enter presses it.
      QTest::keyClick(box.get(), Qt::Key_Return);
      QCOMPARE(box->clickedButton(), want);
      // It is told apart from the others on screen.
      for (QAbstractButton* other : box->buttons()) {
        if (other == want) continue;
        const QImage a = img.copy(rect_in(want, box.get()));
        const QImage b = img.copy(rect_in(other, box.get()));
        int differ = 0;
        const QSize common = a.size().boundedTo(b.size());
        for (int y = 0; y < common.height(); ++y) {
          differ += distance(a.pixelColor(0, y), b.pixelColor(0, y)) > 60;
          differ += distance(a.pixelColor(common.width() - 1, y), b.pixelColor(common.width() - 1, y)) > 60;
        }
        QVERIFY2(differ > common.height() / 2, qPrintable(QStringLiteral("%1: %2").arg(sheet, other->text())));
      }
    }
  }

  // The real save chooser asks its own overwrite question only when it is told to: a dialog
  // with a replace box of its own decides alone. The chooser is closed as soon as it shows.
  void real_save_chooser_asks_over_an_existing_file_as_told() {
    for (const auto overwrite : {ruv::overwrite_question::asked, ruv::overwrite_question::left_to_dialog}) {
      int seen = 0;
      bool confirms = false;
      QTimer poll;
      poll.setInterval(10);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) return;
        ++seen;
        confirms = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
        chooser->reject();
      });
      poll.start();
      const QString chosen = ruv::prompts().save_file_name(nullptr, QStringLiteral("save"), QDir::tempPath(),
                                                           QStringLiteral("all files (*)"), overwrite);
      poll.stop();
      QCOMPARE(chosen, QString());
      QCOMPARE(seen, 1);
      QCOMPARE(confirms, overwrite == ruv::overwrite_question::asked);
    }
  }

  // While boxes are held (a wait is under way) nothing opens: a notice is shown once the last
  // hold ends, in the order asked, and its one button is the answer at once; a question, a
  // chooser or a dialog gets the safe answer without showing.
  void held_boxes_open_after_the_hold_or_answer_safely() {
    ruv::test::scripted_prompt prompt;
    ruv::test::scripted_dialogs dialogs;
    QWidget window;
    ruv::hold_boxes();
    ruv::hold_boxes();  // holds nest
    QCOMPARE(ruv::information(&window, "t1", "first"), QMessageBox::Ok);
    QCOMPARE(ruv::warning(nullptr, "t2", "second"), QMessageBox::Ok);
    QCOMPARE(ruv::question(&window, "q", "drop it?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
             QMessageBox::No);
    QCOMPARE(ruv::warning(&window, "w", "close anyway?", QMessageBox::Discard | QMessageBox::Cancel),
             QMessageBox::Cancel);
    QCOMPARE(ruv::prompts().open_file_name(&window, "open", ".", "*"), QString());
    QDialog dlg;
    QCOMPARE(ruv::run_dialog(dlg), int(QDialog::Rejected));
    ruv::release_boxes();
    QCoreApplication::processEvents();
    QVERIFY(prompt.boxes.empty());
    QVERIFY(prompt.choosers.empty());
    QVERIFY(dialogs.shown.empty());
    ruv::release_boxes();
    QVERIFY(prompt.boxes.empty());  // shown from the event loop, not inside the releasing call
    QTRY_COMPARE(prompt.boxes.size(), size_t(2));
    QCOMPARE(prompt.boxes[0].text, QString("first"));
    QCOMPARE(prompt.boxes[0].parent, &window);
    QCOMPARE(prompt.boxes[0].buttons, QMessageBox::Ok);
    QCOMPARE(prompt.boxes[1].text, QString("second"));
    QCOMPARE(prompt.boxes[1].icon, QMessageBox::Warning);
    // Not held: boxes and dialogs run as before.
    QCOMPARE(ruv::run_dialog(dlg), int(QDialog::Rejected));
    QCOMPARE(dialogs.shown.size(), size_t(1));
    QCOMPARE(ruv::question(&window, "q", "drop it?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
             QMessageBox::Yes);
  }

  void licence_window_grows_and_closes() {
    std::unique_ptr<QDialog> w(make_license_window({}));
    auto* text = w->findChild<QTextEdit*>(QStringLiteral("license_text"));
    QVERIFY(text);
    w->show();
    QApplication::processEvents();
    QCOMPARE(w->size(), QSize(800, 600));
    for (const QSize size : {QSize(1200, 900), QSize(500, 400), QSize(800, 600)}) {
      w->resize(size);
      QApplication::processEvents();
      const QRect r = text->geometry();
      // The text takes the window's width and all of its height but the button row.
      QVERIFY2(r.width() >= size.width() - 40 && r.right() < size.width(), qPrintable(QString::number(size.width())));
      QVERIFY(r.height() >= size.height() - 100 && r.bottom() < size.height());
    }
    auto* buttons = w->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    QVERIFY(close && close->isVisible());
    QVERIFY(rect_in(close, w.get()).top() >= text->geometry().bottom());
    QVERIFY(w->rect().contains(rect_in(close, w.get())));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(boxes_test)
#include "boxes_test.moc"
