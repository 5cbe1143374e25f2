#pragma once

#include "graph/graphdata.h"

#include <QWidget>
#include <functional>
#include <vector>

class GraphChart;
class QChartView;
class QComboBox;
class QPainter;
class QPrinter;

// The graph control: holds data points in the order they were added, shows
// one page of them (MaxCols columns a page) as a bar, line, bar-with-line or
// area chart, and prints the page it shows with a title. Setting an option
// changes nothing on the screen until the next DrawPage.
class ucVornGraph : public QWidget
{
    Q_OBJECT
public:
    explicit ucVornGraph(QWidget *parent = nullptr);

    void ClearData();
    void AddData(double value, const QString &label);
    int DataCount() const { return int(m_points.size()); }
    // Pages for the current columns per page (1 when there are no points).
    int PageCount() const;
    // Draws page (1-based; brought into 1..PageCount).
    void DrawPage(int page);
    int DrawnPage() const { return m_page; }

    // Prints the page last drawn with title above it, on a printer the user
    // picks in the print dialog. printerName (when installed) is the one the
    // dialog offers first.
    enum class PrintResult { Printed, Cancelled, Failed };
    PrintResult PrintGraph(const QString &title, const QString &printerName = QString());
    // The same page on a printer that is ready to use (one page).
    bool PrintPage(QPrinter &printer, const QString &title) const;
    // Draws the title, the subject line and the chart into rect (device
    // units of painter).
    void RenderPage(QPainter &painter, const QRectF &rect, const QString &title) const;
    // What the chart shows (period and measure), printed under the title.
    void SetSubject(const QString &subject) { m_subject = subject; }
    const QString &Subject() const { return m_subject; }

    // Fill a list with the chart type names / unit names; their indexes are
    // the values of SetGraphType / SetDataUnit.
    void FillGraphTypes(QComboBox *box) const;
    void FillDataUnits(QComboBox *box) const;

    void SetGraphType(int index) { m_options.graphType = index; }
    void SetDataUnit(int index) { m_options.dataUnit = index; }
    void SetBarColor(long color) { m_options.barColor = color; }
    void SetLineColor(long color) { m_options.lineColor = color; }
    void SetShowValues(bool on) { m_options.showValues = on; }
    void SetHorizontalLines(bool on) { m_options.horizontalLines = on; }
    void SetFillBars(bool on) { m_options.fillBars = on; }
    void SetRotateLabels(bool on) { m_options.rotateLabels = on; }
    // At least 1.
    void SetMaxCols(int cols);
    // Twips below the chart, 0 or more.
    void SetMarginBottom(int twips);
    const GraphOptions &Options() const { return m_options; }

    // Left, top, width, height in pixels of the parent.
    void Move(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // The chart on the screen.
    GraphChart *Chart() const { return m_chart; }

    // Tests and unattended runs answer the print dialog through this hook: it
    // gets the prepared printer and returns whether to print.
    using PrintDialogHook = std::function<bool(QPrinter &)>;
    static void SetPrintDialogHook(PrintDialogHook hook);

private:
    std::vector<GraphPoint> pagePoints(int page) const;

    std::vector<GraphPoint> m_points;
    GraphOptions m_options;
    int m_page = 1;
    QString m_subject;
    QChartView *m_view = nullptr;
    GraphChart *m_chart = nullptr;
};
