#pragma once

#include <QString>

class QWidget;
class SpreadGrid;

// The house behaviour every data grid shares: design, context menu,
// Ctrl-key shortcuts, row deletion and the even-row colour.

// Designs the grid once while its window loads, before it is filled.
// listMode: read-only list (locked cells); otherwise cells are edited in place.
// resetRows: no rows, and "No" in the header corner. sortOnHeader: a header
// click sorts. singleRowSelect: whole-row selection (list mode only).
// evenRowShading: even rows get the even-row colour.
void CommonSpreadDesign(SpreadGrid *grid, bool listMode, bool resetRows, bool sortOnHeader, bool singleRowSelect,
                        bool evenRowShading);

// Shows the grid context menu and carries out the chosen item; the layout
// values it changes go to window's layout file.
void ShowSpreadMenu(QWidget *window, SpreadGrid *grid);

// Ctrl+F find, Ctrl+E hide the active row, Ctrl+W show the rows around it,
// Ctrl+H the shortcut list. shift is 1 shift, 2 control, 4 alt; only control
// alone acts.
void SpreadShortcutKeyDown(SpreadGrid *grid, int keyCode, int shift);
void ShowShortcutList(SpreadGrid *grid);

// Hides or shows one column, leaving the grid's Col as it was.
void SetColHidden(SpreadGrid *grid, int col, bool hidden);

// Deletes one row (-2: the active row); shrink sets MaxRows to the rows that
// hold data; showNotice shows the deletion notice.
void SpreadDeleteRow(SpreadGrid *grid, int row, bool showNotice, bool shrink);

// The even-row colour of all grids (per-user setting), default RGB(243, 249, 251).
long GetEvenRowColor();

// Opens the find dialog for the grid, modal; -1 for all columns.
void ShowFindInSpread(SpreadGrid *grid, int minCol, int maxCol);

inline constexpr long kDefaultEvenRowColor = 16513523; // RGB(243, 249, 251)
inline constexpr long kSelBackColor = 12254974;        // RGB(254, 254, 186)
inline constexpr long kBandColor = 65280;              // RGB(0, 255, 0)
inline constexpr long kWhite = 16777215;
