#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class SpreadGrid;
class SpreadPreviewView;

// Shared procedures and state of grid printing: the header and footer that
// a caller's texts become, the per-window print settings, the printer a job
// goes to and the preview zoom.

// What a window asks of a grid print (the arguments of SpreadPreview).
// Margins in inches; printOT 1 portrait, 2 landscape; sTitleFont the title's
// size in points. iPrintScalingMethod 0 does not offer fitting the grid to
// the page. bPrintFoot adds the page line (bPageView: "Page: n/N") and the
// print date (bPageFootView) below sPrintFootText.
struct SpreadPrintArgs
{
    QString sRegKey;
    QString sTitle;
    QString sHeadLeft;
    QString sHeadCenter;
    int printOT = 1;
    double fLeft = 0.5, fRight = 0.5, fTop = 0.5, fBottom = 0.5;
    bool bPrintFoot = false;
    short iPrintScalingMethod = 0;
    QString sPrintFootText;
    bool bSkipPreview = false;
    short sTitleFont = 16;
    bool bPageView = true;
    bool bPageFootView = true;
};

// The arguments the program's list windows print with: the window's key and
// caption as title, the company at the left, portrait, margins 0.3 / 0.2 /
// 0.5 / 0.5 inches, no footer, fitting allowed, title size 16, page number and
// print date on.
SpreadPrintArgs ListPrintArgs(const QString &regKey, const QString &title, const QString &headLeft);

// The font table that starts every composed header and footer: font 1 the
// bold title font of titleSize points, 2 and 4 bold 10 points, 3 regular 10,
// 5 regular 9, all "굴림체".
QString PrintFontTable(int titleSize);
// The header: the title centred in font 1 (its "/" doubled), an empty line,
// then headLeft at the left in font 2 and headCenter centred in font 4.
QString SpreadHeaderText(const QString &title, const QString &headLeft, const QString &headCenter, int titleSize);
// The footer: footText (CR LF as new lines) when given, and with printFoot a
// line with "Page: n/N" at the left (pageView) and "출력일:" + today centred
// (pageFootView). "" when there is neither.
QString SpreadFooterText(const QString &footText, bool printFoot, bool pageView, bool pageFootView, int titleSize,
                         const QString &today);

// Print options of the print dialog, by index (setting "CheckBox_" + index).
enum SpreadPrintOption {
    OptColHeaders = 0,
    OptRowHeaders = 1,
    OptGridLines = 2,
    OptBorder = 3,
    OptDataOnly = 4,
    OptColor = 5,
    OptShadows = 6,
    OptFitToPage = 7,
    OptFooter = 8,
    OptionCount = 9
};
QString PrintOptionCaption(int index);

// Process-wide state of the print service, replaced by each SpreadPreview.
struct SpreadPrintState
{
    QString appName;                // SetAppName; "" until set
    SpreadGrid *grid = nullptr;     // the grid being printed
    QString regKey;                 // the caller's window key
    short scalingAllowed = 0;       // the caller's iPrintScalingMethod
    int zoomType = 8;               // preview zoom, 0 to 13
    QString footerText;             // the composed footer, for option 8
    QString jobPrinter;             // a printer chosen for this preview's jobs
    QPointer<SpreadPreviewView> view; // the open preview's page view
};
SpreadPrintState &PrintState();

// The settings application of grid printing: the application name + "_PritSetUp".
QString PrintSetupApp();
// Settings of the current window key.
QString GetPrintSetting(const QString &key, const QString &defaultValue);
void SavePrintSetting(const QString &key, const QString &value);
// The stored value of a print option ("1" or "0"); index 7 defaults to off.
bool PrintOptionSetting(int index);

// Gives the state's grid the caller's margins, orientation, header, footer
// and options, each as remembered for the window when it was changed there.
// today: the print date as the footer shows it.
void SetupSpreadPrint(const SpreadPrintArgs &args, const QString &today);
// Applies one print option to the grid as SetupSpreadPrint does.
void ApplyPrintOption(SpreadGrid *grid, int index, bool on);

// Preview zoom types 0 to 13: their labels, in order.
QStringList PreviewZoomLabels();
// Sets the open preview's view to the zoom type; a type outside 0 to 13
// changes nothing. Returns whether the type was valid.
bool ApplyPreviewZoom(int type);

// Printers. Jobs never change the system's default printer: they name their
// printer. "PC별프린터사용" (application title, "Config") = "1" prints on the
// printer remembered for this computer ("PC별프린터기기").
bool UsesComputerPrinter();
QString RememberedPrinter();
void RememberPrinter(const QString &name);
// The printer the next job goes to: the remembered one with the per-computer
// printer (when it is still installed), else the one chosen in this preview,
// else the system's default. "" when no printer is installed.
QString PrinterForJob();

// The printer chooser of "프린터 설정": the printer picked, "" when cancelled.
// Tests and unattended runs answer it through the hook.
using PrinterChooserHook = std::function<QString(const QString &preselected)>;
void SetPrinterChooserHook(PrinterChooserHook hook);
QString ChoosePrinter(QWidget *parent, const QString &preselected);
