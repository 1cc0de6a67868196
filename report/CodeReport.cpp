/*
 * Renders a read code as text to print, either as a Portuguese listing for people or as one line
 * of JSON for programs. Small helpers each word one value, and the two report functions string
 * them together in a fixed order, sharing the wording of the amount. Text that came from the code
 * goes through visibleText on the human side and jsonString on the JSON side, at the point where
 * it is written out. Failures that leave no code to show go through failureText, which keeps the
 * "valido" and "erros" keys of a full JSON report. Nothing is kept between calls.
 */
#include "report/CodeReport.h"
#include "report/JsonText.h"
#include "report/TerminalText.h"

#include <string>

namespace {

using Severity = Finding::Severity;

// Where field values start in the human form.
constexpr std::size_t kValueColumn = 16;

std::string_view severityWord(Severity severity)
{
    return severity == Severity::Error ? "erro" : "aviso";
}

std::string plural(int count, std::string_view one, std::string_view many)
{
    // Only a count of exactly 1 takes the singular, so 0 gives the plural form.
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string statusText(const BrCode& code)
{
    // Warnings do not affect validity, so they are appended in both cases: "válido, 1 aviso" or
    // "inválido, 2 erros, 1 aviso".
    std::string status = code.valid() ? "válido" : "inválido, " + plural(code.count(Severity::Error), "erro", "erros");
    if (const int warnings = code.count(Severity::Warning))
        status += ", " + plural(warnings, "aviso", "avisos");
    return status;
}

void addField(std::string& out, std::string_view label, std::string_view value)
{
    // Labels are short Portuguese words; pad by characters, not UTF-8 bytes.
    std::size_t width = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so skipping them counts each character once:
    // "situação" is 10 bytes but 8 characters, and gets 8 spaces.
    for (const char c : label)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    out += "  ";
    out += label;
    // A label of 16 or more characters still gets one space; without the test the unsigned
    // subtraction would wrap to a huge length.
    out += std::string(width < kValueColumn ? kValueColumn - width : 1, ' ');
    // Escaping also turns a newline inside the value into visible text, so a field stays on one
    // line.
    out += visibleText(value);
    out += '\n';
}

std::string typeText(const BrCode& code)
{
    return std::string(code.dynamic ? "dinâmico" : "estático") + (code.singleUse ? ", uso único" : "");
}

std::string amountText(const BrCode& code)
{
    if (!code.amount)
        return "valor livre";
    // An amount that formatReais cannot format is shown as the code holds it.
    return formatReais(*code.amount).value_or(*code.amount);
}

std::string keyText(const BrCode& code)
{
    const std::string_view kind = pixKeyKindName(code.keyKind);
    return code.key + " (" + std::string(kind.empty() ? "tipo desconhecido" : kind) + ")";
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string objectsJson(const std::vector<DataObject>& objects)
{
    std::string json = "[";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DataObject& object = objects[i];
        json += i ? ",{\"id\":" : "{\"id\":";
        json += jsonString(object.id) + ",\"valor\":" + jsonString(object.value);
        // The function calls itself for children, so the output nests as deeply as the objects do.
        // A leaf has no "objetos" key instead of an empty array.
        if (!object.children.empty())
            json += ",\"objetos\":" + objectsJson(object.children);
        json += '}';
    }
    return json + ']';
}

std::string findingsJson(const BrCode& code, Severity severity)
{
    std::string json = "[";
    for (const Finding& finding : code.findings) {
        if (finding.severity != severity)
            continue;
        // The comma depends on what was already written, not on the loop position, because
        // findings of the other severity are skipped: an error that follows a warning is still the
        // first entry.
        json += json.size() > 1 ? ",{\"objeto\":" : "{\"objeto\":";
        json += jsonString(finding.object) + ",\"mensagem\":" + jsonString(finding.message) + '}';
    }
    return json + ']';
}

// "null" for an absent value.
std::string jsonOptional(bool present, std::string_view value)
{
    // Presence is passed apart from the value, so an amount that is present but empty gives "" and
    // not null.
    return present ? jsonString(value) : "null";
}

// what is the kind of source ("arquivo", "linha"), label names it for a person and
// jsonValue for a program.
std::string failureText(std::string_view what, std::string_view label, std::string_view jsonValue,
                        std::string_view message, bool json)
{
    const std::string kind(what);
    // jsonValue is inserted as it stands, so the caller must pass finished JSON: a quoted string
    // for a source, a bare number for a line, as in "linha":12.
    if (json)
        return "{\"" + kind + "\":" + std::string(jsonValue) + ",\"valido\":false,\"erros\":[{\"objeto\":\"" + kind
               + "\",\"mensagem\":" + jsonString(message) + "}]}\n";
    return visibleText(label) + ": erro: " + visibleText(message) + "\n\n";
}

} // namespace

// The prefix is copied without escaping, unlike the finding's own text, so callers must pass
// printable text.
std::string findingsText(const BrCode& code, std::string_view prefix)
{
    std::string text;
    for (const Finding& finding : code.findings) {
        text += prefix;
        text += severityWord(finding.severity);
        text += ' ';
        text += visibleText(finding.object) + ": " + visibleText(finding.message) + '\n';
    }
    return text;
}

std::string codeReportText(const BrCode& code, std::string_view source)
{
    std::string out = source.empty() ? std::string() : visibleText(source) + ": ";
    out += visibleText(code.text) + '\n';
    addField(out, "situação", statusText(code));
    // A code without objects has no fields to show, and the report goes from its status straight
    // to the findings. Otherwise empty key, URL, description and other objects are left out, while
    // name, city and identifier are printed even when blank.
    if (!code.objects.empty()) {
        addField(out, "tipo", typeText(code));
        if (!code.key.empty())
            addField(out, "chave", keyText(code));
        if (!code.url.empty())
            addField(out, "URL", code.url);
        addField(out, "valor", amountText(code));
        addField(out, "nome", code.name);
        addField(out, "cidade", code.city);
        addField(out, "identificador", code.referenceLabel);
        if (!code.description.empty())
            addField(out, "descrição", code.description);
        if (!code.otherObjects.empty())
            addField(out, "outros objetos", joined(code.otherObjects));
    }
    return out + findingsText(code, "  ") + '\n';
}

std::string codeJsonText(const BrCode& code, std::string_view source)
{
    std::string out = "{";
    if (!source.empty())
        out += "\"arquivo\":" + jsonString(source) + ',';
    // Unlike the human form, these keys are written even when the code has no objects, so a
    // program can rely on them; only "arquivo" is left out, for an empty source. "valor" is the
    // raw amount or null, while "valorFormatado" is the display text and reads "valor livre" when
    // there is no amount.
    out += "\"codigo\":" + jsonString(code.text) + ",\"valido\":" + (code.valid() ? "true" : "false")
           + ",\"tipo\":" + jsonString(code.dynamic ? "dinâmico" : "estático")
           + ",\"usoUnico\":" + (code.singleUse ? "true" : "false")
           + ",\"chave\":" + jsonOptional(!code.key.empty(), code.key)
           + ",\"tipoChave\":" + jsonOptional(!code.key.empty() && code.keyKind != PixKeyKind::Unknown, pixKeyKindName(code.keyKind))
           + ",\"url\":" + jsonOptional(!code.url.empty(), code.url)
           + ",\"valor\":" + jsonOptional(code.amount.has_value(), code.amount.value_or(""))
           + ",\"valorFormatado\":" + jsonString(amountText(code))
           + ",\"nome\":" + jsonString(code.name) + ",\"cidade\":" + jsonString(code.city)
           + ",\"identificador\":" + jsonString(code.referenceLabel)
           + ",\"descricao\":" + jsonOptional(!code.description.empty(), code.description)
           + ",\"outrosObjetos\":[";
    for (std::size_t i = 0; i < code.otherObjects.size(); ++i) {
        out += i ? "," : "";
        out += jsonString(code.otherObjects[i]);
    }
    return out + "],\"erros\":" + findingsJson(code, Severity::Error) + ",\"avisos\":"
           + findingsJson(code, Severity::Warning) + ",\"objetos\":" + objectsJson(code.objects) + "}\n";
}

std::string sourceFailureText(std::string_view source, std::string_view message, bool json)
{
    // The source is passed raw as the label, which failureText escapes, and already quoted for
    // JSON.
    return failureText("arquivo", source, jsonString(source), message, json);
}

std::string lineFailureText(std::size_t line, std::string_view message, bool json)
{
    return failureText("linha", "linha " + std::to_string(line), std::to_string(line), message, json);
}
