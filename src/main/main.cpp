// OrvinEstimate: writes, keeps, prints and sends sales quotations.
#include "main/startup.h"

#include "app/globals.h"
#include "app/hanengmode.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    StartMode mode = StartMode::Estimates;
    // Options are read before any QApplication exists. --version and --help print and return at
    // once, --admin switches the mode, and any other argument is ignored.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        if (arg == QLatin1String("--version")) {
            out << kAppTitle << ' ' << ORVIN_VERSION << '\n';
            return 0;
        }
        if (arg == QLatin1String("--help")) {
            out << "Usage: OrvinEstimate [--admin | --version | --help]\n"
                   "Writes, keeps, prints and sends sales quotations (견적서).\n"
                   "Without options it signs the member of staff in and opens the estimate list.\n"
                   "--admin opens the mail-credit administration instead (staff with the\n"
                   "administration flag only); it runs beside the estimate windows.\n"
                   "An installed copy reads /etc/orvin-estimate/site.ini and keeps each user's\n"
                   "files (config.ini, FormIni/, log/) in $XDG_DATA_HOME/orvin-estimate; a copy in a\n"
                   "folder of its own keeps both beside the executable. ORVIN_ESTIMATE_HOME names\n"
                   "one folder for both.\n";
            return 0;
        }
        if (arg == QLatin1String("--admin"))
            mode = StartMode::Admin;
    }

    // Qt receives the unchanged argc and argv after the option loop.
    QApplication app(argc, argv);
    // The input-method guard is installed before Main opens any window.
    hanengmode::InstallInputMethodGuard();
    return Main(app, mode);
}
