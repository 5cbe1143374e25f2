// Hangul typed through a real input method (ibus with the hangul engine, under
// a private X server) into an item grid designed as the estimate editor's:
// the keys are real X key events and the cells are read back.
#include "common/imesession.h"
#include "common/qtprint.h"
#include "grid/mduspread.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// An item grid as the editor designs it, with an add button on F2 that, like
// the editor's, first takes the focus (finishing a pending cell edit).
class ItemWindow : public QWidget
{
public:
    ItemWindow()
    {
        setWindowTitle(QStringLiteral("품목 입력"));
        btnRecAdd = new QPushButton(QStringLiteral("추가 F2"), this);
        spList = new SpreadGrid(this);
        spList->setObjectName(QStringLiteral("spList"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(btnRecAdd);
        layout->addWidget(spList);
        CommonSpreadDesign(spList, false, true, false, true, false);
        spList->SetMaxCols(11);
        spList->SetRow(-1);
        for (int c = 4; c <= 9; ++c) {
            spList->SetCol(c);
            spList->SetCellTypeNumber(2, -99999999.99, 99999999.99, true);
        }
        for (int c : {6, 7, 9}) {
            spList->SetCol(c);
            spList->SetLock(true);
        }
        for (int c : {1, 7, 8})
            SetColHidden(spList, c, true);
        spList->SetMaxRows(0);
        connect(btnRecAdd, &QPushButton::clicked, this, &ItemWindow::addLine);
        auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        connect(f2, &QShortcut::activated, this, [this] {
            btnRecAdd->setFocus();
            btnRecAdd->click();
        });
        resize(900, 400);
    }

    void addLine()
    {
        const int n = spList->MaxRows() + 1;
        spList->SetMaxRows(n);
        spList->SetText(11, n, QStringLiteral("10"));
        for (int c = 4; c <= 8; ++c)
            spList->SetText(c, n, QStringLiteral("0"));
        spList->SetActiveCell(2, n);
        spList->SetFocus();
    }

    QPushButton *btnRecAdd;
    SpreadGrid *spList;
};

constexpr char kGridImeName[] = "grid_ime_test";

class GridIme : public imetest::ImeSuite<kGridImeName, 10>
{
protected:
    void SetUp() override
    {
        // No input method is no reason to pass: the test fails.
        ASSERT_NE(app, nullptr) << "input method session did not start: " << session->Error().toStdString();
        window = std::make_unique<ItemWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        imetest::ImeSession::settle(300);
    }

    QString cell(int col, int row) const { return window->spList->GetText(col, row); }

    std::unique_ptr<ItemWindow> window;
};

// The grid opened its cell editor in the middle of a composition and the
// input method was reset: 한글 arrived as 한ㄱㅡㄹ, 태블릿 as 태브ㄹ릿.
TEST_F(GridIme, HangulTypedIntoANewLineAndAfterEnterArrivesWhole)
{
    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(window->spList->MaxRows(), 1);
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(cell(2, 1), u"한글"_qs);

    // Enter keeps the cell in edit mode: the next word replaces it.
    ASSERT_TRUE(session->Type(QStringLiteral("xoqmfflt")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(cell(2, 1), u"태블릿"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("Tab")));
    ASSERT_TRUE(session->Type(QStringLiteral("akffh")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(cell(3, 1), u"말로"_qs);

    ASSERT_TRUE(session->Key(QStringLiteral("F2")));
    ASSERT_EQ(window->spList->MaxRows(), 2);
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf")));
    ASSERT_TRUE(session->Key(QStringLiteral("Return")));
    EXPECT_EQ(cell(2, 2), u"한글"_qs);
    EXPECT_EQ(cell(2, 1), u"태블릿"_qs);
}

} // namespace
