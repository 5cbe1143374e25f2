#pragma once

#include "grid/modspreadprint.h"

#include <QDate>
#include <functional>

class QWidget;
class SpreadGrid;

// The application-wide grid print service: a window hands it a grid with
// its texts and page defaults, and it prepares the grid's print settings
// from them and from what the user chose for that window before, then
// prints at once or opens the print preview.
class cFpPreview
{
public:
    cFpPreview();
    ~cFpPreview();

    // The application name under which the print settings are kept (with
    // "_PritSetUp" appended).
    void SetAppName(const QString &sName);

    // Prepares the grid and shows the preview modally (or, with
    // bSkipPreview, prints the whole grid once). True when something was
    // printed.
    bool SpreadPreview(SpreadGrid *grid, const SpreadPrintArgs &args);

    // Today's date for the footer (the system clock unless a test fixes it).
    void SetClock(std::function<QDate()> clock) { m_clock = std::move(clock); }
    // The print date as footers show it: today in the system's short form.
    QString PrintDate() const;

private:
    std::function<QDate()> m_clock;
};

// The application-wide object: created at start-up (or on first use) and
// released at shutdown.
cFpPreview *FpPreview();
void ReleaseFpPreview();

// Prints the grid as its print settings say on the printer of this job
// (PrinterForJob), copies times, with the hourglass shown. A missing
// printer or a failed job is told to the user; false then.
bool PrintGridJob(SpreadGrid *grid, int copies);
