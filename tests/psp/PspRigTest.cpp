// The PSP rig itself, driven with libcurl as a client would: mutual TLS, the token, Prism's
// verdicts, pages of received Pix and charges whose codes read back.
#include "brcode/BrCode.h"
#include "tests/support/PspRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

// Drives one PspRig through real HTTPS requests and compares two views of each exchange: the
// answer the client got and what the rig recorded in requests() and prismViolations(). A test gets
// a token with token(), then passes it to call() for the other URLs. The rig is shared by the
// whole suite and reset between tests, so payments, injected answers and records have to be set up
// after the reset. When a transfer fails, status stays 0 and error holds libcurl's words.
struct Answer {
    long status = 0;
    std::string body;
    std::string headers;
    std::string error;
    // A body that is not a JSON object gives an empty object, so a lookup in it yields an
    // undefined value and the comparison fails with a message instead of a crash.
    QJsonValue json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }
};

// How the client shows who it is: a certificate file of some form.
struct ClientIdentity {
    const char* name;
    // A pointer to member and not a path, because kLegacyP12 is built before any rig exists;
    // call() applies it to the files of the running rig.
    std::string PspRigFiles::*certificate;
    std::string PspRigFiles::*key;   // nullptr: the key is inside the certificate's file
    const char* type;                // "P12" or "PEM"
};

const ClientIdentity kLegacyP12{"legacy p12", &PspRigFiles::clientP12, nullptr, "P12"};

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// than the one received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// One request as the client would make it; body non-empty makes it a PUT (or POST for the token).
Answer call(const PspRig& rig, const ClientIdentity& identity, const std::string& url, const std::string& token,
            const std::string& body = {})
{
    const PspRigFiles& files = rig.files();
    Answer answer;
    // Zeroed, so that it reads as an empty string when libcurl reports nothing.
    char error[CURL_ERROR_SIZE] = {};
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The server is checked against the rig's CA file instead of the default bundle.
    curl_easy_setopt(curl, CURLOPT_CAINFO, files.ca.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLCERT, (files.*identity.certificate).c_str());
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, identity.type);
    if (identity.key)
        curl_easy_setopt(curl, CURLOPT_SSLKEY, (files.*identity.key).c_str());
    if (std::string(identity.type) == "P12")
        curl_easy_setopt(curl, CURLOPT_KEYPASSWD, files.p12Password.c_str());
    // The URL alone decides the kind of request. For the token URL the client ID and secret go as
    // Basic authentication, and the token and body arguments are not used.
    const bool tokenRequest = url == rig.tokenUrl();
    if (tokenRequest) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, rig.clientId().c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, rig.clientSecret().c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "grant_type=client_credentials");
    } else {
        headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
        headers = curl_slist_append(headers, "Content-Type: application/json");
        if (!body.empty()) {
            // Setting POSTFIELDS makes libcurl send a body, by default as POST; this changes only
            // the method's name. libcurl does not copy the body, so it must live until the
            // transfer ends, which the caller's string does.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        }
    }
    // For the token request the list is null, so libcurl keeps its own form content type, which
    // the grant needs.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Ignores proxies set in the environment, so the request goes straight to the rig.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.error = error;
    // Only after the transfer, since libcurl uses the list without copying it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

class PspRigTest : public testing::Test {
protected:
    // The rig is built once for the suite; the tests share it through the static pointer.
    static void SetUpTestSuite() { rig_ = std::make_unique<PspRig>(); }
    static void TearDownTestSuite() { rig_.reset(); }
    // Clears what the previous test left, without which the exact lists of requests and violations
    // would not match.
    void SetUp() override { rig_->reset(); }
    void TearDown() override
    {
        // The logs are printed only for a failed test, while they still belong to it.
        if (HasFailure())
            std::cout << rig_->logs();
    }

    // This request is recorded too, which is why the expected lists of requests begin with
    // /oauth/token.
    static std::string token(const ClientIdentity& identity = kLegacyP12)
    {
        const Answer answer = call(*rig_, identity, rig_->tokenUrl(), {});
        EXPECT_EQ(answer.status, 200) << answer.error << answer.body;
        return answer.json()["access_token"].toString().toStdString();
    }

    static std::string pixPage(const std::string& query) { return rig_->baseUrl() + "/pix?" + query; }

    static inline std::unique_ptr<PspRig> rig_;
};

// Wide enough for payments made now and for those dated 2030.
const std::string kAnyTime = "inicio=2020-01-01T00:00:00Z&fim=2040-01-01T00:00:00Z";

// Every form of the client's certificate gets a token and a valid page that Prism passes.
TEST_F(PspRigTest, EachFormOfTheClientCertificateGetsAValidPage)
{
    for (const ClientIdentity& identity :
         {kLegacyP12, ClientIdentity{"modern p12", &PspRigFiles::clientModernP12, nullptr, "P12"},
          ClientIdentity{"PEM and key", &PspRigFiles::clientCert, &PspRigFiles::clientKey, "PEM"},
          ClientIdentity{"PEM bundle", &PspRigFiles::clientBundle, nullptr, "PEM"}}) {
        SCOPED_TRACE(identity.name);
        // SetUp runs once for the test, not for each identity, so the loop resets by itself;
        // otherwise the second round would find two payments.
        rig_->reset();
        const std::string endToEndId =
            rig_->addPayment({.valor = "25.50", .txid = "abc123", .infoPagador = "Mesa 4"});

        // token(identity) is an argument, so it runs before the page request and the records show
        // the token first.
        const Answer page = call(*rig_, identity, pixPage(kAnyTime), token(identity));

        ASSERT_EQ(page.status, 200) << page.error << page.body;
        const QJsonArray pix = page.json()["pix"].toArray();
        ASSERT_EQ(pix.size(), 1) << page.body;
        EXPECT_EQ(pix[0]["endToEndId"].toString().toStdString(), endToEndId);
        // Compared as a string, since the API Pix carries amounts as text with two decimals.
        EXPECT_EQ(pix[0]["valor"].toString(), "25.50");
        EXPECT_EQ(page.json()["parametros"]["paginacao"]["quantidadeTotalDeItens"].toInt(), 1);
        EXPECT_THAT(rig_->prismViolations(), IsEmpty());
        // ElementsAre fixes both order and number, so a repeated or extra request fails here.
        EXPECT_THAT(rig_->requests(), ElementsAre(Field(&PspRequest::path, "/oauth/token"),
                                                  AllOf(Field(&PspRequest::path, "/pix"),
                                                        Field(&PspRequest::authorization, true))));
    }
}

// nginx turns away a certificate from another CA and an expired one: the PSP never hears of them.
TEST_F(PspRigTest, RefusesOtherClientCertificates)
{
    for (const ClientIdentity& identity :
         {ClientIdentity{"other CA", &PspRigFiles::wrongClientP12, nullptr, "P12"},
          ClientIdentity{"expired", &PspRigFiles::expiredClientCert, &PspRigFiles::expiredClientKey, "PEM"}}) {
        const Answer answer = call(*rig_, identity, rig_->tokenUrl(), {});
        // The refusal arrives as an HTTP answer with its own page, not as a failed transfer, so
        // there is a status to compare.
        EXPECT_EQ(answer.status, 400) << identity.name << ": " << answer.error << answer.body;
        EXPECT_THAT(answer.body, HasSubstr("SSL certificate error")) << identity.name;
    }
    EXPECT_THAT(rig_->requests(), IsEmpty());
}

// What Prism refuses reaches the test as violations: a request without its required query,
// an answer whose txid breaks the pattern.
TEST_F(PspRigTest, ReportsWhatPrismRefuses)
{
    const std::string accessToken = token();
    // The query has its end but not its start.
    const Answer noStart = call(*rig_, kLegacyP12, pixPage("fim=2040-01-01T00:00:00Z"), accessToken);
    EXPECT_EQ(noStart.status, 422) << noStart.body;
    EXPECT_THAT(rig_->prismViolations(),
                ElementsAre(AllOf(Field(&PrismViolation::request, "get /pix"),
                                  Field(&PrismViolation::message, HasSubstr("UNPROCESSABLE_ENTITY")))));

    // Drops the first violation, so the list below holds only the one from the bad answer.
    rig_->reset();
    const std::string accessToken2 = token();
    // 36 characters, one more than the API Pix allows in a txid.
    rig_->addPayment({.valor = "1.00", .txid = std::string(36, 'a')});
    const Answer badAnswer = call(*rig_, kLegacyP12, pixPage(kAnyTime), accessToken2);
    // The request was right and the answer wrong, hence 500 here and 422 above.
    EXPECT_EQ(badAnswer.status, 500) << badAnswer.body;
    EXPECT_THAT(rig_->prismViolations(),
                ElementsAre(AllOf(Field(&PrismViolation::severity, "Error"),
                                  Field(&PrismViolation::message, HasSubstr("response.body.pix.0.txid")))));
}

// 250 payments come back over three pages of 100, in the order received, each once.
TEST_F(PspRigTest, PagesThroughManyPayments)
{
    const std::vector<std::string> added = rig_->addPayments(250, "2.00", "2030-05-01T12:00:00Z");
    const std::string accessToken = token();

    std::vector<std::string> received;
    // Pages count from 0. With 250 payments, pages 0 and 1 hold 100 each and page 2 the last 50.
    for (int page = 0; page < 3; ++page) {
        const Answer answer =
            call(*rig_, kLegacyP12, pixPage(kAnyTime + "&paginacao.paginaAtual=" + std::to_string(page)), accessToken);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const QJsonObject paging = answer.json()["parametros"]["paginacao"].toObject();
        EXPECT_EQ(paging["quantidadeDePaginas"].toInt(), 3);
        EXPECT_EQ(paging["quantidadeTotalDeItens"].toInt(), 250);
        EXPECT_EQ(answer.json()["pix"].toArray().size(), page < 2 ? 100 : 50);
        for (const QJsonValue& pix : answer.json()["pix"].toArray())
            received.push_back(pix["endToEndId"].toString().toStdString());
    }
    // Equal vectors mean the same order with nothing missing across the page borders.
    EXPECT_EQ(received, added);
    // Shows that the rig's ids are distinct; without it, repeated ids could hide a payment served
    // twice.
    EXPECT_EQ(std::set<std::string>(added.begin(), added.end()).size(), 250u);
    EXPECT_THAT(rig_->prismViolations(), IsEmpty());
}

// A charge's code is a dynamic BR Code pointing at its location; paid, the charge is concluded.
TEST_F(PspRigTest, ChargeCarriesADynamicCodeAndConcludesWhenPaid)
{
    // 27 characters, within the 26 to 35 that the API Pix asks of a charge's txid.
    const std::string txid = "dovrel0rig0charge0000000001";
    const std::string accessToken = token();
    // The body makes this a PUT, which creates the charge; the same URL without a body further
    // down is a GET that reads it.
    const Answer created = call(*rig_, kLegacyP12, rig_->baseUrl() + "/cob/" + txid, accessToken,
                                R"({"calendario":{"expiracao":300},"valor":{"original":"12.34"},)"
                                R"("chave":"loja@example.com","solicitacaoPagador":"Pedido 7"})");
    ASSERT_EQ(created.status, 201) << created.body;

    // The code is read back with the program's own BR Code reader, so the rig and the reader must
    // agree on the format.
    const BrCode code = readBrCode(created.json()["pixCopiaECola"].toString().toStdString());
    EXPECT_TRUE(code.valid()) << code.text;
    EXPECT_TRUE(code.dynamic);
    EXPECT_EQ(code.url, created.json()["location"].toString().toStdString());
    EXPECT_EQ(code.amount, "12.34");

    const std::string endToEndId = rig_->payCharge(txid);
    const Answer paid = call(*rig_, kLegacyP12, rig_->baseUrl() + "/cob/" + txid, accessToken);
    EXPECT_EQ(paid.json()["status"].toString(), "CONCLUIDA") << paid.body;
    // The id returned by payCharge has to appear inside the charge, which ties the new status to
    // this very payment.
    EXPECT_EQ(paid.json()["pix"][0]["endToEndId"].toString().toStdString(), endToEndId);
    EXPECT_THAT(rig_->prismViolations(), IsEmpty());
}

// /raw/v2 hands the client what Prism would never let through, byte for byte, 10 MB too.
TEST_F(PspRigTest, RawRouteServesWhatPrismWouldRefuse)
{
    const std::string accessToken = token();
    const std::string badAmount = R"({"parametros":{},"pix":[{"valor":"25.5"}]})";
    const std::string huge(10 * 1024 * 1024, 'x');
    // Tied to /pix, while the huge body is given no path and comes back for /cob/anything.
    rig_->serveRaw(badAmount, 200, "application/json", "/pix");
    rig_->serveRaw(huge, 200, "text/plain");

    EXPECT_EQ(call(*rig_, kLegacyP12, rig_->rawBaseUrl() + "/pix?" + kAnyTime, accessToken).body, badAmount);
    const Answer big = call(*rig_, kLegacyP12, rig_->rawBaseUrl() + "/cob/anything", accessToken);
    EXPECT_EQ(big.status, 200);
    // A plain comparison, because EXPECT_EQ would print both 10 MB strings on failure; the size is
    // enough to see a cut body.
    EXPECT_TRUE(big.body == huge) << big.body.size() << " bytes";
    EXPECT_THAT(rig_->requests(), ElementsAre(Field(&PspRequest::path, "/oauth/token"),
                                              Field(&PspRequest::path, "/raw/v2/pix"),
                                              Field(&PspRequest::path, "/raw/v2/cob/anything")));
    EXPECT_THAT(rig_->prismViolations(), IsEmpty());
}

// Failures the tests inject pass Prism as the PSP sent them, Retry-After included.
TEST_F(PspRigTest, InjectedFailuresPassPrismUnchanged)
{
    const std::string accessToken = token();
    for (const int status : {401, 403, 429, 500, 503}) {
        // One failure with a Retry-After of 7 seconds. It is used up by the next request, as the
        // 200 after the loop confirms.
        rig_->failNext(status, 1, 7);
        const Answer answer = call(*rig_, kLegacyP12, pixPage(kAnyTime), accessToken);
        EXPECT_EQ(answer.status, status) << answer.body;
        EXPECT_EQ(answer.json()["status"].toInt(), status) << answer.body;
        // Header names may come in any case, so the text is lowered before the search.
        EXPECT_THAT(QString::fromStdString(answer.headers).toLower().toStdString(), HasSubstr("retry-after: 7"))
            << status;
    }
    EXPECT_EQ(call(*rig_, kLegacyP12, pixPage(kAnyTime), accessToken).status, 200);
    EXPECT_THAT(rig_->prismViolations(), IsEmpty());
}

} // namespace
