/*
 * Loads Qt's Korean qtbase catalogue from Qt's translations folder into a translator owned by the
 * application, then installs it.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *LoadQtTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // Korean whatever the computer's own locale: the whole interface is Korean.
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // After a failed load nothing is installed, and deleting here leaves no unused child on
        // app.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
