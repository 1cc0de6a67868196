/*
 * Puts a history that opens on first need between the callers and the file: record and freshTxid
 * both reach it through history() and turn its std::runtime_error into a message or a plain "not
 * known", so that a sale goes on.
 */
#include "history/HandOutLog.h"

#include "history/Txid.h"

#include "platform/Folders.h"

#include <stdexcept>

HandOutLog::HandOutLog(std::filesystem::path file) : mFile(std::move(file)) {}

HandOutLog::~HandOutLog() = default;

History& HandOutLog::history()
{
    // mHistory is assigned only once History has been built, so a failed opening leaves it empty
    // and the next call tries again.
    if (!mHistory) {
        if (!makePrivateFolder(mFile.parent_path()))
            throw std::runtime_error("Não foi possível criar a pasta do histórico " + shownPath(mFile.parent_path()) + '.');
        mHistory = std::make_unique<History>(mFile);
    }
    return *mHistory;
}

std::optional<std::string> HandOutLog::record(std::string_view code, std::string_view command, bool awaitingPayment,
                                              std::string_view chargeTxid)
{
    try {
        History& kept = history();
        kept.record(code, command, History::Clock::now(), awaitingPayment, chargeTxid);
        // setAside() keeps its value for as long as the History lives, so the flag limits this
        // notice to one hand-out.
        if (kept.setAside() && !mSetAsideTold) {
            mSetAsideTold = true;
            return "O histórico estava danificado e foi guardado em " + shownPath(*kept.setAside())
                   + "; um novo histórico começou.";
        }
        return std::nullopt;
    } catch (const std::runtime_error& error) {
        return std::string("O código foi entregue, mas não entrou no histórico. ") + error.what();
    }
}

std::string HandOutLog::freshTxid(int length)
{
    return ::freshTxid([this](std::string_view txid) {
        try {
            return history().knowsTxid(txid);
        } catch (const std::runtime_error&) {
            return false; // drawn from 36^10 or more, a repeat is not to be feared
        }
    }, length);
}
