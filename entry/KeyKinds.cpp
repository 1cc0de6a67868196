#include "entry/KeyKinds.h"

#include <algorithm>
#include <iterator>

const KeyKind* keyKindRow(PixKeyKind kind)
{
    const auto row = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                  [kind](const KeyKind& each) { return each.kind == kind; });
    return row == std::end(kKeyKinds) ? nullptr : row;
}

std::string_view keyKindWord(PixKeyKind kind)
{
    const KeyKind* row = keyKindRow(kind);
    return row ? row->word : std::string_view();
}

PixKeyKind keyKindOfWord(std::string_view word)
{
    const auto row = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                  [word](const KeyKind& each) { return each.word == word; });
    return row == std::end(kKeyKinds) ? PixKeyKind::Unknown : row->kind;
}
