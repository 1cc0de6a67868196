// dovrel-cli check: reads PIX payment codes given as text and says what is wrong with them.
#include "cli/Command.h"
#include "cli/InputLines.h"
#include "cli/Operands.h"
#include "cli/Options.h"

#include "brcode/BrCode.h"
#include "report/CodeReport.h"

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

// The most a QR symbol holds is 7089 characters (digits only, version 40-L); a line
// longer than this, blanks included, cannot be a code read from one.
constexpr std::size_t kMaxLineLength = 8192;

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
    const Operands operands = splitOperands(args);
    const ParsedOptions options = parseOptions(operands.options, kOptions);
    if (options.has("help")) {
        out << optionsHelp("check", kSummary, kOptions)
            << "\nArgumentos:\n  CÓDIGO                  o código Pix; sem ele, um código por linha da entrada\n"
               "                          padrão (linhas em branco são puladas; uma linha de mais de\n"
               "                          "
            << kMaxLineLength << " bytes é um erro dela).\n"
               "\nSaída: 0 todos válidos (avisos permitidos), 1 algum com erro, 2 uso errado.\n";
        return kExitOk;
    }
    const bool json = options.has("json");
    if (operands.words.size() > 1)
        throw UsageError("dê um só CÓDIGO, ou um por linha na entrada padrão");

    bool allValid = true;
    const auto check = [&](std::string_view text) {
        const BrCode code = readBrCode(text);
        out << (json ? codeJsonText(code) : codeReportText(code));
        out.flush(); // each result as soon as its line is read, for a pipe that waits on it
        allValid = allValid && code.valid();
    };
    if (operands.words.size() == 1) {
        const std::string_view code = trimmed(operands.words.front());
        if (code.empty())
            throw UsageError("nenhum código para conferir");
        check(code);
        return allValid ? kExitOk : kExitFailure;
    }

    bool anyLine = false;
    InputLines lines(std::cin, kMaxLineLength);
    while (const std::optional<InputLine> line = lines.next()) {
        if (line->tooLong) {
            out << lineFailureText(line->number,
                                   "linha com mais de " + std::to_string(kMaxLineLength) +
                                       " bytes, mais do que cabe num símbolo QR; foi pulada",
                                   json);
            out.flush();
            anyLine = true;
            allValid = false;
            continue;
        }
        if (const std::string_view code = trimmed(line->text); !code.empty()) {
            check(code);
            anyLine = true;
        }
    }
    if (!anyLine)
        throw UsageError("nenhum código para conferir");
    return allValid ? kExitOk : kExitFailure;
}

} // namespace

extern const Command checkCommand{"check", kSummary, runCheck};
