#pragma once

#include <string_view>

// The five kinds of PIX key a payer's bank looks up.
enum class PixKeyKind { Unknown, Cpf, Cnpj, Phone, Email, Random };

// The kind whose form key has, Unknown when it has none: CPF (11 digits) and CNPJ
// (14 digits) with valid check digits, "+55" and 10 or 11 digits, an e-mail address
// of at most 77 characters, or a lower-case UUID.
PixKeyKind classifyPixKey(std::string_view key);

// How the kind is named to the user ("CPF", "telefone", ...); "" for Unknown.
std::string_view pixKeyKindName(PixKeyKind kind);
