/*
 * Seals the password with AES-256-GCM for storage as text and opens it again. Both directions
 * share one key file: sealing creates it on first use or replaces it when damaged, while opening
 * only reads it. The marker in front tells sealed values from plain ones and is also authenticated
 * with the ciphertext, so a change to its text makes values sealed before impossible to open.
 * Failures come back as nullopt, without a reason.
 */
#include "mail/core/PasswordProtection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// AES-256 takes a 32-byte key. The nonce length is OpenSSL's default for GCM, so no call sets it.
// Values already stored depend on all three sizes.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const QByteArray& marker()
{
    static const QByteArray bytes(kProtectedPasswordMarker);
    return bytes;
}

// The state decides what loadOrCreateKey may do: Missing and Damaged lead to a new key, Unreadable
// to failure.
enum class KeyFile { Missing, Unreadable, Damaged, Valid };

struct StoredKey {
    KeyFile state;
    QByteArray key;
};

StoredKey readKey(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {KeyFile::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {KeyFile::Unreadable, {}};
    // Asks for one byte more than a key has, so that a file that is too long shows: it yields 33
    // bytes and counts as damaged, as does a short one.
    QByteArray key = file.read(kKeySize + 1);
    if (key.size() != kKeySize)
        return {KeyFile::Damaged, {}};
    return {KeyFile::Valid, key};
}

// The key is written whole to a private temporary file and only then put in place, so a
// crash never leaves a short key behind. A new key is linked in (O_EXCL-like: two processes
// racing on first use agree on one key); a damaged one, which can decrypt nothing, is replaced.
std::optional<QByteArray> createKey(const QString& path, bool replaceDamaged)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::nullopt;
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        return std::nullopt;
    const QByteArray nativePath = QFile::encodeName(path);
    // The temporary file sits in the key's own directory because link and rename work only within
    // one file system.
    QByteArray temporary = nativePath + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        return std::nullopt;
    // The bytes are flushed before the file gets its real name; otherwise a power cut could leave
    // the name in place without its content.
    const bool written = ::write(fd, key.constData(), kKeySize) == kKeySize && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // link fails when the name exists, so a key made meanwhile by another process survives; rename
    // overwrites. The unlink afterwards drops the spare name that link leaves, or the file of a
    // failed attempt; after a rename it finds nothing.
    bool placed = false;
    if (written && closed)
        placed = replaceDamaged ? ::rename(temporary.constData(), nativePath.constData()) == 0
                                : ::link(temporary.constData(), nativePath.constData()) == 0;
    ::unlink(temporary.constData());
    if (!placed)
        return std::nullopt;
    return key;
}

std::optional<QByteArray> loadOrCreateKey()
{
    const QString path = passwordKeyFile();
    const StoredKey stored = readKey(path);
    switch (stored.state) {
    case KeyFile::Valid:
        return stored.key;
    case KeyFile::Unreadable:
        return std::nullopt; // never replace a key other passwords may depend on
    case KeyFile::Missing:
    case KeyFile::Damaged:
        break;
    }
    if (auto key = createKey(path, stored.state == KeyFile::Damaged))
        return key;
    const StoredKey raced = readKey(path); // another process created it meanwhile
    if (raced.state == KeyFile::Valid)
        return raced.key;
    return std::nullopt;
}

auto bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
auto bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

// The result is nonce, ciphertext and tag in a row: an 8-byte password gives 12 + 8 + 16 = 36
// bytes, or 48 Base64 characters. GCM must not repeat a nonce under the same key, hence a random
// one for each call.
std::optional<QByteArray> encrypt(const QByteArray& key, const QByteArray& plain)
{
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    unsigned char* nonce = bytes(out);
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + plain.size();
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // An update without an output buffer takes its input as associated data: the marker is
    // authenticated but not encrypted. decrypt has to pass the same bytes.
    if (!context || RAND_bytes(nonce, kNonceSize) != 1
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(marker()), int(marker().size())) != 1
        || EVP_EncryptUpdate(context.get(), cipher, &length, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), cipher + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        return std::nullopt;
    return out;
}

// sealed is taken by value because data() detaches it, which leaves the caller's bytes alone.
std::optional<QByteArray> decrypt(const QByteArray& key, QByteArray sealed)
{
    // Without this check cipherSize could go negative. Exactly 28 bytes means an empty ciphertext.
    if (sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const int cipherSize = int(sealed.size()) - kNonceSize - kTagSize;
    unsigned char* nonce = bytes(sealed);
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + cipherSize;
    QByteArray plain(cipherSize, '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The tag is set before the final call, which verifies it; plain is returned only after that,
    // so a wrong key or an altered byte gives nullopt and no text.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(marker()), int(marker().size())) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipher, cipherSize) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

} // namespace

QString passwordKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/dovrel/password.key");
}

std::optional<QString> protectPassword(const QString& password)
{
    // Returns before the key is touched, so an empty password creates no key file.
    if (password.isEmpty())
        return QString();
    const auto key = loadOrCreateKey();
    if (!key)
        return std::nullopt;
    const auto sealed = encrypt(*key, password.toUtf8());
    if (!sealed)
        return std::nullopt;
    return QString::fromLatin1(marker() + sealed->toBase64());
}

std::optional<QString> unprotectPassword(const QString& stored)
{
    if (!stored.startsWith(QLatin1String(marker())))
        return stored;
    // Strict decoding makes a stray character a failure instead of skipping it.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(marker().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Uses readKey and not loadOrCreateKey: a fresh key could not open a value sealed under
    // another one.
    const StoredKey key = readKey(passwordKeyFile());
    if (!decoded || key.state != KeyFile::Valid)
        return std::nullopt;
    const auto plain = decrypt(key.key, *decoded);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}
