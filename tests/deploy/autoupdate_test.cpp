// The automatic update end to end: an update server in the test process, the
// real companion programs of tools/ and small stand-in scripts where a
// release number or a hang is needed.
#include "httpfixture.h"

#include "deploy/autoupdate.h"
#include "deploy/deployconfig.h"
#include "deploy/serveraddress.h"
#include "deploy/signature.h"

#include "app/globals.h"
#include "app/inifile.h"
#include "common/lowport.h"
#include "common/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace deploytest;

namespace {

// The three file names the update road knows; each is both a file in the home folder and, through
// ServerPath, a file on the update server, and a manifest must name the file exactly.
const QString kChecker = QStringLiteral("AutoVersionCheckerV1");
const QString kChanger = QStringLiteral("filechanger");
const QString kExe = QStringLiteral("OrvinEstimate");

QByteArray stubChecker(int release, const char *work = "printf '%s\\n%s\\n' \"$*\" \"$(pwd)\" > checker-ran.txt")
{
    return QByteArray("#!/bin/sh\nif [ \"$1\" = --version ]; then echo \"AutoVersionCheckerV1 1.0.0.")
        + QByteArray::number(release) + "\"; exit 0; fi\n" + work + "\n";
}

// The program is left as kOldProgram whenever an update is refused. kNewProgram, when started,
// writes restarted.txt into its working folder, which is how the tests see that the new release
// was run.
const QByteArray kOldProgram = "#!/bin/sh\necho old release\n";
const QByteArray kNewProgram = "#!/bin/sh\necho restarted > restarted.txt\n";

// Polls condition every 50 ms until it holds, because the file changer works in a separate
// process. Returns true at once if the condition already holds. Returns false only after more than
// ms milliseconds have passed without it holding.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Each test gets its own home folder with site.ini, a message capture, a private runtime folder,
// an in-process HTTP server and a release key; the constructor points the code under test at all
// of them.
class AutoUpdate : public testing::Test
{
protected:
    AutoUpdate()
    {
        // Keeps requests to the loopback server away from any proxy named in the environment.
        qputenv("no_proxy", "127.0.0.1,localhost");
        // The XDG base directory rules want the runtime folder readable only by its owner (0700),
        // and Qt checks this before it uses the folder.
        QFile(runtime.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Points the runtime folder at the temporary one, so nothing placed there is shared with
        // other runs; the destructor removes the variable again.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Signatures are checked against this key. The two-second request and connect bounds are
        // what SilentUpdateServerCostsItsBoundOnce measures. The 30-second checker and file
        // changer bounds leave the real companions room; HangingCheckerIsGivenUpAfterItsBound
        // lowers the checker bound to 1.
        Site(QStringLiteral("PublicKey"), key.PublicKey());
        Site(QStringLiteral("RequestTimeout"), QStringLiteral("2"));
        Site(QStringLiteral("ConnectTimeout"), QStringLiteral("2"));
        Site(QStringLiteral("CheckerTimeout"), QStringLiteral("30"));
        Site(QStringLiteral("FileChangerWait"), QStringLiteral("30"));
        // The companion programs learn the update host from site.ini.
        Ini::Write(home.SitePath(), QStringLiteral("Hosts"), QStringLiteral("Update"), server.Base());
        // In-process code reads the update host from this global, and some tests point it at a
        // DeadPort instead.
        g_sUpdateHost = server.Base();
        // Every test starts with the old release in place as an executable, so "still kOldProgram"
        // shows that nothing was replaced.
        WriteAll(Path(kExe), kOldProgram, true);
    }
    ~AutoUpdate() override { qunsetenv("XDG_RUNTIME_DIR"); }

    // Writes a key of the [Deploy] section of this test's site.ini.
    void Site(const QString &key, const QString &value)
    {
        Ini::Write(home.SitePath(), QStringLiteral("Deploy"), key, value);
    }
    // A file directly inside the home folder, where the program and its companions live.
    QString Path(const QString &name) const { return home.File(name); }
    // Every published file lives under this one server folder, and Requested compares against the
    // same string, so both must change together.
    static QString ServerPath(const QString &name) { return QStringLiteral("/download/자동업데이트_v1/") + name; }

    // What the release key signs beside a program: its name, release and
    // digest.
    static QByteArray Manifest(const QString &name, int release, const QByteArray &program)
    {
        // Three lines in a fixed order, for example "name=filechanger\nrelease=102\nsha256="
        // followed by 64 lower-case hex digits and "\n". The digest is over the program bytes
        // passed in, so a manifest for other bytes can be made on purpose.
        return "name=" + name.toUtf8() + "\nrelease=" + QByteArray::number(release) + "\nsha256="
            + QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() + "\n";
    }
    // Signs the manifest exactly as given, so a manifest with wrong content still carries a valid
    // signature. This lets tests check the content rules apart from the signature check.
    void PublishManifest(const QString &name, const QByteArray &manifest)
    {
        server.Serve(ServerPath(name + QStringLiteral("_manifest.txt")), manifest);
        server.Serve(ServerPath(name + QStringLiteral("_manifest.txt.sig")), key.Sign(manifest));
    }
    // A program, its signature and its manifest in the update folder;
    // tampered programs are changed after they were signed.
    void Publish(const QString &name, const QByteArray &program, bool tampered = false, int release = 102)
    {
        // The signature (next line) and the manifest digest are both made over the untouched
        // program, so the appended line makes the served bytes fail both checks.
        server.Serve(ServerPath(name), tampered ? program + "\n# changed on the way" : program);
        server.Serve(ServerPath(name + QStringLiteral(".sig")), key.Sign(program));
        // The default release 102 is one above the running revision 101 that Context sets.
        PublishManifest(name, Manifest(name, release, program));
    }
    // The unsigned release announcement the code reads first; the manifest alone decides which
    // release a program is.
    void PublishRelease(const QString &name, const QByteArray &release)
    {
        server.Serve(ServerPath(name + QStringLiteral("_lastver.txt")), release);
    }
    // The companion programs of this build, release ORVIN_TEST_TOOLS_REVISION.
    void PublishTools(bool tamperedChecker = false, int release = ORVIN_TEST_TOOLS_REVISION)
    {
        // The release argument goes only into the signed manifests, while the announcement always
        // says ORVIN_TEST_TOOLS_REVISION. Tests use this to make the two disagree (8 in
        // SelfUpdateComparesReleaseNumbers, 6 in OlderSignedCheckerAnnouncedAsNewerIsRefused).
        Publish(kChecker, ReadAll(QStringLiteral(ORVIN_TEST_CHECKER_BIN)), tamperedChecker, release);
        Publish(kChanger, ReadAll(QStringLiteral(ORVIN_TEST_CHANGER_BIN)), false, release);
        PublishRelease(kChecker, QByteArray::number(ORVIN_TEST_TOOLS_REVISION));
    }
    void InstallTools()
    {
        // Places the real companions as if already current, and announces their release so the
        // checker is not fetched again.
        QFile::copy(QStringLiteral(ORVIN_TEST_CHECKER_BIN), Path(kChecker));
        QFile::copy(QStringLiteral(ORVIN_TEST_CHANGER_BIN), Path(kChanger));
        PublishRelease(kChecker, QByteArray::number(ORVIN_TEST_TOOLS_REVISION));
    }
    // A release the checker left, with the manifest it keeps beside it
    // (none: as a checker of an earlier release leaves it).
    void PlaceWaitingRelease(const QByteArray &program, const QByteArray &signature, bool withManifest = true)
    {
        // The signature comes from the caller so that wrong ones can be placed. The manifest, when
        // written, names release 102 with the digest of program and is signed with the fixture
        // key.
        WriteAll(Path(QStringLiteral("New_") + kExe), program, true);
        WriteAll(Path(QStringLiteral("New_") + kExe + QStringLiteral(".sig")), signature);
        if (withManifest) {
            const QByteArray manifest = Manifest(kExe, 102, program);
            WriteAll(Path(QStringLiteral("New_") + kExe + QStringLiteral("_manifest.txt")), manifest);
            WriteAll(Path(QStringLiteral("New_") + kExe + QStringLiteral("_manifest.txt.sig")), key.Sign(manifest));
        }
    }

    // Revision 101 is the running release, so only a manifest naming more than 101 counts as
    // newer. openFolder records the folder instead of showing it.
    UpdateContext Context()
    {
        UpdateContext c;
        c.folder = home.Path();
        c.exeName = kExe;
        c.revision = 101;
        c.openFolder = [this](const QString &folder) { shownFolders << folder; };
        return c;
    }
    // Looks only at requests seen since the last server.Forget().
    bool Requested(const QString &name)
    {
        const std::string path = ServerPath(name).toStdString();
        for (const std::string &p : server.SeenPaths())
            if (p == path)
                return true;
        return false;
    }
    // Partial downloads and waiting New_ files; every path that refuses or finishes an update is
    // expected to leave none.
    QStringList Leftovers() const
    {
        return QDir(home.Path()).entryList({QStringLiteral("*.part"), QStringLiteral("New_*")}, QDir::Files);
    }

    testenv::Home home;
    testenv::Messages messages;
    QTemporaryDir runtime;
    HttpServer server;
    ReleaseKey key;
    QStringList shownFolders;
};

TEST_F(AutoUpdate, FileVersionOfAProgram)
{
    struct Case
    {
        const char *name;
        // An empty script means the file is removed and not written again.
        QByteArray script; // empty: no file
        const char *normalised;
        const char *raw;
    };
    const Case cases[] = {
        {"leading zeros", "#!/bin/sh\necho 'Tool 1.0.0.05'\n", "1.0.0.5", "1.0.0"},
        {"two parts", "#!/bin/sh\necho 'Tool 2.30'\n", "2.30", "2"},
        {"zero", "#!/bin/sh\necho 'Tool 1.0.0.000'\n", "1.0.0.0", "1.0.0"},
        {"no version record", "#!/bin/sh\nexit 0\n", "", ""},
        {"fails", "#!/bin/sh\necho 'Tool 1.2.3'; exit 1\n", "", ""},
        {"missing", "", "", ""},
    };
    for (const Case &c : cases) {
        const QString path = Path(QStringLiteral("tool"));
        // Removing first makes each case start without the previous case's tool.
        QFile::remove(path);
        if (!c.script.isEmpty())
            WriteAll(path, c.script, true);
        EXPECT_EQ(GetFileVer(path, true, true), QString::fromLatin1(c.normalised)) << c.name;
        EXPECT_EQ(GetFileVer(path, false, true), QString::fromLatin1(c.raw)) << c.name;
    }
    // With the third argument true, no case may raise a message.
    EXPECT_TRUE(messages.seen.empty()) << "no messages were asked for";

    // The loop's last case left no tool file, so this call meets a missing file with messages
    // allowed and must raise exactly one.
    EXPECT_EQ(GetFileVer(Path(QStringLiteral("tool")), true, false), QString());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.endsWith(QStringLiteral("in procedure GetFileVer of Module mdlFile")))
        << messages.seen[0].text.toStdString();

    // The real checker binary reports the build's version through the same path.
    EXPECT_EQ(GetFileVer(QStringLiteral(ORVIN_TEST_CHECKER_BIN), true, true), QStringLiteral(ORVIN_VERSION));
}

// DownloadText keeps the first 20 bytes of any 200 answer, even an HTML page, and gives an empty
// string on 404. DownloadFile either replaces the target wholly or leaves it as it was.
TEST_F(AutoUpdate, DownloadTextReadsTwentyBytesAndDownloadFileReplacesWholly)
{
    struct Case
    {
        const char *name;
        deploytest::Answer answer;
        const char *text;
    };
    const Case cases[] = {
        {"first 20 bytes", {200, "12345678901234567890123"}, "12345678901234567890"},
        {"error page", {200, "<!DOCTYPE html><html><body>", "text/html"}, "<!DOCTYPE html><html"},
        {"not found", {404, "7"}, ""},
    };
    const QString url = GetUpdateBaseURL() + QStringLiteral("x.txt");
    for (const Case &c : cases) {
        server.Serve(ServerPath(QStringLiteral("x.txt")), c.answer);
        // Forgetting after serving makes Seen() hold only this call's requests, so the size check
        // proves there is no retry.
        server.Forget();
        EXPECT_EQ(DownloadText(url), QString::fromLatin1(c.text)) << c.name;
        ASSERT_EQ(server.Seen().size(), 1u);
        EXPECT_EQ(server.Seen()[0].userAgent, "VB OpenUrl");
        EXPECT_EQ(server.Seen()[0].cacheControl, "no-cache");
    }

    const QString target = Path(QStringLiteral("x.bin"));
    // Three bytes that the 100000-byte download must replace entirely rather than write over.
    WriteAll(target, "old");
    server.Serve(ServerPath(QStringLiteral("x.bin")), deploytest::Answer{200, std::string(100000, 'n')});
    EXPECT_TRUE(DownloadFile(GetUpdateBaseURL() + QStringLiteral("x.bin"), target));
    EXPECT_EQ(ReadAll(target).size(), 100000);
    server.Serve(ServerPath(QStringLiteral("x.bin")), deploytest::Answer{500, "broken"});
    EXPECT_FALSE(DownloadFile(GetUpdateBaseURL() + QStringLiteral("x.bin"), target));
    // After the 500 answer, the earlier 100000 bytes must stay and no .part file may remain.
    EXPECT_EQ(ReadAll(target).size(), 100000) << "a failed download leaves the file as it was";
    EXPECT_TRUE(Leftovers().isEmpty());
}

// Compares the local checker's release with the announced one. A download happens only when the
// announcement is newer or the checker is missing; an unreadable announcement gives false and one
// critical message.
TEST_F(AutoUpdate, SelfUpdateComparesReleaseNumbers)
{
    struct Case
    {
        const char *name;
        int localRelease; // 0: no local checker
        std::optional<Answer> serverText; // nothing: the server is down
        bool result;
        bool downloads;
    };
    const Case cases[] = {
        {"same release", 7, Answer{200, "7"}, true, false},
        {"trailing line break", 7, Answer{200, "7\r\n"}, true, false},
        {"server rounded", 7, Answer{200, "6.6"}, true, false},
        {"newer on the server", 7, Answer{200, "8"}, true, true},
        {"no local checker", 0, Answer{200, std::to_string(ORVIN_TEST_TOOLS_REVISION)}, true, true},
        {"empty release text", 7, Answer{200, " \r\n"}, false, false},
        {"error page", 7, Answer{200, "<!DOCTYPE html><html><body>"}, false, false},
        {"not found", 7, Answer{404, "7"}, false, false},
        {"server down", 7, std::nullopt, false, false},
    };
    // The signed manifests name release 8, newer than the stubs' 7.
    PublishTools(false, 8);
    for (const Case &c : cases) {
        // Both companions are removed each round, so a download in one case cannot satisfy the
        // next.
        QFile::remove(Path(kChecker));
        QFile::remove(Path(kChanger));
        if (c.localRelease)
            WriteAll(Path(kChecker), stubChecker(c.localRelease), true);
        // Built each round, but used as the update host only when the case has no server text.
        DeadPort down(false);
        g_sUpdateHost = c.serverText ? server.Base() : down.Base();
        if (c.serverText)
            server.Serve(ServerPath(kChecker + QStringLiteral("_lastver.txt")), *c.serverText);
        // Clearing messages and the server log lets each case be judged alone.
        messages.seen.clear();
        server.Forget();

        EXPECT_EQ(AutoUpdaterSelfUpdate(home.Path()), c.result) << c.name;
        EXPECT_EQ(Requested(kChecker), c.downloads) << c.name;
        EXPECT_EQ(Requested(kChanger), c.downloads) << c.name;
        if (c.downloads) {
            // A download must install the real checker byte for byte and leave the changer
            // executable.
            EXPECT_EQ(ReadAll(Path(kChecker)), ReadAll(QStringLiteral(ORVIN_TEST_CHECKER_BIN))) << c.name;
            EXPECT_TRUE(QFileInfo(Path(kChanger)).isExecutable()) << c.name;
        }
        if (c.result) {
            EXPECT_TRUE(messages.seen.empty()) << c.name;
        } else {
            ASSERT_EQ(messages.seen.size(), 1u) << c.name;
            EXPECT_EQ(messages.seen[0].kind, MsgKind::Critical);
            EXPECT_EQ(messages.seen[0].text, QStringLiteral("AutoVersionCheckerV1의 최신버전 정보를 읽어올 수 없습니다!"));
        }
    }
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(AutoUpdate, CurrentCheckerRunsWithExecutableAndRevision)
{
    // Announcement 7 equals the stub's release 7, so the checker is run as it is and not fetched.
    WriteAll(Path(kChecker), stubChecker(7), true);
    PublishRelease(kChecker, "7");
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    // The checker gets one argument, "program name;revision", and runs in the home folder; the
    // canonical path is compared because pwd prints the folder with links resolved.
    EXPECT_EQ(ReadAll(Path(QStringLiteral("checker-ran.txt"))),
              QByteArray("OrvinEstimate;101\n") + QDir(home.Path()).canonicalPath().toLocal8Bit() + "\n");
    EXPECT_FALSE(Requested(kChecker));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(AutoUpdate, WithoutTheExecutableInItsFolderTheCheckerDoesNotRun)
{
    WriteAll(Path(kChecker), stubChecker(7), true);
    PublishRelease(kChecker, "7");
    QFile::remove(Path(kExe));
    // Start-up goes on, but the checker is not started for a folder without the program.
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("checker-ran.txt"))));
}

// The package manager updates an installed copy: with a newer release and
// companions on the server, start-up asks the server nothing and changes
// nothing in the program's folder.
TEST_F(AutoUpdate, InstalledCopyIsLeftToThePackageManager)
{
    // Newer companions and a newer release are published only to show that an installed copy
    // ignores them.
    PublishTools();
    PublishRelease(kExe, "102");
    Publish(kExe, kNewProgram);
    const QStringList before = QDir(home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    UpdateContext c = Context();
    c.installed = true;

    // Both values of the skip flag must behave the same.
    for (bool bSkip : {false, true})
        EXPECT_EQ(RunAutoUpdate(bSkip, c), UpdateResult::Continue);
    EXPECT_TRUE(server.SeenPaths().empty());
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    EXPECT_TRUE(messages.seen.empty());
}

// No companion programs yet, a newer release on the server: both companions
// are downloaded, the real checker leaves the release, the real file changer
// waits for the program to end and puts it in place.
TEST_F(AutoUpdate, WholeRoadFromMissingCompanionsToTheReplacedProgram)
{
    PublishTools();
    PublishRelease(kExe, "102");
    Publish(kExe, kNewProgram);
    // Holds the instance lock as a running program would; the file changer must wait until it is
    // free.
    QLockFile running(InstanceLockPath(kExe));
    ASSERT_TRUE(running.tryLock(0));

    // EndProcess tells start-up to quit so the file changer can replace the program.
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::EndProcess);
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    EXPECT_TRUE(QFileInfo(Path(kChecker)).isExecutable());
    EXPECT_TRUE(QFileInfo(Path(kChanger)).isExecutable());

    // The file changer waits while the program runs.
    QThread::msleep(500);
    // After half a second with the lock still held, the old release must still be in place.
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    running.unlock();

    // Releasing the lock lets the changer proceed; it is given up to 20 seconds.
    EXPECT_TRUE(waitFor([&] { return ReadAll(Path(kExe)) == kNewProgram; }, 20000));
    EXPECT_TRUE(QFileInfo(Path(kExe)).isExecutable());
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(Path(QStringLiteral("restarted.txt"))); }, 10000))
        << "the file changer starts the new release";
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    // The waiting release's signature file is removed together with the other New_ files.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("New_OrvinEstimate.sig"))));
}

TEST_F(AutoUpdate, ReleaseLeftFromAnEarlierRunIsHandedOverAtOnce)
{
    InstallTools();
    // Announcing the running release 101 means the checker fetches nothing; only the waiting New_
    // release can cause the hand-over.
    PublishRelease(kExe, "101");
    // Left by a checker that keeps no manifest: it comes from the server.
    PlaceWaitingRelease(kNewProgram, key.Sign(kNewProgram), false);
    // The waiting release has no manifest beside it, so the signed manifest for 102 must be
    // fetched from the update folder.
    PublishManifest(kExe, Manifest(kExe, 102, kNewProgram));
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::EndProcess);
    EXPECT_TRUE(waitFor([&] { return ReadAll(Path(kExe)) == kNewProgram; }, 20000));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(AutoUpdate, MissingFileChangerIsReportedAndTheFolderShown)
{
    // A stub checker with announcement 7 means nothing is downloaded, so the changer stays
    // missing.
    WriteAll(Path(kChecker), stubChecker(7), true);
    PublishRelease(kChecker, "7");
    PlaceWaitingRelease(kNewProgram, key.Sign(kNewProgram));
    // Start-up still ends with the release waiting, but the user is told where the changer was
    // expected and is shown the folder.
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::EndProcess);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Plain);
    EXPECT_EQ(messages.seen[0].text, QStringLiteral("파일교체 프로그램을 찾을 수 없습니다.\n\n") + Path(kChanger));
    EXPECT_EQ(shownFolders, QStringList{home.Path()});
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
}

// Programs that fail the signature check are discarded and reported; nothing
// is put in place or run, and start-up goes on.
TEST_F(AutoUpdate, TamperedCompanionIsRefused)
{
    struct Case
    {
        const char *name;
        bool tampered;
        bool signatureServed;
    };
    // First round: the checker's bytes were changed after signing. Second round: its signature is
    // replaced by a 404 HTML page.
    for (const Case &c : {Case{"changed after signing", true, true}, Case{"no signature", false, false}}) {
        // Re-publishing each round restores the real signature before the second case overrides
        // it.
        PublishTools(c.tampered);
        if (!c.signatureServed)
            server.Serve(ServerPath(kChecker + QStringLiteral(".sig")), Answer{404, "<!DOCTYPE html>"});
        messages.seen.clear();
        server.Forget();
        EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue) << c.name;
        // A checker that failed the check is not kept, and the changer is not even asked for after
        // it.
        EXPECT_FALSE(QFileInfo::exists(Path(kChecker))) << c.name;
        EXPECT_FALSE(Requested(kChanger)) << c.name;
        ASSERT_EQ(messages.seen.size(), 1u) << c.name;
        EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
        EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("서명"))) << messages.seen[0].text.toStdString();
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    }
}

TEST_F(AutoUpdate, TamperedReleaseOnTheServerIsNotLeftByTheChecker)
{
    InstallTools();
    // Announces 102, but the release was changed after signing, so the real checker fetches it and
    // must keep nothing; the program itself raises no message.
    PublishRelease(kExe, "102");
    Publish(kExe, kNewProgram, true);
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    EXPECT_TRUE(Requested(kExe)) << "the checker asked for the release";
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(AutoUpdate, WaitingReleaseWithABadSignatureIsDiscarded)
{
    InstallTools();
    PublishRelease(kExe, "101");
    const ReleaseKey other;
    // A signature by another key over the right bytes, the right key over other bytes, and bytes
    // that are no signature at all; each must be refused with one warning and all New_ files
    // removed.
    for (const QByteArray &signature : {other.Sign(kNewProgram), key.Sign(kOldProgram), QByteArray("garbage")}) {
        PlaceWaitingRelease(kNewProgram, signature);
        messages.seen.clear();
        EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("New_OrvinEstimate.sig"))));
    }
    // Waits so that a file changer started by mistake would have had time to replace the program.
    QThread::msleep(300);
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
}

// "_lastver.txt" is unsigned: only the signed manifest says which release a
// program is. A validly signed program whose manifest does not make it a newer
// release of this program is neither placed nor run, and the user hears of it
// once.
TEST_F(AutoUpdate, SignedReleaseThatIsNotNewerOrNotTheNamedFileIsRefused)
{
    struct Case
    {
        const char *name;
        QByteArray manifest; // empty: none on the server
    };
    // Each manifest is validly signed but breaks one rule: a release not above 101, another file
    // name, a digest of other bytes, or no manifest at all.
    const Case cases[] = {
        {"older release announced as newer", Manifest(kExe, 100, kNewProgram)},
        {"the running release again", Manifest(kExe, 101, kNewProgram)},
        {"manifest for another file name", Manifest(kChanger, 102, kNewProgram)},
        {"manifest for other bytes", Manifest(kExe, 102, kOldProgram)},
        {"no manifest", QByteArray()},
    };
    InstallTools();
    PublishRelease(kExe, "102");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Publishing serves a correct manifest for 102 first; the lines below replace it with the
        // case's own.
        Publish(kExe, kNewProgram);
        if (c.manifest.isEmpty())
            server.Serve(ServerPath(kExe + QStringLiteral("_manifest.txt")), Answer{404, "<!DOCTYPE html>"});
        else
            PublishManifest(kExe, c.manifest);
        messages.seen.clear();
        EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
        EXPECT_TRUE(Requested(kExe)) << "the checker fetched the release";
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
        EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("새 버전이 아니거나"))) << messages.seen[0].text.toStdString();
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    }
    // Gives a wrongly started program time to write restarted.txt before the final check.
    QThread::msleep(500);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("restarted.txt")))) << "the refused release ran";
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
}

// The same rule for the companion programs: an older checker announced as
// newer does not replace the one here, and the one here does not run.
TEST_F(AutoUpdate, OlderSignedCheckerAnnouncedAsNewerIsRefused)
{
    // Local stub at 7, signed manifests at 6, announcement at 8: the announcement says newer, the
    // signature-backed release says older.
    WriteAll(Path(kChecker), stubChecker(7), true);
    PublishTools(false, 6);
    PublishRelease(kChecker, "8");
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    EXPECT_TRUE(Requested(kChecker));
    // The downloaded checker is refused, so the stub stays, the changer is never installed, and
    // the old checker is not run either.
    EXPECT_EQ(ReadAll(Path(kChecker)), stubChecker(7));
    EXPECT_FALSE(QFileInfo::exists(Path(kChanger)));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("checker-ran.txt"))));
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Warn);
    EXPECT_TRUE(messages.seen[0].text.contains(kChecker)) << messages.seen[0].text.toStdString();
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

// The file changer checks the release itself, whoever started it.
TEST_F(AutoUpdate, FileChangerRefusesABadRelease)
{
    InstallTools();
    // The signature is over the old bytes, so the release fails the changer's own check.
    PlaceWaitingRelease(kNewProgram, key.Sign(kOldProgram));
    QProcess changer;
    // Started directly with "program;waiting file" as its only argument, without the checker or
    // start-up.
    changer.start(Path(kChanger), {QStringLiteral("OrvinEstimate;New_OrvinEstimate")});
    ASSERT_TRUE(changer.waitForFinished(20000));
    // Exit code 1 marks the refusal; the old program stays and the New_ files are cleaned up.
    EXPECT_EQ(changer.exitCode(), 1);
    EXPECT_EQ(ReadAll(Path(kExe)), kOldProgram);
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(AutoUpdate, HangingCheckerIsGivenUpAfterItsBound)
{
    Site(QStringLiteral("CheckerTimeout"), QStringLiteral("1"));
    // exec makes the checker process itself the sleep, so stopping that process ends the wait.
    WriteAll(Path(kChecker), stubChecker(7, "exec sleep 60"), true);
    PublishRelease(kChecker, "7");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    // The one-second bound must end the call well before the 60-second sleep would.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(AutoUpdate, SilentUpdateServerCostsItsBoundOnce)
{
    // A silent server accepts but never answers, so every request runs into its two-second bound.
    DeadPort silent(true);
    g_sUpdateHost = silent.Base();
    WriteAll(Path(kChecker), stubChecker(7), true);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunAutoUpdate(false, Context()), UpdateResult::Continue);
    // Six seconds leaves room for one two-second wait and a little more, but not for three.
    EXPECT_LT(timer.elapsed(), 6000) << "the bound is two seconds";
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].kind, MsgKind::Critical);
}

// The resident memory of this process in bytes, sampled while work runs.
class PeakMemory
{
public:
    // Reads the resident size once as the rest value, then samples it every 5 ms on a thread until
    // Growth or the destructor stops it. m_stop and m_peak are declared before m_thread, so they
    // are set before the thread starts.
    PeakMemory()
        : m_rest(Resident()), m_peak(m_rest), m_thread([this] {
              while (!m_stop) {
                  m_peak = std::max<qint64>(m_peak, Resident());
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~PeakMemory() { Stop(); }
    // Growth above the memory at rest, in bytes.
    qint64 Growth()
    {
        // Stops and joins the sampler first, so m_peak no longer changes when it is read.
        Stop();
        return m_peak - m_rest;
    }
    // Reads the VmRSS line of /proc/self/status, given in KiB. For example, "VmRSS:   12345 kB"
    // gives 12345 * 1024 bytes; an unreadable file or no such line gives 0.
    static qint64 Resident()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ')[0].toLongLong() * 1024;
        return 0;
    }

private:
    // The joinable check makes a second call, from the destructor after Growth, do nothing.
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 m_rest;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Servers that never stop answering: the server list ends at its size bound,
// a program at [Deploy] MaxDownloadMB, and a trickle at the time bound.
TEST_F(AutoUpdate, EndlessAnswersEndAtTheirBounds)
{
    // The server list is fetched from the same in-process server as the programs.
    Ini::Write(home.SitePath(), QStringLiteral("Hosts"), QStringLiteral("AddressChecker"), server.Base());
    const QString list = QStringLiteral("/serverinfo/server-address-checker.php");
    struct Case
    {
        const char *name;
        bool program; // a program download, otherwise the server list
        size_t chunkBytes;
        int pauseMs;
        int boundSeconds; // RequestTimeout or DownloadTimeout
        int withinMs;     // the whole call
    };
    // Fast answers get a time bound far away: only the size bound can end
    // them that soon.
    const Case cases[] = {
        {"server list, fast", false, 64 * 1024, 0, 30, 10000},
        {"server list, trickle", false, 16, 100, 2, 3000},
        {"program, fast", true, 64 * 1024, 0, 30, 10000},
        {"program, trickle", true, 16, 100, 2, 3000},
    };
    // A fast program download is cut at 8 MB.
    Site(QStringLiteral("MaxDownloadMB"), QStringLiteral("8"));
    // A known server list that a failed refresh must leave unchanged (checked at the end of each
    // case).
    WriteAll(Path(QString::fromLatin1(kServerListFile)), "{\"ver\":\"3\",\"servers\":[]}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server list obeys RequestTimeout and a program download obeys DownloadTimeout; the
        // program case keeps RequestTimeout at 2 seconds.
        Site(QStringLiteral("RequestTimeout"), QString::number(c.program ? 2 : c.boundSeconds));
        Site(QStringLiteral("DownloadTimeout"), QString::number(c.boundSeconds));
        server.ServeEndless(c.program ? ServerPath(kExe) : list, c.chunkBytes, c.pauseMs);
        PeakMemory memory;
        QElapsedTimer timer;
        timer.start();
        if (c.program)
            EXPECT_FALSE(DownloadProgram(GetUpdateBaseURL() + kExe, Path(QStringLiteral("New_") + kExe), kExe, 102));
        else
            EXPECT_FALSE(RefreshServerAddresses(QString()));
        const qint64 elapsed = timer.elapsed();
        const qint64 growth = memory.Growth();
        EXPECT_LT(elapsed, c.withinMs);
        // Growth must stay under 64 MiB, well above the 8 MB size bound.
        EXPECT_LT(growth, 64LL * 1024 * 1024);
        std::printf("[ measured ] %s: %lld ms, %lld KiB above rest\n", c.name, static_cast<long long>(elapsed),
                    static_cast<long long>(growth / 1024));
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
        EXPECT_EQ(ReadAll(Path(QString::fromLatin1(kServerListFile))), QByteArray("{\"ver\":\"3\",\"servers\":[]}"));
    }
}

TEST(Signature, SignifySignaturesAreChecked)
{
    const ReleaseKey key;
    const ReleaseKey other;
    const QByteArray data = "a release\n";
    struct Case
    {
        const char *name;
        QByteArray data;
        QByteArray signature;
        QString publicKey;
        bool ok;
    };
    // Toggling byte 50 between 'A' and 'B' changes it whatever it was.
    QByteArray flipped = key.Sign(data);
    flipped[50] = flipped[50] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {"valid", data, key.Sign(data), key.PublicKey(), true},
        {"signature line alone", data, key.Sign(data).split('\n')[1], key.PublicKey(), true},
        {"changed data", data + "x", key.Sign(data), key.PublicKey(), false},
        {"other key", data, other.Sign(data), key.PublicKey(), false},
        {"flipped signature", data, flipped, key.PublicKey(), false},
        {"no key configured", data, key.Sign(data), QString(), false},
        {"key of another kind", data, key.Sign(data), QStringLiteral("AAAA"), false},
        {"empty signature", data, QByteArray(), key.PublicKey(), false},
    };
    for (const Case &c : cases) {
        QString why;
        EXPECT_EQ(VerifyDetachedSignature(c.data, c.signature, c.publicKey, &why), c.ok) << c.name;
        // A reason must be given exactly when verification fails.
        EXPECT_EQ(why.isEmpty(), c.ok) << c.name;
    }
}

TEST(Signature, ReleaseManifestsAreReadStrictly)
{
    const QByteArray digest(64, 'a');
    struct Case
    {
        const char *name;
        QByteArray text;
        bool ok;
    };
    const Case cases[] = {
        {"whole", "name=OrvinEstimate\nrelease=102\nsha256=" + digest + "\n", true},
        {"CR LF lines, upper-case digest", "name=OrvinEstimate\r\nrelease=102\r\nsha256=" + digest.toUpper() + "\r\n", true},
        {"no digest", "name=OrvinEstimate\nrelease=102\n", false},
        {"name twice", "name=filechanger\nname=OrvinEstimate\nrelease=102\nsha256=" + digest + "\n", false},
        {"short digest", "name=OrvinEstimate\nrelease=102\nsha256=" + digest.left(63) + "\n", false},
        {"digest not hex", "name=OrvinEstimate\nrelease=102\nsha256=" + QByteArray(64, 'g') + "\n", false},
        {"negative release", "name=OrvinEstimate\nrelease=-1\nsha256=" + digest + "\n", false},
        {"release not a number", "name=OrvinEstimate\nrelease=10x\nsha256=" + digest + "\n", false},
        {"unknown line", "name=OrvinEstimate\nrelease=102\nsha256=" + digest + "\nnote=x\n", false},
    };
    for (const Case &c : cases) {
        const std::optional<ReleaseManifest> m = ParseReleaseManifest(c.text);
        EXPECT_EQ(m.has_value(), c.ok) << c.name;
        if (m) {
            EXPECT_EQ(m->name, QStringLiteral("OrvinEstimate")) << c.name;
            EXPECT_EQ(m->release, 102) << c.name;
            EXPECT_EQ(m->sha256, digest) << c.name;
        }
    }
}

// The README's way of signing a release: OpenBSD's signify.
TEST(Signature, ReleasesSignedWithSignifyAreAccepted)
{
    // Skipped rather than failed where the signing tool is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("signify-openbsd")).isEmpty())
        GTEST_SKIP() << "signify-openbsd is not installed";
    QTemporaryDir dir;
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("signify-openbsd"), args);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    };
    // Makes a key pair without a passphrase in the temporary folder.
    ASSERT_TRUE(run({QStringLiteral("-G"), QStringLiteral("-n"), QStringLiteral("-p"), QStringLiteral("release.pub"),
                     QStringLiteral("-s"), QStringLiteral("release.sec")}));
    WriteAll(dir.filePath(QStringLiteral("OrvinEstimate")), "program bytes");
    // Signing writes OrvinEstimate.sig beside the message file, which the check below reads.
    ASSERT_TRUE(run({QStringLiteral("-S"), QStringLiteral("-s"), QStringLiteral("release.sec"), QStringLiteral("-m"),
                     QStringLiteral("OrvinEstimate")}));
    // The key's base64 text is the second line of the .pub file.
    const QString publicKey = QString::fromLatin1(ReadAll(dir.filePath(QStringLiteral("release.pub"))).split('\n')[1]);
    QString why;
    EXPECT_TRUE(VerifyFileSignature(dir.filePath(QStringLiteral("OrvinEstimate")),
                                    dir.filePath(QStringLiteral("OrvinEstimate.sig")), publicKey, &why))
        << why.toStdString();
    WriteAll(dir.filePath(QStringLiteral("OrvinEstimate")), "program bytes, changed");
    EXPECT_FALSE(VerifyFileSignature(dir.filePath(QStringLiteral("OrvinEstimate")),
                                     dir.filePath(QStringLiteral("OrvinEstimate.sig")), publicKey));

    // The release script signs the program and its manifest and announces
    // the release its --version names.
    const QString tool = dir.filePath(QStringLiteral("Tool"));
    WriteAll(tool, "#!/bin/sh\necho 'Tool 1.0.0.07'\n", true);
    QProcess sign;
    sign.setProcessChannelMode(QProcess::ForwardedChannels);
    sign.start(QStringLiteral("bash"), {testenv::SourceDir() + QStringLiteral("/scripts/sign-release.sh"),
                                        QStringLiteral("-s"), dir.filePath(QStringLiteral("release.sec")), tool});
    ASSERT_TRUE(sign.waitForFinished(30000));
    ASSERT_EQ(sign.exitCode(), 0);
    EXPECT_TRUE(VerifyFileSignature(tool, tool + QStringLiteral(".sig"), publicKey, &why)) << why.toStdString();
    EXPECT_EQ(ReadAll(tool + QStringLiteral("_lastver.txt")), QByteArray("7\n"));
    const QByteArray manifest = ReadAll(tool + QStringLiteral("_manifest.txt"));
    const QByteArray manifestSig = ReadAll(tool + QStringLiteral("_manifest.txt.sig"));
    long long release = -1;
    // The manifest must name Tool at release 7. Asking for release 8 or another name is refused,
    // and on success the release read is reported back.
    EXPECT_TRUE(VerifyReleaseManifest(tool, manifest, manifestSig, QStringLiteral("Tool"), 7, publicKey, &why, &release))
        << why.toStdString();
    EXPECT_EQ(release, 7);
    EXPECT_FALSE(VerifyReleaseManifest(tool, manifest, manifestSig, QStringLiteral("Tool"), 8, publicKey));
    EXPECT_FALSE(VerifyReleaseManifest(tool, manifest, manifestSig, QStringLiteral("OrvinEstimate"), 7, publicKey));
}

// The demo's own address checker and update server (scripts/updateserver.sh):
// the start-up road the demo takes against it asks nothing, writes the
// server list and installs the companion programs it verified.
TEST(DemoUpdateServer, ServerListRefreshedAndCompanionsVerified)
{
    // Fails rather than skips, since the demo server signs with this tool.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("signify-openbsd")).isEmpty())
        << "signify-openbsd (scripts/install-deps.sh) is missing";
    qputenv("no_proxy", "127.0.0.1,localhost");
    testenv::Home home;
    testenv::Messages messages;
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QTemporaryDir serverDir;
    // A free loopback port below the ephemeral range.
    const int port = int(testenv::FreeLowPort());
    ASSERT_NE(port, 0);
    const QString script = testenv::SourceDir() + QStringLiteral("/scripts/updateserver.sh");
    const QStringList where{QStringLiteral("--dir"), serverDir.path(), QStringLiteral("--port"), QString::number(port)};
    // Runs the demo server script with the given arguments and returns its standard output,
    // failing the test on a timeout or a non-zero exit.
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{script} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString bin = QFileInfo(QStringLiteral(ORVIN_TEST_CHECKER_BIN)).absolutePath();
    run(QStringList{QStringLiteral("start")} + where + QStringList{QStringLiteral("--bin"), bin});
    QString url, publicKey;
    // The env subcommand prints KEY=value lines, from which the update URL and public key are
    // taken.
    for (const QString &line : run(QStringList{QStringLiteral("env")} + where).split(u'\n')) {
        if (line.startsWith(u"ORVIN_UPDATE_URL="))
            url = line.section(u'=', 1);
        if (line.startsWith(u"ORVIN_UPDATE_PUBLIC_KEY="))
            publicKey = line.section(u'=', 1);
    }
    ASSERT_EQ(url, QStringLiteral("http://127.0.0.1:%1").arg(port));
    Ini::Write(home.SitePath(), QStringLiteral("Hosts"), QStringLiteral("AddressChecker"), url);
    Ini::Write(home.SitePath(), QStringLiteral("Hosts"), QStringLiteral("Update"), url);
    Ini::Write(home.SitePath(), QStringLiteral("Deploy"), QStringLiteral("PublicKey"), publicKey);
    WriteAll(home.File(kExe), kOldProgram, true);

    // Start-up takes the update host from the deploy configuration, which reads the site.ini
    // written above.
    g_sUpdateHost = ReadDeployConfig().defaultUpdateHost;
    // Fetches the list, loads it, and applies its hosts, in the order start-up uses; only after
    // ApplyServerHosts do the lookups below see the list's hosts.
    EXPECT_TRUE(RefreshServerAddresses(QString()));
    LoadServerAddresses();
    ApplyServerHosts();
    EXPECT_TRUE(QFileInfo::exists(home.File(QString::fromLatin1(kServerListFile))));
    EXPECT_EQ(GetServerHost(UpdateServerName()), url);
    EXPECT_EQ(GetServerHost(MailSenderServerName()), QStringLiteral("estimate@orvinsoft.example"));

    UpdateContext c;
    c.folder = home.Path();
    c.exeName = kExe;
    // With the running revision equal to the tools' release, nothing is replaced and no New_ file
    // is left, but the companions are still installed from the server and checked.
    c.revision = ORVIN_TEST_TOOLS_REVISION; // current: nothing to replace
    EXPECT_EQ(RunAutoUpdate(false, c), UpdateResult::Continue);
    EXPECT_TRUE(messages.seen.empty()) << messages.seen.front().text.toStdString();
    for (const QString &tool : {kChecker, kChanger}) {
        EXPECT_EQ(ReadAll(home.File(tool)), ReadAll(bin + u'/' + tool)) << tool.toStdString();
        EXPECT_TRUE(QFileInfo(home.File(tool)).isExecutable()) << tool.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.File(QStringLiteral("New_") + kExe)));

    // Stops the server and reloads the addresses, so later tests do not see this run's hosts, then
    // removes the runtime folder variable.
    run(QStringList{QStringLiteral("stop"), QStringLiteral("--dir"), serverDir.path()});
    LoadServerAddresses();
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
