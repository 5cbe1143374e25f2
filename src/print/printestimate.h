#pragma once

#include "print/printsurface.h"

#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the estimate page shows of one stored estimate: the master row and its
// item rows, as the database holds them (amounts as decimal text).
struct EstimateSheet
{
    struct Item
    {
        QString name, stand, count, price, supply, bigo;
    };

    QString serial, date, effectdate;       // date "yyyy-mm-dd"
    QString supply, tax, total;
    std::array<QString, 10> bigo;           // remark lines 0..9
    QString r_printname, r_name, r_tel, r_fax, r_userhp, r_email;
    QString s_serial, s_name, s_captain, s_addr, s_uptae, s_jongmok, s_tel, s_username;
    std::vector<Item> items;                // in estid_sort_num order
};

// Reads the stored estimate (master row and item rows) through the service
// layer; nothing when the master row is not there or a statement failed
// (*failed tells which; the service layer has reported the failure).
std::optional<EstimateSheet> LoadEstimateSheet(long estimCode, bool *failed = nullptr);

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
void PrintEstimate(PrintSurface *target, const EstimateSheet &estimate, long lineWidth, const QString &noteText);
// The same for the stored estimate of that code, read now: the page shows
// the last saved state. Without a stored master row only the fixed part is
// drawn. False when the estimate could not be read.
bool PrintEstimate(PrintSurface *target, long estimCode, long lineWidth, const QString &noteText);

// ---- layout rules ----------------------------------------------------------

// "#,##0" of a decimal text: thousands separated by commas, rounded half away
// from zero to a whole number ("" reads as 0).
QString FormatAmount(const QString &decimal);
// "yyyy 년  mm 월  dd 일" of "yyyy-mm-dd" (other texts unchanged).
QString FormatEstimateDate(const QString &isoDate);
// Y of item row r (0-based): 112 + r x 86/12 + 2.
double ItemRowY(int row);
// Lower end of the item column rules: 198 without a note, otherwise one row
// above the first of the note's lines.
double ItemColumnEnd(const QString &noteText);
// The note's lines (split at CR LF; a trailing CR LF gives a last empty line).
QStringList NoteLines(const QString &noteText);
