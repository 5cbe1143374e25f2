#pragma once

// A window with one grid named spList, wired the way the estimate windows
// wire theirs: the right button opens the grid menu, every key-down goes to
// the shortcuts. Menus and input boxes are answered from scripts; message
// boxes are recorded.

#include "common/testenv.h"
#include "grid/mduspread.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QVBoxLayout>
#include <QWidget>
#include <deque>
#include <memory>

struct ScriptedUi
{
    ScriptedUi()
    {
        SetPopupMenuHook([this](const std::vector<PopupMenuEntry> &entries) {
            menus.push_back(entries);
            if (choices.empty())
                return 0;
            const int c = choices.front();
            choices.pop_front();
            return c;
        });
        SetInputBoxHook([this](const InputBoxRequest &r) {
            prompts.push_back(r);
            if (answers.empty())
                return QString();
            const QString a = answers.front();
            answers.pop_front();
            return a;
        });
        SetFloatMsgLauncher([this](const QString &program, const QString &parameters) {
            notices.push_back(parameters);
            return true;
        });
        ResetFloatMsgLookup();
    }
    ~ScriptedUi()
    {
        SetPopupMenuHook(nullptr);
        SetInputBoxHook(nullptr);
        SetFloatMsgLauncher(nullptr);
        ResetFloatMsgLookup();
    }
    std::deque<int> choices;
    std::deque<QString> answers;
    std::vector<std::vector<PopupMenuEntry>> menus;
    std::vector<InputBoxRequest> prompts;
    std::vector<QString> notices;
};

class TestWindow : public QWidget
{
public:
    explicit TestWindow(const QString &name = QStringLiteral("FrmTest"))
    {
        setObjectName(name);
        spList = new SpreadGrid(this);
        spList->setObjectName(QStringLiteral("spList"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(spList);
        resize(800, 500);
        QObject::connect(spList, &SpreadGrid::MouseUp, this, [this](int button, int, int, int) {
            if (button == 2)
                ShowSpreadMenu(this, spList);
        });
        QObject::connect(spList, &SpreadGrid::KeyDown, this,
                         [this](int &keyCode, int shift) { SpreadShortcutKeyDown(spList, keyCode, shift); });
    }
    SpreadGrid *spList;
};

// A designed list grid of rows x cols with "r{row}c{col}" texts.
inline void FillGrid(SpreadGrid *grid, int rows, int cols)
{
    grid->SetMaxCols(cols);
    grid->SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            grid->SetText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
}
