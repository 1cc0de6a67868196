// dovrel-cli cob: a charge made by the bank (a dynamic code), shown once Dovrel has read its
// code, and followed to its payment on request.
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PixCode.h"
#include "cli/PspOptions.h"

#include "history/HandOutLog.h"
#include "pix/Amount.h"
#include "psp/ChargeCode.h"
#include "psp/PaymentReading.h"

#include <array>
#include <chrono>
#include <ostream>

namespace {

constexpr std::string_view kSummary = "Cria uma cobrança no banco (QR dinâmico, API Pix) e mostra o seu código.";

constexpr auto kOwnOptions = std::to_array<OptionSpec>({
    {"amount", "VALOR", "valor, com o separador decimal regional (ex.: 1,90)"},
    {"description", "TEXTO", "texto para o pagador (opcional)"},
    {"expires", "MINUTOS", "validade da cobrança (padrão: 60)"},
    {"wait", "SEGUNDOS", "espera o pagamento: \"pago\" e saída 0, ou saída 3"},
    {"decimal-point", "", "lê o valor com ponto decimal (ex.: 1.90)"},
});

// A charge lasts at most a day here: a sale at the counter, not an invoice.
constexpr int kLongestExpiryMinutes = 24 * 60;
constexpr int kLongestWaitSeconds = 86'400;
// The payer's request the standard takes.
constexpr std::size_t kLongestDescription = 140;

const std::vector<OptionSpec>& cobOptions()
{
    // Built on the first call and kept, so the returned reference stays valid and parsing and help
    // share one list.
    static const std::vector<OptionSpec> options = withPspOptions(kOwnOptions);
    return options;
}

Amount amountOption(const ParsedOptions& options)
{
    const std::optional<std::string> text = options.value("amount");
    if (!text)
        throw UsageError("falta o valor: use --amount VALOR");
    // --decimal-point fixes the separator, so a script's amount does not depend on the regional
    // settings.
    const RegionalSettings settings =
        options.has("decimal-point") ? RegionalSettings{"."} : RegionalSettings::fromSystem();
    const std::optional<Amount> amount = parseAmount(*text, settings);
    if (!amount || amount->centavos <= 0)
        throw UsageError("--amount espera um valor maior que zero, não " + *text);
    return *amount;
}

// The options, the account and the key are checked before newCharge, so a usage error leaves no
// charge at the bank. After it the order is print, record, then wait.
int runCob(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParsedOptions options = parseOptions(args, cobOptions());
    if (options.has("help")) {
        out << optionsHelp("cob", kSummary, cobOptions());
        return kExitOk;
    }
    const Amount amount = amountOption(options);
    const std::string description = options.valueOr("description", "");
    if (description.size() > kLongestDescription)
        throw UsageError("--description aceita até 140 caracteres");
    const int expires = integerOption(options, "expires", 60, 1, kLongestExpiryMinutes);
    // Without --wait this is 0, outside the range a user may give; whether to wait is decided by
    // options.has below.
    const int waitSeconds = integerOption(options, "wait", 0, 1, kLongestWaitSeconds);
    const std::optional<PspAccount> account = cliPspAccount(options, err);
    if (!account)
        throw UsageError("informe a conta Pix (API): --psp, --client-id, --client-secret-file e --certificate");
    if (account->pixKey.empty())
        throw UsageError("informe a chave Pix que recebe a cobrança: --pix-key CHAVE");

    HandOutLog log(cliHistoryFile());
    PspClient client(*account);
    // The txid is drawn from the log, then used for the charge, the log entry and the wait, which
    // ties the three together.
    const std::string txid = log.freshTxid(kChargeTxidLength);
    const Charge charge = newCharge(client, txid, amount, std::chrono::minutes(expires), description);
    // Flushed at once so that a program reading the output can show the code while this one still
    // waits for the payment.
    out << charge.copyAndPaste << '\n' << std::flush;
    // A notice from the log goes to err and does not end the command, since the code has already
    // been handed out.
    if (const auto notice = log.record(charge.copyAndPaste, "dovrel-cli cob", true, txid))
        err << "dovrel-cli cob: " << *notice << '\n';
    if (!options.has("wait"))
        return kExitOk;

    // The steady clock keeps the deadline unaffected by changes to the system time; the seconds
    // count from here, not from the start of the command.
    const ChargeOutcome outcome = waitForCharge(client, log.history(), txid,
                                                std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds));
    switch (outcome.end) {
    case ChargeEnd::Paid:
        // The outcome can be Paid without the payment's details; then the bare word stands for it.
        if (outcome.payment)
            out << paidLine(*outcome.payment) << '\n';
        else
            out << "pago\n";
        return kExitOk;
    case ChargeEnd::Expired:
        out << "expirado\n";
        return kExitNotPaid;
    case ChargeEnd::Removed:
        out << "removida\n";
        return kExitNotPaid;
    case ChargeEnd::TimeUp:
        // Leaves the switch for the message below, which goes to err so that out holds only the
        // code and an outcome.
        break;
    }
    err << "dovrel-cli cob: o pagamento não chegou em " << waitSeconds << " s.\n";
    return kExitNotPaid;
}

} // namespace

extern const Command cobCommand{"cob", kSummary, runCob};
