// dovrel-cli pix: prints a complete static PIX payment code.
#include "cli/Command.h"
#include "cli/Options.h"

#include "brcode/BrCode.h"
#include "cli/CodeReport.h"
#include "pix/PixPayload.h"

#include <array>
#include <ostream>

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
    {"check", "", "confere o código gerado e mostra os avisos na saída de erros (sai com 0)"},
});

int runPix(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    try {
        const ParsedOptions options = parseOptions(args, kOptions);
        if (options.has("help")) {
            out << optionsHelp("pix", kSummary, kOptions);
            return kExitOk;
        }
        const std::string key = options.valueOr("key", "");
        if (key.empty())
            throw UsageError(std::string(kMensagemChaveEmBranco));
        const std::optional<std::string> amount = options.value("amount");
        if (!amount)
            throw UsageError("falta o valor: use --amount VALOR");
        const RegionalSettings settings = options.has("decimal-point")
                                              ? RegionalSettings{"."}
                                              : RegionalSettings::fromSystem();

        const std::string payload =
            MontaPixRapido(key, options.valueOr("description", ""), *amount,
                           options.valueOr("txid", ""), options.valueOr("merchant", ""),
                           options.valueOr("city", ""), settings);
        const std::string code = CompletaPix(payload);
        out << code << '\n';
        if (options.has("check"))
            printFindings(err, readBrCode(code), "dovrel-cli pix: ");
        return kExitOk;
    } catch (const std::runtime_error& error) {
        // UsageError and PixError: both are bad input.
        err << "dovrel-cli pix: " << error.what() << '\n';
        return kExitBadInput;
    }
}

} // namespace

extern const Command pixCommand{"pix", kSummary, runPix};
