#pragma once

#include <string>
#include <string_view>

// The five kinds of PIX key a payer's bank looks up.
enum class PixKeyKind { Unknown, Cpf, Cnpj, Phone, Email, Random };

// The kind whose form key has, Unknown when it has none: CPF (11 digits) and CNPJ
// (14 digits) with valid check digits, "+55" and 10 or 11 digits, an e-mail address
// of at most 77 characters, or a lower-case UUID.
PixKeyKind classifyPixKey(std::string_view key);

// The kind key's form names, whether or not the key is valid as one, for showing a key
// with its kind: an '@' makes an e-mail address, "+55" and digits a telephone, 11 digits
// a CPF, 14 a CNPJ, anything else a random key. classifyPixKey is this kind, checked.
PixKeyKind pixKeyForm(std::string_view key);

// How the kind is named to the user ("CPF", "telefone", ...); "" for Unknown.
std::string_view pixKeyKindName(PixKeyKind kind);

// Why key, meant as a key of kind, is none that a bank can hold, for the user ("O CPF
// 12345678989 tem dígitos verificadores errados"); "" when classifyPixKey finds it of kind,
// and for Unknown.
std::string pixKeyProblem(PixKeyKind kind, std::string_view key);
