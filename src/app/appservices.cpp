/*
 * Application-wide helpers for the windows: starting programs and waiting for them, opening
 * addresses, focus and option-button helpers, the version caption and the common window look.
 * Loading this unit installs the widget services through a static initialiser, before any of these
 * helpers run. Questions and errors go through MsgYesNo and ReportError. ApplyFormStyle reads
 * g_bNewLook, so its effect depends on start-up having set that flag first.
 */
#include "appservices.h"

#include "app/messages.h"
#include "app/globals.h"
#include "app/sspanel.h"
#include "app/widgetservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {
// Programs with windows link the application services, and with them the
// boxes and the waiting notice of Qt Widgets, from the start.
[[maybe_unused]] const bool widgetServicesInstalled = [] {
    // Runs during static initialisation, in no fixed order relative to other units' globals.
    InstallWidgetServices();
    return true;
}();
} // namespace

int ShellAndWaitExitCode(const QString &file, QWidget *owner, const QString &parameters,
                         const QString &workingDirectory, bool hidden, bool minimised)
{
    QProcess process;
    // Split before the program is chosen; for a document, the split arguments are replaced by the
    // file alone.
    QStringList args = QProcess::splitCommand(parameters);
    const QFileInfo info(file);
    if (info.isFile() && info.isExecutable()) {
        process.setProgram(file);
    } else {
        // A document or address: the desktop's handler opens it.
        process.setProgram(QStringLiteral("xdg-open"));
        args = QStringList{file};
    }
    process.setArguments(args);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // When both hidden and minimised are set, hidden wins.
    env.insert(QStringLiteral("ORVIN_WINDOW_MODE"),
               hidden ? QStringLiteral("hidden") : minimised ? QStringLiteral("minimised") : QStringLiteral("normal"));
    process.setProcessEnvironment(env);
    // The child's output goes to this process's own stdout and stderr, so nothing builds up in a
    // pipe while this waits.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // -1 waits without a time limit. A program that never starts gives -1.
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    // A crash also gives -1, so callers cannot tell it apart from a failed start.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void ShellAndWait(const QString &file, QWidget *owner, const QString &parameters,
                  const QString &workingDirectory, bool hidden, bool minimised)
{
    ShellAndWaitExitCode(file, owner, parameters, workingDirectory, hidden, minimised);
}

void OpenURL(const QString &address, const QString &question, bool noQuestion)
{
    // When a question is asked, any answer but Yes leaves the address unopened.
    if (!noQuestion && MsgYesNo(question, QString(), true) != MsgAnswer::Yes)
        return;
    // fromUserInput accepts a bare host name or a file path as well as a full URL.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

QString VersionCaption(const QString &version)
{
    const QStringList v = version.split(QLatin1Char('.'));
    // v.value gives an empty string for a missing index, which reads as 0: "2.1" gives "
    // Ver.2.1.0".
    auto part = [&v](qsizetype i) {
        const QString p = v.value(i).trimmed();
        return p.isEmpty() ? QStringLiteral("0") : p;
    };
    return QStringLiteral(" Ver.") + part(0) + QLatin1Char('.') + part(1) + QLatin1Char('.') + part(3);
}

void SafeSetFocus(QWidget *control)
{
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus();
}

bool IsControlArray(const QWidget *control)
{
    // Only whether the property exists matters, not its value.
    return control && control->property("Index").isValid();
}

short GetSelOptionIdx(const QList<QRadioButton *> &options)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        // A null entry ends the search at once with error 340 and 0, even when a later button is
        // checked.
        if (!options[i]) {
            ReportError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i),
                        QStringLiteral("GetSelOptionIdx"), UnitKind::Module, QStringLiteral("modOptionBtn"));
            return 0;
        }
        if (options[i]->isChecked())
            return short(i);
    }
    // 0 is also the index of the first button, so no selection and a checked first button give the
    // same result.
    return 0;
}

bool IsInDevEnv(const QString &)
{
#ifdef ORVIN_DEV_ENV
    return true;
#else
    return false;
#endif
}

void ApplyFormStyle(QWidget *window, bool copyIcon)
{
    if (!window)
        return;
    if (copyIcon && qApp)
        window->setWindowIcon(QApplication::windowIcon());
    // Without g_bNewLook, only the icon is applied.
    if (!g_bNewLook)
        return;
    for (SSPanel *panel : window->findChildren<SSPanel *>()) {
        // Only panels whose colour is exactly kColorTeal are recoloured; others keep their colour.
        if (panel->BackColor() != kColorTeal)
            continue;
        panel->SetBackColor(12180665);
        panel->SetForeColor(panel->text().startsWith(QLatin1Char('*')) ? 9844483 : 0);
    }
    // unsetCursor makes each button use its parent's cursor again.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->unsetCursor();
}
