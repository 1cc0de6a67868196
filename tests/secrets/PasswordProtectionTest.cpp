/*
 * Checks that a protected password opens again only with the key that sealed it, and that plain or
 * damaged values get a defined answer. The tests share one key file on disk, which some of them
 * delete or empty. Each test that needs a key therefore calls protectPassword first, which makes a
 * new one when no whole key is there.
 */
#include "secrets/PasswordProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(PasswordProtectionTest, RoundTripsUnderAPrivateKey)
{
    const QString password = QStringLiteral("s3nha com espaço e ç");
    const auto stored = protectPassword(password);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->startsWith(QLatin1String(kProtectedPasswordMarker)));
    EXPECT_FALSE(stored->contains(QStringLiteral("s3nha")));
    EXPECT_EQ(unprotectPassword(*stored), password);

    const auto again = protectPassword(password);
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*again, *stored); // a fresh nonce each time
    EXPECT_EQ(unprotectPassword(*again), password);

    // Qt reports the current user's rights beside the owner's, so a file only its owner can read
    // and write shows all four flags.
    EXPECT_EQ(QFile::permissions(passwordKeyFile()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                         | QFile::WriteUser);
    EXPECT_EQ(QFile(passwordKeyFile()).size(), 32);
}

TEST(PasswordProtectionTest, ReadsValuesWithoutTheMarkerAsClearText)
{
    EXPECT_EQ(unprotectPassword(QStringLiteral("antiga")), QStringLiteral("antiga"));
    // An empty password comes back as an empty string, not as nullopt, which would compare unequal
    // here.
    EXPECT_EQ(unprotectPassword(QString()), QString());
    EXPECT_EQ(protectPassword(QString()), QString());
}

TEST(PasswordProtectionTest, RejectsValuesItCannotOpen)
{
    const QString marker = QLatin1String(kProtectedPasswordMarker);
    const auto stored = protectPassword(QStringLiteral("segredo"));
    ASSERT_TRUE(stored.has_value());
    QString tampered = *stored;
    const qsizetype last = tampered.size() - 3; // inside the tag, before any padding
    // The replacement always differs from the old letter and is still valid Base64, so the value
    // fails when it is opened, not when it is decoded.
    tampered[last] = tampered[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // The other values have nothing after the marker, a character outside Base64, and only three
    // decoded bytes, too few for a nonce and a tag.
    for (const QString& value : {tampered, marker, marker + QStringLiteral("not*base64"), marker + QStringLiteral("AAAA")})
        EXPECT_FALSE(unprotectPassword(value).has_value()) << value.toStdString();

    // Another user's key: the value no longer opens.
    ASSERT_TRUE(QFile::remove(passwordKeyFile()));
    // Creates the new key. Without this call the old value would fail merely because there was no
    // key at all.
    ASSERT_TRUE(protectPassword(QStringLiteral("outra")).has_value());
    EXPECT_FALSE(unprotectPassword(*stored).has_value());
}

// A key file cut short (a crash or a full disk while it was written elsewhere) can open
// nothing; it is replaced instead of blocking every later password.
TEST(PasswordProtectionTest, ReplacesAKeyFileThatHoldsNoWholeKey)
{
    ASSERT_TRUE(protectPassword(QStringLiteral("primeira")).has_value());
    QFile keyFile(passwordKeyFile());
    // Truncating leaves an existing file of zero bytes, a different case from the removed file
    // above.
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    keyFile.close();

    const auto stored = protectPassword(QStringLiteral("segunda"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(unprotectPassword(*stored), QStringLiteral("segunda"));
    EXPECT_EQ(QFile(passwordKeyFile()).size(), 32);
    EXPECT_EQ(QFile::permissions(passwordKeyFile()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

} // namespace
