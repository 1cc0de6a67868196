// The history as dovrel-cli writes and reads it: which commands record a code, what
// `history` prints in each form, and that recording never stops a sale.
#include "tests/support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// A sale's options, appended after a command and its own options. There is no --txid here, so a
// code made from this list alone carries "***". The amount is typed with a decimal comma: 25,50
// comes back as 25.50 in --json and as 25,50 in the table and the CSV.
const QStringList kSale = {QStringLiteral("--key"), QStringLiteral("12345678909"), QStringLiteral("--amount"),
                           QStringLiteral("25,50"), QStringLiteral("--description"), QStringLiteral("CAFE"),
                           QStringLiteral("--merchant"), QStringLiteral("LOJA"), QStringLiteral("--city"),
                           QStringLiteral("CURITIBA")};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder
// and no history file. The counts asserted below rely on that.
class CliHistoryTest : public testing::Test {
protected:
    // Extra environment entries go after the fixture's own, which lets a test name another
    // DOVREL_HISTORY. Tests that do so rely on the later entry taking effect.
    CliRun run(const QStringList& args, const QStringList& environment = {})
    {
        return runDovrelCli(args, {}, QStringList{QStringLiteral("LC_ALL=C"), QStringLiteral("DOVREL_HISTORY=") + file}
                                          + environment);
    }

    // history --json, one object per line.
    std::vector<QJsonObject> kept()
    {
        // The history is read back through the program itself, so a change in what `history
        // --json` prints reaches every test that calls this. A failed run is reported, but
        // whatever was printed is still returned.
        const CliRun listed = run({QStringLiteral("history"), QStringLiteral("--json")});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        std::vector<QJsonObject> objects;
        // The output ends in a line break, so split() yields a last empty piece, which is skipped.
        // A line that is not JSON becomes an empty object and still counts towards the size.
        for (const QByteArray& line : listed.out.split('\n'))
            if (!line.isEmpty())
                objects.push_back(QJsonDocument::fromJson(line).object());
        return objects;
    }

    QTemporaryDir folder;
    // Initialised from folder, so it must stay declared after it: members are built in the order
    // of declaration.
    QString file = folder.filePath(QStringLiteral("Historico.db"));
};

// The same sale is run twice. Equal codes share one history entry, and each run adds a delivery to
// it, hence one object with two "entregas".
TEST_F(CliHistoryTest, PixRecordsEachHandOutAndHistoryJsonTellsAll)
{
    const CliRun first = run(QStringList{QStringLiteral("pix")} + kSale);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.err, "");
    ASSERT_EQ(run(QStringList{QStringLiteral("pix")} + kSale).exitCode, 0);
    const QString code = QString::fromUtf8(first.out.trimmed());

    const auto objects = kept();
    ASSERT_EQ(objects.size(), 1u);
    const QJsonObject& sale = objects[0];
    // The time must carry seconds and a numeric offset: 2026-12-18T09:30:00-03:00 matches, while
    // the same time ending in Z does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$)"))
                    .match(sale[QStringLiteral("quando")].toString())
                    .hasMatch())
        << sale[QStringLiteral("quando")].toString().toStdString();
    EXPECT_EQ(sale[QStringLiteral("como")].toString(), QStringLiteral("dovrel-cli pix"));
    EXPECT_EQ(sale[QStringLiteral("chave")].toString(), QStringLiteral("12345678909"));
    EXPECT_EQ(sale[QStringLiteral("tipoChave")].toString(), QStringLiteral("cpf"));
    EXPECT_EQ(sale[QStringLiteral("valor")].toString(), QStringLiteral("25.50"));
    EXPECT_EQ(sale[QStringLiteral("nome")].toString(), QStringLiteral("LOJA"));
    EXPECT_EQ(sale[QStringLiteral("cidade")].toString(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(sale[QStringLiteral("descricao")].toString(), QStringLiteral("CAFE"));
    EXPECT_EQ(sale[QStringLiteral("txid")].toString(), QStringLiteral("***"));
    EXPECT_EQ(sale[QStringLiteral("codigo")].toString(), code);
    EXPECT_EQ(sale[QStringLiteral("situacao")].toString(), QStringLiteral("entregue"));
    EXPECT_EQ(sale[QStringLiteral("entregas")].toArray().size(), 2);
    EXPECT_EQ(sale[QStringLiteral("entregas")][1][QStringLiteral("como")].toString(), QStringLiteral("dovrel-cli pix"));
    // toArray() also gives an empty array when the field is missing, so the type is checked before
    // the emptiness.
    EXPECT_TRUE(sale[QStringLiteral("pagamentos")].isArray());
    EXPECT_TRUE(sale[QStringLiteral("pagamentos")].toArray().isEmpty());
}

TEST_F(CliHistoryTest, AnOpenAmountIsNull)
{
    // An amount of 0 makes a code without an amount, where the payer fills it in.
    ASSERT_EQ(run({QStringLiteral("pix"), QStringLiteral("--key"), QStringLiteral("12345678909"), QStringLiteral("--amount"),
                   QStringLiteral("0")})
                  .exitCode,
              0);
    const auto objects = kept();
    ASSERT_EQ(objects.size(), 1u);
    // A missing key would be Undefined, for which isNull() is false, so the field has to be
    // present and null.
    EXPECT_TRUE(objects[0][QStringLiteral("valor")].isNull());
}

// The runs that must leave no trace come first, while an empty history still proves something. The
// recording poster comes last.
TEST_F(CliHistoryTest, WhatRecordsAndWhatDoesNot)
{
    const QString pdf = folder.filePath(QStringLiteral("cartaz.pdf"));
    ASSERT_EQ(run(QStringList{QStringLiteral("pix"), QStringLiteral("--no-history")} + kSale).exitCode, 0);
    // A QR code of free text is no payment code, so it is not recorded even without --no-history.
    ASSERT_EQ(run({QStringLiteral("qr"), QStringLiteral("--text"), QStringLiteral("qualquer texto"), QStringLiteral("--matrix")}).exitCode, 0);
    EXPECT_TRUE(kept().empty());
    ASSERT_EQ(run(QStringList{QStringLiteral("poster"), QStringLiteral("--out"), pdf, QStringLiteral("--no-history")}
                  + kSale)
                  .exitCode,
              0);
    EXPECT_TRUE(kept().empty());
    const CliRun poster = run(QStringList{QStringLiteral("poster"), QStringLiteral("--out"), pdf} + kSale);
    ASSERT_EQ(poster.exitCode, 0) << poster.err.toStdString();
    const auto objects = kept();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0][QStringLiteral("como")].toString(), QStringLiteral("dovrel-cli poster"));
}

// The three runs differ in nothing but the drawn identifier, so three distinct codes can only come
// from three distinct txids.
TEST_F(CliHistoryTest, TxidAutoDrawsAFreshIdentifierForEachCode)
{
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        const CliRun sale = run(QStringList{QStringLiteral("pix"), QStringLiteral("--txid"), QStringLiteral("auto")} + kSale);
        ASSERT_EQ(sale.exitCode, 0) << sale.err.toStdString();
        codes << QString::fromUtf8(sale.out.trimmed());
    }
    // Equal codes would collapse here and leave fewer than three.
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 3);
    const auto objects = kept();
    ASSERT_EQ(objects.size(), 3u);
    for (const QJsonObject& sale : objects) {
        const QString txid = sale[QStringLiteral("txid")].toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{10}$")).match(txid).hasMatch()) << txid.toStdString();
        // In the code a txid is written as subfield 05, a two-digit length and the value. Ten
        // characters therefore follow "0510", which shows that the txid kept is the one inside the
        // code.
        EXPECT_TRUE(sale[QStringLiteral("codigo")].toString().contains(QStringLiteral("0510") + txid));
    }
}

TEST_F(CliHistoryTest, TheTableAndTheCsvOfTheDays)
{
    ASSERT_EQ(run(QStringList{QStringLiteral("pix"), QStringLiteral("--txid"), QStringLiteral("PEDIDO7")} + kSale).exitCode,
              0);
    const CliRun table = run({QStringLiteral("history")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    // Without --json or --csv the amounts are written for reading, with the currency and a decimal
    // comma. The last line sums up the listed days.
    EXPECT_THAT(table.out.toStdString(), HasSubstr("R$ 25,50"));
    EXPECT_THAT(table.out.toStdString(), HasSubstr("PEDIDO7"));
    EXPECT_THAT(table.out.toStdString(), HasSubstr("CAFE"));
    EXPECT_THAT(table.out.toStdString(), HasSubstr("1 código, 0 pagos, recebido R$ 0,00"));

    const CliRun csv = run({QStringLiteral("history"), QStringLiteral("--csv")});
    ASSERT_EQ(csv.exitCode, 0);
    // The CSV opens with the UTF-8 byte order mark. The literal is split after it because a hex
    // escape takes every hex digit that follows: "\xBFDa" would swallow the D and the a.
    EXPECT_TRUE(csv.out.startsWith("\xEF\xBB\xBF" "Data;Hora;Valor;"));
    // Fields are separated by semicolons, which leaves the decimal comma in 25,50 free of quoting.
    EXPECT_TRUE(csv.out.contains(";25,50;CAFE;PEDIDO7;entregue;"));
    EXPECT_TRUE(csv.out.endsWith("\r\n"));

    // The one sale of today lies before 2999 and after 2000, so either limit alone excludes it.
    // The table then says so in a sentence, while --json prints nothing at all, leaving a reader
    // of lines with zero objects.
    const CliRun later = run({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("2999-01-01")});
    EXPECT_EQ(later.out, "Nenhum código entregue nestes dias.\n");
    const CliRun earlier = run({QStringLiteral("history"), QStringLiteral("--json"), QStringLiteral("--until"),
                                QStringLiteral("2000-12-31")});
    EXPECT_EQ(earlier.out, "");
}

TEST_F(CliHistoryTest, NoHistoryYetIsNothingHandedOut)
{
    // Reading a history that does not exist is no error, and it must not create one: the folder
    // "nova" has to be still absent afterwards.
    const CliRun listed = run({QStringLiteral("history")}, {QStringLiteral("DOVREL_HISTORY=") + folder.filePath(QStringLiteral("nova/Historico.db"))});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "Nenhum código entregue nestes dias.\n");
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("nova"))).exists());
}

TEST_F(CliHistoryTest, BadDaysAndFormsExitTwo)
{
    // A date in the wrong order, a month 13 and two output forms at once. Each is a usage error:
    // exit code 2, nothing on standard output and a message that starts with the command's name.
    for (const QStringList& args : {QStringList{QStringLiteral("--since"), QStringLiteral("18/12/2026")},
                                    QStringList{QStringLiteral("--until"), QStringLiteral("2026-13-01")},
                                    QStringList{QStringLiteral("--json"), QStringLiteral("--csv")}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun listed = run(QStringList{QStringLiteral("history")} + args);
        EXPECT_EQ(listed.exitCode, 2);
        EXPECT_EQ(listed.out, "");
        EXPECT_TRUE(listed.err.startsWith("dovrel-cli history: ")) << listed.err.toStdString();
    }
}

TEST_F(CliHistoryTest, AHistoryThatCannotBeWrittenStopsNoSale)
{
    // A plain file stands where the history's folder would have to be, so "arquivo/Historico.db"
    // can be neither opened nor created. Unlike missing permissions, this also holds for a
    // privileged user.
    QFile blocker(folder.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CliRun sale = run(QStringList{QStringLiteral("pix")} + kSale,
                            {QStringLiteral("DOVREL_HISTORY=") + folder.filePath(QStringLiteral("arquivo/Historico.db"))});
    EXPECT_EQ(sale.exitCode, 0);
    // Every code begins with field 00, length 02, value 01. The sale is complete on standard
    // output, and only standard error speaks of the history.
    EXPECT_TRUE(sale.out.startsWith("000201")) << sale.out.toStdString();
    EXPECT_THAT(sale.err.toStdString(), HasSubstr("dovrel-cli pix: O código foi entregue, mas não entrou no histórico."));
}

TEST_F(CliHistoryTest, ADamagedHistoryIsSetAsideAndSaidWhere)
{
    // Text stands where the database is expected, so the program meets a file that exists but
    // cannot be read as a history.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("nada de banco de dados aqui\n");
    damaged.close();
    const CliRun sale = run(QStringList{QStringLiteral("pix")} + kSale);
    EXPECT_EQ(sale.exitCode, 0);
    EXPECT_THAT(sale.err.toStdString(), HasSubstr("O histórico estava danificado e foi guardado em "));
    // The damaged file is renamed, not deleted, and a new history takes its name. The sale that
    // found the damage is already in the new one, as the next line checks.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("Historico.db.corrompido-*")}, QDir::Files).size(), 1);
    EXPECT_EQ(kept().size(), 1u);
}

} // namespace
