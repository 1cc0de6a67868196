/*
 * Holds the table of top-level identifiers as inclusive text ranges and finds the rule for one of
 * them. The reader uses the same table to decide which values to open as templates and which
 * objects must be present.
 */
#include "brcode/BrCodeObjects.h"

#include <algorithm>
#include <array>

namespace {

constexpr auto kRules = std::to_array<ObjectRule>({
    {"00", "00", "indicador de formato", true, false},
    {"01", "01", "método de iniciação", false, false},
    {"26", "51", "conta do recebedor", false, true},
    {"52", "52", "categoria do recebedor", true, false},
    {"53", "53", "moeda", true, false},
    {"54", "54", "valor", false, false},
    {"58", "58", "país", true, false},
    {"59", "59", "nome do recebedor", true, false},
    {"60", "60", "cidade", true, false},
    {"61", "61", "CEP", false, false},
    {"62", "62", "dados adicionais", true, true},
    {"63", "63", "CRC", true, false},
    {"80", "99", "modelo não reservado", false, true},
});

} // namespace

const ObjectRule* findObjectRule(std::string_view id)
{
    // Two-digit identifiers compare as text in numeric order.
    const auto found = std::find_if(kRules.begin(), kRules.end(), [&](const ObjectRule& rule) {
        // "30" falls within "26" to "51"; "02" or "64" falls in no range and gives nullptr.
        return id >= rule.firstId && id <= rule.lastId;
    });
    return found == kRules.end() ? nullptr : &*found;
}

std::span<const ObjectRule> objectRules()
{
    return kRules;
}
