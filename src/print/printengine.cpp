/*
 * Drives printing and preview through one process-wide PrnState. PrnInit picks the target surface,
 * either a caller's PrintSurface or the current printer job, and resets its font and colour. The
 * primitives then draw on State().PrnTarget and draw nothing while it is null. Positions pass
 * through PrnOffsetX/Y and, in line mode, are divided by 15 across and 6 down. The printer job
 * lives in a static unique_ptr: CurrentPrinter creates or replaces it, and PrinterEndDoc or
 * PrinterAbortDoc destroy it and clear PrnTarget when it points there. The Fit functions print
 * text as usual when its visible part stays inside a box; otherwise FitText and PlaceFitted set it
 * anew.
 */
#include "printengine.h"

#include "app/messages.h"
#include "text/cp949.h"
#include "textfit/textfit.h"

#include <QPrinterInfo>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

PrnState &State()
{
    // Function-local statics are built on first use and live until the process exits.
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
    // Example: 3 gives 2, 5 gives 2 (2.5 rounds to even), and 1 gives 0, raised to 1.
    const int half = int(std::nearbyint(width / 2.0));
    return std::max(1, half);
}

double UnitsPerMm(int scaleMode)
{
    // Surface units in one millimetre: 0.1 cm or 1/25.4 inch. Any other scale mode counts as
    // millimetres.
    switch (scaleMode) {
    case ScaleModes::Inch: return 1 / 25.4;
    case ScaleModes::Centimeter: return 0.1;
    default: return 1;
    }
}

// A position argument in surface units, as SetPrintPos places it.
double SurfaceX(const PrnState &s, double x)
{
    // Example: in line mode x = 150 becomes the offset plus 10; outside line mode the value is
    // used as given.
    return s.PrnOffsetX + (s.PrnLineMode ? x / 15 : x);
}

double SurfaceY(const PrnState &s, double y)
{
    return s.PrnOffsetY + (s.PrnLineMode ? y / 6 : y);
}

// The box less the margin at its sides, in surface units. A line of text is
// as tall as its em box, whose ascent and descent already keep the glyphs
// off the rules above and below.
QRectF InnerBox(const PrnState &s, const PrnBox &box)
{
    // kPrnBoxMarginMm is converted to the surface's scale mode before it is taken off the left and
    // right.
    const double m = kPrnBoxMarginMm * UnitsPerMm(s.PrnTarget->ScaleMode);
    return QRectF(QPointF(SurfaceX(s, box.x1) + m, SurfaceY(s, box.y1)),
                  QPointF(SurfaceX(s, box.x2) - m, SurfaceY(s, box.y2)));
}

TextMeasure SurfaceMeasure(PrintSurface &t)
{
    TextMeasure m;
    // Each measure sets the size, measures, and restores it, so FitText can try sizes without
    // changing the surface's font. The lambdas hold t by reference and must not outlive it.
    m.width = [&t](const QString &text, double size) {
        const double own = t.FontSize;
        t.FontSize = size;
        const double w = t.TextWidth(text);
        t.FontSize = own;
        return w;
    };
    m.height = [&t](double size) {
        const double own = t.FontSize;
        t.FontSize = size;
        const double h = t.TextHeight(QString());
        t.FontSize = own;
        return h;
    };
    return m;
}

// What of a text drawn at x shows: the text without its blanks at either end,
// and where it starts.
struct Visible
{
    QString text;
    double left = 0, width = 0;
};

Visible VisiblePart(PrintSurface &t, const QString &text, double x)
{
    // Only spaces are trimmed. Example: "  ab " gives "ab", starting at x plus the width of two
    // spaces.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    Visible v;
    v.text = text.mid(first, last - first);
    v.left = x + t.TextWidth(text.left(first));
    v.width = t.TextWidth(v.text);
    return v;
}

// Whether a text printed with its top-left corner at (x, top) lies inside
// inner: its advance across, its glyphs up and down (the em box reaches
// below most glyphs, and the layouts set lines closer than it).
bool Inside(PrintSurface &t, const QRectF &inner, const Visible &v, double top)
{
    constexpr double eps = 1e-6;
    // eps absorbs rounding across. Vertically, the ink may overrun the box by kPrnInkTouchMm
    // converted to surface units.
    const double touch = kPrnInkTouchMm * UnitsPerMm(t.ScaleMode);
    const QRectF ink = t.InkBounds(v.text);
    return v.left >= inner.left() - eps && v.left + v.width <= inner.right() + eps
        && top + ink.top() >= inner.top() - touch && top + ink.bottom() <= inner.bottom() + touch;
}

// Sets text anew into inner: the fitting rule, then each line at its place.
void DrawFitted(PrintSurface &t, QRectF inner, const QString &text, FitAlign align, double centreY)
{
    const TextMeasure m = SurfaceMeasure(t);
    // A negative room becomes 0 before fitting, and the current font size is FitText's starting
    // size.
    const FittedText fitted = FitText(text, std::max(0.0, inner.width()), std::max(0.0, inner.height()), t.FontSize, m);
    const double own = t.FontSize;
    t.FontSize = fitted.size;
    // TextRefitted stays set only while the fitted lines print, and the caller's font size comes
    // back afterwards.
    t.TextRefitted = true;
    for (const PlacedLine &line : PlaceFitted(fitted, inner, align, centreY, m)) {
        t.CurrentX = line.x;
        t.CurrentY = line.y;
        t.Print(line.text);
    }
    t.TextRefitted = false;
    t.FontSize = own;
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
    // Until a printer is selected, the system default is reported, so the name can differ between
    // calls.
    return selected.isEmpty() ? QPrinterInfo::defaultPrinterName() : selected;
}

bool SelectPrinterByName(const QString &name)
{
    // Only an exact name among the installed printers is accepted. Otherwise the selection stays
    // as it was and false is returned.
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
    // Nothing happens unless PrnInit saved a printer. The target is cleared as well, since it was
    // that printer's job.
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
    // PrnTarget is cleared before the reset, so it never points at the destroyed job. With no job,
    // the result is Success.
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
        // A given target is used as it is, and printerName and copies are then not used.
        s.PrnTarget = target;
        // A PDF file drawn by this routine is a document like a printed page.
        s.PrnToPrinter = target->IsPrinter();
    } else {
        s.PrnToPrinter = true;
        // Having no installed printer is reported but does not stop the set-up.
        if (InstalledPrinters().isEmpty())
            ReportError(482, QStringLiteral("Printer error"), QStringLiteral("PrnInit"), UnitKind::Module, kModule);
        if (!printerName.isEmpty()) {
            // The previous choice is saved for PrnRestorePrinter. An unknown name leaves the
            // current printer selected.
            s.PrnSavedPrinter = CurrentPrinterName();
            SelectPrinterByName(printerName);
        }
        PrinterSurface &printer = CurrentPrinter();
        s.PrnTarget = &printer;
        // Copies is set only above 1, so a count set earlier on a reused job stays.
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
        // A device whose name contains PDF or FAX gets an empty Print before any drawing.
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
    // A zero coordinate leaves that axis where it is, so 0 itself cannot be reached through this
    // call.
    if (y != 0)
        s.PrnTarget->CurrentY = s.PrnOffsetY + (s.PrnLineMode ? y / 6 : y);
    if (x != 0)
        s.PrnTarget->CurrentX = s.PrnOffsetX + (s.PrnLineMode ? x / 15 : x);
}

float PrnTextWidth(const QString &text)
{
    PrintSurface *t = State().PrnTarget;
    // Empty text or no target measures 0 without calling the surface.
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
    // Any boldMode other than 0 or 1, such as the -1 the text routines pass, keeps the current
    // boldness.
    if (boldMode == 0)
        t->FontBold = false;
    else if (boldMode == 1)
        t->FontBold = true;
}

// Where a text starts between x and x2 for align (0 left, 1 centre, 2 right),
// in the current font.
static double AlignedTextX(const PrnState &s, const QString &text, double x, double x2, int align)
{
    double w = PrnTextWidth(text);
    // In line mode the width is scaled by a fixed factor before it is set against x and x2.
    if (s.PrnLineMode)
        w *= 14.284;
    // Example: x = 10, x2 = 50 and width 20 give a start of 20 when centred and 30 when
    // right-aligned.
    if (align == 1)
        return x + ((x2 - x) - w) / 2;
    if (align == 2)
        return x2 - w;
    return x;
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
    // Bold applies only on printers; a non-printer target always draws regular weight.
    t->FontBold = s.PrnToPrinter ? bold : false;

    // When y and x are both 0, alignment is skipped and SetPrintPos keeps the current position, so
    // the text continues where the last print left off.
    if (!(y == 0 && x == 0))
        x = AlignedTextX(s, text, x, x2, align);

    if (wrapBytes != 0) {
        // Only the first two wrapped lines are printed.
        const QStringList lines = SplitByBytes(text, wrapBytes);
        if (lines.size() <= 1) {
            SetPrintPos(y, x);
            t->Print(text);
        } else {
            const double h = PrnTextHeight(text);
            // Example: with line height 4, the first line rises 2.6 and the second sits 5.2 below
            // it, so the pair is centred where one line would be.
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
        // With spacing set, each character is placed on its own, and x advances by spacing
        // whatever the character's width.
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
    // Offsets are added but line-mode scaling is not, so the coordinates are surface units.
    x1 += s.PrnOffsetX;
    x2 += s.PrnOffsetX;
    y1 += s.PrnOffsetY;
    y2 += s.PrnOffsetY;
    // Non-printer targets get half the width, through PictureWidth.
    t->DrawWidth = s.PrnToPrinter ? width : PictureWidth(width);
    t->Line(x1, y1, x2, y2, color, isBox);
}

void PrintPicture_abs(const QImage &picture, double row, double col, float width, float height)
{
    PrnState &s = State();
    if (!s.PrnTarget)
        return;
    // The picture position is always divided by 15 and 6, whether line mode is on or not.
    s.PrnTarget->PaintPicture(picture, s.PrnOffsetX + col / 15, s.PrnOffsetY + row / 6, width, height);
}

void PrintText2Line(const QString &text, int wrapBytes, double y, double x)
{
    const QStringList lines = SplitByBytes(text, wrapBytes);
    if (lines.size() >= 2) {
        // Two lines go 0.3 above and 0.7 below y. A single line, or an empty list printed as empty
        // text, goes 0.2 below.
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
    // Coordinates reach the surface without offsets or line-mode scaling, and the colour stays set
    // for later text.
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
    // Unlike PrintLine_abs, no offset is added, and the draw style stays set afterwards.
    t->DrawWidth = s.PrnToPrinter ? width : PictureWidth(width);
    t->DrawStyle = drawStyle;
    t->Line(x1, y1, x2, y2, color, !lineOnly);
}

void PrintTextFit(const PrnBox &box, double y, double x, const QString &text, int fontSize, bool bold, int align,
                  double x2)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    if (fontSize != 0)
        SetPrintFont(fontSize, -1);
    t->FontBold = s.PrnToPrinter ? bold : false;

    // Where PrintText_abs would put it.
    const double ax = (y == 0 && x == 0) ? x : AlignedTextX(s, text, x, x2, align);
    const QRectF inner = InnerBox(s, box);
    const double top = SurfaceY(s, y);
    const double h = t->TextHeight(text);
    const Visible v = VisiblePart(*t, text, SurfaceX(s, ax));
    // Blank or fitting text prints exactly as PrintText_abs would; fontSize 0 there keeps the font
    // set above.
    if (v.text.isEmpty() || Inside(*t, inner, v, top)) {
        PrintText_abs(y, x, text, 0, bold, align, x2);
        return;
    }
    // A box's refitAlign of 0 or more overrides the text's own alignment.
    const int how = box.refitAlign >= 0 ? box.refitAlign : align;
    // A left-aligned text keeps its own start where the box allows (item
    // names under their column's caption); the others use the whole box.
    QRectF room = inner;
    if (how == 0)
        room.setLeft(std::clamp(v.left, inner.left(), inner.right()));
    DrawFitted(*t, room, v.text, how == 0 ? FitAlign::Left : how == 2 ? FitAlign::Right : FitAlign::Centre,
               top + h / 2);
}

void PrintLinesFit(const PrnBox &box, const QStringList &lines, const std::vector<double> &ys, double x,
                   const QString &whole)
{
    PrnState &s = State();
    PrintSurface *t = s.PrnTarget;
    if (!t)
        return;
    const QRectF inner = InnerBox(s, box);
    const double h = t->TextHeight(whole);
    // Lines beyond the rows given are left out, as PrintText2Line does.
    const qsizetype shown = std::min(lines.size(), qsizetype(ys.size()));
    bool fits = true;
    for (qsizetype i = 0; fits && i < shown; ++i) {
        const Visible v = VisiblePart(*t, lines[i], SurfaceX(s, x));
        // The check stops at the first line that does not fit.
        fits = v.text.isEmpty() || Inside(*t, inner, v, SurfaceY(s, ys[size_t(i)]));
    }
    if (fits) {
        for (qsizetype i = 0; i < shown; ++i) {
            SetPrintPos(ys[size_t(i)], x);
            t->Print(lines[i]);
        }
        return;
    }
    const Visible v = VisiblePart(*t, whole, SurfaceX(s, x));
    QRectF room = inner;
    room.setLeft(std::clamp(v.left, inner.left(), inner.right()));
    // On failure the whole text is refitted left-aligned around the first row's middle; with no
    // rows, y 0 is used.
    DrawFitted(*t, room, v.text, FitAlign::Left, SurfaceY(s, ys.empty() ? 0 : ys.front()) + h / 2);
}

void PrintText2LineFit(const PrnBox &box, const QString &text, int wrapBytes, double y, double x)
{
    PrnState &s = State();
    if (!s.PrnTarget)
        return;
    s.PrnTarget->FontBold = false; // as PrintText2Line sets it
    const QStringList lines = SplitByBytes(text, wrapBytes);
    // The rows repeat PrintText2Line's offsets, so text that fits lands exactly where that
    // function would put it.
    if (lines.size() >= 2)
        PrintLinesFit(box, lines, {y - 0.3, y + 0.7}, x, text);
    else
        PrintLinesFit(box, lines, {y + 0.2}, x, text);
}
