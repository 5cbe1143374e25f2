/*
 * Shows the program's message boxes: every public Msg function goes through show, which defaults
 * the title, hands the request to the hook when one is set and otherwise runs a modal QMessageBox.
 * Without a QApplication no box can be shown, so the default answer comes back at once.
 * ReportError formats the common error report and shows it as a plain box. The hook is a
 * function-local static, so SetMessageHook changes it for every later box.
 */
#include "messages.h"

#include "app/globals.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

int MessageBoxWidthForTitle(const QFontMetrics &titleFont, const QString &title)
{
    // The title bar's buttons and margins take about this much beside the text.
    constexpr int kTitleBarExtras = 160;
    // A title 200 pixels wide in the bold font gives 360.
    return titleFont.horizontalAdvance(title) + kTitleBarExtras;
}

namespace {

MessageHook &hook()
{
    static MessageHook h;
    return h;
}

QString effectiveTitle(const QString &title)
{
    return title.isEmpty() ? g_sAppTitle : title;
}

MsgAnswer show(MsgKind kind, const QString &text, const QString &title, bool defaultYes, bool plain = false)
{
    const MsgRequest req{kind, text, effectiveTitle(title), defaultYes, plain};
    // The hook gets the request with its title already defaulted; no widget is touched and the
    // focus is not restored.
    if (hook())
        return hook()(req);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return kind == MsgKind::Question ? (defaultYes ? MsgAnswer::Yes : MsgAnswer::No) : MsgAnswer::Ok;

    // The QPointer becomes null if the widget is deleted while the box runs, so the restore below
    // skips it.
    QPointer<QWidget> focused = QApplication::focusWidget();
    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(req.title);
    box.setText(text);
    switch (kind) {
    case MsgKind::Info: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Warn: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Question: box.setIcon(plain ? QMessageBox::NoIcon : QMessageBox::Question); break;
    case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case MsgKind::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // A box with a short text is narrower than its title, which the window
    // manager then cuts ("Orvin…mate"): the box is made wide enough for it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = MessageBoxWidthForTitle(QFontMetrics(titleFont), req.title);
        // A spacer in a new last row spanning every column holds the grid at least that wide.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    MsgAnswer answer = MsgAnswer::Ok;
    if (kind == MsgKind::Question) {
        QPushButton *yes = box.addButton(QMessageBox::Yes);
        QPushButton *no = box.addButton(QMessageBox::No);
        box.setDefaultButton(defaultYes ? yes : no);
        // Escape and closing the box give No, as does any button other than Yes.
        box.setEscapeButton(no);
        box.exec();
        answer = box.clickedButton() == static_cast<QAbstractButton *>(yes) ? MsgAnswer::Yes : MsgAnswer::No;
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
    if (focused && focused->isEnabled() && focused->isVisible())
        focused->setFocus();
    return answer;
}

const char *kindName(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Module: return "Module";
    case UnitKind::Form: return "Form";
    case UnitKind::ClassModule: return "Class Module";
    case UnitKind::UserControl: return "User Control";
    }
    // A value outside the enum is named as a module.
    return "Module";
}

} // namespace

void MsgInfo(const QString &text, const QString &title)
{
    show(MsgKind::Info, text, title, true);
}

void MsgWarn(const QString &text, const QString &title)
{
    show(MsgKind::Warn, text, title, true);
}

void MsgCritical(const QString &text, const QString &title)
{
    show(MsgKind::Critical, text, title, true);
}

MsgAnswer MsgYesNo(const QString &text, const QString &title, bool defaultYes)
{
    return show(MsgKind::Question, text, title, defaultYes);
}

MsgAnswer MsgYesNoPlain(const QString &text, const QString &title, bool defaultYes)
{
    return show(MsgKind::Question, text, title, defaultYes, true);
}

void MsgPlain(const QString &text, const QString &title)
{
    show(MsgKind::Plain, text, title, true);
}

QString ErrorReportText(long number, const QString &description, const QString &procedure, UnitKind kind,
                        const QString &unit)
{
    // The number fills %1 first; the four strings then fill %2 to %5 in one pass, so a "%3" inside
    // the description is left as it is. Example: 5, "x", "FormFocus", Module, "modFrmCtrl" gives
    // "Error 5 (x) in procedure FormFocus of Module modFrmCtrl".
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
        .arg(number)
        .arg(description, procedure, QLatin1String(kindName(kind)), unit);
}

void ReportError(long number, const QString &description, const QString &procedure, UnitKind kind,
                 const QString &unit)
{
    MsgPlain(ErrorReportText(number, description, procedure, kind, unit));
}

void SetMessageHook(MessageHook h)
{
    hook() = std::move(h);
}
