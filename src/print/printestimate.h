#pragma once

#include "core/estimate.h"
#include "core/estimatestore.h"
#include "print/printsurface.h"

#include <QImage>
#include <QString>

// The site's pictures for the estimate page: the company logo, the logo used
// when the supplier is the alternate trade name, and the seal. Files in the
// program folder named in site.ini ([Print] Logo, AlternateLogo, Seal); a
// missing file is a null image (nothing is painted).
struct EstimatePictures
{
    QImage logo, alternateLogo, seal;
    QString alternateTradeName; // [Company] AlternateTradeName
};
const EstimatePictures &SitePictures();

// Draws the estimate as one A4 page on target (null: the current printer):
// pictures, frame and captions, the header data, the item rows with the end
// marker, and noteText (lines separated by CR LF) in the lowest item rows.
// lineWidth is the pen width of the frame in device pixels (1 for the page
// picture, 8 for the printer). Starts and ends no document.
void PrintEstimate(PrintSurface *target, const Estimate &estimate, long lineWidth, const QString &noteText);
// The same for the stored estimate of that code, read now (LoadEstimate): the
// page shows the last saved state. Without a stored estimate (NotFound) only
// the fixed part is drawn; when the estimate could not be read nothing is.
Result PrintEstimate(PrintSurface *target, long estimCode, long lineWidth, const QString &noteText);

// ---- layout rules ----------------------------------------------------------

// "#,##0": thousands separated by commas, rounded half away from zero to a
// whole number.
QString FormatAmount(Amount amount);
// "yyyy 년  mm 월  dd 일" of "yyyy-mm-dd" (other texts unchanged).
QString FormatEstimateDate(const QString &isoDate);
// Y of item row r (0-based): 112 + r x 86/12 + 2.
double ItemRowY(int row);
// Lower end of the item column rules: 198 without a note, otherwise one row
// above the first of the note's lines.
double ItemColumnEnd(const QString &noteText);
// The note's lines (split at CR LF; a trailing CR LF gives a last empty line).
QStringList NoteLines(const QString &noteText);
