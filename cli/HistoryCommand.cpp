// dovrel-cli history: the codes handed out, from the history the window and dovrel-cli share.
#include "cli/Command.h"
#include "cli/Options.h"
#include "cli/PixCode.h"
#include "cli/PspOptions.h"

#include "history/History.h"
#include "history/HistoryCsv.h"
#include "history/PaymentText.h"
#include "pix/RegionalSettings.h"
#include "report/JsonText.h"
#include "report/TerminalText.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <ostream>

namespace {

constexpr std::string_view kSummary = "Mostra os códigos entregues, do histórico da janela e do dovrel-cli.";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"since", "AAAA-MM-DD", "desde este dia (padrão: o primeiro)"},
    {"until", "AAAA-MM-DD", "até este dia, inclusive (padrão: o último)"},
    {"json", "", "um objeto JSON por código, um por linha"},
    {"csv", "", "CSV para planilhas (separador ;, vírgula decimal)"},
});

// The day option name gives, checked: "2026-12-18"; empty when absent.
std::string dayOption(const ParsedOptions& options, std::string_view name)
{
    const std::string day = options.valueOr(name, "");
    // An absent option means no limit; one given an empty text goes on and is refused by the
    // length test.
    if (day.empty() && !options.has(name))
        return day;
    // Reads count digits starting at from as a number, or gives -1 when one of them is no digit;
    // the ranges below start at 0 or 1, so -1 fails them. It indexes day unchecked, so the length
    // must be known first.
    const auto digits = [&day](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t at = from; at < from + count; ++at) {
            // isdigit is undefined for most negative values, which a plain char can hold for bytes
            // outside ASCII.
            if (!std::isdigit(static_cast<unsigned char>(day[at])))
                return -1;
            value = value * 10 + (day[at] - '0');
        }
        return value;
    };
    // The length test stands first and stops the chain, so no index runs past the end. 2026-12-18
    // yields 2026, 12 and 18.
    const bool valid = day.size() == 10 && day[4] == '-' && day[7] == '-' && digits(0, 4) >= 0
                       && digits(5, 2) >= 1 && digits(5, 2) <= 12 && digits(8, 2) >= 1 && digits(8, 2) <= 31;
    if (!valid)
        throw UsageError("--" + std::string(name) + " espera um dia como 2026-12-18, não " + day);
    return day;
}

std::string jsonAmount(const HistoryCode& code)
{
    // A string with a decimal point whatever the regional settings, so programs can read it the
    // same way everywhere; null when the code fixes no amount.
    return code.amount ? jsonString(formatAmount(*code.amount, RegionalSettings{"."})) : "null";
}

std::string jsonLine(const HistoryCode& code)
{
    // The first hand-out gives the line its own time and command, and appears again in the list of
    // hand-outs; a code without any takes a default HandOut.
    const HandOut first = code.handOuts.empty() ? HandOut{} : code.handOuts.front();
    std::string handOuts;
    for (const HandOut& each : code.handOuts)
        handOuts += (handOuts.empty() ? "{\"quando\":" : ",{\"quando\":") + jsonString(each.at)
                    + ",\"como\":" + jsonString(each.command) + '}';
    std::string payments;
    for (const Payment& payment : code.payments) {
        if (!payments.empty())
            payments += ',';
        payments += paymentJsonWithoutCode(payment);
    }
    return "{\"quando\":" + jsonString(first.at) + ",\"como\":" + jsonString(first.command)
           + ",\"chave\":" + jsonString(code.key) + ",\"tipoChave\":" + jsonString(code.keyKind)
           + ",\"valor\":" + jsonAmount(code) + ",\"nome\":" + jsonString(code.name)
           + ",\"cidade\":" + jsonString(code.city) + ",\"descricao\":" + jsonString(code.description)
           + ",\"txid\":" + jsonString(code.txid) + ",\"codigo\":" + jsonString(code.code)
           + ",\"situacao\":" + jsonString(code.situation) + ",\"entregas\":[" + handOuts
           + "],\"pagamentos\":[" + payments + "]}";
}

std::string padded(std::string text, std::size_t width)
{
    // Longer text stays whole and shifts the columns after it rather than losing characters.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}


// One line per code: day, time, amount, identifier, situation, description; then the totals.
void printTable(const std::vector<HistoryCode>& codes, std::ostream& out)
{
    if (codes.empty()) {
        out << "Nenhum código entregue nestes dias.\n";
        return;
    }
    out << "Dia         Hora      Valor            Identificador              Situação  Descrição\n";
    for (const HistoryCode& code : codes) {
        const std::string at = code.handOuts.empty() ? std::string() : code.handOuts.front().at;
        // A stamp like 2026-12-18T09:30:00 splits into 2026-12-18 and 09:30:00. substr throws when
        // its start lies past the end, so the time needs the length test, while the day, starting
        // at 0, works even on an empty stamp.
        out << padded(at.substr(0, 10), 12) << padded(at.size() >= 19 ? at.substr(11, 8) : "", 10)
            << padded(code.amount ? reaisText(*code.amount) : "livre", 17)
            << padded(visibleText(code.txid), 27) << padded(code.situation, 10) << visibleText(code.description)
            << '\n';
    }
    // The totals cover the codes listed above, so --since and --until narrow them too.
    const HistoryTotals totals = historyTotals(codes);
    out << '\n' << totals.codes << (totals.codes == 1 ? " código, " : " códigos, ") << totals.paid
        << (totals.paid == 1 ? " pago, " : " pagos, ") << "recebido " << reaisText(totals.received) << '\n';
}

int runHistory(std::span<const std::string> args, std::ostream& out, std::ostream&)
{
    const ParsedOptions options = parseOptions(args, kOptions);
    if (options.has("help")) {
        out << optionsHelp("history", kSummary, kOptions);
        return kExitOk;
    }
    if (options.has("json") && options.has("csv"))
        throw UsageError("escolha --json ou --csv, não os dois");
    const std::string since = dayOption(options, "since");
    const std::string until = dayOption(options, "until");
    // Nothing handed out yet: no history to make just for reading it.
    const std::filesystem::path file = cliHistoryFile();
    // Given an error code, exists does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code error;
    const std::vector<HistoryCode> codes =
        std::filesystem::exists(file, error) ? History(file).codes(since, until) : std::vector<HistoryCode>{};
    // With no codes, --json prints nothing, while the table says so in words.
    if (options.has("json"))
        for (const HistoryCode& code : codes)
            out << jsonLine(code) << '\n';
    else if (options.has("csv"))
        out << historyCsv(codes);
    else
        printTable(codes, out);
    return kExitOk;
}

} // namespace

// A const at namespace scope is private to its file unless declared extern, and the command table
// in cli/main.cpp needs this one.
extern const Command historyCommand{"history", kSummary, runHistory};
