// The Hangul/English mode of the text control under a real input method
// (ibus with the hangul engine, starting in Hangul mode, under a private X
// server); keys and clicks are real X events.
#include "app/hanengmode.h"
#include "common/imesession.h"
#include "controls/datebox.h"
#include "controls/hctext.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Built twice: for ibus, and with ORVIN_IME_FCITX5 for fcitx5.
#ifdef ORVIN_IME_FCITX5
constexpr char kImeModeName[] = "controls_ime_fcitx5_test";
constexpr auto kEngine = imetest::ImeSession::Engine::Fcitx5;
#else
constexpr char kImeModeName[] = "controls_ime_test";
constexpr auto kEngine = imetest::ImeSession::Engine::IBus;
#endif

// Counts the composing text that reaches a field.
class PreeditSpy : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod && !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty())
            ++shown;
        return false;
    }
    int shown = 0;
};

class HanEngMode : public imetest::ImeSuite<kImeModeName, 10, kEngine>
{
protected:
    enum Field { Name, Mail, Hangul, English, Password, Number, Letters, Off, FieldCount };

    void SetUp() override
    {
        ASSERT_NE(app, nullptr) << "input method session did not start: " << session->Error().toStdString();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        start = new QLineEdit(window.get());
        layout->addWidget(start);
        for (int i = 0; i < FieldCount; ++i) {
            field[i] = new HCText(window.get());
            layout->addWidget(field[i]);
        }
        field[Hangul]->SetIMEMode(1);
        field[English]->SetIMEMode(2);
        field[Password]->SetPasswordChar(QStringLiteral("*"));
        field[Number]->SetAcceptType(1);
        field[Letters]->SetAcceptType(2);
        field[Off]->SetIMEMode(3);
        date = new DateBox(window.get());
        layout->addWidget(date);
        plainPassword = new QLineEdit(window.get()); // as the sign-in windows have it
        plainPassword->setEchoMode(QLineEdit::Password);
        layout->addWidget(plainPassword);
        window->resize(400, 480);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Every test begins in Hangul mode. fcitx5 opens a new window's
        // input context only after the window got the focus.
        go(start);
        for (int i = 0; i < 20 && !GetHanEngMode(start); ++i) {
            SetHanEngMode(true, start);
            imetest::ImeSession::settle(100);
        }
        ASSERT_TRUE(GetHanEngMode(start));
    }

    void go(QWidget *w)
    {
        QElapsedTimer clock;
        clock.start();
        w->setFocus(Qt::TabFocusReason);
        slowestFocus = std::max(slowestFocus, clock.nsecsElapsed());
        imetest::ImeSession::settle(150);
    }
    void go(Field f) { go(field[f]); }

    // Types into the field after it gets the focus (its text selected, so the
    // keys replace it) and answers what it holds.
    QString typeInto(Field f, const QString &keys)
    {
        go(f);
        EXPECT_TRUE(session->Type(keys));
        EXPECT_TRUE(session->Key(QStringLiteral("Tab")));
        return field[f]->Text();
    }

    bool click(QWidget *w)
    {
        const QPoint p = w->mapToGlobal(w->rect().center());
        return session->XdoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                                 QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *start = nullptr;
    std::array<HCText *, FieldCount> field{};
    DateBox *date = nullptr;
    QLineEdit *plainPassword = nullptr;
    qint64 slowestFocus = 0; // nanoseconds
};

// Qt's ibus plug-in owns the only connection the input context answers on;
// the mode layer finds it by the plug-in's connection name. A Qt release that
// renames it fails here instead of silently losing the per-field mode.
TEST_F(HanEngMode, TheModeLayerReachesTheInputContextThroughQtsConnection)
{
    if (kEngine == imetest::ImeSession::Engine::IBus) {
        EXPECT_TRUE(QDBusConnection(QLatin1String(hanengmode::kIBusConnectionName)).isConnected());
        EXPECT_EQ(hanengmode::CurrentBackend(), hanengmode::Backend::IBus);
    } else {
        EXPECT_EQ(hanengmode::CurrentBackend(), hanengmode::Backend::Fcitx5);
    }
    ASSERT_EQ(hanengmode::ModeTracker::Instance()->Mode(), std::optional<bool>(true))
        << "the input method reports the Hangul mode it was put in";

    // Setting is confirmed by the engine itself: the keys follow the mode.
    go(Name);
    SetHanEngMode(false, field[Name]->txtBox());
    EXPECT_TRUE(session->Type(QStringLiteral("kim")));
    EXPECT_EQ(field[Name]->Text(), u"kim"_qs);
    SetHanEngMode(true, field[Name]->txtBox());
    EXPECT_TRUE(session->Key(QStringLiteral("ctrl+a")));
    EXPECT_TRUE(session->Type(QStringLiteral("rla ")));
    EXPECT_EQ(field[Name]->Text(), u"김 "_qs);
}

TEST_F(HanEngMode, EachFieldTypesInItsOwnMode)
{
    // The field set to English at each focus, right after a Hangul field,
    // and the field set to Hangul right after it.
    EXPECT_EQ(typeInto(Name, QStringLiteral("gksrmf")), u"한글"_qs);
    EXPECT_EQ(typeInto(English, QStringLiteral("kim")), u"kim"_qs);
    EXPECT_EQ(typeInto(Hangul, QStringLiteral("gksrmf")), u"한글"_qs);
    // A field that remembers: first used in Hangul, it is Hangul again after
    // an English one.
    EXPECT_EQ(typeInto(English, QStringLiteral("lee")), u"lee"_qs);
    EXPECT_EQ(typeInto(Name, QStringLiteral("rla")), u"김"_qs);
    // Switched off: the keys arrive as typed, whatever the engine's mode.
    EXPECT_EQ(typeInto(Off, QStringLiteral("kim")), u"kim"_qs);
    // Reached from fields that do not use the input method at all (its
    // input context is out of focus there, and fcitx5 focuses it again only
    // after the field has the focus).
    EXPECT_EQ(typeInto(Hangul, QStringLiteral("gksrmf")), u"한글"_qs);
    go(Password);
    EXPECT_EQ(typeInto(English, QStringLiteral("kim")), u"kim"_qs);
    go(Number);
    EXPECT_EQ(typeInto(Hangul, QStringLiteral("rla")), u"김"_qs);
    EXPECT_EQ(typeInto(English, QStringLiteral("lee")), u"lee"_qs);
    go(Letters);
    EXPECT_EQ(typeInto(Name, QStringLiteral("gksrmf")), u"한글"_qs);
    std::printf("slowest focus change, mode read and set included: %.3f ms\n", double(slowestFocus) / 1e6);
}

// A password (ours or a plain one), a number, letters only and a date
// cannot take Hangul: their keys arrive as typed and no composed syllable is
// ever shown in them, while the engine stays in Hangul mode for the next
// field.
TEST_F(HanEngMode, FieldsThatCannotTakeHangulNeverComposeIt)
{
    ASSERT_EQ(typeInto(Name, QStringLiteral("gksrmf")), u"한글"_qs);
    struct Case
    {
        QWidget *target;
        QLineEdit *box;
        const char *keys;
        QString expected;
    };
    const Case cases[] = {
        {field[Password], field[Password]->txtBox(), "gksrmf", u"gksrmf"_qs},
        {field[Number], field[Number]->txtBox(), "1g2k3", u"123"_qs},
        {field[Letters], field[Letters]->txtBox(), "kim", u"kim"_qs},
        {date, date->meDate(), "2026g0315", u"2026-03-15"_qs},
        {plainPassword, plainPassword, "gksrmf", u"gksrmf"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        PreeditSpy spy;
        c.box->installEventFilter(&spy);
        go(c.target);
        c.box->selectAll();
        EXPECT_TRUE(session->Type(QString::fromLatin1(c.keys)));
        c.box->removeEventFilter(&spy);
        EXPECT_EQ(c.box->text(), c.expected);
        EXPECT_EQ(spy.shown, 0);
        EXPECT_EQ(hanengmode::ModeTracker::Instance()->Mode(), std::optional<bool>(true));
    }
    EXPECT_EQ(typeInto(Mail, QStringLiteral("rla")), u"김"_qs);
}

// A click into the field where a syllable is being composed: the engine
// commits it once, and it is not repeated after the click.
TEST_F(HanEngMode, AClickInsideTheComposingFieldKeepsTheSyllableOnce)
{
    go(Name);
    ASSERT_TRUE(session->Type(QStringLiteral("gksrmf"))); // 글 still composing
    ASSERT_TRUE(click(field[Name]));
    EXPECT_EQ(field[Name]->Text(), u"한글"_qs);
    ASSERT_TRUE(session->Type(QStringLiteral("dk ")));
    EXPECT_EQ(field[Name]->Text(), u"한글아 "_qs);
}

} // namespace
