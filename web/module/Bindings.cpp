// What the page calls: the payment code, its QR symbol and the reader's report, from
// the same libraries as the desktop program and dovrel-cli.
#include "app/rules/CodeText.h"
#include "app/rules/CurrencyEntry.h"
#include "app/rules/FieldLimits.h"
#include "app/rules/KeySelection.h"
#include "brcode/BrCode.h"
#include "brcode/PixKey.h"
#include "pix/Amount.h"
#include "pix/AsciiText.h"
#include "pix/PixPayload.h"
#include "qrcode/engine/QREncoder.h"
#include "report/CodeReport.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

using emscripten::val;

namespace {

// The key kinds in the page's order: the word its address uses, the choice's caption, the
// key field's caption and the phone keyboard that field asks for.
struct KeyKindWords {
    PixKeyKind kind;
    const char* word;
    const char* choice;
    const char* caption;
    const char* keyboard;
};

constexpr KeyKindWords kKindWords[] = {
    {PixKeyKind::Email, "email", "E-mail", "E-mail", "email"},
    {PixKeyKind::Phone, "telefone", "Telefone", "Telefone com DDD", "tel"},
    {PixKeyKind::Cpf, "cpf", "CPF", "CPF", "numeric"},
    {PixKeyKind::Cnpj, "cnpj", "CNPJ", "CNPJ", "numeric"},
    {PixKeyKind::Random, "aleatoria", "Chave aleatória", "Chave aleatória", "text"},
};

val keyKinds()
{
    val kinds = val::array();
    for (const KeyKindWords& each : kKindWords) {
        // As std::string, which embind reads as UTF-8; a bare char* it reads as Latin-1.
        val kind = val::object();
        kind.set("palavra", std::string(each.word));
        kind.set("escolha", std::string(each.choice));
        kind.set("rotulo", std::string(each.caption));
        kind.set("teclado", std::string(each.keyboard));
        kinds.call<void>("push", kind);
    }
    return kinds;
}

// The page's fields by the values of the code they hold.
constexpr std::array<std::pair<PixField, const char*>, 6> kFieldNames{{
    {PixField::Key, "chave"},
    {PixField::Description, "descricao"},
    {PixField::Amount, "valor"},
    {PixField::Txid, "txid"},
    {PixField::Merchant, "nome"},
    {PixField::City, "cidade"},
}};

std::string fieldName(PixField field)
{
    for (const auto& [each, name] : kFieldNames)
        if (each == field)
            return name;
    return {};
}

std::string text(const val& fields, const char* name)
{
    const val value = fields[name];
    return value.isString() ? value.as<std::string>() : std::string();
}

// The key as the window takes it from the field of its kind: the telephone with "+55",
// every kind without blanks around it.
std::string pixKey(const std::string& kind, const std::string& field)
{
    const std::string key = TrimBlanksAndControls(field);
    return kind == "telefone" && !key.empty() ? CleanFoneNumber(key) : key;
}

// The key kinds that take digits alone, by the page's words for them: their masks and
// what the page says while required digits are missing ("%1": how many).
struct DigitKey {
    const char* word;
    std::string_view mask;
    std::string_view missing;
};

constexpr DigitKey kDigitKeys[] = {
    {"telefone", kTelefoneMask, "Digite o DDD e o número do telefone."},
    {"cpf", kCpfMask, "Faltam %1 dígitos do CPF."},
    {"cnpj", kCnpjMask, "Faltam %1 dígitos do CNPJ."},
};

// The digit key of the kind the page's word names; null for a kind of free text.
const DigitKey* digitKeyOf(std::string_view kindWord)
{
    const auto found = std::find_if(std::begin(kDigitKeys), std::end(kDigitKeys),
                                    [kindWord](const DigitKey& key) { return kindWord == key.word; });
    return found == std::end(kDigitKeys) ? nullptr : found;
}

val keyMasks()
{
    val masks = val::object();
    for (const DigitKey& key : kDigitKeys)
        masks.set(key.word, std::string(key.mask));
    return masks;
}

// Why digits typed into the field of the kind the page's word names give no key yet, ""
// when none are typed, every required one is, or the kind takes no digits alone.
std::string missingKeyDigits(const std::string& kindWord, int digits)
{
    const DigitKey* key = digitKeyOf(kindWord);
    if (!key)
        return {};
    const int required = int(std::count(key->mask.begin(), key->mask.end(), '0'));
    if (digits == 0 || digits >= required)
        return {};
    const std::size_t at = key->missing.find("%1");
    return at == std::string_view::npos
               ? std::string(key->missing)
               : std::string(key->missing.substr(0, at)) + std::to_string(required - digits)
                     + std::string(key->missing.substr(at + 2));
}

// The key field's text under the rule of the kind the page's word names: the digits of
// text laid into the kind's mask from the left, up to as many as it holds (a literal
// shows once a digit follows it); an e-mail address in lower case; other kinds as typed.
std::string keyFieldText(const std::string& kindWord, const std::string& text)
{
    if (kindWord == "email") {
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; });
        return lower;
    }
    const DigitKey* key = digitKeyOf(kindWord);
    if (!key)
        return text;
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char ch) { return ch >= '0' && ch <= '9'; });
    std::string shown;
    std::size_t next = 0;
    for (const char ch : key->mask) {
        if (next == digits.size())
            break;
        shown += ch == '0' || ch == '9' ? digits[next++] : ch;
    }
    return shown;
}

// The area code and number a pasted or linked telephone text means, as the window's paste
// rule reads it; null when it holds no Brazilian number.
val phoneDigits(const std::string& text)
{
    const auto digits = PhoneDigitsOf(text);
    return digits ? val(*digits) : val::null();
}

// Why key is none that a bank holds as a key of the kind the page's word names, "" when
// it is one: the window's question before it generates.
std::string keyProblem(const std::string& kindWord, const std::string& key)
{
    for (const KeyKindWords& each : kKindWords)
        if (kindWord == each.word)
            return pixKeyProblem(each.kind, key);
    return {};
}

val lengthRule(LengthRule rule)
{
    val limits = val::object();
    limits.set("limite", rule.limit);
    limits.set("alerta", rule.redFrom);
    return limits;
}

// The window's length rules of the text fields: {nome, cidade, txid} with the limit and the
// length from which the counter warns, and how few characters of the budget the key and
// the description share make the description's counter warn.
val fieldLimits()
{
    val limits = val::object();
    limits.set("nome", lengthRule(kPagadorRule));
    limits.set("cidade", lengthRule(kCidadeRule));
    limits.set("txid", lengthRule(kTxidRule));
    limits.set("descricaoAlerta", kDescriptionRedMargin);
    return limits;
}

// text with only what may be typed into the transaction identifier, as the code carries it.
std::string txidText(const std::string& text)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char ch) { return isTxidCharacter(static_cast<unsigned char>(ch)); });
    return CodeText(kept, kTxidRule);
}

// What the code carries of the name, the city or the description as typed: the name and
// the city cut to their limits, the description held to its budget as it is typed.
std::string codeText(const std::string& name, const std::string& text)
{
    if (name == "nome")
        return CodeText(text, kPagadorRule);
    if (name == "cidade")
        return CodeText(text, kCidadeRule);
    return CodeText(text);
}

// The description typed beside key, held to the budget they share: a longer text loses
// what overruns it, but never below the text before the typing (kept), which a key
// made longer later may overrun, as the counter shows.
std::string descriptionText(const std::string& key, const std::string& text, const std::string& kept)
{
    const auto fits = [&key](std::string_view description) {
        return FreeTextRemaining(static_cast<int>(toAscii(key).size()), static_cast<int>(CodeText(description).size())) >= 0;
    };
    const std::size_t least = CodeText(kept).size();
    std::string held = text;
    while (!held.empty() && !fits(held) && CodeText(held).size() > least) {
        held.pop_back();
        while (!held.empty() && (static_cast<unsigned char>(held.back()) & 0xC0) == 0x80)
            held.pop_back(); // the rest of a UTF-8 character
    }
    return held;
}

std::string asciiText(const std::string& utf8)
{
    return toAscii(utf8);
}

int freeTextRemaining(const std::string& key, const std::string& description)
{
    return FreeTextRemaining(static_cast<int>(toAscii(key).size()), static_cast<int>(CodeText(description).size()));
}

// The fields a code cannot go without, and what the page asks for when one is empty. The
// window puts a stand-in name and city in the code instead; a shopper's bank shows them.
constexpr std::pair<PixField, std::string_view> kRequiredFields[] = {
    {PixField::Key, kMensagemChaveEmBranco},
    {PixField::Merchant, "Preencha o nome do recebedor: o código Pix o mostra a quem paga."},
    {PixField::City, "Preencha a cidade: o código Pix a mostra a quem paga."},
};

// {codigo}, or {problemas} with a message by field (chave, descricao, valor, txid, nome,
// cidade) for each field that keeps the code from being made: fields as typed. The amount
// is read as written with a decimal comma or a point for it; an empty one is zero, which
// is how the payment code leaves the amount to the payer.
val paymentCode(const val& fields)
{
    val problems = val::object();
    bool refused = false;
    for (const auto& [field, message] : kRequiredFields)
        if (text(fields, fieldName(field).c_str()).empty()) {
            problems.set(fieldName(field), std::string(message));
            refused = true;
        }
    const std::string key = text(fields, "chave");
    const std::string amount = DecimalCommaAmount(text(fields, "valor"));
    val result = val::object();
    try {
        if (!key.empty()) {
            const std::string code = CompletaPix(MontaPixRapido(
                key, codeText("descricao", text(fields, "descricao")), amount.empty() ? "0" : amount,
                text(fields, "txid"), codeText("nome", text(fields, "nome")), codeText("cidade", text(fields, "cidade")),
                RegionalSettings::brazilian()));
            if (!refused)
                result.set("codigo", code);
        }
    } catch (const PixError& error) {
        problems.set(fieldName(error.field()), std::string(error.what()));
        refused = true;
    }
    if (refused)
        result.set("problemas", problems);
    return result;
}

// A price of the page's list: {valor} with its amount as the code's fields show it
// ("1234,50"), or {erro} with why the text is no amount, read as the "Valor" field is.
val priceAmount(const std::string& text)
{
    val result = val::object();
    try {
        const RegionalSettings brazilian = RegionalSettings::brazilian();
        result.set("valor", formatAmount(pixAmount(DecimalCommaAmount(text), brazilian), brazilian));
    } catch (const PixError& error) {
        result.set("erro", std::string(error.what()));
    }
    return result;
}

// The symbol of a payment code on the page: the version a single 8-bit segment takes at
// level L, as every picture of the code has, with the data in segments by character kind
// and the strongest level that still fits that version, so a printed code survives more
// dirt at no larger size. {tamanho, nivel, modulos} with one "1" (dark) or "0" per module,
// row by row; null when the text does not fit.
val qrSymbol(const std::string& code)
{
    static const auto encoder = std::make_unique<QREncoder>();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(code.data());
    const int length = static_cast<int>(code.size());
    encoder->setEmode(QR_EM_8BIT);
    QRSymbolInput input = encoder->input();
    input.level = QR_ECL_L; // GetVersion sizes by the level in force
    encoder->setInput(input);
    input.version = encoder->GetVersion(length);
    input.mode = -1;
    input.level = encoder->strongestLevel(bytes, length, input);
    if (input.level < 0 || !encoder->setSource(bytes, length) || !encoder->setInput(input) || !encoder->qrEncodeSymbol())
        return val::null();
    const int size = encoder->dimension();
    std::string modules(static_cast<std::size_t>(size) * size, '0');
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (encoder->isBlack(row, column))
                modules[static_cast<std::size_t>(row) * size + column] = '1';
    val result = val::object();
    result.set("tamanho", size);
    result.set("nivel", std::string(1, "LMQH"[input.level]));
    result.set("modulos", modules);
    return result;
}

// The reports of dovrel-cli check (source empty) and scan (source the picture's name).
std::string checkReport(const std::string& code, const std::string& source)
{
    return codeReportText(readBrCode(code), source);
}

std::string checkJson(const std::string& code, const std::string& source)
{
    return codeJsonText(readBrCode(code), source);
}

std::string sourceFailure(const std::string& source, const std::string& message, bool json)
{
    return sourceFailureText(source, message, json);
}

} // namespace

EMSCRIPTEN_BINDINGS(dovrel)
{
    emscripten::function("keyKinds", &keyKinds);
    emscripten::function("pixKey", &pixKey);
    emscripten::function("keyMasks", &keyMasks);
    emscripten::function("missingKeyDigits", &missingKeyDigits);
    emscripten::function("keyFieldText", &keyFieldText);
    emscripten::function("phoneDigits", &phoneDigits);
    emscripten::function("keyProblem", &keyProblem);
    emscripten::function("fieldLimits", &fieldLimits);
    emscripten::function("txidText", &txidText);
    emscripten::function("asciiText", &asciiText);
    emscripten::function("codeText", &codeText);
    emscripten::function("descriptionText", &descriptionText);
    emscripten::function("freeTextRemaining", &freeTextRemaining);
    emscripten::function("paymentCode", &paymentCode);
    emscripten::function("priceAmount", &priceAmount);
    emscripten::function("qrSymbol", &qrSymbol);
    emscripten::function("checkReport", &checkReport);
    emscripten::function("checkJson", &checkJson);
    emscripten::function("sourceFailure", &sourceFailure);
}
