// One computer writing new estimates in the editor in a loop: connects as the
// program does (site.ini of ORVIN_ESTIMATE_HOME), opens the editor for a new
// estimate, fills a recipient and two lines, saves, closes; again and again
// for the given number of seconds. Prints what happened:
//   ok=<saves> failed=<failed saves> messages=<other boxes> codes=<c1,c2,...>

#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "controls/hctext.h"
#include "db/dbservice.h"
#include "core/estimatestore.h"
#include "estimate/frmmain_sub.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

using namespace EstimateStore;

// Runs a timed save loop for one user. It uses the offscreen platform and takes a duration in
// seconds, which may be fractional and is converted to milliseconds, plus a user id. It exits with
// 2 on a wrong argument count and with 3 if the database connection or committed reads fail. The
// message hook answers Yes only to the one save question and No to any other question, sets
// saveFailed on the one failure text, and counts every other box. Each pass opens a fresh editor
// in new mode, fills two lines and saves. The pass counts only if no failure box appeared,
// UpdateMode() is 2 and Code() is positive.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: estimate_save_worker <seconds> <user id>\n";
        return 2;
    }
    const qint64 millis = qint64(args[1].toDouble() * 1000);

    int messages = 0;
    bool saveFailed = false;
    SetMessageHook([&](const MsgRequest &r) {
        if (r.kind == MsgKind::Question)
            return r.text == u"저장하시겠습니까?" ? MsgAnswer::Yes : MsgAnswer::No;
        if (r.text == u"수정된 내용이 없거나, 자료저장을 실패하였습니다.")
            saveFailed = true;
        else
            ++messages;
        QTextStream(stderr) << r.text << '\n';
        return MsgAnswer::Ok;
    });
    SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = args[2];
    g_sUserName = args[2];
    g_nUserRegion = 1;
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port) || !UseCommittedReads())
        return 3;

    long ok = 0, failed = 0;
    QStringList codes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < millis) {
        FrmMain_Sub editor;
        editor.SetFormMode(1, 0);
        editor.txtData[1]->SetText(QStringLiteral("동시저장 ") + args[2]);
        editor.txtData[15]->SetText(QStringLiteral("30일"));
        for (int line = 1; line <= 2; ++line) {
            editor.btnRecAdd->click();
            editor.spList->SetText(2, line, QStringLiteral("품목 %1").arg(line));
            editor.spList->SetText(4, line, QString::number(line));
            editor.spList->SetText(5, line, QStringLiteral("1000"));
        }
        saveFailed = false;
        editor.btnSave->click();
        if (!saveFailed && editor.UpdateMode() == 2 && editor.Code() > 0) {
            ++ok;
            codes << QString::number(editor.Code());
        } else {
            ++failed;
        }
        editor.BtnClose->click();
    }
    QTextStream(stdout) << "ok=" << ok << " failed=" << failed << " messages=" << messages
                        << " codes=" << codes.join(QLatin1Char(',')) << '\n';
    DBClose();
    return 0;
}
