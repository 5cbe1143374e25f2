#include "hanengmode.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace hanengmode {
namespace {

// A call that takes longer than this is abandoned: the field then behaves
// as without an input method.
constexpr int kCallTimeoutMs = 50;
// The longest a mouse press waits for the engine to finish a syllable.
constexpr int kComposeWaitMs = 150;
// A toggle the engine has not confirmed after this long is counted lost.
constexpr qint64 kToggleEchoMs = 500;

const QString kIBusService = QStringLiteral("org.freedesktop.IBus");
const QString kIBusContext = QStringLiteral("org.freedesktop.IBus.InputContext");
const QString kModeProperty = QStringLiteral("InputMode");

// Preedit text, the focus events, surrounding text, as Qt asks for them,
// and the engine's properties, which is how the mode becomes known.
constexpr uint kCapabilities = 1 | 8 | 16 | 32;

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxController = QStringLiteral("org.fcitx.Fcitx.Controller1");

QDBusConnection ibusConnection()
{
    return QDBusConnection(QLatin1String(kIBusConnectionName));
}

bool fcitxWanted()
{
    // Only an application whose input goes through fcitx asks it; the
    // session bus is not even opened otherwise.
    const QByteArray module = qgetenv("QT_IM_MODULE").toLower();
    return module.startsWith("fcitx");
}

std::optional<int> fcitxState()
{
    if (!fcitxWanted())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(kFcitxService, kFcitxPath, kFcitxController, QStringLiteral("State")),
        QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toInt();
}

// A D-Bus value as plain variants: structures and arrays become lists,
// variants are opened, dictionaries are skipped.
QVariant plain(const QDBusArgument &arg)
{
    switch (arg.currentType()) {
    case QDBusArgument::BasicType: return arg.asVariant();
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        arg >> inner;
        const QVariant v = inner.variant();
        return v.canConvert<QDBusArgument>() ? plain(v.value<QDBusArgument>()) : v;
    }
    case QDBusArgument::StructureType:
    case QDBusArgument::ArrayType: {
        const bool structure = arg.currentType() == QDBusArgument::StructureType;
        QVariantList list;
        if (structure)
            arg.beginStructure();
        else
            arg.beginArray();
        while (!arg.atEnd())
            list << plain(arg);
        if (structure)
            arg.endStructure();
        else
            arg.endArray();
        return list;
    }
    case QDBusArgument::MapType:
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            plain(arg);
            plain(arg);
            arg.endMapEntry();
        }
        arg.endMap();
        return QVariant();
    default: return QVariant();
    }
}

QVariant plain(const QVariant &v)
{
    if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        return plain(v.value<QDBusVariant>().variant());
    if (v.canConvert<QDBusArgument>() && v.userType() == qMetaTypeId<QDBusArgument>())
        return plain(v.value<QDBusArgument>());
    return v;
}

// The state of the mode property in a serialised property or property list:
// (name, attachments, key, type, label, icon, tooltip, sensitive, visible,
// state, sub-properties, symbol), state 1 meaning Hangul.
std::optional<bool> modeIn(const QVariant &v)
{
    const QVariantList list = v.toList();
    if (list.isEmpty())
        return std::nullopt;
    if (list.size() >= 10 && list[0].toString() == u"IBusProperty" && list[2].toString() == kModeProperty)
        return list[9].toUInt() == 1;
    for (const QVariant &item : list)
        if (item.userType() == QMetaType::QVariantList)
            if (const std::optional<bool> found = modeIn(item))
                return found;
    return std::nullopt;
}

bool listsProperties(const QVariant &v)
{
    const QVariantList list = v.toList();
    return !list.isEmpty() && list[0].toString() == u"IBusPropList";
}

} // namespace

Backend CurrentBackend()
{
    if (!QCoreApplication::instance())
        return Backend::None;
    if (ibusConnection().isConnected())
        return Backend::IBus;
    if (fcitxState())
        return Backend::Fcitx5;
    return Backend::None;
}

ModeTracker *ModeTracker::Instance()
{
    static QPointer<ModeTracker> instance;
    if (!instance && QCoreApplication::instance())
        instance = new ModeTracker(QCoreApplication::instance());
    return instance;
}

ModeTracker::ModeTracker(QObject *parent) : QObject(parent)
{
    // The input context becomes known once a field that takes the input
    // method has the focus; the engine then reports the mode.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusObjectChanged, this, [this](QObject *object) {
            if (!m_contextPath.isEmpty() || !object || !ibusConnection().isConnected())
                return;
            // Qt has just focused its input context for this object; before
            // that, the bus's focused context may be another program's.
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QCoreApplication::sendEvent(object, &query);
            if (query.value(Qt::ImEnabled).toBool())
                attachIBus();
        });
}

bool ModeTracker::attachIBus()
{
    QDBusConnection bus = ibusConnection();
    if (!bus.isConnected()) {
        m_contextPath.clear();
        m_mode.reset();
        return false;
    }
    if (!m_contextPath.isEmpty())
        return true;
    QDBusMessage get = QDBusMessage::createMethodCall(kIBusService, QStringLiteral("/org/freedesktop/IBus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kIBusService << QStringLiteral("CurrentInputContext");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString path = plain(reply.arguments().constFirst()).value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == u"/")
        return false;
    m_contextPath = path;
    for (const char *signal : {"UpdateProperty", "RegisterProperties"})
        bus.connect(QString(), path, kIBusContext, QLatin1String(signal), this, SLOT(ibusProperties(QDBusMessage)));

    // Property reports are off by default; turning them on and refocusing
    // the context makes the engine report its mode now.
    for (const auto &[method, args] : {std::pair{QStringLiteral("SetCapabilities"), QVariantList{kCapabilities}},
                                       std::pair{QStringLiteral("FocusOut"), QVariantList{}},
                                       std::pair{QStringLiteral("FocusIn"), QVariantList{}}}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kIBusService, path, kIBusContext, method);
        call.setArguments(args);
        bus.send(call);
    }
    return true;
}

std::optional<bool> ModeTracker::Mode()
{
    if (ibusConnection().isConnected())
        return m_contextPath.isEmpty() ? std::nullopt : m_mode;
    m_contextPath.clear();
    m_mode.reset();
    if (const std::optional<int> state = fcitxState())
        return *state == 2;
    return std::nullopt;
}

void ModeTracker::Set(bool hangul)
{
    QDBusConnection ibus = ibusConnection();
    if (ibus.isConnected()) {
        if (m_contextPath.isEmpty() || !m_mode) {
            m_wanted = hangul;
            return;
        }
        if (*m_mode == hangul)
            return;
        // The property toggles whatever state is passed.
        QDBusMessage call = QDBusMessage::createMethodCall(kIBusService, m_contextPath, kIBusContext,
                                                           QStringLiteral("PropertyActivate"));
        call << kModeProperty << uint(1);
        if (!ibus.send(call))
            return;
        m_mode = hangul;
        ++m_pendingToggles;
        m_lastToggleMs = QDateTime::currentMSecsSinceEpoch();
        return;
    }
    const std::optional<int> state = fcitxState();
    if (!state || *state == 0 || (*state == 2) == hangul)
        return;
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        kFcitxService, kFcitxPath, kFcitxController, hangul ? QStringLiteral("Activate") : QStringLiteral("Deactivate")));
}

void ModeTracker::ibusProperties(const QDBusMessage &message)
{
    if (message.arguments().isEmpty())
        return;
    const QVariant value = plain(message.arguments().constFirst());
    const std::optional<bool> state = modeIn(value);
    if (message.member() == u"RegisterProperties") {
        // A full list: without the mode property the engine is not Korean.
        if (!listsProperties(value) && !state)
            return;
        reported(state, false);
    } else if (state) {
        reported(state, true);
    }
}

void ModeTracker::reported(std::optional<bool> state, bool toggleEcho)
{
    if (m_pendingToggles > 0 && QDateTime::currentMSecsSinceEpoch() - m_lastToggleMs > kToggleEchoMs)
        m_pendingToggles = 0;
    if (m_pendingToggles > 0) {
        // The engine confirming our own toggle (or telling an older state
        // while one is on its way): the mode stays what was set.
        if (toggleEcho)
            --m_pendingToggles;
        if (m_pendingToggles > 0 || !state || *state == m_mode)
            return;
    }
    const std::optional<bool> before = m_mode;
    m_mode = state;
    if (!state)
        return;
    if (m_wanted) {
        const bool wanted = *m_wanted;
        m_wanted.reset();
        if (wanted != *state) {
            Set(wanted);
            return;
        }
    }
    if (before != state)
        emit ModeChanged(*state);
}

namespace {

class InputMethodGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethodQuery)
            return answerQuery(watched, static_cast<QInputMethodQueryEvent *>(event));
        if (event->type() == QEvent::InputMethod) {
            const auto *im = static_cast<QInputMethodEvent *>(event);
            if (!im->preeditString().isEmpty()) {
                m_composing = watched;
            } else if (!im->commitString().isEmpty()) {
                m_composing = nullptr;
                m_committed = true;
                if (m_loop)
                    m_loop->quit();
            } else if (m_composing == watched && !m_waiting) {
                // The syllable was taken back (Backspace). While a press
                // waits, ibus-hangul clears the shown syllable first and
                // sends it as a commit a moment later: only that commit ends
                // the wait.
                m_composing = nullptr;
            }
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress || m_waiting || !m_composing)
            return false;
        QObject *focus = QGuiApplication::focusObject();
        auto *focusWidget = qobject_cast<QWidget *>(focus);
        auto *composing = qobject_cast<QWidget *>(m_composing.data());
        const bool sameField = focus == m_composing
            || (focusWidget && composing && (focusWidget->isAncestorOf(composing) || composing->isAncestorOf(focusWidget)));
        if (!sameField) {
            m_composing = nullptr;
            return false;
        }
        // The engine finishes the syllable on a reset and sends it to the
        // field that has the focus now; the press, which may move the focus,
        // goes on once it has arrived.
        m_waiting = true;
        m_committed = false;
        QGuiApplication::inputMethod()->reset();
        if (!m_committed) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(kComposeWaitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            m_loop = nullptr;
        }
        m_waiting = false;
        m_composing = nullptr;
        return false;
    }

private:
    static bool answerQuery(QObject *watched, QInputMethodQueryEvent *query)
    {
        auto *line = qobject_cast<QLineEdit *>(watched);
        if (!line || !(query->queries() & Qt::ImEnabled))
            return false;
        if (line->testAttribute(Qt::WA_InputMethodEnabled) && line->echoMode() == QLineEdit::Normal)
            return false;
        static_cast<QObject *>(line)->event(query);
        query->setValue(Qt::ImEnabled, false);
        return true;
    }

    QPointer<QObject> m_composing;
    QEventLoop *m_loop = nullptr;
    bool m_committed = false;
    bool m_waiting = false;
};

} // namespace

void InstallInputMethodGuard()
{
    static QPointer<InputMethodGuard> guard;
    if (guard || !QCoreApplication::instance())
        return;
    guard = new InputMethodGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
    ModeTracker::Instance();
}

} // namespace hanengmode

bool GetHanEngMode(QWidget *)
{
    hanengmode::ModeTracker *tracker = hanengmode::ModeTracker::Instance();
    return tracker && tracker->Mode().value_or(false);
}

void SetHanEngMode(bool hangul, QWidget *)
{
    if (hanengmode::ModeTracker *tracker = hanengmode::ModeTracker::Instance())
        tracker->Set(hangul);
}
