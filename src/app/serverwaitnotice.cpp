#include "app/widgetservices.h"

#include "app/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kNoticeDelayMs = 700;
constexpr int kCutDelayMs = 1500;
constexpr int kPollMs = 25;

// One thread that runs the blocking calls, one at a time. It stays for the
// life of the process, so a statement costs one hand-over, not a new thread.
class Worker
{
public:
    static Worker &instance()
    {
        static Worker w;
        return w;
    }
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void start(const std::function<void()> &job)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_job = &job;
        m_finished = false;
        m_wake.notify_all();
    }
    // True when the job ended within ms.
    bool waitFor(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; });
    }
    bool finished()
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (m_quit)
                return;
            const std::function<void()> *job = m_job;
            lock.unlock();
            (*job)();
            lock.lock();
            m_job = nullptr;
            m_finished = true;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void()> *m_job = nullptr;
    bool m_finished = true;
    bool m_quit = false;
    std::thread m_thread;
};

// The notice: a line that says what the program waits for, the seconds so
// far, and 취소. Closing it (Esc, the window's close) means 취소 as well.
class Notice : public QDialog
{
public:
    explicit Notice(bool canCancel)
        : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QLatin1String(kServerWaitNoticeName));
        setWindowTitle(g_sAppTitle);
        setWindowModality(Qt::ApplicationModal);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("lblWait"));
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setMinimumWidth(320);
        m_button = new QPushButton(QStringLiteral("취소"), this);
        m_button->setObjectName(QStringLiteral("cmdCancel"));
        m_button->setVisible(canCancel);
        m_button->setAutoDefault(false);
        connect(m_button, &QPushButton::clicked, this, [this] { cancelRequested = true; });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_button);
        buttons->addStretch();
        auto *layout = new QVBoxLayout(this);
        // Fixed to its content: a resizable window gets the window manager's
        // resize strip along its bottom edge, which reads as a cut-off part.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setContentsMargins(24, 18, 24, 14);
        layout->setSpacing(14);
        layout->addWidget(m_text);
        layout->addLayout(buttons);
        showSeconds(kNoticeDelayMs / 1000);
    }

    void showSeconds(qint64 seconds)
    {
        const QString first = m_cancelling ? QStringLiteral("작업을 취소하고 있습니다.")
                                           : QStringLiteral("데이터베이스 서버의 응답을 기다리고 있습니다.");
        m_text->setText(first + QStringLiteral("\n(%1초)").arg(seconds));
    }
    void showCancelling()
    {
        m_cancelling = true;
        m_button->setEnabled(false);
    }

    bool cancelRequested = false;

protected:
    void reject() override { cancelRequested = m_button->isVisible(); }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    QLabel *m_text = nullptr;
    QPushButton *m_button = nullptr;
    bool m_cancelling = false;
};

bool &busy()
{
    static bool b = false;
    return b;
}

} // namespace

ServerWaitResult WaitWithNotice(const std::function<void()> &work, const ServerWaitCancel &cancel)
{
    ServerWaitResult result;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return result;
    }
    if (busy()) {
        result.refused = true;
        return result;
    }
    busy() = true;
    QElapsedTimer clock;
    clock.start();
    Worker &worker = Worker::instance();
    worker.start(work);
    if (worker.waitFor(kNoticeDelayMs)) {
        busy() = false;
        return result;
    }

    Notice notice(bool(cancel.ask) || bool(cancel.cut));
    // The server's answer to the cancel request, from its own thread.
    struct AskState
    {
        std::atomic<bool> done{false};
        std::atomic<bool> reached{false};
    };
    std::shared_ptr<AskState> ask;
    QElapsedTimer sinceAsk;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A cancel request still on its way would stop whatever statement
        // runs next on the connection: the notice stays until it arrived or
        // gave up (it has short time-outs of its own).
        if (worker.finished() && (!ask || ask->done)) {
            loop.quit();
            return;
        }
        notice.showSeconds(clock.elapsed() / 1000);
        if (worker.finished())
            return;
        if (notice.cancelRequested && !result.cancelled) {
            result.cancelled = true;
            notice.showCancelling();
            notice.showSeconds(clock.elapsed() / 1000);
            if (cancel.ask) {
                ask = std::make_shared<AskState>();
                std::thread([ask, request = cancel.ask] {
                    ask->reached = request();
                    ask->done = true;
                }).detach();
            }
            sinceAsk.start();
        }
        if (result.cancelled && !result.dropped && cancel.cut) {
            // The request did not reach the server, or the server took it but
            // does not stop: end the wait here.
            const bool askEnded = !ask || ask->done;
            const bool unanswered = askEnded && (!ask || !ask->reached);
            if (unanswered || (askEnded && sinceAsk.elapsed() >= kCutDelayMs)) {
                result.dropped = true;
                cancel.cut();
            }
        }
    });
    poll.start();
    notice.show();
    notice.raise();
    loop.exec();
    poll.stop();
    notice.hide();
    busy() = false;
    return result;
}
