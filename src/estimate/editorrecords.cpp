#include "editorrecords.h"

#include "app/siteconfig.h"

const std::array<int, 15> kPartyFields = {1, 2, 4, 3, 5, 6, 24, 7, 8, 9, 10, 11, 12, 13, 14};

const std::array<int, 9> kRemarkFields = {25, 19, 20, 21, 22, 23, 28, 26, 27};

const std::array<RequiredField, 10> kRequiredFields = {{
    {15, "<견적정보 - 유효기간> 은 반드시 입력해야합니다."},
    {1, "<견적정보 - 수신인> 은 반드시 입력해야합니다."},
    {7, "<공급자 - 등록번호> 는 반드시 입력해야합니다."},
    {8, "<공급자 - 상호> 는 반드시 입력해야합니다."},
    {9, "<공급자 - 대표자명> 은 반드시 입력해야합니다."},
    {10, "<공급자 - 사업장주소> 는 반드시 입력해야합니다."},
    {11, "<공급자 - 업태> 는 반드시 입력해야합니다."},
    {12, "<공급자 - 종목> 은 반드시 입력해야합니다."},
    {13, "<공급자 - 전화번호> 는 반드시 입력해야합니다."},
    {14, "<공급자 - 담당자> 는 반드시 입력해야합니다."},
}};

int FirstMissingField(const EditorFields &fields)
{
    for (size_t i = 0; i < kRequiredFields.size(); ++i)
        if (fields[size_t(kRequiredFields[i].field)].isEmpty())
            return int(i);
    return -1;
}

SupplierPreset LoadSupplierPreset()
{
    const QString s = QStringLiteral("SupplierPreset");
    SupplierPreset p;
    p.regNo = SiteValue(s, QStringLiteral("RegNo"));
    p.name = SiteValue(s, QStringLiteral("Name"));
    p.captain = SiteValue(s, QStringLiteral("Captain"));
    p.address = SiteValue(s, QStringLiteral("Address"));
    p.tel1 = SiteValue(s, QStringLiteral("Tel1"));
    p.tel2 = SiteValue(s, QStringLiteral("Tel2"));
    p.accountLine = QStringLiteral("▣ 결제계좌 : ") + SiteValue(s, QStringLiteral("Bank")) + QLatin1Char(' ')
        + SiteValue(s, QStringLiteral("Account")) + QStringLiteral(" [예금주:") + SiteValue(s, QStringLiteral("Holder"))
        + QLatin1Char(']');
    p.slogan = SiteValue(s, QStringLiteral("Slogan"));
    return p;
}

QString NoteBlockText()
{
    const QString s = QStringLiteral("NoteBlock");
    QStringList lines{SiteValue(s, QStringLiteral("Title"))};
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("%1. ").arg(i) + SiteValue(s, QStringLiteral("Line%1").arg(i));
    return lines.join(QStringLiteral("\r\n"));
}
