// The cell search over a small grid: scopes, marks, wrap-around, replace and counts.
#include <gtest/gtest.h>

#include <set>

#include "dataview/cell_search.h"
#include "tests/support/scripted_prompt.h"

namespace dataview {
namespace {

// Plain, case-sensitive, non-overlapping.
class plain_matcher final : public text_matcher {
public:
    explicit plain_matcher(std::string t) : target_(std::move(t)) {}
    void find_all(std::string_view text, std::vector<match_range>& out) override
    {
        // Without this guard an empty target would be found at every position, and `at + 0` would
        // never move on, so the loop would not end; with it, an empty target adds no range.
        if (target_.empty()) return;
        // The next search starts where the last match ends, so matches never overlap: "abab" with
        // "ab" gives {0,2} and {2,4}, and "aaa" with "aa" gives only {0,2}. Ranges are half-open
        // and are appended after whatever `out` already holds.
        for (size_t at = text.find(target_); at != text.npos; at = text.find(target_, at + target_.size()))
            out.push_back({int(at), int(at + target_.size())});
    }

private:
    std::string target_;
};

// The factory handed to cell_search builds a fresh plain matcher from the options' target on each
// call. Scope and replacement play no part in matching here.
std::unique_ptr<text_matcher> make_plain(const search_options& o) { return std::make_unique<plain_matcher>(o.target); }

// An in-memory search_grid that records everything the search does to it: marks, the current cell,
// refresh calls and each accepted store. Tests can then check side effects as well as return
// values.
struct fake_grid final : search_grid {
    // Every row must be as wide as row 0, because columns() reads the width from cells[0] alone.
    std::vector<std::vector<std::string>> cells;  // [row][column]
    std::set<int> hidden;
    // -1 means there is no current cell; current() then reports false.
    int cur_row = -1, cur_col = -1;
    std::set<std::pair<int, int>> marks;
    // Counts refresh_found calls, so a test can require one refresh per operation.
    int refreshes = 0;
    // One "r,c=text" entry per accepted store_text, in call order; a refused store adds nothing.
    std::vector<std::string> stores;
    // Column 1 holds numbers: a text with anything but digits is no value there.
    bool column_1_numeric = false;

    int rows() const override { return int(cells.size()); }
    // An empty grid reports zero columns, so cells[0] is never read when there are no rows.
    int columns() const override { return cells.empty() ? 0 : int(cells[0].size()); }
    bool column_hidden(int c) const override { return hidden.count(c) > 0; }
    // There is no bounds check: callers must pass indexes inside rows() and columns().
    std::string cell_text(int r, int c) const override { return cells[r][c]; }
    std::string column_title(int c) const override { return "c" + std::to_string(c); }
    // Writes the stored position out even when it is unset. It reports a current cell only when
    // both the row and the column are non-negative.
    bool current(int& r, int& c) const override
    {
        r = cur_row;
        c = cur_col;
        return r >= 0 && c >= 0;
    }
    void set_current(int r, int c) override
    {
        cur_row = r;
        cur_col = c;
    }
    void set_found(int r, int c, bool on) override
    {
        if (on) marks.insert({r, c});
        else marks.erase({r, c});
    }
    bool found(int r, int c) const override { return marks.count({r, c}) > 0; }
    std::set<int> locked;  // read-only columns
    bool read_only(int c) const override { return locked.count(c) > 0; }
    void refresh_found() override { ++refreshes; }
    // With column_1_numeric on, a text for column 1 that holds any non-digit is refused: the cell
    // is left as it was and nothing is logged. So "77" is stored but "7x" is not, and an empty
    // text passes.
    bool store_text(int r, int c, std::string_view text) override
    {
        if (column_1_numeric && c == 1 && text.find_first_not_of("0123456789") != text.npos) return false;
        cells[r][c] = std::string(text);
        stores.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + std::string(text));
        return true;
    }
};

// The shared grid: "ab" occurs in (0,0), twice in (0,2), in (1,1) and in (2,2). That makes four
// matching cells holding five occurrences.
fake_grid grid_3x3()
{
    fake_grid g;
    g.cells = {{"ab", "x", "abab"}, {"y", "ab", "z"}, {"q", "w", "ab"}};
    return g;
}

// Search options for a target, with whole-grid scope and an empty replacement unless given.
search_options opts(std::string target, search_scope scope = search_scope::none, std::string rep = {})
{
    search_options o;
    o.target = std::move(target);
    o.scope = scope;
    o.replacement = std::move(rep);
    return o;
}

using marks_t = std::set<std::pair<int, int>>;

// Each test gets a fresh scripted prompt. Its boxes list the messages shown, with title and text,
// and its answers are handed out to yes/no questions in order.
class cell_search_test : public ::testing::Test {
protected:
    ruv::test::scripted_prompt prompt;
};

TEST_F(cell_search_test, typing_marks_every_match_silently_and_emptying_clears)
{
    fake_grid g = grid_3x3();
    // The test starts on the last match, so the jump to (0,0) shows that typing moves the current
    // cell to the first match.
    g.set_current(2, 2);
    cell_search s(g, make_plain);
    s.target_changed(opts("ab"));
    EXPECT_EQ(g.marks, (marks_t{{0, 0}, {0, 2}, {1, 1}, {2, 2}}));
    EXPECT_EQ(g.cur_row, 0);
    EXPECT_EQ(g.cur_col, 0);
    EXPECT_TRUE(prompt.boxes.empty());
    EXPECT_TRUE(g.stores.empty()) << "marks never go through the edit path";
    EXPECT_EQ(g.refreshes, 1) << "one refresh per operation";
    s.target_changed(opts(""));
    EXPECT_TRUE(g.marks.empty());
}

TEST_F(cell_search_test, find_all_counts_cells_per_scope)
{
    struct row {
        search_scope scope;
        int cur_row, cur_col;
        marks_t want;
        const char* text;
    };
    // Row scope on row 0 finds (0,0) and (0,2); column scope on column 2 finds (0,2) and (2,2).
    // With no current cell, row and column scope have nothing to search.
    const row rows[] = {
        {search_scope::none, 1, 1, {{0, 0}, {0, 2}, {1, 1}, {2, 2}}, "the string 'ab' found 4 times."},
        {search_scope::row, 0, 1, {{0, 0}, {0, 2}}, "the string 'ab' found 2 times."},
        {search_scope::column, 0, 2, {{0, 2}, {2, 2}}, "the string 'ab' found 2 times."},
        {search_scope::column, -1, -1, {}, "the string 'ab' not found."},
        {search_scope::row, -1, -1, {}, "the string 'ab' not found."},
    };
    // A new grid for each row keeps marks from carrying over, while the prompt is shared, so
    // last_text reads that row's message.
    for (const auto& r : rows) {
        fake_grid g = grid_3x3();
        g.set_current(r.cur_row, r.cur_col);
        cell_search s(g, make_plain);
        s.search_all(opts("ab", r.scope), false);
        EXPECT_EQ(g.marks, r.want) << int(r.scope);
        EXPECT_EQ(prompt.last_text(), r.text);
        EXPECT_EQ(prompt.boxes.back().title, "search result");
    }
}

TEST_F(cell_search_test, hidden_columns_are_never_searched_marked_or_replaced)
{
    fake_grid g = grid_3x3();
    g.hidden = {2};
    g.set_current(0, 2);
    cell_search s(g, make_plain);
    // The current cell is in the hidden column 2, so column scope finds nothing; the whole grid
    // then yields only (0,0) and (1,1).
    EXPECT_EQ(s.search_all(opts("ab", search_scope::column), true), 0);
    EXPECT_EQ(s.search_all(opts("ab", search_scope::none), true), 2);
    EXPECT_EQ(g.marks, (marks_t{{0, 0}, {1, 1}}));
    EXPECT_EQ(s.replace_all(opts("ab", search_scope::none, "Z")), 2);
    EXPECT_EQ(g.cells[0][2], "abab");
    EXPECT_EQ(g.cells[2][2], "ab");
    // The current cell itself is in the hidden column, so replace refuses it even though its text
    // matches.
    g.set_current(2, 2);
    EXPECT_FALSE(s.replace(opts("ab", search_scope::none, "Z")));
    EXPECT_EQ(g.cells[2][2], "ab");
}

TEST_F(cell_search_test, next_wraps_once_with_a_question_then_says_not_found)
{
    fake_grid g;
    g.cells = {{"hit", "a"}, {"b", "c"}};
    // The only match, (0,0), lies before the start (1,0), so the forward search reaches the end
    // without a hit and asks whether to continue.
    g.set_current(1, 0);
    cell_search s(g, make_plain);
    prompt.answers = {QMessageBox::Yes};
    s.next(opts("hit"));
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].title, "next search result");
    EXPECT_EQ(prompt.boxes[0].text, "the string 'hit' not found. continue from begin?");
    EXPECT_EQ(std::make_pair(g.cur_row, g.cur_col), std::make_pair(0, 0));
    EXPECT_TRUE(s.wrapped);
    s.next(opts("hit"));  // the end again, after a wrap: the plain message
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(prompt.boxes[1].title, "next research result");
    EXPECT_EQ(prompt.boxes[1].text, "the string 'hit' not found.");
    EXPECT_FALSE(s.wrapped);
    // Answering No leaves the current cell where the earlier wrap put it, and wrapped stays false.
    prompt.answers = {QMessageBox::No};
    s.next(opts("hit"));  // and the question the time after
    EXPECT_EQ(prompt.boxes.back().title, "next search result");
    EXPECT_FALSE(s.wrapped);
    EXPECT_EQ(std::make_pair(g.cur_row, g.cur_col), std::make_pair(0, 0));
}

TEST_F(cell_search_test, next_and_prev_walk_the_scope_from_the_current_cell)
{
    struct row {
        bool forward;
        search_scope scope;
        int r0, c0;
        int want_r, want_c;
    };
    // Matches of "ab": (0,0) (0,2) (1,1) (2,2).
    const row rows[] = {
        {true, search_scope::none, 0, 0, 0, 2},   {true, search_scope::none, 0, 2, 1, 1},
        {true, search_scope::none, 1, 1, 2, 2},   {true, search_scope::row, 0, 0, 0, 2},
        {true, search_scope::column, 0, 2, 2, 2}, {false, search_scope::none, 2, 2, 1, 1},
        {false, search_scope::none, 1, 1, 0, 2},  {false, search_scope::none, 1, 0, 0, 2},
        {false, search_scope::row, 0, 2, 0, 0},   {false, search_scope::column, 2, 2, 0, 2},
    };
    // Walks in row-major order from the current cell, excluding it. For example, prev from (1,0)
    // lands on (0,2), the previous matching cell, and no wrap is needed, so no box appears.
    for (const auto& r : rows) {
        fake_grid g = grid_3x3();
        g.set_current(r.r0, r.c0);
        cell_search s(g, make_plain);
        if (r.forward) s.next(opts("ab", r.scope));
        else s.prev(opts("ab", r.scope));
        EXPECT_EQ(std::make_pair(g.cur_row, g.cur_col), std::make_pair(r.want_r, r.want_c))
            << (r.forward ? "next" : "prev") << " from " << r.r0 << "," << r.c0 << " scope " << int(r.scope);
        EXPECT_TRUE(prompt.boxes.empty());
    }
}

TEST_F(cell_search_test, prev_wraps_to_the_end_of_the_scope)
{
    fake_grid g;
    g.cells = {{"a", "b"}, {"c", "hit"}};
    // The only match, (1,1), lies after the start, so a backward search finds nothing and offers
    // to continue from the end.
    g.set_current(0, 1);
    cell_search s(g, make_plain);
    prompt.answers = {QMessageBox::Yes};
    s.prev(opts("hit"));
    EXPECT_EQ(prompt.boxes.at(0).text, "the string 'hit' not found. continue from end?");
    EXPECT_EQ(std::make_pair(g.cur_row, g.cur_col), std::make_pair(1, 1));
    g.cells = {{}};  // an empty grid: the plain message still comes once wrapped
    g.cells.clear();
    // wrapped is still set from the last call, so with no rows at all the plain not-found box
    // appears and wrapped is reset.
    s.prev(opts("hit"));
    EXPECT_EQ(prompt.boxes.back().title, "previous research result");
    EXPECT_FALSE(s.wrapped);
}

TEST_F(cell_search_test, replace_changes_the_first_match_of_a_matching_cell_only)
{
    fake_grid g = grid_3x3();
    cell_search s(g, make_plain);
    g.set_current(0, 2);
    // Only the first occurrence in the cell is replaced: "abab" becomes "Xab".
    EXPECT_TRUE(s.replace(opts("ab", search_scope::row, "X")));
    EXPECT_EQ(g.cells[0][2], "Xab");
    g.set_current(1, 0);  // "y": no match, nothing stored
    EXPECT_FALSE(s.replace(opts("ab", search_scope::none, "X")));
    EXPECT_EQ(g.stores, (std::vector<std::string>{"0,2=Xab"}));
    EXPECT_TRUE(prompt.boxes.empty());
}

TEST_F(cell_search_test, replace_all_counts_the_cells_stored)
{
    fake_grid g;
    // Column 0: "a1a" becomes "a7a" and "1" becomes "7". Column 1: "11" becomes "77", with both
    // occurrences replaced, but "7x" is refused. The count is therefore 3, and cell (1,1) is
    // listed as row 2.
    g.cells = {{"a1a", "11"}, {"b", "1x"}, {"1", "2"}};
    g.column_1_numeric = true;
    cell_search s(g, make_plain);
    // Column 1 "11" -> "77" stores, "1x" -> "7x" is refused: two cells in column 0 and one in 1.
    EXPECT_EQ(s.replace_all(opts("1", search_scope::none, "7")), 3);
    EXPECT_EQ(prompt.last_text(), "the string '1' 3 times replaced. 1 refused, left as they were: c1 row 2: 7x.");
    EXPECT_EQ(g.cells[0][0], "a7a");
    EXPECT_EQ(g.cells[0][1], "77");
    EXPECT_EQ(g.cells[1][1], "1x") << "an invalid conversion is never stored";
    EXPECT_EQ(g.cells[2][0], "7");
    // With no match at all, the count is 0 and the message says not found instead of listing
    // replacements.
    EXPECT_EQ(s.replace_all(opts("none", search_scope::none, "7")), 0);
    EXPECT_EQ(prompt.last_text(), "the string 'none' not found.");
    EXPECT_EQ(prompt.boxes.back().title, "replace result");
}

TEST_F(cell_search_test, many_refused_cells_are_listed_by_the_first_ten_and_counted)
{
    fake_grid g;
    g.column_1_numeric = true;
    // Thirteen rows, each with "1" in numeric column 1, so every store of "x" is refused.
    for (int r = 0; r < 13; ++r) g.cells.push_back({"a", "1"});
    cell_search s(g, make_plain);
    EXPECT_EQ(s.replace_all(opts("1", search_scope::none, "x")), 0);
    std::string listed;
    // The message lists the first ten refused cells, rows 1 to 10, and counts the remaining three
    // as "3 more".
    for (int r = 1; r <= 10; ++r) listed += "c1 row " + std::to_string(r) + ": x, ";
    EXPECT_EQ(prompt.last_text().toStdString(),
              "the string '1' 0 times replaced. 13 refused, left as they were: " + listed + "3 more.");
    EXPECT_TRUE(g.stores.empty());
}

TEST_F(cell_search_test, cells_the_user_may_not_edit_are_never_replaced)
{
    struct row {
        const char* label;
        std::set<int> locked;
        int stored;
        std::vector<std::string> stores;
        const char* text;
    };
    // Matches of "ab": (0,0), (0,2), (1,1), (2,2).
    const row rows[] = {
        {"every column locked", {0, 1, 2}, 0, {}, "the string 'ab' is only in cells that can not be edited here, nothing was replaced."},
        {"column 2 locked", {2}, 2, {"0,0=Z", "1,1=Z"}, "the string 'ab' 2 times replaced."},
        {"columns 0 and 1 locked", {0, 1}, 2, {"0,2=ZZ", "2,2=Z"}, "the string 'ab' 2 times replaced."},
        {"no column locked", {}, 4, {"0,0=Z", "0,2=ZZ", "1,1=Z", "2,2=Z"}, "the string 'ab' 4 times replaced."},
    };
    for (const row& r : rows) {
        fake_grid g = grid_3x3();
        g.locked = r.locked;
        cell_search s(g, make_plain);
        EXPECT_EQ(s.replace_all(opts("ab", search_scope::none, "Z")), r.stored) << r.label;
        EXPECT_EQ(g.stores, r.stores) << r.label;
        EXPECT_EQ(prompt.last_text().toStdString(), r.text) << r.label;
    }
    fake_grid g = grid_3x3();
    g.locked = {0};
    g.set_current(0, 0);
    cell_search s(g, make_plain);
    // Clearing the boxes left by the table rows makes the size check count only this call's
    // message.
    prompt.boxes.clear();
    EXPECT_FALSE(s.replace(opts("ab", search_scope::none, "Z")));
    EXPECT_TRUE(g.stores.empty());
    ASSERT_EQ(prompt.boxes.size(), size_t(1));
    EXPECT_EQ(prompt.last_text().toStdString(), "the string 'ab' is in a cell that can not be edited here, nothing was replaced.");
}

TEST(replace_ranges, replaces_each_range)
{
    // Ranges are half-open [begin, end): {1,2} and {3,4} cover the two X's. No ranges leave the
    // text as it was, and a range over the whole text with an empty replacement empties it.
    EXPECT_EQ(replace_ranges("aXbXc", {{1, 2}, {3, 4}}, "--"), "a--b--c");
    EXPECT_EQ(replace_ranges("abc", {}, "--"), "abc");
    EXPECT_EQ(replace_ranges("abc", {{0, 3}}, ""), "");
}

}  // namespace
}  // namespace dataview
