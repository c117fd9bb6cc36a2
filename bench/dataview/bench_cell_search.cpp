// Find All over 100000 grid cells (20000 rows x 5 columns, one cell in ten holding the
// target), through the cell search with the document search's matcher, against a plain
// memmem loop over the same texts and against the per-cell text document search (one
// document and one pattern compile per cell).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataview/cell_search.h"
#include "dataview/doc_matcher.h"
#include "editor/doc_search.h"
#include "editor/text_doc.h"

namespace {

// 20000 rows of 5 columns give 100000 cells for each search.
constexpr int row_count = 20000, cols = 5;

// A search_grid over strings held in memory: every column is visible and writable, store_text
// refuses each change, and found marks take one byte per cell.
struct memory_grid final : dataview::search_grid {
    std::vector<std::string> texts;  // row-major
    std::vector<unsigned char> marks;
    int cur_r = 0, cur_c = 0;
    memory_grid()
    {
        texts.reserve(row_count * cols);
        for (int r = 0; r < row_count; ++r)
            for (int c = 0; c < cols; ++c) {
                std::string t = "row " + std::to_string(r) + " column " + std::to_string(c) + " value";
                // An index r * cols + c ending in 3 occurs only in column 3 of even rows, so 10000
                // cells hold "needle", for instance (0,3) and (2,3).
                if ((r * cols + c) % 10 == 3) t += " needle";
                // Each text ends in a number from its row (row 2 gives " 15838"), so the regex
                // target's digits follow "needle " directly.
                t += " " + std::to_string(r * 7919 % 100003);
                texts.push_back(std::move(t));
            }
        marks.assign(texts.size(), 0);
    }
    int rows() const override { return row_count; }
    int columns() const override { return cols; }
    bool column_hidden(int) const override { return false; }
    // Returned by value, so each call copies the cell's text.
    std::string cell_text(int r, int c) const override { return texts[r * cols + c]; }
    std::string column_title(int c) const override { return "c" + std::to_string(c); }
    bool current(int& r, int& c) const override
    {
        r = cur_r;
        c = cur_c;
        return true;
    }
    void set_current(int r, int c) override
    {
        cur_r = r;
        cur_c = c;
    }
    void set_found(int r, int c, bool on) override { marks[r * cols + c] = on; }
    bool found(int r, int c) const override { return marks[r * cols + c]; }
    void refresh_found() override {}
    bool read_only(int) const override { return false; }
    bool store_text(int, int, std::string_view) override { return false; }
};

// One grid serves all benchmarks and is built on first use, before any timing loop; its found
// marks and current cell carry over from one benchmark to the next.
memory_grid& grid()
{
    static memory_grid g;
    return g;
}

dataview::search_options options(const char* target, unsigned mode, unsigned flags)
{
    dataview::search_options o;
    o.target = target;
    o.mode = mode;
    o.flags = flags;
    return o;
}

void baseline_memmem_loop(benchmark::State& state)
{
    const memory_grid& g = grid();
    for (auto _ : state) {
        int count = 0;
        for (const std::string& t : g.texts) count += memmem(t.data(), t.size(), "needle", 6) != nullptr;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(baseline_memmem_loop)->Unit(benchmark::kMillisecond);

// The cell search is made once outside the loop, and cells_found reports the count from the last
// iteration.
void find_all(benchmark::State& state, const char* target, unsigned mode, unsigned flags)
{
    memory_grid& g = grid();
    dataview::cell_search s(g, &dataview::make_doc_matcher);
    const auto o = options(target, mode, flags);
    int count = 0;
    for (auto _ : state) count = s.search_all(o, true);
    state.counters["cells_found"] = count;
}
BENCHMARK_CAPTURE(find_all, plain, "needle", 0, 1)->Unit(benchmark::kMillisecond);
// Both targets match the same 10000 cells, since every "needle" is followed by a space and digits.
BENCHMARK_CAPTURE(find_all, regex, "ne+dle \\d+", 2, 0)->Unit(benchmark::kMillisecond);

// What the cell search would cost with one document and one compile per cell.
void per_cell_document_search(benchmark::State& state, const char* target, unsigned mode)
{
    const memory_grid& g = grid();
    // Reused across cells and iterations rather than allocated per cell.
    std::vector<ruv::byte_range> out;
    for (auto _ : state) {
        int count = 0;
        for (const std::string& t : g.texts) {
            // A fresh document for each cell, set up and freed inside the timed loop, so that cost
            // is part of the figure.
            ruv::text_doc d;
            ruv::doc_init(d, {t.data(), t.size()});
            ruv::doc_find_all(d, kk::adt::cstr_view(target), out, mode, 0);
            count += !out.empty();
            ruv::doc_free(d);
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK_CAPTURE(per_cell_document_search, plain, "needle", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(per_cell_document_search, regex, "ne+dle \\d+", 2)->Unit(benchmark::kMillisecond);

}  // namespace

// BENCHMARK_MAIN supplies main, which runs the five registered benchmarks.
BENCHMARK_MAIN();
