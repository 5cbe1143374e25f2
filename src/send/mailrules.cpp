/*
 * Pure rules behind the mail window: pattern and address checks, the attachment limit, body and
 * subject text, and the checks that refuse a setup or a send. Each refusal carries a message and
 * the field to focus. FirstSendRefusal runs its checks in a fixed order and reports only the first
 * failure. File sizes come through a callback, so these rules open no files.
 */
#include "mailrules.h"

#include "app/singleline.h"
#include "text/cp949.h"

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// '*' matches any run of characters, including none; every other character must match exactly. The
// code tries every split point recursively, so several stars backtrack. An empty pattern matches
// only empty text.
bool likeAt(QStringView text, QStringView pattern)
{
    if (pattern.isEmpty())
        return text.isEmpty();
    if (pattern.front() == u'*') {
        for (qsizetype i = 0; i <= text.size(); ++i)
            if (likeAt(text.mid(i), pattern.mid(1)))
                return true;
        return false;
    }
    return !text.isEmpty() && text.front() == pattern.front() && likeAt(text.mid(1), pattern.mid(1));
}

} // namespace

bool LikePattern(const QString &text, const QString &pattern)
{
    return likeAt(text, pattern);
}

bool IsValidMailAddress(const QString &text)
{
    if (text.isEmpty() || HasControlCharacters(text))
        return false;
    const QString t = text.trimmed();
    // Rejects a dot at the very end, a dot right after the '@', and an '@' at the start; for
    // example, "a@b." fails the first test. Then an '@' must be followed somewhere by a dot.
    if (LikePattern(t, QStringLiteral("*@*.")) || LikePattern(t, QStringLiteral("*@.*"))
        || LikePattern(t, QStringLiteral("@*.*")))
        return false;
    if (!LikePattern(t, QStringLiteral("*@*.*")))
        return false;
    return !t.contains(QLatin1Char(' ')) && !t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('&'));
}

// Blanks and tabs are dropped first, then an optional sign, digits and an optional fraction are
// read. For example, " 1 0.5MB" becomes "10.5MB" and gives 10.5. Text with no digit, such as "MB",
// gives 0.
double LeadingNumber(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'+' || t[n] == u'-'))
        ++n;
    bool digits = false;
    while (n < t.size() && t[n].isDigit()) {
        ++n;
        digits = true;
    }
    if (n < t.size() && t[n] == u'.') {
        ++n;
        while (n < t.size() && t[n].isDigit()) {
            ++n;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    return t.left(n).toDouble();
}

double AttachmentLimitMB(const QString &optionText)
{
    const double v = LeadingNumber(optionText);
    // A missing or zero limit falls back to 5 MB; a negative value is kept as it is.
    return v == 0 ? 5 : v;
}

QString LimitText(double limitMB)
{
    // With 15 significant digits in 'g' form, 5 prints as "5" and 10.5 as "10.5", with no trailing
    // zeros.
    return QString::number(limitMB, 'g', 15);
}

QString MailBodyFor(int mailType, const QString &detail)
{
    // The notice stands on a line of its own, apart from what the user typed.
    return (mailType == 0 ? QString::fromUtf8(kNoReplyNotice) : QStringLiteral("[본 메일은 회신이 가능합니다.]"))
        + QStringLiteral("\r\n") + detail;
}

MailSuggestion SuggestMail(const QString &title, const QString &serial, const QString &supplier,
                           const QString &recipientCompany, const QString &recipientPerson, const QString &address)
{
    MailSuggestion m;
    // The person's name wins over the company's. A supplier "A", a title T and a serial "12" give
    // "[A] T (No.12)"; the title is not trimmed.
    m.name = recipientPerson.trimmed().isEmpty() ? recipientCompany.trimmed() : recipientPerson.trimmed();
    m.address = address.trimmed();
    if (!supplier.trimmed().isEmpty())
        m.subject = QLatin1Char('[') + supplier.trimmed() + QStringLiteral("] ");
    m.subject += title;
    if (!serial.trimmed().isEmpty())
        m.subject += QStringLiteral(" (No.") + serial.trimmed() + QLatin1Char(')');
    return m;
}

QString QuotedMailAddress(const QString &name, const QString &address)
{
    return QLatin1Char('"') + name + QStringLiteral("\" <") + address + QLatin1Char('>');
}

bool ComputerNameBlocksExternalSender(const QString &computerName)
{
    return ByteLen(computerName) != computerName.size();
}

std::optional<SetupRefusal> CheckMailSetupRule(const MailSetupForm &form, const QString &computerName,
                                               const QString &exampleAddress)
{
    // Only method 1 depends on the computer name. This refusal carries -1 where the others carry
    // the setup field's index.
    if (form.method == 1 && ComputerNameBlocksExternalSender(computerName))
        return SetupRefusal{QStringLiteral("내컴퓨터명이 한글인 경우, [닷넷방식]을 사용하면 전송오류가 발생합니다.") + kCrlf
                                + kCrlf + QStringLiteral("내컴퓨터명: ") + computerName,
                            -1};
    // Type 0 needs no account fields. Any other type needs all five, checked in order, and the
    // first empty one is reported with its index. The check is untrimmed, so a blank-only entry
    // passes.
    if (form.type == 0)
        return std::nullopt;
    static const char *const missing[5] = {
        "[보내는 메일서버]가 입력되지 않았습니다.", "[PORT]가 입력되지 않았습니다.",
        "[사용자 ID]가 입력되지 않았습니다.", "[암호]가 입력되지 않았습니다.", "[메일주소]가 입력되지 않았습니다."};
    for (int i = 0; i < 5; ++i)
        if (form.setup[i].isEmpty())
            return SetupRefusal{QString::fromUtf8(missing[i]), i};
    if (!IsValidMailAddress(form.setup[4]))
        return SetupRefusal{QStringLiteral("[메일주소] 형식이 잘못되었습니다. (입력예: ") + exampleAddress + QLatin1Char(')'),
                            4};
    return std::nullopt;
}

std::optional<SendRefusal> FirstSendRefusal(const SendForm &f, const QString &supportLine,
                                            const std::function<qint64(const QString &)> &fileSize)
{
    if (f.restCnt < 0)
        return SendRefusal{true,
                           QStringLiteral("잔여 포인트가 부족하여 e메일 발송을 할 수 없습니다.") + kCrlf + kCrlf
                               + QStringLiteral("충전 후 사용 바랍니다.") + kCrlf + kCrlf + supportLine,
                           SendField::None};

    const struct
    {
        const QString &text;
        const char *message;
        SendField field;
    } required[] = {
        {f.sendName, "보내는 사람 명을 입력하세요.", SendField::SendName},
        {f.sendMail, "보내는 사람 메일을 입력하세요.", SendField::SendMail},
        {f.receName, "받는 사람 명을 입력하세요.", SendField::ReceName},
        {f.recMail, "받는 사람 메일을 입력하세요.", SendField::RecMail},
        {f.subject, "제목을 입력하세요.", SendField::Subject},
    };
    for (const auto &r : required)
        if (r.text.trimmed().isEmpty())
            return SendRefusal{false, QString::fromUtf8(r.message), r.field};

    // Addresses may come from stored settings or the server list as well as
    // from typing: every one is checked here, whatever its way in.
    const struct
    {
        const QString &text;
        SendField field;
    } addresses[] = {
        {f.sendMail, SendField::SendMail},
        {f.recMail, SendField::RecMail},
        {f.ccMail, SendField::CcMail},
        {f.regCcMail, SendField::None},
    };
    // The registered carbon copy address counts only when the box is checked. Its refusal names no
    // field, since it lives on the overlay.
    for (const auto &a : addresses)
        if (HasControlCharacters(a.text) && (a.field != SendField::None || f.ccChecked))
            return SendRefusal{false, QString::fromUtf8(kAddressControlMessage), a.field};

    if (f.ccChecked) {
        const bool name = !f.regCcName.trimmed().isEmpty();
        const bool mail = !f.regCcMail.trimmed().isEmpty();
        if (mail && !name)
            return SendRefusal{false, QStringLiteral("기본참조메일 명을 입력하세요."), SendField::None};
        if (name && !mail)
            return SendRefusal{false, QStringLiteral("기본참조메일을 입력하세요."), SendField::None};
        if (f.regCcMail.count(QLatin1Char('@')) > 1)
            return SendRefusal{false, QStringLiteral("기본참조메일 하나만 설정해주세요."), SendField::None};
    }

    // The typed carbon copy needs both a name and an address, or neither, whether or not the box
    // is checked.
    const bool ccName = !f.ccName.trimmed().isEmpty();
    const bool ccMail = !f.ccMail.trimmed().isEmpty();
    if (ccMail && !ccName)
        return SendRefusal{false, QStringLiteral("참조 명을 입력하세요."), SendField::CcName};
    if (ccName && !ccMail)
        return SendRefusal{false, QStringLiteral("참조 메일을 입력하세요."), SendField::CcMail};

    if (f.recMail.count(QLatin1Char('@')) > 1)
        return SendRefusal{false, QStringLiteral("받는 사람 메일을 하나만 설정해주세요."), SendField::RecMail};
    if (f.ccMail.count(QLatin1Char('@')) > 1)
        return SendRefusal{false, QStringLiteral("참조 메일을 하나만 설정해주세요."), SendField::CcMail};

    // Only the extra slots are size-checked, against limitMB in bytes: 5 MB is 5,242,880 bytes.
    // The refusal names the slot's index.
    if (f.filePath.isEmpty())
        return SendRefusal{false, QStringLiteral("첨부파일 설정 오류!!!"), SendField::None};
    const double limitBytes = f.limitMB * 1024 * 1024;
    for (int i = 0; i < 3; ++i) {
        if (f.pathFiles[i].isEmpty())
            continue;
        if (double(fileSize(f.pathFiles[i])) > limitBytes)
            return SendRefusal{true,
                               QStringLiteral("파일의 용량이 커서 전송할수 없습니다.") + kCrlf + QStringLiteral("용량제한 : ")
                                   + LimitText(f.limitMB) + QStringLiteral("MB"),
                               SendField::None, i};
    }
    return std::nullopt;
}

CcLists ExternalSenderCc(bool ccChecked, const QString &regCcName, const QString &regCcMail, const QString &ccName,
                         const QString &ccMail)
{
    // With the box checked, the registered copy comes first and the typed one follows after ';',
    // names in the same order. Without the box or a registered address, only the typed pair
    // returns, possibly empty.
    if (ccChecked && !regCcMail.isEmpty() && !ccMail.isEmpty())
        return {regCcMail + QLatin1Char(';') + ccMail, regCcName + QLatin1Char(';') + ccName};
    if (ccChecked && !regCcMail.isEmpty())
        return {regCcMail, regCcName};
    return {ccMail, ccName};
}
