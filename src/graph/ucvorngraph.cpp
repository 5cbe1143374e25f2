/*
 * The graph widget: it keeps the points in the order added, the display options and the page last
 * drawn. DrawPage takes that page's slice through GraphPageSlice and refills the on-screen
 * GraphChart, while the setters only change m_options. For printing, PrintGraph prepares a
 * landscape printer and asks the shared hook or a print dialog. PrintPage then paints through
 * RenderPage, which draws the headings and renders a separate GraphChart, laid out at paper size,
 * in a temporary scene.
 */
#include "ucvorngraph.h"

#include "graph/graphchart.h"
#include "textfit/textfit.h"

#include <QChartView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

ucVornGraph::PrintDialogHook &printHook()
{
    // This hook is process-wide and shared by every instance; it is empty until set.
    static ucVornGraph::PrintDialogHook hook;
    return hook;
}

// The chart's fonts and pens are laid out in screen pixels; a printer working
// at the same resolution draws them at the size they were laid out for.
int layoutDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen or a non-positive reading, 96 dpi is used.
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

ucVornGraph::ucVornGraph(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VornGraph"));
    m_chart = new GraphChart;
    // QChartView takes ownership of the chart.
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // This shows the empty-data text before any DrawPage.
    m_chart->Fill({}, m_options);
}

void ucVornGraph::SetPrintDialogHook(PrintDialogHook hook)
{
    printHook() = std::move(hook);
}

void ucVornGraph::ClearData()
{
    m_points.clear();
}

void ucVornGraph::AddData(double value, const QString &label)
{
    m_points.push_back({value, label});
}

int ucVornGraph::PageCount() const
{
    return GraphPageCount(DataCount(), m_options.maxCols);
}

void ucVornGraph::SetMaxCols(int cols)
{
    m_options.maxCols = std::max(1, cols);
}

void ucVornGraph::SetMarginBottom(int twips)
{
    m_options.marginBottom = std::max(0, twips);
}

std::vector<GraphPoint> ucVornGraph::pagePoints(int page) const
{
    const PageSlice s = GraphPageSlice(page, DataCount(), m_options.maxCols);
    // GraphPageSlice clamps the page and count, so the range stays inside m_points.
    return {m_points.begin() + s.first, m_points.begin() + s.first + s.count};
}

void ucVornGraph::DrawPage(int page)
{
    // Remembered for printing; for example, page 5 with 3 pages becomes page 3.
    m_page = std::clamp(page, 1, PageCount());
    m_chart->Fill(pagePoints(m_page), m_options);
}

void ucVornGraph::FillGraphTypes(QComboBox *box) const
{
    box->clear();
    box->addItems(GraphTypeNames());
}

void ucVornGraph::FillDataUnits(QComboBox *box) const
{
    box->clear();
    for (const GraphUnit &unit : GraphUnits())
        box->addItem(unit.name);
}

void ucVornGraph::RenderPage(QPainter &painter, const QRectF &rect, const QString &title) const
{
    painter.save();
    painter.setPen(Qt::black);
    double top = rect.top();
    // One heading line, centred in a band of the page's width; a text too
    // long for it is set by the rule of every printed page.
    auto heading = [&](const QString &text, QFont f, double size, double band) {
        const TextMeasure m = FontMeasure(f, painter.device(), 1);
        const QRectF box(rect.left(), top, rect.width(), band);
        top += band;
        if (text.isEmpty())
            return;
        const FittedText fitted = FitText(text, box.width(), box.height(), size, m);
        f.setPointSizeF(fitted.size);
        painter.setFont(f);
        const QFontMetricsF fm(f, painter.device());
        for (const PlacedLine &line : PlaceFitted(fitted, box, FitAlign::Centre, box.center().y(), m))
            painter.drawText(QPointF(line.x, line.y + fm.ascent()), line.text);
    };
    QFont titleFont = font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    heading(title, titleFont, 16, QFontMetricsF(titleFont, painter.device()).height() * 2);
    if (!m_subject.isEmpty()) {
        QFont subjectFont = font();
        subjectFont.setPointSize(11);
        heading(m_subject, subjectFont, 11, QFontMetricsF(subjectFont, painter.device()).height() * 1.8);
    }
    painter.restore();
    // The painter is restored before the chart is rendered.
    const qreal titleHeight = top - rect.top();

    // A chart of its own for the paper, laid out at the size it is drawn.
    const QRectF chartRect(rect.left(), rect.top() + titleHeight, rect.width(), rect.height() - titleHeight);
    // The scene deletes the chart when it goes out of scope.
    QGraphicsScene scene;
    auto *chart = new GraphChart;
    scene.addItem(chart);
    chart->setFont(font());
    // The chart is sized before Fill so its labels fit the paper. Activating the layout then sets
    // the plot area before rendering.
    chart->resize(chartRect.size());
    chart->Fill(pagePoints(m_page), m_options);
    if (chart->layout())
        chart->layout()->activate();
    scene.setSceneRect(0, 0, chartRect.width(), chartRect.height());
    // The chart's rectangle at the scene origin is scaled into chartRect below the headings.
    scene.render(&painter, chartRect, scene.sceneRect());
}

bool ucVornGraph::PrintPage(QPrinter &printer, const QString &title) const
{
    // The printer resolution is set to the screen dpi, so pixel-sized fonts and pens print at
    // their laid-out size.
    printer.setResolution(layoutDpi());
    printer.setFullPage(false);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // With fullPage off, painting starts at the printable area, so the rectangle is taken from the
    // origin.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    RenderPage(painter, QRectF(QPointF(0, 0), page.size()), title);
    return painter.end();
}

ucVornGraph::PrintResult ucVornGraph::PrintGraph(const QString &title, const QString &printerName)
{
    QPrinter printer(QPrinter::ScreenResolution);
    // An unknown printer name is ignored and the default is used.
    if (!printerName.isEmpty() && !QPrinterInfo::printerInfo(printerName).isNull())
        printer.setPrinterName(printerName);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title.isEmpty() ? QStringLiteral("그래프") : title);
    bool accepted = false;
    // A set hook replaces the dialog entirely.
    if (printHook()) {
        accepted = printHook()(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        // Only one page is printed, so selection and page ranges are not offered.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return PrintResult::Cancelled;
    return PrintPage(printer, title) ? PrintResult::Printed : PrintResult::Failed;
}
