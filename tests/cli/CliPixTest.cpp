// Runs the built dovrel-cli as a user would and checks its output and exit code.
#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Starts the command-line program as a separate process and checks what a script calling it would
// see. The tests hand their words to runCli, which gathers the exit code and turns both streams
// into std::string, so that Google Test can compare and print them. An accepted payment must print
// exactly the expected code, while refused input must exit with 2, leave standard output empty and
// explain itself on standard error.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs dovrel-cli under a C locale, which reads amounts with a decimal comma.
CliResult runCli(const std::vector<std::string>& args)
{
    QStringList words;
    for (const std::string& arg : args)
        words << QString::fromStdString(arg);
    const CliRun run = runDovrelCli(words, {}, {QStringLiteral("LC_ALL=C")});
    return {run.exitCode, run.out.toStdString(), run.err.toStdString()};
}

TEST(DovrelCliPix, PrintsCompleteCode)
{
    const CliResult result = runCli({"pix", "--key", "12345678989", "--description", "MECANICA DO ZE",
                                     "--amount", "1,90", "--txid", "RUELA345", "--merchant", "ZEZINHO",
                                     "--city=CURITIBA"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The code is a chain of fields, each a two-digit tag, a two-digit length and a value. Field
    // 26 has length 51: 18 for the br.gov.bcb.pix part, 15 for the key and 18 for the description,
    // headers included. The amount typed as 1,90 comes out with a point, and field 63 closes the
    // code with its checksum.
    EXPECT_EQ(result.out, "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000"
                          "530398654041.905802BR5907ZEZINHO6008CURITIBA62120508RUELA3456304E52F\n");
    EXPECT_EQ(result.err, "");
}

TEST(DovrelCliPix, AmountZeroLeavesTheAmountOutForThePayerToType)
{
    const CliResult result = runCli({"pix", "--key", "12345678989", "--amount", "0"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // With amount 0 there is no field 54: 5303986 is followed directly by 5802BR. The merchant,
    // city and txid not given come out as ANONIMO, CIDADE and ***.
    EXPECT_EQ(result.out, "00020126330014br.gov.bcb.pix0111123456789895204000053039865802BR"
                          "5907ANONIMO6006CIDADE62070503***630434BB\n");
}

TEST(DovrelCliPix, DecimalPointOptionReadsPointAmounts)
{
    const CliResult result = runCli({"pix", "--key", "12345678989", "--amount", "1.90", "--decimal-point"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "00020126330014br.gov.bcb.pix01111234567898952040000530398654041.905802BR"
                          "5907ANONIMO6006CIDADE62070503***630412FC\n");
}

TEST(DovrelCliPix, BadInputExitsTwoWithOneLine)
{
    // The args hold the command word too, so that a missing or unknown command can be tried. The
    // key of 78 is one too long: with its header it takes 82, the br.gov.bcb.pix part takes 18,
    // and the sum of 100 does not fit a two-digit length. The --count value is beyond 64 bits.
    const struct {
        std::vector<std::string> args;
        const char* messagePart;
    } cases[] = {
        {{"pix", "--amount", "1,90"}, "Chave Pix não pode ser em branco"},
        {{"pix", "--key", "", "--amount", "1,90"}, "Chave Pix não pode ser em branco"},
        {{"pix", "--key", "k"}, "--amount"},
        {{"pix", "--key", "k", "--amount", "1.90"}, "Valor inválido"},
        {{"pix", "--key", std::string(78, 'k'), "--amount", "1"}, "Chave PIX muito longa"},
        {{"pix", "--key", "k", "--amount", "1", "--city", std::string(100, 'c')}, "Cidade muito longa"},
        {{"pix", "--key", "k", "--amount", "1", "--bogus"}, "opção desconhecida: --bogus"},
        {{"pix", "--key"}, "falta o valor da opção --key"},
        {{"pix", "--key", "k", "--key", "j", "--amount", "1"}, "opção repetida"},
        {{"pix", "solto"}, "argumento inesperado"},
        {{"qr", "--count", "99999999999999999999"}, "valor inválido para --count"},
        {{"qr", "--version", "-1"}, "valor inválido para --version"},
        {{"pux"}, "comando desconhecido: pux"},
        {{}, "falta o comando"},
    };
    for (const auto& c : cases) {
        const CliResult result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.messagePart;
        EXPECT_EQ(result.out, "") << c.messagePart;
        EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
        // Exactly one line break means that no usage text follows the message.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// A line break would split the printed code; no field of the window can hold one either.
TEST(DovrelCliPix, ControlCharactersInAnyFieldAreRefused)
{
    const std::vector<std::string> base = {"pix", "--key", "k", "--amount", "1,90"};
    const struct {
        const char* option;
        const char* value;
    } cases[] = {
        {"--key", "a\nb"},         {"--key", "a\x7f"},   {"--amount", "1,9\r"}, {"--description", "a\tb"},
        {"--merchant", "\x1b[31m"}, {"--city", "CURITIBA\n"}, {"--txid", "\x01"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"pix", c.option, c.value};
        // Adds the remaining option and value pairs of base, which start at index 1, after the
        // word pix. The option under test is left out, because giving it twice would be refused as
        // repeated before its value could be blamed.
        for (std::size_t i = 1; i < base.size(); i += 2)
            if (base[i] != c.option)
                args.insert(args.end(), {base[i], base[i + 1]});
        const CliResult result = runCli(args);
        EXPECT_EQ(result.exitCode, 2) << c.option;
        EXPECT_EQ(result.out, "") << c.option;
        // Compared whole, which also shows that the control character is not echoed to the
        // terminal.
        EXPECT_EQ(result.err, std::string("dovrel-cli pix: ") + c.option + " não aceita caracteres de controle\n");
    }
}

TEST(DovrelCliPix, HelpDescribesEveryOption)
{
    const CliResult result = runCli({"pix", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--key", "--amount", "--description", "--merchant", "--city", "--txid",
                               "--decimal-point", "--help"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

} // namespace
