#pragma once

#include "core/estimate.h"
#include "print/printsurface.h"

#include <QString>
#include <QStringList>

// The form colour: pure blue (0x00BBGGRR).
constexpr long kStatementFormColor = 0xFF0000;

// Draws the transaction statement ("거 래 명 세 표") of the estimate as the
// editor holds it, saved or not, on target, or with target null on the
// current printer, whose document it then ends. The blue form is drawn in centimetres from
// the origin (0.8 cm, 2.2 cm), its item-row rules and the seal in inches, the
// black data in line mode (rows of 1/6 in, columns of 1/15 in). The footer
// line ([Print] StatementFooter of site.ini) is left out when the setting
// "명세표A4전체PR제거" of "양식인쇄" under "Orvin공통" is "1". Failed when the
// printer could not take the document, its text saying why.
Result PrintStatement(PrintSurface *target, const Estimate &estimate);

// ---- layout rules ----------------------------------------------------------

// The product-name size: the per-user setting "거래명세표_상품명폰트크기"
// ("Config") read as a number and rounded; absent, 0 or less, or not a
// number gives 10.
int StatementNameSize();
// The product name's wrap width in bytes for a size: 7 -> 58, 8 and 9 -> 48,
// 11 and 12 -> 36, any other -> 42.
int StatementNameWrap(int size);
// The supplier address in one line (37 bytes or less, trailing blanks
// removed) or two: the first 37 bytes, and the rest with leading blanks
// removed. A character across byte 37 goes to the second line whole.
QStringList StatementAddressLines(const QString &address);
// "#,##0" of the amount, right-aligned in width CP949 bytes.
QString StatementNumber(Amount amount, int width);
