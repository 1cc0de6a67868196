// The CSV export as a Brazilian spreadsheet opens it, and never as formulas it would run.
#include "history/HistoryCsv.h"
#include "platform/LocalTime.h"
#include "tests/history/HistoryTestSupport.h"

#include <gmock/gmock.h>

namespace {

// Amounts are in cents, so 123450 is exported as 1234,50. Of the two hand-outs the row takes the
// date and time of the first, and their number, 2, for Entregas.
HistoryCode codeWithDescription(std::string description)
{
    HistoryCode code;
    code.code = "000201...6304ABCD";
    code.key = "12345678909";
    code.keyKind = "cpf";
    code.amount = Amount{123450};
    code.name = "LOJA";
    code.city = "CURITIBA";
    code.description = std::move(description);
    code.txid = "ABC123";
    code.handOuts = {{"2026-12-18T14:32:05-03:00", "TXT"}, {"2026-12-18T14:40:00-03:00", "QR"}};
    return code;
}

// The row after the header, without its CR LF.
std::string firstRow(const std::string& csv)
{
    const std::size_t start = csv.find("\r\n") + 2;
    return csv.substr(start, csv.find("\r\n", start) - start);
}

TEST(HistoryCsv, IsUtf8WithAMarkSemicolonsDecimalCommaAndCrLf)
{
    HistoryCode open = codeWithDescription("Pão");
    // A code without an amount keeps its empty Valor column, so the later columns don't shift.
    open.amount.reset();
    const std::string csv = historyCsv({codeWithDescription("CAFE"), open});
    // The mark needs a literal of its own: joined to "Data", the escape \xBF would take the D and
    // the a as further hex digits.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "Data;Hora;Valor;Descrição;Identificador;Situação;Recebido;Pagamentos;Chave;Tipo de chave;Nome;Cidade;"
              "Entregas;Código\r\n"
              "18/12/2026;14:32:05;1234,50;CAFE;ABC123;entregue;;;12345678909;cpf;LOJA;CURITIBA;2;000201...6304ABCD\r\n"
              "18/12/2026;14:32:05;;Pão;ABC123;entregue;;;12345678909;cpf;LOJA;CURITIBA;2;000201...6304ABCD\r\n");
}

// An apostrophe goes before a text that starts with =, +, -, @, a tab or a CR; "1+1" starts with a
// digit and stays as it is. Quoting is a separate step around the result, needed for a semicolon,
// a quote or a CR, with inner quotes doubled. That is why the apostrophe stands inside the quotes.
TEST(HistoryCsv, ATextASpreadsheetWouldRunStaysText)
{
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1", "'+1"},
        {"-1+2", "'-1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "\"'\rCR\""},
        {"a;b", "\"a;b\""},
        {"dito \"isso\"", "\"dito \"\"isso\"\"\""},
        {"1+1", "1+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string row = firstRow(historyCsv({codeWithDescription(c.typed)}));
        EXPECT_THAT(row, testing::HasSubstr(std::string(";1234,50;") + c.written + ";ABC123;"));
    }
}

TEST(HistoryCsv, APaidCodeHasWhatItReceivedAndEachPaymentWithThePayersMessage)
{
    // In TZ notation a positive number lies west of Greenwich, so BRT3 is UTC-3, or -180 minutes.
    // The payment times expected below hold only in that zone.
    useTimeZone("BRT3");
    if (localTimeAt(0).utcOffsetMinutes != -180)
        GTEST_SKIP() << "this C runtime does not take its time zone from TZ";
    HistoryCode paid = codeWithDescription("CAFE");
    paid.situation = "pago";
    // 17:32:40 and 17:50 UTC: 14:32 and 14:50 in Brasília. The second payer wrote a formula.
    paid.payments = {{"E1", Amount{100000}, "ABC123", "", 1797615160000, ""},
                     {"E2", Amount{23450}, "ABC123", "", 1797616200000, "=1+1; valeu"}};
    // Recebido is the sum of the payments, 100000 + 23450 = 123450 cents. The payer's formula
    // needs no apostrophe, because its cell starts with "R$"; the semicolons in the cell are what
    // call for the quotes.
    EXPECT_EQ(firstRow(historyCsv({paid})),
              "18/12/2026;14:32:05;1234,50;CAFE;ABC123;pago;1234,50;"
              "\"R$ 1.000,00 às 14:32; R$ 234,50 às 14:50 “=1+1; valeu”\";"
              "12345678909;cpf;LOJA;CURITIBA;2;000201...6304ABCD");
}

TEST(HistoryCsv, NoCodesIsTheHeaderAlone)
{
    const std::string csv = historyCsv({});
    // The first CR LF is also the end of the text, so no row follows the header.
    EXPECT_EQ(csv.find("\r\n"), csv.size() - 2);
}

} // namespace
