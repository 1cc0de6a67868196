// dovrel-cli payments: the Pix the account received, each kept once in the history with the
// code it paid.
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PixCode.h"
#include "cli/PspOptions.h"

#include "history/HandOutLog.h"
#include "platform/LocalTime.h"
#include "psp/PaymentReading.h"
#include "psp/PspAnswers.h"

#include <array>
#include <ostream>

namespace {

constexpr std::string_view kSummary = "Lê os Pix recebidos na conta (API Pix do banco) e os associa aos códigos entregues.";

constexpr auto kOwnOptions = std::to_array<OptionSpec>({
    {"since", "DATA-HORA", "desde este momento (2026-12-18T14:00:00-03:00) ou dia (2026-12-18); padrão: desde a "
                           "última leitura"},
    {"json", "", "um objeto JSON por Pix, um por linha"},
});

const std::vector<OptionSpec>& paymentsOptions()
{
    // Built on the first call and kept until exit, so the parser and the help text can refer to
    // the same table without copying it.
    static const std::vector<OptionSpec> options = withPspOptions(kOwnOptions);
    return options;
}

// --since as UTC milliseconds: an RFC 3339 moment, or a day from its local midnight.
std::optional<std::int64_t> sinceOption(const ParsedOptions& options)
{
    const std::optional<std::string> since = options.value("since");
    if (!since)
        return std::nullopt;
    // A full moment carries its own offset and needs no local time, so it is tried first. A bare
    // day fails here and goes on to the next attempt.
    if (const auto moment = utcMillisecondsOf(*since))
        return moment;
    // The day is first read as midnight UTC, then moved by the local offset. With -180 minutes,
    // 2026-12-18 becomes 03:00 UTC on that day. Text that fails this reading too is refused below.
    if (const auto midnight = utcMillisecondsOf(*since + "T00:00:00Z")) {
        const int offsetMinutes = localTimeAt(*midnight / 1000).utcOffsetMinutes;
        return *midnight - std::int64_t{offsetMinutes} * 60'000;
    }
    throw UsageError("--since espera 2026-12-18T14:00:00-03:00 ou 2026-12-18, não " + *since);
}

int runPayments(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParsedOptions options = parseOptions(args, paymentsOptions());
    if (options.has("help")) {
        out << optionsHelp("payments", kSummary, paymentsOptions());
        return kExitOk;
    }
    // Read before the account, so a malformed date is reported first. An absent --since stays
    // nullopt and is handed to readPayments as such.
    const std::optional<std::int64_t> since = sinceOption(options);
    const std::optional<PspAccount> account = cliPspAccount(options, err);
    // This check must stay ahead of the client, which dereferences account.
    if (!account)
        throw UsageError("informe a conta Pix (API): --psp, --client-id, --client-secret-file e --certificate, "
                         "ou escolha o PSP em Conta Pix (API)... na janela");
    PspClient client(*account);
    HandOutLog log(cliHistoryFile());
    const std::vector<MatchedPayment> kept = readPayments(client, log.history(), since, utcMillisecondsNow());
    for (const MatchedPayment& each : kept)
        out << (options.has("json") ? paymentJson(each.payment, each.code) : paymentLine(each.payment, each.code)) << '\n';
    // With --json an empty result prints nothing, so a program reading the output meets JSON
    // objects and no prose.
    if (kept.empty() && !options.has("json"))
        out << "Nenhum Pix novo recebido.\n";
    return kExitOk;
}

} // namespace

extern const Command paymentsCommand{"payments", kSummary, runPayments};
