#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFont;
class QPaintDevice;

// Setting a text into a box that may be too small for it. A text that fits
// keeps its size; one that does not is set, in this order of preference:
//  1. on one line at a smaller size, down to a floor (a share of its size);
//  2. on two lines, where the box is tall enough for two lines at a size
//     between its own and the floor;
//  3. at the floor size, cut short with "…" (on the second line where two
//     lines fit, otherwise on the only one).
// Nothing is ever wider or taller than the box. Lengths are in any one unit
// the caller chooses (millimetres, inches, device pixels).

// How texts measure at a size (the unit of the caller's sizes, usually points).
struct TextMeasure
{
    std::function<double(const QString &text, double size)> width; // advance width of one line
    std::function<double(double size)> height;                      // height of one line
};

// Measures with a font on a device; lengths come out divided by
// pixelsPerUnit (pass 1 for device pixels). The size is the point size.
TextMeasure FontMeasure(const QFont &font, const QPaintDevice *device, double pixelsPerUnit);

inline constexpr double kFitFloor = 0.7;      // smallest size, as a share of the text's own
inline constexpr double kFitSizeStep = 0.5;   // sizes tried between the two
inline const QString kFitEllipsis = QStringLiteral("…");

struct FittedText
{
    double size = 0;   // the size to draw at
    QStringList lines; // one or two lines; the last may end with the ellipsis
    bool shrunk = false, wrapped = false, cut = false;
    bool Fits() const { return !shrunk && !wrapped && !cut; }
};

// Sets text into a box of boxWidth x boxHeight at size, as described above.
FittedText FitText(const QString &text, double boxWidth, double boxHeight, double size, const TextMeasure &measure,
                   double floor = kFitFloor);

// One line of a fitted text at its place: top-left corner and width.
struct PlacedLine
{
    QString text;
    double x = 0, y = 0, width = 0;
};

enum class FitAlign { Left, Centre, Right };

// Places the fitted lines in box: horizontally by align, vertically as a
// block centred on centreY (the centre of the text's own line), moved just
// enough to stay inside the box.
std::vector<PlacedLine> PlaceFitted(const FittedText &fitted, const QRectF &box, FitAlign align, double centreY,
                                    const TextMeasure &measure);
