// dovrel-cli poster: writes the payment code as a printable PDF poster.
#include "cli/Command.h"
#include "cli/PixCode.h"
#include "cli/QrPictureOutput.h"

#include "picture/FileWriting.h"
#include "picture/PixPoster.h"
#include "platform/Terminal.h"

#include <QGuiApplication>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr std::string_view kSummary = "Grava um cartaz em PDF com o QR Code Pix, para imprimir.";

// The same table separates this command's arguments from the pix ones, parses them and prints the
// help, so an option added here takes effect in all three.
constexpr auto kOptions = std::to_array<OptionSpec>({
    {"out", "ARQUIVO.pdf", "arquivo PDF a gravar (obrigatório)"},
    {"page", "PÁGINA", "a4, a5, a6 ou card (10 x 15 cm) (padrão: a4)"},
    {"fg", "#RRGGBB", "cor dos módulos escuros (padrão: #000000)"},
    {"bg", "#RRGGBB", "cor do fundo do símbolo (padrão: #FFFFFF)"},
});

struct NamedPage {
    std::string_view name;
    PosterPage page;
};
constexpr auto kPages = std::to_array<NamedPage>({
    {"a4", PosterPage::A4},
    {"a5", PosterPage::A5},
    {"a6", PosterPage::A6},
    {"card", PosterPage::Card},
});

// Names match exactly: "a6" gives PosterPage::A6, while "A6" falls through the loop and is
// refused. The default takes the same path, so "a4" has to stay in kPages.
PosterPage pageOption(const ParsedOptions& options)
{
    const std::string name = options.valueOr("page", "a4");
    for (const NamedPage& page : kPages)
        if (page.name == name)
            return page.page;
    throw UsageError("página inválida: " + name + " (use a4, a5, a6 ou card)");
}

int runPoster(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    // Only posterArgs are parsed here; pixArgs go on untouched to PixHandOut.
    const auto [posterArgs, pixArgs] = splitOptions(args, kOptions);
    const ParsedOptions options = parseOptions(posterArgs, kOptions);
    // Answered before --out is required, so --help works alone.
    if (options.has("help")) {
        out << optionsHelpWithPixCode("poster", kSummary, kOptions);
        return kExitOk;
    }
    if (!options.has("out"))
        throw UsageError("falta --out");
    const PosterPage page = pageOption(options);
    PosterColors colors;
    colors.symbol = colourOption(options, "fg", colors.symbol);
    colors.background = colourOption(options, "bg", colors.background);
    PixHandOut handOut(pixArgs);
    const std::string& code = handOut.code();

    // Text needs Qt's fonts, which need a GUI application, but no window.
    std::optional<QGuiApplication> application;
    // Qt keeps a reference to argc and uses argv for as long as the application lives, hence
    // static storage. The count of 3 leaves out the closing nullptr.
    static int argc = 3;
    static char name[] = "dovrel-cli", platform[] = "-platform";
    static std::string platformName = windowlessQtPlatform();
    static char* argv[] = {name, platform, platformName.data(), nullptr};
    // Qt allows one application object per process, so an existing one is used as it is.
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    // Low contrast only warns, on err; the poster is still written.
    if (const auto warning = PosterContrastWarning(colors))
        err << "dovrel-cli poster: " << warning->toStdString() << '\n';
    const std::string path = options.valueOr("out", "");
    const double moduleMm = WritePixPoster(QString::fromStdString(path), QString::fromStdString(code),
                                           PosterPageSize(page), colors);
    // The size is shown with a decimal comma: 0.846 becomes "0,85".
    out << "Cartaz gravado em " << ShownPath(QString::fromStdString(path)).toStdString() << " (módulos de "
        << QString::number(moduleMm, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString()
        << " mm)\n";
    // Reached only once the poster is written: an exception from WritePixPoster skips it.
    handOut.handedOut("poster", err);
    return kExitOk;
}

} // namespace

// A const at namespace scope has internal linkage by default; extern lets the command table in
// main.cpp link to it.
extern const Command posterCommand{"poster", kSummary, runPoster};
