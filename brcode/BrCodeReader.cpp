#include "brcode/BrCode.h"
#include "brcode/BrCodeObjects.h"

#include "pix/Crc16.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using Severity = Finding::Severity;

constexpr std::string_view kPixArrangement = "br.gov.bcb.pix";
constexpr std::size_t kMaxNameLength = 25;
constexpr std::size_t kMaxCityLength = 15;
constexpr std::size_t kMaxAmountLength = 13;
constexpr std::size_t kMaxReferenceLabelLength = 25;

// Sub-objects of the PIX template that carry a meaning.
constexpr std::array<std::string_view, 5> kPixTemplateIds = {"00", "01", "02", "03", "25"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string objectPath(std::string_view parent, std::string_view id)
{
    if (parent.empty())
        return std::string(id);
    if (id.empty())
        return std::string(parent);
    return std::string(parent) + "-" + std::string(id);
}

const DataObject* findChild(const std::vector<DataObject>& objects, std::string_view id)
{
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const DataObject& o) { return o.id == id; });
    return found == objects.end() ? nullptr : &*found;
}

bool isPixTemplate(const DataObject& object)
{
    const DataObject* arrangement = findChild(object.children, "00");
    return object.id >= "26" && object.id <= "51" && arrangement && equalsIgnoringCase(arrangement->value, kPixArrangement);
}

void add(BrCode& code, Severity severity, std::string object, std::string message)
{
    code.findings.push_back({severity, std::move(object), std::move(message)});
}

void error(BrCode& code, std::string object, std::string message)
{
    add(code, Severity::Error, std::move(object), std::move(message));
}

void warning(BrCode& code, std::string object, std::string message)
{
    add(code, Severity::Warning, std::move(object), std::move(message));
}

// Reads the value of every template as a chain of objects of its own.
void parseTemplates(BrCode& code)
{
    for (DataObject& object : code.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        if (!rule || !rule->isTemplate)
            continue;
        TlvChain chain = parseTlv(object.value, object.offset + 4);
        object.children = std::move(chain.objects);
        if (chain.fault)
            error(code, objectPath(object.id, chain.fault->id), chain.fault->message);
    }
}

std::string crcText(std::uint16_t crc)
{
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(crc));
    return digits;
}

bool isHex(char c)
{
    return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// Object 00 opens the code with "01"; object 63 closes it with the CRC of all before it.
void checkFrame(BrCode& code)
{
    const DataObject& first = code.objects.front();
    if (first.id != "00")
        error(code, "00", "o indicador de formato deve ser o primeiro objeto");
    else if (first.value != "01")
        error(code, "00", "o indicador de formato deve ser \"01\", não \"" + first.value + "\"");

    const DataObject* crc = findChild(code.objects, "63");
    if (!crc)
        return;
    if (crc != &code.objects.back()) {
        error(code, "63", "o CRC deve ser o último objeto");
        return;
    }
    if (crc->value.size() != 4 || !std::all_of(crc->value.begin(), crc->value.end(), isHex)) {
        error(code, "63", "o CRC deve ter quatro dígitos hexadecimais");
        return;
    }
    const std::string expected =
        crcText(Crc16(std::string_view(code.text).substr(0, crc->offset + 4), kPixCrcPolynom, kPixCrcSeed));
    if (!equalsIgnoringCase(crc->value, expected))
        error(code, "63", "CRC errado: o código traz " + crc->value + ", o certo é " + expected);
}

void checkMandatory(BrCode& code)
{
    for (const ObjectRule& rule : objectRules())
        if (rule.mandatory && !findChild(code.objects, rule.firstId))
            error(code, std::string(rule.firstId), "falta o objeto obrigatório (" + std::string(rule.name) + ")");
    const DataObject* additional = findChild(code.objects, "62");
    if (additional && !findChild(additional->children, "05"))
        error(code, "62-05", "falta o identificador da transação (use \"***\" quando não houver)");
}

void checkFixedValues(BrCode& code)
{
    const struct {
        std::string_view id;
        std::string_view value;
        std::string_view what;
    } fixed[] = {
        {"53", "986", "a moeda deve ser \"986\" (real)"},
        {"58", "BR", "o país deve ser \"BR\""},
    };
    for (const auto& f : fixed)
        if (const DataObject* object = findChild(code.objects, f.id); object && object->value != f.value)
            error(code, std::string(f.id), std::string(f.what) + ", não \"" + object->value + "\"");

    if (const DataObject* initiation = findChild(code.objects, "01")) {
        if (initiation->value == "12")
            code.dynamic = true;
        else if (initiation->value != "11")
            error(code, "01", "o método de iniciação deve ser \"11\" (estático) ou \"12\" (dinâmico), não \"" +
                                  initiation->value + "\"");
    }
}

void readPixTemplate(BrCode& code)
{
    const auto found = std::find_if(code.objects.begin(), code.objects.end(), isPixTemplate);
    if (found == code.objects.end()) {
        error(code, "26", "não há modelo Pix: nenhum objeto de 26 a 51 tem 00 = \"br.gov.bcb.pix\"");
        return;
    }
    const DataObject& pix = *found;
    const DataObject* key = findChild(pix.children, "01");
    const DataObject* url = findChild(pix.children, "25");
    if (key && url)
        error(code, pix.id, "o modelo Pix tem chave (01) e URL (25); deve ter só uma das duas");
    else if (!key && !url)
        error(code, pix.id, "o modelo Pix não tem chave (01) nem URL (25)");
    if (key && code.dynamic)
        error(code, objectPath(pix.id, "01"), "uma chave pede código estático, mas o 01 diz \"12\" (dinâmico)");
    if (url && !code.dynamic)
        error(code, objectPath(pix.id, "25"), "uma URL pede código dinâmico (01 = \"12\"), mas o código é estático");

    if (key) {
        code.key = key->value;
        code.keyKind = classifyPixKey(key->value);
        if (code.keyKind == PixKeyKind::Unknown)
            warning(code, objectPath(pix.id, "01"),
                    "a chave não é CPF, CNPJ, telefone \"+55\", e-mail nem chave aleatória em minúsculas");
    }
    if (url)
        code.url = url->value;
    if (const DataObject* description = findChild(pix.children, "02"))
        code.description = description->value;
    for (const DataObject& child : pix.children)
        if (std::find(kPixTemplateIds.begin(), kPixTemplateIds.end(), child.id) == kPixTemplateIds.end())
            code.otherObjects.push_back(objectPath(pix.id, child.id));
}

bool isWellFormedAmount(std::string_view amount)
{
    const auto point = amount.find('.');
    const std::string_view whole = amount.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? "" : amount.substr(point + 1);
    return !whole.empty() && std::all_of(whole.begin(), whole.end(), isDigit) &&
           (point == std::string_view::npos || (!decimals.empty() && decimals.size() <= 2)) &&
           std::all_of(decimals.begin(), decimals.end(), isDigit);
}

bool isWellFormedReferenceLabel(std::string_view label)
{
    return label == "***" || (!label.empty() && label.size() <= kMaxReferenceLabelLength &&
                              std::all_of(label.begin(), label.end(), isAsciiAlnum));
}

void readFields(BrCode& code)
{
    if (const DataObject* amount = findChild(code.objects, "54")) {
        code.amount = amount->value;
        if (!isWellFormedAmount(amount->value) || amount->value.size() > kMaxAmountLength)
            warning(code, "54", "o valor deve ter só dígitos, com ponto e até duas casas decimais, e no máximo " +
                                    std::to_string(kMaxAmountLength) + " caracteres");
    }
    if (const DataObject* name = findChild(code.objects, "59")) {
        code.name = name->value;
        if (characterCount(name->value) > kMaxNameLength)
            warning(code, "59", "o nome tem mais de " + std::to_string(kMaxNameLength) + " caracteres");
    }
    if (const DataObject* city = findChild(code.objects, "60")) {
        code.city = city->value;
        if (characterCount(city->value) > kMaxCityLength)
            warning(code, "60", "a cidade tem mais de " + std::to_string(kMaxCityLength) + " caracteres");
    }
    const DataObject* additional = findChild(code.objects, "62");
    if (!additional)
        return;
    for (const DataObject& child : additional->children) {
        if (child.id != "05") {
            code.otherObjects.push_back(objectPath("62", child.id));
            continue;
        }
        code.referenceLabel = child.value;
        if (!isWellFormedReferenceLabel(child.value))
            warning(code, "62-05", "o identificador deve ser \"***\" ou de 1 a " +
                                       std::to_string(kMaxReferenceLabelLength) + " letras e dígitos");
    }
}

// Objects outside what the PIX arrangement interprets, kept and listed.
void listOtherObjects(BrCode& code)
{
    for (const DataObject& object : code.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        const bool merchantAccount = object.id >= "26" && object.id <= "51";
        if (!rule || (merchantAccount && !isPixTemplate(object)) || object.id >= "80")
            code.otherObjects.push_back(object.id);
    }
}

void checkAscii(BrCode& code, const std::vector<DataObject>& objects, std::string_view parent)
{
    for (const DataObject& object : objects) {
        const std::string path = objectPath(parent, object.id);
        if (!object.children.empty()) {
            checkAscii(code, object.children, path);
            continue;
        }
        if (std::any_of(object.value.begin(), object.value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            warning(code, path, "texto com caracteres fora do ASCII; alguns apps recusam ou mostram errado");
    }
}

} // namespace

bool BrCode::valid() const
{
    return count(Severity::Error) == 0;
}

int BrCode::count(Finding::Severity severity) const
{
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; }));
}

BrCode readBrCode(std::string_view text)
{
    BrCode code;
    code.text = text;
    TlvChain chain = parseTlv(text);
    code.objects = std::move(chain.objects);
    if (chain.fault) {
        error(code, chain.fault->id.empty() ? "código" : chain.fault->id, chain.fault->message);
        return code;
    }
    if (code.objects.empty()) {
        error(code, "código", "o código está vazio");
        return code;
    }
    parseTemplates(code);
    checkFrame(code);
    checkMandatory(code);
    checkFixedValues(code);
    listOtherObjects(code);
    readPixTemplate(code);
    readFields(code);
    checkAscii(code, code.objects, "");
    return code;
}

std::optional<std::string> formatReais(std::string_view amount)
{
    if (!isWellFormedAmount(amount))
        return std::nullopt;
    const auto point = amount.find('.');
    std::string_view whole = amount.substr(0, point);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string decimals(point == std::string_view::npos ? "" : amount.substr(point + 1));
    decimals.resize(2, '0');

    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    return "R$ " + grouped + "," + decimals;
}
