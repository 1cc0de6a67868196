// What the page calls: the payment code, its QR symbol and the reader's report, from
// the same libraries as the desktop program and dovrel-cli. Each call is an export
// "dovrel_<name>" that takes UTF-8 texts (NUL-terminated) and answers JSON text, which the
// page's module.js parses: no binding library to set up at start, and one crossing into the
// module per call.
#include "brcode/BrCode.h"
#include "brcode/PixKey.h"
#include "entry/CodeText.h"
#include "entry/CurrencyEntry.h"
#include "entry/FieldLimits.h"
#include "entry/KeyKinds.h"
#include "entry/KeySelection.h"
#include "pix/Amount.h"
#include "pix/AsciiText.h"
#include "pix/PixPayload.h"
#include "qrcode/engine/QREncoder.h"
#include "report/CodeReport.h"
#include "report/JsonText.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A call of the page: exported under the page's name for it, and named apart in C++ from
// the libraries' functions it calls, which may bear the same name.
#define PAGE_CALL(name) extern "C" __attribute__((export_name("dovrel_" #name))) const char* page_##name

namespace {

// The answer of the last call, which the page reads before it calls again.
std::string answer;

const char* answered(std::string json)
{
    answer = std::move(json);
    return answer.c_str();
}

const char* answeredText(std::string_view text)
{
    return answered(jsonString(text));
}

std::string jsonNumber(int number)
{
    return std::to_string(number);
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

std::string lengthRule(LengthRule rule)
{
    return "{\"limite\":" + jsonNumber(rule.limit) + ",\"alerta\":" + jsonNumber(rule.redFrom) + '}';
}

// What the code carries of the name, the city or the description as typed: the name and
// the city cut to their limits, the description held to its budget as it is typed.
std::string carriedText(std::string_view name, const std::string& text)
{
    if (name == "nome")
        return CodeText(text, kPagadorRule);
    if (name == "cidade")
        return CodeText(text, kCidadeRule);
    return CodeText(text);
}

} // namespace

// [{palavra, escolha, rotulo, teclado}] for each key kind, in the page's order.
PAGE_CALL(keyKinds)()
{
    std::string json = "[";
    for (const KeyKind& each : kKeyKinds)
        json += (json.size() > 1 ? ",{\"palavra\":" : "{\"palavra\":") + jsonString(each.word)
                + ",\"escolha\":" + jsonString(each.choice) + ",\"rotulo\":" + jsonString(each.fieldCaption)
                + ",\"teclado\":" + jsonString(each.keyboard) + '}';
    return answered(json + ']');
}

// The key as the window takes it from the field of its kind: the telephone with "+55",
// every kind without blanks around it.
PAGE_CALL(pixKey)(const char* kind, const char* field)
{
    const std::string key = TrimBlanksAndControls(field);
    return answeredText(keyKindOfWord(kind) == PixKeyKind::Phone && !key.empty() ? CleanFoneNumber(key) : key);
}

// {word: mask} for the kinds that take digits alone.
PAGE_CALL(keyMasks)()
{
    std::string json = "{";
    for (const KeyKind& each : kKeyKinds)
        if (!each.mask.empty())
            json += (json.size() > 1 ? "," : "") + jsonString(each.word) + ':' + jsonString(each.mask);
    return answered(json + '}');
}

// Why the digits typed into the field of the kind the page's word names give no key yet;
// "" when they are none or enough.
PAGE_CALL(missingKeyDigits)(const char* kindWord, const char* typed)
{
    return answeredText(missingKeyDigits(keyKindOfWord(kindWord), typed));
}

// The key field's text under the rule of the kind the page's word names (its mask, lower
// case for an e-mail address).
PAGE_CALL(keyFieldText)(const char* kindWord, const char* text)
{
    return answeredText(keyFieldText(keyKindOfWord(kindWord), text));
}

// The area code and number a pasted or linked telephone text means, as the window's paste
// rule reads it; null when it holds no Brazilian number.
PAGE_CALL(phoneDigits)(const char* text)
{
    const auto digits = PhoneDigitsOf(text);
    return digits ? answeredText(*digits) : answered("null");
}

// Why key is none that a bank holds as a key of the kind the page's word names, "" when
// it is one: the window's question before it generates.
PAGE_CALL(keyProblem)(const char* kindWord, const char* key)
{
    return answeredText(pixKeyProblem(keyKindOfWord(kindWord), key));
}

// The window's length rules of the text fields: {nome, cidade, txid} with the limit and the
// length from which the counter warns, and how few characters of the budget the key and
// the description share make the description's counter warn.
PAGE_CALL(fieldLimits)()
{
    return answered("{\"nome\":" + lengthRule(kPagadorRule) + ",\"cidade\":" + lengthRule(kCidadeRule)
                    + ",\"txid\":" + lengthRule(kTxidRule) + ",\"descricaoAlerta\":" + jsonNumber(kDescriptionRedMargin)
                    + '}');
}

// text with only what may be typed into the transaction identifier, as the code carries it.
PAGE_CALL(txidText)(const char* text)
{
    std::string kept;
    for (const char* at = text; *at; ++at)
        if (isTxidCharacter(static_cast<unsigned char>(*at)))
            kept += *at;
    return answeredText(CodeText(kept, kTxidRule));
}

PAGE_CALL(asciiText)(const char* utf8)
{
    return answeredText(toAscii(utf8));
}

// What the code carries of the field name's text: see carriedText.
PAGE_CALL(codeText)(const char* name, const char* text)
{
    return answeredText(carriedText(name, text));
}

// The description typed beside key, held to the budget they share, but never below the
// text before the typing (kept).
PAGE_CALL(descriptionText)(const char* key, const char* text, const char* kept)
{
    return answeredText(descriptionText(key, text, kept));
}

PAGE_CALL(freeTextRemaining)(const char* key, const char* description)
{
    return answered(jsonNumber(carriedFreeTextRemaining(key, description)));
}

// {codigo}, or {problemas} with a message by field (chave, descricao, valor, txid, nome,
// cidade) for each field that keeps the code from being made: fields as typed. The amount
// is read as written with a decimal comma or a point for it; an empty one is zero, which
// is how the payment code leaves the amount to the payer.
PAGE_CALL(paymentCode)(const char* key, const char* description, const char* amountText, const char* txid,
                       const char* name, const char* city)
{
    std::string problems;
    const auto refuse = [&problems](PixField field, std::string_view message) {
        problems += (problems.empty() ? "" : ",") + jsonString(fieldName(field)) + ':' + jsonString(message);
    };
    // What a code cannot go without. The window puts a stand-in name and city in the code
    // instead; a shopper's bank shows them.
    if (!*key)
        refuse(PixField::Key, kMensagemChaveEmBranco);
    if (!*name)
        refuse(PixField::Merchant, "Preencha o nome do recebedor: o código Pix o mostra a quem paga.");
    if (!*city)
        refuse(PixField::City, "Preencha a cidade: o código Pix a mostra a quem paga.");
    std::string code;
    try {
        if (*key) {
            const std::string amount = DecimalCommaAmount(amountText);
            code = CompletaPix(MontaPixRapido(key, carriedText("descricao", description), amount.empty() ? "0" : amount,
                                              txid, carriedText("nome", name), carriedText("cidade", city),
                                              RegionalSettings::brazilian()));
        }
    } catch (const PixError& error) {
        refuse(error.field(), error.what());
    }
    return answered(problems.empty() ? "{\"codigo\":" + jsonString(code) + '}' : "{\"problemas\":{" + problems + "}}");
}

// A price of the page's list: {valor} with its amount as the code's fields show it
// ("1234,50"), or {erro} with why the text is no amount, read as the "Valor" field is.
PAGE_CALL(priceAmount)(const char* text)
{
    try {
        const RegionalSettings brazilian = RegionalSettings::brazilian();
        return answered("{\"valor\":" + jsonString(formatAmount(pixAmount(DecimalCommaAmount(text), brazilian), brazilian))
                        + '}');
    } catch (const PixError& error) {
        return answered("{\"erro\":" + jsonString(error.what()) + '}');
    }
}

// The symbol of a payment code on the page: the version a single 8-bit segment takes at
// level L, as every picture of the code has, with the data in segments by character kind
// and the strongest level that still fits that version, so a printed code survives more
// dirt at no larger size. {tamanho, nivel, modulos} with one "1" (dark) or "0" per module,
// row by row; null when the text does not fit.
PAGE_CALL(qrSymbol)(const char* code)
{
    static const auto encoder = std::make_unique<QREncoder>();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(code);
    const int length = static_cast<int>(std::string_view(code).size());
    encoder->setEmode(QR_EM_8BIT);
    QRSymbolInput input = encoder->input();
    input.level = QR_ECL_L; // GetVersion sizes by the level in force
    encoder->setInput(input);
    input.version = encoder->GetVersion(length);
    input.mode = -1;
    input.level = encoder->strongestLevel(bytes, length, input);
    if (input.level < 0 || !encoder->setSource(bytes, length) || !encoder->setInput(input) || !encoder->qrEncodeSymbol())
        return answered("null");
    const int size = encoder->dimension();
    std::string modules(static_cast<std::size_t>(size) * size, '0');
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (encoder->isBlack(row, column))
                modules[static_cast<std::size_t>(row) * size + column] = '1';
    return answered("{\"tamanho\":" + jsonNumber(size) + ",\"nivel\":\"" + "LMQH"[input.level] + "\",\"modulos\":\""
                    + modules + "\"}");
}

// The reports of dovrel-cli check (source empty) and scan (source the picture's name).
PAGE_CALL(checkReport)(const char* code, const char* source)
{
    return answeredText(codeReportText(readBrCode(code), source));
}

PAGE_CALL(checkJson)(const char* code, const char* source)
{
    return answeredText(codeJsonText(readBrCode(code), source));
}

// The text report of a picture (source) that could not be read, and why (message).
PAGE_CALL(sourceFailure)(const char* source, const char* message)
{
    return answeredText(sourceFailureText(source, message, false));
}
