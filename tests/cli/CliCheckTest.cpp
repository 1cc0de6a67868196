// dovrel-cli check and pix --check, run as a user would.
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Passes LC_ALL=C with each run. The tests still expect accented UTF-8 in the output, so the
// program's text must not depend on the locale.
CliRun runCli(const QStringList& args, const QByteArray& input = {})
{
    return runDovrelCli(args, input, {QStringLiteral("LC_ALL=C")});
}

// Parses output that holds one JSON object per line. Empty pieces, such as the one after the final
// newline, are skipped. A line that does not parse fails the test but still adds an empty object,
// so later indexes keep matching their lines.
std::vector<QJsonObject> jsonLines(const QByteArray& out)
{
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.push_back(document.object());
    }
    return objects;
}

TEST(DovrelCliCheck, ShowsTheFieldsOfAValidCode)
{
    // The code under test comes from the pix command itself, so this is a round trip. The ASSERT
    // stops here on failure, since there would be no code to check.
    const CliRun pix = runCli({"pix", "--key", "12345678909", "--description", "Conserto de bic", "--amount",
                               "1234,56", "--merchant", "OFICINA DO ZE", "--city", "CURITIBA", "--txid", "PED1234"});
    ASSERT_EQ(pix.exitCode, 0) << pix.err.toStdString();
    const QByteArray code = pix.out.trimmed();

    const CliRun run = runCli({"check", QString::fromLatin1(code)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::string out = run.out.toStdString();
    for (const char* line : {"  situação        válido\n", "  tipo            estático\n",
                             "  chave           12345678909 (CPF)\n", "  valor           R$ 1.234,56\n",
                             "  nome            OFICINA DO ZE\n", "  cidade          CURITIBA\n",
                             "  identificador   PED1234\n", "  descrição       Conserto de bic\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // rfind with position 0 can match only at the start: the report must open with the code on a
    // line of its own.
    EXPECT_EQ(out.rfind(code.toStdString() + "\n", 0), 0u) << out;
    EXPECT_EQ(run.err, "");
}

TEST(DovrelCliCheck, ReadsOneCodePerLineAndFailsWhenAnyHasAnError)
{
    const QByteArray good = runCli({"pix", "--key", "fulano@example.com", "--amount", "10"}).out.trimmed();
    QByteArray badCrc = good;
    // The last character is a CRC digit. '0' becomes '1' and anything else becomes '0', so it
    // always changes while the other objects stay intact.
    badCrc[badCrc.size() - 1] = badCrc.back() == '0' ? '1' : '0';
    const QByteArray noAmount =
        "00020126360014br.gov.bcb.pix0114+55619888877775204000053039865802BR5905MARIA6005NATAL62070503***";

    // CRLF endings, an empty line, a line of spaces and spaces around a code must all be
    // tolerated: two codes go in and exactly two results come out.
    const CliRun allGood = runCli({"check"}, good + "\r\n\n   \n " + good + " \n");
    EXPECT_EQ(allGood.exitCode, 0) << allGood.out.toStdString();
    EXPECT_EQ(allGood.out.count("situação        válido\n"), 2) << allGood.out.toStdString();

    // One bad code is enough for exit status 1, but the others are still reported in input order.
    // The empty line yields no object, hence three and not four.
    const CliRun mixed = runCli({"check", "--json"}, good + "\n" + badCrc + "\n\n" + noAmount + "\n");
    EXPECT_EQ(mixed.exitCode, 1);
    const auto objects = jsonLines(mixed.out);
    ASSERT_EQ(objects.size(), 3u) << mixed.out.toStdString();
    EXPECT_TRUE(objects[0]["valido"].toBool());
    EXPECT_EQ(objects[0]["tipoChave"].toString(), "e-mail");
    EXPECT_EQ(objects[0]["valor"].toString(), "10.00");
    EXPECT_FALSE(objects[1]["valido"].toBool());
    EXPECT_EQ(objects[1]["erros"].toArray().at(0).toObject()["objeto"].toString(), "63");
    // No CRC object at all: an error, and the fields are still read.
    EXPECT_FALSE(objects[2]["valido"].toBool());
    // The raw amount is null when object 54 is absent; only the formatted one carries words for
    // the reader.
    EXPECT_TRUE(objects[2]["valor"].isNull());
    EXPECT_EQ(objects[2]["valorFormatado"].toString(), "valor livre");
    EXPECT_EQ(objects[2]["tipoChave"].toString(), "telefone");
}

TEST(DovrelCliCheck, JsonCarriesTheRawObjects)
{
    const QByteArray code = runCli({"pix", "--key", "11222333000181", "--amount", "5", "--txid", "T1"}).out.trimmed();
    const CliRun run = runCli({"check", "--json", QString::fromLatin1(code)});
    EXPECT_EQ(run.exitCode, 0);
    const auto objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    const QJsonArray raw = objects[0]["objetos"].toArray();
    // Writing every object back as identifier, two-digit length and value must give the original
    // code, which shows that none was lost, reordered or altered. For example, 59 with "ANONIMO"
    // becomes "5907ANONIMO". The length is taken after toUtf8() because it counts bytes.
    QByteArray rebuilt;
    for (const auto& item : raw) {
        const QByteArray value = item.toObject()["valor"].toString().toUtf8();
        rebuilt += item.toObject()["id"].toString().toUtf8() + QByteArray::number(value.size()).rightJustified(2, '0') + value;
    }
    EXPECT_EQ(rebuilt, code);
    // The second object is the PIX template. Besides its raw value it lists its own inner objects,
    // and the key is the second of those.
    const QJsonArray pix = raw.at(1).toObject()["objetos"].toArray();
    ASSERT_EQ(pix.size(), 2);
    EXPECT_EQ(pix.at(1).toObject()["valor"].toString(), "11222333000181");
}

TEST(DovrelCliCheck, JsonStaysValidForAnyBytes)
{
    // The size is given explicitly: ten bytes, newline included. They form object 00 with the
    // value FF FE, which is not UTF-8, then a quote, a backslash and a control character that
    // cannot appear bare in a JSON string. jsonLines() fails the test if the output does not
    // parse.
    const CliRun run = runCli({"check", "--json"}, QByteArray("0002\xff\xfe\"\\\x01\n", 10));
    EXPECT_EQ(run.exitCode, 1);
    const auto objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_FALSE(objects[0]["valido"].toBool());
}

TEST(DovrelCliCheck, ShowsControlCharactersVisibly)
{
    // A name that would clear the screen and write "situação válido" over the report.
    const QByteArray name = "\x1b[2J\x1b[H  situa\xc3\xa7\xc3\xa3o        v\xc3\xa1lido\x07\x9b\xe2\x80\xae";
    // No --merchant is given, so the code carries the default name ANONIMO, which the next line
    // relies on to find object 59.
    QByteArray code = runCli({"pix", "--key", "12345678909", "--amount", "1"}).out.trimmed();
    // The length is rewritten along with the name (39 bytes, so "5939"), keeping the objects after
    // it readable. The CRC is left as it was and no longer matches.
    code.replace("5907ANONIMO", "59" + QByteArray::number(name.size()) + name);
    const CliRun run = runCli({"check"}, code + "\n");
    EXPECT_EQ(run.exitCode, 1);
    // Where char is signed, the bytes of accented letters are negative and would pass for less
    // than 0x20; c >= 0 keeps them out. Newline is the one control character allowed.
    for (const char c : run.out)
        EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\n') || c == 0x7f) << "control character " << int(c);
    // These three bytes are U+202E, which reverses the direction of the text after it. It is not a
    // control byte, so the loop above would miss it.
    EXPECT_FALSE(run.out.contains("\xe2\x80\xae"));
    EXPECT_TRUE(run.out.contains("  nome            \\x1b[2J\\x1b[H  situação        válido\\x07\\x9b\\u202e\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  erro 59: caractere de controle (0x1B)")) << run.out.toStdString();
}

TEST(DovrelCliCheck, ALineLongerThanAnySymbolIsAnErrorOfItsOwn)
{
    const QByteArray good = runCli({"pix", "--key", "12345678909", "--amount", "1"}).out.trimmed();
    // The two long lines sit on either side of the limit: 8192 bytes is accepted as a line, 8193
    // is not. The good code after them shows that reading resumes at the next newline.
    const QByteArray input = good + "\n" + QByteArray(8192, '0') + "\n" + QByteArray(8193, '0') + "\n" + good + "\n";
    const CliRun run = runCli({"check", "--json"}, input);
    EXPECT_EQ(run.exitCode, 1);
    const auto objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 4u) << run.out.toStdString();
    EXPECT_TRUE(objects[0]["valido"].toBool());
    EXPECT_TRUE(objects[1].contains("codigo")) << "8192 bytes are still read as a code";
    // Lines are numbered from 1, so the oversized one is 3.
    EXPECT_EQ(objects[2]["linha"].toInt(), 3);
    EXPECT_FALSE(objects[2]["valido"].toBool());
    EXPECT_TRUE(objects[2]["erros"].toArray().at(0).toObject()["mensagem"].toString().contains("8192 bytes"));
    EXPECT_TRUE(objects[3]["valido"].toBool());
}

TEST(DovrelCliCheck, ALongLineIsNeverKeptWhole)
{
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << kNoAddressSpaceLimit;
    // 40 MB of digits: as objects in memory, several times the address space allowed.
    const QByteArray good = runCli({"pix", "--key", "12345678909", "--amount", "1"}).out.trimmed();
    QProcess shell;
    // After -c and the script, sh takes the next argument as $0, here the program, and the one
    // after as $1, the good code. The limit is set in the subshell just before exec, so it binds
    // the program and not head or tr. The shell exits with the status of the last command in the
    // pipeline, which is the check.
    shell.start("/bin/sh", {"-c",
                            "{ head -c 40000000 /dev/zero | tr '\\0' 0; printf '\\n%s\\n' \"$1\"; } | "
                            "(" + QString(kMemoryLimit) + " && exec \"$0\" check)",
                            DOVREL_CLI_PATH, QString::fromLatin1(good)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    const QByteArray out = shell.readAllStandardOutput();
    EXPECT_EQ(shell.exitCode(), 1) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith("linha 1: erro: linha com mais de 8192 bytes")) << out.left(200).toStdString();
    // The code after the huge line must still be read and reported, within the same memory limit.
    EXPECT_TRUE(out.contains(good + "\n  situação        válido\n")) << out.left(400).toStdString();
}

TEST(DovrelCliCheck, PrintsEachResultAsItsLineIsRead)
{
    const QByteArray good = runCli({"pix", "--key", "12345678909", "--amount", "1"}).out.trimmed();
    QProcess check;
    check.start(DOVREL_CLI_PATH, {"check"});
    ASSERT_TRUE(check.waitForStarted());
    // The input channel stays open here. A program that held its results until end of input would
    // print nothing yet.
    check.write(good + "\n");
    // The second line is written only once the first result has come out.
    QByteArray out;
    // The wait gives up after 20 seconds without output, or when the process ends, so a program
    // that buffers its results makes the test fail instead of hang.
    while (!out.contains("situação") && check.waitForReadyRead(20000))
        out += check.readAllStandardOutput();
    ASSERT_TRUE(out.contains("situação        válido")) << "no result before the input ended";
    // Object 00 alone is an incomplete code, which accounts for the exit status 1 below.
    check.write("000201\n");
    // Signals end of input; without it the program would go on waiting for another line and never
    // finish.
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(20000));
    out += check.readAllStandardOutput();
    EXPECT_EQ(out.count("situação"), 2);
    EXPECT_EQ(check.exitCode(), 1);
}

TEST(DovrelCliCheck, BadUsageExitsTwo)
{
    // Input or an argument made only of blanks counts as no code at all, which is a usage error
    // and not an invalid code.
    const struct {
        QStringList args;
        QByteArray input;
        const char* messagePart;
    } cases[] = {
        {{"check", "000201", "000201"}, {}, "um só CÓDIGO"},
        {{"check", "--bogus", "000201"}, {}, "opção desconhecida: --bogus"},
        {{"check"}, "\n  \n", "nenhum código"},
        {{"check", "   "}, {}, "nenhum código"},
        {{"scan"}, {}, "falta a FIGURA"},
        {{"scan", "--json=1", "x.png"}, {}, "não aceita valor"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.args, c.input);
        // Status 2 means the command could not be carried out as typed, as against 1 for a code
        // that was read and found wrong. The message goes to stderr and stdout stays empty, so a
        // script never takes it for a result.
        EXPECT_EQ(run.exitCode, 2) << c.messagePart;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.contains(c.messagePart)) << run.err.toStdString();
    }
}

TEST(DovrelCliCheck, EveryCodeThePixCommandWritesIsValidWithTheSameFields)
{
    // An empty cell leaves that option out, so the writer's defaults are tested too. The amounts
    // cover padding (1234567,8 shows as 1.234.567,80), rounding (12,345 becomes 12,35) and zero.
    const struct {
        QString key, amount, description, merchant, city, txid;
        QString shownAmount, keyKind;
    } cases[] = {
        {"12345678909", "1,90", "", "", "", "", "R$ 1,90", "CPF"},
        {"11222333000181", "0,01", "Doação", "Padaria São João", "São Paulo", "PED42", "R$ 0,01", "CNPJ"},
        {"+5541999998888", "1234567,8", "Conserto", "ZE", "CURITIBA", "X", "R$ 1.234.567,80", "telefone"},
        {"fulano.tal@example.com.br", "12,345", "a b c", "LOJA", "BELEM", "ABC123", "R$ 12,35", "e-mail"},
        {"123e4567-e89b-12d3-a456-426614174000", "99", "", "FEIRA", "NATAL", "", "R$ 99,00", "chave aleatória"},
        {"12345678909", "0", "", "", "", "", "valor livre", "CPF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        QStringList args = {"pix", "--key", c.key, "--amount", c.amount};
        // The first element is spelled out as a std::pair to fix the type of the list; the braced
        // ones after it convert to that type.
        for (const auto& [option, value] : {std::pair{"--description", c.description}, {"--merchant", c.merchant},
                                            {"--city", c.city}, {"--txid", c.txid}})
            if (!value.isEmpty())
                args << option << value;
        const CliRun pix = runCli(args);
        ASSERT_EQ(pix.exitCode, 0) << pix.err.toStdString();

        // The output of pix goes in unchanged, final newline included, as it would through a pipe.
        const CliRun check = runCli({"check", "--json"}, pix.out);
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const auto objects = jsonLines(check.out);
        ASSERT_EQ(objects.size(), 1u);
        const QJsonObject& code = objects[0];
        EXPECT_TRUE(code["valido"].toBool());
        EXPECT_EQ(code["codigo"].toString().toUtf8(), pix.out.trimmed());
        EXPECT_EQ(code["tipo"].toString(), "estático");
        EXPECT_EQ(code["chave"].toString(), c.key);
        EXPECT_EQ(code["tipoChave"].toString(), c.keyKind);
        EXPECT_EQ(code["valorFormatado"].toString(), c.shownAmount);
        // The writer puts accented letters in as their unaccented look-alikes.
        const auto ascii = [](QString text) { return text.normalized(QString::NormalizationForm_D).remove(QRegularExpression("[^\\x00-\\x7F]")); };
        // Decomposing splits "ã" into "a" and a combining tilde, and the expression then drops the
        // tilde: "São João" becomes "Sao Joao". A null description is compared as empty text.
        EXPECT_EQ(code["descricao"].isNull() ? QString() : code["descricao"].toString(), ascii(c.description));
        // ANONIMO, CIDADE and "***" are what the writer fills in when the option is not given.
        EXPECT_EQ(code["nome"].toString(), c.merchant.isEmpty() ? "ANONIMO" : ascii(c.merchant));
        EXPECT_EQ(code["cidade"].toString(), c.city.isEmpty() ? "CIDADE" : ascii(c.city));
        EXPECT_EQ(code["identificador"].toString(), c.txid.isEmpty() ? "***" : c.txid);
        // Zero leaves the amount out for the payer to type, so no code draws a warning.
        EXPECT_TRUE(code["avisos"].toArray().isEmpty()) << check.out.toStdString();
    }
}

TEST(DovrelCliPixCheck, PrintsWarningsOnStderrAndStillSucceeds)
{
    // Two separate causes for warnings: the key ends in 89 where the CPF check digits would be 09,
    // and the name has 33 characters where object 59 takes 25.
    const CliRun warned = runCli({"pix", "--key", "12345678989", "--amount", "1,90", "--merchant",
                                  "NOME COMPRIDO DEMAIS PARA OS APPS", "--check"});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_TRUE(warned.out.startsWith("000201")) << warned.out.toStdString();
    // One line per warning, so two newlines mean exactly these two. They go to stderr, leaving
    // stdout with the code for whatever reads it.
    EXPECT_EQ(warned.err.count('\n'), 2) << warned.err.toStdString();
    EXPECT_TRUE(warned.err.contains("aviso 26-01: ")) << warned.err.toStdString();
    EXPECT_TRUE(warned.err.contains("aviso 59: ")) << warned.err.toStdString();

    // With a valid key and the default name, --check has nothing to report and must stay silent.
    const CliRun clean = runCli({"pix", "--key", "12345678909", "--amount", "1,90", "--check"});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.err, "");
    // The code itself is the same with and without the check.
    const CliRun unchecked = runCli({"pix", "--key", "12345678989", "--amount", "1,90", "--merchant",
                                     "NOME COMPRIDO DEMAIS PARA OS APPS"});
    EXPECT_EQ(unchecked.out, warned.out);
    EXPECT_EQ(unchecked.err, "");
}

TEST(DovrelCliCheck, HelpDescribesEveryOption)
{
    // Only key words are looked for, so the help can be reworded freely as long as each option and
    // argument is still named.
    const struct {
        const char* command;
        std::vector<const char*> words;
    } cases[] = {
        {"check", {"--json", "--help", "CÓDIGO", "entrada padrão"}},
        {"scan", {"--json", "--help", "FIGURA..."}},
        {"pix", {"--check"}},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli({c.command, "--help"});
        // Asking for help is a success: status 0 with the text on stdout, unlike the usage errors
        // above.
        EXPECT_EQ(run.exitCode, 0);
        for (const char* word : c.words)
            EXPECT_TRUE(run.out.contains(word)) << c.command << " " << word;
    }
    EXPECT_TRUE(runCli({"--help"}).out.contains("check")) << "the command list names check";
}

} // namespace
