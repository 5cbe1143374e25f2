/*
 * Tests for the application's support code: the OS code table, INI files, per-application
 * settings, program, site and companion folders, the separate administrators' account file, error
 * report text, message boxes, option buttons, panel colours, running external tools, version
 * captions and focus handling. The folder tests build their own temporary folders or a
 * testenv::Home and set environment variables. Some of them clear these variables afterwards
 * without restoring earlier values. The message-box tests queue a zero-delay timer before the
 * modal call, so the probe runs inside the box's own event loop and closes it with a key press.
 */
#include "app/appservices.h"
#include "app/globals.h"
#include "app/hostinfo.h"
#include "app/inifile.h"
#include "app/messages.h"
#include "app/programfolder.h"
#include "app/qttranslations.h"
#include "app/settings.h"
#include "app/siteconfig.h"
#include "app/sspanel.h"
#include "common/testenv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// One OS table row: the version-record fields to fill in and the code OSTypeCodeFor must return.
struct OsCase
{
    const char *name;
    unsigned platform, minor, build, suite, product;
    short code;
};

class OsType : public testing::TestWithParam<OsCase>
{};

TEST_P(OsType, CodeFromVersionRecord)
{
    const OsCase &c = GetParam();
    OsVersionRecord r;
    r.platformId = c.platform;
    r.majorVersion = 99; // never consulted
    r.minorVersion = c.minor;
    r.buildNumber = c.build;
    r.suiteMask = c.suite;
    r.productType = c.product;
    EXPECT_EQ(OSTypeCodeFor(r), c.code);
}

// build_high_bits_ignored gives the same code as xp_pro, so only the low 16 bits of the build
// number count. xp_home and xp_pro differ only in suite mask. An unknown platform id gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, OsType,
    testing::Values(OsCase{"win32s", 0, 0, 0, 0, 0, 1}, OsCase{"me", 1, 90, 3000, 0, 0, 30},
                    OsCase{"win98", 1, 10, 1998, 0, 0, 20}, OsCase{"osr2", 1, 0, 1111, 0, 0, 15},
                    OsCase{"win95", 1, 0, 950, 0, 0, 10}, OsCase{"vista", 2, 0, 6002, 0, 1, 80},
                    OsCase{"server2008", 2, 0, 6002, 0, 3, 100}, OsCase{"win7", 2, 1, 7601, 0, 1, 90},
                    OsCase{"server2008r2", 2, 1, 7601, 0, 2, 105}, OsCase{"win8_any_product", 2, 2, 9200, 0, 3, 110},
                    OsCase{"later", 2, 3, 9600, 0, 1, 999}, OsCase{"server2003", 2, 2, 3790, 0, 3, 70},
                    OsCase{"xp_home", 2, 1, 2600, 0x0300, 1, 62}, OsCase{"xp_pro", 2, 1, 2600, 0x0100, 1, 64},
                    OsCase{"win2000", 2, 0, 2195, 0, 1, 50}, OsCase{"nt4", 2, 0, 1381, 0, 1, 40},
                    OsCase{"build_high_bits_ignored", 2, 1, 0x10000 + 2600, 0, 1, 64},
                    OsCase{"unknown_platform", 3, 0, 0, 0, 0, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OsTypeCode, NoRecordAndThisPlatform)
{
    // No record at all gives 0, which is kept apart from the -1 returned for an unknown platform.
    EXPECT_EQ(OSTypeCodeFor(std::nullopt), 0);
    EXPECT_EQ(GetOSTypeCode(), 999); // above 79: the current drawing style
    EXPECT_FALSE(GetMyComputerName().isEmpty());
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndOtherLinesSurvive)
{
    testenv::Home home;
    const QString file = home.File(u"config.ini"_qs);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has CRLF endings, a comment line, blank lines, and a key with spaces around '='
        // and a trailing space after the value.
        f.write("; comment\r\n[LPID]\r\nvorn_inhouse = 17 \r\nother=x\r\n\r\n[Keep]\r\na=1\r\n");
    }
    // Section and key match regardless of case, and the value comes back trimmed to "17".
    EXPECT_EQ(Ini::Read(file, u"lpid"_qs, u"VORN_INHOUSE"_qs), u"17"_qs);
    EXPECT_EQ(Ini::Read(file, u"LPID"_qs, u"missing"_qs, u"dflt"_qs), u"dflt"_qs);
    ASSERT_TRUE(Ini::Write(file, u"LPID"_qs, u"vorn_inhouse"_qs, u"18"_qs));
    // Writing to a section that does not exist adds it. The later reads show that LPID2 stays
    // separate from LPID despite the shared prefix.
    ASSERT_TRUE(Ini::Write(file, u"LPID2"_qs, u"vorn_inhouse"_qs, u"17"_qs));
    ASSERT_TRUE(Ini::Write(file, u"Keep"_qs, u"b"_qs, u"한글 값"_qs));
    EXPECT_EQ(Ini::Read(file, u"LPID"_qs, u"vorn_inhouse"_qs), u"18"_qs);
    EXPECT_EQ(Ini::Read(file, u"LPID2"_qs, u"vorn_inhouse"_qs), u"17"_qs);
    EXPECT_EQ(Ini::Read(file, u"keep"_qs, u"b"_qs), u"한글 값"_qs);
    // Keys come back in file order, with the newly written key after the existing one.
    EXPECT_EQ(Ini::Keys(file, u"Keep"_qs), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(Ini::Read(file, u"LPID"_qs, u"other"_qs), u"x"_qs);
    // Deleting LPID removes its keys but leaves LPID2 untouched.
    ASSERT_TRUE(Ini::DeleteSection(file, u"LPID"_qs));
    EXPECT_EQ(Ini::Read(file, u"LPID"_qs, u"other"_qs), QString());
    EXPECT_EQ(Ini::Read(file, u"LPID2"_qs, u"vorn_inhouse"_qs), u"17"_qs);
}

TEST(Settings, TextValuesPerApplicationWithDefaults)
{
    testenv::Home home;
    EXPECT_EQ(GetSetting(g_sAppTitle, u"검색조건"_qs, u"기간"_qs, u"3"_qs), u"3"_qs);
    SaveSetting(g_sAppTitle, u"검색조건"_qs, u"기간"_qs, u"12"_qs);
    SaveSetting(g_sAppTitle, u"공급자"_qs, u"상호"_qs, u"a, b, 오르빈"_qs); // commas stay text
    SaveSetting(u"Orvin공통"_qs, u"Config"_qs, u"EvenRowColor"_qs, u"15921906"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, u"검색조건"_qs, u"기간"_qs, u"3"_qs), u"12"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, u"공급자"_qs, u"상호"_qs), u"a, b, 오르빈"_qs);
    // The same section and key stored under another application name are not visible here.
    EXPECT_EQ(GetSetting(g_sAppTitle, u"Config"_qs, u"EvenRowColor"_qs), QString());
    EXPECT_EQ(GetSetting(u"Orvin공통"_qs, u"Config"_qs, u"EvenRowColor"_qs), u"15921906"_qs);
    DeleteSetting(g_sAppTitle, u"검색조건"_qs, u"기간"_qs);
    EXPECT_EQ(GetSetting(g_sAppTitle, u"검색조건"_qs, u"기간"_qs, u"d"_qs), u"d"_qs);
    // The settings file must lie under XDG_CONFIG_HOME as the test environment sets it.
    EXPECT_TRUE(SettingsFile(g_sAppTitle).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST(ProgramFolder, EnvironmentNamesItAndItIsCreated)
{
    QTemporaryDir base;
    const QString folder = base.path() + u"/a/b"_qs;
    qputenv("ORVIN_ESTIMATE_HOME", folder.toUtf8());
    EXPECT_EQ(ProgramFolder(), folder);
    // Neither a nor b existed, so ProgramFolder created the whole path.
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(ProgramPath(u"FormIni"_qs), folder + u"/FormIni"_qs);
    qunsetenv("ORVIN_ESTIMATE_HOME");
    // With the variable removed, the folder falls back to the executable's directory.
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
}

// The folders of a copy in its own folder, of an installed copy, and of
// either with ORVIN_ESTIMATE_HOME set.
TEST(FolderLayout, OwnFolderInstalledAndOverride)
{
    QTemporaryDir base;
    const QString own = base.path() + u"/own"_qs;
    const QString lib = base.path() + u"/usr/lib/orvin-estimate"_qs;
    const QString data = base.path() + u"/home/kim/.local/share/orvin-estimate"_qs;
    const QString home = base.path() + u"/demo"_qs;
    QDir().mkpath(own);
    QDir().mkpath(lib);
    // The installed.ini marker in the executable's folder makes a copy installed and names its
    // site folder.
    Ini::Write(lib + u"/installed.ini"_qs, u"Layout"_qs, u"SiteFolder"_qs, base.path() + u"/etc/orvin-estimate"_qs);

    struct Case
    {
        const char *name;
        QString exe, override;
        bool installed;
        QString program, site, companions;
    };
    // For an installed copy, the program folder is the user data folder, the site folder comes
    // from the marker, and companions stay beside the executable. An override moves the program
    // and site folders but never the companion folder. "/../own/" is reduced to the plain path.
    const Case cases[] = {
        {"own folder", own, QString(), false, own, own, own},
        {"own folder, override", own, home, false, home, home, own},
        {"installed", lib, QString(), true, data, base.path() + u"/etc/orvin-estimate"_qs, lib},
        {"installed, override", lib, home, true, home, home, lib},
        {"relative parts cleaned", own + u"/../own/"_qs, QString(), false, own, own, own},
    };
    for (const Case &c : cases) {
        const FolderLayout l = ResolveFolderLayout(c.exe, c.override, data);
        EXPECT_EQ(l.installed, c.installed) << c.name;
        EXPECT_EQ(l.programFolder, c.program) << c.name;
        EXPECT_EQ(l.siteFolder, c.site) << c.name;
        EXPECT_EQ(l.companionFolder, c.companions) << c.name;
    }

    // A marker without a site folder means the package's own.
    Ini::DeleteKey(lib + u"/installed.ini"_qs, u"Layout"_qs, u"SiteFolder"_qs);
    // The expected path is absolute and not under base, so it comes from the layout code itself
    // and not from the marker.
    EXPECT_EQ(ResolveFolderLayout(lib, QString(), data).siteFolder, u"/etc/orvin-estimate"_qs);
}

TEST(FolderLayout, UserDataFolderFollowsXdgDataHome)
{
    QTemporaryDir base;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", base.path().toUtf8());
    // With XDG_DATA_HOME set, the data folder is named under it. Unset, it falls back to
    // ~/.local/share.
    EXPECT_EQ(UserDataFolder(), base.path() + u"/orvin-estimate"_qs);
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + u"/.local/share/orvin-estimate"_qs);
    if (!saved.isEmpty())
        qputenv("XDG_DATA_HOME", saved);
}

// The user's own folder is made private, and what stands in its place is
// used only when it is a real folder of the user's.
TEST(FolderLayout, UserFolderIsPrivateAndNoLinkIsFollowed)
{
    QTemporaryDir base;
    // lstat reads a link's own mode rather than its target's. The mask keeps the permission and
    // special bits.
    auto mode = [](const QString &path) {
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };

    const QString fresh = base.path() + u"/share/orvin-estimate"_qs;
    // An empty string means success, and a missing folder is created with mode 0700.
    EXPECT_EQ(PrepareUserFolder(fresh), QString());
    EXPECT_EQ(mode(fresh), 0700u);

    const QString open = base.path() + u"/open"_qs;
    ::mkdir(QFile::encodeName(open).constData(), 0777);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    // The chmod after mkdir sets 0777 whatever the umask is, so the folder really starts open to
    // others.
    EXPECT_EQ(PrepareUserFolder(open), QString());
    EXPECT_EQ(mode(open), 0700u) << "an existing folder open to others is closed";

    const QString target = base.path() + u"/target"_qs;
    QDir().mkpath(target);
    const QString link = base.path() + u"/link"_qs;
    ASSERT_TRUE(QFile::link(target, link));
    // A symbolic link is refused, and the message must contain "링크".
    EXPECT_TRUE(PrepareUserFolder(link).contains(u"링크"_qs)) << PrepareUserFolder(link).toStdString();

    const QString file = base.path() + u"/file"_qs;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A plain file in the folder's place is refused with a non-empty message.
    EXPECT_FALSE(PrepareUserFolder(file).isEmpty());
}

// A copy in a folder of its own finds its companions in the program folder
// only (a missing one is reported there, not taken from elsewhere).
TEST(FolderLayout, CompanionsOfACopyInItsOwnFolderAreInTheProgramFolder)
{
    QTemporaryDir base;
    qputenv("ORVIN_ESTIMATE_HOME", base.path().toUtf8());
    // With the override set, companions and site files are both looked up in that folder.
    EXPECT_EQ(CompanionPath(u"FloatMsg"_qs), base.path() + u"/FloatMsg"_qs);
    EXPECT_EQ(SitePath(u"site.ini"_qs), base.path() + u"/site.ini"_qs);
    qunsetenv("ORVIN_ESTIMATE_HOME");
    EXPECT_EQ(CompanionPath(u"FloatMsg"_qs), QCoreApplication::applicationDirPath() + u"/FloatMsg"_qs);
}

// The administrators' account comes from admin.ini where that file stands
// beside site.ini, and only that account; a copy without it reads site.ini.
TEST(SiteConfig, AdministratorsAccountLivesInAFileOfItsOwn)
{
    testenv::Home home;
    // With no admin.ini present, the AdminDB section is read from site.ini.
    Ini::Write(home.SitePath(), u"AdminDB"_qs, u"User"_qs, u"from_site"_qs);
    EXPECT_EQ(SiteDbAccount(u"AdminDB"_qs).user, u"from_site"_qs);
    EXPECT_EQ(SiteFileRefusal(u"admin.ini"_qs), QString()) << "no file, nothing to refuse";

    const QString admin = home.File(u"admin.ini"_qs);
    Ini::Write(admin, u"AdminDB"_qs, u"User"_qs, u"from_admin"_qs);
    Ini::Write(admin, u"AdminDB"_qs, u"Password"_qs, u"admin-secret"_qs);
    Ini::Write(admin, u"AdminDB"_qs, u"Port"_qs, u"3311"_qs);
    Ini::Write(admin, u"InhouseDB"_qs, u"User"_qs, u"not_read"_qs);
    const DbAccount a = SiteDbAccount(u"AdminDB"_qs);
    EXPECT_EQ(a.user, u"from_admin"_qs);
    EXPECT_EQ(a.password, u"admin-secret"_qs);
    // The port text "3311" is read back as a number.
    EXPECT_EQ(a.port, 3311u);
    EXPECT_EQ(SiteDbAccount(u"InhouseDB"_qs).user, u"vorn_inhouse"_qs);
}

TEST(ErrorReport, CommonForm)
{
    // The form is "Error N (description) in procedure P of <kind> U". The kinds are spelled
    // Module, Form, Class Module and User Control. A %1 in the description is left as it stands.
    EXPECT_EQ(ErrorReportText(5, u"Invalid procedure call"_qs, u"DestroyApp"_qs, UnitKind::Module, u"modMain"_qs),
              u"Error 5 (Invalid procedure call) in procedure DestroyApp of Module modMain"_qs);
    EXPECT_EQ(ErrorReportText(13, u"Type mismatch %1"_qs, u"Form_Load"_qs, UnitKind::Form, u"frmLogin"_qs),
              u"Error 13 (Type mismatch %1) in procedure Form_Load of Form frmLogin"_qs);
    EXPECT_EQ(ErrorReportText(9, u"x"_qs, u"LPad"_qs, UnitKind::ClassModule, u"CKoreanString"_qs),
              u"Error 9 (x) in procedure LPad of Class Module CKoreanString"_qs);
    EXPECT_EQ(ErrorReportText(9, u"x"_qs, u"Text"_qs, UnitKind::UserControl, u"HCText"_qs),
              u"Error 9 (x) in procedure Text of User Control HCText"_qs);
}

// Answers the next message box with Enter (its default button) and notes what
// it saw.
struct BoxProbe
{
    QString title;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
    // When set, the probe moves focus here while the box is open, to check that the box puts the
    // earlier focus back.
    QWidget *moveFocusTo = nullptr; // something moves the window's focus while the box is up

    void arm()
    {
        // A zero-delay timer runs only once an event loop turns. The first one to turn is the
        // modal box's own, so activeModalWidget is the box. ASSERT_NE only leaves the lambda.
        QTimer::singleShot(0, [this] {
            if (moveFocusTo)
                moveFocusTo->setFocus();
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            width = box->width();
            icon = box->icon();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Return presses the default button, so the answer shows which button was the default.
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
};

TEST(Messages, YesNoDefaultButtonTitleAndFocusRestored)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    second->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    BoxProbe probe;
    probe.moveFocusTo = first;
    probe.arm();
    EXPECT_EQ(MsgYesNo(u"삭제하시겠습니까?"_qs, QString(), false), MsgAnswer::No);
    // An empty title falls back to the application title.
    EXPECT_EQ(probe.title, g_sAppTitle);
    EXPECT_EQ(probe.icon, QMessageBox::Question);
    // A short question's box was narrower than its title, which the window
    // manager then cut to "Orvin…mate".
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(probe.width, QFontMetrics(bold).horizontalAdvance(g_sAppTitle) + 120);
    // The probe moved focus to first while the box was up, yet focus is back on second, the
    // control that had it before the box opened.
    EXPECT_EQ(window.focusWidget(), second);

    probe.moveFocusTo = second;
    QApplication::setActiveWindow(&window);
    first->setFocus();
    probe.arm();
    EXPECT_EQ(MsgYesNo(u"저장하시겠습니까?"_qs, u"확인"_qs, true), MsgAnswer::Yes);
    EXPECT_EQ(probe.title, u"확인"_qs);
    EXPECT_EQ(window.focusWidget(), first);

    // A control that became disabled meanwhile is skipped.
    QApplication::setActiveWindow(&window);
    probe.arm();
    // first held focus when the box opened, but it is disabled while the box is shown, so focus
    // goes to second instead.
    QTimer::singleShot(0, [first] { first->setEnabled(false); });
    MsgWarn(u"경고"_qs);
    EXPECT_EQ(probe.icon, QMessageBox::Warning);
    EXPECT_EQ(window.focusWidget(), second);
}

// Message boxes said "Yes", "No", "OK" in an otherwise Korean program.
TEST(Messages, StandardButtonsAndTextMenusSpeakKorean)
{
    // The translator is removed and deleted below, so later tests see Qt's untranslated texts
    // again.
    QTranslator *translator = LoadQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_ko.qm missing (qt6-translations-l10n)";
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    MsgYesNo(u"삭제하시겠습니까?"_qs, QString(), true);
    QLineEdit field;
    // A QLineEdit's standard context menu gives Qt's own action texts, with shortcuts after a tab.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    QCoreApplication::removeTranslator(translator);
    delete translator;

    // Sorting makes the comparison independent of the order in which the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{u"아니요(&N)"_qs, u"예(&Y)"_qs}));
    EXPECT_TRUE(items.contains(u"붙여넣기(&P)\tCtrl+V"_qs)) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(u"모두 선택\tCtrl+A"_qs)) << items.join(u'|').toStdString();
}

TEST(OptionButtons, FirstSelectedIndexOrZero)
{
    testenv::Messages messages;
    QWidget w;
    QRadioButton a(&w), b(&w), c(&w);
    // With nothing checked, the result is 0, the same as when the first button is checked.
    EXPECT_EQ(GetSelOptionIdx({&a, &b, &c}), 0);
    c.setChecked(true);
    EXPECT_EQ(GetSelOptionIdx({&a, &b, &c}), 2);
    EXPECT_TRUE(messages.seen.empty());
    // A null entry produces 0 and exactly one error message in the ErrorReportText form.
    EXPECT_EQ(GetSelOptionIdx({&a, nullptr, &c}), 0);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.endsWith(u"in procedure GetSelOptionIdx of Module modOptionBtn"_qs));
}

TEST(FormStyle, TealPanelsTurnLightGreenOthersStay)
{
    QWidget w;
    SSPanel star(u"*필수"_qs, &w), plain(u"상호"_qs, &w), white(u"*메모"_qs, &w);
    // star and plain get the back colour the test name calls teal; white gets white with a red
    // fore colour.
    star.SetBackColor(8421376);
    plain.SetBackColor(8421376);
    white.SetBackColor(16777215);
    white.SetForeColor(255);
    // The flag is set only around the call and then reset, so other tests keep the default look.
    g_bNewLook = true;
    ApplyFormStyle(&w, false);
    g_bNewLook = false;
    EXPECT_EQ(star.BackColor(), 12180665);
    EXPECT_EQ(star.ForeColor(), 9844483);
    EXPECT_EQ(plain.BackColor(), 12180665);
    EXPECT_EQ(plain.ForeColor(), 0);
    EXPECT_EQ(white.BackColor(), 16777215);
    EXPECT_EQ(white.ForeColor(), 255);
    EXPECT_EQ(ColorFromNumber(12180665), QColor(0xB9, 0xDC, 0xB9));
    // Pure red converts to 255, so the red channel sits in the low byte of the number.
    EXPECT_EQ(NumberFromColor(QColor(255, 0, 0)), 255);
}

TEST(Shell, WaitsAndReturnsTheExitCode)
{
    QTemporaryDir dir;
    const QString script = dir.path() + u"/tool"_qs;
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script sleeps before writing its two arguments into out.txt in its working directory and
    // exits with 7.
    f.write("#!/bin/sh\nsleep 0.2\necho \"$1|$2\" > \"$PWD/out.txt\"\nexit 7\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The result is 7 and out.txt is already written, so the call waits for the script to finish.
    // It also shows that "two words" arrived as one argument and that the working directory was
    // dir.
    EXPECT_EQ(ShellAndWaitExitCode(script, nullptr, u"\"two words\" x"_qs, dir.path(), true, false), 7);
    QFile out(dir.path() + u"/out.txt"_qs);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("two words|x\n"));
    // Two different missing programs must give the same result, whatever code that is.
    EXPECT_EQ(ShellAndWaitExitCode(dir.path() + u"/missing"_qs, nullptr, QString(), QString(), false, false),
              ShellAndWaitExitCode(u"/nonexistent/tool"_qs, nullptr, QString(), QString(), false, false));
}

// Captions once showed the third part, so every release of 1.0.0.x read "Ver.1.0.0".
TEST(VersionCaption, MajorMinorAndRevision)
{
    const std::pair<QString, QString> cases[] = {
        {u"1.0.0.1"_qs, u" Ver.1.0.1"_qs},
        {u"1.4.0.101"_qs, u" Ver.1.4.101"_qs},
        {u"2.3.7.12"_qs, u" Ver.2.3.12"_qs},
        {u"2.3"_qs, u" Ver.2.3.0"_qs},
        {QString(), u" Ver.0.0.0"_qs},
    };
    for (const auto &[version, caption] : cases)
        EXPECT_EQ(VersionCaption(version), caption) << version.toStdString();
}

TEST(Focus, SafeSetFocusSkipsDisabledAndHidden)
{
    QWidget w;
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    auto *hidden = new QLineEdit(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    hidden->hide();
    a->setFocus();
    b->setEnabled(false);
    // A disabled control, a hidden one and nullptr are all ignored, so focus stays on a.
    SafeSetFocus(b);
    SafeSetFocus(hidden);
    SafeSetFocus(nullptr);
    EXPECT_EQ(QApplication::focusWidget(), a);
    b->setEnabled(true);
    // Once re-enabled, b takes the focus.
    SafeSetFocus(b);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_FALSE(IsControlArray(a));
    // Setting an "Index" property is what makes IsControlArray return true.
    b->setProperty("Index", 3);
    EXPECT_TRUE(IsControlArray(b));
}

} // namespace
