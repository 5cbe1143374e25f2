#pragma once

#include <QString>

class QWidget;
class SpreadGrid;

// Window and grid layouts kept per computer in the "FormIni" folder of the
// program folder, one file per window named after the window's object name
// plus ".ini". Positions and sizes are in twips (15 per pixel), column widths
// in the grid's width units. Values are read through a 10-character buffer:
// only their first 9 characters count.

// The layout file of the window with this object name.
QString FormIniPath(const QString &formName);
bool FormIniExists(const QString &formName);

// Restores position, size, maximized state and every grid's column widths,
// font size and row height. A value the window refuses is skipped; a value a
// grid refuses ends that grid's restoring and the next grid goes on.
void LoadFormIni(QWidget *form);
// Writes the window's state, and unless it is maximized its position and
// size; nothing for a hidden or minimized window.
void SaveFormIni(QWidget *form);
// Writes one column's present width (nothing while the grid is hidden).
void SaveColWidthIni(QWidget *form, SpreadGrid *grid, int col);
// Writes one key of the grid's "_General" section.
void SaveSpreadIni_Gn(QWidget *form, SpreadGrid *grid, const QString &key, const QString &value);
// Deletes the window's layout file.
void DelFormIni(const QString &formName);

// "Left", "Width" ... as written: a whole number without a fraction, else
// the single-precision value's decimal text.
QString TwipsText(double twips);
