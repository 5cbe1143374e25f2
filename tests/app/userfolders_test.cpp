// Two users of one computer run the installed program: each gets a private
// folder of its own, and neither can read the other's logs, layouts or page
// images. Needs root (it adds two system users); skipped otherwise. A copy in
// a folder of its own writes for its user alone too.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What run() hands back: the exit code (or -1 when the process did not end normally) and both
// output streams with surrounding whitespace trimmed.
struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program directly, without a shell, waits up to 60 seconds, and only then reads both
// streams.
RunResult run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

// A system user added by the fixture; home and uid are read back from the password database rather
// than assumed, since useradd picks them.
struct User
{
    QString name;
    QString home;
    uid_t uid = 0;
};

// SetUp builds an installed copy that both users can reach and adds the two users; TearDown
// removes them with their homes.
class TwoUsers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips rather than fails, because useradd, userdel and runuser need root.
        if (::geteuid() != 0)
            GTEST_SKIP() << "adding system users needs root";
        // Looked up on PATH first and then at its usual place, since a PATH may leave out
        // /usr/sbin.
        if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty()
            && !QFileInfo::exists(QStringLiteral("/usr/sbin/useradd")))
            GTEST_SKIP() << "useradd is missing";

        // An installed copy: the program beside installed.ini in a folder
        // everyone may read, the site folder beside it.
        ASSERT_TRUE(root.isValid());
        // QTemporaryDir makes its folder readable by the owner alone; opening it to 0755 lets both
        // test users reach and run the probe copied below it.
        QFile(root.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir(root.path()).mkpath(QStringLiteral("lib"));
        QDir(root.path()).mkpath(QStringLiteral("etc"));
        probe = root.path() + QStringLiteral("/lib/OrvinEstimate");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVIN_TEST_PROBE_BIN), probe));
        const QString faxLib = QStringLiteral(ORVIN_TEST_FAXLIB);
        // The fax library goes beside the probe, as in the installed layout.
        ASSERT_TRUE(QFile::copy(faxLib, root.path() + QStringLiteral("/lib/") + QFileInfo(faxLib).fileName()));
        QFile marker(root.path() + QStringLiteral("/lib/installed.ini"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // The site folder is an absolute path to etc under the same temporary root.
        marker.write("[Layout]\nSiteFolder=" + root.path().toUtf8() + "/etc\n");
        marker.close();

        // The process id makes the user names unique per run, so they cannot clash with names from
        // another run.
        const QString suffix = QString::number(::getpid());
        for (const char *tag : {"a", "b"}) {
            User u;
            u.name = QStringLiteral("orvtest%1%2").arg(QLatin1String(tag), suffix);
            const RunResult added = run(QStringLiteral("useradd"),
                                        {QStringLiteral("-m"), QStringLiteral("-s"), QStringLiteral("/bin/sh"), u.name});
            ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
            // Recorded before the lookup is asserted, so TearDown still removes a user that was
            // added even if a later assertion here fails.
            users.push_back(u);
            const passwd *pw = ::getpwnam(u.name.toLocal8Bit().constData());
            ASSERT_NE(pw, nullptr);
            users.back().home = QString::fromLocal8Bit(pw->pw_dir);
            users.back().uid = pw->pw_uid;
        }
    }
    // Also runs after a failed SetUp; userdel -r removes each added user together with its home
    // and the probe's folder inside it, and its result is not checked.
    void TearDown() override
    {
        for (const User &u : users)
            run(QStringLiteral("userdel"), {QStringLiteral("-r"), u.name});
    }

    // A command as the user, with a login's plain environment.
    RunResult As(const User &u, const QStringList &command)
    {
        // runuser switches to the user and env -i drops every inherited variable, so only HOME,
        // USER, PATH and the offscreen Qt platform reach the command; nothing from the test's
        // environment can steer where the probe writes.
        QStringList args = {QStringLiteral("-u"), u.name, QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("-i"),
                            QStringLiteral("HOME=") + u.home, QStringLiteral("USER=") + u.name,
                            QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("QT_QPA_PLATFORM=offscreen")};
        return run(QStringLiteral("runuser"), args + command);
    }
    // Expected location under the plain environment As gives: with no XDG_DATA_HOME set, the probe
    // should use the standard data folder under the home.
    static QString FolderOf(const User &u) { return u.home + QStringLiteral("/.local/share/orvin-estimate"); }

    QTemporaryDir root;
    QString probe;
    std::vector<User> users;
};

TEST_F(TwoUsers, EachKeepsAPrivateFolderTheOtherCannotRead)
{
    for (const User &u : users) {
        // Each user runs the probe once, and the program folder it prints must be the folder in
        // that user's own home.
        const RunResult r = As(u, {probe});
        ASSERT_EQ(r.exitCode, 0) << u.name.toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, FolderOf(u));
    }

    const User &a = users[0];
    const User &b = users[1];
    QStringList filesOfA;
    for (const User &u : users) {
        struct stat st = {};
        // lstat rather than stat, so a link at that path is judged by itself and not by its
        // target.
        ASSERT_EQ(::lstat(QFile::encodeName(FolderOf(u)).constData(), &st), 0);
        // Exactly 0700; masking with 07777 keeps the setuid, setgid and sticky bits in the
        // comparison too.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << u.name.toStdString();
        EXPECT_EQ(st.st_uid, u.uid);

        QStringList kinds;
        // Walks the whole tree, hidden entries included, so every file and folder in any subfolder
        // is checked.
        QDirIterator it(FolderOf(u), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, u.uid) << path.toStdString();
            // 077 covers all group and other bits, and any one of them set fails the check.
            EXPECT_EQ(st.st_mode & 077, 0u) << "open to others: " << path.toStdString();
            if (S_ISREG(st.st_mode)) {
                // Each file is named by its folder and suffix: x.dat in log gives log/dat, and a
                // page image straight in orvin-estimate gives orvin-estimate/bmp.
                kinds << QFileInfo(path).dir().dirName() + QLatin1Char('/') + QFileInfo(path).suffix();
                if (&u == &a)
                    filesOfA << path;
            }
        }
        // A log, a layout and the two page images, each the user's own.
        EXPECT_TRUE(kinds.contains(QStringLiteral("log/dat"))) << kinds.join(u' ').toStdString();
        EXPECT_TRUE(kinds.contains(QStringLiteral("FormIni/ini"))) << kinds.join(u' ').toStdString();
        EXPECT_TRUE(kinds.contains(QStringLiteral("orvin-estimate/bmp"))) << kinds.join(u' ').toStdString();
        EXPECT_TRUE(kinds.contains(QStringLiteral("orvin-estimate/jpg"))) << kinds.join(u' ').toStdString();
    }

    // At least the four kinds checked above must belong to a.
    ASSERT_GE(filesOfA.size(), 4);
    for (const QString &file : filesOfA) {
        EXPECT_EQ(As(a, {QStringLiteral("cat"), file}).exitCode, 0) << file.toStdString();
        // a can read each file, so a failure for b comes from the permissions and not from a
        // missing file.
        EXPECT_NE(As(b, {QStringLiteral("cat"), file}).exitCode, 0) << "the other user read " << file.toStdString();
    }
    // Checked both ways, so neither user can list the other's folder whichever of them ran first.
    EXPECT_NE(As(b, {QStringLiteral("ls"), FolderOf(a)}).exitCode, 0);
    EXPECT_NE(As(a, {QStringLiteral("ls"), FolderOf(b)}).exitCode, 0);
    // b must not be able to create a file in a's log folder either.
    EXPECT_NE(As(b, {QStringLiteral("touch"), FolderOf(a) + QStringLiteral("/log/planted")}).exitCode, 0);
}

TEST_F(TwoUsers, ALinkInPlaceOfTheFolderIsRefusedAndNothingIsWrittenThere)
{
    const User &b = users[1];
    // The link points at a folder the user may write, so only the refusal
    // keeps the files out of it.
    const QString elsewhere = b.home + QStringLiteral("/elsewhere");
    // Made as b, so b owns both folders; .local/share exists first, so only the last part of the
    // folder path is the link.
    ASSERT_EQ(As(b, {QStringLiteral("mkdir"), QStringLiteral("-p"), elsewhere, b.home + QStringLiteral("/.local/share")})
                  .exitCode,
              0);
    ASSERT_EQ(As(b, {QStringLiteral("ln"), QStringLiteral("-s"), elsewhere, FolderOf(b)}).exitCode, 0);

    const RunResult r = As(b, {probe});
    // Exit code 3 is the probe's answer when the program folder is refused.
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString();
    // The refusal text printed on standard error must contain this word.
    EXPECT_TRUE(r.err.contains(QStringLiteral("링크"))) << r.err.toStdString();
    // An empty folder shows that nothing was written through the link.
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The link is left in place, neither removed nor replaced by a real folder.
    EXPECT_TRUE(QFileInfo(FolderOf(b)).isSymLink());
}

// A folder copy started from a shell with the common umask 022: everything it
// writes - logs, layouts, page images, per-user settings and their folders -
// is its user's alone, and the external sender's data file (with the SMTP
// password) that a killed send left behind is gone.
TEST(FolderCopy, WritesForItsUserAloneAndClearsAnEndedSend)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // This copy has no installed.ini beside it, and config is the folder that receives the
    // per-user settings.
    const QString folder = root.path() + QStringLiteral("/copy");
    const QString config = root.path() + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString probe = folder + QStringLiteral("/OrvinEstimate");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVIN_TEST_PROBE_BIN), probe));
    const QString faxLib = QStringLiteral(ORVIN_TEST_FAXLIB);
    ASSERT_TRUE(QFile::copy(faxLib, folder + QLatin1Char('/') + QFileInfo(faxLib).fileName()));
    // Two files as a killed send leaves them, each holding a password line; the probe must delete
    // both when it starts.
    for (const char *left : {"VornEmailSender_Data.dat", "VornEmailSender_Body.dat"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(left));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("smtp_pwd=c2VjcmV0\r\n");
    }
    // Taken before the run, so the scan below can leave out what the test itself put in the
    // folder.
    const QStringList before = QDir(folder).entryList(QDir::Files);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that a value held under this name in the test's own environment does not reach
    // the probe.
    env.remove(QStringLiteral("ORVIN_ESTIMATE_HOME"));
    // Per-user settings then go under config, which the scan below covers.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The child takes the umask that is current when it starts, so setting 022 only around the
    // start leaves the test's own umask unchanged; with 022 alone, new files would still be
    // readable by group and others.
    const mode_t old = ::umask(022);
    p.start(probe, {});
    ::umask(old);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // A folder copy reports its own folder as the program folder.
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), folder);

    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/VornEmailSender_Data.dat")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/VornEmailSender_Body.dat")));
    QStringList written;
    for (const QString &top : {folder, config}) {
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Only entries straight in the folder that were there before the run are skipped;
            // anything the probe added there is still checked.
            if (QFileInfo(path).dir() == QDir(folder) && before.contains(QFileInfo(path).fileName()))
                continue; // put there by the test
            struct stat st = {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 077, 0u) << "open to others: " << path.toStdString();
            written << QFileInfo(path).fileName();
        }
    }
    // A log, a layout, the two page images and the settings file.
    for (const char *suffix : {".dat", ".bmp", ".jpg"})
        EXPECT_FALSE(written.filter(QLatin1String(suffix)).isEmpty()) << suffix << ": " << written.join(u' ').toStdString();
    // The per-user settings file, found by its name.
    EXPECT_TRUE(written.contains(QStringLiteral("OrvinEstimate.ini"))) << written.join(u' ').toStdString();
    // At least two .ini files: the settings file and the window layout.
    EXPECT_GE(written.filter(QStringLiteral(".ini")).size(), 2) << written.join(u' ').toStdString();
}

} // namespace
