/*
 * Builds a grid's print settings from a caller's SpreadPrintArgs and the settings stored per
 * window, and composes the header and footer in the grid's print markup. The PrintState()
 * singleton is shared state: SetupSpreadPrint reads its grid and scalingAllowed and stores the
 * composed footer, which ApplyPrintOption later restores for the footer option. Print settings are
 * keyed by appName + "_PritSetUp" with regKey as the section, so both must be set before any read.
 * Printer choice combines a per-computer setting, the preview's own choice and the system default.
 */
#include "modspreadprint.h"

#include "app/globals.h"
#include "app/settings.h"
#include "grid/spreadgrid.h"
#include "grid/spreadpreviewview.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

// The settings section of the printer keys.
const QString kConfig = QStringLiteral("Config");
// Empty means ChoosePrinter shows the real dialog.
PrinterChooserHook g_printerChooser;

QString Font(int n, const QString &size, bool bold)
{
    // The two-argument arg fills %1 and %2, and the next arg fills %3: Font(1, "16", true) gives
    // /fn"굴림체"/fz"16"/fb1/fu0/fs1.
    return QStringLiteral("/fn\"굴림체\"/fz\"%1\"/fb%2/fu0/fs%3").arg(size, bold ? QStringLiteral("1") : QStringLiteral("0")).arg(n);
}

} // namespace

QString PrintFontTable(int titleSize)
{
    // Fonts are numbered 1 to 5 in the order the header and footer codes /f1 to /f5 expect.
    return Font(1, QString::number(titleSize), true) + Font(2, QStringLiteral("10"), true) +
           Font(3, QStringLiteral("10"), false) + Font(4, QStringLiteral("10"), true) + Font(5, QStringLiteral("9"), false);
}

QString SpreadHeaderText(const QString &title, const QString &headLeft, const QString &headCenter, int titleSize)
{
    QString escaped = title;
    // A "/" in the title would start a markup code, so it is doubled: "A/B" becomes "A//B".
    escaped.replace(u'/', QStringLiteral("//"));
    return PrintFontTable(titleSize) + QStringLiteral("/c/f1") + escaped + QStringLiteral("/n/n/f2/l") + headLeft +
           QStringLiteral("/f4/c") + headCenter + QStringLiteral("/n");
}

QString SpreadFooterText(const QString &footText, bool printFoot, bool pageView, bool pageFootView, int titleSize,
                         const QString &today)
{
    const QString table = PrintFontTable(titleSize);
    QString footer;
    // Only CR LF pairs become "/n"; a lone LF stays as it is.
    if (!footText.isEmpty())
        footer = table + QStringLiteral("/n/n/f2/l") + QString(footText).replace(QStringLiteral("\r\n"), QStringLiteral("/n"));
    if (printFoot) {
        // Both page-line variants end with "/", and that slash completes the "f5" here into "/f5":
        // a full line reads /n/f3/lPage: /p///pc//f5/c출력일: and then today.
        const QString date = pageFootView ? QStringLiteral("f5/c출력일:") + today : QStringLiteral("f5/c");
        footer += table + (pageView ? QStringLiteral("/n/f3/lPage: /p///pc/") : QStringLiteral("/n/")) + date;
    }
    return footer;
}

QString PrintOptionCaption(int index)
{
    // Captions are indexed by SpreadPrintOption, so their order must match the enum.
    static const char *captions[OptionCount] = {"열 헤더", "행 헤더", "그리드 라인", "테두리", "데이터셀만",
                                                "색상",    "그림자",  "페이지 맞춤", "꼬릿말"};
    // An index outside 0 to 8 gives "".
    return index >= 0 && index < OptionCount ? QString::fromUtf8(captions[index]) : QString();
}

SpreadPrintState &PrintState()
{
    // A function-local static, so every caller shares one state for the whole process.
    static SpreadPrintState state;
    return state;
}

QString PrintSetupApp()
{
    // Before appName is set this is just "_PritSetUp".
    return PrintState().appName + QStringLiteral("_PritSetUp");
}

QString GetPrintSetting(const QString &key, const QString &defaultValue)
{
    // The window key is the section, so each calling window keeps its own print settings.
    return GetSetting(PrintSetupApp(), PrintState().regKey, key, defaultValue);
}

void SavePrintSetting(const QString &key, const QString &value)
{
    SaveSetting(PrintSetupApp(), PrintState().regKey, key, value);
}

bool PrintOptionSetting(int index)
{
    // Every option defaults to on except fit-to-page; only exactly "1", after trimming, counts as
    // on.
    const QString value = GetPrintSetting(QStringLiteral("CheckBox_%1").arg(index),
                                          index == OptFitToPage ? QStringLiteral("0") : QStringLiteral("1"));
    return value.trimmed() == QStringLiteral("1");
}

void ApplyPrintOption(SpreadGrid *grid, int index, bool on)
{
    SpreadPrintSettings &ps = grid->PrintSettings();
    switch (index) {
    case OptColHeaders: ps.colHeaders = on; break;
    case OptRowHeaders: ps.rowHeaders = on; break;
    case OptGridLines: ps.gridLines = on; break;
    case OptBorder: ps.border = on; break;
    // The flag is ignored here: useDataMax always becomes false.
    case OptDataOnly: ps.useDataMax = false; break; // remembered only
    case OptColor: ps.color = on; break;
    case OptShadows: ps.shadows = on; break;
    // When on, the caller's scaling method is used, but at least 1: an allowed value of 2 stays 2,
    // and 0 becomes 1. When off, 0.
    case OptFitToPage: ps.scalingMethod = on ? std::max<short>(1, PrintState().scalingAllowed) : 0; break;
    // Turning the footer on brings back the footer that SetupSpreadPrint composed, so that must
    // have run first.
    case OptFooter: ps.footer = on ? PrintState().footerText : QString(); break;
    default: break;
    }
}

namespace {

// A setting read as a number; the default when it is not one.
double NumberSetting(const QString &key, double defaultValue)
{
    bool ok = false;
    // A missing key parses the default back; text that is not a number also gives the default.
    const double v = GetPrintSetting(key, QString::number(defaultValue)).trimmed().toDouble(&ok);
    return ok ? v : defaultValue;
}

} // namespace

void SetupSpreadPrint(const SpreadPrintArgs &args, const QString &today)
{
    SpreadPrintState &state = PrintState();
    SpreadGrid *grid = state.grid;
    // Nothing happens until a preview has stored its grid in the state.
    if (!grid)
        return;
    SpreadPrintSettings &ps = grid->PrintSettings();
    // 1440 twips per inch: a 0.3-inch margin becomes 432.
    auto twips = [](double inches) { return int(std::lround(inches * 1440)); };
    ps.marginTop = twips(NumberSetting(QStringLiteral("PrintMarginTop"), args.fTop));
    ps.marginBottom = twips(NumberSetting(QStringLiteral("PrintMarginBottom"), args.fBottom));
    ps.marginLeft = twips(NumberSetting(QStringLiteral("PrintMarginLeft"), args.fLeft));
    ps.marginRight = twips(NumberSetting(QStringLiteral("PrintMarginRight"), args.fRight));
    const int orientation = int(NumberSetting(QStringLiteral("PrintOrientation"), args.printOT));
    // Any value other than 2, including an unreadable one, prints portrait.
    ps.orientation = orientation == 2 ? 2 : 1;
    // true only while no orientation has been stored for this window.
    ps.orientationFits = GetPrintSetting(QStringLiteral("PrintOrientation"), QString()).trimmed().isEmpty();

    ps.header = SpreadHeaderText(args.sTitle, args.sHeadLeft, args.sHeadCenter, args.sTitleFont);
    ps.footer = SpreadFooterText(args.sPrintFootText, args.bPrintFoot, args.bPageView, args.bPageFootView,
                                 args.sTitleFont, today);
    // Stored before the options are applied, so a footer option turned back on later can restore
    // it.
    state.footerText = ps.footer;

    bool options[OptionCount];
    for (int i = 0; i < OptionCount; ++i)
        options[i] = i == OptFitToPage ? false : PrintOptionSetting(i);
    if (state.scalingAllowed != 0) {
        options[OptFitToPage] = PrintOptionSetting(OptFitToPage);
        ApplyPrintOption(grid, OptFitToPage, options[OptFitToPage]);
    } else {
        ps.scalingMethod = 0;
    }
    ps.type = SpreadPrintType::All;
    // Data-only and footer are not applied here; the footer is handled just below, and data-only
    // always ends as false.
    for (int i : {OptColHeaders, OptRowHeaders, OptBorder, OptColor, OptGridLines, OptShadows})
        ApplyPrintOption(grid, i, options[i]);
    ps.useDataMax = false;
    if (!options[OptFooter])
        ps.footer.clear();
}

QStringList PreviewZoomLabels()
{
    return {QStringLiteral("200%"),       QStringLiteral("150%"),      QStringLiteral("100%"),
            QStringLiteral("75%"),        QStringLiteral("50%"),       QStringLiteral("25%"),
            QStringLiteral("10%"),        QStringLiteral("Page Width"), QStringLiteral("Page Height"),
            QStringLiteral("Whole Page"), QStringLiteral("Two Pages"), QStringLiteral("Three Pages"),
            QStringLiteral("Four Pages"), QStringLiteral("Six Pages")};
}

bool ApplyPreviewZoom(int type)
{
    // The range 0 to 13 matches the 14 labels of PreviewZoomLabels.
    if (type < 0 || type > 13)
        return false;
    // The QPointer is null when no preview is open or it has been closed; the type still counts as
    // valid.
    if (SpreadPreviewView *view = PrintState().view)
        view->SetZoomType(type);
    return true;
}

bool UsesComputerPrinter()
{
    // Read under the program's title, unlike the remembered printer, which is kept under
    // PrintSetupApp.
    return GetSetting(g_sAppTitle, kConfig, QStringLiteral("PC별프린터사용"), QStringLiteral("0")).trimmed() ==
           QStringLiteral("1");
}

QString RememberedPrinter()
{
    // Without a stored name, the system's default printer is used.
    return GetSetting(PrintSetupApp(), kConfig, QStringLiteral("PC별프린터기기"), QPrinterInfo::defaultPrinterName());
}

void RememberPrinter(const QString &name)
{
    SaveSetting(PrintSetupApp(), kConfig, QStringLiteral("PC별프린터기기"), name);
}

QString PrinterForJob()
{
    // With no printers at all, the job gets "" whatever is remembered.
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty())
        return QString();
    if (UsesComputerPrinter()) {
        const QString remembered = RememberedPrinter();
        // In per-computer mode the preview's own choice is never used: a remembered printer that
        // is gone falls straight to the default.
        if (installed.contains(remembered))
            return remembered;
    } else if (installed.contains(PrintState().jobPrinter)) {
        return PrintState().jobPrinter;
    }
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // With no system default, the first installed printer is used.
    return fallback.isEmpty() ? installed.first() : fallback;
}

void SetPrinterChooserHook(PrinterChooserHook hook)
{
    g_printerChooser = std::move(hook);
}

QString ChoosePrinter(QWidget *parent, const QString &preselected)
{
    // A set hook answers without opening any dialog.
    if (g_printerChooser)
        return g_printerChooser(preselected);
    QPrinter printer;
    if (!preselected.isEmpty())
        printer.setPrinterName(preselected);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("프린터 설정"));
    // Only the printer is chosen here; range and copies are the print dialog's.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // The name the dialog left on the printer object.
    return printer.printerName();
}

SpreadPrintArgs ListPrintArgs(const QString &regKey, const QString &title, const QString &headLeft)
{
    SpreadPrintArgs a;
    a.sRegKey = regKey;
    a.sTitle = title;
    a.sHeadLeft = headLeft;
    a.printOT = 1;
    // The comma operator sets the four margins in order, as separate statements would.
    a.fLeft = 0.3, a.fRight = 0.2, a.fTop = 0.5, a.fBottom = 0.5;
    a.bPrintFoot = false;
    // 1 lets the print dialog offer fitting the grid to the page.
    a.iPrintScalingMethod = 1;
    a.sTitleFont = 16;
    a.bPageView = a.bPageFootView = true;
    return a;
}
