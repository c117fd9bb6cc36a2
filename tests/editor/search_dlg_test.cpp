// The search and replace dialog over a code editor: the wrap flow and a table of replaces.
#include <QSignalSpy>
#include <QtTest>

#include "editor/doc_search.h"
#include "editor/editor.h"
#include "editor/search_dlg.h"
#include "tests/support/scripted_prompt.h"
#include "ui_search_dlg.h"

using namespace ruv;

namespace {

struct rig {
  test::scripted_prompt prompt;
  editor ed;
  search_dlg* dlg;
  explicit rig(const QByteArray& text) {
    ed.set_text(text);
    dlg = new search_dlg(&ed, &ed.document(), &ed);
  }
  void target(const char* t) { dlg->form()->target_le->setText(QString::fromUtf8(t)); }
  byte_range selection() const { return ed.document().selections.empty() ? byte_range{-1, -1} : ed.document().selections[0]; }
};

}  // namespace

class search_dlg_test : public QObject {
  Q_OBJECT

 private slots:
  void typing_marks_all_and_selects_the_first_silently() {
    rig r("xx ab ab ab");
    r.target("ab");
    QCOMPARE(r.ed.document().marks.size(), size_t(3));
    QCOMPARE(r.selection(), (byte_range{3, 5}));
    QVERIFY(r.prompt.boxes.empty());
    r.dlg->reject();  // closing clears the marks
    QVERIFY(r.ed.document().marks.empty());
  }

  void next_skips_the_match_under_the_cursor_and_wraps() {
    rig r("ab cd ab");
    r.target("ab");
    doc_set_cursor(r.ed.document(), 0);
    r.dlg->next(true);
    QCOMPARE(r.selection(), (byte_range{6, 8}));
    r.prompt.answers = {QMessageBox::Yes};
    r.dlg->next(true);  // not found, continue from the beginning: the match at 0 counts
    QCOMPARE(r.prompt.last_text(), QString("the string 'ab' not found. continue from begin?"));
    QCOMPARE(r.selection(), (byte_range{0, 2}));
    QVERIFY(r.dlg->wrapped());
    r.dlg->next(true);
    QCOMPARE(r.selection(), (byte_range{6, 8}));
    r.dlg->next(true);  // wrapped already: told, no question
    QCOMPARE(r.prompt.boxes.back().title, QString("next research result"));
    QCOMPARE(r.prompt.last_text(), QString("the string 'ab' not found."));
    QVERIFY(!r.dlg->wrapped());
    r.prompt.answers = {QMessageBox::No};
    r.dlg->next(true);  // asks again
    QCOMPARE(r.prompt.last_text(), QString("the string 'ab' not found. continue from begin?"));

    doc_cursor_to_end(r.ed.document());
    r.dlg->prev(true);
    QCOMPARE(r.selection(), (byte_range{6, 8}));
    r.dlg->prev(true);
    QCOMPARE(r.selection(), (byte_range{0, 2}));
  }

  void next_at_the_very_end_offers_the_beginning() {
    // Nothing lies after the end: that is "not found" too, never a silent button.
    struct row {
      QMessageBox::StandardButton answer;
      byte_range selection;
    } rows[] = {{QMessageBox::Yes, {0, 2}}, {QMessageBox::No, {-1, -1}}};
    for (const row& c : rows) {
      rig r("ab cd ab");
      r.target("ab");
      doc_clear_selections(r.ed.document());
      doc_cursor_to_end(r.ed.document());
      r.prompt.boxes.clear();
      r.prompt.answers = {c.answer};
      r.dlg->next(true);
      QCOMPARE(r.prompt.boxes.size(), size_t(1));
      QCOMPARE(r.prompt.boxes[0].title, QString("next search result"));
      QCOMPARE(r.prompt.last_text(), QString("the string 'ab' not found. continue from begin?"));
      QCOMPARE(r.prompt.boxes[0].parent, static_cast<QWidget*>(r.dlg));
      QCOMPARE(r.selection(), c.selection);
      QCOMPARE(r.dlg->wrapped(), c.answer == QMessageBox::Yes);
    }
    // An empty text has nothing to find and nothing to wrap to: still silent.
    rig empty("");
    empty.target("ab");
    empty.dlg->next(true);
    QVERIFY(empty.prompt.boxes.empty());
  }

  void replace_all_table() {
    struct row {
      const char* text;
      const char* what;
      const char* with;
      bool cs, mw, regex;
      const char* result;
      const char* box;
    } rows[] = {
        {"Ab ab aB", "ab", "x", false, false, false, "x x x", "the string 'ab' 3 times replaced."},
        {"Ab ab aB", "ab", "x", true, false, false, "Ab x aB", "the string 'ab' 1 times replaced."},
        {"ab abc ab", "ab", "x", true, true, false, "x abc x", "the string 'ab' 2 times replaced."},
        {"aab b ab", "a+b", "x", true, false, true, "x b x", "the string 'a+b' 2 times replaced."},
        {"a a", "a", "aa", true, false, false, "aa aa", "the string 'a' 2 times replaced."},
        {"abc", "zz", "x", true, false, false, "abc", "the string 'zz' not found."},
        {"a(b", "(", "x", true, false, true, "a(b", nullptr},
    };
    for (const row& c : rows) {
      rig r(c.text);
      r.dlg->form()->cs_cb->setChecked(c.cs);
      r.dlg->form()->mw_cb->setChecked(c.mw);
      r.dlg->form()->reg_rb->setChecked(c.regex);
      r.target(c.what);
      r.dlg->form()->rep_le->setText(c.with);
      r.prompt.boxes.clear();
      r.dlg->replace_all(true);
      QCOMPARE(r.ed.text(), QByteArray(c.result));
      QCOMPARE(r.prompt.boxes.size(), size_t(1));
      if (c.box) QCOMPARE(r.prompt.last_text(), QString(c.box));
      QVERIFY(r.ed.document().marks.empty());
      if (QByteArray(c.result) != c.text) {
        doc_undo(r.ed.document());  // one undo step
        QCOMPARE(r.ed.text(), QByteArray(c.text));
      }
    }
  }

  void replace_needs_the_selection_to_be_a_match_and_continues_after_it() {
    rig r("a a a");
    r.target("a");
    r.dlg->form()->rep_le->setText("aa");
    doc_clear_selections(r.ed.document());
    doc_set_cursor(r.ed.document(), 1);
    r.dlg->replace(true);  // no selection: nothing replaced, the next match selected
    QCOMPARE(r.ed.text(), QByteArray("a a a"));
    QCOMPARE(r.selection(), (byte_range{2, 3}));
    r.dlg->replace(true);  // the selection is a match: replaced, the next one after it
    QCOMPARE(r.ed.text(), QByteArray("a aa a"));
    QCOMPARE(r.selection(), (byte_range{5, 6}));
    r.target("b");  // a selection that is no match of the current search stays as it is
    doc_add_selection(r.ed.document(), {0, 1});
    r.prompt.answers = {QMessageBox::No};
    r.dlg->replace(true);
    QCOMPARE(r.ed.text(), QByteArray("a aa a"));
  }

  // Enter runs Next wherever the focus is in the dialog, also after a Replace All was
  // clicked and the dialog was opened again over a selection: it never replaces.
  void enter_finds_the_next_match_and_never_replaces() {
    rig r("ab cd\nab ef\nab gh\nab");
    search_dlg* d = r.dlg;
    d->show_over(false, "ab");
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    d->form()->rep_le->setText("X");
    r.prompt.answers = {QMessageBox::Ok};
    QTest::mouseClick(d->form()->rep_all_pb, Qt::LeftButton);
    QCOMPARE(r.ed.text(), QByteArray("X cd\nX ef\nX gh\nX"));
    d->hide();
    doc_undo(r.ed.document());
    const QByteArray text = r.ed.text();
    doc_add_selection(r.ed.document(), {6, 17});  // lines 2 and 3
    d->show_over(false, "ab");
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    // What is typed next goes into the target, in place of its text.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->form()->target_le));
    QCOMPARE(d->form()->target_le->selectedText(), QString("ab"));
    r.prompt.answers = {QMessageBox::No};
    for (QWidget* w : std::initializer_list<QWidget*>{d->form()->target_le, d->form()->rep_le, d->form()->rep_all_pb,
                                                      d->form()->rep_pb, d->form()->os_cb}) {
      w->setFocus();
      QTest::keyClick(w, Qt::Key_Return);
      QVERIFY2(r.ed.text() == text, qPrintable(w->objectName()));
      QVERIFY2(!d->form()->rep_all_pb->isDefault() && !d->form()->rep_pb->isDefault(), qPrintable(w->objectName()));
    }
    // Each Enter stepped to the next match.
    QVERIFY(d->form()->next_pb->isDefault());
    QCOMPARE(r.selection().length(), 2);
    d->hide();
  }

  // The selections the dialog was opened over stay the scope of "Only Selection" while the
  // target is typed (each keystroke finds and selects its first match), whether the box is
  // ticked before or after typing; Replace All changes nothing outside them.
  void only_selection_keeps_its_scope_while_the_target_is_typed() {
    for (const bool ticked_first : {true, false}) {
      rig r("ab 1\nab 2\nab 3\nab 4\nab 5");
      const byte_range lines_2_to_4{5, 20};
      doc_add_selection(r.ed.document(), lines_2_to_4);
      r.dlg->form()->os_cb->setChecked(ticked_first);
      r.dlg->show_over(false, QString::fromUtf8(doc_range_text(r.ed.document(), lines_2_to_4).data, 15));
      r.dlg->form()->target_le->clear();
      QTest::keyClicks(r.dlg->form()->target_le, "ab");
      if (ticked_first) QCOMPARE(r.ed.document().selections, std::vector<byte_range>{lines_2_to_4});
      r.dlg->form()->os_cb->setChecked(true);
      QCOMPARE(r.ed.document().selections, std::vector<byte_range>{lines_2_to_4});
      QCOMPARE(r.ed.document().marks, (std::vector<byte_range>{{5, 7}, {10, 12}, {15, 17}}));
      r.dlg->form()->rep_le->setText("XYZ");
      r.dlg->replace_all(true);
      QCOMPARE(r.ed.text(), QByteArray("ab 1\nXYZ 2\nXYZ 3\nXYZ 4\nab 5"));
      QCOMPARE(r.prompt.last_text(), QString("the string 'ab' 3 times replaced."));
      // The scope follows the text replaced in it: a second pass stays inside.
      QCOMPARE(r.ed.document().selections, (std::vector<byte_range>{{5, 23}}));
      r.target("2");
      r.dlg->form()->rep_le->setText("two");
      r.dlg->replace_all(true);
      QCOMPARE(r.ed.text(), QByteArray("ab 1\nXYZ two\nXYZ 3\nXYZ 4\nab 5"));
      r.dlg->hide();
    }
  }

  // "Only Selection" means the selections the dialog was opened over; opened without any it
  // is off and greyed, whatever an earlier use left, and a find answers for the whole text.
  void only_selection_is_off_without_a_selection() {
    const struct row {
      const char* name;
      bool select_at_open;
      bool ticked_before;
      bool enabled, checked;
      byte_range found;  // Next from the cursor at 0
    } rows[] = {
        {"no selection, ticked by an earlier replace", false, true, false, false, {2, 3}},
        {"no selection, not ticked", false, false, false, false, {2, 3}},
        {"a selection, ticked", true, true, true, true, {6, 7}},
        {"a selection, not ticked", true, false, true, false, {2, 3}},
    };
    for (const row& r : rows) {
      rig g("a x\nb x\nc x\nd x");
      // An earlier replace over a selection, the tick left as it was.
      doc_add_selection(g.ed.document(), {6, 11});
      g.dlg->show_over(false, "x");
      g.dlg->form()->os_cb->setChecked(r.ticked_before);
      g.dlg->hide();
      doc_clear_selections(g.ed.document());
      doc_set_cursor(g.ed.document(), 0);
      if (r.select_at_open) doc_add_selection(g.ed.document(), {6, 11});
      g.dlg->show_over(true, QString());
      QVERIFY2(g.dlg->form()->os_cb->isEnabled() == r.enabled, r.name);
      QVERIFY2(g.dlg->form()->os_cb->isChecked() == r.checked, r.name);
      doc_set_cursor(g.ed.document(), 0);
      g.dlg->next(true);
      QVERIFY2(g.prompt.boxes.empty(), r.name);
      QVERIFY2(g.dlg->last_match() == r.found || g.selection() == r.found, r.name);
      QCOMPARE(g.ed.document().cursor, r.found.start);
      g.dlg->hide();
    }
    // A whole-text Replace All drops the scope: the tick goes off and grey with it.
    rig g("x x");
    doc_add_selection(g.ed.document(), {0, 1});
    g.dlg->show_over(false, "x");
    QVERIFY(g.dlg->form()->os_cb->isEnabled());
    g.dlg->form()->rep_le->setText("y");
    g.prompt.answers = {QMessageBox::Ok};
    g.dlg->replace_all(true);
    QCOMPARE(g.ed.text(), QByteArray("y y"));
    QVERIFY(!g.dlg->form()->os_cb->isEnabled() && !g.dlg->form()->os_cb->isChecked());
    g.dlg->hide();
  }

  void replace_all_in_two_selections() {
    rig r("ab ab | ab ab | ab");
    doc_add_selection(r.ed.document(), {0, 5});
    doc_add_selection(r.ed.document(), {8, 13});
    r.dlg->form()->os_cb->setChecked(true);
    r.target("ab");
    r.dlg->form()->rep_le->setText("xyz");
    r.dlg->replace_all(true);
    QCOMPARE(r.ed.text(), QByteArray("xyz xyz | xyz xyz | ab"));
    QCOMPARE(r.prompt.last_text(), QString("the string 'ab' 4 times replaced."));
    doc_undo(r.ed.document());
    QCOMPARE(r.ed.text(), QByteArray("ab ab | ab ab | ab"));
  }
};

QTEST_MAIN(search_dlg_test)
#include "search_dlg_test.moc"
