// TLS as applyTls sets it up, against a real server that asks for a client certificate.
#include "tests/support/MailTestSupport.h"

#include "net/CertificateProblem.h"
#include "net/Curl.h"
#include "net/Tls.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Checks how the format of a client certificate is told from its file name and how applyTls
// behaves with each kind of certificate. The file name cases and the PEM case need no connection.
// In the server test each ServerCase passes through settingsFor to become TlsSettings, connect
// runs one session with them on a new curl handle, and the test compares the returned Connection
// with the code and problem the case expects.
struct FormatCase {
    const char* name;
    const char* file;
    ClientCertificateFormat format;
};
class ClientCertificateFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ClientCertificateFormatTest, FollowsTheExtensionInAnyCase)
{
    EXPECT_EQ(clientCertificateFormatOf(GetParam().file), GetParam().format);
}

// Only the last extension decides: "cliente.p12.pem" is Pem although ".p12" occurs in it. A bare
// "p12" has no dot, so it counts as a name without extension and falls to Pem too.
INSTANTIATE_TEST_SUITE_P(
    Files, ClientCertificateFormatTest,
    testing::Values(FormatCase{"P12", "/home/loja/cliente.p12", ClientCertificateFormat::Pkcs12},
                    FormatCase{"PfxInCapitals", R"(C:\Certificados\LOJA.PFX)", ClientCertificateFormat::Pkcs12},
                    FormatCase{"Pem", "cliente.pem", ClientCertificateFormat::Pem},
                    FormatCase{"Crt", "cliente.crt", ClientCertificateFormat::Pem},
                    FormatCase{"P12NotLast", "cliente.p12.pem", ClientCertificateFormat::Pem},
                    FormatCase{"BareNameP12", "p12", ClientCertificateFormat::Pem},
                    FormatCase{"NoExtension", "cliente", ClientCertificateFormat::Pem}),
    [](const auto& info) { return std::string(info.param.name); });

// A PEM client certificate is refused before any connection where the TLS layer cannot read one.
TEST(ApplyTlsTest, PemClientCertificateOnlyWhereTheTlsLayerReadsPem)
{
    initCurlOnce();
    const CurlEasy easy = newCurlEasy();
    // No transfer is started in this test, so curl never opens the file and "cliente.pem" need not
    // exist.
    const TlsSettings settings{"", ClientCertificate{"cliente.pem", "", "", ClientCertificateFormat::Pem}};
    const bool schannel = std::string_view(curl_version_info(CURLVERSION_NOW)->ssl_version).starts_with("Schannel");
    if (!schannel) {
        EXPECT_NO_THROW(applyTls(easy.get(), settings));
        return;
    }
    try {
        applyTls(easy.get(), settings);
        // Reached only if applyTls returned normally. An exception of a type other than
        // runtime_error is not caught here and fails the test by itself.
        ADD_FAILURE() << "a PEM client certificate was passed to Schannel";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(".p12"), std::string::npos) << error.what();
    }
}

struct Connection {
    CURLcode code = CURLE_OK;
    // Must be a long: curl_easy_getinfo writes a long through the pointer it is given for
    // CURLINFO_SSL_VERIFYRESULT.
    long verdict = 0;
    std::string error;
};

// One session with the server (TLS from the first byte, then HELP and QUIT).
Connection connect(int port, const TlsSettings& settings)
{
    initCurlOnce();
    const CurlEasy easy = newCurlEasy();
    // Curl writes here during the transfer, so the buffer needs the full CURL_ERROR_SIZE and must
    // outlive curl_easy_perform. It starts zeroed so that an unwritten buffer reads as empty
    // below.
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "smtps://127.0.0.1:" + std::to_string(port);
    setCurlOption(easy.get(), CURLOPT_URL, url.c_str());
    setCurlOption(easy.get(), CURLOPT_ERRORBUFFER, error);
    // The unary plus turns the lambda into the plain function pointer curl calls. Curl passes a
    // size of 1, so returning count reports the whole block as consumed; a smaller number would
    // abort the transfer with a write error.
    setCurlOption(easy.get(), CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t count, void*) { return count; });
    setCurlOption(easy.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    setCurlOption(easy.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, 10L);
    applyTls(easy.get(), settings);
    Connection connection;
    connection.code = curl_easy_perform(easy.get());
    curl_easy_getinfo(easy.get(), CURLINFO_SSL_VERIFYRESULT, &connection.verdict);
    // Curl does not describe every outcome in the buffer, so an empty one falls back to the
    // general text for the code.
    connection.error = error[0] ? error : curl_easy_strerror(connection.code);
    return connection;
}

// The files are named by pointers to members because the table is built when the tests are
// registered, without a TestCertificates object; settingsFor applies the pointers to the real
// object later.
struct ServerCase {
    const char* name;
    QString TestCertificates::*certificate; // nullptr: none shown
    QString TestCertificates::*keyFile;     // nullptr: inside the certificate's file
    const char* password;
    bool trustOtherCa;
    std::optional<CURLcode> code; // nullopt: a failure whose code depends on TLS 1.3's timing
    std::optional<CertificateProblem> problem = std::nullopt;
};
class ApplyTlsServerTest : public WithTestCertificates<testing::TestWithParam<ServerCase>> {};

TlsSettings settingsFor(const ServerCase& param, const TestCertificates& certs)
{
    TlsSettings settings{(param.trustOtherCa ? certs.otherCaFile : certs.caFile).toStdString(), std::nullopt};
    if (param.certificate) {
        const std::string file = (certs.*param.certificate).toStdString();
        settings.clientCertificate = ClientCertificate{
            file, param.keyFile ? (certs.*param.keyFile).toStdString() : "", param.password,
            clientCertificateFormatOf(file)};
    }
    return settings;
}

TEST_P(ApplyTlsServerTest, ShowsTheClientCertificateAndTrustsOnlyTheGivenRoots)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const ServerCase& param = GetParam();
    const TestCertificates& certs = *certificates;
    // The server gets the same certificate and client authority in every case. With trustOtherCa
    // only the roots on the client's side change, so that failure comes from the client's own
    // check.
    SmtpTestServer server(
        {"--cert", certs.serverCert, "--key", certs.serverKey, "--implicit-tls", "--client-ca", certs.caFile});

    const Connection connection = connect(server.port(), settingsFor(param, certs));

    if (param.code) {
        EXPECT_EQ(connection.code, *param.code) << connection.error;
    } else {
        // In TLS 1.3 the client can finish its handshake before the server has judged the client
        // certificate, so the refusal may surface as a handshake error or as a later read or write
        // error.
        EXPECT_NE(connection.code, CURLE_OK) << connection.error;
    }
    if (param.problem) {
        EXPECT_EQ(certificateProblem(connection.verdict, connection.error), *param.problem) << connection.error;
    }
}

constexpr const char* kPassword = TestCertificates::kClientPassword;
using C = TestCertificates;

INSTANTIATE_TEST_SUITE_P(
    Certificates, ApplyTlsServerTest,
    testing::Values(
        ServerCase{"Pkcs12Bundle", &C::clientBundle, nullptr, kPassword, false, CURLE_OK},
        ServerCase{"PemHoldingItsKey", &C::clientWithKey, nullptr, "", false, CURLE_OK},
        ServerCase{"PemBesideItsLockedKey", &C::clientCert, &C::clientLockedKey, kPassword, false, CURLE_OK},
        ServerCase{"NoClientCertificate", nullptr, nullptr, "", false, std::nullopt},
        ServerCase{"Pkcs12WithAWrongPassword", &C::clientBundle, nullptr, "errada", false, CURLE_SSL_CERTPROBLEM},
        ServerCase{"ServerFromAnotherAuthority", &C::clientBundle, nullptr, kPassword, true,
                   CURLE_PEER_FAILED_VERIFICATION, CertificateProblem::UntrustedIssuer}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
