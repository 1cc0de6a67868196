#pragma once
// The options of the commands that talk to the PSP's API Pix (payments, cob, pix --wait), and
// the account they describe. Secrets come only from files, never from the command line.

#include "cli/Options.h"

#include "history/History.h"
#include "psp/PspAccount.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

// own, then the account options.
std::vector<OptionSpec> withPspOptions(std::span<const OptionSpec> own);

// The Config.cfg the window keeps its account in: the file DOVREL_CONFIG names, else
// Config.cfg where the window keeps it.
std::filesystem::path cliConfigFile();

// The account the options describe; without --psp, the one "Conta Pix (API)..." stored (what
// the user should know of its keyring goes to err), none when no PSP is chosen there either.
// Throws UsageError for an option that is missing or cannot be read, std::runtime_error for a
// Config.cfg that cannot be read, PspError(Settings) for an account that is not complete.
std::optional<PspAccount> cliPspAccount(const ParsedOptions& options, std::ostream& err);

// Whether a payment account is set up: named by the options or chosen in the window. Asks no
// keyring and fails on nothing.
bool cliPspAccountChosen(const ParsedOptions& options);

// A payment as dovrel-cli prints it: one line for people, or one JSON object; code is the
// code it paid, none when not identified.
std::string paymentLine(const Payment& payment, const std::optional<std::string>& code);
std::string paymentJson(const Payment& payment, const std::optional<std::string>& code);
// "pago R$ 25,50 às 14:32", and the payer's message: the line that ends a wait.
std::string paidLine(const Payment& payment);
// The same without the code, inside a code's own JSON.
std::string paymentJsonWithoutCode(const Payment& payment);
