// dovrel-cli pix: prints a complete static PIX payment code.
#include "cli/Command.h"
#include "cli/PixCode.h"
#include "cli/PspOptions.h"

#include "brcode/BrCode.h"
#include "history/HandOutLog.h"
#include "pix/PixPayload.h"
#include "platform/Folders.h"
#include "psp/PaymentReading.h"
#include "report/CodeReport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

constexpr std::string_view kSummary = "Gera o código Pix estático (BR Code) completo, com CRC.";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"key", "CHAVE", "chave Pix do recebedor (obrigatória)"},
    {"amount", "VALOR", "valor, com o separador decimal regional (ex.: 1,90)"},
    {"description", "TEXTO", "descrição do pagamento (opcional)"},
    {"merchant", "NOME", "nome do recebedor (padrão: ANONIMO)"},
    {"city", "CIDADE", "cidade do recebedor (padrão: CIDADE)"},
    {"txid", "ID", "identificador da transação, ou auto para um novo a cada código (padrão: ***)"},
    {"decimal-point", "", "lê o valor com ponto decimal (ex.: 1.90)"},
    {"no-history", "", "não registra o código no histórico"},
});

// The word of --txid that asks for a fresh identifier.
constexpr std::string_view kAutomaticTxid = "auto";

// Without the cast, a signed char would make the bytes of "ç" negative, hence below 0x20, and
// accented text would be refused.
bool isControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The option's text, refused when it holds a control character: a line break would split the
// printed code, and no field of the window can hold one.
std::string fieldOption(const ParsedOptions& options, std::string_view name)
{
    // An absent option and an empty one look the same from here on; the PixHandOut constructor
    // decides which fields may be missing.
    std::string text = options.valueOr(name, "");
    if (std::any_of(text.begin(), text.end(), isControlCharacter))
        throw UsageError("--" + std::string(name) + " não aceita caracteres de controle");
    return text;
}

// pix's own options: the payment code options, --check, --wait and the account's.
const std::vector<OptionSpec>& pixCommandOptions()
{
    // kOptions is copied, not extended, because PixHandOut parses the words of other commands
    // against it alone: --check and --wait belong to this command.
    static const std::vector<OptionSpec> options = [] {
        std::vector<OptionSpec> all(kOptions.begin(), kOptions.end());
        all.push_back({"check", "", "confere o código gerado e mostra os avisos na saída de erros (sai com 0)"});
        all.push_back({"wait", "SEGUNDOS", "espera o pagamento na conta Pix (API): \"pago\" e saída 0, ou saída 3"});
        return withPspOptions(all);
    }();
    return options;
}

// The longest wait asked for: a day.
constexpr int kLongestWaitSeconds = 86'400;

// Checks everything about the wait before a code exists, then prints the code, records it and,
// with --wait, stays until payment or the deadline. Results go to out and remarks to err, so the
// first line of out is the code itself.
int runPix(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParsedOptions options = parseOptions(args, pixCommandOptions());
    if (options.has("help")) {
        out << optionsHelp("pix", kSummary, pixCommandOptions());
        return kExitOk;
    }
    // Only a wait talks to the PSP: without one, an account chosen in the window is enough for
    // the code to await its payment, and one not yet complete does not stop the sale.
    const std::optional<PspAccount> account =
        options.has("wait") || options.has("psp") ? cliPspAccount(options, err) : std::nullopt;
    // 0 means that no wait was asked for; a given value must be 1 to 86400, so "--wait 0" is an
    // error.
    const int waitSeconds = integerOption(options, "wait", 0, 1, kLongestWaitSeconds);
    if (options.has("wait") && !account)
        throw UsageError("--wait precisa da conta Pix (API): informe --psp e as demais opções da conta, ou escolha o "
                         "PSP em Conta Pix (API)... na janela");
    // The wait works on the history that handedOut writes to, and --no-history would leave the
    // code out of it.
    if (options.has("wait") && options.has("no-history"))
        throw UsageError("--wait guarda o pagamento no histórico: não use --no-history com ele");
    PixHandOut handOut(options);
    // The flush matters when a wait follows: a program reading through a pipe gets the code at
    // once, not after the wait.
    out << handOut.code() << '\n' << std::flush;
    // Taken before the history is written, so the time spent recording counts as after the
    // hand-out.
    const std::int64_t handedOutAt = utcMillisecondsNow();
    // An account already resolved settles the question; otherwise it is enough that one was
    // chosen.
    handOut.handedOut("pix", err, account.has_value() || cliPspAccountChosen(options));
    if (options.has("check"))
        err << findingsText(readBrCode(handOut.code()), "dovrel-cli pix: ");
    if (!options.has("wait"))
        return kExitOk;
    // account holds a value here: --wait without one was refused above, and runs without --wait
    // have already returned.
    PspClient client(*account);
    // The deadline starts now, after printing and recording, and uses the steady clock so that a
    // change of the system time neither shortens nor stretches the wait.
    const auto payment = waitForPayment(client, handOut.log().history(), handOut.code(), handedOutAt,
                                        std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds));
    if (!payment) {
        err << "dovrel-cli pix: o pagamento não chegou em " << waitSeconds << " s.\n";
        return kExitNotPaid;
    }
    out << paidLine(*payment) << '\n';
    return kExitOk;
}

} // namespace

std::filesystem::path cliHistoryFile()
{
    // An empty DOVREL_HISTORY counts as unset. A given path is read as UTF-8.
    if (const char* file = std::getenv("DOVREL_HISTORY"); file && *file)
        return std::filesystem::u8path(file);
    return settingsFolders("Dovrel").config / kHistoryFileName;
}

// The log is created even with --no-history, since freshTxid and log() need it; mRecorded just
// holds back the later record. An exception anywhere in here leaves no PixHandOut, so no caller
// can hold one with half a code.
PixHandOut::PixHandOut(const ParsedOptions& options)
    : mLog(std::make_unique<HandOutLog>(cliHistoryFile())), mRecorded(!options.has("no-history"))
{
    const std::string key = fieldOption(options, "key");
    const std::string description = fieldOption(options, "description");
    const std::string amount = fieldOption(options, "amount");
    std::string txid = fieldOption(options, "txid");
    const std::string merchant = fieldOption(options, "merchant");
    const std::string city = fieldOption(options, "city");
    // A missing key and an empty one are refused alike, whereas for the amount below just presence
    // is tested: "--amount=" goes on to MontaPixRapido.
    if (key.empty())
        throw UsageError(std::string(kMensagemChaveEmBranco));
    if (!options.has("amount"))
        throw UsageError("falta o valor: use --amount VALOR");
    // The match is exact: "AUTO" would be used as the identifier itself.
    if (txid == kAutomaticTxid)
        txid = mLog->freshTxid();
    const RegionalSettings settings =
        options.has("decimal-point") ? RegionalSettings{"."} : RegionalSettings::fromSystem();
    mCode = CompletaPix(MontaPixRapido(key, description, amount, txid, merchant, city, settings));
}

// Parsing against kOptions is what refuses words that are no payment code options, the leftovers
// of splitOptions included.
PixHandOut::PixHandOut(std::span<const std::string> words) : PixHandOut(parseOptions(words, kOptions)) {}

// Defined here because the header merely declares HandOutLog, and unique_ptr needs the complete
// type to delete it.
PixHandOut::~PixHandOut() = default;

void PixHandOut::handedOut(std::string_view command, std::ostream& err, bool awaitingPayment)
{
    if (!mRecorded)
        return;
    // A notice is printed rather than thrown: by now the code is already with the customer or in
    // the mail, and the caller carries on to its usual exit status.
    if (const auto notice = mLog->record(mCode, "dovrel-cli " + std::string(command), awaitingPayment))
        err << "dovrel-cli " << command << ": " << *notice << '\n';
}

std::string optionsHelpWithPixCode(std::string_view command, std::string_view summary,
                                   std::span<const OptionSpec> specs)
{
    // Indented by two spaces like the option lines, so it reads as the last entry of the list.
    return optionsHelp(command, summary, specs)
           + "  e as opções do código Pix de dovrel-cli pix (veja dovrel-cli pix --help)\n";
}

extern const Command pixCommand{"pix", kSummary, runPix};
