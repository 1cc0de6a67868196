// dovrel-cli pix: prints a complete static PIX payment code.
#include "cli/Command.h"
#include "cli/PixCode.h"

#include "brcode/BrCode.h"
#include "pix/PixPayload.h"
#include "report/CodeReport.h"

#include <algorithm>
#include <array>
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
    {"txid", "ID", "identificador da transação (padrão: ***)"},
    {"decimal-point", "", "lê o valor com ponto decimal (ex.: 1.90)"},
});

bool isControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The option's text, refused when it holds a control character: a line break would split the
// printed code, and no field of the window can hold one.
std::string fieldOption(const ParsedOptions& options, std::string_view name)
{
    std::string text = options.valueOr(name, "");
    if (std::any_of(text.begin(), text.end(), isControlCharacter))
        throw UsageError("--" + std::string(name) + " não aceita caracteres de controle");
    return text;
}

// pix's own options: the payment code options and --check.
const std::vector<OptionSpec>& pixCommandOptions()
{
    static const std::vector<OptionSpec> options = [] {
        std::vector<OptionSpec> all(kOptions.begin(), kOptions.end());
        all.push_back({"check", "", "confere o código gerado e mostra os avisos na saída de erros (sai com 0)"});
        return all;
    }();
    return options;
}

int runPix(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    const ParsedOptions options = parseOptions(args, pixCommandOptions());
    if (options.has("help")) {
        out << optionsHelp("pix", kSummary, pixCommandOptions());
        return kExitOk;
    }
    const std::string code = pixCodeFromOptions(options);
    out << code << '\n';
    if (options.has("check"))
        err << findingsText(readBrCode(code), "dovrel-cli pix: ");
    return kExitOk;
}

} // namespace

std::string pixCodeFromOptions(const ParsedOptions& options)
{
    const std::string key = fieldOption(options, "key");
    const std::string description = fieldOption(options, "description");
    const std::string amount = fieldOption(options, "amount");
    const std::string txid = fieldOption(options, "txid");
    const std::string merchant = fieldOption(options, "merchant");
    const std::string city = fieldOption(options, "city");
    if (key.empty())
        throw UsageError(std::string(kMensagemChaveEmBranco));
    if (!options.has("amount"))
        throw UsageError("falta o valor: use --amount VALOR");
    const RegionalSettings settings =
        options.has("decimal-point") ? RegionalSettings{"."} : RegionalSettings::fromSystem();
    return CompletaPix(MontaPixRapido(key, description, amount, txid, merchant, city, settings));
}

std::string pixCodeFromWords(std::span<const std::string> words)
{
    return pixCodeFromOptions(parseOptions(words, kOptions));
}

std::string optionsHelpWithPixCode(std::string_view command, std::string_view summary,
                                   std::span<const OptionSpec> specs)
{
    return optionsHelp(command, summary, specs)
           + "  e as opções do código Pix de dovrel-cli pix (veja dovrel-cli pix --help)\n";
}

extern const Command pixCommand{"pix", kSummary, runPix};
