/*
 * Checks one required HCText field: an empty text, or "0" when zeroIsEmpty, shows the
 * required-field message, moves the focus there through SafeSetFocus and returns true.
 */
#include "inputcheck.h"

#include "app/appservices.h"
#include "app/messages.h"
#include "controls/hctext.h"

#include <QLineEdit>

bool IsInputMissing(HCText *control, const QString &fieldName, bool zeroIsEmpty)
{
    // A null control counts as filled in, so no message is shown.
    if (!control)
        return false;
    const QString text = control->Text();
    if (!text.isEmpty() && !(zeroIsEmpty && text == QLatin1String("0")))
        return false;
    MsgInfo(fieldName.isEmpty() ? QStringLiteral("필수 입력사항을 입력하지 않았습니다.")
                                : QLatin1Char('[') + fieldName + QStringLiteral("]은(는) 필수 입력 사항입니다."),
            QStringLiteral("필수입력"));
    SafeSetFocus(control->txtBox());
    return true;
}
