// FloatMsg: shows a short notice that closes by itself.
//   FloatMsg " text/T500"
#include "floatmsgargs.h"
#include "floatnotice.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Started by a shell the parameter may arrive split at blanks.
    QStringList parts = QCoreApplication::arguments().mid(1);
    const FloatMsgArgs args = ParseFloatMsgArgs(parts.join(QLatin1Char(' ')));
    auto *notice = new FloatNotice(args.text, args.milliseconds);
    QObject::connect(notice, &QObject::destroyed, &app, &QCoreApplication::quit);
    notice->Popup();
    return app.exec();
}
