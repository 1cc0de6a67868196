#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Seals secrets for the current user alone, with the system's per-user data protection.

// Introduces a value sealed this way where it is stored as text, and tells it from clear text.
extern const char kDataProtectionMarker[];

// The sealed bytes of plain; nullopt when the user's protection is not available.
std::optional<std::string> protectForUser(std::string_view plain);

// plain back; nullopt when sealed cannot be opened (another user's or machine's, damaged).
std::optional<std::string> unprotectForUser(std::string_view sealed);

// Where the user's sealing key is kept, for messages; empty where the system keeps it.
std::filesystem::path userProtectionKeyFile();
