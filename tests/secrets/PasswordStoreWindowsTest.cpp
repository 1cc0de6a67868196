// On Windows the password is kept in Config.cfg, sealed for the user by the system's data
// protection: what Dovrel stores opens with the system's own call, as any tool of the user's may.
#include "secrets/PasswordStore.h"
#include "platform/DataProtection.h"

#include <gtest/gtest.h>

#include <cstring>

#include <windows.h>
#include <wincrypt.h>

TEST(PasswordStoreWindows, TheStoredValueOpensWithCryptUnprotectData)
{
    PasswordStore store;
    const QString password = QStringLiteral("s3nh@ da Conceição");
    const std::optional<QString> stored = store.save(password);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->startsWith(QLatin1String(kDataProtectionMarker))) << stored->toStdString();
    EXPECT_FALSE(stored->contains(QStringLiteral("s3nh@")));
    EXPECT_EQ(store.takeMessage(), std::nullopt);

    QByteArray sealed = QByteArray::fromBase64(stored->mid(int(std::strlen(kDataProtectionMarker))).toLatin1());
    DATA_BLOB in{DWORD(sealed.size()), reinterpret_cast<BYTE*>(sealed.data())};
    DATA_BLOB out{};
    ASSERT_TRUE(::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(out.pbData), int(out.cbData)), password);
    ::LocalFree(out.pbData);

    EXPECT_EQ(PasswordStore().load(*stored), password);
}
