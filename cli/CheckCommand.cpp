// dovrel-cli check: reads PIX payment codes given as text and says what is wrong with them.
#include "cli/CodeReport.h"
#include "cli/Command.h"
#include "cli/Operands.h"
#include "cli/Options.h"

#include "brcode/BrCode.h"

#include <array>
#include <iostream>
#include <ostream>

namespace {

constexpr std::string_view kSummary =
    "Confere códigos Pix: o argumento CÓDIGO, ou um por linha na entrada padrão.";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"json", "", "um objeto JSON por código, com os objetos brutos"},
});

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// A code never starts or ends with a blank; pasted ones often do.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int runCheck(std::span<const std::string> args, std::ostream& out, std::ostream&)
{
    std::vector<std::string> codes;
    const Operands operands = splitOperands(args);
    const ParsedOptions options = parseOptions(operands.options, kOptions);
    if (options.has("help")) {
        out << optionsHelp("check", kSummary, kOptions)
            << "\nArgumentos:\n  CÓDIGO                  o código Pix; sem ele, um código por linha da entrada\n"
               "                          padrão (linhas em branco são puladas).\n"
               "\nSaída: 0 todos válidos (avisos permitidos), 1 algum com erro, 2 uso errado.\n";
        return kExitOk;
    }
    const bool json = options.has("json");
    if (operands.words.size() > 1)
        throw UsageError("dê um só CÓDIGO, ou um por linha na entrada padrão");
    if (operands.words.size() == 1) {
        codes.emplace_back(trimmed(operands.words.front()));
    } else {
        for (std::string line; std::getline(std::cin, line);)
            if (const std::string_view code = trimmed(line); !code.empty())
                codes.emplace_back(code);
    }
    if (codes.empty() || codes.front().empty())
        throw UsageError("nenhum código para conferir");

    bool allValid = true;
    for (const std::string& text : codes) {
        const BrCode code = readBrCode(text);
        json ? printCodeJson(out, code) : printCodeReport(out, code);
        allValid = allValid && code.valid();
    }
    return allValid ? kExitOk : kExitFailure;
}

} // namespace

extern const Command checkCommand{"check", kSummary, runCheck};
