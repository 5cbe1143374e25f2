// Texts on the printed estimate and statement stay inside their cells: with
// every field filled to its column's limit with wide Hangul, no text crosses
// a rule, another text or the paper's edge; with the sample data nothing is
// set anew, so the page is the one the layout tables give.

#include "common/testenv.h"
#include "print/printengine.h"
#include "print/printestimate.h"
#include "print/printstatement.h"
#include "print/sample_estimate.h"
#include "textfit/textfit.h"

#include <QFile>

namespace {

struct Rect
{
    double l, t, r, b;
};

struct Drawn
{
    QString text;
    Rect rect; // millimetres: what shows, blanks at either end left out
    const RecordingSurface::Op *op;
};

double MmPerUnit(int scaleMode)
{
    return scaleMode == ScaleModes::Inch ? 25.4 : scaleMode == ScaleModes::Centimeter ? 10 : 1;
}

std::vector<Drawn> DrawnTexts(const RecordingSurface &rec)
{
    std::vector<Drawn> out;
    for (const auto *op : rec.Texts()) {
        const QString core = op->text.trimmed();
        if (core.isEmpty())
            continue;
        RecordingSurface m;
        m.ScaleMode = op->scaleMode;
        m.FontName = op->fontName;
        m.FontSize = op->fontSize;
        m.FontBold = op->bold;
        const double k = MmPerUnit(op->scaleMode);
        const double lead = m.TextWidth(op->text.left(op->text.indexOf(core)));
        const double l = (op->x + lead) * k;
        // Across: the advance the layout aligns by; up and down: the glyphs.
        out.push_back({core, {l, (op->y + op->inkTop) * k, l + m.TextWidth(core) * k, (op->y + op->inkBottom) * k}, op});
    }
    return out;
}

// Every rule as segments in millimetres (a box gives its four sides).
std::vector<Rect> Segments(const RecordingSurface &rec)
{
    std::vector<Rect> out;
    for (const auto *op : rec.Lines()) {
        const double k = MmPerUnit(op->scaleMode);
        const double x1 = op->x * k, y1 = op->y * k, x2 = op->x2 * k, y2 = op->y2 * k;
        if (op->kind == RecordingSurface::OpKind::Box) {
            out.push_back({x1, y1, x2, y1});
            out.push_back({x1, y2, x2, y2});
            out.push_back({x1, y1, x1, y2});
            out.push_back({x2, y1, x2, y2});
        } else {
            out.push_back({x1, y1, x2, y2});
        }
    }
    return out;
}

std::string Describe(const Drawn &d)
{
    return QStringLiteral("\"%1\" [%2, %3]-[%4, %5] mm at %6 pt")
        .arg(d.text.left(12))
        .arg(d.rect.l, 0, 'f', 2)
        .arg(d.rect.t, 0, 'f', 2)
        .arg(d.rect.r, 0, 'f', 2)
        .arg(d.rect.b, 0, 'f', 2)
        .arg(d.op->fontSize)
        .toStdString();
}

// No text crosses a rule or another text, and each lies on the paper.
void ExpectNothingCrosses(const RecordingSurface &rec)
{
    constexpr double tol = 0.05; // mm: lines of one block touch at their edges
    const std::vector<Drawn> texts = DrawnTexts(rec);
    const std::vector<Rect> rules = Segments(rec);
    for (size_t i = 0; i < texts.size(); ++i) {
        const Rect &a = texts[i].rect;
        EXPECT_TRUE(a.l >= 0 && a.t >= 0 && a.r <= 210 && a.b <= 297) << "off the paper: " << Describe(texts[i]);
        for (const Rect &s : rules) {
            const bool crossesX = std::min(a.r, std::max(s.l, s.r)) - std::max(a.l, std::min(s.l, s.r)) > tol
                || (s.l == s.r && s.l > a.l + tol && s.l < a.r - tol);
            const bool crossesY = std::min(a.b, std::max(s.t, s.b)) - std::max(a.t, std::min(s.t, s.b)) > tol
                || (s.t == s.b && s.t > a.t + tol && s.t < a.b - tol);
            const bool vertical = s.l == s.r, horizontal = s.t == s.b;
            // A glyph's stroke may touch a rule above or below it (the form's
            // own two-line names do), never reach across one.
            const double touch = kPrnInkTouchMm + 1e-6;
            const bool hit = (vertical && s.l > a.l + tol && s.l < a.r - tol && crossesY)
                || (horizontal && s.t > a.t + touch && s.t < a.b - touch && crossesX);
            EXPECT_FALSE(hit) << Describe(texts[i]) << " crosses the rule [" << s.l << ", " << s.t << "]-[" << s.r
                              << ", " << s.b << "]";
        }
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Rect &b = texts[j].rect;
            const bool overlap = std::min(a.r, b.r) - std::max(a.l, b.l) > tol
                && std::min(a.b, b.b) - std::max(a.t, b.t) > tol;
            EXPECT_FALSE(overlap) << Describe(texts[i]) << " overlaps " << Describe(texts[j]);
        }
    }
}

int RefittedCount(const RecordingSurface &rec)
{
    int n = 0;
    for (const auto *op : rec.Texts())
        n += op->refitted;
    return n;
}

Amount Money(double value)
{
    return Amount::FromCents(std::llround(value * 100));
}

const QString kNote = QStringLiteral("[ 장점 ]\r\n1. 한 화면에서 처리합니다.\r\n2. 입력 시간을 줄입니다.");

class FitPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *picture : {"logo.png", "logo2.png", "seal.png"})
            QFile::copy(testenv::SourceDir() + QStringLiteral("/config/") + QLatin1String(picture),
                        home.File(QLatin1String(picture)));
    }

    std::unique_ptr<RecordingSurface> PrintedEstimate(const Estimate &e, const QString &note = QString())
    {
        auto rec = std::make_unique<RecordingSurface>(true);
        PrintEstimate(rec.get(), e, 8, note);
        return rec;
    }

    std::unique_ptr<RecordingSurface> PrintedStatement(const Estimate &e)
    {
        auto rec = std::make_unique<RecordingSurface>(true);
        EXPECT_TRUE(PrintStatement(rec.get(), e));
        return rec;
    }

    testenv::Home home;
};

TEST_F(FitPageTest, EveryFieldAtItsLimitStaysInItsCell)
{
    Estimate twoPartAddress = FullEstimate();
    twoPartAddress.sAddr = QString(99, QChar(u'뷁')) + QStringLiteral("  ") + QString(99, QChar(u'뷁'));
    Estimate withNote = FullEstimate();
    withNote.lines.resize(8);
    const QString wide(255, QChar(u'뷁'));
    const QString longNote = wide + QStringLiteral("\r\n") + wide + QStringLiteral("\r\n") + wide;
    struct Case
    {
        const char *name;
        Estimate e;
        QString note;
    };
    for (const Case &c : {Case{"full", FullEstimate(), QString()}, Case{"address in two parts", twoPartAddress, QString()},
                          Case{"with a note", withNote, longNote}}) {
        SCOPED_TRACE(c.name);
        const auto estimate = PrintedEstimate(c.e, c.note);
        ExpectNothingCrosses(*estimate);
        EXPECT_GT(RefittedCount(*estimate), 30);
        const auto statement = PrintedStatement(c.e);
        ExpectNothingCrosses(*statement);
        EXPECT_GT(RefittedCount(*statement), 20);
    }
}

TEST_F(FitPageTest, TheSampleDataKeepsItsPlaces)
{
    // Fits everywhere as it is: nothing is set anew, so every text sits where
    // PrintText_abs puts it.
    const auto estimate = PrintedEstimate(SampleEstimate(8), kNote);
    ExpectNothingCrosses(*estimate);
    EXPECT_EQ(RefittedCount(*estimate), 0);
    Estimate sheet = SampleEstimate(11);
    sheet.sAddr = QStringLiteral("서울특별시 금천구 가산디지털1로 145");
    const auto statement = PrintedStatement(sheet);
    ExpectNothingCrosses(*statement);
    EXPECT_EQ(RefittedCount(*statement), 0);
}

TEST_F(FitPageTest, TheDemoSupplierBlockIsSetSmallerNotOverItsLabels)
{
    // The demo address ran over "주    소" and past the frame, the business
    // type over "종목".
    const auto rec = PrintedEstimate(DemoEstimate(), kNote);
    ExpectNothingCrosses(*rec);
    struct Field
    {
        QString text;
        double ownSize;
    };
    for (const Field &f : {Field{DemoEstimate().sAddr, 9}, Field{DemoEstimate().sUptae, 10}, Field{DemoEstimate().sJongmok, 10}}) {
        SCOPED_TRACE(f.text.toStdString());
        // The whole text is drawn: smaller on one line, or on two lines.
        QStringList parts;
        for (const auto *op : rec->Texts()) {
            if (op->refitted && f.text.contains(op->text)) {
                parts << op->text;
                EXPECT_LE(op->fontSize, f.ownSize);
                EXPECT_GE(op->fontSize, f.ownSize * kFitFloor - 1e-9);
            }
        }
        ASSERT_FALSE(parts.isEmpty());
        EXPECT_TRUE(parts.join(QString()) == f.text || parts.join(u' ') == f.text) << parts.join(u'|').toStdString();
        EXPECT_FALSE(parts.join(QString()).contains(kFitEllipsis));
    }
    ExpectNothingCrosses(*PrintedStatement(DemoEstimate()));
}

TEST_F(FitPageTest, CentsArePrintedWholeAmountsWithout)
{
    Estimate e = SampleEstimate(0);
    EstimateLine l;
    l.name = QStringLiteral("유지보수");
    l.count = Amount::FromUnits(1000);
    l.price = Money(2500.13);
    e.lines.push_back(l);
    e.Recompute();
    auto texts = [](const RecordingSurface &rec) {
        QStringList out;
        for (const auto *op : rec.Texts())
            out << op->text.trimmed();
        return out;
    };
    const QStringList estimate = texts(*PrintedEstimate(e));
    for (const char *shown : {"1,000", "2,500.13", "2,500,130"})
        EXPECT_TRUE(estimate.contains(QLatin1String(shown))) << shown;
    EXPECT_TRUE(estimate.contains(QStringLiteral("₩ 2,750,143 원"))) << estimate.join(u'|').toStdString();
    const QStringList statement = texts(*PrintedStatement(e));
    for (const char *shown : {"1,000", "2,500.13", "2,500,130", "250,013"})
        EXPECT_TRUE(statement.contains(QLatin1String(shown))) << shown;

    struct Case
    {
        double value;
        const char *shown;
    };
    for (const Case c : {Case{2500.13, "2,500.13"}, Case{1234567, "1,234,567"}, Case{0.05, "0.05"},
                         Case{-1234.5, "-1,234.50"}, Case{-0.4, "-0.40"}, Case{0, "0"}})
        EXPECT_EQ(FormatPrintAmount(Money(c.value)), QLatin1String(c.shown)) << c.value;
}

} // namespace
