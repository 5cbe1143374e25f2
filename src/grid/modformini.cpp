/*
 * Saves and restores window geometry and grid layouts in one ini file per window under the program
 * folder's "FormIni". Positions and sizes are stored as twips at a fixed 15 per pixel, and every
 * read goes through readValue, which keeps at most 9 characters. LoadFormIni restores the window
 * first and then hands each SpreadGrid child to restoreGrid. The save functions each write single
 * keys, and create the folder first.
 */
#include "modformini.h"

#include "app/inifile.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "grid/gridnumber.h"
#include "grid/spreadgrid.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <cmath>
#include <exception>

namespace {

// Fixed ratio in both directions: 1200 twips load as 80 pixels, and 80 pixels save as 1200.
constexpr double kTwipsPerPixel = 15.0;

QString unit()
{
    return QStringLiteral("modFormIni");
}

// The classic profile reader returns at most 9 characters through its
// 10-character buffer; what was written longer is read cut.
QString readValue(const QString &file, const QString &section, const QString &key)
{
    // A stored "1234567890" reads as "123456789": the cut comes first and the trim after it.
    return Ini::Read(file, section, key).left(9).trimmed();
}

bool ensureFolder()
{
    // mkpath also returns true when the folder is already there, so only a real failure gives
    // false.
    return QDir().mkpath(ProgramPath(QStringLiteral("FormIni")));
}

void restoreGrid(const QString &file, SpreadGrid *grid)
{
    const QString name = grid->objectName();
    // The font calls below move Col and Row, so done() puts both back on every way out of this
    // function.
    const int savedCol = grid->Col(), savedRow = grid->Row();
    auto done = [&] {
        grid->SetCol(savedCol);
        grid->SetRow(savedRow);
    };
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        // A missing or non-numeric width gives no value and is skipped, so that column keeps its
        // designed width.
        const auto w = NumericValue(readValue(file, name + QStringLiteral("_ColsWidth"), QString::number(c)));
        if (w && !grid->SetColWidth(c, *w))
            return done(); // refused: the rest of this grid keeps its design
    }
    const QString general = name + QStringLiteral("_General");
    // Only a size above zero acts; an absent or zero value leaves the font as designed.
    const double fontSize = Val(readValue(file, general, QStringLiteral("FontSize")));
    if (fontSize > 0) {
        // The font is set twice, first with Col and Row at -1 and then with Row 0, the header row.
        // A refusal of the first call ends this grid's restore.
        grid->SetCol(-1);
        grid->SetRow(-1);
        if (!grid->SetFontSize(fontSize))
            return done();
        grid->SetRow(0);
        grid->SetFontSize(fontSize);
    }
    const double rowHeight = Val(readValue(file, general, QStringLiteral("RowHeight")));
    if (rowHeight > 0) {
        // Rows addressed as -1 get the stored height, and row 0 gets 2 more: a stored 15 gives 17.
        if (!grid->SetRowHeight(-1, rowHeight))
            return done();
        grid->SetRowHeight(0, rowHeight + 2);
    }
    done();
}

} // namespace

QString FormIniPath(const QString &formName)
{
    // For a window named "Main" this is ProgramPath("FormIni/Main.ini").
    return ProgramPath(QStringLiteral("FormIni/") + formName + QStringLiteral(".ini"));
}

bool FormIniExists(const QString &formName)
{
    return QFile::exists(FormIniPath(formName));
}

QString TwipsText(double twips)
{
    // Values go through single precision: 12000.0 gives "12000", and 1234.5 gives "1234.5" at up
    // to 7 significant digits.
    const float f = float(twips);
    if (f == std::trunc(f))
        return QString::number(qint64(f));
    return QString::number(double(f), 'g', 7);
}

void LoadFormIni(QWidget *form)
{
    const QString file = FormIniPath(form->objectName());
    // A window without a layout file loads silently with its design values.
    if (!QFile::exists(file))
        return;
    try {
        const QString pos = QStringLiteral("FormPosition");
        const auto left = NumericValue(readValue(file, pos, QStringLiteral("Left")));
        // Left and Top act only when above zero, and each moves one coordinate while keeping the
        // other.
        if (left && *left > 0)
            form->move(int(std::lround(*left / kTwipsPerPixel)), form->y());
        const auto top = NumericValue(readValue(file, pos, QStringLiteral("Top")));
        if (top && *top > 0)
            form->move(form->x(), int(std::lround(*top / kTwipsPerPixel)));
        // The stored size is the outer size; the frame is the window system's.
        // A window not yet created knows no frame, and would grow by it at
        // every opening.
        if (form->isWindow() && !form->testAttribute(Qt::WA_WState_Created))
            form->winId();
        // The stored size is the outer size, so the frame is taken off: 12000 twips is 800 px, and
        // with a 16 px frame the inner width becomes 784.
        const QSize frame = form->frameGeometry().size() - form->size();
        const auto width = NumericValue(readValue(file, pos, QStringLiteral("Width")));
        if (width && *width >= 0) // a negative size is refused and skipped
            form->resize(std::max(0, int(std::lround(*width / kTwipsPerPixel)) - frame.width()), form->height());
        const auto height = NumericValue(readValue(file, pos, QStringLiteral("Height")));
        if (height && *height >= 0)
            form->resize(form->width(), std::max(0, int(std::lround(*height / kTwipsPerPixel)) - frame.height()));
        const auto state = NumericValue(readValue(file, pos, QStringLiteral("WindowState")));
        // Only a stored 2 acts, and only on a window not already maximized; a stored 0 never
        // un-maximizes a window.
        const int present = form->isMaximized() ? 2 : (form->isMinimized() ? 1 : 0);
        if (state && int(*state) != present && int(*state) == 2)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);

        // findChildren searches recursively, so grids nested inside other widgets are restored
        // too.
        for (SpreadGrid *grid : form->findChildren<SpreadGrid *>())
            restoreGrid(file, grid);
    } catch (const std::exception &e) {
        // An exception stops the rest of the restore; it is reported with code 7 and the file's
        // path.
        MsgPlain(ErrorReportText(7, QString::fromLocal8Bit(e.what()), QStringLiteral("LoadFormIni"), UnitKind::Module,
                                 unit()) +
                 QLatin1Char('\n') + file);
    }
}

void SaveFormIni(QWidget *form)
{
    // A minimized window's geometry is not written, so the last normal layout stays.
    if (!form->isVisible() || form->isMinimized())
        return;
    ensureFolder();
    const QString file = FormIniPath(form->objectName());
    const QString pos = QStringLiteral("FormPosition");
    const bool maximized = form->isMaximized();
    // The state is written even when maximized, so the next load can maximize again.
    Ini::Write(file, pos, QStringLiteral("WindowState"), QString::number(maximized ? 2 : 0));
    if (maximized)
        return; // the normal position of the last unmaximized closing stays
    const QRect g = form->frameGeometry();
    // The frame geometry is written, the outer size that LoadFormIni expects: 800 px is written as
    // "12000".
    Ini::Write(file, pos, QStringLiteral("Left"), TwipsText(g.x() * kTwipsPerPixel));
    Ini::Write(file, pos, QStringLiteral("Top"), TwipsText(g.y() * kTwipsPerPixel));
    Ini::Write(file, pos, QStringLiteral("Width"), TwipsText(g.width() * kTwipsPerPixel));
    Ini::Write(file, pos, QStringLiteral("Height"), TwipsText(g.height() * kTwipsPerPixel));
}

void SaveColWidthIni(QWidget *form, SpreadGrid *grid, int col)
{
    if (!grid->isVisible())
        return;
    ensureFolder();
    // The width is stored in the grid's own units through FormatValue, not in twips.
    Ini::Write(FormIniPath(form->objectName()), grid->objectName() + QStringLiteral("_ColsWidth"),
               QString::number(col), FormatValue(grid->ColWidth(col)));
}

void SaveSpreadIni_Gn(QWidget *form, SpreadGrid *grid, const QString &key, const QString &value)
{
    const QString file = FormIniPath(form->objectName());
    // A missing folder or a failed write is reported with code 75; nothing is retried.
    if (!ensureFolder() || !Ini::Write(file, grid->objectName() + QStringLiteral("_General"), key, value))
        ReportError(75, QStringLiteral("Path/File access error"), QStringLiteral("SaveSpreadIni_Gn"), UnitKind::Module,
                    unit());
}

void DelFormIni(const QString &formName)
{
    const QString file = FormIniPath(formName);
    // A missing file is not an error; only a file that exists but cannot be removed is reported.
    if (QFile::exists(file) && !QFile::remove(file))
        ReportError(75, QStringLiteral("Path/File access error"), QStringLiteral("DelFormIni"), UnitKind::Module,
                    unit());
}
