// The code editor widget: input, commands, parse schedule and painting, offscreen.
// The grammar's headers come first: they use the word that Qt defines as a macro.
#include "sqllib/library_startup.h"
#include "sqllib/sql_library.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <set>
#include <QtTest>
#include <functional>
#include <map>
#include <optional>

#include "ui_base/sys_config.h"
#include "editor/doc_search.h"
#include "editor/editor.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_prompt.h"

using namespace ruv;

namespace {

struct clock_script {
  u64 now = 100000;
};

QByteArray sel_text(const editor& e) { return e.selected_text(); }

std::vector<byte_range> sels(const editor& e) { return e.document().selections; }

void key(editor& e, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, k, m, text);
  QApplication::sendEvent(&e, &press);
  QKeyEvent release(QEvent::KeyRelease, k, m, text);
  QApplication::sendEvent(&e, &release);
}

void type(editor& e, const QString& s) {
  for (QChar c : s) key(e, c == '\n' ? Qt::Key_Return : Qt::Key_A, Qt::NoModifier, QString(c));
}

QPoint cell_center(const editor& e, int col, int line) {
  return {col * e.cell_width() + e.cell_width() / 4, line * e.line_height() + e.line_height() / 2};
}

QImage paint(editor& e, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::gray);
  QPainter p(&img);
  e.paint_text(p);
  return img;
}

// The standard output of a program run to its end; nothing when it did not end well.
std::optional<QByteArray> run_tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return p.readAllStandardOutput();
}

// The words of one page of a PDF with their boxes in points, as pdftotext finds them.
struct pdf_word {
  double x_min, y_min, x_max, y_max;
  QString text;
};
std::vector<pdf_word> pdf_words(const QString& pdf, int page) {
  const QString n = QString::number(page);
  const QByteArray html = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n,
                                                                QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
                              .value_or(QByteArray());
  std::vector<pdf_word> out;
  const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
  for (auto it = word.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                   m.captured(4).toDouble(), m.captured(5)});
  }
  return out;
}

// Prints the editor's text through its print command, the dialog used as a person uses it:
// the PDF file printer chosen, the file named, Print. False when the dialog was not shown.
// `accepted` runs when the dialog has taken the file name.
bool print_through_dialog(editor& e, const QString& pdf, const std::function<void()>& accepted = {}) {
  test::scripted_dialogs dialogs;
  dialogs.steps.push_back([&](QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = d.findChild<QDialogButtonBox*>();
    if (!printers || !file || !buttons || !buttons->button(QDialogButtonBox::Ok)) return;
    const int to_pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
    if (to_pdf < 0) return;
    printers->setCurrentIndex(to_pdf);
    file->setText(pdf);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    if (accepted) accepted();
  });
  e.print();
  return dialogs.shown.size() == 1 && dialogs.shown[0].class_name == QStringLiteral("QPrintDialog");
}

// The pages of a PDF as pdfinfo counts them; 0 when it cannot.
int pdf_pages(const QString& pdf) {
  const QByteArray info = run_tool(QStringLiteral("pdfinfo"), {pdf}).value_or(QByteArray());
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLatin1(info));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A page of a PDF as a picture at 72 dpi (one pixel a point).
QImage pdf_page_image(const QString& pdf, int page, const QString& dir) {
  const QString n = QString::number(page);
  const QString stem = QDir(dir).filePath(QStringLiteral("shot") + n);
  if (!run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, QStringLiteral("-singlefile"), pdf, stem}))
    return {};
  return QImage(stem + QStringLiteral(".ppm"));
}

}  // namespace

class editor_test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    sys_config_defaults(sys_config);
    if (!kk::sql_library_instance()) kk::library_startup();
  }

  void shift_selection_and_plain_motion() {
    editor e;
    e.set_text("0123456789");
    doc_set_cursor(e.document(), 2);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(&e, &shift);
    for (int i = 0; i < 3; ++i) {
      QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
      QApplication::sendEvent(&e, &right);
    }
    QCOMPARE(sels(e), (std::vector<byte_range>{{2, 5}}));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&e, &up);
    QCOMPARE(e.selection_state(), 2);
    QCOMPARE(sels(e), (std::vector<byte_range>{{2, 5}}));
    key(e, Qt::Key_Right);
    QVERIFY(sels(e).empty());
    QCOMPARE(doc_cursor(e.document()), 6);
    // Shift+End then Shift+Home from the middle selects back to the line start.
    key(e, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(sels(e), (std::vector<byte_range>{{6, 10}}));
  }

  void typing_motion_and_keypad() {
    clock_script c;
    editor e;
    e.set_clock([&c] { return c.now; });
    QSignalSpy changed(&e, &editor::textChanged);
    QSignalSpy moved(&e, &editor::lineChanged);
    type(e, "ab\ncd");
    QCOMPARE(e.text(), QByteArray("ab\ncd"));
    QCOMPARE(changed.count(), 5);
    // Keypad digits and keypad Enter carry the keypad (and group-switch) modifier.
    struct row {
      int key;
      Qt::KeyboardModifiers mods;
      QString text;
      QByteArray want;
    };
    const row rows[] = {
        {Qt::Key_7, Qt::KeypadModifier, "7", "ab\ncd7"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "ab\ncd7\n"},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::GroupSwitchModifier, "+", "ab\ncd7\n+"},
        {Qt::Key_Left, Qt::KeypadModifier, "", "ab\ncd7\n+"},
        {Qt::Key_Delete, Qt::KeypadModifier, "", "ab\ncd7\n"},
        {Qt::Key_Backspace, Qt::NoModifier, "", "ab\ncd7"},
    };
    for (const auto& r : rows) {
      key(e, r.key, r.mods, r.text);
      QCOMPARE(e.text(), r.want);
    }
    key(e, Qt::Key_Up);
    QCOMPARE(doc_cursor(e.document()), 2);
    QVERIFY(moved.count() >= 1);
    key(e, Qt::Key_Down, Qt::ControlModifier);  // word right: none after "cd7"
    key(e, Qt::Key_Escape);
    // Text typed over a selection replaces it.
    doc_add_selection(e.document(), {0, 2});
    c.now += 5000;
    key(e, Qt::Key_X, Qt::NoModifier, "x");
    QCOMPARE(e.text(), QByteArray("x\ncd7"));
    // Undo through the command restores it.
    e.undo();
    QCOMPARE(e.text(), QByteArray("ab\ncd7"));
  }

  void tab_modes() {
    struct row {
      u8 as_space;
      u32 width;
      QByteArray want;
    };
    for (const auto& r : {row{1, 4, "    "}, row{0, 4, "\t"}, row{1, 2, "  "}}) {
      sys_config.insert_as_space = r.as_space;
      sys_config.tab_width = r.width;
      editor e;
      key(e, Qt::Key_Tab, Qt::NoModifier, "\t");
      QCOMPARE(e.text(), r.want);
    }
  }

  void page_keys() {
    sys_config.vertical_factor = 1.0f;  // 12 px lines
    editor e;
    QByteArray t;
    for (int i = 0; i < 40; ++i) t += "line\n";
    e.set_text(t);
    e.set_visible_rect(QRect(0, 0, 400, 120));  // ten lines
    key(e, Qt::Key_PageDown);
    QCOMPARE(e.layout().line_of(u64(doc_cursor(e.document()))), u64(8));
    key(e, Qt::Key_PageDown, Qt::ShiftModifier);
    QCOMPARE(e.layout().line_of(u64(doc_cursor(e.document()))), u64(18));
    QCOMPARE(sels(e).size(), std::size_t(1));
  }

  void zoom_keeps_sizes_positive() {
    editor e;
    text_format_set& set = sys_config.text_formats[0];
    set[0].point_size = 7;
    set[3].point_size = 1;
    for (int i = 0; i < 5; ++i) key(e, Qt::Key_Minus, Qt::ControlModifier, "-");
    QCOMPARE(set[0].point_size, 5u);  // stops at 5
    QCOMPARE(set[3].point_size, 1u);  // never below 1
    key(e, Qt::Key_Equal, Qt::ControlModifier, "=");
    QCOMPARE(set[0].point_size, 6u);
    QCOMPARE(set[9].point_size, 11u);
    // A factor of 0 leaves a cell and a line of one pixel.
    sys_config.horizontal_factor = 0;
    sys_config.vertical_factor = 0;
    QCOMPARE(e.cell_width(), 1);
    QCOMPARE(e.line_height(), 1);
    set[0].point_size = 0;
    QCOMPARE(e.cell_width(), 1);
    e.set_text("a\nb");
    QCOMPARE(e.offset_at_point(0, 5), 2);
  }

  void clipboard_commands() {
    editor e;
    QApplication::clipboard()->setText("keep");
    e.set_text("one two three");
    e.copy();  // nothing selected
    key(e, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("keep"));
    doc_add_selection(e.document(), {8, 13});
    doc_add_selection(e.document(), {0, 3});
    e.cut();
    QCOMPARE(QApplication::clipboard()->text(), QString("onethree"));
    QCOMPARE(e.text(), QByteArray(" two "));
    QApplication::clipboard()->setText("a\r\nb");
    doc_set_cursor(e.document(), 0);
    e.paste();
    QCOMPARE(e.text(), QByteArray("a\nb two "));
    e.set_text("x\r\ny\r\n");
    QCOMPARE(e.text(), QByteArray("x\ny\n"));
    QVERIFY(!e.is_modified());
  }

  // A clipboard text with NUL bytes is pasted whole: each NUL becomes U+FFFD, which shows
  // where it stood; nothing after it is lost. Through the application's real clipboard.
  void paste_keeps_the_text_after_a_nul() {
    const QByteArray fffd("\xEF\xBF\xBD");
    const struct row {
      const char* name;
      QByteArray clip;
      QByteArray pasted;
    } rows[] = {
        {"at the start", QByteArray("\0abc", 4), fffd + "abc"},
        {"in the middle", QByteArray("abc\0def\x01ghi", 11), "abc" + fffd + "def\x01ghi"},
        {"at the end", QByteArray("abc\0", 4), "abc" + fffd},
        {"several, two in a row", QByteArray("a\0\0b\0c\r\n\0", 9), "a" + fffd + fffd + "b" + fffd + "c\n" + fffd},
        {"only NULs", QByteArray("\0\0", 2), fffd + fffd},
    };
    for (const row& r : rows) {
      editor e;
      e.set_text("[]");
      doc_set_cursor(e.document(), 1);
      QApplication::clipboard()->setText(QString::fromUtf8(r.clip.constData(), r.clip.size()));
      QCOMPARE(QApplication::clipboard()->text().size(), r.clip.size());  // the clipboard holds it all
      e.paste();
      QVERIFY2(e.text() == "[" + r.pasted + "]", r.name);
      QCOMPARE(doc_cursor(e.document()), i32(1 + r.pasted.size()));
      // Ctrl+V takes the same road, over a selection.
      doc_add_selection(e.document(), {0, 1});
      key(e, Qt::Key_V, Qt::ControlModifier);
      QVERIFY2(e.text() == r.pasted + r.pasted + "]", r.name);
    }
    // A text with a NUL (read from a file) is copied and cut whole.
    editor e;
    e.set_text(QByteArray("ab\0cd\0", 6));
    e.sel_all();
    e.copy();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("ab\0cd\0", 6));
    QApplication::clipboard()->clear();
    e.cut();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("ab\0cd\0", 6));
  }

  void mouse_drag_right_click_and_double_click_stages() {
    editor e;
    e.set_text("a.b c;d\nsecond line");
    QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 6, 0));
    QTest::mouseMove(&e, cell_center(e, 2, 0));
    QMouseEvent move(QEvent::MouseMove, cell_center(e, 2, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &move);
    QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 2, 0));
    QCOMPARE(sels(e), (std::vector<byte_range>{{2, 6}}));
    QCOMPARE(e.selection_state(), 2);
    // A right click moves the cursor and keeps the selection.
    QTest::mousePress(&e, Qt::RightButton, Qt::NoModifier, cell_center(e, 0, 1));
    QTest::mouseRelease(&e, Qt::RightButton, Qt::NoModifier, cell_center(e, 0, 1));
    QCOMPARE(doc_cursor(e.document()), 8);
    QCOMPARE(sels(e), (std::vector<byte_range>{{2, 6}}));

    const QByteArray want[] = {"b", "b c", "a.b c;d\n", "a.b c;d\nsecond line", "b"};
    for (const auto& w : want) {
      QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 2, 0));
      QCOMPARE(sel_text(e), w);
    }
    QVERIFY(e.word_timer_active());
    QVERIFY(!e.document().marks.empty());  // the word's occurrences are marked
    e.reset_word();
    QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 2, 0));
    QCOMPARE(sel_text(e), QByteArray("b"));
  }

  // A double click marks every occurrence of the word; an edit afterwards never leaves a mark
  // on text that is not the word: typing over it clears the marks, an edit before them moves
  // them along. Checked on the painted cells: yellow exactly where "abc" now stands, if at all.
  void marks_follow_the_edited_text() {
    struct row {
      const char* name;
      std::function<void(editor&)> edit;
      bool marks_kept;
    };
    const row rows[] = {
        {"type over the marked word", [](editor& e) { QTest::keyClicks(&e, "zz"); }, false},
        {"type before the marks",
         [](editor& e) {
           QTest::keyClick(&e, Qt::Key_Up);
           QTest::keyClick(&e, Qt::Key_Home);
           QTest::keyClicks(&e, "QQ");
         },
         true},
        {"backspace inside the marked word",
         [](editor& e) {
           QTest::keyClick(&e, Qt::Key_Right);
           QTest::keyClick(&e, Qt::Key_Backspace);
         },
         false},
    };
    for (const row& r : rows) {
      editor e;
      e.set_text("abc x abc\nabc y\n");
      e.show();
      QVERIFY(QTest::qWaitForWindowExposed(&e));
      QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 1, 1));
      QCOMPARE(e.document().marks.size(), std::size_t(3));
      r.edit(e);
      QCOMPARE(!e.document().marks.empty(), r.marks_kept);
      e.document().selections.clear();  // only the marks' yellow is looked for
      const QImage img = paint(e, e.width(), e.height());
      const QList<QByteArray> lines = e.text().split('\n');
      for (int l = 0; l < lines.size(); ++l) {
        for (int c = 0; c < lines[l].size(); ++c) {
          const bool on_abc = r.marks_kept && [&] {
            for (int s = std::max(0, c - 2); s <= c; ++s)
              if (lines[l].mid(s, 3) == "abc") return true;
            return false;
          }();
          const QColor px = img.pixelColor(c * e.cell_width() + 1, l * e.line_height() + 1);
          QVERIFY2((px == QColor(255, 255, 0)) == on_abc,
                   qPrintable(QStringLiteral("%1: line %2 cell %3").arg(QLatin1String(r.name)).arg(l).arg(c)));
        }
      }
    }
  }

  // The window system's own order on X11: a right press opens the context menu at once,
  // the menu takes the release (and the Escape that closes it); the editor never sees them.
  void a_right_click_with_its_menu_leaves_no_drag() {
    struct row {
      const char* name;
      // After the menu closed: true types X, false drags with the left button over "from".
      bool type_after;
      const char* text;       // expected text
      byte_range selection;   // expected selection (empty: none)
    };
    const row rows[] = {
        {"typing replaces the selection", true, "select X from t;\n", {0, 0}},
        {"a drag starts where its press is", false, "select abc from t;\n", {11, 15}},
    };
    for (const row& r : rows) {
      editor e;
      QAction err, copy;
      e.set_goto_err_action(&err);
      e.set_copy_action(&copy);
      e.set_text("select abc from t;\n");
      e.show();
      QVERIFY(QTest::qWaitForWindowExposed(&e));
      QTest::mouseDClick(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 8, 0));
      QCOMPARE(sel_text(e), QByteArray("abc"));
      bool menu_seen = false;
      QTimer::singleShot(0, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        menu_seen = menu != nullptr;
        if (!menu) return;
        QTest::mouseRelease(menu->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(-4, -4));
        QTest::keyClick(menu, Qt::Key_Escape);
      });
      // Through the window, as the platform delivers it: the press, then the context menu.
      QTest::mousePress(e.windowHandle(), Qt::RightButton, Qt::NoModifier, cell_center(e, 0, 1));
      QVERIFY2(menu_seen, r.name);
      QVERIFY2(!QApplication::activePopupWidget(), r.name);
      if (r.type_after) {
        type(e, "X");
      } else {
        QTest::mousePress(e.windowHandle(), Qt::LeftButton, Qt::NoModifier, cell_center(e, 11, 0));
        QTest::mouseMove(e.windowHandle(), cell_center(e, 15, 0));
        QTest::mouseRelease(e.windowHandle(), Qt::LeftButton, Qt::NoModifier, cell_center(e, 15, 0));
      }
      QVERIFY2(e.text() == QByteArray(r.text), qPrintable(QString("%1: %2").arg(r.name, QString(e.text()))));
      const std::vector<byte_range> want =
          r.selection.empty() ? std::vector<byte_range>{} : std::vector<byte_range>{r.selection};
      QVERIFY2(sels(e) == want, r.name);
      QVERIFY2(e.selection_state() == 2, r.name);
    }
  }

  // A drag whose release the editor never got ends at the next sign of it: a move without
  // the left button held, the focus leaving (a popup opened), or a new left press (which
  // starts a drag of its own).
  void a_lost_release_ends_the_drag() {
    enum class then { move_without_left, focus_out, new_press };
    for (then t : {then::move_without_left, then::focus_out, then::new_press}) {
      editor e;
      e.set_text("select abc from t;");
      QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 0, 0));
      QCOMPARE(e.selection_state(), 0);
      if (t == then::move_without_left) {
        QMouseEvent move(QEvent::MouseMove, cell_center(e, 6, 0), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &move);
        QCOMPARE(e.selection_state(), 2);
        QVERIFY(sels(e).empty());
      } else if (t == then::focus_out) {
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(&e, &out);
        QCOMPARE(e.selection_state(), 2);
      } else {
        QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 11, 0));
        QMouseEvent move(QEvent::MouseMove, cell_center(e, 15, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &move);
        QCOMPARE(sel_text(e), QByteArray("from"));
      }
    }
  }

  void offset_and_cursor_points() {
    editor e;
    e.set_text("ab\n\xE4\xB8\xAD\xE6\x96\x87x\nlast");
    const int cw = e.cell_width(), lh = e.line_height();
    struct row {
      int x;
      i64 y;
      i32 want;
    };
    const row rows[] = {
        {-5, lh, 3},            // left of the line: its start
        {cw - 1, lh, 3},        // first half of a two-cell character
        {cw + 1, lh, 6},        // second half
        {cw * 4 + cw / 2 + 1, lh, 10},
        {cw * 50, lh, 10},      // past the end: before the newline
        {cw * 50, lh * 9, 15},  // below the last line: last line's end
        {0, -3, 0},
    };
    for (const auto& r : rows) QCOMPARE(e.offset_at_point(r.x, r.y), r.want);
    doc_set_cursor(e.document(), 9);
    e.cursor_point();
    QCOMPARE(e.cursor_pos(), QPoint(4 * cw, lh));
    QCOMPARE(e.cursor_line(), 1);

    // An edit made straight through the document (as a search dialog's replace does) is
    // seen by the next hit test and paint without a fit first.
    doc_replace_range(e.document(), 2, 14, doc_view("\nz"));
    QCOMPARE(e.text(), QByteArray("ab\nz"));
    QCOMPARE(e.line_count(), u64(2));
    QCOMPARE(e.offset_at_point(cw * 50, lh * 5), 4);
    paint(e, 100, 100);
  }

  void parse_schedule_by_size() {
    struct row {
      int size;
      bool parsed_at_once;
      bool timer;
    };
    const row rows[] = {{131071, true, false}, {131072, false, true}, {4194303, false, true}, {4194304, false, false}};
    for (const auto& r : rows) {
      clock_script c;
      editor e;
      e.set_clock([&c] { return c.now; });
      QByteArray t(r.size - 1, ' ');
      e.document().cursor = 0;
      doc_load_text(e.document(), {t.constData(), u64(t.size())});
      key(e, Qt::Key_S, Qt::NoModifier, "s");
      QCOMPARE(e.text().size(), r.size);
      QCOMPARE(e.parse_is_current(), r.parsed_at_once);
      QCOMPARE(e.parse_timer_active(), r.timer);
      if (r.timer) {
        c.now += 1000;
        e.auto_parse();  // still typing: the timer runs on
        QVERIFY(!e.parse_is_current());
        QVERIFY(e.parse_timer_active());
        c.now += 1001;
        e.auto_parse();
        QVERIFY(e.parse_is_current());
        QVERIFY(!e.parse_timer_active());
      }
    }
  }

  void statements_errors_and_format() {
    editor e;
    e.set_text("select 1;\nselec 2;");
    QCOMPARE(e.parse_end(), i64(10));
    e.goto_err();
    QCOMPARE(doc_cursor(e.document()), 10);
    auto st = e.statement_texts();
    QCOMPARE(st.size, u64(1));
    // The statement's trailing gap prints as one line feed; only spaces are trimmed.
    QCOMPARE(QByteArray(st.data[0].data, int(st.data[0].size)), QByteArray("select 1;\n"));

    // Each selection is formatted on its own; one that does not parse stays.
    e.set_text("select  a,b   from t; xx selec  1; select   2;");
    doc_add_selection(e.document(), {0, 21});
    doc_add_selection(e.document(), {25, 34});
    doc_add_selection(e.document(), {35, 46});
    e.format_sel();
    QCOMPARE(e.text(), QByteArray("select a,b from t; xx selec  1; select 2;"));
    e.undo();
    QCOMPARE(e.text(), QByteArray("select  a,b   from t; xx selec  1; select   2;"));
  }

  void actions_follow_the_state() {
    editor e;
    QAction err, cut, undo, redo, save, print;
    e.set_goto_err_action(&err);
    e.set_cut_action(&cut);
    e.set_undo_action(&undo);
    e.set_redo_action(&redo);
    e.set_save_action(&save);
    e.set_print_action(&print);
    e.set_text("selec 1");
    QVERIFY(err.isEnabled());
    QVERIFY(!e.actions().isEmpty());
    QVERIFY(!cut.isEnabled());
    QVERIFY(!undo.isEnabled());
    QVERIFY(print.isEnabled());
    key(e, Qt::Key_X, Qt::NoModifier, "x");
    QVERIFY(undo.isEnabled());
    QVERIFY(save.isEnabled());
    e.undo();
    QVERIFY(redo.isEnabled());
    QVERIFY(!save.isEnabled());
  }

  void shift_return_breaks_the_line() {
    for (int k : {Qt::Key_Return, Qt::Key_Enter}) {
      editor e;
      e.set_text("ab");
      doc_set_cursor(e.document(), 1);
      key(e, k, Qt::ShiftModifier, "\r");
      QCOMPARE(e.text(), QByteArray("a\nb"));
      QCOMPARE(doc_cursor(e.document()), 2);
      // A selection made with Shift is replaced by the break.
      doc_set_cursor(e.document(), 0);
      key(e, Qt::Key_Right, Qt::ShiftModifier);
      key(e, k, Qt::ShiftModifier, "\r");
      QCOMPARE(e.text(), QByteArray("\n\nb"));
    }
  }

  // After every key and click the actions tell the state: nothing selected, nothing to cut.
  void actions_are_refreshed_after_every_key_and_click() {
    struct step {
      int key;  // 0: a click at the start of the text
      Qt::KeyboardModifiers mods;
    };
    struct row {
      const char* name;
      std::vector<step> steps;
      bool selection_left;
    };
    const row rows[] = {
        {"ctrl+a then escape", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}}, false},
        {"ctrl+a then a click", {{Qt::Key_A, Qt::ControlModifier}, {0, Qt::NoModifier}}, false},
        {"shift+right then a click", {{Qt::Key_Right, Qt::ShiftModifier}, {0, Qt::NoModifier}}, false},
        {"ctrl+a then f5", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_F5, Qt::NoModifier}}, true},
    };
    for (const auto& r : rows) {
      editor e;
      QAction cut, copy, del;
      e.set_cut_action(&cut);
      e.set_copy_action(&copy);
      e.set_del_sel_action(&del);
      e.set_text("select 1");
      for (const step& st : r.steps) {
        if (st.key == 0) {
          QTest::mousePress(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 0, 0));
          QTest::mouseRelease(&e, Qt::LeftButton, Qt::NoModifier, cell_center(e, 0, 0));
        } else {
          key(e, st.key, st.mods);
        }
        const bool has_sel = !sels(e).empty();
        QVERIFY2(cut.isEnabled() == has_sel && copy.isEnabled() == has_sel && del.isEnabled() == has_sel, r.name);
      }
      QVERIFY2(!sels(e).empty() == r.selection_left, r.name);
    }
  }

  // A text just loaded or just undone is settled: the parse timer's next tick parses it,
  // while one being typed into waits for the quiet time.
  void loaded_or_undone_text_is_parsed_on_the_next_tick() {
    clock_script c;
    editor e;
    e.set_clock([&c] { return c.now; });
    const QByteArray t = "select a from t;\n" + QByteArray(140000, ' ');
    e.set_text(t);
    QVERIFY(e.parse_timer_active());
    QVERIFY(!e.parse_is_current());
    c.now += 50;
    e.auto_parse();
    QVERIFY(e.parse_is_current());
    QVERIFY(e.highlighting_on());

    key(e, Qt::Key_X, Qt::NoModifier, "x");
    c.now += 50;
    e.auto_parse();
    QVERIFY(!e.parse_is_current());  // typing: not yet
    e.undo();
    QVERIFY(e.parse_timer_active());
    c.now += 50;
    e.auto_parse();
    QVERIFY(e.parse_is_current());
    QVERIFY(!e.parse_timer_active());
    QVERIFY(e.highlighting_on());
  }

  // Scrolled sideways (the widget moved left in its view), a character is drawn where a
  // click edits it, and the cursor where the insertion goes.
  void horizontal_scroll_draws_and_hits_where_the_text_is() {
    sys_config.vertical_factor = 1.5f;
    sys_config.show_space = 0;
    QWidget host;
    host.resize(300, 60);
    auto* e = new editor(&host);
    QByteArray line(200, ' ');
    line[120] = 'W';
    line[199] = 'E';
    e->set_text(line);
    const int cw = e->cell_width(), lh = e->line_height();
    // The view's left edge at column 100, then at the line's end.
    struct row {
      int first_col;
      int col;  // the column of a known character
    };
    for (const row r : {row{100, 120}, row{180, 199}}) {
      const int off = r.first_col * cw;
      e->move(-off, 0);
      e->set_visible_rect(QRect(-off, 0, host.width(), host.height()));
      QImage img(host.size(), QImage::Format_ARGB32);
      img.fill(Qt::gray);
      host.render(&img);
      // Ink only in the known character's cell.
      int ink_left = -1, ink_right = -1;
      for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < lh; ++y)
          if (img.pixelColor(x, y).lightness() < 128) {
            if (ink_left < 0) ink_left = x;
            ink_right = x;
          }
      const int cell_left = (r.col - r.first_col) * cw;
      QVERIFY2(ink_left >= cell_left && ink_right < cell_left + cw,
               qPrintable(QString("ink %1..%2, cell at %3").arg(ink_left).arg(ink_right).arg(cell_left)));
      // A click on the drawn character's left half lands before it.
      const QPoint at = e->mapFrom(&host, QPoint(ink_left, lh / 2));
      QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, at);
      QCOMPARE(doc_cursor(e->document()), r.col);
      // The cursor is drawn at its insertion point, one cell left of the character.
      doc_set_cursor(e->document(), r.col - 1);
      e->cursor_point();
      e->show_cursor();
      QImage cur(host.size(), QImage::Format_ARGB32);
      host.render(&cur);
      QCOMPARE(cur.pixelColor(cell_left - cw, lh / 2), QColor(Qt::black));
    }
  }

  // A million lines: the last line is painted at its place in the view.
  void million_lines_paint_the_last_line() {
    sys_config.vertical_factor = 1.6f;
    QWidget host;
    host.resize(200, 100);
    auto* e = new editor(&host);
    QByteArray t;
    t.reserve(3000000);
    for (int i = 0; i < 1000000; ++i) t += "x\n";
    t += "WWW";
    e->set_text(t);
    const int lh = e->line_height();
    const i64 last_y = 1000000LL * lh;
    const i64 top = last_y - 50;  // the last line 50 px down the view
    e->set_visible_rect(QRect(0, int(-top), host.width(), host.height()));
    e->move(0, int(-(top - e->y_origin())));
    QImage img(host.size(), QImage::Format_ARGB32);
    img.fill(Qt::gray);
    host.render(&img);
    int ink = 0;
    for (int y = 50; y < 50 + lh; ++y)
      for (int x = 0; x < 3 * e->cell_width(); ++x) ink += img.pixelColor(x, y).lightness() < 128;
    QVERIFY(ink > 10);
    // A click there lands on the last line.
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, e->mapFrom(&host, QPoint(1, 50 + lh / 2)));
    QCOMPARE(doc_cursor(e->document()), i32(t.size() - 3));
  }

  void blink_and_focus() {
    editor e;
    QCOMPARE(e.blink_phase(), 1);
    QVERIFY(!e.blink_timer_active());
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&e, &in);
    QVERIFY(e.blink_timer_active());
    e.change_cursor();
    QCOMPARE(e.blink_phase(), 0);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&e, &out);
    QVERIFY(!e.blink_timer_active());
    QCOMPARE(e.font().family().isEmpty(), false);
    QCOMPARE(e.font().styleHint(), QFont::Monospace);
    QCOMPARE(e.objectName(), QString("editor"));
  }

  void paint_backgrounds_and_cursor() {
    sys_config.vertical_factor = 1.5f;  // 18 px rows, 12 px cells
    editor e;
    e.set_text("abc abc\nxyz");
    doc_add_selection(e.document(), {0, 3});
    std::vector<byte_range> marks;
    e.document().marks = {{0, 3}, {4, 7}};
    doc_add_selection(e.document(), {9, 10});
    const int cw = e.cell_width(), lh = e.line_height();
    const QImage img = paint(e, 200, 100);
    const auto bg = [&](int col, int line) { return img.pixelColor(col * cw + 1, line * lh + 1); };
    QCOMPARE(bg(0, 0), QColor(0, 255, 0));      // selected and marked
    QCOMPARE(bg(4, 0), QColor(255, 255, 0));    // marked
    QCOMPARE(bg(1, 1), QColor(0, 120, 215));    // selected
    QCOMPARE(bg(3, 0), QColor(Qt::white));      // the space is not selected
    QCOMPARE(img.pixelColor(199, 99), QColor(Qt::white));  // the rest is background

    // The widget's own paint adds the cursor, one pixel wide by default.
    e.set_auto_resize(false);
    e.resize(200, 100);
    doc_clear_selections(e.document());
    doc_clear_marks(e.document());
    doc_set_cursor(e.document(), 2);
    e.cursor_point();
    e.show_cursor();
    QImage w(200, 100, QImage::Format_ARGB32);
    e.render(&w);
    QCOMPARE(w.pixelColor(2 * cw, lh / 2), QColor(Qt::black));
    QCOMPARE(w.pixelColor(2 * cw + 2, lh / 2 + 1).red() > 200, true);
  }

  void paint_goes_on_after_malformed_bytes_and_paints_the_partial_line() {
    sys_config.vertical_factor = 2.0f;  // 24 px rows
    editor e;
    e.set_text("\xFF\xFE" "ab\nWWWW\nWWWW");
    e.set_visible_rect(QRect(0, 0, 200, 60));  // two and a half rows
    const QImage img = paint(e, 200, 60);
    // Ink on the third row's visible half, and after the malformed bytes on the first.
    const auto ink = [&](int x0, int x1, int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (img.pixelColor(x, y).lightness() < 128) return true;
      return false;
    };
    QVERIFY(ink(2 * e.cell_width(), 4 * e.cell_width(), 0, 24));
    QVERIFY(ink(0, 4 * e.cell_width(), 48, 60));
  }

  void highlighting_colours_tokens() {
    editor e;
    text_format_set& set = sys_config.text_formats[0];
    set[6].red = 200;  // read keyword
    set[3].blue = 200;  // table name
    e.set_text("select a from t");
    lang::char_style s;
    e.char_format(s, 0);
    QCOMPARE(s.red, 200u);
    e.char_format(s, 14);
    QCOMPARE(s.blue, 200u);
    doc_add_selection(e.document(), {0, 3});
    e.char_format(s, 1);
    QCOMPARE(s.red, 255u);
    QCOMPARE(s.green, 255u);
  }

  void million_lines_scroll_to_the_end() {
    sys_config.vertical_factor = 1.6f;
    editor e;
    QByteArray t;
    t.reserve(3000000);
    for (int i = 0; i < 1000000; ++i) t += "x\n";
    t += "END";
    e.set_text(t);
    QVERIFY(e.height() <= QWIDGETSIZE_MAX);
    QVERIFY(e.logical_height() > QWIDGETSIZE_MAX);
    const int view_h = 200;
    const i64 top = e.logical_height() - view_h;
    e.set_visible_rect(QRect(0, int(-top), 400, view_h));
    QVERIFY(e.y_origin() > 0);
    // The last line is reachable by the mouse and is painted inside the widget.
    const i64 last_y = 1000000LL * e.line_height();
    QCOMPARE(e.offset_at_point(0, last_y + 1), i32(t.size() - 3));
    const i64 widget_y = last_y - e.y_origin();
    QVERIFY(widget_y >= 0 && widget_y < QWIDGETSIZE_MAX);
    doc_set_cursor(e.document(), t.size());
    e.cursor_point();
    QCOMPARE(i64(e.cursor_pos().y()), last_y);
  }

  // Printing through the program's path (the print dialog, then the printer it set up) lays
  // the script out as on screen: the editor's font at its point size on the editor's grid,
  // every line once and in order, and as many pages as the lines need. Checked on the PDF's
  // text and on its first page rendered to a picture.
  void printing_lays_the_script_out_as_on_screen() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
      QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    editor e;
    e.resize(400, 300);  // the view shows a few lines; the whole script is printed
    QByteArray t;
    const int n = 130;
    for (int i = 0; i < n; ++i) t += "select " + QByteArray::number(1000 + i) + " from tab\n";
    e.set_text(t);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("script.pdf"));
    QVERIFY(print_through_dialog(e, pdf));
    const int pages = pdf_pages(pdf);
    QVERIFY(pages >= 2);

    // Points per screen pixel: the grid as the editor shows it, at the screen's resolution.
    const double pt = 72.0 / e.logicalDpiY();
    const double pitch = e.line_height() * pt;
    int seen = 0, per_page = 0;
    for (int page = 1; page <= pages; ++page) {
      std::vector<pdf_word> words = pdf_words(pdf, page);
      QVERIFY(!words.empty());
      // In reading order: pdftotext may hand out a column of equal words first.
      std::stable_sort(words.begin(), words.end(), [&](const pdf_word& a, const pdf_word& b) {
        const long ra = std::lround(a.y_min / pitch), rb = std::lround(b.y_min / pitch);
        return ra != rb ? ra < rb : a.x_min < b.x_min;
      });
      // The words of one printed line share their top; each line is one script line.
      std::vector<std::pair<double, QString>> lines;
      for (const pdf_word& w : words) {
        if (lines.empty() || std::abs(lines.back().first - w.y_min) > pitch / 4) lines.push_back({w.y_min, QString()});
        // The faint space and line-end symbols are printed as the editor shows them.
        QString text = w.text;
        text.remove(QChar(0x2B1D)).remove(QChar(0x21B4));
        lines.back().second += text;
        if (text.isEmpty()) continue;
        // Glyphs at the editor's point size: a box about one em high.
        const double h = w.y_max - w.y_min;
        QVERIFY2(h >= e.point_size() * 0.9 && h <= e.point_size() * 1.6, qPrintable(QString::number(h)));
      }
      for (std::size_t i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].second, QStringLiteral("select%1fromtab").arg(1000 + seen));
        ++seen;
        if (i > 0)
          QVERIFY2(std::abs(lines[i].first - lines[i - 1].first - pitch) < 0.05, qPrintable(QString::number(lines[i].first)));
      }
      if (page == 1)
        per_page = static_cast<int>(lines.size());
      else if (page < pages)
        QCOMPARE(static_cast<int>(lines.size()), per_page);
    }
    QCOMPARE(seen, n);
    QCOMPARE(pages, (n + per_page - 1) / per_page);
    // A full page: the lines run down most of an A4 page (842 pt).
    QVERIFY2(per_page * pitch > 600, qPrintable(QString::number(per_page)));

    // The first page as a picture: one band of ink per line, at the line pitch, none piled up.
    const double dpi = 72;
    QVERIFY(run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), pdf, dir.filePath(QStringLiteral("page"))}));
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")});
    QCOMPARE(shots.size(), 1);
    const QImage img(dir.filePath(shots[0]));
    QVERIFY(!img.isNull());
    std::vector<int> band_tops;
    bool in_band = false;
    int ink_left = img.width();
    for (int y = 0; y < img.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) ink = true, ink_left = std::min(ink_left, x);
      if (ink && !in_band) band_tops.push_back(y);
      in_band = ink;
    }
    QCOMPARE(static_cast<int>(band_tops.size()), per_page);
    for (std::size_t i = 1; i < band_tops.size(); ++i)
      QVERIFY2(std::abs(band_tops[i] - band_tops[i - 1] - pitch * dpi / 72) <= 1.5, qPrintable(QString::number(band_tops[i])));
    QVERIFY(ink_left < img.width() / 4);  // lines start at the left margin
  }

  void printing_paginates_the_whole_text() {
    editor e;
    QByteArray t;
    for (int i = 0; i < 300; ++i) t += "select " + QByteArray::number(i) + ";\n";
    e.set_text(t);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(1200);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    e.print_to(printer);
    QFile f(dir.filePath("out.pdf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // 300 lines of 19 px at 96 dpi do not fit on one A4 page.
    QVERIFY(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") >= 2 ||
            pdf.count("/Type /Page") - pdf.count("/Type /Pages") >= 2);
  }
  // A line wider than the page goes on in the next printed rows, each marked in the margin;
  // every character is printed once and in order. The screen's marks (whitespace symbols,
  // the selection, search matches) are not printed.
  void printing_wraps_long_lines_and_leaves_the_screen_marks() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
      QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    sys_config.show_space = 1;
    QByteArray long_line = "insert into t (a, b) values ";
    for (int i = 0; long_line.size() < 400; ++i) long_line += "(" + QByteArray::number(i) + ", \"r" + QByteArray::number(i * 7) + "\"), ";
    long_line.truncate(400);
    long_line[399] = ';';
    const QByteArray t = "select 1;\n" + long_line + "\n\tend;\n";
    editor e;
    e.resize(400, 300);
    e.set_text(t);
    doc_add_selection(e.document(), {20, 90});
    doc_find_all(e.document(), doc_view("r1"), e.document().marks, search_plain, 0);
    QVERIFY(!e.document().marks.empty());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    QVERIFY(print_through_dialog(e, pdf));
    QCOMPARE(pdf_pages(pdf), 1);

    // Every character there, in order: the text read back is the script without its blanks.
    const QString printed = QString::fromUtf8(run_tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).value_or(QByteArray()));
    QString read_back = printed, expected = QString::fromUtf8(t);
    read_back.remove(QRegularExpression(QStringLiteral("\\s")));
    expected.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(read_back, expected);
    // No mark character: the space square, the middle dot, the line-end arrow, control pictures.
    for (const QChar c : printed)
      QVERIFY2(c != QChar(0x2B1D) && c != QChar(0xB7) && c != QChar(0x21B4) && (c.unicode() < 0x2400 || c.unicode() > 0x2426),
               qPrintable(QString::number(c.unicode(), 16)));

    // Rows as pdftotext finds them: "select 1;", the long line in several rows, "end;".
    const double pt = 72.0 / e.logicalDpiY();
    const double pitch = e.line_height() * pt;
    std::vector<pdf_word> words = pdf_words(pdf, 1);
    std::map<long, std::pair<double, double>> rows;  // row -> its top and bottom in points
    double text_left = 1e9;
    for (const pdf_word& w : words) {
      auto [it, fresh] = rows.emplace(std::lround(w.y_min / pitch), std::make_pair(w.y_min, w.y_max));
      if (!fresh) it->second = {std::min(it->second.first, w.y_min), std::max(it->second.second, w.y_max)};
      text_left = std::min(text_left, w.x_min);
    }
    QVERIFY2(rows.size() >= 8, qPrintable(QString::number(rows.size())));  // 400 characters need 6 rows or more
    // Each row of the long line after its first, and only those, has a mark in the margin
    // (the two cells left of the text); no row is wider than the page.
    const QImage page = pdf_page_image(pdf, 1, dir.path());
    QVERIFY(!page.isNull());
    if (qEnvironmentVariableIsSet("RUV_KEEP_PRINT")) QFile::copy(pdf, qEnvironmentVariable("RUV_KEEP_PRINT"));
    const double cell = e.cell_width() * pt;
    int row_index = 0;
    for (const auto& [key, box] : rows) {
      bool ink = false;
      // The row's own band: glyph boxes reach into the rows next to it.
      const double middle = (box.first + box.second) / 2;
      for (int y = int(middle - pitch * 0.3); y <= int(middle + pitch * 0.3); ++y)
        for (int x = int(text_left - 2 * cell); x < int(text_left - 1); ++x)
          if (qGray(page.pixel(x, y)) < 160) ink = true;
      const bool continued = row_index >= 2 && row_index < int(rows.size()) - 1;
      QVERIFY2(ink == continued, qPrintable(QString::number(row_index)));
      ++row_index;
    }
    for (const pdf_word& w : words) QVERIFY(w.x_max < page.width());
    // The selection's blue, the matches' yellow and green: none is on the paper.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        for (const QColor& bg : {QColor(0, 120, 215), QColor(255, 255, 0), QColor(0, 255, 0)})
          QVERIFY2(std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 60,
                   qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      }
  }

  // A printer that cannot start (its file cannot be written) is named in a box; a print run
  // to its end or cancelled in the print dialog shows none.
  void a_printer_that_cannot_start_says_so() {
    test::scripted_prompt prompt;
    editor e;
    e.set_text("select 1;\n");
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    // The folder goes after the dialog took the name: the printer finds it no more.
    QVERIFY(print_through_dialog(e, dir.filePath(QStringLiteral("gone/out.pdf")),
                                 [&] { QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively(); }));
    QCOMPARE(prompt.boxes.size(), std::size_t(1));
    QCOMPARE(prompt.boxes[0].title, QStringLiteral("print"));
    QCOMPARE(prompt.last_text(), QStringLiteral("the printer could not be started."));
    QVERIFY(print_through_dialog(e, dir.filePath(QStringLiteral("out.pdf"))));
    QCOMPARE(prompt.boxes.size(), std::size_t(1));
    QCOMPARE(pdf_pages(dir.filePath(QStringLiteral("out.pdf"))), 1);
  }

  // A print of many pages shows how far it is in a progress dialog while the window paints,
  // and its Cancel stops the print; a short print runs without one.
  void a_long_print_shows_its_progress_and_cancels() {
    QTemporaryDir dir;
    struct probe_widget : QWidget {
      int painted = 0;
      void paintEvent(QPaintEvent*) override { ++painted; }
    };
    const struct row {
      const char* name;
      int lines;
      int cancel_at;  // the page shown when Cancel is clicked; 0: never
      bool dialog;
      bool whole;
    } rows[] = {
        {"four pages, no dialog", 4 * 50, 0, false, true},
        {"forty pages to the end", 2000, 0, true, true},
        {"cancelled on the third page", 2000, 3, true, false},
    };
    for (const row& r : rows) {
      editor e;
      QByteArray t;
      for (int i = 0; i < r.lines; ++i) t += "select " + QByteArray::number(i) + " from t;\n";
      e.set_text(t);
      probe_widget window;
      window.resize(200, 100);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      const QString pdf = dir.filePath(QString::fromLatin1(r.name) + ".pdf");
      QPrinter printer(QPrinter::HighResolution);
      printer.setResolution(1200);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      int seen = 0, max_value = 0, painted_before = window.painted, painted_during = 0;
      QString label;
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* d = qobject_cast<QProgressDialog*>(w);
          if (!d || !d->isVisible()) continue;
          ++seen;
          max_value = std::max(max_value, d->value());
          label = d->labelText();
          window.update();
          painted_during = window.painted - painted_before;
          if (r.cancel_at > 0 && d->value() + 1 >= r.cancel_at)
            if (auto* b = d->findChild<QPushButton*>()) QTest::mouseClick(b, Qt::LeftButton);
        }
      });
      watch.start();
      const bool whole = e.print_to(printer);
      watch.stop();
      QVERIFY2(whole == r.whole, r.name);
      QVERIFY2((seen > 0) == r.dialog, r.name);
      for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY2(!qobject_cast<QProgressDialog*>(w), r.name);  // gone
      if (!r.dialog) {
        QCOMPARE(pdf_pages(pdf), 4);
        continue;
      }
      QVERIFY2(painted_during > 0, r.name);  // the window painted while the pages were made
      if (r.whole) {
        const int pages = pdf_pages(pdf);
        QVERIFY2(pages >= 30, qPrintable(QString::number(pages)));
        QCOMPARE(label, QStringLiteral("printing page %1 of %1").arg(pages));
        QCOMPARE(max_value, pages - 1);
      } else {
        // The few pages made are no print of the script: no file is left that looks like one.
        QVERIFY2(!QFileInfo::exists(pdf), r.name);
        QVERIFY2(label.startsWith(QStringLiteral("printing page %1 of ").arg(r.cancel_at)), qPrintable(label));
        QVERIFY2(max_value < r.cancel_at, qPrintable(QString::number(max_value)));
      }
    }
  }

  // The edges of the paper: a line of exactly the page's width in cells is one printed row and
  // one cell more is two; rows that fill their pages exactly, the text ending in a line feed,
  // leave no blank page after them; five pages exactly show the progress dialog.
  void printing_at_the_edges_of_the_page() {
    editor e;
    const int cw = e.cell_width(), lh = e.line_height();
    const auto printer_for = [](QPrinter& printer, const QString& pdf) {
      printer.setResolution(1200);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
    };
    // The page in the editor's screen pixels: the text starts two cells (the marks of
    // continued rows) in from the printable area's left edge.
    QPrinter probe(QPrinter::HighResolution);
    printer_for(probe, QStringLiteral("unused.pdf"));
    const QRect area = probe.pageLayout().paintRectPixels(probe.resolution());
    const double scale = 1200.0 / e.logicalDpiY();
    const int page_cells = (static_cast<int>(area.width() / scale) - 2 * cw) / cw;
    const int page_rows = static_cast<int>(area.height() / scale) / lh;
    QVERIFY(page_cells > 10 && page_rows > 10);
    const auto lines = [](int n) {
      QByteArray t;
      for (int i = 0; i < n; ++i) t += "select " + QByteArray::number(i) + ";\n";
      return t;
    };
    const struct row {
      const char* name;
      QByteArray text;
      int pages;
      int rows_on_first;  // -1: not counted
      bool dialog;
    } rows[] = {
        {"a line of the page's width", QByteArray(page_cells, 'x') + "\n", 1, 1, false},
        {"one cell wider", QByteArray(page_cells + 1, 'x') + "\n", 1, 2, false},
        {"two pages filled, a final line feed", lines(2 * page_rows), 2, page_rows, false},
        {"four pages", lines(4 * page_rows), 4, -1, false},
        {"five pages", lines(5 * page_rows), 5, -1, true},
    };
    QTemporaryDir dir;
    for (const row& r : rows) {
      e.set_text(r.text);
      const QString pdf = dir.filePath(QString::fromLatin1(r.name) + ".pdf");
      QPrinter printer(QPrinter::HighResolution);
      printer_for(printer, pdf);
      bool dialog = false;
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) dialog = true;
      });
      watch.start();
      QVERIFY2(e.print_to(printer), r.name);
      watch.stop();
      QVERIFY2(pdf_pages(pdf) == r.pages, qPrintable(QStringLiteral("%1: %2 pages").arg(r.name).arg(pdf_pages(pdf))));
      QVERIFY2(dialog == r.dialog, r.name);
      if (r.rows_on_first < 0) continue;
      std::set<long> tops;
      int cells = 0;
      for (const pdf_word& w : pdf_words(pdf, 1)) {
        tops.insert(std::lround(w.y_min / (lh * 72.0 / e.logicalDpiY())));
        cells += w.text.size();
      }
      QVERIFY2(int(tops.size()) == r.rows_on_first, qPrintable(QStringLiteral("%1: %2 rows").arg(r.name).arg(tops.size())));
      if (r.text.startsWith('x')) QCOMPARE(cells, r.text.size() - 1);
    }
  }

  void stale_parse_is_never_used() {
    clock_script c;
    editor e;
    e.set_clock([&c] { return c.now; });
    text_format_set& set = sys_config.text_formats[0];
    set[6].red = 200;  // read keyword
    // A middle-sized text: the edit waits for the timer, and until then the old parse
    // (made from another revision, whose offsets no longer fit) gives no token styles.
    QByteArray t = "select a from t;\n" + QByteArray(140000, ' ');
    e.set_text(t);
    c.now += 5000;
    e.auto_parse();
    QVERIFY(e.parse_is_current());
    lang::char_style s;
    QCOMPARE(e.char_format(s, 0).red, 200u);
    doc_set_cursor(e.document(), 0);
    key(e, Qt::Key_X, Qt::NoModifier, "x");  // "xselect ...": the old tree is stale
    QVERIFY(!e.parse_is_current());
    QVERIFY(!e.highlighting_on());
    QCOMPARE(e.char_format(s, 1).red, 0u);
    QCOMPARE(e.parse_end(), i64(e.text().size()));  // no error offset from a stale parse
  }

  void glyphs_take_their_cells() {
    sys_config.vertical_factor = 1.5f;
    editor e;
    e.set_text("a b\tc\n");
    const int cw = e.cell_width(), lh = e.line_height();
    const auto ink_in_cell = [&](const QImage& img, int col) {
      for (int y = 0; y < lh; ++y)
        for (int x = col * cw; x < (col + 1) * cw; ++x)
          if (img.pixelColor(x, y) != QColor(Qt::white)) return true;
      return false;
    };
    sys_config.show_space = 0;
    QImage off = paint(e, 120, 40);
    QVERIFY(!ink_in_cell(off, 1));  // a blank space
    QVERIFY(ink_in_cell(off, 3));   // the tab's control picture, one cell
    QVERIFY(ink_in_cell(off, 4));   // c right after it
    QVERIFY(ink_in_cell(off, 5));   // the newline's faint arrow
    sys_config.show_space = 1;
    QImage on = paint(e, 120, 40);
    QVERIFY(ink_in_cell(on, 1));
  }

  void input_method_commits() {
    editor e;
    e.set_text("ab");
    doc_set_cursor(e.document(), 1);
    QInputMethodEvent preedit("x", {});
    QApplication::sendEvent(&e, &preedit);
    QCOMPARE(e.text(), QByteArray("ab"));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(&e, &commit);
    QCOMPARE(e.text(), QByteArray("a\xC3\xA9" "b"));
    QCOMPARE(doc_cursor(e.document()), 3);
  }
};

QTEST_MAIN(editor_test)
#include "editor_test.moc"
