/*
 * Runs one piece of work at a time on a new QThread and queues its answer to the window, giving
 * each run its own stop flag.
 */
#include "app/BankRequest.h"

#include "net/Curl.h"

#include <QThread>

BankRequest::BankRequest(QObject* window) : mWindow(window) {}

BankRequest::~BankRequest()
{
    Stop();
}

void BankRequest::Start(Work work)
{
    if (mThread)
        return;
    // libcurl's set-up is not for two threads at once: it is done here, before the request's.
    initCurlOnce();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    mStop = stop;
    mThread.reset(QThread::create([this, stop, work = std::move(work)] {
        std::function<void()> answer = work(stop.get());
        QMetaObject::invokeMethod(
            mWindow,
            [this, stop, answer = std::move(answer)] {
                // After Stop() and a new Start(), mThread is set again; the differing flag is what
                // shows this answer belongs to the earlier run.
                if (!mThread || mStop != stop)
                    return; // stopped meanwhile
                mThread->wait();
                mThread.reset();
                answer();
            },
            Qt::QueuedConnection);
    }));
    mThread->start();
}

void BankRequest::Stop()
{
    if (!mThread)
        return;
    mStop->store(true);
    mThread->wait();
    mThread.reset();
}
