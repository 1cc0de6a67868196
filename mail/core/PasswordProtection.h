#pragma once

#include <QString>

#include <optional>

// The stored form of the SMTP password: kProtectedPasswordMarker followed by the Base64
// of nonce, AES-256-GCM ciphertext and tag, under a random key kept for the current
// user in passwordKeyFile() (created on first use, mode 0600).
inline constexpr const char* kProtectedPasswordMarker = "dovrel-aes256gcm:";

QString passwordKeyFile();

// The protected form; nullopt when the key cannot be read or made. An empty
// password stays empty.
std::optional<QString> protectPassword(const QString& password);

// The password back. A value without the marker was stored in clear by an earlier
// version and comes back unchanged; nullopt when a protected value cannot be opened
// (another user's or machine's key, a damaged value).
std::optional<QString> unprotectPassword(const QString& stored);
