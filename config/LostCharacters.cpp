/*
 * Builds one warning that lists, field by field, the characters the settings text would lose.
 */
#include "config/LostCharacters.h"

#include "platform/SettingsText.h"

std::optional<std::string> lostCharactersWarning(const std::vector<FieldText>& fields)
{
    std::string lines;
    for (const FieldText& field : fields) {
        const std::vector<std::string> lost = settingsTextLostCharacters(field.text);
        if (lost.empty())
            continue;
        // The leading break puts each field on its own line below the sentence, as in "\nCidade: x
        // y".
        lines += "\n" + field.field + ":";
        for (const std::string& character : lost)
            lines += " " + character;
    }
    if (lines.empty())
        return std::nullopt;
    return "O arquivo de configuração (Config.cfg) não guarda alguns caracteres; da próxima vez eles "
           "virão substituídos por \"?\" ou por uma letra parecida:"
           + lines;
}
