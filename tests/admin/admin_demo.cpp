// Opens the administration windows on the database of site.ini (the demo
// data) for a person to look at, as the demo administrator:
//   admin_demo [list | add | edit | fill | detail] [search text]
// "list" shows the account list; the others open the account window (new or
// edit), the top-up window or the ledger for the first listed account.

#include "admin/frmdetail.h"
#include "admin/frmfill_save.h"
#include "admin/frmmain2.h"
#include "admin/frmuser_add.h"
#include "app/appservices.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/siteconfig.h"
#include "db/dbservice.h"
#include "grid/modwinapi.h"
#include "grid/spreadgrid.h"
#include "controls/hctext.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>
#include <QTimer>

// Main window constructed here is the target of every later window: the second argument picks
// which one opens and the optional third is run as a search first.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The substitution and the application font are set before any window exists, so every widget
    // built later takes them up; a widget asking for the first family is drawn with the second.
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSizeF(9.5);
    QApplication::setFont(font);
    const QStringList args = app.arguments();
    const QString what = args.value(1, QStringLiteral("list"));

    // Every message box is written to stderr instead of shown; questions are answered Yes so
    // confirmations go ahead with nobody at the keyboard, all others Ok.
    SetMessageHook([](const MsgRequest &r) {
        QTextStream(stderr) << r.title << ": " << r.text << '\n';
        return r.kind == MsgKind::Question ? MsgAnswer::Yes : MsgAnswer::Ok;
    });
    // Floating notices are dropped and reported as shown.
    SetFloatMsgLauncher([](const QString &, const QString &) { return true; });
    g_sAppTitle = QString::fromLatin1(kAppTitle);
    // The host of this account also becomes the in-house host global, so all later queries go to
    // the same server.
    const DbAccount a = SiteDbAccount(QStringLiteral("AdminDB"));
    g_sInhouseDBHost = a.host;
    g_sUserID = QStringLiteral("parkmk");
    g_bNewLook = true;
    // Ends with 3, before any window is built, when the database cannot be opened.
    if (!DBInit(a.host, a.user, a.password, a.database, -1, a.port))
        return 3;
    // The name is looked up with the same id set above, so the two must change together.
    g_sUserName = GetSQLValue(QStringLiteral("SELECT name FROM `user` WHERE id = 'parkmk'"));

    FrmMain2 list;
    list.Form_Load();
    if (args.size() > 2) {
        list.htFind->SetText(args[2]);
        list.btnQuery_Click();
    }
    list.setGeometry(20, 40, 1180, 620);
    list.show();
    // Making row 1 active is what makes "the first listed account" the one SelectedCode and
    // GetText(…, 1) below refer to.
    list.spList->SetActiveCell(1, 1);

    // The 300 ms delay lets the list appear before a modal window opens; each exec() then runs
    // inside the event loop of app.exec(), and the by-reference capture of list holds because list
    // lives until main returns.
    QTimer::singleShot(300, &list, [&] {
        if (what == QLatin1String("add")) {
            FrmUser_Add add(&list);
            add.SetFormMode(1, &list, 0);
            add.htField[FrmUser_Add::FieldUserName]->SetText(QStringLiteral("청솔건축사사무소"));
            add.htField[FrmUser_Add::FieldUserId]->SetText(QStringLiteral("chungsol"));
            add.htField[FrmUser_Add::FieldPassword]->SetText(QStringLiteral("cs-1234"));
            add.exec();
        } else if (what == QLatin1String("edit")) {
            FrmUser_Add edit(&list);
            edit.SetFormMode(2, &list, list.SelectedCode());
            edit.exec();
        } else if (what == QLatin1String("fill")) {
            FrmFill_Save fill(&list);
            // Columns 1 and 3 of the first row are passed as the window's name and id texts.
            fill.SetFormMode(list.SelectedCode(), list.spList->GetText(1, 1), list.spList->GetText(3, 1), 1, &list);
            fill.txtPrice->SetText(QStringLiteral("100000"));
            fill.txtCount->SetText(QStringLiteral("100"));
            fill.exec();
        } else if (what == QLatin1String("detail")) {
            list.btnDetail_Click();
            // Detail() can be null when btnDetail_Click opened no ledger, hence the check before
            // resizing.
            if (FrmDetail *d = list.Detail())
                d->setGeometry(160, 140, 960, 560);
        }
    });
    return app.exec();
}
