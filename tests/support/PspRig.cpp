#include "tests/support/PspRig.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

#include <curl/curl.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace {

const QString kRigDir = QStringLiteral(DOVREL_PSP_RIG_DIR);
const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr auto kStartTimeout = std::chrono::seconds(60);
// A path Prism answers itself (no such operation): the marker prismViolations() waits for.
const std::string kSyncPath = "/rig-sync/";

// Startup code calls this while the rig is half built; that works because logs() needs just the
// folder and treats a log that cannot be opened as empty.
std::string errorWithLogs(const std::string& what, const PspRig& rig)
{
    return what + "\n" + rig.logs();
}

// A port nothing listens on now; the part given it binds it a moment later.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to choose a free one;
    // getsockname() then reads which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0
                       && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (fd >= 0)
        close(fd);
    if (!bound)
        throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(address.sin_port);
}

// Waits until ready() or the deadline; false when the deadline came first.
bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = kStartTimeout)
{
    // ready() is asked at least once, and the deadline is checked only after it said no. A slow
    // ready() can thus run past the limit and still count as success.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// libcurl may call this several times for one body, so each piece is appended. Returning a number
// other than size * count would make it abort the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// An HTTP error such as 404 is still an answer: status holds it and error stays empty. Callers
// tell a failed transfer by the zero status.
struct HttpAnswer {
    long status = 0;    // 0: no answer (the error says why)
    std::string body;
    std::string error;
};

// One request with libcurl; tls holds the client's certificate and key and the CA for https.
HttpAnswer http(const std::string& method, const std::string& url, const std::string& body,
                const PspRigFiles* tls = nullptr)
{
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl)
        return {0, {}, "curl_easy_init failed"};
    // libcurl writes its message into this buffer, which therefore has to outlive the transfer;
    // the text is copied into the answer before the function returns.
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    // libcurl does not copy the body, so it must stay unchanged until the transfer ends. Passing
    // the size keeps it from looking for a terminating zero, so a body may contain zero bytes.
    if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // One request can take up to 30 seconds, which also bounds a single try inside waitUntil().
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (tls) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, tls->ca.c_str());
        curl_easy_setopt(curl, CURLOPT_SSLCERT, tls->clientCert.c_str());
        curl_easy_setopt(curl, CURLOPT_SSLKEY, tls->clientKey.c_str());
    }
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    else
        answer.error = error;
    // libcurl keeps a pointer to the header list, so the list is freed only once the transfer is
    // over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

// The control port's commands leave out what a caller left empty.
QJsonObject object(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject result;
    // Just empty strings are dropped; a number 0 or false stays. A valor of "10.00" with an empty
    // txid becomes {"valor":"10.00"}.
    for (const auto& [name, value] : fields)
        if (!(value.isString() && value.toString().isEmpty()))
            result.insert(name, value);
    return result;
}

std::string compact(const QJsonObject& json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

QJsonValue parsed(const std::string& text)
{
    // Text that is not JSON gives a null document and so an empty object here. Looking up a name
    // in that gives an undefined value, which callers turn into an empty string or an empty array.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// A part of the rig in a session of its own, so that stopping it ends whatever it started;
// it dies with the test program too, should that crash.
class PspRig::Process {
public:
    Process(const QString& program, const QStringList& args, const QString& logFile, bool readOutput = false)
    {
        // This runs in the child before the program is loaded. setsid() makes the child's process
        // id its group id as well, which the destructor relies on to signal the whole group. The
        // death signal comes when the thread that started the child ends, so that thread has to
        // outlive the rig.
        process_.setChildProcessModifier([] {
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        // With readOutput, standard output stays on a pipe for the caller to read and just the
        // errors go to the log. Otherwise both go to the log, so no pipe can fill up unread and
        // block the program.
        if (readOutput) {
            process_.setStandardErrorFile(logFile, QIODevice::Append);
        } else {
            process_.setProcessChannelMode(QProcess::MergedChannels);
            process_.setStandardOutputFile(logFile, QIODevice::Append);
        }
        process_.start(program, args);
        if (!process_.waitForStarted(10000))
            throw std::runtime_error(program.toStdString() + " did not start: " + process_.errorString().toStdString());
    }

    ~Process()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        // The id is taken after the state check because processId() is 0 for a process that is not
        // running, and kill(0) would signal the test program's own group.
        const auto group = static_cast<pid_t>(process_.processId());
        // The negative id addresses the whole group, so helpers the program has started get the
        // signal too. They have 5 seconds to end before SIGKILL, which cannot be ignored.
        kill(-group, SIGTERM);
        if (!process_.waitForFinished(5000)) {
            kill(-group, SIGKILL);
            process_.waitForFinished(5000);
        }
    }

    bool running() const { return process_.state() == QProcess::Running; }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

PspRigFiles makePspRigFiles(const std::string& folder)
{
    const std::string certs = folder + '/';
    // The values are matched to the fields by position, so a new field in PspRigFiles needs its
    // value at the same place here. These are only names until the script below has run.
    PspRigFiles files = {certs + "ca.pem",
                         certs + "client.p12",
                         certs + "client-modern.p12",
                         "senha-do-rig",
                         certs + "client.pem",
                         certs + "client.key",
                         certs + "client-bundle.pem",
                         certs + "wrong-client.p12",
                         certs + "wrong-client.pem",
                         certs + "wrong-client.key",
                         certs + "expiring-client.p12",
                         certs + "expiring-client.pem",
                         certs + "expiring-client.key",
                         certs + "expired-client.p12",
                         certs + "expired-client.pem",
                         certs + "expired-client.key",
                         certs + "rsa-client.p12"};
    QProcess makeCerts;
    // The script gets the same password that the returned p12Password reports, so change it in one
    // place, above.
    makeCerts.start(kRigDir + "/make-certs.sh", {QString::fromStdString(folder), QString::fromStdString(files.p12Password)});
    if (!makeCerts.waitForFinished(60000) || makeCerts.exitStatus() != QProcess::NormalExit || makeCerts.exitCode() != 0)
        throw std::runtime_error("make-certs.sh failed: " + makeCerts.readAllStandardError().toStdString());
    return files;
}

PspRig::PspRig()
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the PSP rig");
    QDir(dir_.path()).mkpath(QStringLiteral("certs"));
    QDir(dir_.path()).mkpath(QStringLiteral("nginx-temp"));
    files_ = makePspRigFiles(path("certs"));
    // Base 36 writes the number with digits and lower-case letters only, which need no escaping in
    // a form or URL. Each rig draws its own secret.
    clientSecret_ = QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();

    startStandIn();
    startPrism();
    startNginx();
    reset();
}

// Defined here, where Process is a complete type, as the unique_ptr members need in order to
// delete it.
PspRig::~PspRig() = default;

void PspRig::startStandIn()
{
    standIn_ = std::make_unique<Process>(
        kPython,
        QStringList{kRigDir + "/psp_standin.py", "--client-id", QString::fromStdString(clientId()), "--client-secret",
                    QString::fromStdString(clientSecret_)},
        QString::fromStdString(path("standin.log")), true);
    QProcess& process = standIn_->process();
    // The two lines may come in either order, and the loop ends once both ports are known.
    // canReadLine() is asked first because both can arrive in one chunk, after which waiting for
    // new data would run into the timeout.
    while (!apiPort_ || !controlPort_) {
        if (!process.canReadLine() && !process.waitForReadyRead(30000))
            throw std::runtime_error(errorWithLogs("the stand-in PSP did not start", *this));
        const QByteArray line = process.readLine().trimmed();
        // "API 4001" gives 4001 from index 4 on, and "CONTROL 4002" gives 4002 from index 8.
        if (line.startsWith("API "))
            apiPort_ = line.mid(4).toInt();
        else if (line.startsWith("CONTROL "))
            controlPort_ = line.mid(8).toInt();
    }
}

void PspRig::startPrism()
{
    const QString prism = kRigDir + "/node_modules/.bin/prism";
    if (!QFile::exists(prism))
        throw std::runtime_error("Prism is not installed: run scripts/install-psp-test-deps.sh");
    // The port is chosen here, not by Prism, because the nginx configuration needs the number as
    // well.
    prismPort_ = freePort();
    prism_ = std::make_unique<Process>(
        prism,
        QStringList{"proxy", kRigDir + "/openapi.yaml", QStringLiteral("http://127.0.0.1:%1").arg(apiPort_), "--errors",
                    "--host", "127.0.0.1", "--port", QString::number(prismPort_)},
        QString::fromStdString(path("prism.log")));
    const bool listening = waitUntil([this] {
        // The log lies in this rig's own temporary folder, so the phrase cannot come from an
        // earlier run.
        return !prism_->running() || readLog("prism.log").find("Prism is listening on") != std::string::npos;
    });
    if (!listening || !prism_->running())
        throw std::runtime_error(errorWithLogs("Prism did not start", *this));
}

void PspRig::startNginx()
{
    nginxPort_ = freePort();
    QFile templateFile(kRigDir + "/nginx.conf.in");
    if (!templateFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read nginx.conf.in");
    // The order of the replacements does not matter: "@PORT@" does not match inside
    // "@STANDIN_PORT@" or "@PRISM_PORT@", where an underscore stands in front of PORT instead of
    // the @.
    const QByteArray config = templateFile.readAll()
                                  .replace("@DIR@", dir_.path().toUtf8())
                                  .replace("@PORT@", QByteArray::number(nginxPort_))
                                  .replace("@STANDIN_PORT@", QByteArray::number(apiPort_))
                                  .replace("@PRISM_PORT@", QByteArray::number(prismPort_));
    // QSaveFile puts the file in place only on commit(), so nginx, started afterwards, finds a
    // complete configuration. fileName() is the final path, not the temporary one.
    QSaveFile configFile(QString::fromStdString(path("nginx.conf")));
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config) != config.size() || !configFile.commit())
        throw std::runtime_error("cannot write nginx.conf");
    nginx_ = std::make_unique<Process>(
        QStringLiteral("/usr/sbin/nginx"),
        QStringList{"-p", dir_.path(), "-c", configFile.fileName(), "-e", QString::fromStdString(path("nginx-error.log"))},
        QString::fromStdString(path("nginx-error.log")));
    // Up once it answers a client with the rig's certificate (404 for /).
    const bool answering = waitUntil([this] {
        // Any HTTP status will do, as it shows that the TLS handshake with the client certificate
        // and the answer both worked. While nginx is not yet listening the status is 0 and the
        // wait goes on.
        return !nginx_->running() || http("GET", "https://127.0.0.1:" + std::to_string(nginxPort_) + "/", {}, &files_).status;
    });
    if (!answering || !nginx_->running())
        throw std::runtime_error(errorWithLogs("nginx did not start", *this));
}

std::string PspRig::baseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(nginxPort_) + "/v2";
}

std::string PspRig::rawBaseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(nginxPort_) + "/raw/v2";
}

std::string PspRig::tokenUrl() const
{
    return "https://127.0.0.1:" + std::to_string(nginxPort_) + "/oauth/token";
}

std::string PspRig::clientId() const
{
    return "dovrel-rig";
}

std::string PspRig::clientSecret() const
{
    return clientSecret_;
}

const PspRigFiles& PspRig::files() const
{
    return files_;
}

std::string PspRig::path(const std::string& name) const
{
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

// POSTs json to the control port, or GETs path when json is empty; the answer's body.
std::string PspRig::control(const std::string& path, const std::string& json) const
{
    const std::string url = "http://127.0.0.1:" + std::to_string(controlPort_) + path;
    const HttpAnswer answer = http(json.empty() ? "GET" : "POST", url, json);
    if (answer.status != 200)
        throw std::runtime_error("stand-in PSP control " + path + ": " + std::to_string(answer.status) + " "
                                 + answer.error + answer.body);
    return answer.body;
}

void PspRig::reset()
{
    control("/reset");
    prismViolations(); // waits until the logs hold every request so far
    // The offsets are taken after the wait above, so late entries of earlier requests fall before
    // them. With 5000 bytes in prism.log now, later reads begin at byte 5000.
    prismLogStart_ = QFileInfo(QString::fromStdString(path("prism.log"))).size();
    accessLogStart_ = QFileInfo(QString::fromStdString(path("nginx-access.log"))).size();
}

std::string PspRig::addPayment(const PspPayment& payment)
{
    // Fields left empty are missing from the command, not sent as empty strings, because object()
    // drops them.
    const QJsonObject request = object({{"valor", QString::fromStdString(payment.valor)},
                                        {"txid", QString::fromStdString(payment.txid)},
                                        {"infoPagador", QString::fromStdString(payment.infoPagador)},
                                        {"horario", QString::fromStdString(payment.horario)}});
    return parsed(control("/payments", compact(request)))["endToEndId"].toString().toStdString();
}

std::vector<std::string> PspRig::addPayments(int count, const std::string& valor, const std::string& horario,
                                             double stepSeconds)
{
    // count and stepSeconds are numbers and so are always sent, even when 0; valor and horario are
    // left out when empty.
    const QJsonObject request = object({{"count", count},
                                        {"valor", QString::fromStdString(valor)},
                                        {"horario", QString::fromStdString(horario)},
                                        {"stepSeconds", stepSeconds}});
    std::vector<std::string> ids;
    for (const QJsonValue& id : parsed(control("/payments/bulk", compact(request)))["endToEndIds"].toArray())
        ids.push_back(id.toString().toStdString());
    return ids;
}

std::string PspRig::payCharge(const std::string& txid, const std::string& valor, const std::string& infoPagador)
{
    const QJsonObject request = object(
        {{"valor", QString::fromStdString(valor)}, {"infoPagador", QString::fromStdString(infoPagador)}});
    // txid goes into the path as it stands, so it may hold only characters that a URL path allows.
    return parsed(control("/charges/" + txid + "/pay", compact(request)))["endToEndId"].toString().toStdString();
}

void PspRig::removeCharge(const std::string& txid)
{
    control("/charges/" + txid + "/remove");
}

void PspRig::expireTokens()
{
    control("/tokens/expire");
}

void PspRig::failNext(int status, int count, std::optional<int> retryAfterSeconds, FailureTarget target)
{
    QJsonObject request = object(
        {{"status", status}, {"count", count}, {"on", target == FailureTarget::Api ? "api" : "token"}});
    // Without a value the command has no retryAfter at all, whereas a given 0 is sent as 0.
    if (retryAfterSeconds)
        request.insert("retryAfter", *retryAfterSeconds);
    control("/failures", compact(request));
}

void PspRig::holdNext(double seconds, int count)
{
    control("/holds", compact(object({{"seconds", seconds}, {"count", count}})));
}

void PspRig::serveRaw(const std::string& body, int status, const std::string& contentType, const std::string& path)
{
    QJsonObject request = object({{"body", QString::fromStdString(body)},
                                  {"status", status},
                                  {"contentType", QString::fromStdString(contentType)}});
    if (!path.empty())
        request.insert("path", QString::fromStdString(path));
    control("/raw", compact(request));
}

void PspRig::setClockOffset(double offsetSeconds)
{
    // An offset of 0 is sent like any other number, which lets a test set the offset back.
    control("/clock", compact(object({{"offsetSeconds", offsetSeconds}})));
}

std::vector<PspRequest> PspRig::requests() const
{
    std::vector<PspRequest> result;
    // The {} is an empty std::string, not the JSON text "{}", so control() sends a GET.
    for (const QJsonValue& entry : parsed(control("/requests", {})).toArray()) {
        const QJsonObject request = entry.toObject();
        result.push_back({request["method"].toString().toStdString(), request["path"].toString().toStdString(),
                          request["query"].toString().toStdString(), request["authorization"].toBool(),
                          request["body"].toString().toStdString()});
    }
    return result;
}

// The stored offsets do not move here, so a second call without reset() returns the same
// violations again, plus newer ones. Those from the nginx log come first and those from Prism's
// log after them, so the list is not in order of time.
std::vector<PrismViolation> PspRig::prismViolations()
{
    // A request of its own through nginx to Prism, which answers it (404: no such path) without
    // the stand-in: once both have logged it, each has logged every request before it (each
    // handles one at a time and logs a request as it ends).
    const std::string marker = kSyncPath + std::to_string(++syncCount_);
    // The counter gives each call its own marker, so an entry from an earlier call cannot end this
    // wait.
    const HttpAnswer sync = http("GET", baseUrl() + marker, {}, &files_);
    const bool logged = sync.status == 404 && waitUntil([&] {
        // The space and the quote after the marker keep "/rig-sync/1" from matching an entry for
        // "/rig-sync/12".
        return readLog("prism.log", prismLogStart_).find("get " + marker + " ") != std::string::npos
               && readLog("nginx-access.log", accessLogStart_).find("/v2" + marker + "\"") != std::string::npos;
    }, std::chrono::seconds(10));
    if (!logged)
        throw std::runtime_error(errorWithLogs("the rig's logs did not catch up: " + std::to_string(sync.status) + " "
                                               + sync.error, *this));

    std::vector<PrismViolation> violations;
    // Answers Prism refused or passed with a warning: its sl-violations header, which nginx logs.
    for (const QString& line : QString::fromStdString(readLog("nginx-access.log", accessLogStart_)).split('\n')) {
        // A line that is not a JSON object, such as the empty piece after the last newline, parses
        // to an empty object and is skipped below.
        const QJsonObject entry = QJsonDocument::fromJson(line.toUtf8()).object();
        const QString found = entry["violations"].toString();
        if (found.isEmpty())
            continue;
        const std::string request = (entry["method"].toString() + ' ' + entry["uri"].toString()).toStdString();
        const QJsonDocument list = QJsonDocument::fromJson(found.toUtf8());
        // In this case list.array() is empty, so the loop below adds nothing and the text is
        // reported once, as it came.
        if (!list.isArray()) // "Too many violations! ..." cut to a header's size
            violations.push_back({request, "Error", found.toStdString()});
        for (const QJsonValue& value : list.array()) {
            const QJsonObject violation = value.toObject();
            // A location of ["response", "body"] with the message "is required" becomes
            // "response.body: is required".
            QStringList where;
            for (const QJsonValue& part : violation["location"].toArray())
                where << part.toString();
            violations.push_back({request, violation["severity"].toString().toStdString(),
                                  (where.join('.') + ": " + violation["message"].toString()).toStdString()});
        }
    }
    // Requests Prism refused (an invalid request, no token): only its log says so.
    const std::string refused = "Request terminated with error: ";
    for (const QString& line : QString::fromStdString(readLog("prism.log", prismLogStart_)).split('\n')) {
        const std::string text = line.toStdString();
        const size_t at = text.find(refused);
        const size_t server = text.find("[HTTP SERVER] ");
        // A line counts only if it has both markers and does not mention #VIOLATIONS.
        if (at == std::string::npos || server == std::string::npos || text.find("#VIOLATIONS") != std::string::npos)
            continue;
        // "[HTTP SERVER] " is 14 characters long. In "[HTTP SERVER] get /cob/7 ..." the request
        // starts at 14, its path at 18, and the next space is at 24, so the 10 characters "get
        // /cob/7" are reported.
        const size_t requestStart = server + 14;
        const size_t pathStart = text.find(' ', requestStart) + 1;
        // The sync requests are answered with 404 by Prism itself and must not count as
        // violations. Comparing the prefix also drops those of earlier calls.
        if (text.compare(pathStart, kSyncPath.size(), kSyncPath) == 0)
            continue;
        const size_t requestEnd = text.find(' ', pathStart);
        violations.push_back({text.substr(requestStart, requestEnd - requestStart), "Error", text.substr(at + refused.size())});
    }
    return violations;
}

std::string PspRig::readLog(const std::string& name, long long from) const
{
    QFile file(QString::fromStdString(path(name)));
    // from is an offset in bytes. A log that does not exist yet reads as empty, so callers can
    // poll for text before the program has created the file.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return file.readAll().toStdString();
}

std::string PspRig::logs() const
{
    std::string text;
    for (const char* name : {"nginx-error.log", "nginx-access.log", "prism.log", "standin.log"}) {
        QStringList lines = QString::fromStdString(readLog(name)).split('\n');
        constexpr qsizetype kLast = 80;
        // Of 200 pieces this keeps those from index 120 on. A newline at the end of the log adds
        // an empty last piece, which counts as one of the 80.
        if (lines.size() > kLast)
            lines = lines.mid(lines.size() - kLast);
        text += std::string("==== ") + name + " (last lines) ====\n" + lines.join('\n').toStdString() + "\n";
    }
    return text;
}

void PrintTo(const PrismViolation& violation, std::ostream* out)
{
    *out << violation.severity << " in " << violation.request << ": " << violation.message;
}
