#pragma once
// The kinds of PIX key as the window and the page offer them, in the order both show
// them: one row a kind, Qt-free. Texts are UTF-8.

#include "brcode/PixKey.h"

#include <string>
#include <string_view>

struct KeyKind {
    PixKeyKind kind;
    // Names the kind where it is kept as text: the page's address, stored history.
    std::string_view word;
    std::string_view tabCaption;   // the window's tab, its Alt letter after "&"
    std::string_view choice;       // the page's choice
    std::string_view fieldCaption; // the page's key field
    // The field's mask when the key is digits alone, empty for free text: "0" a required
    // digit, "9" an optional one, anything else a literal shown as it is.
    std::string_view mask;
    std::string_view keyboard; // the phone keyboard the page's field asks for (inputmode)
    // What the page says while required digits are missing ("%1": how many); empty for free text.
    std::string_view missingDigits;
};

inline constexpr KeyKind kKeyKinds[] = {
    {PixKeyKind::Email, "email", "E-&Mail", "E-mail", "E-mail", {}, "email", {}},
    // The telephone's area code may stay blank.
    {PixKeyKind::Phone, "telefone", "Tele&fone", "Telefone", "Telefone com DDD", "(99)00000-0000", "tel",
     "Digite o DDD e o número do telefone."},
    {PixKeyKind::Cpf, "cpf", "&CPF", "CPF", "CPF", "000.000.000-00", "numeric", "Faltam %1 dígitos do CPF."},
    {PixKeyKind::Cnpj, "cnpj", "C&NPJ", "CNPJ", "CNPJ", "00.000.000/0000-00", "numeric", "Faltam %1 dígitos do CNPJ."},
    {PixKeyKind::Random, "aleatoria", "Chave &Aleatória", "Chave aleatória", "Chave aleatória", {}, "text", {}},
};

// The row of kind; null for Unknown.
const KeyKind* keyKindRow(PixKeyKind kind);

// The word of kind ("email", "telefone", "cpf", "cnpj", "aleatoria"); "" for Unknown.
std::string_view keyKindWord(PixKeyKind kind);

// The kind word names; Unknown for any other text, "" among it.
PixKeyKind keyKindOfWord(std::string_view word);

// The key field's text under the rule of kind: the digits of text laid into the kind's mask
// from the left, up to as many as it holds (a literal shows once a digit follows it); an
// e-mail address in lower case; other kinds as typed.
std::string keyFieldText(PixKeyKind kind, std::string_view text);

// Why the digits typed into the field of kind give no key yet ("Faltam 4 dígitos do CPF."),
// "" when none are typed, every required one is, or the kind takes no digits alone.
std::string missingKeyDigits(PixKeyKind kind, std::string_view typed);
