#include "messages.h"

#include "app/globals.h"
#include "app/widgetservices.h"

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

MessagePresenter &presenter()
{
    static MessagePresenter p;
    return p;
}

MsgAnswer show(MsgKind kind, const QString &text, const QString &title, bool defaultYes, bool plain = false)
{
    const MsgRequest req{kind, text, effectiveTitle(title), defaultYes, plain};
    if (hook())
        return hook()(req);
    if (presenter())
        return presenter()(req);
    return kind == MsgKind::Question ? (defaultYes ? MsgAnswer::Yes : MsgAnswer::No) : MsgAnswer::Ok;
}

const char *kindName(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Module: return "Module";
    case UnitKind::Form: return "Form";
    case UnitKind::ClassModule: return "Class Module";
    case UnitKind::UserControl: return "User Control";
    }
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
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
        .arg(number)
        .arg(description, procedure, QLatin1String(kindName(kind)), unit);
}

void ReportError(long number, const QString &description, const QString &procedure, UnitKind kind,
                 const QString &unit)
{
    MsgPlain(ErrorReportText(number, description, procedure, kind, unit));
}

void SetMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

void SetMessageHook(MessageHook h)
{
    hook() = std::move(h);
}
