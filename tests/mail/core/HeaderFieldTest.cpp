/*
 * Folds a range of subject values into mail header fields and reads each one back. The single
 * parameterised test first checks what holds for each field: line ends, leading blanks, length and
 * plain ASCII. It then unfolds the field and either compares it directly or decodes its encoded
 * words, as the case's encoded flag says. Both ways must give back the exact value.
 */
#include "mail/core/HeaderField.h"

#include <QByteArrayList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* name;
    QString value;
    bool encoded;  // goes out as encoded words
};
// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// Repeats once more than the division gives, then cuts: 38 characters to 1200 is 32 times, 1216,
// cut back to 1200. Length counts UTF-16 units, so a cut inside an emoji would break it; 200 is a
// multiple of that piece's 5 units.
QString repeatedTo(const QString& piece, int length)
{
    return piece.repeated(length / piece.size() + 1).left(length);
}

class HeaderFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(HeaderFieldTest, FoldsIntoShortLinesThatUnfoldOrDecodeToTheValue)
{
    const FieldCase& param = GetParam();
    const QByteArray field = foldedHeaderField("Subject", param.value);
    const QByteArrayList lines = field.split('\n');

    ASSERT_TRUE(field.startsWith("Subject: "));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Splitting at the line feed leaves the carriage return on each line but the last; it does
        // not count towards the 78.
        const QByteArray line = i + 1 < lines.size() ? lines[i].chopped(1) : lines[i];
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(lines[i].endsWith('\r')) << "line " << i;
        }
        if (i > 0) {
            EXPECT_TRUE(line.startsWith(' ') || line.startsWith('\t')) << "line " << i;
        }
        EXPECT_LE(line.size(), 78) << line.toStdString();
        for (char c : line)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "line " << i;
    }

    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    // Skips the 9 characters of "Subject: " and removes only the line breaks, as the blanks after
    // them belong to the value.
    const QString unfolded = QString::fromLatin1(field.mid(9)).remove(QStringLiteral("\r\n"));
    if (!param.encoded) {
        EXPECT_FALSE(unfolded.contains(QStringLiteral("=?")));
        EXPECT_EQ(unfolded, param.value);
        return;
    }
    // Encoded words, separated by folding blanks only; each at most 75 characters and
    // whole UTF-8 characters on its own.
    QString decoded;
    qsizetype at = 0;
    for (auto match = word.globalMatch(unfolded); match.hasNext();) {
        const auto m = match.next();
        EXPECT_TRUE(unfolded.mid(at, m.capturedStart() - at).trimmed().isEmpty());
        at = m.capturedEnd();
        EXPECT_LE(m.capturedLength(), 75);
        // A new decoder for each word, so a character split between two words shows up as an
        // error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoded += utf8.decode(QByteArray::fromBase64(m.captured(1).toLatin1()));
        EXPECT_FALSE(utf8.hasError()) << m.captured().toStdString();
    }
    EXPECT_EQ(at, unfolded.size());
    EXPECT_EQ(decoded, param.value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HeaderFieldTest,
    testing::Values(FieldCase{"Short", "Teste de envio de QrCode PIX via e-mail", false},
                    FieldCase{"LongAscii", repeatedTo("Pedido 12 da loja, pagamento via PIX; ", 1200), false},
                    FieldCase{"RunsOfBlanks", repeatedTo("a    b ", 300), false},
                    FieldCase{"AsciiWordTooLongForALine", "ver " + QString(90, QLatin1Char('x')), true},
                    FieldCase{"LooksLikeAnEncodedWord", "=?UTF-8?B?YQ==?=", true},
                    FieldCase{"EdgeBlanks", "  nas pontas ", true},
                    FieldCase{"ControlCharacter", "a\tb", true},
                    FieldCase{"Accented", "Cobrança à vista", true},
                    FieldCase{"LongAccented", repeatedTo("Cobrança de ação promocional à vista ", 400), true},
                    FieldCase{"ThreeByteCharacters", repeatedTo(QStringLiteral("支付二维码"), 200), true},
                    FieldCase{"FourByteCharacters", repeatedTo(QStringLiteral("💸😀a"), 200), true},
                    FieldCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
