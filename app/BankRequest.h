#pragma once
// One request to the bank on a thread of its own, for a window that must not wait for the
// network. The work gets a stop flag that aborts libcurl's transfer; what it answers runs on
// the window's thread after it, queued. Stopping waits for the thread, which ends at the
// transfer's next progress call, and drops its answer.

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

class BankRequest {
public:
    // Runs on the request's thread; the function it answers, on the window's.
    using Work = std::function<std::function<void()>(const std::atomic<bool>* stop)>;

    // window: where the answer runs; it outlives this request (a member of it).
    explicit BankRequest(QObject* window);
    ~BankRequest();
    BankRequest(const BankRequest&) = delete;
    BankRequest& operator=(const BankRequest&) = delete;

    bool Running() const { return mThread != nullptr; }
    // Starts work unless a request is running.
    void Start(Work work);
    void Stop();

private:
    QObject* mWindow;
    std::unique_ptr<QThread> mThread;
    std::shared_ptr<std::atomic<bool>> mStop;
};
