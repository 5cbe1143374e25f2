// Opens the staff statistics for a person to look at: the selection window
// with a period and a measure, then the graph window after the chosen button.
//   estimate_stats_demo [--from D] [--to D] [--measure 0|1] [--button 0|2]
//                       [--type N] [--unit N] [--values 0|1] [--rotate 0|1] [--cols N]
//                       [--heading T] [--size WxH] [--pdf file.pdf] [--shot file.png]
// The options --type ... --heading are stored as the user's settings first.
// With --shot it saves a picture of the screen after the windows settled and
// quits; with --pdf it also prints the chart into that file.

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "controls/hcterm.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "core/estimatestore.h"
#include "estimate/frmgraph_select.h"
#include "estimate/frmvorngraph.h"
#include "graph/ucvorngraph.h"
#include "grid/modwinapi.h"

#include <QApplication>
#include <QFont>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

using namespace EstimateStore;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSize(9);
    QApplication::setFont(font);
    const QStringList args = app.arguments();
    auto option = [&args](const QString &name) {
        const qsizetype i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    SetMessageHook([](const MsgRequest &r) {
        QTextStream(stderr) << r.text << '\n';
        return r.kind == MsgKind::Question ? MsgAnswer::Yes : MsgAnswer::Ok;
    });
    SetFloatMsgLauncher([](const QString &, const QString &parameters) {
        QTextStream(stderr) << "notice:" << parameters << '\n';
        return true;
    });
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = QStringLiteral("kimsy");
    g_bNewLook = true;
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port) || !UseCommittedReads())
        return 3;

    const QString graphApp = QStringLiteral("OrvinGraphOCX");
    const std::pair<const char *, const char *> stored[] = {
        {"--type", "GraphType"}, {"--unit", "DataUnit"}, {"--values", "값보기"}, {"--rotate", "세로글자회전"},
        {"--cols", "MaxCols"}};
    for (const auto &[flag, key] : stored)
        if (!option(QLatin1String(flag)).isEmpty())
            SaveSetting(graphApp, QStringLiteral("Config"), QString::fromUtf8(key), option(QLatin1String(flag)));
    if (!option(QStringLiteral("--heading")).isEmpty())
        SaveSetting(g_sAppTitle, QStringLiteral("Config_Form"), QStringLiteral("GraphA_인쇄제목"),
                    option(QStringLiteral("--heading")));
    if (!option(QStringLiteral("--measure")).isEmpty())
        SaveSetting(g_sAppTitle, QStringLiteral("직원통계"), QStringLiteral("수량금액"), option(QStringLiteral("--measure")));

    FrmGraph_Select *select = FrmGraph_Select::ShowModeless(nullptr);
    select->move(40, 40);
    if (!option(QStringLiteral("--from")).isEmpty())
        select->mbTerm->SetText1(option(QStringLiteral("--from")));
    if (!option(QStringLiteral("--to")).isEmpty())
        select->mbTerm->SetText2(option(QStringLiteral("--to")));
    const QString button = option(QStringLiteral("--button"));
    const QString shot = option(QStringLiteral("--shot"));
    const QString pdf = option(QStringLiteral("--pdf"));
    QTimer::singleShot(300, [&] {
        if (!button.isEmpty()) {
            select->btnSelect[size_t(button.toInt())]->click();
            FrmVornGraph *graph = select->Graph();
            const QStringList size = option(QStringLiteral("--size")).split(QLatin1Char('x'));
            graph->setGeometry(60, 30, size.size() == 2 ? size[0].toInt() : 1200, size.size() == 2 ? size[1].toInt() : 740);
            if (!pdf.isEmpty()) {
                QPrinter printer;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                printer.setPageOrientation(QPageLayout::Landscape);
                graph->VornGraph->PrintPage(printer, graph->txtTitle->Text());
            }
        }
        if (!shot.isEmpty())
            QTimer::singleShot(700, [&] {
                QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
                QApplication::quit();
            });
    });
    return app.exec();
}
