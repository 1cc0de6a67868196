#pragma once
// The PSP rig for the API Pix client's tests, all on 127.0.0.1 in a temporary folder: nginx
// terminating mutual TLS with a throw-away CA; behind it Stoplight Prism, which checks every
// request and answer against the API Pix (tests/psp/rig/openapi.yaml) and forwards to a
// stand-in PSP (tests/psp/rig/psp_standin.py) whose state the tests drive through its control
// port. Routes: /oauth/token and /raw/v2/... go straight to the stand-in, /v2/... through Prism.
// Starting it takes seconds (Prism is Node): make one per suite, in SetUpTestSuite.

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The rig's certificates and keys (EC P-256), made with openssl at start.
struct PspRigFiles {
    std::string ca;                 // the CA of the server's and the client's certificates
    std::string clientP12;          // PBE-SHA1-3DES with a SHA1 MAC: Windows' crypt32 imports it too
    std::string clientModernP12;    // the same certificate, AES and SHA-256
    std::string p12Password;        // of every .p12 here
    std::string clientCert, clientKey;
    std::string clientBundle;       // certificate and key in one PEM file
    std::string wrongClientP12, wrongClientCert, wrongClientKey;  // from another CA: nginx refuses it
    std::string expiringClientP12, expiringClientCert, expiringClientKey;  // expires in 10 days
    std::string expiredClientP12, expiredClientCert, expiredClientKey;     // expired in 2020
    std::string rsaClientP12;       // an RSA key, legacy PKCS#12: what Wine's crypt32 imports
};

// The rig's certificates made in folder (which exists), without starting the rig: for tests
// that need only the files. Throws std::runtime_error when openssl fails.
PspRigFiles makePspRigFiles(const std::string& folder);

// A request the stand-in received (on /raw/v2 too), oldest first.
struct PspRequest {
    std::string method;
    std::string path;               // as the stand-in saw it: "/pix", "/cob/<txid>", "/raw/v2/pix"
    std::string query;              // undecoded, without "?"
    bool authorization = false;     // an Authorization header was sent
    std::string body;
};

// Something Prism found wrong with a request or an answer on /v2.
struct PrismViolation {
    std::string request;            // "GET /v2/pix?inicio=..." or, when Prism refused it, "get /pix"
    std::string severity;           // "Error" or "Warning"
    std::string message;            // where and what: "response.body.pix.0.valor must match pattern ..."
};
void PrintTo(const PrismViolation& violation, std::ostream* out);

// A payment received on the PSP's account. Empty fields are left out; horario is RFC 3339
// and defaults to the PSP's clock.
struct PspPayment {
    std::string valor = {};
    std::string txid = {};
    std::string infoPagador = {};
    std::string horario = {};
};

class PspRig {
public:
    PspRig();   // throws std::runtime_error, with the logs, when a part does not start
    ~PspRig();
    PspRig(const PspRig&) = delete;
    PspRig& operator=(const PspRig&) = delete;

    std::string baseUrl() const;      // https://127.0.0.1:<port>/v2
    std::string rawBaseUrl() const;   // https://127.0.0.1:<port>/raw/v2
    std::string tokenUrl() const;     // https://127.0.0.1:<port>/oauth/token
    std::string clientId() const;
    std::string clientSecret() const;
    const PspRigFiles& files() const;

    // The stand-in back to its start (no tokens, charges, payments, failures, raw answers;
    // its clock right) and prismViolations() counted from here: call it in each test's SetUp.
    void reset();
    std::string addPayment(const PspPayment& payment);      // the payment's endToEndId
    // count payments of valor, the first at horario (default: now on the PSP's clock), then
    // one every stepSeconds; their endToEndIds.
    std::vector<std::string> addPayments(int count, const std::string& valor = "1.00",
                                         const std::string& horario = {}, double stepSeconds = 1);
    // Pays an ATIVA charge (it becomes CONCLUIDA and the payment is received); the payment's
    // endToEndId. valor defaults to the charge's.
    std::string payCharge(const std::string& txid, const std::string& valor = {},
                          const std::string& infoPagador = {});
    void removeCharge(const std::string& txid);   // REMOVIDA_PELO_PSP
    void expireTokens();
    enum class FailureTarget { Api, Token };
    // The next count requests to the API (or the token endpoint) answer status with a
    // problem body, and Retry-After when given.
    void failNext(int status, int count = 1, std::optional<int> retryAfterSeconds = {},
                  FailureTarget target = FailureTarget::Api);
    // The next count requests to the API are answered only after seconds, as by a PSP slow to
    // answer; each is in requests() as soon as it arrives. A test that abandons a held request
    // holds one on /raw/v2, whose late end no Prism log counts against a later test.
    void holdNext(double seconds, int count = 1);
    // /raw/v2<path> (every /raw/v2 path when path is empty) answers this instead of the API,
    // once the token is good.
    void serveRaw(const std::string& body, int status = 200, const std::string& contentType = "application/json",
                  const std::string& path = {});
    // The PSP's clock, which stamps charges and payments, runs offsetSeconds ahead (or behind).
    void setClockOffset(double offsetSeconds);
    std::vector<PspRequest> requests() const;

    // What Prism found since the last reset(): the answers it refused or passed with a
    // warning, and the requests it refused. Empty when all was valid.
    std::vector<PrismViolation> prismViolations();

    // The logs of nginx, Prism and the stand-in, for a failed test to print.
    std::string logs() const;

private:
    class Process;
    std::string control(const std::string& path, const std::string& json = "{}") const;
    void startStandIn();
    void startPrism();
    void startNginx();
    std::string readLog(const std::string& name, long long from = 0) const;
    std::string path(const std::string& name) const;

    QTemporaryDir dir_;
    PspRigFiles files_;
    std::string clientSecret_;
    int apiPort_ = 0, controlPort_ = 0, prismPort_ = 0, nginxPort_ = 0;
    std::unique_ptr<Process> standIn_, prism_, nginx_;
    long long prismLogStart_ = 0, accessLogStart_ = 0;
    int syncCount_ = 0;
};
