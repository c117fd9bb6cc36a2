#pragma once
// Where the main window's editing commands go: to the widget that has the keyboard focus,
// never to a text the user is not looking at. In a script tab that is its code editor, or a
// result grid (which only selects and copies its cells), or nothing.
#include <QString>

class QAbstractItemView;
class QWidget;

namespace ruv {

class sql_script_editor;

enum class edit_target { none, editor, grid };

// The target of a focus widget on the page (a null page: none): the editor for the page
// itself (which hands its focus on), the editor and its completion popup; a grid for an item
// view among the page's result tabs (`grid` gets it); nothing for the rest (the execute
// button, the result tabs' bar).
edit_target edit_target_of(const QWidget* focus, const sql_script_editor* page, QAbstractItemView** grid = nullptr);

// The target on a page that is no script (a data view): a grid for a table view on the page
// that holds the focus or holds the focus widget (`grid` gets it); nothing for the rest.
edit_target grid_target_of(const QWidget* focus, const QWidget* page, QAbstractItemView** grid = nullptr);

// The grid's selected cells as text (the current cell when none is selected; cells of hidden
// columns left out): rows top to bottom joined by line feeds, each row's cells left to right
// joined by tabs, as their display role shows them (rows between are not filled in, and a row
// holds its selected cells only). A cell holding a tab, a line break or a quote is quoted, its
// quotes doubled, so that a spreadsheet reads the text as the same table. Empty when the grid
// has no model or no cell.
QString grid_selection_text(const QAbstractItemView& grid);

// Whether the grid lets the user select more than one cell: select all means something there.
bool selects_many(const QAbstractItemView& grid);

}  // namespace ruv
