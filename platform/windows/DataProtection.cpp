// Windows' data protection API in the current user's scope: the system keeps the key, bound to
// the user's logon secret, so another user or machine cannot open the result. No extra entropy,
// so the user's own tools (CryptUnprotectData) can open what Dovrel stored.
#include "platform/DataProtection.h"

#include <windows.h>
#include <dpapi.h>

const char kDataProtectionMarker[] = "dovrel-dpapi:";

namespace {

DATA_BLOB blobOf(std::string_view data)
{
    return {DWORD(data.size()), reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
}

std::string takeBlob(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::optional<std::string> protectForUser(std::string_view plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, L"Dovrel", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

std::optional<std::string> unprotectForUser(std::string_view sealed)
{
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

std::filesystem::path userProtectionKeyFile()
{
    return {};
}
