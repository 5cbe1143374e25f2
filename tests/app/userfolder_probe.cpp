// Writes what a session of the installed program leaves in the user's own
// folder: an SQL log, a window layout and the page images handed to mail and
// fax, and a per-user setting; like start-up it first clears what an ended
// send left. Run from a folder that holds installed.ini, it uses the installed
// layout. Prints the program folder; exit code 3 when the folder is refused.

#include "app/programfolder.h"
#include "app/settings.h"
#include "db/sqllog.h"
#include "grid/modformini.h"
#include "send/externalsender.h"
#include "send/pagehandover.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QTextStream>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (const QString refused = PrepareProgramFolder(); !refused.isEmpty()) {
        QTextStream(stderr) << refused << '\n';
        return 3;
    }

    RemoveExternalSenderLeftovers();
    SaveSetting(QStringLiteral("OrvinEstimate"), QStringLiteral("Config"), QStringLiteral("probe"), QStringLiteral("1"));

    SqlLog().level = 1;
    SetLogFileNames(ProgramFolder(), QDate::currentDate());
    CleanUpLogs(ProgramFolder(), QDate::currentDate());
    WriteSQLLog(QStringLiteral("SELECT estim_code FROM estimate_master"), QStringLiteral("ok"), 0.01);

    QWidget window;
    window.setObjectName(QStringLiteral("FrmMain_Admin"));
    window.resize(640, 480);
    window.show();
    SaveFormIni(&window);

    QImage page(200, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    QString error;
    if (MakePageImage(page, {}, &error).isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 4;
    }

    QTextStream(stdout) << ProgramFolder() << '\n';
    return 0;
}
