/*
 * Exercises the text_doc editing API from outside. Every test builds its document through
 * doc_fixture, whose clock is a counter the test advances by hand, so undo grouping by elapsed
 * time is fully scripted. Table-driven tests check motions, ranges, selections, marks, the
 * clipboard, modified state and revision counting, each row on a fresh document. Scripted edit
 * sessions run through play, which applies each step and compares the whole text afterwards. The
 * last test replays 60 seeded runs of 300 random operations against a plain std::string model.
 * After every step it compares text, cursor, selections, history position and history length.
 */
#include "editor/text_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace ruv;

namespace {

// Copies size bytes from data. A null data pointer gives an empty result instead of being read.
std::string str(const doc_string& s) { return std::string(s.data ? s.data : "", s.size); }
// The view points into s, so s must outlive every use of it. The temporaries passed in these tests
// live until the end of the full call.
kk::adt::text_view tv(const std::string& s) { return {s.data(), s.size()}; }

// A document on a scripted millisecond clock.
struct doc_fixture {
  text_doc d;
  // Current time in milliseconds. Only the tests move it, by adding pauses.
  u64 now = 1000;
  explicit doc_fixture(const std::string& text = "") {
    doc_init(d, tv(text));
    // The lambda captures this, so the fixture must not be copied or moved after construction.
    // Each test keeps it in a single local.
    d.clock = [this] { return now; };
    // The scripted tests treat this interval of 1.0 as 1000 ms. A 1500 ms pause splits groups,
    // while a pause of exactly 1000 ms does not, matching the model's now > time + 1000.
    d.edit_interval = [] { return 1.0; };
  }
  std::string text() const { return str(d.text); }
  // Inserts one byte per call and advances the clock by gap_ms before each byte. For example,
  // "abc" at gap 10 ends 30 ms later. Multi-byte characters go in byte by byte.
  void type(const std::string& s, u64 gap_ms = 10) {
    for (char c : s) {
      now += gap_ms;
      doc_insert_text(d, {&c, 1});
    }
  }
};

}  // namespace

namespace {

// A scripted edit session: each step waits pause_ms, then types at an offset (-1: the end),
// replaces the whole text as one replacement, undoes or redoes; the text after it is checked.
struct undo_step {
  char op;  // t: type, R: replace the whole text, u: undo, r: redo
  std::string arg;
  // Added to the clock before the step runs.
  u64 pause_ms;
  // Cursor offset for 't' steps, into the text as it stands at that moment. Any negative value
  // means the text end.
  i32 at;
  // The full text expected after the step.
  std::string want;
};
using undo_script = std::pair<const char*, std::vector<undo_step>>;

// Each script runs on its own fixture built from initial. Typing uses gap 0, so all bytes of a
// step share one time, and only pause_ms decides whether the step joins the previous group.
void play(const std::vector<undo_script>& scripts, const std::string& initial) {
  for (const auto& [name, steps] : scripts) {
    SCOPED_TRACE(name);
    doc_fixture f(initial);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const undo_step& s = steps[i];
      SCOPED_TRACE(i);
      f.now += s.pause_ms;
      if (s.op == 't') {
        doc_set_cursor(f.d, s.at < 0 ? doc_size(f.d) : s.at);
        f.type(s.arg, 0);
      } else if (s.op == 'R') {
        // Selects the whole text first, so the replacement takes the selection path rather than
        // inserting at the cursor.
        doc_add_selection(f.d, doc_whole_range(f.d));
        doc_replace_selections(f.d, tv(s.arg));
      } else if (s.op == 'u') {
        doc_undo(f.d);
      } else {
        doc_redo(f.d);
      }
      EXPECT_EQ(f.text(), s.want);
    }
  }
}

}  // namespace

// Undo groups follow the time between edits; a record made while records are undone begins
// a group of its own, and redo re-applies up to the next group start.
TEST(text_doc, undo_groups_follow_the_clock) {
  // In the first script, "de" comes 1500 ms after "abc", past the interval, so it forms its own
  // group. Two undos empty the text, and a third changes nothing; the third redo likewise. In the
  // last script, "c" arrives exactly 1000 ms after "b", which still joins, so one undo clears
  // both.
  const std::vector<undo_script> scripts = {
      {"pause splits groups",
       {{'t', "abc", 10, -1, "abc"}, {'t', "de", 1500, -1, "abcde"}, {'u', "", 0, -1, "abc"},
        {'u', "", 0, -1, ""}, {'u', "", 0, -1, ""}, {'r', "", 0, -1, "abc"}, {'r', "", 0, -1, "abcde"},
        {'r', "", 0, -1, "abcde"}}},
      {"edit after undo is a group of its own",
       {{'t', "A", 10, -1, "A"}, {'t', "B", 2000, -1, "AB"}, {'t', "C", 2000, -1, "ABC"}, {'u', "", 0, -1, "AB"},
        {'t', "x", 5000, -1, "ABx"}, {'u', "", 0, -1, "AB"}, {'r', "", 0, -1, "ABx"}, {'u', "", 0, -1, "AB"},
        {'u', "", 0, -1, "A"}, {'u', "", 0, -1, ""}}},
      {"exactly the interval is no pause",
       {{'t', "ab", 10, -1, "ab"}, {'t', "c", 1000, -1, "abc"}, {'u', "", 0, -1, ""}}},
  };
  play(scripts, "");
}

// One undo or redo steps back or forth over exactly one recorded group, whatever came
// before it: undos, redos, new edits typed at once or after a pause, replacements.
TEST(text_doc, undo_and_redo_step_one_group_whatever_came_before) {
  // After "1" is typed at offset 1 the text is "a1\nb\nc", so offset 4 is after b and 6 is after
  // c. In the replace-all scripts, "R" and the "q" typed 10 ms later each form a group of their
  // own despite the short gaps.
  const std::vector<undo_script> scripts = {
      {"type on three lines with an undo between",
       {{'t', "1", 2000, 1, "a1\nb\nc"}, {'t', "2", 2000, 4, "a1\nb2\nc"}, {'u', "", 2000, -1, "a1\nb\nc"},
        {'t', "3", 2000, 6, "a1\nb\nc3"}, {'u', "", 2000, -1, "a1\nb\nc"}, {'u', "", 0, -1, "a\nb\nc"},
        {'r', "", 0, -1, "a1\nb\nc"}, {'r', "", 0, -1, "a1\nb\nc3"}, {'r', "", 0, -1, "a1\nb\nc3"}}},
      {"redo, then a new edit at once",
       {{'t', "1", 2000, 1, "a1\nb\nc"}, {'t', "2", 2000, 4, "a1\nb2\nc"}, {'u', "", 0, -1, "a1\nb\nc"},
        {'u', "", 0, -1, "a\nb\nc"}, {'r', "", 0, -1, "a1\nb\nc"}, {'r', "", 0, -1, "a1\nb2\nc"},
        {'t', "x", 10, -1, "a1\nb2\ncx"}, {'u', "", 0, -1, "a1\nb2\nc"}, {'u', "", 0, -1, "a1\nb\nc"}}},
      {"edit at once after an undo",
       {{'t', "ab", 10, -1, "a\nb\ncab"}, {'t', "cd", 2000, -1, "a\nb\ncabcd"}, {'u', "", 0, -1, "a\nb\ncab"},
        {'t', "x", 10, -1, "a\nb\ncabx"}, {'u', "", 0, -1, "a\nb\ncab"}, {'u', "", 0, -1, "a\nb\nc"},
        {'r', "", 0, -1, "a\nb\ncab"}, {'r', "", 0, -1, "a\nb\ncabx"}}},
      {"replace all between quick edits",
       {{'t', "ab", 10, -1, "a\nb\ncab"}, {'R', "Z", 10, -1, "Z"}, {'t', "q", 10, -1, "Zq"}, {'u', "", 0, -1, "Z"},
        {'u', "", 0, -1, "a\nb\ncab"}, {'u', "", 0, -1, "a\nb\nc"}, {'r', "", 0, -1, "a\nb\ncab"},
        {'r', "", 0, -1, "Z"}, {'r', "", 0, -1, "Zq"}}},
      {"replace all after an undo",
       {{'t', "ab", 10, -1, "a\nb\ncab"}, {'t', "cd", 2000, -1, "a\nb\ncabcd"}, {'u', "", 0, -1, "a\nb\ncab"},
        {'R', "Z", 10, -1, "Z"}, {'u', "", 0, -1, "a\nb\ncab"}, {'u', "", 0, -1, "a\nb\nc"},
        {'r', "", 0, -1, "a\nb\ncab"}, {'r', "", 0, -1, "Z"}}},
      {"undo everything, then type",
       {{'t', "ab", 10, -1, "a\nb\ncab"}, {'u', "", 0, -1, "a\nb\nc"}, {'t', "x", 10, 0, "xa\nb\nc"},
        {'t', "y", 10, -1, "xa\nb\ncy"}, {'u', "", 0, -1, "a\nb\nc"}, {'r', "", 0, -1, "xa\nb\ncy"}}},
  };
  play(scripts, "a\nb\nc");
}

// A replacement inside a selection is one step of its own, also right after typing.
TEST(text_doc, replace_in_selection_is_one_step) {
  doc_fixture f("xx ab yy");
  f.type("q");  // within the interval of what follows
  // {0, 9} covers the whole of "qxx ab yy".
  doc_add_selection(f.d, {0, 9});
  f.now += 10;
  // {4, 6} is "ab". Only 10 ms passed since q, yet the replacement gets its own undo step, and the
  // "!" typed 10 ms after it starts another. Three undos therefore remove "!", the replacement and
  // q in turn.
  ASSERT_TRUE(doc_replace_in_selection(f.d, {4, 6}, doc_view("ABC")));
  EXPECT_EQ(f.text(), "qxx ABC yy");
  doc_clear_selections(f.d);
  doc_cursor_to_end(f.d);
  f.type("!", 10);
  EXPECT_EQ(f.text(), "qxx ABC yy!");
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "qxx ABC yy");
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "qxx ab yy");
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "xx ab yy");
}

TEST(text_doc, undo_puts_the_cursor_where_the_edit_was) {
  struct row {
    const char* name;
    std::string text;
    i32 cursor;
    void (*edit)(text_doc&);
    std::string after;
    i32 cursor_after_undo;
  };
  // After undo, a backspace leaves the cursor after the restored bytes, and a delete forward
  // leaves it where it stood. A stray continuation byte or a cut-off sequence is removed one byte
  // at a time: "a\x80\x80" loses only its last byte.
  const row rows[] = {
      {"backspace of a two-byte code point", "x\xC3\xA9y", 3, doc_backspace, "xy", 3},
      {"backspace of the first character", "ab", 1, doc_backspace, "b", 1},
      {"delete before a two-byte code point", "x\xC3\xA9y", 1, doc_delete_forward, "xy", 1},
      {"backspace over a malformed byte", "a\x80\x80", 3, doc_backspace, "a\x80", 3},
      {"backspace after a cut-off sequence", "a\xE2\x82", 3, doc_backspace, "a\xE2", 3},
      {"delete of a malformed lead byte", "\xE2xy", 0, doc_delete_forward, "xy", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    doc_fixture f(r.text);
    doc_set_cursor(f.d, r.cursor);
    r.edit(f.d);
    EXPECT_EQ(f.text(), r.after);
    doc_undo(f.d);
    EXPECT_EQ(f.text(), r.text);
    EXPECT_EQ(doc_cursor(f.d), r.cursor_after_undo);
  }
}

TEST(text_doc, modified_state_follows_save_undo_and_new_edits) {
  doc_fixture f;
  EXPECT_FALSE(doc_is_modified(f.d));
  f.type("ab");
  EXPECT_TRUE(doc_is_modified(f.d));
  doc_set_saved(f.d);
  EXPECT_FALSE(doc_is_modified(f.d));
  doc_undo(f.d);
  EXPECT_TRUE(doc_is_modified(f.d));
  doc_redo(f.d);
  EXPECT_FALSE(doc_is_modified(f.d));
  // Undo, then a different edit of the same length: same position, other branch.
  f.now += 5000;
  f.type("c");
  doc_set_saved(f.d);
  doc_undo(f.d);
  f.type("d");
  EXPECT_EQ(f.text(), "abd");
  // "abd" has the same length and history position as the saved "abc", yet it counts as modified,
  // so position alone cannot decide modified state.
  EXPECT_TRUE(doc_is_modified(f.d));

  // A loaded text counts as saved, also after an earlier save at another position.
  doc_load_text(f.d, tv("fresh"));
  EXPECT_EQ(f.text(), "fresh");
  EXPECT_EQ(doc_cursor(f.d), 0);
  EXPECT_TRUE(f.d.history.empty());
  EXPECT_FALSE(doc_is_modified(f.d));
}

TEST(text_doc, edit_settled_waits_for_k_intervals) {
  doc_fixture f;
  // The second argument is the number of intervals, k = 2.
  EXPECT_TRUE(doc_edit_settled(f.d, 2));  // no history
  f.type("a");
  // The last edit was at 1010, so now is 3010: exactly two intervals later, which is not yet
  // settled. One more millisecond, at 3011, is settled.
  f.now += 2000;
  EXPECT_FALSE(doc_edit_settled(f.d, 2));
  f.now += 1;
  EXPECT_TRUE(doc_edit_settled(f.d, 2));
  f.type("b");
  // "b" was just typed, so no time has passed since it.
  EXPECT_FALSE(doc_edit_settled(f.d, 2));
  doc_undo(f.d);  // undone records: settled
  EXPECT_TRUE(doc_edit_settled(f.d, 2));
}

// Selections stay sorted and merged, so deleting them never hits the wrong bytes.
TEST(text_doc, selections_are_normalised_before_edits) {
  struct row {
    const char* name;
    std::vector<byte_range> added;
    std::vector<byte_range> want;
    std::string after_delete;
  };
  const std::string text = "0123456789";
  // Ranges are half-open, so {1,3} and {3,5} touch without overlapping and stay two ranges. {8,6}
  // is stored as {6,8}, and {8,50} is cut to the text size of 10.
  const row rows[] = {
      {"select all over a selection", {{2, 4}, {0, 10}}, {{0, 10}}, ""},
      {"the same word twice", {{3, 6}, {3, 6}}, {{3, 6}}, "0126789"},
      {"added backwards and reversed", {{8, 6}, {1, 3}}, {{1, 3}, {6, 8}}, "034589"},
      {"overlapping chain", {{1, 3}, {5, 7}, {2, 6}}, {{1, 7}}, "0789"},
      {"adjacent ranges stay apart", {{1, 3}, {3, 5}}, {{1, 3}, {3, 5}}, "056789"},
      {"empty range ignored", {{4, 4}}, {}, "0123456789"},
      {"clamped to the text", {{8, 50}}, {{8, 10}}, "01234567"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    doc_fixture f(text);
    for (auto a : r.added) doc_add_selection(f.d, a);
    EXPECT_EQ(f.d.selections, r.want);
    doc_delete_selections(f.d);
    EXPECT_EQ(f.text(), r.after_delete);
    EXPECT_TRUE(f.d.selections.empty());
    // Deleting several ranges happens at one clock time, so a single undo restores them all.
    doc_undo(f.d);
    EXPECT_EQ(f.text(), text);
  }
}

TEST(text_doc, cut_copy_and_paste_keep_document_order) {
  doc_fixture f("one two three");
  // Selections are added out of order, but copy joins them in document order.
  doc_add_selection(f.d, {8, 13});
  doc_add_selection(f.d, {0, 3});
  doc_copy_selections(f.d, 0);
  EXPECT_EQ(str(f.d.clipboard[0]), "onethree");

  // Cursor 6 lies inside "two" (4..7). The cut removes the 3 bytes of "one" before it, and "three"
  // lies after it, so the cursor ends at 3.
  doc_set_cursor(f.d, 6);
  std::vector<doc_string> out;
  doc_cut_selections(f.d, 0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(str(out[0]), "one");
  EXPECT_EQ(str(out[1]), "three");
  EXPECT_EQ(str(f.d.clipboard[0]), "onethree");
  EXPECT_EQ(f.text(), " two ");
  EXPECT_EQ(doc_cursor(f.d), 3);  // was inside "two", moved back by the first cut

  // Copy with nothing selected leaves the clipboard alone.
  doc_copy_selections(f.d, 0);
  EXPECT_EQ(str(f.d.clipboard[0]), "onethree");

  // Paste over two selections replaces both, last first.
  doc_add_selection(f.d, {0, 1});
  doc_add_selection(f.d, {4, 5});
  doc_paste_entry(f.d, 0);
  EXPECT_EQ(f.text(), "onethreetwoonethree");
  EXPECT_EQ(doc_cursor(f.d), 8);
  EXPECT_EQ(str(doc_paste_entry(f.d, 7)), "");  // no such entry
}

TEST(text_doc, motion_table) {
  struct row {
    const char* name;
    std::string text;
    i32 from;
    void (*move)(text_doc&);
    i32 want;
  };
  // In these rows the number given to line up or down is the column the cursor lands on, clamped
  // to the line length. Column 7 on "xyz" gives its end, 14. Up on the first line stays on that
  // line at column 7.
  const auto up7 = [](text_doc& d) { doc_line_up(d, 7); };
  const auto down7 = [](text_doc& d) { doc_line_down(d, 7); };
  const auto down1 = [](text_doc& d) { doc_line_down(d, 1); };
  const auto page_down2 = [](text_doc& d) { doc_page_down(d, 2); };
  const auto page_up5 = [](text_doc& d) { doc_page_up(d, 5); };
  // Lines start at 0, 11 and 15, the newlines sit at 10 and 14, and the text ends at 29.
  const std::string lines = "abcdefghij\nxyz\nlong line here";
  // A complete multi-byte code point is one step, while stray continuation bytes and cut-off
  // sequences are stepped over one byte at a time. Word bytes include '_' and digits but no byte
  // of a multi-byte character. Word right with no later word leaves the cursor in place.
  const row rows[] = {
      {"left over ascii", "abc", 2, doc_left, 1},
      {"left at 0", "abc", 0, doc_left, 0},
      {"left over 3-byte", "a\xE2\x82\xAC", 4, doc_left, 1},
      {"left over 4-byte", "\xF0\x9F\x98\x80", 4, doc_left, 0},
      {"left over stray continuation", "a\x80", 2, doc_left, 1},
      {"left over two stray continuations", "ab\x80\x80", 4, doc_left, 3},
      {"left after cut-off sequence", "a\xE2\x82", 3, doc_left, 2},
      {"left over lead without continuation", "a\xC3", 2, doc_left, 1},
      {"right over 2-byte", "\xC3\xA9z", 0, doc_right, 2},
      {"right over malformed", "\xFFz", 0, doc_right, 1},
      {"right over cut-off", "\xE2\x82", 0, doc_right, 1},
      {"right at end", "ab", 2, doc_right, 2},
      {"line begin", lines, 13, doc_line_begin, 11},
      {"line end", lines, 12, doc_line_end, 14},
      {"line end on last line", lines, 16, doc_line_end, 29},
      {"up from column 7 onto short line", lines, 22, up7, 14},
      {"up on first line keeps column", lines, 3, up7, 7},
      {"down from short line onto long", lines, 12, down7, 22},
      {"down on last line keeps the line", lines, 16, down7, 22},
      {"down onto short line end", "ab\nc", 0, down1, 4},
      {"next line end", lines, 2, doc_next_line_end, 14},
      {"next line end on last line", lines, 20, doc_next_line_end, 20},
      {"prev line begin", lines, 20, doc_prev_line_begin, 11},
      {"prev line begin on first", lines, 4, doc_prev_line_begin, 4},
      {"page down two", lines, 0, page_down2, 29},
      {"page up stops at first", lines, 20, page_up5, 0},
      {"word right", "ab, cd", 0, doc_word_right, 4},
      {"word right none", "ab, ", 0, doc_word_right, 0},
      {"word left inside word", "ab cd", 4, doc_word_left, 3},
      {"word left to previous", "ab cd", 3, doc_word_left, 0},
      {"word left none", "  ", 2, doc_word_left, 0},
      {"word begin", "x foo_1 y", 5, doc_word_begin, 2},
      {"word end", "x foo_1 y", 5, doc_word_end, 7},
      {"word end on blank", "x  y", 2, doc_word_end, 2},
      {"multi-byte is no word byte", "a\xC3\xA9", 1, doc_word_end, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    doc_fixture f(r.text);
    doc_set_cursor(f.d, r.from);
    r.move(f.d);
    EXPECT_EQ(doc_cursor(f.d), r.want);
  }
}

TEST(text_doc, range_table) {
  struct row {
    const char* name;
    std::string text;
    i32 cursor;
    byte_range (*range)(const text_doc&);
    byte_range want;
  };
  // parens takes the span inside the delimiters, and parens_in includes them.
  const auto parens = [](const text_doc& d) { return doc_range_between(d, doc_view("("), doc_view(")"), false, false); };
  const auto parens_in = [](const text_doc& d) { return doc_range_between(d, doc_view("("), doc_view(")"), true, true); };
  const auto comment = [](const text_doc& d) { return doc_range_between(d, doc_view("/*"), doc_view("*/"), true, true); };
  const row rows[] = {
      {"word on b", "a.b c;d", 2, doc_word_range, {2, 3}},
      {"delimited on b", "a.b c;d", 2, doc_delimited_range, {2, 5}},
      {"word in empty text", "", 0, doc_word_range, {0, 0}},
      {"word at end", "ab", 2, doc_word_range, {0, 2}},
      {"word stops at multi-byte", "x\xC3\xA9y", 0, doc_word_range, {0, 1}},
      {"delimited stops at newline", "ab cd\nef", 1, doc_delimited_range, {0, 5}},
      {"line with its newline", "ab\ncd\nef", 4, doc_line_range, {3, 6}},
      {"last line", "ab\ncd", 4, doc_line_range, {3, 5}},
      {"whole", "ab\ncd", 1, doc_whole_range, {0, 5}},
      {"inside parentheses", "f(a, b)", 4, parens, {2, 6}},
      {"with parentheses", "f(a, b)", 4, parens_in, {1, 7}},
      {"no opening", "a, b)", 2, parens, {0, 4}},
      {"no closing", "(a, b", 2, parens, {1, 2}},
      {"opening straddles cursor", "x/*y*/", 2, comment, {1, 6}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    doc_fixture f(r.text);
    doc_set_cursor(f.d, r.cursor);
    EXPECT_EQ(r.range(f.d), r.want);
  }
}

TEST(text_doc, column_word_before_cursor_and_lookups) {
  doc_fixture f("\nabc def");
  doc_set_cursor(f.d, 3);
  EXPECT_EQ(doc_column(f.d), 2);  // counts from offset 1
  doc_set_cursor(f.d, 8);
  const auto w = doc_word_before_cursor(f.d);
  EXPECT_EQ(std::string(w.data, w.size), "def");
  // Offsets past the end clamp to the size, 8.
  doc_set_cursor(f.d, 99);
  EXPECT_EQ(doc_cursor(f.d), 8);

  doc_add_selection(f.d, {5, 7});
  doc_add_selection(f.d, {1, 2});
  doc_set_marks(f.d, {{0, 1}, {6, 8}});
  // Both tables cover offsets 0..8. Ends are exclusive, so offset 7 is outside selection {5,7} and
  // offset 8 is outside mark {6,8}.
  const bool sel[] = {false, true, false, false, false, true, true, false, false};
  const bool mark[] = {true, false, false, false, false, false, true, true, false};
  for (i32 i = 0; i <= 8; ++i) {
    EXPECT_EQ(doc_in_selection(f.d, i), sel[i]) << i;
    EXPECT_EQ(doc_in_mark(f.d, i), mark[i]) << i;
  }
  // {1,4} is "abc", bounded by the newline and a space. {1,3} stops inside the word.
  EXPECT_TRUE(doc_is_whole_word(f.d, {1, 4}));
  EXPECT_FALSE(doc_is_whole_word(f.d, {1, 3}));
}

// Marks follow the text: an edit before a mark moves it, one after leaves it, and one that
// touches the marked text (inside it, over it) clears them all. No mark is ever left on
// text that is not what was found.
TEST(text_doc, marks_follow_the_text) {
  struct step {
    const char* what;
    std::function<void(text_doc&)> edit;
    std::vector<byte_range> marks;
  };
  const auto insert_at = [](i32 at, const char* t) {
    return [at, t](text_doc& d) {
      doc_set_cursor(d, at);
      doc_insert_text(d, doc_view(t));
    };
  };
  // Every step starts from the same text, with marks on the three "abc". An insert at a mark's end
  // leaves that mark alone, and one before a mark shifts it. Deleting the space at 4 moves later
  // marks down by one. Cutting " x " moves them down by three, leaving the first two marks
  // touching.
  const step steps[] = {
      {"insert before every mark", insert_at(0, "QQ"), {{2, 5}, {8, 11}, {14, 17}}},
      {"insert between marks", insert_at(5, "Q"), {{0, 3}, {7, 10}, {13, 16}}},
      {"insert at a mark's end", insert_at(3, "Q"), {{0, 3}, {7, 10}, {13, 16}}},
      {"insert inside a mark", insert_at(7, "Q"), {}},
      {"insert after the last mark", insert_at(15, "Q"), {{0, 3}, {6, 9}, {12, 15}}},
      {"delete between marks",
       [](text_doc& d) {
         doc_set_cursor(d, 4);
         doc_delete_forward(d);
       },
       {{0, 3}, {5, 8}, {11, 14}}},
      {"backspace into a mark",
       [](text_doc& d) {
         doc_set_cursor(d, 9);
         doc_backspace(d);
       },
       {}},
      {"type over a selected mark",
       [](text_doc& d) {
         doc_add_selection(d, {6, 9});
         doc_delete_selections(d);
         doc_insert_text(d, doc_view("z"));
       },
       {}},
      {"replace a range overlapping a mark", [](text_doc& d) { doc_replace_range(d, 2, 4, doc_view("-")); }, {}},
      {"cut a selection between marks",
       [](text_doc& d) {
         doc_add_selection(d, {3, 6});
         std::vector<doc_string> out;
         doc_cut_selections(d, 0, out);
       },
       {{0, 3}, {3, 6}, {9, 12}}},
  };
  for (const step& s : steps) {
    doc_fixture f("abc x abc y abc");
    doc_set_marks(f.d, {{0, 3}, {6, 9}, {12, 15}});
    s.edit(f.d);
    EXPECT_EQ(f.d.marks, s.marks) << s.what;
    // Any surviving mark must still cover exactly "abc".
    for (const byte_range& m : f.d.marks) EXPECT_EQ(str(doc_range_text(f.d, m)), "abc") << s.what;
  }
}

TEST(text_doc, replace_range_and_size_limit) {
  doc_fixture f("abcdef");
  // The bounds are first and last byte, both included: 1..3 replaces "bcd", giving "aXYef". On
  // that 5-byte text a last byte of 5 is past the end, and first > last is refused.
  EXPECT_TRUE(doc_replace_range(f.d, 1, 3, doc_view("XY")));
  EXPECT_EQ(f.text(), "aXYef");
  EXPECT_FALSE(doc_replace_range(f.d, 3, 5, doc_view("Z")));  // last past the end
  EXPECT_FALSE(doc_replace_range(f.d, 2, 1, doc_view("Z")));
  // History is empty even after the accepted replacement, so doc_replace_range leaves no undo
  // record.
  EXPECT_TRUE(f.d.history.empty());

  // A text that would pass 2 GiB - 1 bytes is refused before its bytes are read.
  const char small[] = "x";
  // The view claims 0x80000000 bytes while the buffer holds two. The call must fail on size alone
  // and leave both text and history untouched.
  EXPECT_FALSE(doc_insert_text(f.d, {small, u64(0x80000000)}));
  EXPECT_EQ(f.text(), "aXYef");
  EXPECT_TRUE(f.d.history.empty());
}

TEST(text_doc, replace_selections_is_one_undo_step) {
  doc_fixture f("a1b1c1");
  f.type("!");  // a recent edit that must not join the replacement's group
  EXPECT_EQ(f.text(), "!a1b1c1");
  // Selects each "1", at offsets 2, 4 and 6.
  for (i32 s : {2, 4, 6}) doc_add_selection(f.d, {s, s + 1});
  EXPECT_TRUE(doc_replace_selections(f.d, doc_view("22")));
  EXPECT_EQ(f.text(), "!a22b22c22");
  // The cursor goes to the start of the first replaced selection.
  EXPECT_EQ(doc_cursor(f.d), 2);
  EXPECT_TRUE(f.d.selections.empty());
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "!a1b1c1");
  doc_redo(f.d);
  EXPECT_EQ(f.text(), "!a22b22c22");

  // An empty replacement removes; one undo restores both.
  doc_add_selection(f.d, {1, 2});
  // {1,2} is "a" and {8,10} is the last "22".
  doc_add_selection(f.d, {8, 10});
  doc_replace_selections(f.d, doc_view(""));
  EXPECT_EQ(f.text(), "!22b22c");
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "!a22b22c22");
}

TEST(text_doc, replace_in_selection_shifts_later_selections) {
  doc_fixture f("xx ab ab yy ab");
  doc_add_selection(f.d, {3, 8});
  doc_add_selection(f.d, {12, 14});
  // The replaced "ab" at 6..8 grows by 2 bytes. The selection holding it widens to {3,10}, the
  // later one shifts to {14,16}, and the cursor goes to the start of the replaced range, 6.
  EXPECT_TRUE(doc_replace_in_selection(f.d, {6, 8}, doc_view("ABCD")));
  EXPECT_EQ(f.text(), "xx ab ABCD yy ab");
  EXPECT_EQ(f.d.selections, (std::vector<byte_range>{{3, 10}, {14, 16}}));
  EXPECT_EQ(doc_cursor(f.d), 6);
  EXPECT_FALSE(doc_replace_in_selection(f.d, {0, 2}, doc_view("Q")));  // in no selection
  EXPECT_EQ(f.text(), "xx ab ABCD yy ab");
}

// ---- randomised property test against a reference model --------------------------------

namespace {

// A deliberately plain model: std::string, ranges as sets of offsets, and history as text
// snapshots with the cursor each undo or redo step leaves behind.
struct model {
  // One history record: the whole text before and after, the cursor an undo or redo leaves, and
  // the record's time. group marks a record that begins a new undo group.
  struct rec {
    std::string before, after;
    i32 cursor_undo, cursor_redo;
    u64 time;
    u64 id;
    bool group;
  };
  std::string text;
  i32 cursor = 0;
  std::vector<byte_range> sel;
  std::string clip;
  bool has_clip = false;
  std::vector<rec> hist;
  // Number of records currently applied. Records from pos onward are undone and can be redone.
  std::size_t pos = 0;
  u64 now = 0;
  bool closed = false;  // the next record begins a group (after an undo, redo or replacement)

  std::vector<byte_range> selections() const { return sel; }
  bool in_sel(i32 i) const {
    for (auto r : sel)
      if (r.start <= i && i < r.end) return true;
    return false;
  }
  // Naive normalisation: merge any two overlapping ranges until none overlap, then sort.
  void add_sel(i32 a, i32 b) {
    if (a == b) return;
    sel.push_back({a, b});
    for (bool again = true; again;) {
      again = false;
      for (std::size_t i = 0; i < sel.size() && !again; ++i)
        for (std::size_t j = i + 1; j < sel.size() && !again; ++j)
          if (sel[i].start < sel[j].end && sel[j].start < sel[i].end) {
            sel[i] = {std::min(sel[i].start, sel[j].start), std::max(sel[i].end, sel[j].end)};
            sel.erase(sel.begin() + static_cast<long>(j));
            again = true;
          }
    }
    std::sort(sel.begin(), sel.end(), [](byte_range x, byte_range y) { return x.start < y.start; });
  }
  // Drops the undone tail before appending, so any new edit discards the redo records. A record
  // begins a group if records were undone, force is set, a group was closed, or more than 1000 ms
  // passed since the last record. The first record never sets the flag, but undo stops at position
  // 0 anyway.
  void record(const std::string& before, i32 cu, i32 cr, bool force = false) {
    const bool undone = pos != hist.size();
    rec r{before, text, cu, cr, now, hist.empty() ? 0 : hist.back().id + (undone ? 1 : 0), false};
    if (!hist.empty()) r.group = undone || force || closed || now > hist.back().time + 1000;
    closed = false;
    hist.resize(pos);
    hist.push_back(r);
    pos = hist.size();
  }
  void clear_sel() { sel.clear(); }
  void erase(i32 s, i32 n, bool backspace) {
    const std::string before = text;
    text.erase(s, n);
    // Backspace puts the undo cursor after the removed bytes (s + n), and delete forward puts it
    // at s. Redo leaves the cursor at s.
    record(before, backspace ? s + n : s, s);
  }
  void insert(i32 at, const std::string& t) {
    const std::string before = text;
    text.insert(at, t);
    record(before, at, at + static_cast<i32>(t.size()));
  }
  void delete_selections() {
    auto rs = selections();
    // Works from the last range to the first, so later deletions never shift earlier offsets. The
    // cursor ends at the first range's start.
    for (auto it = rs.rbegin(); it != rs.rend(); ++it) {
      erase(it->start, it->length(), false);
      cursor = it->start;
    }
    clear_sel();
  }
  void undo() {
    clear_sel();
    // Steps back until it has undone a group-start record or reached position 0. It sets closed,
    // so the next edit begins a new group.
    while (pos >= 1) {
      --pos;
      closed = true;
      text = hist[pos].before;
      cursor = hist[pos].cursor_undo;
      if (hist[pos].group) break;
    }
    clear_sel();
  }
  // Re-applies at least one record, then continues up to the next group start. It sets closed only
  // if something was redone.
  void redo() {
    int n = 0;
    while (pos < hist.size()) {
      if (hist[pos].group && n > 0) break;
      text = hist[pos].after;
      cursor = hist[pos].cursor_redo;
      ++pos, ++n;
    }
    if (n > 0) closed = true;
    clear_sel();
  }
};

std::string random_text(std::mt19937& rng, int max_len) {
  // A mix of ASCII bytes, newline, underscore and multi-byte or malformed sequences. With max_len
  // units, a text can reach four times max_len bytes.
  static const std::vector<std::string> units = {"a", "b", " ", "\n", "_", "\xC3\xA9", "\xE2\x82\xAC", "\x80", "\xF0\x9F\x98\x80"};
  std::string s;
  const int n = std::uniform_int_distribution<int>(0, max_len)(rng);
  for (int i = 0; i < n; ++i) s += units[rng() % units.size()];
  return s;
}

}  // namespace

TEST(text_doc, random_edits_match_the_reference_model) {
  // Sixty fixed seeds make every failure reproducible, and the trace names the seed, step and op.
  for (u32 seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    doc_fixture f;
    model m;
    m.now = f.now;
    for (int step = 0; step < 300; ++step) {
      const int op = static_cast<int>(rng() % 11);
      // One step in four pauses 1500 ms, past the 1000 ms interval, so both joined and split
      // groups occur.
      const u64 pause = (rng() % 4 == 0) ? 1500 : 20;
      f.now += pause;
      m.now = f.now;
      const i32 size = static_cast<i32>(m.text.size());
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
      switch (op) {
        case 0:
        case 1: {  // type a text
          const std::string t = random_text(rng, 3);
          // Typing with the cursor inside a selection first deletes all selections.
          if (m.in_sel(m.cursor)) m.delete_selections();
          m.insert(m.cursor, t);
          m.cursor += static_cast<i32>(t.size());
          m.clear_sel();
          doc_insert_text(f.d, tv(t));
          break;
        }
        case 2: {  // backspace
          if (!m.selections().empty()) {
            m.delete_selections();
          } else if (m.cursor > 0) {
            // The model borrows the document's own unit stepping, so this test checks history and
            // cursor logic rather than UTF-8 decoding.
            const i32 s = doc_unit_before(f.d, m.cursor);
            m.erase(s, m.cursor - s, true);
            m.cursor = s;
          }
          doc_backspace(f.d);
          break;
        }
        case 3: {  // delete forward
          if (!m.selections().empty()) {
            m.delete_selections();
          } else if (m.cursor < size) {
            m.erase(m.cursor, doc_unit_at(f.d, m.cursor), false);
          }
          doc_delete_forward(f.d);
          break;
        }
        case 4: {  // add a selection
          if (size == 0) break;
          i32 a = static_cast<i32>(rng() % (size + 1)), b = static_cast<i32>(rng() % (size + 1));
          if (a > b) std::swap(a, b);
          m.add_sel(a, b);
          // Passes the ends reversed to exercise normalisation. An equal pair adds nothing on
          // either side.
          doc_add_selection(f.d, {b, a});
          break;
        }
        case 5:
          m.cursor = size ? static_cast<i32>(rng() % (size + 1)) : 0;
          doc_set_cursor(f.d, m.cursor);
          break;
        case 6:
          m.undo();
          doc_undo(f.d);
          break;
        case 7:
          m.redo();
          doc_redo(f.d);
          break;
        case 8: {  // cut
          const auto rs = m.selections();
          if (rs.empty()) break;
          std::string all;
          for (auto r : rs) all += m.text.substr(r.start, r.length());
          m.clip = all, m.has_clip = true;
          // Each range that starts before the cursor pulls it back by the part of the range before
          // it. For example, cursor 6 with range {0,3} gives 3. A cursor inside a range lands at
          // the range's start.
          i32 c = m.cursor;
          for (auto r : rs)
            if (m.cursor > r.start) c -= std::min(m.cursor, r.end) - r.start;
          m.delete_selections();
          m.cursor = c;
          std::vector<doc_string> out;
          doc_cut_selections(f.d, 0, out);
          break;
        }
        case 9: {  // paste
          if (!m.has_clip) break;
          const auto rs = m.selections();
          if (rs.empty()) {
            m.insert(m.cursor, m.clip);
            m.cursor += static_cast<i32>(m.clip.size());
          } else {
            // Each selection is erased and refilled with the clip, last first. The cursor ends
            // after the copy in the first selection.
            for (auto it = rs.rbegin(); it != rs.rend(); ++it) {
              m.erase(it->start, it->length(), false);
              m.insert(it->start, m.clip);
              m.cursor = it->start + static_cast<i32>(m.clip.size());
            }
          }
          m.clear_sel();
          doc_paste_entry(f.d, 0);
          break;
        }
        case 10: {  // replace selections in one step
          const auto rs = m.selections();
          if (rs.empty()) break;
          const std::string t = random_text(rng, 2);
          const std::string before = m.text;
          std::string after = m.text;
          for (auto it = rs.rbegin(); it != rs.rend(); ++it) after.replace(it->start, it->length(), t);
          m.text = after;
          // One deletion and one insertion record over the span; undo leaves the cursor at
          // the span start, redo after the rebuilt span.
          const i32 span_new = static_cast<i32>(after.size()) - (static_cast<i32>(before.size()) - rs.back().end);
          std::string mid = before;
          mid.erase(rs.front().start, rs.back().end - rs.front().start);
          m.text = mid;
          // The forced deletion record begins a group and clears closed, so the insertion record
          // made at the same time joins it. closed is then set so the next edit starts a new
          // group.
          m.record(before, rs.front().start, rs.front().start, true);
          m.text = after;
          m.record(mid, rs.front().start, span_new);
          m.closed = true;
          m.cursor = rs.front().start;
          m.clear_sel();
          doc_replace_selections(f.d, tv(t));
          break;
        }
      }
      // ASSERT ends the seed at the first mismatch, so no later step runs on diverged state.
      ASSERT_EQ(f.text(), m.text);
      ASSERT_EQ(doc_cursor(f.d), m.cursor);
      ASSERT_EQ(f.d.selections, m.sel);
      ASSERT_EQ(f.d.position, m.pos);
      ASSERT_EQ(f.d.history.size(), m.hist.size());
    }
  }
}

TEST(text_doc, revision_follows_every_text_change_and_nothing_else) {
  doc_fixture f("abc");
  // changed reports whether revision moved since the last check, then resets the baseline.
  u64 r = f.d.revision;
  const auto changed = [&] {
    const bool c = f.d.revision != r;
    r = f.d.revision;
    return c;
  };
  // Moving the cursor, selecting and copying leave the text alone and must not bump revision.
  doc_right(f.d);
  doc_add_selection(f.d, {0, 1});
  EXPECT_FALSE(changed());
  doc_copy_selections(f.d, 0);
  EXPECT_FALSE(changed());
  doc_replace_selections(f.d, doc_view("z"));  // same length, rewritten in place
  EXPECT_TRUE(changed());
  doc_undo(f.d);
  EXPECT_TRUE(changed());
  doc_insert_text(f.d, doc_view("q"));
  EXPECT_TRUE(changed());
  doc_load_text(f.d, doc_view("new"));
  EXPECT_TRUE(changed());
}

TEST(text_doc, each_selection_gets_its_own_replacement) {
  doc_fixture f("aa bb cc");
  doc_add_selection(f.d, {6, 8});
  doc_add_selection(f.d, {0, 2});
  // Texts go to selections in document order, not the order they were added: {0,2} gets "1" and
  // {6,8} gets "333". One undo reverts both.
  EXPECT_TRUE(doc_replace_selections_each(f.d, {doc_view("1"), doc_view("333")}));
  EXPECT_EQ(f.text(), "1 bb 333");
  doc_undo(f.d);
  EXPECT_EQ(f.text(), "aa bb cc");
  // A count of texts that does not match the selections changes nothing.
  doc_add_selection(f.d, {0, 2});
  doc_add_selection(f.d, {3, 5});
  // One text for two selections is refused with false.
  EXPECT_FALSE(doc_replace_selections_each(f.d, {doc_view("x")}));
  EXPECT_EQ(f.text(), "aa bb cc");
}
