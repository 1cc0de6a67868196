#pragma once

#include "cli/Options.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class HandOutLog;

// Commands that hand a payment code out (pix, poster, mail) take the payment code options of
// `dovrel-cli pix`; mail and poster split their own options from the words left for the code
// with splitOptions.

// The history dovrel-cli writes: the file DOVREL_HISTORY names, else Historico.db beside
// Config.cfg, where the window keeps it.
std::filesystem::path cliHistoryFile();

// A payment code about to go out, and the history it goes into once it has.
class PixHandOut {
public:
    // The complete code (CRC included) that options describe; "--txid auto" draws a fresh
    // identifier. Throws UsageError for a missing option or a control character, PixError for
    // a value the code cannot hold.
    explicit PixHandOut(const ParsedOptions& options);
    // The same from words (payment code options and their values); UsageError for a word that
    // is no payment code option.
    explicit PixHandOut(std::span<const std::string> words);
    ~PixHandOut();

    const std::string& code() const { return mCode; }

    // Records the code as handed out by "dovrel-cli <command>" (awaitingPayment: with a
    // payment account given), unless --no-history said not to. A failure is said on err and
    // changes no exit status: recording never stops a sale.
    void handedOut(std::string_view command, std::ostream& err, bool awaitingPayment = false);

    HandOutLog& log() { return *mLog; }

private:
    std::unique_ptr<HandOutLog> mLog;
    bool mRecorded = true;
    std::string mCode;
};

// The help of such a command: its own options, then a pointer to the code's options.
std::string optionsHelpWithPixCode(std::string_view command, std::string_view summary,
                                   std::span<const OptionSpec> specs);
