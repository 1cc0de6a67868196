#pragma once
// Builds PIX payment codes object by object, as the published BR Code rules lay them out.
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One object: identifier, two-digit length, value.
std::string tlv(const std::string& id, const std::string& value);

// The PIX template value for a key.
std::string pixKeyTemplate(const std::string& key);

// A static code with a valid CPF key; each override replaces the object with that
// identifier (nullopt removes it) or, when it is not there, goes before the CRC.
// The CRC is computed over the result.
using ObjectOverride = std::pair<std::string, std::optional<std::string>>;
std::string codeWith(const std::vector<ObjectOverride>& overrides = {});

// payload followed by "6304" and its CRC, computed here independently of Dovrel's writer.
std::string sealed(const std::string& payload);
