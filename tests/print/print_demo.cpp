// Draws a full sample estimate for looking at it (not a test):
//   print_demo pdf FILE     the PDF the image export writes
//   print_demo bmp FILE     the page picture as BMP, with its JPEG beside it
//   print_demo preview      the preview window (for a screenshot)
//   print_demo statement-pdf FILE, print_demo statement-preview
//                           the same for the transaction statement
// A last argument "demo" prints the demo company's supplier block, "full"
// every field filled to its column's limit.
// The pictures come from the program folder (ORVIN_ESTIMATE_HOME). Eight
// item lines and a three-line note fill the item table without overlap.

#include "print/frmprintpreview.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/printstatement.h"
#include "print/sample_estimate.h"

#include <QApplication>
#include <QFont>
#include <cstdio>

namespace {

const QString kNote = QStringLiteral("[ Kelvo 견적관리의 장점 ]\r\n1. 한 화면에서 처리합니다.\r\n2. 입력 시간을 줄입니다.");

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 10));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString variant = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const bool sample = variant != QLatin1String("demo") && variant != QLatin1String("full");
    Estimate e = variant == QLatin1String("demo") ? DemoEstimate()
                 : variant == QLatin1String("full") ? FullEstimate()
                                                    : SampleEstimate(8);
    // The note takes the lowest three item rows.
    if (e.lines.size() > 8)
        e.lines.resize(8);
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
    if (mode == QLatin1String("statement-pdf")) {
        auto pdf = PrinterSurface::PdfFile(file);
        if (sample)
            e.sAddr = QStringLiteral("서울특별시 금천구 가산디지털1로 145, 8층 801호");
        PrintStatement(pdf.get(), e);
        return pdf->EndDoc() ? 0 : 1;
    }
    FrmPrintPreview preview;
    if (mode == QLatin1String("statement-preview")) {
        e.sAddr = QStringLiteral("서울특별시 금천구 가산디지털1로 145, 8층 801호");
        PrintStatement(&preview.picPaper(), e);
    }
    else
        PrintEstimate(&preview.picPaper(), e, 1, kNote);
    preview.exec();
    std::printf("PrnOK=%d\n", int(preview.PrnOK()));
    return 0;
}
