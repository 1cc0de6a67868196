// dovrel-cli qr: encodes bytes as QR Code symbols with Dovrel's own encoder.
#include "cli/Command.h"
#include "cli/Options.h"

#include "qrcode/engine/QREncoder.h"
#include "cli/QrPictureOutput.h"
#include "picture/FileWriting.h"
#include "platform/Terminal.h"

#include <array>
#include <iostream>
#include <iterator>
#include <ostream>

namespace {

constexpr std::string_view kSummary = "Codifica bytes num símbolo QR Code (motor próprio).";

// The defaults written here are help text. The values used come from parseEncodingOptions and from
// QrPictureRequest's initialisers, so a change must be made in both places.
constexpr auto kOptions = std::to_array<OptionSpec>({
    {"text", "TEXTO", "bytes a codificar (padrão: a entrada padrão)"},
    {"version", "0..40", "versão do símbolo; 0 escolhe a menor que comporta (padrão: 0)"},
    {"level", "L|M|Q|H", "nível de correção de erros (padrão: L)"},
    {"mode", "MODO", "auto, numeric, alnum, byte ou kanji (padrão: auto)"},
    {"mask", "auto|0..7", "máscara de dados (padrão: auto)"},
    {"matrix", "", "imprime o símbolo, uma linha por fileira: 1 escuro, 0 claro"},
    {"out", "ARQUIVO", "grava a figura: PNG, SVG se terminar em .svg, BMP se em .bmp"},
    {"pxmag", "1..10", "pixels por módulo da figura (padrão: 3)"},
    {"fg", "#RRGGBB", "cor dos módulos escuros (padrão: #000000)"},
    {"bg", "#RRGGBB", "cor do fundo (padrão: #FFFFFF)"},
    {"count", "1..1024", "divide os dados em símbolos: append estruturado até 16, divisão simples além (padrão: 1)"},
    {"columns", "1..1024", "símbolos por linha da figura (padrão: 16)"},
    {"match", "", "figura com lugar para todos os símbolos da série (sem ela, só o primeiro)"},
});

// The position of a name is the value handed to the encoder as eclevel, so the order matters: "H"
// gives 3. Messages index the table the other way round.
constexpr std::array<std::string_view, QR_ECL_MAX> kLevels = {"L", "M", "Q", "H"};
// Position is the value here too: "byte" gives emode 2. There is no entry for "auto", which is -1
// in the request.
constexpr std::array<std::string_view, QR_EM_MAX> kModes = {"numeric", "alnum", "byte", "kanji"};

// Index of value in names, or -1.
template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == value)
            return static_cast<int>(i);
    return -1;
}

// --level, --mode, --mask and --version; throws UsageError.
void parseEncodingOptions(const ParsedOptions& options, QrPictureRequest& request)
{
    request.eclevel = indexOf(kLevels, options.valueOr("level", "L"));
    if (request.eclevel < 0)
        throw UsageError("nível inválido: use L, M, Q ou H");

    // -1 has two meanings at this point: automatic, and not found by indexOf. The test on the text
    // tells them apart: "auto" passes with -1, "foo" gets -1 and is refused.
    const std::string mode = options.valueOr("mode", "auto");
    request.emode = mode == "auto" ? -1 : indexOf(kModes, mode);
    if (mode != "auto" && request.emode < 0)
        throw UsageError("modo inválido: use auto, numeric, alnum, byte ou kanji");

    // "auto" is not a number, so integerOption is skipped for it and masktype keeps its -1.
    if (options.valueOr("mask", "auto") != "auto")
        request.masktype = integerOption(options, "mask", -1, 0, QR_MPT_MAX - 1);
    request.version = integerOption(options, "version", 0, 0, QR_VER_MAX);
}

// Why the data makes no symbol at version (0: at any version).
UsageError encodingFailure(QRFit fit, const QrPictureRequest& request)
{
    // The lookup needs a mode chosen by name: an emode of -1 would index outside kModes.
    if (fit == QRFit::ModeRefuses)
        return UsageError("os dados têm bytes que o modo " +
                          std::string(kModes[static_cast<std::size_t>(request.emode)]) + " não comporta");
    // With version 0 every size was open, so the message blames none in particular; with --version
    // 5 it says "na versão 5".
    const std::string where =
        request.version == 0 ? "em nenhuma versão" : "na versão " + std::to_string(request.version);
    return UsageError("os dados não cabem " + where + " no nível " +
                      std::string(kLevels[static_cast<std::size_t>(request.eclevel)]));
}

// The picture written to --out, else printed with block characters.
void outputPicture(const ParsedOptions& options, const TQRCode& qr, std::ostream& out)
{
    const auto path = options.value("out");
    if (!path) {
        // Colour codes are sent only when out is std::cout itself and that is a terminal, so
        // redirected output or another stream gets plain characters.
        printQrBlocks(qr, out, &out == &std::cout && standardOutputIsTerminal());
        return;
    }
    writeQrPicture(qr, *path);
    // Version and level are read back from the symbol, not the request, where version may still be
    // 0 for automatic.
    out << "versão " << qr.Version() << '-' << kLevels[static_cast<std::size_t>(qr.Eclevel())] << ", "
        << qr.Count() << (qr.Count() == 1 ? " símbolo" : " símbolos") << ", " << qr.Image().width() << 'x'
        << qr.Image().height() << " pixels: " << ShownPath(QString::fromStdString(*path)).toStdString() << '\n';
}

void printMatrix(const QREncoder& encoder, std::ostream& out)
{
    const int n = encoder.dimension();
    // One buffer serves every row; each position is overwritten, so nothing of the previous row
    // remains.
    std::string line(static_cast<std::size_t>(n), '0');
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            line[static_cast<std::size_t>(j)] = encoder.isBlack(i, j) ? '1' : '0';
        out << line << '\n';
    }
}

int runQr(std::span<const std::string> args, std::ostream& out, std::ostream&)
{
    const ParsedOptions options = parseOptions(args, kOptions);
    if (options.has("help")) {
        out << optionsHelp("qr", kSummary, kOptions);
        return kExitOk;
    }
    QrPictureRequest request;
    parseEncodingOptions(options, request);
    const bool matrix = options.has("matrix");
    // Refused rather than ignored, since neither option has a meaning for one printed symbol.
    if (matrix && (options.has("out") || options.has("count")))
        throw UsageError("--matrix imprime um só símbolo e não grava figura: não use com --out ou --count");
    // With --matrix the request keeps its picture defaults, above all count 1, so the encoder
    // holds a single symbol.
    if (!matrix)
        parsePictureOptions(options, request);

    // Standard input is read only after the options have been checked, so a wrong option fails
    // without waiting for data. The bytes are taken raw up to the end, line breaks included: "abc"
    // and a newline are 4 bytes. An empty --text is still used as given.
    const std::string data = options.has("text")
                                 ? *options.value("text")
                                 : std::string(std::istreambuf_iterator<char>(std::cin), {});
    // The limit applies to one symbol. A picture may spread its data over several, so it is left
    // to the fit check.
    if (matrix && data.size() > static_cast<std::size_t>(QR_SRC_MAX))
        throw UsageError("dados longos demais: um símbolo comporta no máximo " + std::to_string(QR_SRC_MAX) +
                         " bytes");

    // --matrix goes through the same rendering, which settles the version before the modules are
    // read.
    const QrRendering rendering = renderQrPicture(QByteArray::fromStdString(data), request);
    // This has to come before the SymbolDisped test: data that does not fit is not painted either,
    // and would otherwise be reported as too large a picture.
    if (rendering.fit != QRFit::Fits)
        throw encodingFailure(rendering.fit, request);
    const auto& qr = rendering.qr;
    if (!qr->SymbolDisped())
        throw UsageError("a figura é grande demais para ser criada (" + std::to_string(qr->SymbolWidthA()) + 'x' +
                         std::to_string(qr->SymbolHeightA()) + " pixels)");
    if (matrix)
        printMatrix(qr->Encoder(), out);
    else
        outputPicture(options, *qr, out);
    return kExitOk;
}

} // namespace

extern const Command qrCommand{"qr", kSummary, runQr};
