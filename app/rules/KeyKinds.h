#pragma once
// Stand-in until the key kinds' table lands beside the entry rules.
#include "brcode/PixKey.h"

#include <string_view>

inline std::string_view keyKindWord(PixKeyKind kind)
{
    switch (kind) {
    case PixKeyKind::Email: return "email";
    case PixKeyKind::Phone: return "telefone";
    case PixKeyKind::Cpf: return "cpf";
    case PixKeyKind::Cnpj: return "cnpj";
    case PixKeyKind::Random: return "aleatoria";
    default: return "";
    }
}
