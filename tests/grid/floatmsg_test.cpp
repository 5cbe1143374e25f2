// The notice program: its parameter, its window, and the program itself.
#include "../../tools/FloatMsg/floatmsgargs.h"
#include "../../tools/FloatMsg/floatnotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One parse case: the parameter string exactly as the program receives it, leading blank included,
// and the text and the display time in milliseconds that ParseFloatMsgArgs must split it into.
struct ArgsCase
{
    const char *name;
    const char16_t *parameters;
    const char16_t *text;
    int ms;
};

class FloatMsgArgsTest : public ::testing::TestWithParam<ArgsCase>
{
};

TEST_P(FloatMsgArgsTest, Splits)
{
    const FloatMsgArgs a = ParseFloatMsgArgs(QString::fromUtf16(GetParam().parameters));
    EXPECT_EQ(a.text, QString::fromUtf16(GetParam().text));
    EXPECT_EQ(a.milliseconds, GetParam().ms);
}

// The cases fix the rules. The leading blank is dropped. Only the last "/T" splits off the time,
// so "A/T B 완료/T1500" keeps its inner "/T". With no time, or a non-numeric one, the whole rest
// stays text and 500 is used. Times are clamped into 100..60000, so 99999999 gives 60000 and 0
// gives 100. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatMsgArgsTest,
    ::testing::Values(ArgsCase{"AsSent", u" 자료가 저장되었습니다./T500", u"자료가 저장되었습니다.", 500},
                      ArgsCase{"SlashTInText", u" A/T B 완료/T1500", u"A/T B 완료", 1500},
                      ArgsCase{"NoTime", u" 저장하였습니다.", u"저장하였습니다.", 500},
                      ArgsCase{"BadTime", u" 저장/Tabc", u"저장/Tabc", 500},
                      ArgsCase{"TooLong", u" x/T99999999", u"x", 60000},
                      ArgsCase{"TooShort", u" x/T0", u"x", 100}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FloatNotice, NeverTakesTheFocusAndClosesItself)
{
    QWidget owner;
    auto *edit = new QLineEdit(&owner);
    owner.show();
    QApplication::setActiveWindow(&owner);
    edit->setFocus();
    // The QPointer turns null once the notice deletes itself, which is how the wait below sees it
    // close.
    QPointer<FloatNotice> notice = new FloatNotice(QStringLiteral("이메일을 전송하였습니다."), 200);
    const Qt::WindowFlags f = notice->windowFlags();
    EXPECT_TRUE(f & Qt::FramelessWindowHint);
    EXPECT_TRUE(f & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
    QElapsedTimer t;
    t.start();
    notice->Popup();
    EXPECT_TRUE(notice->isVisible());
    // Popup must show the notice without activating it: the owner stays the active window and the
    // line edit keeps its focus.
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull(); }, 3000));
    // This is 10 ms under the 200 ms given, as slack for timer precision.
    EXPECT_GE(t.elapsed(), 190);
}

TEST(FloatMsgProgram, EndsAfterTheGivenTime)
{
    // The FloatMsg executable is looked up beside the test executable.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/FloatMsg");
    ASSERT_TRUE(QFile::exists(program)) << qPrintable(program);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its window with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {QStringLiteral(" 팩스를 전송하였습니다./T300")});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    // The clock starts before the process does, so at least 300 ms shows the program waited out
    // its /T300 before exiting with code 0.
    EXPECT_GE(t.elapsed(), 300);
}

} // namespace
