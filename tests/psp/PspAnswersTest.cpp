// The PSP's answers as the API Pix writes them, and what Dovrel refuses of them.
#include "psp/PspAccount.h"
#include "psp/PspAnswers.h"
#include "psp/PspError.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Hands JSON text to the readers of the PSP's answers and checks what comes out: amounts in whole
// cents, moments in UTC milliseconds, and a PspError when the answer departs from the API Pix. It
// also checks the opposite direction, the exact text of a charge request, and how an account is
// completed from its PSP's profile or refused. The tables of bad cases start from something valid
// and spoil one thing, so a failure points at the rule concerned. This page holds one Pix with all
// its fields and one without txid or message.
const char* const kPage = R"({
  "parametros": {"inicio": "2026-12-18T00:00:00Z", "fim": "2026-12-19T00:00:00Z",
                 "paginacao": {"paginaAtual": 1, "itensPorPagina": 100, "quantidadeDePaginas": 3,
                               "quantidadeTotalDeItens": 250}},
  "pix": [
    {"endToEndId": "E12345678202612181432abcdefghijk", "txid": "VENDA1", "valor": "25.50",
     "horario": "2026-12-18T14:32:05.123-03:00", "infoPagador": "obrigado"},
    {"endToEndId": "E12345678202612181433abcdefghijk", "valor": "0.01", "horario": "2026-12-18T17:33:00Z"}
  ]})";

TEST(PspAnswers, AReceivedPageGivesEachPixInCentsAndUtc)
{
    const ReceivedPage page = readReceivedPage(kPage);
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.pages, 3);
    // Fatal, because the lines below index both payments.
    ASSERT_EQ(page.payments.size(), 2u);
    EXPECT_EQ(page.payments[0].amount, Amount{2550});
    EXPECT_EQ(page.payments[0].txid, "VENDA1");
    EXPECT_EQ(page.payments[0].payerMessage, "obrigado");
    EXPECT_EQ(page.payments[0].time, "2026-12-18T14:32:05.123-03:00");
    // 14:32:05.123 at -03:00 is three hours later in UTC, 17:32:05.123, while the time field above
    // keeps the text as it was sent.
    EXPECT_EQ(page.payments[0].utcMilliseconds, *utcMillisecondsOf("2026-12-18T17:32:05.123Z"));
    EXPECT_EQ(page.payments[1].amount, Amount{1});
    // A Pix without a txid is valid and gives an empty string.
    EXPECT_EQ(page.payments[1].txid, "");
}

// The name is only for the trace of a failing case; the body is what the reader gets.
struct BadAnswer {
    const char* name;
    std::string body;
};

TEST(PspAnswers, AnAnswerOutsideTheStandardIsRefusedWhole)
{
    const std::string goodPix = R"({"endToEndId":"E1","valor":"1.00","horario":"2026-12-18T14:00:00Z"})";
    // Wraps a Pix in a page whose paging is valid, so the refusal comes from the Pix and not from
    // its surroundings.
    const auto page = [](const std::string& pix) {
        return R"({"parametros":{"paginacao":{"paginaAtual":0,"itensPorPagina":100,"quantidadeDePaginas":1,)"
               R"("quantidadeTotalDeItens":1}},"pix":[)" + pix + "]}";
    };
    // An amount has to be a string with a point and two decimals, so "25.5", the number 25.50,
    // "-1.00" and "1,00" are all refused. The good Pix before a bad one shows that no partial list
    // is returned. The 100000 open brackets must end in the same error and not exhaust the stack.
    const BadAnswer cases[] = {
        {"not JSON", "<html>erro</html>"},
        {"JSON but no object", "[1,2]"},
        {"no parametros", R"({"pix":[]})"},
        {"no paging", R"({"parametros":{}})"},
        {"amount with one decimal", page(R"({"endToEndId":"E1","valor":"25.5","horario":"2026-12-18T14:00:00Z"})")},
        {"amount as a number", page(R"({"endToEndId":"E1","valor":25.50,"horario":"2026-12-18T14:00:00Z"})")},
        {"amount negative", page(R"({"endToEndId":"E1","valor":"-1.00","horario":"2026-12-18T14:00:00Z"})")},
        {"amount with a comma", page(R"({"endToEndId":"E1","valor":"1,00","horario":"2026-12-18T14:00:00Z"})")},
        {"no endToEndId", page(R"({"valor":"1.00","horario":"2026-12-18T14:00:00Z"})")},
        {"time without offset", page(R"({"endToEndId":"E1","valor":"1.00","horario":"2026-12-18T14:00:00"})")},
        {"a good Pix then a bad one", page(goodPix + R"(,{"endToEndId":"E2","valor":"x","horario":"2026-12-18T14:00:00Z"})")},
        {"nesting without end", std::string(100000, '[')},
    };
    for (const BadAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readReceivedPage(c.body);
            // Reached only when nothing was thrown. It is not fatal, so the remaining cases still
            // run.
            ADD_FAILURE() << "taken";
        } catch (const PspError& error) {
            // The kind of failure is checked as well as the words, since other PspErrors, such as
            // those for settings, share the type.
            EXPECT_EQ(error.failure(), PspFailure::BadAnswer);
            EXPECT_THAT(error.what(), HasSubstr("fora do padrão da API Pix"));
        }
    }
}

TEST(PspAnswers, ACharge)
{
    const Charge charge = readCharge(R"({"calendario":{"criacao":"2026-12-18T14:00:00.000Z","expiracao":3600},
        "txid":"ABCDEFGHIJKLMNOPQRSTUVWXYZ123","revisao":0,"status":"CONCLUIDA","valor":{"original":"10.00"},
        "chave":"fulano@exemplo.com.br","pixCopiaECola":"000201...",
        "pix":[{"endToEndId":"E9","txid":"ABCDEFGHIJKLMNOPQRSTUVWXYZ123","valor":"10.00","horario":"2026-12-18T14:01:00Z"}]})");
    EXPECT_EQ(charge.status, ChargeStatus::Concluded);
    EXPECT_EQ(charge.amount, Amount{1000});
    EXPECT_EQ(charge.expiry, std::chrono::seconds(3600));
    // The answer writes the moment with .000 and the expectation without; both give the same
    // milliseconds.
    EXPECT_EQ(charge.createdUtcMilliseconds, *utcMillisecondsOf("2026-12-18T14:00:00Z"));
    ASSERT_EQ(charge.payments.size(), 1u);
    EXPECT_EQ(charge.payments[0].endToEndId, "E9");
    // PAGA is not one of the API Pix's charge states, and the charge is refused instead of getting
    // a default state.
    EXPECT_THROW(readCharge(R"({"txid":"A","status":"PAGA","valor":{"original":"1.00"},
        "calendario":{"criacao":"2026-12-18T14:00:00Z","expiracao":60}})"), PspError);
}

TEST(PspAnswers, TheChargeRequestCarriesExactCents)
{
    // The comparison is on text, so key order and the lack of spaces count. 100005 cents must
    // become 1000.05 with the zero kept, and the quotes in the message must be escaped.
    EXPECT_EQ(chargeRequest(std::chrono::seconds(600), Amount{100005}, "12345678909", "Pedido \"7\""),
              R"({"calendario":{"expiracao":600},"chave":"12345678909","solicitacaoPagador":"Pedido \"7\"",)"
              R"("valor":{"original":"1000.05"}})");
}

TEST(PspAnswers, MomentsInRfc3339)
{
    const std::int64_t base = *utcMillisecondsOf("2026-12-18T17:32:00Z");
    EXPECT_EQ(utcMillisecondsOf("2026-12-18T14:32:00-03:00"), base);
    // An offset with minutes: 20:02 less 2:30 is 17:32.
    EXPECT_EQ(utcMillisecondsOf("2026-12-18T20:02:00+02:30"), base);
    EXPECT_EQ(utcMillisecondsOf("2026-12-18T17:32:00.5Z"), base + 500);
    // Digits past the millisecond are cut, so .123456 counts as 123.
    EXPECT_EQ(utcMillisecondsOf("2026-12-18T17:32:00.123456Z"), base + 123);
    // In turn: no time, no offset, a day that does not exist, a one-digit offset hour, a trailing
    // space, and a point without digits.
    for (const char* bad : {"2026-12-18", "2026-12-18T17:32:00", "2026-02-30T00:00:00Z", "2026-12-18T17:32:00+3:00",
                            "2026-12-18T17:32:00Z ", "2026-12-18T17:32:00.Z"})
        EXPECT_EQ(utcMillisecondsOf(bad), std::nullopt) << bad;
    // Milliseconds are dropped, not rounded: 999 more still prints second 00.
    EXPECT_EQ(rfc3339Utc(base + 999), "2026-12-18T17:32:00Z");
}

TEST(PspAnswers, TheProblemsWordsAreShownWithoutControlCharacters)
{
    // In this raw string the escape is plain text; it becomes a real ESC character only when the
    // JSON is parsed, so the filter has to work on the parsed words.
    const auto words = problemText(R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida",
        "title":"Cobrança inválida.","status":400,"detail":"A requisição\u001b[2J não respeita o schema.",
        "violacoes":[{"razao":"O campo valor.original não respeita o schema.","propriedade":"cob.valor.original"}]})");
    ASSERT_TRUE(words);
    EXPECT_THAT(*words, HasSubstr("Cobrança inválida.: A requisição"));
    // Each violation is shown as its property, a colon and its reason.
    EXPECT_THAT(*words, HasSubstr("cob.valor.original: O campo valor.original não respeita o schema."));
    EXPECT_EQ(words->find('\x1b'), std::string::npos);
    EXPECT_EQ(problemText("<html></html>"), std::nullopt);
    // The token endpoint reports errors in the OAuth form, without title or detail. value_or turns
    // a missing result into a failed match instead of an exception.
    EXPECT_THAT(problemText(R"({"error":"invalid_client","error_description":"Bad credentials"})").value_or(""),
                HasSubstr("invalid_client: Bad credentials"));
}

TEST(PspAccounts, AProfileGivesItsAddressesAndAnIncompleteAccountSaysWhatToFill)
{
    // Complete for its PSP, with no address filled in: both come from the profile, and sandbox
    // selects the test host.
    PspAccount account;
    account.pspId = "efi";
    account.sandbox = true;
    account.clientId = "Client_Id_1";
    account.tls.clientCertificate = ClientCertificate{"conta.p12", "", "", ClientCertificateFormat::Pkcs12};
    const PspAccount resolved = resolvedAccount(account);
    EXPECT_EQ(resolved.baseUrl, "https://pix-h.api.efipay.com.br/v2");
    EXPECT_EQ(resolved.tokenUrl, "https://pix-h.api.efipay.com.br/oauth/token");

    struct Incomplete {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*spoil)(PspAccount&);
        const char* says;
    };
    // "outro" brings no addresses of its own, so the account must supply them. The bb case keeps
    // the client ID and certificate and lacks only the extra key which that PSP asks for.
    const Incomplete cases[] = {
        {"unknown PSP", [](PspAccount& a) { a.pspId = "banco-x"; }, "não é conhecido"},
        {"other without address", [](PspAccount& a) { a.pspId = "outro"; }, "endereço da API"},
        {"plain http", [](PspAccount& a) { a.pspId = "outro"; a.baseUrl = "http://pix.example.com/v2"; }, "https://"},
        {"a line break in the address",
         [](PspAccount& a) {
             a.pspId = "outro";
             a.baseUrl = "https://pix.example.com/v2\r\nX: y";
             // Filled in so that the refusal concerns the line break in the API address and not an
             // empty token address.
             a.tokenUrl = "https://pix.example.com/token";
         },
         "endereço da API"},
        {"no client ID", [](PspAccount& a) { a.clientId.clear(); }, "client ID"},
        {"no certificate", [](PspAccount& a) { a.tls.clientCertificate.reset(); }, "certificado do cliente"},
        {"bb without its application key", [](PspAccount& a) { a.pspId = "bb"; }, "gw-dev-app-key"},
    };
    for (const Incomplete& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so one case's damage does not reach the next.
        PspAccount spoilt = account;
        c.spoil(spoilt);
        try {
            resolvedAccount(spoilt);
            ADD_FAILURE() << "taken";
        } catch (const PspError& error) {
            EXPECT_EQ(error.failure(), PspFailure::Settings);
            // The message has to name what to fill in, not just say that the account is
            // incomplete.
            EXPECT_THAT(error.what(), HasSubstr(c.says));
        }
    }
}

} // namespace
