#pragma once

#include <QString>

class HCText;

// The required-field check the account and top-up windows share: a field
// whose text is "" (or "0" when zeroIsEmpty) shows, titled "필수입력",
// "[" + fieldName + "]은(는) 필수 입력 사항입니다." (without a name:
// "필수 입력사항을 입력하지 않았습니다."), takes the focus when it is
// visible and enabled, and counts as missing (true).
bool IsInputMissing(HCText *control, const QString &fieldName, bool zeroIsEmpty = false);
