/*
 * A single lazily created cFpPreview starts spreadsheet printing. SpreadPreview writes the grid,
 * scaling method, registry key and zoom into the shared PrintState, calls SetupSpreadPrint, and
 * then either prints at once through PrintGridJob or opens the preview dialog. Destroying the
 * instance, through ReleaseFpPreview, resets that shared state.
 */
#include "cfppreview.h"

#include "app/messages.h"
#include "grid/frmspprint_preview.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QLocale>
#include <QPrinter>
#include <exception>
#include <memory>

namespace {

std::unique_ptr<cFpPreview> g_preview;

} // namespace

// The clock returns today by default; PrintDate formats it in the system locale's short format.
cFpPreview::cFpPreview()
    : m_clock([] { return QDate::currentDate(); })
{
}

cFpPreview::~cFpPreview()
{
    // The windows are created for each preview and gone when it closes;
    // what stays is the shared state.
    PrintState() = SpreadPrintState{};
}

void cFpPreview::SetAppName(const QString &sName)
{
    PrintState().appName = sName;
}

QString cFpPreview::PrintDate() const
{
    return QLocale::system().toString(m_clock(), QLocale::ShortFormat);
}

bool cFpPreview::SpreadPreview(SpreadGrid *grid, const SpreadPrintArgs &args)
{
    // A null grid fails without touching the shared state.
    if (!grid)
        return false;
    try {
        SpreadPrintState &state = PrintState();
        state.grid = grid;
        state.scalingAllowed = args.iPrintScalingMethod;
        // Each preview starts with no job printer chosen.
        state.jobPrinter.clear();
        grid->PrintSettings().scalingMethod = args.iPrintScalingMethod;
        // A missing program name only shows a message; the preview goes on.
        if (state.appName.isEmpty())
            MsgPlain(QStringLiteral("사용 프로그램이 설정되지 않았습니다."));
        state.regKey = args.sRegKey;
        SetupSpreadPrint(args, PrintDate());
        bool ok = false;
        // The setting is read as text, with "8" as the default; text that is not a number stores
        // -1.
        const int zoom = GetPrintSetting(QStringLiteral("PrintZoomType"), QStringLiteral("8")).trimmed().toInt(&ok);
        state.zoomType = ok ? zoom : -1;
        if (args.bSkipPreview) {
            grid->PrintSettings().type = SpreadPrintType::All;
            // Printing without a preview prints the whole grid, one copy.
            return PrintGridJob(grid, 1);
        }
        FrmSPPrint_Preview preview(grid->window());
        preview.exec();
        return preview.m_bPrintedOK;
    } catch (const std::exception &) {
        return false;
    }
}

cFpPreview *FpPreview()
{
    if (!g_preview)
        g_preview = std::make_unique<cFpPreview>();
    return g_preview.get();
}

void ReleaseFpPreview()
{
    g_preview.reset();
}

bool PrintGridJob(SpreadGrid *grid, int copies)
{
    const QString name = PrinterForJob();
    if (name.isEmpty()) {
        MsgWarn(QStringLiteral("설치된 프린터가 없습니다. 프린터를 설치한 뒤 다시 인쇄하세요."));
        return false;
    }
    // The job printer is set up from its stored paper size; the document name is the registry key,
    // or "grid" when the key is empty.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setPageSize(PrinterPaper(name));
    printer.setDocName(PrintState().regKey.isEmpty() ? QStringLiteral("grid") : PrintState().regKey);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = PrintSpreadSheet(*grid, printer, copies, &error);
    // The wait cursor is restored before any error message, which ends with the printer name.
    QApplication::restoreOverrideCursor();
    if (!ok)
        MsgWarn(error + QStringLiteral("\n(") + name + QStringLiteral(")"));
    return ok;
}
