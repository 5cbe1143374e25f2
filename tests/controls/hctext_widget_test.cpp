/*
 * Drives the text control through its inner line edit with synthetic Qt keys, clipboard pastes and
 * input-method events, with no input method running. A fixture builds one control between two
 * neighbour widgets and collects the messages it reports. Each test sets properties such as accept
 * type, separators, decimals and length limits, then types and checks the shown text, the caret,
 * where the focus goes and what leaving the field does. A parameterised suite covers formatting on
 * focus loss. Free tests cover property defaults, the drawn frame, which settings let the input
 * method in, and the guard that holds a click until a composing syllable commits.
 */
#include "controls/hctext.h"

#include "app/hanengmode.h"

#include "common/testenv.h"
#include "widgettest.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTimer>

namespace {

using controlstest::Focused;
using controlstest::Host;
using controlstest::TypeText;

// Members are initialised in declaration order: host must come first, because ht and box are read
// from it.
class HCTextWidget : public testing::Test
{
protected:
    Host<HCText> host;
    HCText *ht = host.control;
    QLineEdit *box = ht->txtBox();
    testenv::Messages messages;

    // Every test starts inside the field; the assertion stops a test whose window could not take
    // the focus.
    void SetUp() override
    {
        box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), box);
    }

    // Moving the focus to the neighbour after the control is what triggers the on-leave
    // formatting, length checks and messages tested below.
    void leave()
    {
        host.after->setFocus(Qt::TabFocusReason);
    }
};

struct Stroke
{
    Qt::Key key;
    char text; // 0 for keys that type nothing
    // Expected text after the key, separators included.
    const char *shown;
    // Expected cursor position after the key.
    int caret;
};

// A key with a character is sent as that character, any other by its key code; the trace names the
// key, so a failure points at the stroke that caused it.
void typeAndCheck(QLineEdit *box, const std::vector<Stroke> &strokes)
{
    for (const Stroke &s : strokes) {
        if (s.text)
            QTest::keyClick(box, s.text);
        else
            QTest::keyClick(box, s.key);
        SCOPED_TRACE(testing::Message() << "after key " << (s.text ? std::string(1, s.text) : std::to_string(s.key)));
        EXPECT_EQ(box->text(), QString::fromLatin1(s.shown));
        EXPECT_EQ(box->cursorPosition(), s.caret);
    }
}

// After 4, "1,234" has five characters and the caret is 5: it stays at the end across the inserted
// comma. The minus is typed last yet shows in front, and Backspace drops the last digit.
TEST_F(HCTextWidget, NumberWithSeparatorsKeepsTheCaretAtTheEnd)
{
    ht->SetAcceptType(1);
    ht->SetShowSeparate(true);
    typeAndCheck(box, {{Qt::Key_1, '1', "1", 1},
                       {Qt::Key_2, '2', "12", 2},
                       {Qt::Key_3, '3', "123", 3},
                       {Qt::Key_4, '4', "1,234", 5},
                       {Qt::Key_5, '5', "12,345", 6},
                       {Qt::Key_Minus, '-', "-12,345", 7},
                       {Qt::Key_Backspace, 0, "-1,234", 6}});
    // Text gives the raw value, without separators.
    EXPECT_EQ(ht->Text(), u"-1234"_qs);
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(HCTextWidget, NumberWithDecimalsGuardsThePoint)
{
    ht->SetAcceptType(1);
    ht->SetShowSeparate(true);
    ht->SetDecPlace(2);
    // With two decimals even the first digit shows ".00", and the caret stays before the point
    // until a period moves it to 6, just behind the point.
    typeAndCheck(box, {{Qt::Key_1, '1', "1.00", 1},
                       {Qt::Key_2, '2', "12.00", 2},
                       {Qt::Key_3, '3', "123.00", 3},
                       {Qt::Key_4, '4', "1,234.00", 5},
                       {Qt::Key_Period, '.', "1,234.00", 6}, // jumps behind the point, types nothing
                       {Qt::Key_5, '5', "1,234.50", 7},      // pushes the last decimal out
                       {Qt::Key_Left, 0, "1,234.50", 6},
                       {Qt::Key_Backspace, 0, "1,234.50", 6}, // the point cannot be erased
                       {Qt::Key_Left, 0, "1,234.50", 5},
                       {Qt::Key_Delete, 0, "1,234.50", 5}}); // nor deleted
    EXPECT_EQ(ht->Text(), u"1234.50"_qs);
}

// A field holding only a minus, or nothing, shows 0 once left.
TEST_F(HCTextWidget, NumberFieldLeftEmptyOrWithMinusShowsZero)
{
    ht->SetAcceptType(1);
    ht->SetShowSeparate(true);
    QTest::keyClicks(box, "-");
    leave();
    EXPECT_EQ(box->text(), u"0"_qs);
    box->setFocus(Qt::TabFocusReason);
    box->clear();
    leave();
    EXPECT_EQ(box->text(), u"0"_qs);
}

// A, b and c are taken and upper-cased; the digit, the syllable and the whole pasted "xyz" are
// refused.
TEST_F(HCTextWidget, LettersOnlyModeRefusesDigitsHangulAndPaste)
{
    ht->SetAcceptType(2);
    ht->SetConvertCase(1);
    QGuiApplication::clipboard()->setText(u"xyz"_qs);
    TypeText(box, u"a1b가c"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"ABC"_qs);
}

TEST_F(HCTextWidget, HostKeyPressCanChangeOrCancelACharacter)
{
    // The character is passed by reference: setting it to 0 cancels the key, any other value
    // replaces it.
    QObject::connect(ht, &HCText::KeyPress, ht, [](int &keyAscii) {
        if (keyAscii == 'x')
            keyAscii = 0;
        else if (keyAscii == 'q')
            keyAscii = 'Q';
    });
    QTest::keyClicks(box, "axqb");
    EXPECT_EQ(box->text(), u"aQb"_qs);
}

// Return moves on and keeps the text; Up goes to the previous widget, Down to the next.
TEST_F(HCTextWidget, EnterAndArrowsMoveBetweenFields)
{
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Focused(), host.after);
    EXPECT_EQ(box->text(), u"ab"_qs);

    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Focused(), host.before);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(Focused(), host.after);
}

TEST_F(HCTextWidget, EnterWithoutAutoTabDoesNothing)
{
    // With AutoTab off, neither Return nor Down leaves the field.
    ht->SetAutoTab(false);
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(Focused(), box);
    EXPECT_EQ(box->text(), u"ab"_qs);
}

// The limit counts each syllable as two: five fill the ten, and the sixth is dropped silently,
// with no message.
TEST_F(HCTextWidget, TypedHangulIsCutByBytesAfterTheKey)
{
    ht->SetMaxLength(10);
    TypeText(box, u"가나다라마바"_qs);
    EXPECT_EQ(box->text(), u"가나다라마"_qs);
    EXPECT_EQ(box->cursorPosition(), 5);
    EXPECT_TRUE(messages.seen.empty());
}

// "ab" uses two of the ten, so only four of the five committed syllables fit, and the caret ends
// behind them at 6.
TEST_F(HCTextWidget, CommittedInputMethodTextIsCutByBytes)
{
    ht->SetMaxLength(10);
    QTest::keyClicks(box, "ab");
    QInputMethodEvent commit;
    commit.setCommitString(u"가나다라마"_qs);
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), u"ab가나다라"_qs);
    EXPECT_EQ(box->cursorPosition(), 6);
}

TEST_F(HCTextWidget, TooLongTextWithoutAKeyIsReportedOnLeaving)
{
    ht->SetMaxLength(10);
    // Text set this way is not checked against the limit while typing, only on leaving.
    ht->SetText(u"가나다라마바"_qs); // the host, not a key
    EXPECT_EQ(box->text(), u"가나다라마바"_qs);
    leave();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, u"입력길이 초과"_qs);
    // Six syllables count 12 against a limit of 10; after the message the text is cut to five
    // syllables.
    EXPECT_TRUE(messages.seen[0].text.contains(u"현재 입력된 길이는 12 이며, 최대입력 길이는 10 입니다."_qs));
    EXPECT_EQ(box->text(), u"가나다라마"_qs);
}

// Change fires once for each key, here 2. bChanged is reset each time the focus enters, and the
// focus colour shows only while the field has the focus.
TEST_F(HCTextWidget, ChangedFlagCoversOneVisit)
{
    int changes = 0;
    QObject::connect(ht, &HCText::Change, ht, [&changes] { ++changes; });
    ht->SetFocusEffect(true);
    leave();
    box->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ht->bChanged());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 224, 192));
    QTest::keyClicks(box, "ab");
    EXPECT_TRUE(ht->bChanged());
    EXPECT_EQ(changes, 2);
    leave();
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    box->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ht->bChanged());
}

// One case of formatting on leave: messages is the number of messages expected.
struct LeaveCase
{
    const char *name;
    int acceptType;
    const char *typed;
    const char *shown;
    int messages;
};

// Makes a failing case print by its name.
void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class HCTextLeaving : public HCTextWidget, public testing::WithParamInterface<LeaveCase>
{};

TEST_P(HCTextLeaving, FormatsOnFocusLoss)
{
    ht->SetAcceptType(GetParam().acceptType);
    QTest::keyClicks(box, QString::fromLatin1(GetParam().typed));
    leave();
    EXPECT_EQ(box->text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(int(messages.seen.size()), GetParam().messages);
}

// Type 3 splits telephone numbers after a two-digit Seoul code or a three-digit mobile prefix, and
// reports and keeps a number too short to split; type 4 turns "9" into "09:00", empties "930"
// silently and empties "2561" with a message; type 5 splits ten digits 3-3-4; type 0 drops
// trailing blanks. The lambda names each instance by its case name.
INSTANTIATE_TEST_SUITE_P(Cases, HCTextLeaving,
                         testing::Values(LeaveCase{"tel_seoul", 3, "0212345678", "02-1234-5678", 0},
                                         LeaveCase{"tel_mobile", 3, "01012345678", "010-1234-5678", 0},
                                         LeaveCase{"tel_too_short_for_area_reported", 3, "0505123", "0505123", 1},
                                         LeaveCase{"time_9", 4, "9", "09:00", 0},
                                         LeaveCase{"time_930_silently_empty", 4, "930", "", 0},
                                         LeaveCase{"time_2561_reported", 4, "2561", "", 1},
                                         LeaveCase{"ten_digits", 5, "1234567890", "123-456-7890", 0},
                                         LeaveCase{"trailing_blanks_removed", 0, "ab  ", "ab", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the digits of a paste are kept; a paste with none leaves the text as it was.
TEST_F(HCTextWidget, TelephonePasteTakesOnlyDigits)
{
    ht->SetAcceptType(3);
    QGuiApplication::clipboard()->setText(u"02)1234-5678"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"0212345678"_qs);
    QGuiApplication::clipboard()->setText(u"없음"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"0212345678"_qs);

    // A number copied from a spreadsheet cell ends in CR LF; it was split as
    // 010-123456-78 and the line break kept.
    box->clear();
    // The line break at the end is dropped, so the number formats normally on leaving.
    QGuiApplication::clipboard()->setText(u"01012345678\r\n"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"01012345678"_qs);
    leave();
    EXPECT_EQ(box->text(), u"010-1234-5678"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

// A single-line field took a NUL or a tab as it came, and the text was cut
// or changed on its way to the database.
TEST_F(HCTextWidget, PasteWithAControlCharacterIsRefusedAndALineBreakAtItsEndDropped)
{
    // A NUL, a tab, a line break inside the text and DEL each refuse the whole paste.
    for (const QString &pasted : {u"ab"_qs + QChar(0) + u"cd"_qs, u"ab\tcd"_qs, u"ab\r\ncd"_qs, u"\x7f"_qs}) {
        box->clear();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString()) << pasted.toStdString();
        // The paste slot is checked as well as the key, so both ways share the refusal.
        box->paste(); // the context menu's way
        EXPECT_EQ(box->text(), QString()) << pasted.toStdString();
    }
    // A line break at the very end is dropped and the paste taken.
    QGuiApplication::clipboard()->setText(u"한빛상사\r\n"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"한빛상사"_qs);
    EXPECT_TRUE(messages.seen.empty());
}

// Fields without a limit took any length and the server refused the save
// with an error that named no field: a field takes what its column holds.
TEST_F(HCTextWidget, CharacterLimitStopsTypingAndRefusesALongerPasteWhole)
{
    // This limit counts characters, not bytes: typing stops at five.
    ht->SetMaxChars(5);
    QTest::keyClicks(box, "abcdef");
    EXPECT_EQ(box->text(), u"abcde"_qs);

    box->clear();
    QGuiApplication::clipboard()->setText(u"가나다라마바"_qs);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString()) << "refused whole, not cut";

    ht->SetText(u"가나다라"_qs);
    box->setCursorPosition(4);
    // Four syllables plus 마 make five; 바 is dropped without a message.
    for (const QString &syllable : {u"마"_qs, u"바"_qs}) {
        QInputMethodEvent commit;
        commit.setCommitString(syllable);
        QApplication::sendEvent(box, &commit);
    }
    EXPECT_EQ(box->text(), u"가나다라마"_qs);
    leave();
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(HCTextWidget, TelephoneErrorIsReportedInTheCommonForm)
{
    ht->SetAcceptType(3);
    QTest::keyClicks(box, "0505123");
    leave();
    ASSERT_EQ(messages.seen.size(), 1u);
    // The report reads as a runtime error text, in one fixed form naming the procedure and the
    // control.
    EXPECT_EQ(messages.seen[0].text,
              u"Error 5 (Invalid procedure call or argument) in procedure FormatTelNo of User Control HCText"_qs);
}

TEST(HCTextProperties, DefaultsAndLoadingANumberField)
{
    testenv::Messages messages;
    HCText ht;
    // An empty map leaves every property at its default.
    ht.ReadProperties({});
    EXPECT_EQ(ht.AcceptType(), 0);
    EXPECT_TRUE(ht.AutoTab());
    EXPECT_EQ(ht.BackColor(), 16777215);
    EXPECT_EQ(ht.FocusEffectParam(), 12640511);
    EXPECT_EQ(ht.Appearance(), 1);
    EXPECT_EQ(ht.BorderStyle(), 1);
    EXPECT_EQ(ht.EdgeWidth(), 1);
    EXPECT_FALSE(ht.bChanged());

    HCText number;
    number.ReadProperties({{u"AcceptType"_qs, 1}, {u"ShowSeparate"_qs, true}, {u"Text"_qs, u"1234567"_qs}});
    // The shown text carries separators, Text the raw digits, and an empty number field shows 0.
    EXPECT_EQ(number.txtBox()->text(), u"1,234,567"_qs);
    EXPECT_EQ(number.Text(), u"1234567"_qs);
    HCText empty;
    empty.ReadProperties({{u"AcceptType"_qs, 1}});
    EXPECT_EQ(empty.txtBox()->text(), u"0"_qs);

    const QVariantMap saved = number.WriteProperties();
    EXPECT_EQ(saved.value(u"ShowSeparate"_qs).toBool(), true);
    // bChanged belongs to a visit and is not saved.
    EXPECT_FALSE(saved.contains(u"bChanged"_qs));

    // A negative number of decimals is refused: the value stays 0 and a message is shown.
    number.SetDecPlace(-1);
    EXPECT_EQ(number.DecPlace(), 0);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, u"음수는 설정할 수 없습니다."_qs);
}

TEST(HCTextProperties, OwnFrameOnlyWhenFlatAndBorderless)
{
    HCText ht;
    ht.resize(100, 30);
    ht.show();
    // The control's own edge lines stay hidden until Appearance and BorderStyle are both 0.
    EXPECT_FALSE(ht.LineEdge[0]->isVisible());
    ht.SetAppearance(0);
    ht.SetBorderStyle(0);
    ht.SetEdgeWidth(2);
    ht.SetTopMagin(60); // 4 pixels
    EXPECT_TRUE(ht.LineEdge[0]->isVisible());
    // The 2-pixel edge insets the line edit 2 on each side (100 - 4 = 96), and its top is 2 + 4 =
    // 6.
    EXPECT_EQ(ht.txtBox()->geometry(), QRect(2, 6, 96, 18));
    EXPECT_EQ(ht.LineEdge[1]->geometry(), QRect(0, 28, 100, 2));
    ht.setEnabled(false);
    // A disabled control reads a gray back colour, packed with red in the lowest byte.
    EXPECT_EQ(ht.BackColor(), 224 + 256 * 224 + 65536 * 224);
}

} // namespace

// Which fields use the input method: a password, a number, letters only and
// IMEMode 3 never do, and neither a locked field; unlocking or unmasking a
// field gives it back only where it may have it (QLineEdit turns it on again
// by itself).
TEST(HCTextInputMethod, OnlyFieldsThatTakeHangulUseIt)
{
    struct Case
    {
        const char *name;
        int acceptType;
        int imeMode;
        bool password;
        bool used;
    };
    const Case cases[] = {
        {"any text", 0, 0, false, true},       {"Hangul each time", 0, 1, false, true},
        {"English each time", 0, 2, false, true}, {"switched off", 0, 3, false, false},
        {"password", 0, 0, true, false},       {"number", 1, 0, false, false},
        {"letters only", 2, 0, false, false},  {"telephone", 3, 0, false, false},
        {"time", 4, 0, false, false},          {"ten digits", 5, 0, false, false},
    };
    // Each setting is checked, then locked, which always shuts the input method out, then
    // unlocked, which must give back exactly the earlier state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HCText ht;
        ht.SetAcceptType(c.acceptType);
        ht.SetIMEMode(c.imeMode);
        ht.SetPasswordChar(c.password ? u"*"_qs : QString());
        EXPECT_EQ(ht.txtBox()->testAttribute(Qt::WA_InputMethodEnabled), c.used);
        ht.SetLocked(true);
        EXPECT_FALSE(ht.txtBox()->testAttribute(Qt::WA_InputMethodEnabled));
        ht.SetLocked(false);
        EXPECT_EQ(ht.txtBox()->testAttribute(Qt::WA_InputMethodEnabled), c.used);
    }
    // Clearing the password character lets the input method in again.
    HCText unmasked;
    unmasked.SetPasswordChar(u"*"_qs);
    unmasked.SetPasswordChar(QString());
    EXPECT_TRUE(unmasked.txtBox()->testAttribute(Qt::WA_InputMethodEnabled));
}

// With no input method running the mode reads English and setting it does
// nothing; fields type as before, with no message, and moving the focus does
// not wait for anything.
TEST_F(HCTextWidget, WithoutAnInputMethodFieldsTypeAsBeforeAndFocusMovesAtOnce)
{
    // The test relies on no input method running; with one, the rest would measure something else.
    ASSERT_EQ(hanengmode::CurrentBackend(), hanengmode::Backend::None);
    // Setting Hangul is a no-op, so the mode still reads English.
    SetHanEngMode(true, box);
    EXPECT_FALSE(GetHanEngMode(box));

    QElapsedTimer clock;
    qint64 slowest = 0;
    // Each IME mode, ending back at 0, gets 20 focus round trips, and after them the keys must
    // still type as sent.
    for (int mode : {0, 1, 2, 0}) {
        ht->SetIMEMode(mode);
        for (int i = 0; i < 20; ++i) {
            clock.start();
            box->setFocus(Qt::TabFocusReason);
            host.after->setFocus(Qt::TabFocusReason);
            slowest = std::max(slowest, clock.nsecsElapsed());
        }
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, "kim");
        EXPECT_EQ(box->text(), u"kim"_qs);
    }
    std::printf("slowest focus change in and out without an input method: %.3f ms\n", double(slowest) / 1e6);
    // 200 ms in nanoseconds.
    EXPECT_LT(slowest, 200'000'000) << "a focus change waited"; // generous: the machine may be busy
    EXPECT_TRUE(messages.seen.empty());
}

// A click into another field while a syllable is composing. ibus-hangul,
// told to finish the syllable, first clears the shown syllable and sends the
// finished one a moment later, to whichever field has the focus by then. The
// press waits for that commit: a mere clearing must not let it through, or
// the syllable lands in the clicked field.
TEST_F(HCTextWidget, AClickWhileComposingWaitsForTheSyllableItself)
{
    // The guard is what makes the press wait; without it the late commit would land in the clicked
    // field.
    hanengmode::InstallInputMethodGuard();
    box->setText(u"한"_qs);
    // "글" is composing behind the committed "한".
    QInputMethodEvent composing(u"글"_qs, {});
    QApplication::sendEvent(box, &composing);

    // The engine's answers, sent where the focus is when they arrive.
    const auto engine = [](const QString &commit) {
        QInputMethodEvent answer;
        answer.setCommitString(commit);
        QApplication::sendEvent(QGuiApplication::focusObject(), &answer);
    };
    // At 0 ms the engine only clears the shown syllable; the real commit comes 30 ms later.
    QTimer::singleShot(0, [&] { engine(QString()); });
    QTimer::singleShot(30, [&] { engine(u"글"_qs); });
    QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {},
                      host.after->mapTo(&host.window, host.after->rect().center()));
    // Gives the delayed commit and the held press time to finish.
    QTest::qWait(100);

    EXPECT_EQ(Focused(), host.after);
    EXPECT_EQ(ht->Text(), u"한글"_qs);
    // The clicked neighbour got the focus, but not the syllable.
    EXPECT_EQ(host.after->text(), QString());
}
