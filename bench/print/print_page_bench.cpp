// One 11-line estimate drawn on the page picture (792 x 1152 pixels) and saved
// as JPEG, against pdftoppm -jpeg rendering the same page, written as PDF by
// the same routine, to the same pixel size. Each side runs 30 times; the
// medians are compared. The pictures come from the program folder.
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/sample_estimate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 30;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QTemporaryDir dir;
    const Estimate estimate = SampleEstimate(11);
    const QString jpg = dir.filePath(QStringLiteral("ours.jpg"));
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    // Warm-up: fonts, pictures and the JPEG writer are loaded once.
    {
        PagePicture page;
        PrintEstimate(&page, estimate, 1, QString());
        page.Image().save(jpg, "JPEG", 90);
        auto file = PrinterSurface::PdfFile(pdf);
        PrintEstimate(file.get(), estimate, 8, QString());
        if (!file->EndDoc()) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(pdf));
            return 1;
        }
    }

    std::vector<double> ours;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        PagePicture page;
        PrintEstimate(&page, estimate, 1, QString());
        QImageWriter writer(jpg, "JPEG");
        writer.setQuality(90);
        if (!writer.write(page.Image()))
            return 1;
        ours.push_back(t.nsecsElapsed() / 1e6);
    }

    const QString prefix = dir.filePath(QStringLiteral("peer"));
    const QStringList args = {QStringLiteral("-jpeg"), QStringLiteral("-jpegopt"), QStringLiteral("quality=90"),
                              QStringLiteral("-scale-to-x"), QStringLiteral("792"), QStringLiteral("-scale-to-y"),
                              QStringLiteral("1152"), QStringLiteral("-singlefile"), pdf, prefix};
    std::vector<double> peer;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "pdftoppm failed\n");
            return 1;
        }
        peer.push_back(t.nsecsElapsed() / 1e6);
    }

    const QImage a(jpg), b(prefix + QStringLiteral(".jpg"));
    std::printf("page picture %dx%d, pdftoppm %dx%d; JPEG %lld and %lld bytes\n", a.width(), a.height(), b.width(),
                b.height(), QFile(jpg).size(), QFile(prefix + QStringLiteral(".jpg")).size());
    const double o = Median(ours), q = Median(peer);
    std::printf("print_page ours=%.1fms peer=%.1fms ratio=%.2f\n", o, q, o / q);
    return 0;
}
