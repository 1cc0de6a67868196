// dovrel-cli scan: finds the QR symbols in pictures and checks the PIX codes they hold.
#include "cli/Command.h"
#include "cli/Operands.h"
#include "cli/Options.h"
#include "cli/PictureSymbols.h"

#include "brcode/BrCode.h"
#include "report/CodeReport.h"

#include <QString>

#include <array>
#include <ostream>

namespace {

constexpr std::string_view kSummary =
    "Lê os símbolos QR de figuras (PNG, JPEG, BMP...) e confere os códigos Pix.";

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"json", "", "um objeto JSON por código (com \"arquivo\"), com os objetos brutos"},
});

int runScan(std::span<const std::string> args, std::ostream& out, std::ostream&)
{
    // File names are separated first; parseOptions then sees only the options.
    const Operands operands = splitOperands(args);
    const ParsedOptions options = parseOptions(operands.options, kOptions);
    if (options.has("help")) {
        out << optionsHelp("scan", kSummary, kOptions)
            << "\nArgumentos:\n  FIGURA...               arquivos de figura; cada um pode ter vários símbolos,\n"
               "                          e uma série em append estruturado vira um só código.\n"
               "                          Figura sem símbolo é um erro dela.\n"
               "\nSaída: 0 todos válidos (avisos permitidos), 1 algum com erro, 2 uso errado.\n";
        return kExitOk;
    }
    const bool json = options.has("json");
    if (operands.words.empty())
        throw UsageError("falta a FIGURA (use dovrel-cli scan --help)");

    // Gathers the outcome of the whole run: a bad file or code makes it false but does not stop
    // the ones after it.
    bool allValid = true;
    for (const std::string& file : operands.words) {
        const PictureTexts found = readPictureTexts(QString::fromStdString(file));
        // Problems do not rule out texts: a picture with one whole code and one incomplete series
        // reports both. Failures go to out with the results, in the order of the files.
        for (const std::string& problem : found.problems)
            out << sourceFailureText(file, problem, json);
        allValid = allValid && found.problems.empty();
        for (const std::string& text : found.texts) {
            const BrCode code = readBrCode(text);
            // The file name goes into each report, because one picture may give several codes.
            out << (json ? codeJsonText(code, file) : codeReportText(code, file));
            allValid = allValid && code.valid();
        }
    }
    // One invalid code among many is enough for kExitFailure. Wrong usage does not get here: it
    // leaves as a UsageError.
    return allValid ? kExitOk : kExitFailure;
}

} // namespace

extern const Command scanCommand{"scan", kSummary, runScan};
