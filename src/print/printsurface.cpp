/*
 * Implements the surfaces the print engine draws on. PrintSurface keeps the shared state (scale
 * mode, position, font, colour, pen) and turns scale units into device pixels through Dpi(). Its
 * Print, Line and PaintPicture calls forward to the subclass's DrawText, DrawLine and DrawPicture.
 * PainterSurface does that drawing with a QPainter its subclasses create on first use: PagePicture
 * paints into a white QImage, and PrinterSurface begins a QPrinter document on the first drawing
 * call and sends it on EndDoc or drops it on AbortDoc. RecordingSurface stores each call as an Op
 * and measures text on a one-pixel image set to its resolution.
 */
#include "printsurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// Scale units per inch; millimetres and any unknown mode use 25.4.
double UnitsPerInch(int scaleMode)
{
    switch (scaleMode) {
    case ScaleModes::Inch: return 1.0;
    case ScaleModes::Centimeter: return 2.54;
    default: return 25.4;
    }
}

// Where the form fonts are not installed, the fixed-width Korean font stands
// in for them: a Hangul syllable is exactly twice as wide as an ASCII
// character there, as the byte-width layouts assume.
const QString kFallbackFamily = QStringLiteral("NanumGothicCoding");

// Qt stores image resolution per metre: 96 dpi gives 96 / 0.0254 ≈ 3779.5, rounded to 3780.
int DotsPerMeter(double dpi)
{
    return int(std::lround(dpi / 0.0254));
}

// Maps the DrawStyle numbers to Qt pen styles; 0 and any value outside 1 to 5 draw solid.
Qt::PenStyle PenStyleOf(int drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

} // namespace

// Splits the number into channels: 0xFF0000 gives (0, 0, 255). Bits above the third byte are
// ignored.
QColor ColorOf(long color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// ---- PrintSurface ------------------------------------------------------------

double PrintSurface::PixelsPerUnit() const
{
    // For example, 600 dpi in centimetres gives 600 / 2.54 ≈ 236.2 pixels per unit.
    return Dpi() / UnitsPerInch(ScaleMode);
}

QFont PrintSurface::CurrentFont() const
{
    QFont font;
    // Qt tries the families in order, so the fallback applies only where FontName is not
    // available.
    font.setFamilies({FontName, kFallbackFamily});
    // QFont ignores a point size of 0 or less, so such a size is drawn at 1 pt instead.
    font.setPointSizeF(FontSize > 0 ? FontSize : 1);
    font.setBold(FontBold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

void PrintSurface::Print(const QString &text, bool newLine)
{
    // After a new line X returns to 0, the left edge, not to where the text started.
    DrawText(CurrentX, CurrentY, text);
    if (newLine) {
        CurrentY += TextHeight(text);
        CurrentX = 0;
    } else {
        CurrentX += TextWidth(text);
    }
}

double PrintSurface::TextWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(CurrentFont(), MetricsDevice());
    // The advance is measured in pixels on the metrics device, then divided by pixels per unit, so
    // the result is in the current scale unit.
    return fm.horizontalAdvance(text) / PixelsPerUnit();
}

double PrintSurface::TextHeight(const QString &) const
{
    // The height depends only on the font, not on the text.
    const QFontMetricsF fm(CurrentFont(), MetricsDevice());
    return fm.height() / PixelsPerUnit();
}

void PrintSurface::Line(double x1, double y1, double x2, double y2, long color, bool box)
{
    DrawLine(x1, y1, x2, y2, color, box);
}

void PrintSurface::PaintPicture(const QImage &picture, double x, double y, double width, double height)
{
    DrawPicture(picture, x, y, width, height);
}

// ---- PainterSurface ------------------------------------------------------------

PainterSurface::~PainterSurface() = default;

void PainterSurface::DrawText(double x, double y, const QString &text)
{
    // A null painter, from a printer that would not start, makes drawing a silent no-op.
    QPainter *p = Painter();
    if (!p || text.isEmpty())
        return;
    const double ppu = PixelsPerUnit();
    const QFont font = CurrentFont();
    p->setFont(font);
    const QFontMetricsF fm(font, p->device());
    const QPointF topLeft(x * ppu, y * ppu);
    // Opaque text gets a white rectangle behind it, as wide as the text's advance and as tall as
    // the font.
    if (!FontTransparent)
        p->fillRect(QRectF(topLeft, QSizeF(fm.horizontalAdvance(text), fm.height())), Qt::white);
    p->setPen(ColorOf(ForeColor));
    // (x, y) is the top-left corner, but QPainter places text by its baseline, so the ascent is
    // added.
    const double baseline = topLeft.y() + fm.ascent();
    if (!DrawsBlanks()) {
        // Each run between blanks at its own place, the blanks left out.
        qsizetype start = 0;
        // For "ab  cd", "ab" is drawn at the left edge and "cd" at the advance of "ab  ", so each
        // run starts where it would in the whole string.
        while (start < text.size()) {
            if (text.at(start) == QLatin1Char(' ')) {
                ++start;
                continue;
            }
            qsizetype end = text.indexOf(QLatin1Char(' '), start);
            if (end < 0)
                end = text.size();
            const double x0 = topLeft.x() + fm.horizontalAdvance(text.left(start));
            p->drawText(QPointF(x0, baseline), text.mid(start, end - start));
            start = end;
        }
        return;
    }
    p->drawText(QPointF(topLeft.x(), baseline), text);
}

void PainterSurface::DrawLine(double x1, double y1, double x2, double y2, long color, bool box)
{
    QPainter *p = Painter();
    // Style 5 means no pen, so the call returns before any pen is set up.
    if (!p || DrawStyle == 5)
        return;
    const double ppu = PixelsPerUnit();
    QPen pen(ColorOf(color));
    // DrawWidth is in device pixels and at least 1; at 600 dpi a width of 3 is 3/600 in.
    pen.setWidthF(std::max(1, DrawWidth));
    pen.setStyle(PenStyleOf(DrawStyle));
    // Square caps and mitre joins make rule ends and box corners meet fully instead of leaving
    // rounded or notched corners.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const QPointF a(x1 * ppu, y1 * ppu);
    const QPointF b(x2 * ppu, y2 * ppu);
    // normalized() accepts the corners in any order.
    if (box)
        p->drawRect(QRectF(a, b).normalized());
    else
        p->drawLine(a, b);
}

void PainterSurface::DrawPicture(const QImage &picture, double x, double y, double width, double height)
{
    QPainter *p = Painter();
    if (!p || picture.isNull())
        return;
    const double ppu = PixelsPerUnit();
    p->drawImage(QRectF(x * ppu, y * ppu, width * ppu, height * ppu), picture);
}

// ---- PagePicture ---------------------------------------------------------------

PagePicture::PagePicture(double dpi)
    : m_dpi(dpi),
      m_image(int(std::lround(kWidthTwips / 1440.0 * dpi)), int(std::lround(kHeightTwips / 1440.0 * dpi)),
              QImage::Format_RGB32)
{
    // Twips are 1/1440 in: 11880 / 1440 * 96 = 792 and 17280 / 1440 * 96 = 1152 pixels. The stored
    // resolution makes font metrics on this image match dpi.
    m_image.setDotsPerMeterX(DotsPerMeter(dpi));
    m_image.setDotsPerMeterY(DotsPerMeter(dpi));
    // A new QImage holds undefined pixels, so the page starts white only after this fill.
    m_image.fill(Qt::white);
}

PagePicture::~PagePicture()
{
    // The painter must end before the image it paints on is destroyed.
    if (m_painter)
        m_painter->end();
}

const QImage &PagePicture::Image()
{
    // Ending the painter completes pending drawing. A later drawing call begins a new painter on
    // the same image, so earlier content stays.
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    return m_image;
}

void PagePicture::Clear()
{
    // Ends any active painter before filling; the next drawing call begins a fresh painter.
    Image();
    m_image.fill(Qt::white);
}

const QPaintDevice *PagePicture::MetricsDevice() const
{
    return &m_image;
}

QPainter *PagePicture::Painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        // Rules stay crisp one-pixel lines; text and pictures are smoothed.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    return m_painter.get();
}

// ---- PrinterSurface --------------------------------------------------------------

PrinterSurface::PrinterSurface()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Sets A4 portrait at 600 dpi; Dpi() returns whatever resolution the printer then reports.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setResolution(600);
    m_printer->setDocName(QStringLiteral("견적서"));
}

PrinterSurface::PrinterSurface(const QString &printerName)
    : PrinterSurface()
{
    m_printer->setPrinterName(printerName);
    // setPrinterName may reset the page set-up to the printer's defaults.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setResolution(600);
}

std::unique_ptr<PrinterSurface> PrinterSurface::PdfFile(const QString &path)
{
    // The constructor is protected, so std::make_unique cannot reach it and new is used.
    std::unique_ptr<PrinterSurface> s(new PrinterSurface());
    QPrinter &printer = *s->m_printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full page with zero margins puts coordinate 0 at the paper's corner.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setResolution(600);
    printer.setCreator(QStringLiteral("OrvinEstimate"));
    return s;
}

PrinterSurface::~PrinterSurface()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QString PrinterSurface::DeviceName() const
{
    // Empty for PDF output, so a file is not taken for a named printer.
    return m_printer->outputFormat() == QPrinter::NativeFormat ? m_printer->printerName() : QString();
}

double PrinterSurface::Dpi() const
{
    return m_printer->resolution();
}

const QPaintDevice *PrinterSurface::MetricsDevice() const
{
    return m_printer.get();
}

void PrinterSurface::SetTransparentBackground()
{
    // Painter() may begin the document here; if it cannot, nothing changes.
    if (QPainter *p = Painter())
        p->setBackgroundMode(Qt::TransparentMode);
}

QPainter *PrinterSurface::Painter()
{
    // After a failed begin, every later call returns null without retrying, until EndDoc or
    // AbortDoc clears the flag.
    if (m_failed)
        return nullptr;
    if (!m_painter) {
        // The copy count must be set before begin, because it is fixed when the document starts.
        if (Copies > 1)
            m_printer->setCopyCount(Copies);
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get())) {
            m_failed = true;
            m_painter.reset();
            return nullptr;
        }
        m_painter->setRenderHint(QPainter::Antialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    return m_painter.get();
}

bool PrinterSurface::DocumentOpen() const
{
    return m_painter && m_painter->isActive();
}

Result PrinterSurface::EndDoc()
{
    // ok starts false when begin failed, and also turns false when end() fails or the printer
    // reports an error state.
    bool ok = !m_failed;
    if (m_painter) {
        ok = m_painter->end() && ok;
        m_painter.reset();
    }
    if (m_printer->printerState() == QPrinter::Error)
        ok = false;
    // Tells a printer that never started apart from one that failed while finishing, to choose the
    // message.
    const bool started = !m_failed;
    // Clearing the flag lets the same surface start a new document.
    m_failed = false;
    if (ok)
        return Result::Success();
    return Result::Refused(started ? QStringLiteral("프린터에 인쇄를 넘기지 못했습니다.")
                                   : QStringLiteral("프린터에서 인쇄를 시작할 수 없습니다."));
}

void PrinterSurface::AbortDoc()
{
    if (m_painter && m_painter->isActive()) {
        // The job is aborted before the painter ends, so the data is dropped instead of sent.
        m_printer->abort();
        m_painter->end();
    }
    // Reset even when not active, which also clears a failed begin.
    m_painter.reset();
    m_failed = false;
}

// ---- RecordingSurface --------------------------------------------------------------

RecordingSurface::RecordingSurface(bool printer, const QString &deviceName, double dpi)
    : m_printer(printer), m_deviceName(deviceName), m_dpi(dpi), m_metrics(1, 1, QImage::Format_RGB32)
{
    // A one-pixel image with this resolution lets QFontMetricsF measure at dpi without holding a
    // page-sized image.
    m_metrics.setDotsPerMeterX(DotsPerMeter(dpi));
    m_metrics.setDotsPerMeterY(DotsPerMeter(dpi));
}

RecordingSurface::~RecordingSurface() = default;

const QPaintDevice *RecordingSurface::MetricsDevice() const
{
    return &m_metrics;
}

void RecordingSurface::DrawText(double x, double y, const QString &text)
{
    // The font and colour are copied at call time, so later state changes do not alter a recorded
    // op.
    Op op;
    op.kind = OpKind::Text;
    op.x = x;
    op.y = y;
    op.text = text;
    op.fontName = FontName;
    op.fontSize = FontSize;
    op.bold = FontBold;
    op.color = ForeColor;
    ops.push_back(op);
}

void RecordingSurface::DrawLine(double x1, double y1, double x2, double y2, long color, bool box)
{
    Op op;
    op.kind = box ? OpKind::Box : OpKind::Line;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    op.width = DrawWidth;
    op.style = DrawStyle;
    ops.push_back(op);
}

void RecordingSurface::DrawPicture(const QImage &picture, double x, double y, double width, double height)
{
    Op op;
    op.kind = OpKind::Picture;
    op.x = x;
    op.y = y;
    op.x2 = x + width;
    op.y2 = y + height;
    op.pictureSize = picture.size();
    // Only the size and cache key are kept, not the image, so tests can compare which picture was
    // drawn and its pixel size.
    op.pictureKey = picture.cacheKey();
    ops.push_back(op);
}

std::vector<const RecordingSurface::Op *> RecordingSurface::Texts() const
{
    // The pointers point into ops and become invalid once ops grows or is cleared.
    std::vector<const Op *> out;
    for (const Op &op : ops)
        if (op.kind == OpKind::Text)
            out.push_back(&op);
    return out;
}

const RecordingSurface::Op *RecordingSurface::FindText(const QString &text) const
{
    for (const Op &op : ops)
        if (op.kind == OpKind::Text && op.text == text)
            return &op;
    return nullptr;
}

std::vector<const RecordingSurface::Op *> RecordingSurface::Lines() const
{
    std::vector<const Op *> out;
    for (const Op &op : ops)
        if (op.kind == OpKind::Line || op.kind == OpKind::Box)
            out.push_back(&op);
    return out;
}
