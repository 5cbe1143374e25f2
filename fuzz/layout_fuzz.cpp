// The layout-file reader: a window with a grid restored from an arbitrary
// file in the "FormIni" folder.
// Links: orvin_grid orvin_app
#include "fuzzcommon.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "grid/modformini.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Each input is written as this form's layout file, then restored onto its 11-column, 3-row grid
// named spList.
struct Window
{
    QWidget form;
    SpreadGrid *grid = nullptr;

    Window()
    {
        form.setObjectName(QStringLiteral("FrmFuzz"));
        grid = new SpreadGrid(&form);
        grid->setObjectName(QStringLiteral("spList"));
        grid->SetMaxCols(11);
        grid->SetMaxRows(3);
        (new QVBoxLayout(&form))->addWidget(grid);
    }
};

// Both are created once in LLVMFuzzerInitialize and kept for the whole process, so every input
// restores into the same window.
QTemporaryDir *g_home = nullptr;
Window *g_window = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // The temporary folder is made the program home, with a FormIni subfolder, before the window
    // exists, so FormIniPath resolves inside it.
    g_home = new QTemporaryDir;
    qputenv("ORVIN_ESTIMATE_HOME", g_home->path().toUtf8());
    QDir(g_home->path()).mkpath(QStringLiteral("FormIni"));
    // Every message request is answered Ok at once, so a bad file never waits on a dialog.
    SetMessageHook([](const MsgRequest &) { return MsgAnswer::Ok; });
    g_window = new Window;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        // The file is written and closed at the end of this scope, before LoadFormIni reads it.
        QFile f(FormIniPath(QStringLiteral("FrmFuzz")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    LoadFormIni(&g_window->form);
    SpreadGrid *grid = g_window->grid;
    // Column 0 through MaxCols inclusive are checked, the header column included.
    for (int c = 0; c <= grid->MaxCols(); ++c)
        FUZZ_CHECK(grid->ColWidth(c) >= 0 && grid->ColWidth(c) <= 500, "column widths stay in the grid's range");
    FUZZ_CHECK(grid->RowHeight(-1) >= 0 && grid->RowHeight(-1) <= 409, "row height stays in range");
    // The font size checked below is read after column 1 and row 1 are chosen.
    grid->SetCol(1);
    grid->SetRow(1);
    FUZZ_CHECK(grid->FontSize() > 0 && grid->FontSize() <= 400, "font size stays in range");
    return 0;
}
