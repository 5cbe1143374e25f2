#include "printengine.h"

#include "app/messages.h"
#include "text/cp949.h"

#include <QPrinterInfo>
#include <cmath>
#include <memory>

namespace {

PrnState &State()
{
    static PrnState s;
    return s;
}

// The printer selected in this process; empty until the first selection
// (then the system's default applies).
QString &SelectedPrinter()
{
    static QString name;
    return name;
}

std::unique_ptr<PrinterSurface> &PrinterJob()
{
    static std::unique_ptr<PrinterSurface> job;
    return job;
}

const QString kModule = QStringLiteral("modVBPrint");

// Width on a page picture: half, rounded to the even neighbour at .5, at
// least one pixel.
int PictureWidth(int width)
{
    const int half = int(std::nearbyint(width / 2.0));
    return std::max(1, half);
}

} // namespace

const PrnState &PrnCurrentState()
{
    return State();
}

// ---- printers ------------------------------------------------------------

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString CurrentPrinterName()
{
    const QString &selected = SelectedPrinter();
    return selected.isEmpty() ? QPrinterInfo::defaultPrinterName() : selected;
}

bool SelectPrinterByName(const QString &name)
{
    for (const QString &printer : InstalledPrinters()) {
        if (printer == name) {
            SelectedPrinter() = printer;
            return true;
        }
    }
    return false;
}

void PrnRestorePrinter()
{
    PrnState &s = State();
    if (s.PrnSavedPrinter.isEmpty())
        return;
    SelectPrinterByName(s.PrnSavedPrinter);
    s.PrnSavedPrinter.clear();
    s.PrnTarget = nullptr;
}

PrinterSurface &CurrentPrinter()
{
    std::unique_ptr<PrinterSurface> &job = PrinterJob();
    const QString name = CurrentPrinterName();
    // A job that has not started yet follows a change of the current printer.
    if (!job || (!job->DocumentOpen() && job->Printer().printerName() != name))
        job = std::make_unique<PrinterSurface>(name);
    return *job;
}

Result PrinterEndDoc()
{
    std::unique_ptr<PrinterSurface> &job = PrinterJob();
    if (!job)
        return Result::Success();
    const Result ok = job->EndDoc();
    if (State().PrnTarget == job.get())
        State().PrnTarget = nullptr;
    job.reset();
    return ok;
}

void PrinterAbortDoc()
{
    std::unique_ptr<PrinterSurface> &job = PrinterJob();
    if (!job)
        return;
    job->AbortDoc();
    if (State().PrnTarget == job.get())
        State().PrnTarget = nullptr;
    job.reset();
}

// ---- set-up ----------------------------------------------------------------

void PrnInit(PrintSurface *target, const QString &printerName, double offsetX, double offsetY, int copies,
             int scaleMode, bool lineMode)
{
    PrnState &s = State();
    s.PrnOffsetX = offsetX;
    s.PrnOffsetY = offsetY;
    s.PrnSavedPrinter.clear();

    if (target) {
        s.PrnTarget = target;
        // A PDF file drawn by this routine is a document like a printed page.
        s.PrnToPrinter = target->IsPrinter();
    } else {
        s.PrnToPrinter = true;
        if (InstalledPrinters().isEmpty())
            ReportError(482, QStringLiteral("Printer error"), QStringLiteral("PrnInit"), UnitKind::Module, kModule);
        if (!printerName.isEmpty()) {
            s.PrnSavedPrinter = CurrentPrinterName();
            SelectPrinterByName(printerName);
        }
        PrinterSurface &printer = CurrentPrinter();
        s.PrnTarget = &printer;
        if (copies > 1)
            printer.Copies = copies;
    }

    PrintSurface &t = *s.PrnTarget;
    t.ScaleMode = scaleMode;
    t.FontName = QStringLiteral("굴림체");
    t.FontSize = 9;
    t.ForeColor = 0;
    t.FontBold = false;
    t.FontTransparent = true;

    if (s.PrnToPrinter) {
        t.SetTransparentBackground();
        const QString device = t.DeviceName();
        if (device.contains(QLatin1String("PDF")))
            t.Print(QString());
        if (device.contains(QLatin1String("FAX")))
            t.Print(QString());
    }
    s.PrnLineMode = lineMode;
}

// ---- primitives ----------------------------------------------------------------

void SetPrintPos(double y, double x)
{
    PrnState &s = State();
    if (!s.PrnTarget)
        return;
    if (y != 0)
        s.PrnTarget->CurrentY = s.PrnOffsetY + (s.PrnLineMode ? y / 6 : y);
    if (x != 0)
        s.PrnTarget->CurrentX = s.PrnOffsetX + (s.PrnLineMode ? x / 15 : x);
}

float PrnTextWidth(const QString &text)
{
    PrintSurface *t = State().PrnTarget;
    return t && !text.isEmpty() ? float(t->TextWidth(text)) : 0.0f;
}

float PrnTextHeight(const QString &text)
{
    PrintSurface *t = State().PrnTarget;
    return t && !text.isEmpty() ? float(t->TextHeight(text)) : 0.0f;
}

void SetPrintFont(int size, int boldMode)
{
    PrintSurface *t = State().PrnTarget;
    if (!t)
        return;
    t->FontSize = size;
    if (boldMode == 0)
        t->FontBold = false;
    else if (boldMode == 1)
        t->FontBold = true;
}

void PrintText_abs(double y, double x, const QString &text, int fontSize, bool bold, int align, double x2,
                   int wrapBytes, double spacing)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    if (fontSize != 0)
        SetPrintFont(fontSize, -1);
    t->FontBold = s.PrnToPrinter ? bold : false;

    if (!(y == 0 && x == 0)) {
        double w = PrnTextWidth(text);
        if (s.PrnLineMode)
            w *= 14.284;
        if (align == 1)
            x = x + ((x2 - x) - w) / 2;
        else if (align == 2)
            x = x2 - w;
    }

    if (wrapBytes != 0) {
        const QStringList lines = SplitByBytes(text, wrapBytes);
        if (lines.size() <= 1) {
            SetPrintPos(y, x);
            t->Print(text);
        } else {
            const double h = PrnTextHeight(text);
            y = y - (2.3 * h - h) / 2;
            SetPrintPos(y, x);
            t->Print(lines[0]);
            y = y + 1.3 * h;
            SetPrintPos(y, x);
            t->Print(lines[1]);
        }
    } else if (spacing == 0) {
        SetPrintPos(y, x);
        t->Print(text);
    } else {
        for (const QChar c : text) {
            SetPrintPos(y, x);
            t->Print(QString(c), false);
            x = x + spacing;
        }
    }
}

void PrintLine_abs(double y1, double x1, double y2, double x2, int width, long color, bool isBox)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    x1 += s.PrnOffsetX;
    x2 += s.PrnOffsetX;
    y1 += s.PrnOffsetY;
    y2 += s.PrnOffsetY;
    t->DrawWidth = s.PrnToPrinter ? width : PictureWidth(width);
    t->Line(x1, y1, x2, y2, color, isBox);
}

void PrintPicture_abs(const QImage &picture, double row, double col, float width, float height)
{
    PrnState &s = State();
    if (!s.PrnTarget)
        return;
    s.PrnTarget->PaintPicture(picture, s.PrnOffsetX + col / 15, s.PrnOffsetY + row / 6, width, height);
}

void PrintText2Line(const QString &text, int wrapBytes, double y, double x)
{
    const QStringList lines = SplitByBytes(text, wrapBytes);
    if (lines.size() >= 2) {
        PrintText_abs(y - 0.3, x, lines[0]);
        PrintText_abs(y + 0.7, x, lines[1]);
    } else {
        PrintText_abs(y + 0.2, x, lines.value(0));
    }
}

void PrintTextColor(double x, double y, const QString &text, long color, int size, bool bold)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    t->ForeColor = color;
    if (size > 0)
        t->FontSize = size;
    t->FontBold = s.PrnToPrinter ? bold : false;
    t->CurrentX = x;
    t->CurrentY = y;
    t->Print(text);
}

void PrintLineStyled(double x1, double y1, double x2, double y2, int width, long color, bool lineOnly,
                     int drawStyle)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    t->DrawWidth = s.PrnToPrinter ? width : PictureWidth(width);
    t->DrawStyle = drawStyle;
    t->Line(x1, y1, x2, y2, color, !lineOnly);
}
