/*
 * Runs one wait for a payment at a time on a worker thread and shows its progress in two labels.
 * WatchCode() and WatchCharge() wrap their waiting function in a closure that Start() runs; the
 * thread reports back only through queued calls to ShowNote() and, last, Finish(). Each wait has a
 * number, by which reports from a wait already replaced are told apart. A stopped wait moves from
 * mRun to mStopping and stays there until its thread is joined. The widgets and members are
 * touched on the window's thread alone.
 */
#include "app/PaymentWatchPanel.h"

#include "history/PaymentText.h"
#include "net/Curl.h"
#include "psp/PspError.h"
#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kAwaiting = "Aguardando pagamento…";
constexpr const char* kTimeUp = "Pagamento não confirmado: a espera terminou. Confira no aplicativo do banco.";
constexpr const char* kChargeExpired = "Cobrança expirada";
constexpr const char* kChargeRemoved = "Cobrança removida";
// The paid line's type, against the window's.
constexpr double kPaidScale = 1.75;

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Plain text matters because these lines show messages from the PSP and the payer: markup in them
// appears as typed instead of being rendered.
QLabel* textLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    line->setWordWrap(true);
    line->setTextFormat(Qt::PlainText);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

// Kept on the heap because its thread holds a pointer to stop: moving the unique_ptr from mRun to
// mStopping leaves that address valid. It may be destroyed only after the thread is joined, as
// destroying a joinable std::thread ends the program.
struct PaymentWatchPanel::Run {
    int id = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};

PaymentWatchPanel::PaymentWatchPanel(QWidget* parent) : QFrame(parent)
{
    setAccessibleName(QStringLiteral("Pagamento"));
    lbEstado = textLine(this);
    lbNota = textLine(this);
    QFont small = lbNota->font();
    small.setItalic(true);
    lbNota->setFont(small);
    lbNota->setAccessibleName(QStringLiteral("Situação da consulta ao PSP"));
    // The rule reads mProblem whenever it is applied, so one rule serves both the normal and the
    // problem colour.
    addPaletteRule(lbEstado, [this](QPalette& shown) {
        if (mProblem)
            setThemedTextColor(shown, QPalette::WindowText, QPalette::Window, kProblemTextColor);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(lbEstado);
    layout->addWidget(lbNota);
    lbEstado->setObjectName(QStringLiteral("lbEstadoPagamento"));
    lbNota->setObjectName(QStringLiteral("lbNotaPagamento"));
    hide();
}

// Halt() first moves the current wait among the stopped ones, so the loop joins them all. This
// blocks until each thread returns, which keeps them from using the panel after it is gone; calls
// still queued for it are discarded by Qt.
PaymentWatchPanel::~PaymentWatchPanel()
{
    Halt();
    for (const auto& run : mStopping)
        run->thread.join();
}

void PaymentWatchPanel::SetPace(const WaitPace& pace, std::chrono::steady_clock::duration longest)
{
    mPace = pace;
    mLongest = longest;
}

void PaymentWatchPanel::WatchCode(const PspAccount& account, const std::filesystem::path& historyFile,
                                  const std::string& code, std::int64_t handedOutUtcMs)
{
    // The time runs from this call, not from the thread's first request. The pace is copied into
    // the closure too, so a later SetPace() affects only waits started after it.
    const auto deadline = std::chrono::steady_clock::now() + mLongest;
    Start(account, historyFile, code,
          [code, handedOutUtcMs, deadline, pace = mPace](PspClient& client, History& history,
                                                         const std::atomic<bool>& stop, const WaitEvents& events) {
              const std::optional<Payment> payment =
                  waitForPayment(client, history, code, handedOutUtcMs, deadline, &stop, pace, events);
              // No payment gives a default Ending, whose kind is TimeUp.
              return payment ? Ending{Ending::Kind::Paid, payment, {}} : Ending{};
          });
}

void PaymentWatchPanel::WatchCharge(const PspAccount& account, const std::filesystem::path& historyFile,
                                    const std::string& txid)
{
    const auto deadline = std::chrono::steady_clock::now() + mLongest;
    Start(account, historyFile, txid,
          [txid, deadline, pace = mPace](PspClient& client, History& history, const std::atomic<bool>& stop,
                                         const WaitEvents& events) {
              const ChargeOutcome outcome = waitForCharge(client, history, txid, deadline, &stop, pace, events);
              switch (outcome.end) {
              case ChargeEnd::Paid:
                  return Ending{Ending::Kind::Paid, outcome.payment, {}};
              case ChargeEnd::Expired:
                  return Ending{Ending::Kind::Expired, {}, {}};
              case ChargeEnd::Removed:
                  return Ending{Ending::Kind::Removed, {}, {}};
              case ChargeEnd::TimeUp:
                  // Leaves the switch for the default Ending below, which means TimeUp.
                  break;
              }
              return Ending{};
          });
}

void PaymentWatchPanel::Start(const PspAccount& account, const std::filesystem::path& historyFile,
                              const std::string& watched, Wait wait)
{
    // Must come before the assignment below, since Stop() clears mWatched.
    Stop();
    mWatched = watched;
    // libcurl's set-up is not for two threads at once: it is done here, before the wait's.
    initCurlOnce();
    auto run = std::make_unique<Run>();
    run->id = ++mRuns;
    // The account, path and closure are copied, as the caller's references may be gone while the
    // thread runs. Only this and stop are shared, and both outlive the thread because it is joined
    // before either is destroyed.
    run->thread = std::thread([this, id = run->id, stop = &run->stop, account, historyFile, wait = std::move(wait)] {
        // What the wait tells reaches the window's thread as queued calls.
        const auto note = [this, id](const QString& text) {
            QMetaObject::invokeMethod(this, [this, id, text] { ShowNote(id, text); }, Qt::QueuedConnection);
        };
        // The first callback shows an error while the wait goes on; the second clears that note
        // with an empty text.
        const WaitEvents events{[note](const PspError& error) { note(QString::fromUtf8(error.what())); },
                                [note] { note({}); }};
        Ending ending;
        try {
            // Both objects are made on the thread that uses them, inside the try, so a failure to
            // open the history or resolve the account also ends as a Failed message in the panel.
            History history(historyFile);
            PspClient client(resolvedAccount(account), stop);
            ending = wait(client, history, *stop, events);
        } catch (const PspError& error) {
            // A stop reaches here as an exception as well, and is kept apart so that it isn't
            // shown as a failure.
            ending = {error.failure() == PspFailure::Stopped ? Ending::Kind::Stopped : Ending::Kind::Failed, {},
                      error.what()};
        } catch (const std::exception& error) {
            ending = {Ending::Kind::Failed, {}, error.what()};
        }
        QMetaObject::invokeMethod(this, [this, id, ending] { Finish(id, ending); }, Qt::QueuedConnection);
    });
    // Even a thread that ends at once finds mRun set: its queued calls run only when control is
    // back in the event loop.
    mRun = std::move(run);
    Show(QString::fromUtf8(kAwaiting), {});
}

void PaymentWatchPanel::Stop()
{
    // With nothing running or shown, returning here spares the window a needless Changed().
    if (!mRun && isHidden())
        return;
    Halt();
    mWatched.clear();
    Show({}, {});
}

void PaymentWatchPanel::Announce(const QString& state)
{
    Halt();
    mWatched.clear();
    Show(state, {});
}

void PaymentWatchPanel::Halt()
{
    if (!mRun)
        return;
    // Its thread ends on its own, aborting the request under way; Finish() joins it.
    mRun->stop = true;
    // The move leaves mRun null, so Waiting() turns false at once and later notes from this wait
    // match nothing.
    mStopping.push_back(std::move(mRun));
}

void PaymentWatchPanel::ShowNote(int run, const QString& note)
{
    // A note queued before its wait was stopped or replaced is dropped here. For example, a note
    // from run 3 is ignored once run 4 is current.
    if (mRun && mRun->id == run)
        Show(lbEstado->text(), note);
}

void PaymentWatchPanel::Finish(int run, const Ending& ending)
{
    // The thread told its end as its last act: joining it takes no time.
    if (!mRun || mRun->id != run) {
        // A wait no longer current is only joined and removed. Its ending isn't shown, even if it
        // was Paid, since the panel may already speak of another wait.
        const auto stopped = std::find_if(mStopping.begin(), mStopping.end(),
                                          [run](const std::unique_ptr<Run>& each) { return each->id == run; });
        if (stopped != mStopping.end()) {
            (*stopped)->thread.join();
            mStopping.erase(stopped);
        }
        return;
    }
    // Joined before reset(), and reset before anything is shown, so that slots on Changed() or
    // ChargeExpired() see Waiting() as false and can start a new wait.
    mRun->thread.join();
    mRun.reset();
    switch (ending.kind) {
    case Ending::Kind::Paid: {
        QString paid = QStringLiteral("Pago ✓");
        if (ending.payment)
            paid += QLatin1Char(' ') + fromUtf8(paymentText(*ending.payment));
        const bool message = ending.payment && !ending.payment->payerMessage.empty();
        Show(paid, message ? QStringLiteral("Mensagem do pagador: ") + fromUtf8(ending.payment->payerMessage) : QString(),
             true);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        QApplication::beep();
        break;
    }
    case Ending::Kind::TimeUp:
        Show(QString::fromUtf8(kTimeUp), {});
        break;
    case Ending::Kind::Expired:
        Show(QString::fromUtf8(kChargeExpired), {}, false, true);
        emit ChargeExpired();
        break;
    case Ending::Kind::Removed:
        Show(QString::fromUtf8(kChargeRemoved), {}, false, true);
        break;
    case Ending::Kind::Failed:
        Show(fromUtf8(ending.message), {}, false, true);
        break;
    case Ending::Kind::Stopped:
        break;
    }
}

void PaymentWatchPanel::Show(const QString& state, const QString& note, bool paid, bool problem)
{
    // Starts from the panel's own font each time, so the enlargement never builds up: 10 points
    // become 17.5 when paid, and the next state is back at 10.
    QFont font = this->font();
    if (paid) {
        font.setPointSizeF(font.pointSizeF() * kPaidScale);
        font.setBold(true);
    }
    lbEstado->setFont(font);
    mProblem = problem;
    // Has to follow the change of mProblem, which the rule reads.
    applyPaletteRules(lbEstado);
    lbEstado->setText(state);
    lbNota->setText(note);
    lbNota->setVisible(!note.isEmpty());
    // A screen reader hears the state when it changes, and the note with it.
    const QString heard = note.isEmpty() ? state : state + QStringLiteral(". ") + note;
    lbEstado->setAccessibleName(heard);
    setAccessibleDescription(heard);
    // An empty state is what hides the panel; Stop() relies on it.
    setVisible(!state.isEmpty());
    if (!state.isEmpty()) {
        QAccessibleEvent named(lbEstado, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    emit Changed();
}
