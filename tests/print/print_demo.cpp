// Draws a full sample estimate for looking at it (not a test):
//   print_demo pdf FILE     the PDF the image export writes
//   print_demo bmp FILE     the page picture as BMP, with its JPEG beside it
//   print_demo preview      the preview window (for a screenshot)
// The pictures come from the program folder (ORVIN_ESTIMATE_HOME). Eight
// item lines and a three-line note fill the item table without overlap.

#include "print/frmprintpreview.h"
#include "print/printengine.h"
#include "print/printestimate.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

namespace {

EstimateSheet Sample()
{
    EstimateSheet e;
    e.serial = QStringLiteral("2026-07150003");
    e.date = QStringLiteral("2026-07-15");
    e.effectdate = QStringLiteral("30일");
    e.r_printname = QStringLiteral("한빛정밀(주)");
    e.r_name = QStringLiteral("박지훈");
    e.r_tel = QStringLiteral("031-555-0101");
    e.r_userhp = QStringLiteral("010-2345-6789");
    e.r_fax = QStringLiteral("031-555-0102");
    e.r_email = QStringLiteral("jihoon@hanbit.example");
    e.s_serial = QStringLiteral("214-86-55021");
    e.s_name = QStringLiteral("오르빈소프트(주)");
    e.s_captain = QStringLiteral("한도현");
    e.s_addr = QStringLiteral("서울특별시 금천구  가산디지털1로 145, 8층 801호");
    e.s_uptae = QStringLiteral("서비스");
    e.s_jongmok = QStringLiteral("소프트웨어개발");
    e.s_tel = QStringLiteral("02-2108-4400");
    e.s_username = QStringLiteral("김선영");
    e.bigo[0] = QStringLiteral("1. 납기: 발주 후 2주 이내");
    e.bigo[1] = QStringLiteral("2. 결제: 납품 후 30일 이내 현금 결제");
    e.bigo[2] = QStringLiteral("3. 설치 및 교육 포함");
    e.bigo[7] = QStringLiteral("입금계좌: 한빛은행 301-22-118840 오르빈소프트(주)");
    e.bigo[8] = QStringLiteral("고객의 업무를 가볍게, 오르빈소프트가 함께합니다.");
    struct L
    {
        const char *name, *stand;
        int count, price;
        const char *bigo;
    };
    const L lines[] = {
        {"노트북 컴퓨터", "15.6인치 i7", 5, 1450000, "신제품"}, {"27인치 모니터", "QHD IPS", 5, 389000, ""},
        {"레이저 프린터", "A4 흑백 40ppm", 1, 690000, ""},     {"무선 키보드", "한글 자판", 5, 45000, ""},
        {"광마우스", "무선", 5, 25000, ""},                     {"외장 하드디스크", "4TB USB3.0", 2, 159000, ""},
        {"네트워크 스위치", "24포트 기가비트", 1, 420000, ""},  {"설치 및 설정", "현장 1일", 1, 300000, "교육 포함"},
    };
    long supply = 0;
    for (const L &l : lines) {
        const long s = long(l.count) * l.price;
        supply += s;
        e.items.push_back({QString::fromUtf8(l.name), QString::fromUtf8(l.stand), QString::number(l.count),
                           QString::number(l.price), QString::number(s), QString::fromUtf8(l.bigo)});
    }
    e.supply = QString::number(supply);
    e.tax = QString::number(supply / 10);
    e.total = QString::number(supply + supply / 10);
    return e;
}

const QString kNote = QStringLiteral("[ Kelvo 견적관리의 장점 ]\r\n1. 한 화면에서 처리합니다.\r\n2. 입력 시간을 줄입니다.");

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 10));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const EstimateSheet e = Sample();
    if (mode == QLatin1String("pdf")) {
        auto pdf = PrinterSurface::PdfFile(file);
        PrintEstimate(pdf.get(), e, 8, kNote);
        return pdf->EndDoc() ? 0 : 1;
    }
    if (mode == QLatin1String("bmp")) {
        PagePicture page;
        PrintEstimate(&page, e, 1, kNote);
        if (!page.Image().save(file, "BMP"))
            return 1;
        return ConvertBMPtoJPG(file, 1, 0) ? 0 : 1;
    }
    FrmPrintPreview preview;
    PrintEstimate(&preview.picPaper(), e, 1, kNote);
    preview.exec();
    std::printf("PrnOK=%d\n", int(preview.PrnOK()));
    return 0;
}
