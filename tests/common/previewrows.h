#pragma once

// Opens the grid print preview through the window's own print button and
// counts the rows it lays out over all its pages, then closes it.

#include "grid/frmspprint_preview.h"
#include "grid/spreadpreviewview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

inline int RowsPrintedThroughPreview(QAbstractButton *printButton)
{
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto *p = qobject_cast<FrmSPPrint_Preview *>(QApplication::activeModalWidget());
        ASSERT_TRUE(p);
        for (int page = 0; page < p->fpSpreadPreview->Layout().RowBandCount(); ++page)
            rows += int(p->fpSpreadPreview->Layout().RowsOnPage(page).size());
        p->BtnClose_Click();
    });
    printButton->click();
    return rows;
}
