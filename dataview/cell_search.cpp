/*
 * Search and replace over a grid's cells: each operation builds one matcher from the options,
 * lists the scope's cells in row-major order, and tests each cell's display text with it. Matching
 * cells get found marks through the grid, and one refresh_found repaints them at the end. The
 * public wrapped flag links Next and Prev calls: the first time a walk finds nothing, the user is
 * asked to wrap around, and the next time the user is told nothing was found. Replacements go
 * through store_text, and the user is told which cells could not be edited or were refused.
 */
#include "dataview/cell_search.h"

#include <QStringList>

#include <algorithm>

#include "ui_base/seams.h"

namespace dataview {

namespace {
using cell_list = std::vector<std::pair<int, int>>;

}  // namespace

std::string replace_ranges(std::string_view text, const std::vector<match_range>& ranges,
                           std::string_view replacement)
{
    // The reserve is an upper bound, because every replaced span is dropped. The ranges must be
    // ascending and non-overlapping, as find_all gives them. For example, "abcabc" with
    // {0,1},{3,4} and replacement "X" appends "", "X", "bc", "X" and then the tail "bc", giving
    // "XbcXbc".
    std::string out;
    out.reserve(text.size() + ranges.size() * replacement.size());
    size_t at = 0;
    for (const match_range& r : ranges) {
        out.append(text.substr(at, static_cast<size_t>(r.start) - at));
        out.append(replacement);
        at = static_cast<size_t>(r.end);
    }
    out.append(text.substr(at));
    return out;
}

cell_search::cell_search(search_grid& grid, matcher_factory make_matcher, QWidget* parent)
    : grid_(grid), make_matcher_(make_matcher), parent_(parent)
{
}

cell_list cell_search::scope_cells(search_scope scope) const
{
    // Every branch yields cells sorted by (row, column), which is the order index_of's lower_bound
    // relies on. Hidden columns are left out of the row and whole-grid scopes. A hidden current
    // column leaves the column scope empty.
    cell_list cells;
    const int rows = grid_.rows(), cols = grid_.columns();
    int r0 = -1, c0 = -1;
    // The row and column scopes need a current cell inside the grid; without one they yield no
    // cells. The whole-grid scope ignores the current cell.
    const bool has_current = grid_.current(r0, c0) && r0 >= 0 && r0 < rows && c0 >= 0 && c0 < cols;
    switch (scope) {
    case search_scope::row:
        if (!has_current) break;
        for (int c = 0; c < cols; ++c)
            if (!grid_.column_hidden(c)) cells.emplace_back(r0, c);
        break;
    case search_scope::column:
        if (!has_current || grid_.column_hidden(c0)) break;
        cells.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) cells.emplace_back(r, c0);
        break;
    case search_scope::none: {
        std::vector<int> shown;
        for (int c = 0; c < cols; ++c)
            if (!grid_.column_hidden(c)) shown.push_back(c);
        cells.reserve(static_cast<size_t>(rows) * shown.size());
        for (int r = 0; r < rows; ++r)
            for (int c : shown) cells.emplace_back(r, c);
        break;
    }
    }
    return cells;
}

bool cell_search::examine(text_matcher& m, int row, int column)
{
    ranges_.clear();
    m.find_all(grid_.cell_text(row, column), ranges_);
    const bool hit = !ranges_.empty();
    // A cell's mark is written only when the cell matches or is already marked. This clears stale
    // marks without calling set_found on every unmarked non-matching cell.
    if (hit || grid_.found(row, column)) grid_.set_found(row, column, hit);
    return hit;
}

bool cell_search::walk(text_matcher& m, const cell_list& cells, long from, bool forward)
{
    const long n = static_cast<long>(cells.size());
    // A backward walk starting at -1, or a forward walk starting at n, examines nothing and
    // returns false.
    for (long i = from; forward ? i < n : i >= 0; i += forward ? 1 : -1) {
        if (examine(m, cells[i].first, cells[i].second)) {
            grid_.set_current(cells[i].first, cells[i].second);
            return true;
        }
    }
    return false;
}

// The first cell of the list at or after (row, column) in walk order; cells.size() when none.
long cell_search::index_of(const cell_list& cells, int row, int column) const
{
    // For example, with cells (0,0),(0,2),(1,0) and current (0,1) in a hidden column, the result
    // is 1, so Next starts at (0,2) and Prev starts at (0,0).
    return static_cast<long>(std::lower_bound(cells.begin(), cells.end(), std::make_pair(row, column)) - cells.begin());
}

void cell_search::next(const search_options& o)
{
    if (o.target.empty()) return;
    const std::unique_ptr<text_matcher> m = make_matcher_(o);
    const cell_list cells = scope_cells(o.scope);
    int r0 = -1, c0 = -1;
    bool hit = false;
    if (grid_.current(r0, c0)) {
        long from = index_of(cells, r0, c0);
        // The current cell itself is skipped only when it is in the list. Otherwise the walk
        // starts at the first cell after it.
        if (from < static_cast<long>(cells.size()) && cells[from] == std::make_pair(r0, c0)) ++from;
        hit = walk(*m, cells, from, true);
    }
    if (!hit && grid_.rows() > 0 && grid_.columns() > 0) {
        // The first miss asks whether to wrap; the wrapped search then starts at, and includes,
        // the first cell. wrapped stays set after that, so a later miss says "not found" and
        // clears it instead of asking again. With no current cell, hit stays false and the code
        // goes straight to this wrap step.
        if (!wrapped) {
            if (ruv::question(parent_, tr("next search result"),
                              tr("the string '%1' not found. continue from begin?").arg(QString::fromStdString(o.target)),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                wrapped = true;
                if (!cells.empty()) {
                    // The first cell is made current before the walk, so the cursor stays at the
                    // start even when nothing matches.
                    grid_.set_current(cells.front().first, cells.front().second);
                    walk(*m, cells, 0, true);
                }
            }
        } else {
            ruv::information(parent_, tr("next research result"), tr("the string '%1' not found.").arg(QString::fromStdString(o.target)));
            wrapped = false;
        }
    }
    grid_.refresh_found();
}

void cell_search::prev(const search_options& o)
{
    if (o.target.empty()) return;
    const std::unique_ptr<text_matcher> m = make_matcher_(o);
    const cell_list cells = scope_cells(o.scope);
    int r0 = -1, c0 = -1;
    bool hit = false;
    // lower_bound lands on the current cell when it is listed, so subtracting one starts the
    // backward walk strictly before it.
    if (grid_.current(r0, c0)) hit = walk(*m, cells, index_of(cells, r0, c0) - 1, false);
    if (!hit) {
        if (!wrapped && grid_.rows() > 0 && grid_.columns() > 0) {
            if (ruv::question(parent_, tr("previous search result"),
                              tr("the string '%1' not found. continue from end?").arg(QString::fromStdString(o.target)),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                wrapped = true;
                if (!cells.empty()) {
                    grid_.set_current(cells.back().first, cells.back().second);
                    walk(*m, cells, static_cast<long>(cells.size()) - 1, false);
                }
            }
        } else if (wrapped) {
            ruv::information(parent_, tr("previous research result"),
                             tr("the string '%1' not found.").arg(QString::fromStdString(o.target)));
            wrapped = false;
        }
    }
    grid_.refresh_found();
}

int cell_search::search_all(const search_options& o, bool notinfo)
{
    const int rows = grid_.rows(), cols = grid_.columns();
    // Old marks are cleared over the whole grid, not just the scope, so marks from an earlier,
    // wider scope do not linger.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (grid_.found(r, c)) grid_.set_found(r, c, false);
    if (o.target.empty()) {
        grid_.refresh_found();
        return 0;
    }
    const std::unique_ptr<text_matcher> m = make_matcher_(o);
    int count = 0;
    for (const auto& [r, c] : scope_cells(o.scope)) {
        ranges_.clear();
        m->find_all(grid_.cell_text(r, c), ranges_);
        if (ranges_.empty()) continue;
        grid_.set_found(r, c, true);
        // The count is of matching cells, not of matches. The first matching cell in walk order
        // becomes current.
        if (count++ == 0) grid_.set_current(r, c);
    }
    grid_.refresh_found();
    if (!notinfo) {
        if (count > 0)
            ruv::information(parent_, tr("search result"),
                             tr("the string '%1' found %2 times.").arg(QString::fromStdString(o.target)).arg(count));
        else
            ruv::information(parent_, tr("search result"), tr("the string '%1' not found.").arg(QString::fromStdString(o.target)));
    }
    return count;
}

bool cell_search::replace(const search_options& o)
{
    int r = -1, c = -1;
    // Replace acts only on a current cell that lies inside the grid and in a visible column.
    if (o.target.empty() || !grid_.current(r, c) || r < 0 || c < 0 || r >= grid_.rows() || c >= grid_.columns() ||
        grid_.column_hidden(c))
        return false;
    const std::unique_ptr<text_matcher> m = make_matcher_(o);
    const std::string text = grid_.cell_text(r, c);
    ranges_.clear();
    m->find_all(text, ranges_);
    if (ranges_.empty()) return false;  // a cell without a match is left alone
    if (grid_.read_only(c)) {
        ruv::information(parent_, tr("replace result"),
                         tr("the string '%1' is in a cell that can not be edited here, nothing was replaced.")
                             .arg(QString::fromStdString(o.target)));
        return false;
    }
    // Only the earliest match is kept, because find_all returns matches in ascending order.
    ranges_.resize(1);
    std::string replaced = replace_ranges(text, ranges_, o.replacement);
    if (grid_.store_text(r, c, replaced)) return true;
    ruv::information(parent_, tr("replace result"), refused_text({{r, c, std::move(replaced)}}));
    return false;
}

QString cell_search::refused_text(const std::vector<refusal>& refused) const
{
    // At most ten cells are named, with 1-based rows. For example, 13 refusals list ten cells
    // followed by "3 more".
    constexpr size_t listed = 10;
    QStringList cells;
    for (size_t i = 0; i < refused.size() && i < listed; ++i)
        cells << tr("%1 row %2: %3")
                     .arg(QString::fromStdString(grid_.column_title(refused[i].column)))
                     .arg(refused[i].row + 1)
                     .arg(QString::fromStdString(refused[i].text));
    if (refused.size() > listed) cells << tr("%1 more").arg(refused.size() - listed);
    return tr("%1 refused, left as they were: %2.").arg(refused.size()).arg(cells.join(QStringLiteral(", ")));
}

int cell_search::replace_all(const search_options& o)
{
    if (o.target.empty()) return 0;
    const std::unique_ptr<text_matcher> m = make_matcher_(o);
    bool matched = false;
    int stored = 0, locked = 0;
    std::vector<refusal> refused;
    for (const auto& [r, c] : scope_cells(o.scope)) {
        const std::string text = grid_.cell_text(r, c);
        ranges_.clear();
        m->find_all(text, ranges_);
        if (ranges_.empty()) continue;
        matched = true;
        // Read-only cells are only counted. They get their own message only when nothing was
        // stored and nothing was refused.
        if (grid_.read_only(c)) {
            ++locked;
            continue;
        }
        std::string replaced = replace_ranges(text, ranges_, o.replacement);
        // A refused cell keeps its old text. The text that was refused is kept for the message.
        if (grid_.store_text(r, c, replaced)) ++stored;
        else refused.push_back({r, c, std::move(replaced)});
    }
    if (stored == 0 && refused.empty() && locked > 0)
        ruv::information(parent_, tr("replace result"),
                         tr("the string '%1' is only in cells that can not be edited here, nothing was replaced.")
                             .arg(QString::fromStdString(o.target)));
    else if (matched)
    {
        QString said = tr("the string '%1' %2 times replaced.").arg(QString::fromStdString(o.target)).arg(stored);
        if (!refused.empty()) said += QLatin1Char(' ') + refused_text(refused);
        ruv::information(parent_, tr("replace result"), said);
    }
    else
        ruv::information(parent_, tr("replace result"), tr("the string '%1' not found.").arg(QString::fromStdString(o.target)));
    return stored;
}

void cell_search::clear_marks()
{
    const int rows = grid_.rows(), cols = grid_.columns();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (grid_.found(r, c)) grid_.set_found(r, c, false);
    // Marks are cleared one cell at a time, but the grid is repainted only once.
    grid_.refresh_found();
}

void cell_search::target_changed(const search_options& o)
{
    // Resetting wrapped means the next miss after a target change asks about wrapping again
    // instead of saying "not found".
    wrapped = false;
    search_all(o, true);  // clears the marks first
}

}  // namespace dataview
