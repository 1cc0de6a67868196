// When a client certificate ends, read from real files that openssl made (the PSP rig's, one
// valid for a year, one ending in 10 days, one ended in 2020), and the warning that tells it.
// The suite runs in Brasília's time (TZ=BRT3): an end at midnight UTC is the day before there.
#include "net/CertificateExpiry.h"
#include "tests/support/PspRig.h"

#include <QDate>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using Clock = std::chrono::system_clock;

// The openssl files are made once and shared by the tests in this suite, which only read them. A
// test that changed or removed one would affect those that run after it.
class CertificateExpiryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder must exist before the files are made, as they are written into it.
        folder_ = std::make_unique<QTemporaryDir>();
        files_ = makePspRigFiles(folder_->path().toStdString());
    }
    // Resetting the pointer destroys the QTemporaryDir, which deletes the folder from disk, so the
    // paths in files_ lead nowhere afterwards.
    static void TearDownTestSuite() { folder_.reset(); }

    // Works out the format from the file itself, so a case that needs a mismatched format has to
    // build its ClientCertificate by hand.
    static ClientCertificate certificate(const std::string& file, const std::string& password = {})
    {
        return {file, {}, password, clientCertificateFormatOf(file)};
    }
    // Reads the end from the file and compares it with the real clock. A file that can't be read
    // throws here instead of giving nullopt.
    static std::optional<std::string> warningOf(const ClientCertificate& file)
    {
        return certificateExpiryWarning(certificateValidUntil(file), Clock::now());
    }
    // Counts from today's local date, because the warning also shows the end as a local date.
    static std::string inDays(int days)
    {
        return QDate::currentDate().addDays(days).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    }

    // Static because SetUpTestSuite runs before any test object exists.
    static inline std::unique_ptr<QTemporaryDir> folder_;
    static inline PspRigFiles files_;
};

// The files ending in 10 days were made moments earlier, so slightly less than 10 days remain. The
// count rounds up, hence "em 10 dias".
TEST_F(CertificateExpiryTest, EachFormIsReadAndWarnedOfOnlyNearItsEnd)
{
    const struct {
        const char* name;
        ClientCertificate file;
        std::optional<std::string> says; // none: no warning
    } cases[] = {
        {"p12 for a year", certificate(files_.clientP12, files_.p12Password), std::nullopt},
        {"p12 with AES", certificate(files_.clientModernP12, files_.p12Password), std::nullopt},
        {"PEM", certificate(files_.clientCert), std::nullopt},
        {"PEM with its key", certificate(files_.clientBundle), std::nullopt},
        {"p12 ending in 10 days", certificate(files_.expiringClientP12, files_.p12Password),
         "O certificado do cliente vence em " + inDays(10) + " (em 10 dias): peça um novo ao banco antes disso"},
        {"PEM ending in 10 days", certificate(files_.expiringClientCert), "vence em " + inDays(10) + " (em 10 dias)"},
        {"p12 ended in 2020", certificate(files_.expiredClientP12, files_.p12Password),
         "O certificado do cliente venceu em 31/01/2020: peça um novo ao banco"},
        {"PEM ended in 2020", certificate(files_.expiredClientCert), "venceu em 31/01/2020"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto warning = warningOf(c.file);
        // With no warning, value_or gives "none", so the match fails with a readable message
        // instead of reading an empty optional.
        if (c.says)
            EXPECT_THAT(warning.value_or("none"), HasSubstr(*c.says));
        else
            EXPECT_EQ(warning, std::nullopt);
    }
    // No warning only shows that the end is far off, so the date itself is checked too. A day's
    // slack each side of 365 covers the time since the file was made.
    const auto year = certificateValidUntil(certificate(files_.clientP12, files_.p12Password)) - Clock::now();
    EXPECT_GT(year, std::chrono::days(364));
    EXPECT_LT(year, std::chrono::days(366));
}

// Each message must name the file as well as the reason, so both parts are matched separately.
TEST_F(CertificateExpiryTest, AFileThatCannotBeReadSaysWhy)
{
    const struct {
        const char* name;
        ClientCertificate file;
        // For the missing file this is just the end of its path and the colon, leaving the wording
        // of the reason open.
        const char* says;
    } cases[] = {
        {"wrong password", certificate(files_.clientP12, "outra senha"), "a senha do certificado não o abre"},
        {"no password", certificate(files_.clientP12), "a senha do certificado não o abre"},
        {"no such file", certificate(files_.clientP12 + ".sumiu", files_.p12Password), ".p12.sumiu: "},
        {"a key where the certificate should be", certificate(files_.clientKey), "não há um certificado PEM nele"},
        {"PEM named .p12", {files_.clientCert, {}, {}, ClientCertificateFormat::Pkcs12}, "não é um arquivo PKCS#12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            certificateValidUntil(c.file);
            // Reached only when the read didn't throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr("Não foi possível ler o certificado do cliente " + c.file.file));
            EXPECT_THAT(error.what(), HasSubstr(c.says));
        }
    }
}

// Needs no files: both instants are passed in, so the limits can be tested to the second.
TEST(CertificateExpiryWarning, CountsWholeDaysLeftUpToThirty)
{
    // 15:00 in Brasília on 10/03/2026.
    const Clock::time_point now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + 18h;
    // A started day counts as whole: 1 day and 1 s gives 2, and 1 s gives 1. Exactly 30 days still
    // warns, one second more doesn't, and 0 s left already counts as ended. The date follows the
    // local clock: 15:00 plus 8 h is 23:00 on the 10th, while 9 h reaches 00:00 on the 11th,
    // though both are "em 1 dia".
    const struct {
        Clock::duration left;
        const char* says; // nullptr: no warning
    } cases[] = {
        {std::chrono::days(31), nullptr},
        {std::chrono::days(30) + 1s, nullptr},
        {std::chrono::days(30), "vence em 09/04/2026 (em 30 dias)"},
        {std::chrono::days(1) + 1s, "vence em 11/03/2026 (em 2 dias)"},
        {8h, "vence em 10/03/2026 (em 1 dia)"},
        {9h, "vence em 11/03/2026 (em 1 dia)"}, // past midnight in Brasília
        {1s, "(em 1 dia)"},
        {0s, "venceu em 10/03/2026"},
        {-std::chrono::days(400), "venceu em 03/02/2025"},
    };
    for (const auto& c : cases) {
        // The cases have no names, so a failure is identified by its seconds left, such as 28800
        // for 8 h.
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(c.left).count());
        const auto warning = certificateExpiryWarning(now + c.left, now);
        if (c.says)
            EXPECT_THAT(warning.value_or("none"), HasSubstr(c.says));
        else
            EXPECT_EQ(warning, std::nullopt);
    }
}

} // namespace
