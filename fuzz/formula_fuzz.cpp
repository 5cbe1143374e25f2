// The formula reader (R1C1 and A1) and the grid's recomputation of chains of
// formulas, circular ones included.
// Links: orvin_grid orvin_app
#include "fuzzcommon.h"
#include "grid/formula.h"
#include "grid/spreadmodel.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const QString text = in.Text(mode & 1);
    const auto style = (mode & 2) ? formula::RefStyle::A1 : formula::RefStyle::R1C1;

    const formula::Compiled c = formula::Compile(text, style, 3, 4);
    FUZZ_CHECK(c.IsValid() || !c.Error().isEmpty(), "a refused formula says why");
    // A sheet of 100 x 100 cells, one of them without a value, as the grid
    // answers for cells outside it or with a failed formula.
    const std::optional<double> v = formula::Evaluate(c, [](int row, int col) -> std::optional<double> {
        if (row < 1 || row > 100 || col < 1 || col > 100 || (row == 2 && col == 2))
            return std::nullopt;
        return double(row) * 31 + col;
    });
    FUZZ_CHECK(c.IsValid() || !v, "a refused formula has no value");

    // Up to three formulas (one per line of the text) in a small sheet.
    SpreadModel model;
    model.SetMaxCols(6);
    model.SetMaxRows(4);
    model.SetRefStyle(int(style));
    model.SetText(1, 1, QStringLiteral("2"));
    model.SetText(2, 1, QStringLiteral("abc"));
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size() && i < 3; ++i)
        model.SetFormula(3 + i, 1 + (mode >> 2) % 4, lines[i]);
    model.SetText(1, 1, QStringLiteral("5"));
    for (int r = 1; r <= 4; ++r)
        for (int col = 1; col <= 6; ++col)
            (void)model.DisplayText(col, r);
    return 0;
}
