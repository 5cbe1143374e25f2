/*
 * Wraps QtKeychain's asynchronous jobs in blocking calls. Each operation creates a job, and runJob
 * waits on a local event loop until the job finishes or kTimeoutMs passes. KeychainStore probes
 * the store on the first call of any of its methods and caches the outcome in m_probed and
 * m_reason. Read, Write and Remove do nothing while that reason is not empty.
 */
#include "secretstore.h"

#include "app/globals.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr int kTimeoutMs = 4000;
const QString kProbeKey = QStringLiteral("secret-store-probe");

struct JobResult
{
    bool finished = false;
    // These defaults read as a failure, so a job that never answers is never taken for a success.
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// Runs one job to its end or the time-out. The job lives on the heap and
// deletes itself when it finishes, so a late answer after a time-out finds
// nothing of ours left behind.
JobResult runJob(QKeychain::Job *job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    JobResult result;
    QEventLoop loop;
    // The loop is the connection's context. When runJob returns, the loop is destroyed and the
    // connection with it, so a late finish cannot write into the result or the loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        result.finished = true;
        result.error = j->error();
        result.errorString = j->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            result.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The job may already have finished inside start(); entering the loop then would only wait out
    // the time-out.
    if (!result.finished)
        loop.exec();
    return result;
}

} // namespace

QString KeychainStore::UnavailableReason()
{
    if (m_probed)
        return m_reason;
    // Set before probing, so a probe is made only once per object. A probe answered with NoError
    // or EntryNotFound leaves m_reason empty, which means the store can be used.
    m_probed = true;
    auto *job = new QKeychain::ReadPasswordJob(g_sAppTitle);
    job->setKey(kProbeKey);
    const JobResult r = runJob(job);
    if (!r.finished)
        m_reason = QStringLiteral("암호 보관소(Secret Service)가 응답하지 않아 암호를 저장할 수 없습니다.");
    else if (r.error != QKeychain::NoError && r.error != QKeychain::EntryNotFound)
        m_reason = QStringLiteral("이 컴퓨터에서 암호 보관소(Secret Service)를 사용할 수 없어 암호를 저장할 수 없습니다.")
            + QStringLiteral("\n(") + r.errorString + QStringLiteral(")");
    return m_reason;
}

std::optional<QString> KeychainStore::Read(const QString &key)
{
    if (!UnavailableReason().isEmpty())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(g_sAppTitle);
    job->setKey(key);
    const JobResult r = runJob(job);
    // Nothing is returned on a time-out and on any error, including a key that is not stored.
    if (!r.finished || r.error != QKeychain::NoError)
        return std::nullopt;
    return r.text;
}

bool KeychainStore::Write(const QString &key, const QString &secret)
{
    if (!UnavailableReason().isEmpty())
        return false;
    auto *job = new QKeychain::WritePasswordJob(g_sAppTitle);
    job->setKey(key);
    job->setTextData(secret);
    const JobResult r = runJob(job);
    return r.finished && r.error == QKeychain::NoError;
}

bool KeychainStore::Remove(const QString &key)
{
    if (!UnavailableReason().isEmpty())
        return false;
    auto *job = new QKeychain::DeletePasswordJob(g_sAppTitle);
    job->setKey(key);
    const JobResult r = runJob(job);
    // Removing a key that is not stored counts as success.
    return r.finished && (r.error == QKeychain::NoError || r.error == QKeychain::EntryNotFound);
}
