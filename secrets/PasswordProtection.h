#pragma once

#include "platform/DataProtection.h"

#include <QString>

#include <optional>

// The stored form of a password: kProtectedPasswordMarker followed by the Base64 of the
// password sealed for the current user (platform/DataProtection.h).
inline const char* const kProtectedPasswordMarker = kDataProtectionMarker;

// Where the key that seals passwords is kept, for messages; empty where the system keeps it.
QString passwordKeyFile();

// The protected form; nullopt when the user's protection is not available. An empty
// password stays empty.
std::optional<QString> protectPassword(const QString& password);

// The password back. A value without the marker was stored in clear by an earlier
// version and comes back unchanged; nullopt when a protected value cannot be opened
// (another user's or machine's key, a damaged value).
std::optional<QString> unprotectPassword(const QString& stored);
