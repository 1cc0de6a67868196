#pragma once

#include <optional>
#include <string>
#include <vector>

// A field's text about to be stored in Config.cfg, with the field's name as the window shows it.
struct FieldText {
    std::string field;
    std::string text;
};

// What to tell the user who stores texts with characters that Config.cfg cannot keep (on
// Windows, those outside the ANSI code page): each such field and its characters, which come
// back replaced. nullopt when the file keeps every text as it is.
std::optional<std::string> lostCharactersWarning(const std::vector<FieldText>& fields);
