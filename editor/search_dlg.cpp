/*
 * Drives find and replace over one text_doc from a dialog. Each button slot first calls begin(),
 * which reads the form into a params value and, when searching inside selections, puts the saved
 * scope back as the document's selections. Steps go through step_from(): inside selections it
 * records the match in last_, otherwise it makes the match the only selection, and found() then
 * moves the cursor and refreshes the editor. next() and prev() share wrapped_: the first miss
 * offers to wrap, the second reports not found and clears it. Replacements call after_edit() and
 * either refresh or drop scope_, whose offsets may have moved.
 */
#include "editor/search_dlg.h"

#include <QCloseEvent>

#include "ui_base/seams.h"
#include "ui_base/slot_guard.h"
#include "editor/doc_search.h"
#include "editor/editor.h"
#include "ui_search_dlg.h"

namespace ruv {

namespace {

// Holds the array's data pointer and byte size, so the array must stay alive and unchanged while
// the view is in use.
kk::adt::text_view view_of(const QByteArray& b) { return {b.constData(), static_cast<u64>(b.size())}; }

}  // namespace

search_dlg::search_dlg(ruv::editor* ed, text_doc* doc, QWidget* parent)
    : QDialog(parent), editor_(ed), doc_(doc), form_(new Ui::search_dlg) {
  // setupUi creates every form widget, so it must run before the connects below.
  form_->setupUi(this);
  connect(form_->fall_pb, &QPushButton::clicked, this, &search_dlg::search_all);
  connect(form_->next_pb, &QPushButton::clicked, this, &search_dlg::next);
  connect(form_->prev_pb, &QPushButton::clicked, this, &search_dlg::prev);
  connect(form_->rep_pb, &QPushButton::clicked, this, &search_dlg::replace);
  connect(form_->rep_all_pb, &QPushButton::clicked, this, &search_dlg::replace_all);
  connect(form_->target_le, &QLineEdit::textChanged, this, &search_dlg::target_changed);
  // Ticking "Only Selection" puts the scope back as the selections and marks the matches in it.
  connect(form_->os_cb, &QCheckBox::toggled, this, [this] { target_changed(form_->target_le->text()); });
  // Blocks input to the parent window while the dialog is shown.
  setWindowModality(Qt::WindowModal);
  form_->target_le->setFocus();
  // Seeds the target with the document's word range, if there is one.
  const byte_range w = doc_word_range(*doc_);
  if (!w.empty()) {
    const doc_string t = doc_range_text(*doc_, w);
    // Only the target: building the dialog neither searches nor touches the selections.
    const QSignalBlocker quiet(form_->target_le);
    // A null data pointer for an empty range becomes "", so fromUtf8 always gets a valid pointer.
    form_->target_le->setText(QString::fromUtf8(t.data ? t.data : "", static_cast<int>(t.size)));
  }
}

// form_ is created by the constructor and owned only by this dialog.
search_dlg::~search_dlg() { delete form_; }

void search_dlg::set_replace_mode(bool find_only) {
  for (QWidget* w : std::initializer_list<QWidget*>{form_->rep_lbl, form_->rep_le, form_->rep_pb, form_->rep_all_pb})
    w->setVisible(!find_only);
  // The height follows the visible rows: 80 for find only, 100 with the replace row.
  resize(500, find_only ? 80 : 100);
}

void search_dlg::set_target(const QString& text) {
  // An empty text keeps the current target, for example the word seeded by the constructor.
  // setText is not blocked here, so target_changed runs and marks every match.
  if (!text.isEmpty()) form_->target_le->setText(text);
}

void search_dlg::show_top() { setWindowFlag(Qt::WindowStaysOnTopHint); }

void search_dlg::show_over(bool find_only, const QString& target) {
  // This is a snapshot of the selections. The finds made later change doc_->selections but never
  // this copy.
  scope_ = doc_->selections;
  // "Only Selection" has a meaning only over a selection: without one the scope is the whole
  // text, and a tick left from an earlier use would hide every match.
  scope_changed();
  set_replace_mode(find_only);
  set_target(target);
  // The target is what the user types next, whatever had the focus when the dialog went.
  form_->target_le->setFocus(Qt::OtherFocusReason);
  form_->target_le->selectAll();
  show_top();
  // show() follows show_top() because changing a window flag can hide an already visible window.
  show();
  raise();
  activateWindow();
}

void search_dlg::scope_changed() {
  if (scope_.empty()) form_->os_cb->setChecked(false);
  form_->os_cb->setEnabled(!scope_.empty());
}

search_dlg::params search_dlg::begin() {
  const params p = read();
  // With no saved scope but live selections, read() still reports in_selection, and those current
  // selections are searched as they are.
  if (p.in_selection && !scope_.empty()) {
    doc_clear_selections(*doc_);
    for (const byte_range& r : scope_) doc_add_selection(*doc_, r);
  }
  return p;
}

search_dlg::params search_dlg::read() const {
  params p;
  p.what = form_->target_le->text().toUtf8();
  p.with = form_->rep_le->text().toUtf8();
  // The normal button selects plain, the escape button selects escaped, and neither selects regex.
  p.mode = form_->normal_rb->isChecked() ? search_plain : form_->sup_rb->isChecked() ? search_escaped : search_regex;
  // An unticked case box adds search_ignore_case, and a ticked whole-word box adds
  // search_whole_word.
  p.flags = static_cast<u16>((form_->mw_cb->isChecked() ? search_whole_word : 0) | (form_->cs_cb->isChecked() ? 0 : search_ignore_case));
  // Inside the selections only where there are any: never a search of nothing.
  p.in_selection = form_->os_cb->isChecked() && (!scope_.empty() || !doc_->selections.empty());
  return p;
}

void search_dlg::found(i32 at, bool show) {
  doc_set_cursor(*doc_, at);
  editor_->cursor_point();
  // step_from passes its direction here, so only forward steps call show_cursor.
  if (show) editor_->show_cursor();
  Q_EMIT editor_->lineChanged();
  editor_->update();
}

bool search_dlg::step_from(const params& p, i64 from, bool forward) {
  byte_range m;
  bool hit;
  // Inside selections, the selections are the scope and stay as they are. The match is kept in
  // last_ for replace().
  if (p.in_selection) {
    hit = forward ? doc_find_next_in_selections(*doc_, from, view_of(p.what), m, p.mode, p.flags)
                  : doc_find_prev_in_selections(*doc_, from, view_of(p.what), m, p.mode, p.flags);
    if (hit) last_ = m;
  } else {
    hit = forward ? doc_find_next(*doc_, from, view_of(p.what), m, p.mode, p.flags)
                  : doc_find_prev(*doc_, from, view_of(p.what), m, p.mode, p.flags);
    // In the whole text, the match becomes the only selection, replacing whatever was selected.
    if (hit) {
      doc_clear_selections(*doc_);
      doc_add_selection(*doc_, m);
    }
  }
  if (hit) found(m.start, forward);
  return hit;
}

void search_dlg::next(bool) {
  slot_guard("next", [&] {
    // Runs at most two searches per click: one from the cursor and, if the user agrees, one from
    // the start. A further miss comes back around with wrapped_ set and reports not found.
    for (;;) {
      const params p = begin();
      if (!p.what.isEmpty()) {
        const i32 cur = doc_->cursor;
        // At the very end nothing follows: not found, so the user is offered the beginning.
        if (cur < doc_size(*doc_)) {
          // The character under the cursor is skipped, so the match starting there is not found
          // again. For example, a cursor at 5 on a 3-byte character searches from 8, and a unit of
          // 0 still advances by 1.
          const i64 from = cur + std::max(1, doc_unit_at(*doc_, cur));
          if (step_from(p, from, true)) return;
        }
      }
      // An empty document ends quietly, with no wrap offer.
      if (doc_size(*doc_) == 0) return;
      const QString t = form_->target_le->text();
      if (wrapped_) {
        information(this, tr("next research result"), tr("the string '%1' not found.").arg(t));
        wrapped_ = false;
        return;
      }
      if (question(this, tr("next search result"), tr("the string '%1' not found. continue from begin?").arg(t),
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
      wrapped_ = true;
      doc_cursor_to_start(*doc_);
      // From the start nothing is skipped: a match at offset 0 counts.
      if (!p.what.isEmpty() && step_from(p, 0, true)) return;
    }
  });
}

void search_dlg::prev(bool) {
  slot_guard("prev", [&] {
    for (;;) {
      const params p = begin();
      // Searches backward from the cursor itself. After a wrap the cursor is at the end, so the
      // loop's second pass covers the whole text.
      if (!p.what.isEmpty() && step_from(p, doc_->cursor, false)) return;
      if (doc_size(*doc_) == 0) return;
      const QString t = form_->target_le->text();
      if (wrapped_) {
        information(this, tr("previous research result"), tr("the string '%1' not found.").arg(t));
        wrapped_ = false;
        return;
      }
      if (question(this, tr("previous search result"), tr("the string '%1' not found. continue from end?").arg(t),
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
      wrapped_ = true;
      doc_cursor_to_end(*doc_);
    }
  });
}

// Returns true only for an invalid pattern, which callers treat as the final message. A reached
// limit is reported but returns false, so the result count still follows.
bool search_dlg::report_status(int status, const QByteArray& what) {
  if (status == static_cast<int>(search_status::invalid_pattern)) {
    information(this, tr("search result"), tr("the regular expression '%1' is invalid.").arg(QString::fromUtf8(what)));
    return true;
  }
  if (status == static_cast<int>(search_status::limit_reached))
    information(this, tr("search result"), tr("the search stopped at the regular expression engine's limit."));
  return false;
}

// notinfo true, as target_changed passes, runs the search and moves the cursor without any message
// box.
void search_dlg::search_all(bool notinfo) {
  slot_guard("search_all", [&] {
    const params p = begin();
    const QString t = form_->target_le->text();
    if (p.what.isEmpty()) {
      if (!notinfo) information(this, tr("search result"), tr("the string '%1' not found.").arg(t));
      return;
    }
    std::vector<byte_range> all;
    search_status st;
    if (p.in_selection) {
      st = doc_find_all_in_selections(*doc_, view_of(p.what), all, p.mode, p.flags);
      // Inside selections, the selections stay and only the cursor and last_ move to the first
      // match.
      if (!all.empty()) {
        doc_set_cursor(*doc_, all.front().start);
        last_ = all.front();
      }
    } else {
      st = doc_find_all(*doc_, view_of(p.what), all, p.mode, p.flags);
      // In the whole text, the selections are cleared even when nothing matches, and only the
      // first match is selected.
      doc_clear_selections(*doc_);
      if (!all.empty()) {
        doc_add_selection(*doc_, all.front());
        doc_set_cursor(*doc_, all.front().start);
      }
    }
    editor_->fit_size();
    editor_->show_cursor();
    editor_->update();
    // lineChanged is emitted only when a match moved the cursor.
    if (!all.empty()) Q_EMIT editor_->lineChanged();
    if (notinfo) return;
    if (report_status(static_cast<int>(st), p.what)) return;
    if (!all.empty())
      information(this, tr("search result"), tr("the string '%1' found %2 times.").arg(t).arg(static_cast<qulonglong>(all.size())));
    else
      information(this, tr("search result"), tr("the string '%1' not found.").arg(t));
  });
}

void search_dlg::target_changed(const QString& text) {
  slot_guard("target_changed", [&] {
    doc_clear_marks(*doc_);
    // Any change of target starts a fresh wrap cycle and clears the old marks before re-marking.
    wrapped_ = false;
    if (!text.isEmpty()) search_all(true);
  });
}

void search_dlg::after_edit() {
  // Reparses, resizes and signals the text change after any replacement, before the cursor is
  // moved.
  editor_->start_parse();
  editor_->fit_size();
  Q_EMIT editor_->textChanged();
  editor_->update();
  editor_->context_menu_actions();
}

// Replaces only when the current match is exactly what a search would find there. Otherwise it
// acts as Find Next, so a first click selects a match and a second click replaces it.
void search_dlg::replace(bool) {
  slot_guard("replace", [&] {
    const params p = begin();
    bool done = false;
    i64 resume = doc_->cursor;
    if (!p.what.isEmpty()) {
      // Only a selection that is exactly a match of the current search is replaced.
      if (p.in_selection) {
        byte_range m;
        // Searching again from last_.start and comparing confirms the text under last_ is still a
        // match. last_ is empty until a step inside selections has found something.
        if (!last_.empty() && doc_find_next_in_selections(*doc_, last_.start, view_of(p.what), m, p.mode, p.flags) && m == last_) {
          done = doc_replace_in_selection(*doc_, last_, view_of(p.with));
          // The replacement ends at start plus the new length. For example, a match at 10..13
          // replaced with "abcde" resumes at 15.
          resume = last_.start + p.with.size();
          // The scope grows or shrinks with the text replaced inside it.
          if (done && !scope_.empty()) scope_ = doc_->selections;
        }
        // Cleared either way. The follow-up step sets it again when it finds a match.
        last_ = {0, 0};
      } else if (doc_->selections.size() == 1) {
        const byte_range s = doc_->selections.front();
        byte_range m;
        if (doc_find_next(*doc_, s.start, view_of(p.what), m, p.mode, p.flags) && m == s) {
          done = doc_replace_selections(*doc_, view_of(p.with));
          resume = s.start + p.with.size();
          scope_.clear();  // its offsets no longer hold
          scope_changed();
        }
      }
    }
    if (done) {
      after_edit();
      doc_set_cursor(*doc_, resume);
      // Continue after the replacement: the text just put in is never searched again.
      if (!step_from(p, resume, true)) next(true);
    } else {
      next(true);
    }
  });
}

// Replaces every match, either in each saved selection or in the whole text. It then clears marks,
// refreshes the editor and reports the count.
void search_dlg::replace_all(bool) {
  slot_guard("replace_all", [&] {
    const params p = begin();
    const QString t = form_->target_le->text();
    if (p.what.isEmpty()) {
      information(this, tr("previous search result"), tr("the string '%1' not found.").arg(t));
      return;
    }
    std::size_t count = 0;
    search_status st = search_status::ok;
    if (p.in_selection) {
      std::vector<byte_range> all;
      st = doc_find_all_in_selections(*doc_, view_of(p.what), all, p.mode, p.flags);
      if (!all.empty()) {
        // Each selection's new text in one edit of all selections: one undo step.
        std::vector<QByteArray> texts;
        std::size_t k = 0;
        // Matches are consumed in order across selections through the shared index k. A match that
        // ends past a selection's end stops that selection. For example, selection 0..10 with
        // matches 2..4 and 6..8 replaced by "X" gives [0,2) + X + [4,6) + X + [8,10), which is 8
        // bytes.
        for (const byte_range& s : doc_->selections) {
          QByteArray out;
          i32 at = s.start;
          for (; k < all.size() && all[k].end <= s.end; ++k) {
            // A match starting before this selection is not inside it and is passed over.
            if (all[k].start < s.start) continue;
            out.append(doc_->text.data + at, all[k].start - at);
            out.append(p.with);
            at = all[k].end;
            ++count;
          }
          out.append(doc_->text.data + at, s.end - at);
          texts.push_back(out);
        }
        std::vector<kk::adt::text_view> views;
        for (const QByteArray& b : texts) views.push_back(view_of(b));
        std::vector<byte_range> after;
        // Each new range shifts by the length change of the ranges before it. For example, with
        // selections 0..10 and 20..30 and a first text of 8 bytes, the shift becomes -2 and the
        // second range is 18..28.
        i32 shift = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const byte_range& s = doc_->selections[i];
          after.push_back({s.start + shift, s.start + shift + static_cast<i32>(texts[i].size())});
          shift += static_cast<i32>(texts[i].size()) - s.length();
        }
        // If the edit fails, the count is reset so the not-found message is shown.
        if (count > 0 && !doc_replace_selections_each(*doc_, views)) count = 0;
        if (count > 0) {
          // The selections stay, each over its replaced text: still the scope.
          for (const byte_range& r : after) doc_add_selection(*doc_, r);
          if (!scope_.empty()) scope_ = doc_->selections;
        }
      }
      last_ = {0, 0};
    } else {
      doc_clear_selections(*doc_);
      count = doc_replace_all(*doc_, view_of(p.what), view_of(p.with), p.mode, p.flags, &st);
      if (count > 0) {
        scope_.clear();  // its offsets no longer hold
        scope_changed();
      }
    }
    // Marks are cleared because their offsets no longer match the edited text.
    doc_clear_marks(*doc_);
    after_edit();
    // An invalid pattern that replaced nothing stops after its own message.
    if (report_status(static_cast<int>(st), p.what) && count == 0) return;
    if (count > 0)
      information(this, tr("replace result"), tr("the string '%1' %2 times replaced.").arg(t).arg(static_cast<qulonglong>(count)));
    else
      information(this, tr("previous search result"), tr("the string '%1' not found.").arg(t));
  });
}

void search_dlg::reject() {
  // Escape and Cancel leave no match marks behind in the editor.
  doc_clear_marks(*doc_);
  editor_->update();
  QDialog::reject();
}

void search_dlg::closeEvent(QCloseEvent* e) {
  doc_clear_marks(*doc_);
  editor_->update();
  QDialog::closeEvent(e);
}

}  // namespace ruv
