// Opens the estimate editor on a full estimate for a person to look at:
// writes a new estimate with eleven lines (as the given user) unless a code is
// given, then shows it in the requested VAT mode and size.
//   estimate_editor_demo <user id> [--code N] [--vat 0|1] [--size WxH | --maximized] [--shot file.png]
// With --shot it saves a picture of the window after it settled and quits.

#include "app/qttranslations.h"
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
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

using namespace EstimateStore;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LoadQtTranslations(app);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSize(9);
    QApplication::setFont(font);
    QStringList args = app.arguments();
    // The user id is required, and every option is optional.
    if (args.size() < 2)
        return 2;
    // Returns the word after an option's name, or empty when the name is missing or is the last
    // argument; i > 0 keeps the program name from matching.
    auto option = [&args](const QString &name) {
        const qsizetype i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    // Questions are answered Yes and everything else Ok, so no prompt during the save waits for a
    // person.
    SetMessageHook([](const MsgRequest &r) {
        QTextStream(stderr) << r.text << '\n';
        return r.kind == MsgKind::Question ? MsgAnswer::Yes : MsgAnswer::Ok;
    });
    // Floating notices are accepted without anything being shown.
    SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
    const DbAccount a = SiteDbAccount(QStringLiteral("InhouseDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = args[1];
    g_bNewLook = true;
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port) || !UseCommittedReads())
        return 3;
    // The user's name and region are looked up with the id escaped, as the editor shows and stores
    // them.
    g_sUserName = GetSQLValue(QStringLiteral("SELECT name FROM `user` WHERE id = '") + EscapeSQL(g_sUserID) + "'");
    g_nUserRegion = short(GetSQLValue(QStringLiteral("SELECT region FROM `user` WHERE id = '") + EscapeSQL(g_sUserID)
                                      + "'")
                              .toInt());

    // A missing or non-numeric --code gives 0, which leads to writing a new estimate.
    long code = option(QStringLiteral("--code")).toLong();
    if (code <= 0) {
        // Each entry holds an item name, a standard and a figure written into the price column.
        static const char *const names[][3] = {
            {"업무용 데스크톱 PC", "i5-13400 / 16GB / SSD 512GB", "890000"}, {"27인치 모니터", "QHD IPS 75Hz", "289000"},
            {"레이저 복합기", "A4 흑백 40ppm, 양면", "615000"},          {"무선 키보드·마우스 세트", "2.4GHz", "39000"},
            {"노트북", "14인치 / Ultra 5 / 16GB", "1190000"},             {"UPS", "1kVA 라인인터랙티브", "254000"},
            {"NAS 스토리지", "4베이, 4TB x 4", "1480000"},               {"설치 및 세팅비", "현장 방문 1회", "150000"},
            {"네트워크 스위치", "24포트 기가비트", "198000"},             {"오피스 소프트웨어", "기업용 영구 라이선스", "410000"},
            {"유지보수 계약", "12개월", "1200000"}};
        FrmMain_Sub writer;
        writer.SetFormMode(1, 0);
        writer.show();
        // The receiver fields of the header, with 24 as the e-mail field.
        writer.txtData[1]->SetText(QStringLiteral("한빛정밀(주)"));
        writer.txtData[2]->SetText(QStringLiteral("오세훈"));
        writer.txtData[3]->SetText(QStringLiteral("02-3452-1181"));
        writer.txtData[4]->SetText(QStringLiteral("02-3452-1180"));
        writer.txtData[5]->SetText(QStringLiteral("구매팀 윤지아"));
        writer.txtData[6]->SetText(QStringLiteral("010-2231-4410"));
        writer.txtData[24]->SetText(QStringLiteral("purchase@hanbit-p.example"));
        writer.txtData[15]->SetText(QStringLiteral("30일"));
        // Each click appends one line, so line i + 1 exists before it is filled; the quantity
        // cycles through 1, 2, 3, 4, and the fifth line (i = 4) gets 1.
        for (int i = 0; i < 11; ++i) {
            writer.btnRecAdd->click();
            writer.spList->SetText(2, i + 1, QString::fromUtf8(names[i][0]));
            writer.spList->SetText(3, i + 1, QString::fromUtf8(names[i][1]));
            writer.spList->SetText(4, i + 1, QString::number(1 + i % 4));
            writer.spList->SetText(5, i + 1, QString::fromUtf8(names[i][2]));
        }
        // Code() is still 0 or less when the save did not produce an estimate, and the program
        // then exits with 4.
        writer.btnSave->click();
        code = writer.Code();
        writer.BtnClose->click();
        if (code <= 0)
            return 4;
        QTextStream(stdout) << "estimate " << code << '\n';
    }

    auto *editor = new FrmMain_Sub;
    editor->SetFormMode(2, code);
    // Only "--vat 0" switches the mode; any other value keeps the editor's default.
    if (option(QStringLiteral("--vat")) == u"0")
        editor->optVat[0]->click();
    const QString size = option(QStringLiteral("--size"));
    // --maximized takes precedence over --size and fills the screen's available area.
    if (args.contains(QStringLiteral("--maximized"))) {
        editor->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        editor->show();
    } else if (!size.isEmpty()) {
        // Clearing the window state lets the explicit geometry apply; "1280x800" splits into 1280
        // and 800, and a malformed size gives 0.
        editor->setWindowState(Qt::WindowNoState);
        editor->setGeometry(0, 0, size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
        editor->show();
    } else {
        editor->show();
    }
    const QString shot = option(QStringLiteral("--shot"));
    // After 800 ms the picture is taken, the editor is closed and the program quits; without
    // --shot it runs until the window is closed.
    if (!shot.isEmpty())
        QTimer::singleShot(800, [editor, shot] {
            editor->grab().save(shot);
            editor->BtnClose->click();
            QApplication::quit();
        });
    return app.exec();
}
