#pragma once
// The wait for a payment, under the code: the bank's API Pix is asked on a thread of its own
// until the payment arrives, a charge ends, the time runs out or the wait is stopped, and the
// panel says how it stands. The network never holds the window: stopping returns at once, and
// the request under way is aborted on its thread.

#include "psp/PaymentReading.h"
#include "psp/PspAccount.h"

#include <QFrame>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QLabel;

class PaymentWatchPanel : public QFrame {
    Q_OBJECT
public:
    // A wait ends unpaid after this long.
    static constexpr std::chrono::hours kLongestWait{2};

    explicit PaymentWatchPanel(QWidget* parent = nullptr);
    // Stops every wait and lets its thread end.
    ~PaymentWatchPanel() override;

    // Waits for a payment of code, handed out at handedOutUtcMs, among the account's received
    // Pix, which go into the history in historyFile. Ends the wait under way.
    void WatchCode(const PspAccount& account, const std::filesystem::path& historyFile, const std::string& code,
                   std::int64_t handedOutUtcMs);
    // Follows the charge txid of a dynamic code until it is paid, expires or is removed.
    void WatchCharge(const PspAccount& account, const std::filesystem::path& historyFile, const std::string& txid);
    // Ends the wait under way and hides the panel.
    void Stop();
    // Ends the wait under way and says what comes before the next, as the charge being made.
    void Announce(const QString& state);

    // What the panel waits for, or waited for until it ended: a code, or a charge's txid;
    // empty once stopped.
    const std::string& Watched() const { return mWatched; }
    // Whether the wait is still under way.
    bool Waiting() const { return mRun != nullptr; }

    // How often the waits to come ask and how long they last.
    void SetPace(const WaitPace& pace, std::chrono::steady_clock::duration longest = kLongestWait);

signals:
    // The charge watched expired: its code can no longer be paid.
    void ChargeExpired();
    // The panel was shown, hidden or its text changed: the window places it again.
    void Changed();

private:
    // How a wait ended, as its thread tells the panel.
    struct Ending {
        enum class Kind { Paid, TimeUp, Expired, Removed, Failed, Stopped };
        Kind kind = Kind::TimeUp;
        std::optional<Payment> payment; // Paid: the payment, when the PSP listed it
        std::string message;            // Failed: what went wrong
    };
    // One wait: its thread and what stops it.
    struct Run;
    using Wait = std::function<Ending(PspClient& client, History& history, const std::atomic<bool>& stop,
                                      const WaitEvents& events)>;

    void Start(const PspAccount& account, const std::filesystem::path& historyFile, const std::string& watched,
               Wait wait);
    // Sets the wait under way to stop, without a word.
    void Halt();
    // On the window's thread: a note from the wait numbered run, and its end.
    void ShowNote(int run, const QString& note);
    void Finish(int run, const Ending& ending);
    // The state in its line (large once paid), a note below it (none: empty).
    void Show(const QString& state, const QString& note, bool paid = false, bool problem = false);

    WaitPace mPace;
    std::chrono::steady_clock::duration mLongest = kLongestWait;
    std::string mWatched;
    int mRuns = 0;
    std::unique_ptr<Run> mRun;
    // Waits stopped whose thread has not told its end yet.
    std::vector<std::unique_ptr<Run>> mStopping;
    bool mProblem = false;
    QLabel* lbEstado;
    QLabel* lbNota;
};
