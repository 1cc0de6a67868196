// AES-256-GCM under a random key kept for the user alone in their data folder (mode 0600, the
// folder 0700): nonce, ciphertext and tag, with the marker as associated data.
#include "platform/DataProtection.h"

#include "platform/FileStore.h"
#include "platform/Folders.h"
#include "platform/linux/FileDescriptor.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

// Also authenticated as associated data, so changing this text makes values sealed earlier fail to
// open.
const char kDataProtectionMarker[] = "dovrel-aes256gcm:";

namespace {

constexpr std::size_t kKeySize = 32;
// Nonce and tag sizes fix the sealed layout: 10 bytes of text become 12 + 10 + 16 = 38 bytes.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const std::string_view kMarker = kDataProtectionMarker;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The states stay apart because loadOrCreateKey makes a new key for Missing and Damaged but gives
// up on Unreadable.
enum class KeyFile { Missing, Unreadable, Damaged, Valid };

// key is filled only when state is Valid.
struct StoredKey {
    KeyFile state;
    std::string key;
};

StoredKey readKey(const fs::path& path)
{
    std::error_code error;
    // A failed status check also reads as Missing. createKey then links without overwriting, so a
    // key that does exist survives.
    if (!fs::exists(path, error))
        return {KeyFile::Missing, {}};
    ReadResult read = readWholeFile(path);
    if (!read.content)
        return {KeyFile::Unreadable, {}};
    // Length is the only test of a key: any 32 bytes count as Valid, and a wrong key shows up only
    // when decryption fails.
    if (read.content->size() != kKeySize)
        return {KeyFile::Damaged, {}};
    return {KeyFile::Valid, std::move(*read.content)};
}

StoredKey loadKey()
{
    return readKey(userProtectionKeyFile());
}

// The key is written whole to a private temporary file and only then put in place, so a
// crash never leaves a short key behind. A new key is linked in (O_EXCL-like: two processes
// racing on first use agree on one key); a damaged one, which can decrypt nothing, is replaced.
std::optional<std::string> createKey(const fs::path& path, bool replaceDamaged)
{
    if (!makePrivateFolder(path.parent_path()))
        return std::nullopt;
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(kKeySize)) != 1)
        return std::nullopt;
    // Beside the key file, because link and rename work only within one filesystem. mkstemp
    // replaces the six X's in this buffer with the name it chose.
    std::string temporary = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data())); // mode 0600
    if (!fd.valid())
        return std::nullopt;
    // A short write counts as failure, and the flush comes before the key gets its final name, so
    // that name does not lead to data still missing from the disk.
    const bool written = ::write(fd.get(), key.data(), kKeySize) == ssize_t(kKeySize) && ::fsync(fd.get()) == 0;
    const bool closed = fd.close();
    // Whatever the outcome, the temporary name is unlinked: after link it is a second name for the
    // key, after rename it is already gone.
    bool placed = false;
    if (written && closed)
        placed = replaceDamaged ? ::rename(temporary.c_str(), path.c_str()) == 0
                                : ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (!placed)
        return std::nullopt;
    return key;
}

std::optional<std::string> loadOrCreateKey()
{
    const StoredKey stored = loadKey();
    switch (stored.state) {
    case KeyFile::Valid:
        return stored.key;
    case KeyFile::Unreadable:
        return std::nullopt; // never replace a key other passwords may depend on
    case KeyFile::Missing:
    case KeyFile::Damaged:
        break;
    }
    const fs::path path = userProtectionKeyFile();
    if (auto key = createKey(path, stored.state == KeyFile::Damaged))
        return key;
    // link fails when the name exists, so the loser of a first-use race takes the winner's key
    // here instead of its own, which was never stored and could not be loaded again.
    const StoredKey raced = readKey(path); // another process created it meanwhile
    if (raced.state == KeyFile::Valid)
        return raced.key;
    return std::nullopt;
}

auto bytes(std::string& data) { return reinterpret_cast<unsigned char*>(data.data()); }
auto bytes(std::string_view data) { return reinterpret_cast<const unsigned char*>(data.data()); }

std::optional<std::string> encrypt(const std::string& key, std::string_view plain)
{
    // One buffer sized up front for nonce, ciphertext and tag; GCM adds no padding, so the
    // ciphertext is as long as plain.
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    unsigned char* nonce = bytes(out);
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + plain.size();
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order is what GCM needs: nonce, key, associated data, text, final step, then the tag,
    // which exists only after the final step. The nonce is drawn anew for each call because
    // repeating one under the same key breaks GCM. The null output pointer makes the first update
    // authenticate the marker without writing anything.
    if (!context || RAND_bytes(nonce, kNonceSize) != 1
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(kMarker), int(kMarker.size())) != 1
        || EVP_EncryptUpdate(context.get(), cipher, &length, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), cipher + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
        return std::nullopt;
    return out;
}

// sealed is a copy because EVP_CTRL_GCM_SET_TAG takes a non-const pointer.
std::optional<std::string> decrypt(const std::string& key, std::string sealed)
{
    // Exactly 28 bytes is valid and opens to an empty text; anything shorter would make cipherSize
    // negative.
    if (sealed.size() < std::size_t(kNonceSize + kTagSize))
        return std::nullopt;
    const int cipherSize = int(sealed.size()) - kNonceSize - kTagSize;
    unsigned char* nonce = bytes(sealed);
    unsigned char* cipher = nonce + kNonceSize;
    unsigned char* tag = cipher + cipherSize;
    std::string plain(std::size_t(cipherSize), '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The tag must be set before EVP_DecryptFinal_ex, which compares it. Until that call succeeds
    // the bytes in plain are unauthenticated, so they are returned only afterwards.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(kMarker), int(kMarker.size())) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plain), &length, cipher, cipherSize) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

} // namespace

fs::path userProtectionKeyFile()
{
    return userDataFolder(DOVREL_APP_NAME) / "password.key";
}

std::optional<std::string> protectForUser(std::string_view plain)
{
    const auto key = loadOrCreateKey();
    if (!key)
        return std::nullopt;
    return encrypt(*key, plain);
}

// Loads the key but never creates one, since a new key could open nothing that was sealed before.
std::optional<std::string> unprotectForUser(std::string_view sealed)
{
    const StoredKey key = loadKey();
    if (key.state != KeyFile::Valid)
        return std::nullopt;
    return decrypt(key.key, std::string(sealed));
}
