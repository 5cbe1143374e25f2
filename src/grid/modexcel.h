#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class SpreadGrid;

// Grid export to a spreadsheet file (an Excel workbook, ".xlsx").

// Writes the grid's data rows to a workbook and returns the file's full path,
// or "" when nothing was written. In order: unless skipEmptyCheck, a grid
// without data says so and stops; unless skipConfirm, the user is asked;
// then the file is written: number cells as numbers with the grid's decimals
// and separators, all other cells as text, hidden rows and columns hidden,
// column widths as in the grid, and with copyHeadings the grid's column
// header rows first (bold, centred). The file goes to folder (default: the
// program folder's "ExpExcel", created when missing) under fileName, or
// without one under "Exp" + the date and time as "yyMMdd_HHmmss", with
// ".xlsx" appended: two exports within one second write the same file. A
// failure shows a warning. With openAfter the written file is opened with
// the desktop's handler; where no program opens it, its folder is opened
// instead and one message names the file. wholeBook writes the workbook with its one sheet
// under the default name instead of sheetName. The grid itself is not
// changed.
QString ExportToExcelFile(SpreadGrid *grid, const QString &sheetName, bool skipConfirm, bool wholeBook,
                          bool openAfter, bool copyHeadings, bool skipEmptyCheck, const QString &fileName = QString(),
                          const QString &folder = QString());

// The path an export writes to: folder (default: ProgramFolder()/ExpExcel) +
// "/" + fileName, or "Exp" + now as "yyMMdd_HHmmss" without a name; ".xlsx"
// appended.
QString ExportFilePath(const QString &folder, const QString &fileName, const QDateTime &now);

// Writes the workbook without asking anything; false with the library's
// reason in error when the file could not be written.
bool WriteGridWorkbook(const SpreadGrid *grid, const QString &path, const QString &sheetName, bool copyHeadings,
                       QString *error = nullptr);

// The clock that names exports (tests fix it); null restores the real one.
void SetExportClock(std::function<QDateTime()> clock);

// Opening the written file or its folder, true when a program opened it;
// tests replace it. Null restores the desktop's handler.
void SetOpenDocumentHook(std::function<bool(const QString &path)> hook);
