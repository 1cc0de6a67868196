/*
 * Turns the text of a payment code into a BrCode: its objects, the fields taken from them and the
 * findings. readBrCode runs readIn with lengths in bytes and, when that does not hold together,
 * again in characters. readIn cuts the text into objects and passes one BrCode through the checks,
 * which fill in fields and append findings instead of stopping at the first. Only a broken
 * top-level chain or an empty text ends it early, so the checks can count on at least one object.
 */
#include "brcode/BrCode.h"
#include "brcode/BrCodeObjects.h"

#include "pix/Crc16.h"
#include "pix/Digits.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using Severity = Finding::Severity;

constexpr std::string_view kPixArrangement = "br.gov.bcb.pix";
// Going over one of these limits gives a warning, not an error, so the code stays valid.
constexpr std::size_t kMaxNameLength = 25;
constexpr std::size_t kMaxCityLength = 15;
constexpr std::size_t kMaxAmountLength = 13;
constexpr std::size_t kMaxReferenceLabelLength = 25;

// Sub-objects of the PIX template that carry a meaning.
constexpr std::array<std::string_view, 5> kPixTemplateIds = {"00", "01", "02", "03", "25"};

// Changes ASCII letters only, whatever the locale; the bytes of a UTF-8 sequence pass through
// unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // With both ends given, std::equal is false for different lengths, so a mere prefix does not
    // match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

// "62" and "05" give "62-05". A top-level object has no parent, and a fault may come without an
// identifier; the part that is there then stands alone, with no stray hyphen.
std::string objectPath(std::string_view parent, std::string_view id)
{
    if (parent.empty())
        return std::string(id);
    if (id.empty())
        return std::string(parent);
    return std::string(parent) + "-" + std::string(id);
}

// Returns the first match; a repeated identifier is left for checkValues to report. The pointer
// goes into the vector, so it holds only while the vector is not changed.
const DataObject* findChild(const std::vector<DataObject>& objects, std::string_view id)
{
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const DataObject& o) { return o.id == id; });
    return found == objects.end() ? nullptr : &*found;
}

// Looks at the children, so it works only after readObjects has opened the templates.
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

// The objects of a whole code, templates read as chains of their own.
struct ObjectReading {
    std::vector<DataObject> objects;
    // When this is set, no template has been opened and every object's children are empty.
    std::optional<TlvFault> fault;                               // in the top-level chain
    std::vector<std::pair<std::string, TlvFault>> templateFaults; // with the template's identifier
};

// Opens templates one level deep: the children's own values stay as text.
ObjectReading readObjects(std::string_view text, LengthUnit unit)
{
    TlvChain chain = parseTlv(text, 0, unit);
    ObjectReading reading{std::move(chain.objects), std::move(chain.fault), {}};
    if (reading.fault)
        return reading;
    for (DataObject& object : reading.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        if (!rule || !rule->isTemplate)
            continue;
        // The value starts four places after its object: two digits of identifier and two of
        // length. An object 26 right after "000201" is at offset 6, so its children count from 10
        // and their offsets refer to the whole text.
        TlvChain children = parseTlv(object.value, object.offset + 4, unit);
        object.children = std::move(children.objects);
        // A fault in one template does not stop the others from being read.
        if (children.fault)
            reading.templateFaults.emplace_back(object.id, std::move(*children.fault));
    }
    return reading;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isHex(char c)
{
    return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// Object 00 opens the code with "01"; object 63 closes it with the CRC of all before it.
void checkFrame(BrCode& code)
{
    // Needs a non-empty list, which readIn ensures by returning before this when there are no
    // objects.
    const DataObject& first = code.objects.front();
    if (first.id != "00")
        error(code, "00", "o indicador de formato deve ser o primeiro objeto");
    else if (first.value != "01")
        error(code, "00", "o indicador de formato deve ser \"01\", não \"" + first.value + "\"");

    const DataObject* crc = findChild(code.objects, "63");
    // A missing CRC is reported by checkMandatory, since 63 is mandatory in the table.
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
    // The CRC covers its own identifier and length, "6304", but not its value, hence the four
    // added to the offset. In a 137-character code object 63 starts at 129, and the sum runs over
    // the first 133 characters.
    const std::string expected =
        PixCrcText(std::string_view(code.text).substr(0, crc->offset + 4));
    // Hexadecimal letters in either case are accepted: "e52f" equals "E52F".
    if (!equalsIgnoringCase(crc->value, expected))
        error(code, "63", "CRC errado: o código traz " + crc->value + ", o certo é " + expected);
}

void checkMandatory(BrCode& code)
{
    // Looking for firstId alone is enough because each mandatory rule covers a single identifier.
    // The range 26 to 51 is not marked mandatory; readPixTemplate reports when no Pix template is
    // there.
    for (const ObjectRule& rule : objectRules())
        if (rule.mandatory && !findChild(code.objects, rule.firstId))
            error(code, std::string(rule.firstId), "falta o objeto obrigatório (" + std::string(rule.name) + ")");
    // Without object 62 only its own absence is reported, not that of 62-05 as well.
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
    // An absent object is skipped here, as checkMandatory has already reported it.
    for (const auto& f : fixed)
        if (const DataObject* object = findChild(code.objects, f.id); object && object->value != f.value)
            error(code, std::string(f.id), std::string(f.what) + ", não \"" + object->value + "\"");

    // Absent, "11" or "12", with a key or a URL: payers' apps take every combination.
    if (const DataObject* initiation = findChild(code.objects, "01")) {
        // Only "12" sets singleUse; "11", an absent object or an invalid value leaves it false.
        if (initiation->value == "12")
            code.singleUse = true;
        else if (initiation->value != "11")
            error(code, "01", "o método de iniciação deve ser \"11\" (reutilizável) ou \"12\" (uso único), não \"" +
                                  initiation->value + "\"");
    }
}

void readPixTemplate(BrCode& code)
{
    // The first Pix template in code order supplies the key, URL and description. A later one only
    // adds an error, and its contents are not taken into the fields.
    const auto found = std::find_if(code.objects.begin(), code.objects.end(), isPixTemplate);
    if (found == code.objects.end()) {
        error(code, "26", "não há modelo Pix: nenhum objeto de 26 a 51 tem 00 = \"br.gov.bcb.pix\"");
        return;
    }
    const DataObject& pix = *found;
    const auto second = std::find_if(std::next(found), code.objects.end(), isPixTemplate);
    if (second != code.objects.end())
        error(code, second->id, "segundo modelo Pix (o primeiro é o " + pix.id + "); cada app pode pagar a um deles");
    const DataObject* key = findChild(pix.children, "01");
    const DataObject* url = findChild(pix.children, "25");
    if (key && url)
        error(code, pix.id, "o modelo Pix tem chave (01) e URL (25); deve ter só uma das duas");
    else if (!key && !url)
        error(code, pix.id, "o modelo Pix não tem chave (01) nem URL (25)");
    // The URL decides: a template with both a key and a URL counts as dynamic, besides getting the
    // error above, and both values are still stored for display.
    code.dynamic = url != nullptr;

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
    // Sub-objects without a meaning here are listed by path, such as "26-04", and are no error.
    for (const DataObject& child : pix.children)
        if (std::find(kPixTemplateIds.begin(), kPixTemplateIds.end(), child.id) == kPixTemplateIds.end())
            code.otherObjects.push_back(objectPath(pix.id, child.id));
}

// "1234.56" splits into "1234" and "56". Refused are ".50" (no whole part), "10." (a point with
// nothing after it) and "1.234" (three decimals). A second point stays in the decimals and fails
// the digit test, as in "1.2.".
bool isWellFormedAmount(std::string_view amount)
{
    const auto point = amount.find('.');
    const std::string_view whole = amount.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? "" : amount.substr(point + 1);
    return !whole.empty() && allDigits(whole) &&
           (point == std::string_view::npos || (!decimals.empty() && decimals.size() <= 2)) &&
           allDigits(decimals);
}

// An empty label passes, since its length is within the limit and there is no character to refuse.
// readFields does not ask about empty ones; checkValues reports them.
bool isWellFormedReferenceLabel(std::string_view label)
{
    return label == "***" || (label.size() <= kMaxReferenceLabelLength &&
                              std::all_of(label.begin(), label.end(), isAsciiAlnum));
}

// An amount is digits with an optional point and one or two decimals; apps that read it
// otherwise would each take a different sum. (An empty value is an error of its own.)
void checkAmount(BrCode& code, std::string_view amount)
{
    if (amount.empty())
        return;
    // The form is tested first, so the zero test below sees only digits and a point: "0.00" has
    // nothing besides those two characters and is taken as zero. The chain gives one finding at
    // most.
    if (!isWellFormedAmount(amount))
        error(code, "54", "o valor deve ter só dígitos, com ponto e até duas casas decimais (como 1234.56)");
    else if (amount.size() > kMaxAmountLength)
        warning(code, "54", "o valor tem mais de " + std::to_string(kMaxAmountLength) + " caracteres");
    else if (amount.find_first_not_of("0.") == std::string_view::npos)
        warning(code, "54", "o valor é zero: uns apps recusam, outros pedem o valor ao pagador; "
                            "para valor livre, deixe o objeto 54 de fora");
}

void readFields(BrCode& code)
{
    if (const DataObject* amount = findChild(code.objects, "54")) {
        // Stored as written even when malformed, so the user can see it beside the error. Without
        // object 54 the optional stays empty, which differs from an object 54 with an empty value.
        code.amount = amount->value;
        checkAmount(code, amount->value);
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
        if (!child.value.empty() && !isWellFormedReferenceLabel(child.value))
            warning(code, "62-05", "o identificador deve ser \"***\" ou de 1 a " +
                                       std::to_string(kMaxReferenceLabelLength) + " letras e dígitos");
    }
}

// Objects outside what the PIX arrangement interprets, kept and listed.
void listOtherObjects(BrCode& code)
{
    for (const DataObject& object : code.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        // An account in 26 to 51 of some arrangement other than Pix has a rule but is not
        // interpreted, so it is listed. Identifiers from 80 up have a rule too, only so that their
        // children are read, and are listed as well.
        const bool merchantAccount = object.id >= "26" && object.id <= "51";
        if (!rule || (merchantAccount && !isPixTemplate(object)) || object.id >= "80")
            code.otherObjects.push_back(object.id);
    }
}

bool isControl(char c)
{
    // char may be signed: without the cast, bytes from 0x80 up would be negative and pass for
    // control characters, and every accented letter would be reported.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// What every value obeys wherever it sits: no identifier twice among its siblings (apps
// would differ on which one counts), a length from 01 to 99, no control characters.
void checkValues(BrCode& code, const std::vector<DataObject>& objects, std::string_view parent)
{
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const std::string path = objectPath(parent, object->id);
        const auto sameId = [&](const DataObject& other) { return other.id == object->id; };
        // Counts the equal identifiers before this one. The second occurrence finds exactly one
        // and is reported; a third finds two and adds nothing, so each repeated identifier gives
        // one error per level.
        if (std::count_if(objects.begin(), object, sameId) == 1)
            error(code, path, "objeto repetido: cada app pode ler um ou outro e mostrar dados diferentes");
        if (object->value.empty())
            error(code, path, "valor vazio: o comprimento vai de 01 a 99");
        // A template's text is made up of its children, so they are checked in its place and a bad
        // character is reported once, at the innermost path. A template from which no child could
        // be read goes on to the checks below as plain text.
        if (!object->children.empty()) {
            checkValues(code, object->children, path);
            continue;
        }
        if (const auto control = std::find_if(object->value.begin(), object->value.end(), isControl);
            control != object->value.end()) {
            // Room for "0x", two digits and the terminating null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*control)));
            error(code, path, std::string("caractere de controle (") + hex + ") no valor; os apps recusam ou mostram errado");
        }
        if (!isAscii(object->value))
            warning(code, path, "texto com caracteres fora do ASCII; alguns apps recusam ou mostram errado");
    }
}

// The whole reading with lengths counted one way.
struct Reading {
    BrCode code;
    // False after a fault at the top level or in any template; readBrCode uses it to choose
    // between the two ways of counting.
    bool objectsHold = true;             // every chain of objects read to its end
};

Reading readIn(std::string_view text, LengthUnit unit)
{
    Reading result;
    BrCode& code = result.code;
    // Keeps a copy of the text, which checkFrame cuts by the objects' offsets to compute the CRC.
    code.text = text;
    code.lengthsInCharacters = unit == LengthUnit::Characters;
    ObjectReading reading = readObjects(text, unit);
    code.objects = std::move(reading.objects);
    result.objectsHold = !reading.fault && reading.templateFaults.empty();
    if (reading.fault) {
        // Past a broken chain the remaining objects are unknown. Returning here avoids a string of
        // errors about missing objects that may well be in the text.
        error(code, reading.fault->id.empty() ? "código" : reading.fault->id, reading.fault->message);
        return result;
    }
    if (code.objects.empty()) {
        error(code, "código", "o código está vazio");
        return result;
    }
    for (const auto& [id, fault] : reading.templateFaults)
        error(code, objectPath(id, fault.id), fault.message);
    // The order of these calls is the order in which findings reach the user. It also puts the
    // top-level entries of otherObjects ahead of those from inside the templates.
    checkFrame(code);
    checkMandatory(code);
    checkFixedValues(code);
    listOtherObjects(code);
    readPixTemplate(code);
    readFields(code);
    checkValues(code, code.objects, "");
    return result;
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
    // Lengths in bytes first. Text outside ASCII may have them counted in characters:
    // taken so when only that way the objects hold together, with fewer errors.
    Reading inBytes = readIn(text, LengthUnit::Bytes);
    // In ASCII text a character is one byte, so counting in characters would cut it the same way
    // and a second reading is useless. The move is needed because a member of a local variable
    // would otherwise be copied on return.
    if (inBytes.objectsHold || isAscii(text))
        return std::move(inBytes.code);
    Reading inCharacters = readIn(text, LengthUnit::Characters);
    // "JOÃO" is four characters but five bytes. With length 04 counted in bytes, the value ends
    // before the last "O", which is then taken for the start of the next object. A tie in errors
    // keeps the reading in bytes.
    const bool better = inCharacters.objectsHold &&
                        inCharacters.code.count(Severity::Error) < inBytes.code.count(Severity::Error);
    return std::move(better ? inCharacters.code : inBytes.code);
}

std::optional<std::string> formatReais(std::string_view amount)
{
    if (!isWellFormedAmount(amount))
        return std::nullopt;
    const auto point = amount.find('.');
    std::string_view whole = amount.substr(0, point);
    // "007" becomes "7"; the last digit is always kept, so "0.50" still shows its zero.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string decimals(point == std::string_view::npos ? "" : amount.substr(point + 1));
    // Pads on the right: "5" becomes "50", and no decimals become "00".
    decimals.resize(2, '0');

    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A point goes in wherever the digits left are a multiple of three. In "1234" that is
        // before the "2", with three left, so "1234.5" gives "R$ 1.234,50". The test on i keeps
        // "123" from starting with a point.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += '.';
        grouped += whole[i];
    }
    return "R$ " + grouped + "," + decimals;
}
