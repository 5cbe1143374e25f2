#pragma once

#include "app/result.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

// Scale modes of a drawing surface, with the numbers the layouts pass.
namespace ScaleModes {
constexpr int Inch = 5;
constexpr int Millimeter = 6;
constexpr int Centimeter = 7;
} // namespace ScaleModes

// One drawing surface of the print engine: a page with a current position, a
// current font, colour and pen, measured in the surface's scale unit
// (millimetres, centimetres or inches from the top-left corner of the
// printable area). The engine draws every page through this interface; the
// implementations are the page picture (a QImage), the printer (QPrinter, also
// writing PDF files) and a recording surface for tests.
class PrintSurface
{
public:
    virtual ~PrintSurface() = default;

    // True for the printer and for documents (bold text, full pen widths);
    // false for a page picture shown on screen.
    virtual bool IsPrinter() const = 0;
    // The printer's device name; empty for pictures and files.
    virtual QString DeviceName() const { return QString(); }

    // ---- state the engine sets and reads -----------------------------------
    int ScaleMode = ScaleModes::Millimeter; // 5 inch, 6 mm, 7 cm
    double CurrentX = 0;                    // scale units
    double CurrentY = 0;
    QString FontName = QStringLiteral("굴림체");
    double FontSize = 9;                    // points
    bool FontBold = false;
    bool FontTransparent = true;
    long ForeColor = 0;                     // red + 256 * green + 65536 * blue
    int DrawWidth = 1;                      // device pixels
    int DrawStyle = 0;                      // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int Copies = 1;

    // Prints text at the current position. With newLine the position then
    // moves to the left edge of the next line (down by the text height);
    // without it, right by the text's width.
    void Print(const QString &text, bool newLine = true);
    // Width and height of text in scale units with the current font.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;
    // A line from (x1, y1) to (x2, y2), or the unfilled rectangle with these
    // corners, in colour, DrawWidth and DrawStyle.
    void Line(double x1, double y1, double x2, double y2, long color, bool box);
    // The picture scaled into the rectangle (x, y, width, height).
    void PaintPicture(const QImage &picture, double x, double y, double width, double height);
    // Text drawn after this call leaves the background as it is.
    virtual void SetTransparentBackground() {}

    // Device pixels per scale unit.
    double PixelsPerUnit() const;
    // The font the current state names, as Qt draws it (the form fonts fall
    // back to Nanum Gothic Coding where they are not installed).
    QFont CurrentFont() const;

protected:
    // Device resolution in pixels per inch.
    virtual double Dpi() const = 0;
    // The device that measures text (its logical DPI equals Dpi()).
    virtual const QPaintDevice *MetricsDevice() const = 0;
    // Drawing, in scale units; (x, y) is the top-left corner of the text.
    virtual void DrawText(double x, double y, const QString &text) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, long color, bool box) = 0;
    virtual void DrawPicture(const QImage &picture, double x, double y, double width, double height) = 0;
};

// A surface drawn with QPainter on a paint device.
class PainterSurface : public PrintSurface
{
public:
    ~PainterSurface() override;

protected:
    // The painter, begun on first use; null when the device refuses to start.
    virtual QPainter *Painter() = 0;
    // False where blanks are left out of the drawn text and each run of
    // other characters is placed on its own: in PDF output Qt maps the blank
    // glyph of the form font back to U+0001 (the font's cmap shares it), so
    // a drawn blank would come out of the document as a control character.
    virtual bool DrawsBlanks() const { return true; }
    void DrawText(double x, double y, const QString &text) override;
    void DrawLine(double x1, double y1, double x2, double y2, long color, bool box) override;
    void DrawPicture(const QImage &picture, double x, double y, double width, double height) override;
};

// The page picture: an in-memory image of 8.25 x 12 inches (11880 x 17280
// twips), white, at dpi pixels per inch (96 by default: 792 x 1152 pixels,
// one pixel per 15 twips, as the preview shows it).
class PagePicture : public PainterSurface
{
public:
    explicit PagePicture(double dpi = 96);
    ~PagePicture() override;

    bool IsPrinter() const override { return false; }
    // The picture as drawn so far (ends the painting).
    const QImage &Image();
    // Clears the picture to white (a new page).
    void Clear();

    static constexpr int kWidthTwips = 11880;
    static constexpr int kHeightTwips = 17280;

protected:
    double Dpi() const override { return m_dpi; }
    const QPaintDevice *MetricsDevice() const override;
    QPainter *Painter() override;

private:
    double m_dpi;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// The printer: a CUPS printer through QPrinter, or a PDF file written by the
// same routine. The document starts with the first output and ends with
// EndDoc().
class PrinterSurface : public PainterSurface
{
public:
    // The CUPS printer of that device name, at 600 dpi (the line widths are
    // device pixels, as on a laser printer).
    explicit PrinterSurface(const QString &printerName);
    // A PDF file of one A4 page without margins, at 600 dpi.
    static std::unique_ptr<PrinterSurface> PdfFile(const QString &path);
    ~PrinterSurface() override;

    bool IsPrinter() const override { return true; }
    QString DeviceName() const override;
    void SetTransparentBackground() override;
    bool DrawsBlanks() const override { return false; }

    // Ends the document and hands it to the printer (or closes the file).
    // Failed when the printer refused to start or to finish the document,
    // its text saying which. A document without output sends nothing.
    Result EndDoc();
    // Drops the document: nothing reaches the printer.
    void AbortDoc();
    // True once output has started and until EndDoc.
    bool DocumentOpen() const;
    QPrinter &Printer() { return *m_printer; }

protected:
    PrinterSurface();
    double Dpi() const override;
    const QPaintDevice *MetricsDevice() const override;
    QPainter *Painter() override;

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;
    bool m_copiesApplied = false;
};

// A surface that records what is drawn on it, in scale units, and measures
// text as the page picture would at the given resolution. Tests read the
// positions from it instead of reading pixels.
class RecordingSurface : public PrintSurface
{
public:
    enum class OpKind { Text, Line, Box, Picture };
    struct Op
    {
        OpKind kind = OpKind::Text;
        double x = 0, y = 0;   // text: top-left; line/box: first point; picture: top-left
        double x2 = 0, y2 = 0; // line/box: second point; picture: right/bottom edge
        QString text;
        QString fontName;
        double fontSize = 0;
        bool bold = false;
        long color = 0;
        int width = 0;         // DrawWidth of lines and boxes
        int style = 0;         // DrawStyle of lines and boxes
        QSize pictureSize;     // pixels of a painted picture
        qint64 pictureKey = 0; // its QImage::cacheKey()
    };

    // printer: behave as the printer (true) or as a page picture (false).
    explicit RecordingSurface(bool printer = false, const QString &deviceName = QString(), double dpi = 600);
    ~RecordingSurface() override;

    bool IsPrinter() const override { return m_printer; }
    QString DeviceName() const override { return m_deviceName; }

    std::vector<Op> ops;
    // The texts drawn, in order (empty texts included).
    std::vector<const Op *> Texts() const;
    // The first text op whose text equals text; null when none.
    const Op *FindText(const QString &text) const;
    std::vector<const Op *> Lines() const; // lines and boxes

protected:
    double Dpi() const override { return m_dpi; }
    const QPaintDevice *MetricsDevice() const override;
    void DrawText(double x, double y, const QString &text) override;
    void DrawLine(double x1, double y1, double x2, double y2, long color, bool box) override;
    void DrawPicture(const QImage &picture, double x, double y, double width, double height) override;

private:
    bool m_printer;
    QString m_deviceName;
    double m_dpi;
    QImage m_metrics;
};

// The colour of a 24-bit number red + 256 * green + 65536 * blue.
QColor ColorOf(long color);
