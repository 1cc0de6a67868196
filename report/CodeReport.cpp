#include "report/CodeReport.h"
#include "report/JsonText.h"
#include "report/TerminalText.h"

#include <ostream>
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
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string statusText(const BrCode& code)
{
    std::string status = code.valid() ? "válido" : "inválido, " + plural(code.count(Severity::Error), "erro", "erros");
    if (const int warnings = code.count(Severity::Warning))
        status += ", " + plural(warnings, "aviso", "avisos");
    return status;
}

void printField(std::ostream& out, std::string_view label, std::string_view value)
{
    // Labels are short Portuguese words; pad by characters, not UTF-8 bytes.
    std::size_t width = 0;
    for (const char c : label)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    out << "  " << label << std::string(width < kValueColumn ? kValueColumn - width : 1, ' ') << visibleText(value)
        << '\n';
}

std::string typeText(const BrCode& code)
{
    return std::string(code.dynamic ? "dinâmico" : "estático") + (code.singleUse ? ", uso único" : "");
}

std::string amountText(const BrCode& code)
{
    if (!code.amount)
        return "valor livre";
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

void printObjectsJson(std::ostream& out, const std::vector<DataObject>& objects)
{
    out << '[';
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DataObject& object = objects[i];
        out << (i ? "," : "") << "{\"id\":" << jsonString(object.id) << ",\"valor\":" << jsonString(object.value);
        if (!object.children.empty()) {
            out << ",\"objetos\":";
            printObjectsJson(out, object.children);
        }
        out << '}';
    }
    out << ']';
}

void printFindingsJson(std::ostream& out, const BrCode& code, Severity severity)
{
    out << '[';
    bool first = true;
    for (const Finding& finding : code.findings) {
        if (finding.severity != severity)
            continue;
        out << (first ? "" : ",") << "{\"objeto\":" << jsonString(finding.object)
            << ",\"mensagem\":" << jsonString(finding.message) << '}';
        first = false;
    }
    out << ']';
}

// "null" for an absent value.
std::string jsonOptional(bool present, std::string_view value)
{
    return present ? jsonString(value) : "null";
}

// what is the kind of source ("arquivo", "linha"), label names it for a person and
// jsonValue for a program.
void printFailure(std::ostream& out, std::string_view what, std::string_view label, std::string_view jsonValue,
                  std::string_view message, bool json)
{
    if (json)
        out << "{\"" << what << "\":" << jsonValue << ",\"valido\":false,\"erros\":[{\"objeto\":\"" << what
            << "\",\"mensagem\":" << jsonString(message) << "}]}\n";
    else
        out << visibleText(label) << ": erro: " << visibleText(message) << "\n\n";
}

} // namespace

void printFindings(std::ostream& out, const BrCode& code, std::string_view prefix)
{
    for (const Finding& finding : code.findings)
        out << prefix << severityWord(finding.severity) << ' ' << visibleText(finding.object) << ": "
            << visibleText(finding.message) << '\n';
}

void printCodeReport(std::ostream& out, const BrCode& code, std::string_view source)
{
    if (!source.empty())
        out << visibleText(source) << ": ";
    out << visibleText(code.text) << '\n';
    printField(out, "situação", statusText(code));
    if (!code.objects.empty()) {
        printField(out, "tipo", typeText(code));
        if (!code.key.empty())
            printField(out, "chave", keyText(code));
        if (!code.url.empty())
            printField(out, "URL", code.url);
        printField(out, "valor", amountText(code));
        printField(out, "nome", code.name);
        printField(out, "cidade", code.city);
        printField(out, "identificador", code.referenceLabel);
        if (!code.description.empty())
            printField(out, "descrição", code.description);
        if (!code.otherObjects.empty())
            printField(out, "outros objetos", joined(code.otherObjects));
    }
    printFindings(out, code, "  ");
    out << '\n';
}

void printCodeJson(std::ostream& out, const BrCode& code, std::string_view source)
{
    out << '{';
    if (!source.empty())
        out << "\"arquivo\":" << jsonString(source) << ',';
    out << "\"codigo\":" << jsonString(code.text) << ",\"valido\":" << (code.valid() ? "true" : "false")
        << ",\"tipo\":" << jsonString(code.dynamic ? "dinâmico" : "estático")
        << ",\"usoUnico\":" << (code.singleUse ? "true" : "false")
        << ",\"chave\":" << jsonOptional(!code.key.empty(), code.key)
        << ",\"tipoChave\":" << jsonOptional(!code.key.empty() && code.keyKind != PixKeyKind::Unknown, pixKeyKindName(code.keyKind))
        << ",\"url\":" << jsonOptional(!code.url.empty(), code.url)
        << ",\"valor\":" << jsonOptional(code.amount.has_value(), code.amount.value_or(""))
        << ",\"valorFormatado\":" << jsonString(amountText(code))
        << ",\"nome\":" << jsonString(code.name) << ",\"cidade\":" << jsonString(code.city)
        << ",\"identificador\":" << jsonString(code.referenceLabel)
        << ",\"descricao\":" << jsonOptional(!code.description.empty(), code.description)
        << ",\"outrosObjetos\":[";
    for (std::size_t i = 0; i < code.otherObjects.size(); ++i)
        out << (i ? "," : "") << jsonString(code.otherObjects[i]);
    out << "],\"erros\":";
    printFindingsJson(out, code, Severity::Error);
    out << ",\"avisos\":";
    printFindingsJson(out, code, Severity::Warning);
    out << ",\"objetos\":";
    printObjectsJson(out, code.objects);
    out << "}\n";
}

void printSourceFailure(std::ostream& out, std::string_view source, std::string_view message, bool json)
{
    printFailure(out, "arquivo", source, jsonString(source), message, json);
}

void printLineFailure(std::ostream& out, std::size_t line, std::string_view message, bool json)
{
    printFailure(out, "linha", "linha " + std::to_string(line), std::to_string(line), message, json);
}
