#pragma once
// The one place a code passes through as it goes out, from the window's commands and
// dovrel-cli's alike, so that the history holds every code handed out. Recording never stops a
// sale: what went wrong comes back as a message to show, and the code goes out all the same.

#include "history/History.h"
#include "history/Txid.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HandOutLog {
public:
    // The history in file, opened on first use; its folder is made when missing.
    explicit HandOutLog(std::filesystem::path file);
    ~HandOutLog();

    // Records that code went out by command (awaitingPayment: with a payment account set up).
    // What the user must then be told: nothing when it was recorded; where a damaged history
    // went when one was set aside; why it was not recorded.
    // chargeTxid: the identifier of the bank's charge a dynamic code stands for, which the code
    // itself does not carry.
    std::optional<std::string> record(std::string_view code, std::string_view command, bool awaitingPayment = false,
                                      std::string_view chargeTxid = {});

    // A fresh transaction identifier, never one the history holds (when it can be read).
    std::string freshTxid(int length = kFreshTxidLength);

    const std::filesystem::path& file() const { return mFile; }

    // The history itself, for reading; throws std::runtime_error when it cannot be opened.
    History& history();

private:
    std::filesystem::path mFile;
    std::unique_ptr<History> mHistory;
    bool mSetAsideTold = false;
};
