// The reader against codes written by hand from the published BR Code rules.
#include "brcode/BrCode.h"
#include "tests/brcode/BrCodeTestCodes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Severity = Finding::Severity;

// The code with its findings, one to a line, added to failed expectations so that they show what
// the reader objected to.
std::string describe(const BrCode& code)
{
    std::string text = code.text + "\n";
    for (const Finding& f : code.findings)
        text += (f.severity == Severity::Error ? "erro " : "aviso ") + f.object + ": " + f.message + "\n";
    return text;
}

// What a valid code must be read as. An empty key or url means the code has none, while amount
// uses nullopt, because a code without an amount is different from one whose amount is empty.
struct ValidCase {
    const char* name;
    std::string code;
    // True when the PIX template carries a URL and not a key; the point of initiation plays no
    // part in it.
    bool dynamic;
    // True only when the point of initiation is 12. It is independent of dynamic: a static code
    // with 12 is single use, and a dynamic code with 11 or without one is not.
    bool singleUse;
    const char* key;
    PixKeyKind keyKind;
    const char* url;
    std::optional<std::string> amount;
    const char* merchant;
    const char* city;
    const char* referenceLabel;
    const char* description;
    // Identifiers of objects the reader keeps but does not interpret; a nested one is written with
    // its template, as in "62-07".
    std::vector<std::string> otherObjects;
};

TEST(BrCodeReader, ReadsCodesWrittenByHand)
{
    // Each object is a two-digit identifier, a two-digit length and the value: "5913PADARIA DO ZE"
    // is object 59 with 13 characters. Templates nest the same way: the first code's 26 has length
    // 47, which is 4 + 14 for the arrangement and 4 + 25 for the key.
    const ValidCase cases[] = {
        {"static, amount, e-mail key",
         "00020101021126470014br.gov.bcb.pix0125loja.do.ze@example.com.br52045812530398654071234.565802BR"
         "5913PADARIA DO ZE6009SAO PAULO62120508PEDIDO4263045222",
         false, false, "loja.do.ze@example.com.br", PixKeyKind::Email, "", "1234.56", "PADARIA DO ZE", "SAO PAULO",
         "PEDIDO42", "", {}},
        {"static, no amount, CNPJ key, description, postal code, no point of initiation",
         "00020126520014br.gov.bcb.pix0114112223330001810212Doacao livre5204000053039865802BR5910ONG AMIGOS"
         "6006RECIFE61085003023062070503***63043B8F",
         false, false, "11222333000181", PixKeyKind::Cnpj, "", std::nullopt, "ONG AMIGOS", "RECIFE", "***",
         "Doacao livre", {}},
        {"dynamic with a URL, arrangement in capitals",
         "00020101021226840014BR.GOV.BCB.PIX2562pix.example.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25"
         "520400005303986540410.55802BR5917LOJA EXEMPLO LTDA6008CURITIBA62070503***6304ECAE",
         true, true, "", PixKeyKind::Unknown, "pix.example.com.br/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25", "10.5",
         "LOJA EXEMPLO LTDA", "CURITIBA", "***", "", {}},
        {"another arrangement's template, unreserved templates, unknown objects",
         "00020101021127320018com.example.wallet0106ABC12326690014br.gov.bcb.pix0136123e4567-e89b-12d3-a456-"
         "4266141740000307fss-12352040000530398654040.995802BR5905FEIRA6005BELEM62200505LOTE70707CAIXA01"
         "64150002PT0105Feira80420025br.com.example.fidelidade0109pontos=1099050001x6304F850",
         false, false, "123e4567-e89b-12d3-a456-426614174000", PixKeyKind::Random, "", "0.99", "FEIRA", "BELEM", "LOTE7",
         "", {"27", "64", "80", "99", "62-07"}},
        {"phone key, whole-number amount",
         "00020126360014br.gov.bcb.pix0114+5561988887777520400005303986540155802BR5905MARIA6005NATAL"
         "62070503***6304C6D5",
         false, false, "+5561988887777", PixKeyKind::Phone, "", "5", "MARIA", "NATAL", "***", "", {}},
        {"Dovrel's own worked example",
         "00020126330014br.gov.bcb.pix01111234567898952040000530398654041.905802BR5907ANONIMO6006CIDADE"
         "62070503***630412FC",
         false, false, "12345678989", PixKeyKind::Unknown, "", "1.90", "ANONIMO", "CIDADE", "***", "", {}},
        {"one-time static code: a key with point of initiation 12", codeWith({{"01", "12"}}), false, true,
         "12345678909", PixKeyKind::Cpf, "", "25.00", "MERCADINHO", "SALVADOR", "***", "", {}},
        {"dynamic code without point of initiation",
         codeWith({{"01", std::nullopt}, {"26", tlv("00", "br.gov.bcb.pix") + tlv("25", "pix.example.com/qr/1")}}),
         true, false, "", PixKeyKind::Unknown, "pix.example.com/qr/1", "25.00", "MERCADINHO", "SALVADOR", "***", "", {}},
        {"dynamic code with point of initiation 11",
         codeWith({{"26", tlv("00", "br.gov.bcb.pix") + tlv("25", "pix.example.com/qr/1")}}), true, false, "",
         PixKeyKind::Unknown, "pix.example.com/qr/1", "25.00", "MERCADINHO", "SALVADOR", "***", "", {}},
        {"PIX template in 51, one-time",
         codeWith({{"26", std::nullopt}, {"01", "12"}, {"51", pixKeyTemplate("12345678909")}}), false, true,
         "12345678909", PixKeyKind::Cpf, "", "25.00", "MERCADINHO", "SALVADOR", "***", "", {}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BrCode code = readBrCode(c.code);
        EXPECT_TRUE(code.valid()) << describe(code);
        // Only the worked example's key lacks valid CPF check digits.
        EXPECT_EQ(code.count(Severity::Warning), c.keyKind == PixKeyKind::Unknown && *c.key ? 1 : 0) << describe(code);
        EXPECT_EQ(code.dynamic, c.dynamic);
        EXPECT_EQ(code.singleUse, c.singleUse);
        EXPECT_EQ(code.key, c.key);
        EXPECT_EQ(code.keyKind, c.keyKind);
        EXPECT_EQ(code.url, c.url);
        EXPECT_EQ(code.amount, c.amount);
        EXPECT_EQ(code.name, c.merchant);
        EXPECT_EQ(code.city, c.city);
        EXPECT_EQ(code.referenceLabel, c.referenceLabel);
        EXPECT_EQ(code.description, c.description);
        auto others = code.otherObjects;
        auto expected = c.otherObjects;
        // Both lists are copies and are sorted, so a case may name the objects in whatever order
        // reads best.
        std::sort(others.begin(), others.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(others, expected);
    }
}

TEST(BrCodeReader, KeepsNestedObjectsWithTheirPlaceInTheText)
{
    // An unreserved template with two objects inside, so that the offsets of nested objects can be
    // checked as well.
    const std::string text = codeWith({{"80", tlv("00", "br.com.example") + tlv("01", "x")}});
    const BrCode code = readBrCode(text);
    ASSERT_TRUE(code.valid()) << describe(code);
    const auto unreserved = std::find_if(code.objects.begin(), code.objects.end(), [](auto& o) { return o.id == "80"; });
    ASSERT_NE(unreserved, code.objects.end());
    // Asserted so that the loop below cannot pass by having no children to look at.
    ASSERT_EQ(unreserved->children.size(), 2u);
    // offset counts from the start of the whole text, not of the template. The 4 covers identifier
    // and length, so the child "01" with value "x" is the five characters "0101x".
    for (const DataObject& child : unreserved->children)
        EXPECT_EQ(text.substr(child.offset, 4 + child.value.size()), tlv(child.id, child.value));
    // Every top-level object, laid end to end, is the whole text.
    std::string rebuilt;
    // Since tlv writes each length again from its value, the result equals the text only if no
    // object, the CRC included, was dropped, cut or moved.
    for (const DataObject& object : code.objects)
        rebuilt += tlv(object.id, object.value);
    EXPECT_EQ(rebuilt, text);
}

// code with extra put in front of the first occurrence of before, sealed again.
std::string inserted(const std::string& code, const std::string& before, const std::string& extra)
{
    // The last 8 characters are the CRC object, "6304" and four digits. They are cut off because
    // sealed adds a new CRC over the changed text. before must occur in the code: otherwise find
    // gives npos and insert throws.
    std::string payload = code.substr(0, code.size() - 8);
    return sealed(payload.insert(payload.find(before), extra));
}

// A code with one thing wrong, and the object the finding must name: "26", a nested "26-01", or
// "código" where the trouble has no object of its own.
struct FindingCase {
    const char* name;
    std::string code;
    const char* object;
};

// Errors and warnings are held to different rules. An error must make the code invalid and occur
// once at its object, but may bring further findings with it. A warning must leave the code valid
// and be the only finding.
void expectOneFinding(const FindingCase& c, Severity severity)
{
    SCOPED_TRACE(c.name);
    const BrCode code = readBrCode(c.code);
    EXPECT_EQ(code.valid(), severity == Severity::Warning) << describe(code);
    // A finding without a message does not count, so each kind must also explain itself.
    const auto matching = std::count_if(code.findings.begin(), code.findings.end(), [&](const Finding& f) {
        return f.severity == severity && f.object == c.object && !f.message.empty();
    });
    EXPECT_EQ(matching, 1) << describe(code);
    if (severity == Severity::Warning) {
        EXPECT_EQ(code.findings.size(), 1u) << describe(code);
    }
}

TEST(BrCodeReader, ReportsEachKindOfError)
{
    const std::string good = codeWith();
    std::string badCrc = good;
    // A last digit of 0 becomes 1 and any other becomes 0, so the CRC is wrong whatever it was
    // before.
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    const std::string noCrc = good.substr(0, good.size() - 8);
    // Cuts the six characters "000201" from the front, so that cases can put the format indicator
    // elsewhere or give it another value.
    const std::string base = noCrc.substr(tlv("00", "01").size()); // without object 00

    // The broken texts at the top are cut short on purpose: in the first, object 26 claims 99
    // characters and only 18 follow. Most others get a fresh CRC, so that the fault they are named
    // for is not hidden behind a wrong one. The name with a NUL gives its length of 7, because a
    // plain literal would end at "ZE".
    const FindingCase cases[] = {
        {"length runs past the end", "0002012699" + tlv("00", "br.gov.bcb.pix"), "26"},
        {"identifier is not digits", "000201A1021152040000", "código"},
        {"length is not digits", "00020126x4abcd", "26"},
        {"incomplete object at the end", "00020152", "código"},
        {"broken object inside a template", codeWith({{"26", tlv("00", "br.gov.bcb.pix") + "0150abc"}}), "26-01"},
        {"wrong CRC", badCrc, "63"},
        {"lower-case CRC that is also wrong", good.substr(0, good.size() - 4) + "abcd", "63"},
        {"CRC that is not hexadecimal", good.substr(0, good.size() - 4) + "12G4", "63"},
        {"missing CRC", noCrc, "63"},
        {"CRC not last", noCrc + good.substr(good.size() - 8) + tlv("80", tlv("00", "x")), "63"},
        {"format indicator not first", sealed(base + tlv("00", "01")), "00"},
        {"format indicator not 01", sealed(tlv("00", "02") + base), "00"},
        {"missing category code", codeWith({{"52", std::nullopt}}), "52"},
        {"missing currency", codeWith({{"53", std::nullopt}}), "53"},
        {"missing country", codeWith({{"58", std::nullopt}}), "58"},
        {"missing name", codeWith({{"59", std::nullopt}}), "59"},
        {"missing city", codeWith({{"60", std::nullopt}}), "60"},
        {"missing additional data", codeWith({{"62", std::nullopt}}), "62"},
        {"missing reference label", codeWith({{"62", tlv("07", "CAIXA1")}}), "62-05"},
        {"currency not real", codeWith({{"53", "840"}}), "53"},
        {"country not Brazil", codeWith({{"58", "PT"}}), "58"},
        {"unknown point of initiation", codeWith({{"01", "13"}}), "01"},
        {"no PIX template", codeWith({{"26", tlv("00", "br.gov.bcb.pax") + tlv("01", "12345678909")}}), "26"},
        {"no template at all", codeWith({{"26", std::nullopt}}), "26"},
        {"key and URL", codeWith({{"26", pixKeyTemplate("12345678909") + tlv("25", "pix.example.com/qr/1")}}), "26"},
        {"neither key nor URL", codeWith({{"26", tlv("00", "br.gov.bcb.pix") + tlv("02", "oi")}}), "26"},
        {"empty text", "", "código"},
        {"two amounts", inserted(codeWith({{"54", "10.00"}}), "5802BR", tlv("54", "99.00")), "54"},
        {"two keys in the PIX template", codeWith({{"26", pixKeyTemplate("12345678909") + tlv("01", "52998224725")}}),
         "26-01"},
        {"two reference labels", codeWith({{"62", tlv("05", "A1") + tlv("05", "B2")}}), "62-05"},
        {"two PIX templates", codeWith({{"27", pixKeyTemplate("52998224725")}}), "27"},
        {"empty key", codeWith({{"26", tlv("00", "br.gov.bcb.pix") + "0100"}}), "26-01"},
        {"empty name", codeWith({{"59", ""}}), "59"},
        {"empty city", codeWith({{"60", ""}}), "60"},
        {"empty amount", codeWith({{"54", ""}}), "54"},
        {"empty reference label", codeWith({{"62", tlv("05", "")}}), "62-05"},
        {"negative amount", codeWith({{"54", "-5.00"}}), "54"},
        {"amount with an exponent", codeWith({{"54", "1e3"}}), "54"},
        {"amount with a comma", codeWith({{"54", "1,00"}}), "54"},
        {"amount without whole part", codeWith({{"54", ".50"}}), "54"},
        {"amount with three decimals", codeWith({{"54", "1.234"}}), "54"},
        {"amount ending in a point", codeWith({{"54", "10."}}), "54"},
        {"NUL in the name", codeWith({{"59", std::string("ZE\0LOJA", 7)}}), "59"},
        {"TAB in the city", codeWith({{"60", "SAO\tPAULO"}}), "60"},
        {"ESC in the description",
         codeWith({{"26", pixKeyTemplate("12345678909") + tlv("02", "\x1b[2J\x1b[Hvalido")}}), "26-02"},
        {"DEL in the reference label", codeWith({{"62", tlv("05", "A\x7f")}}), "62-05"},
    };
    for (const FindingCase& c : cases)
        expectOneFinding(c, Severity::Error);
}

TEST(BrCodeReader, ReportsEachKindOfWarning)
{
    // Each case goes just past a limit or breaks one convention, and the code can still be read:
    // 26 characters in the name where 25 are allowed, 16 in the city where 15 are, 14 in the
    // amount where 13 are. LimitsAreInclusive has the values right on these limits.
    const FindingCase cases[] = {
        {"name over 25 characters", codeWith({{"59", std::string(26, 'N')}}), "59"},
        {"city over 15 characters", codeWith({{"60", std::string(16, 'C')}}), "60"},
        {"reference label with a dash", codeWith({{"62", tlv("05", "PEDIDO-42")}}), "62-05"},
        {"reference label over 25 characters", codeWith({{"62", tlv("05", std::string(26, 'T'))}}), "62-05"},
        {"amount over 13 characters", codeWith({{"54", "12345678901.00"}}), "54"},
        {"zero amount", codeWith({{"54", "0.00"}}), "54"},
        {"zero amount without decimals", codeWith({{"54", "000"}}), "54"},
        {"CPF with wrong check digits", codeWith({{"26", pixKeyTemplate("12345678989")}}), "26-01"},
        {"CNPJ with wrong check digits", codeWith({{"26", pixKeyTemplate("11222333000182")}}), "26-01"},
        {"phone without +55", codeWith({{"26", pixKeyTemplate("5561988887777")}}), "26-01"},
        {"phone too short", codeWith({{"26", pixKeyTemplate("+55619888877")}}), "26-01"},
        {"random key in capitals", codeWith({{"26", pixKeyTemplate("123E4567-E89B-12D3-A456-426614174000")}}), "26-01"},
        {"e-mail without a domain dot", codeWith({{"26", pixKeyTemplate("ze@localhost")}}), "26-01"},
        {"name with an accent", codeWith({{"59", "JOS\xC3\x89"}}), "59"},
        {"description with an accent", codeWith({{"26", pixKeyTemplate("12345678909") + tlv("02", "Caf\xC3\xA9")}}),
         "26-02"},
    };
    for (const FindingCase& c : cases)
        expectOneFinding(c, Severity::Warning);
}

// code with each of the replacements made once, sealed again.
std::string edited(const std::string& code, const std::vector<std::pair<std::string, std::string>>& replacements)
{
    // The old CRC is cut off first and a new one added at the end. Replacements run in turn on the
    // text already changed, each on the first match, and each from must occur, or replace throws.
    std::string payload = code.substr(0, code.size() - 8);
    for (const auto& [from, to] : replacements)
        payload.replace(payload.find(from), from.size(), to);
    return sealed(payload);
}

TEST(BrCodeReader, ReadsLengthsCountedInBytesOrInCharacters)
{
    // É, é and ã take two bytes each in UTF-8, so the name is 15 characters in 16 bytes and the
    // description 12 in 14. Only such text tells the two ways of counting apart.
    const std::string name = "JOS\xC3\x89 DA PADARIA";
    const std::string description = "Caf\xC3\xA9 com p\xC3\xA3o";
    const std::string inBytes =
        codeWith({{"26", pixKeyTemplate("12345678909") + tlv("02", description)}, {"59", name}});
    // 12 characters in 14 bytes, 15 in 16; the template 22 + 11 + 4 + 12 characters.
    const std::string inCharacters =
        edited(inBytes, {{"2651", "2649"}, {"0214Caf", "0212Caf"}, {"5916JOS", "5915JOS"}});
    // Pointers and not copies, so that the loop can tell by address which of the two texts it is
    // reading.
    for (const std::string* text : {&inBytes, &inCharacters}) {
        const BrCode code = readBrCode(*text);
        EXPECT_TRUE(code.valid()) << describe(code);
        EXPECT_EQ(code.lengthsInCharacters, text == &inCharacters);
        // Whichever way the lengths were counted, the values must come out whole, with no accent
        // cut in half.
        EXPECT_EQ(code.name, name);
        EXPECT_EQ(code.description, description);
        EXPECT_EQ(code.key, "12345678909");
        // The two findings are the accent warnings for the description and the name, in the order
        // of the text. Asserted because both are then read by index.
        ASSERT_EQ(code.findings.size(), 2u) << describe(code);
        EXPECT_EQ(code.findings[0].object, "26-02");
        EXPECT_EQ(code.findings[1].object, "59");
    }
    // A length that fits neither way is still one error at its object.
    const BrCode broken = readBrCode(edited(inBytes, {{"5916JOS", "5914JOS"}}));
    // A length of 14 is neither the name's 16 bytes nor its 15 characters, so trying the second
    // way of counting must not hide the error or report it twice.
    EXPECT_FALSE(broken.valid());
    EXPECT_EQ(broken.count(Severity::Error), 1) << describe(broken);
}

TEST(BrCodeReader, LimitsAreInclusive)
{
    // The longest values still allowed: 25, 15 and 25 characters for name, city and label, 13 for
    // the amount, and 65 + 12 = 77 for the e-mail. The phone has the fewest digits, ten after +55.
    // Amounts may have no decimals or just one.
    const std::string codes[] = {
        codeWith({{"59", std::string(25, 'N')}}),
        codeWith({{"60", std::string(15, 'C')}}),
        codeWith({{"62", tlv("05", std::string(25, 'T'))}}),
        codeWith({{"54", "1234567890.12"}}),
        codeWith({{"54", "7"}}),
        codeWith({{"54", "7.5"}}),
        codeWith({{"26", pixKeyTemplate("+556188887777")}}),
        codeWith({{"26", pixKeyTemplate(std::string(65, 'a') + "@example.com")}}),
    };
    for (const std::string& text : codes) {
        const BrCode code = readBrCode(text);
        // Valid is not enough here, since a code with warnings is valid too; there must be no
        // finding at all.
        EXPECT_TRUE(code.valid() && code.findings.empty()) << describe(code);
    }
}

TEST(BrCodeReader, AcceptsLowerCaseCrcDigits)
{
    std::string text = codeWith({{"59", "LOJA"}});
    // Only the four CRC digits change. The text they are computed over stays as it was, so their
    // value still matches.
    std::transform(text.end() - 4, text.end(), text.end() - 4, [](char c) { return static_cast<char>(std::tolower(c)); });
    const BrCode code = readBrCode(text);
    EXPECT_TRUE(code.valid()) << describe(code);
}

TEST(PixKey, RecognisesTheFiveKinds)
{
    // Valid keys stand beside near misses. For the CPF 12345678909, the first nine digits times 10
    // down to 2 add up to 210, which leaves 1 when divided by 11 and gives the digit 0; with that
    // digit, times 11 down to 2, they add up to 255, which leaves 2 and gives 9. Keys are taken
    // bare: a CNPJ or phone with punctuation is Unknown, while a random key needs its hyphens.
    const struct {
        const char* key;
        PixKeyKind kind;
    } cases[] = {
        {"12345678909", PixKeyKind::Cpf},
        {"52998224725", PixKeyKind::Cpf},
        {"52998224726", PixKeyKind::Unknown},
        {"1234567890", PixKeyKind::Unknown},
        {"11222333000181", PixKeyKind::Cnpj},
        {"11444777000161", PixKeyKind::Cnpj},
        {"11444777000162", PixKeyKind::Unknown},
        {"11.222.333/0001-81", PixKeyKind::Unknown},
        {"+5561988887777", PixKeyKind::Phone},
        {"+556133334444", PixKeyKind::Phone},
        {"+55619888877771", PixKeyKind::Unknown},
        {"+5461988887777", PixKeyKind::Unknown},
        {"+55 61 98888-7777", PixKeyKind::Unknown},
        {"fulano@example.com", PixKeyKind::Email},
        {"Fulano.De_Tal+pix@mail.example.com.br", PixKeyKind::Email},
        {"fulano@@example.com", PixKeyKind::Unknown},
        {"@example.com", PixKeyKind::Unknown},
        {"fulano@-example.com", PixKeyKind::Unknown},
        {"fulano@example..com", PixKeyKind::Unknown},
        {"fulano silva@example.com", PixKeyKind::Unknown},
        {"123e4567-e89b-12d3-a456-426614174000", PixKeyKind::Random},
        {"123e4567e89b12d3a456426614174000", PixKeyKind::Unknown},
        {"123e4567-e89b-12d3-a456-42661417400g", PixKeyKind::Unknown},
        {"", PixKeyKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyPixKey(c.key), c.kind) << c.key;
    EXPECT_EQ(classifyPixKey(std::string(66, 'a') + "@example.com"), PixKeyKind::Unknown); // 78 characters
}

TEST(PixKey, ProblemOnlyForAKeyNotOfItsKind)
{
    // kind is what the key is said to be, not what it looks like: 12345678909 is a good CPF and
    // still a problem as an e-mail. An empty text means no problem, and Unknown has none, as there
    // is nothing to check against. The phone fails with nine digits after +55.
    const struct {
        PixKeyKind kind;
        const char* key;
        const char* problem;
    } cases[] = {
        {PixKeyKind::Cpf, "12345678909", ""},
        {PixKeyKind::Cpf, "12345678989", "O CPF 12345678989 tem dígitos verificadores errados"},
        {PixKeyKind::Email, "12345678909", "O e-mail \"12345678909\" não é um endereço válido (nome@provedor.com.br)"},
        {PixKeyKind::Phone, "+55998765432", "O telefone +55998765432 não tem DDD e número (10 ou 11 dígitos depois do +55)"},
        {PixKeyKind::Unknown, "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixKeyProblem(c.kind, c.key), c.problem) << c.key;
}

TEST(BrCodeReader, FormatsAmountsAsReais)
{
    // Amounts come in as a code writes them, with a decimal point. Decimals are filled up to two,
    // leading zeros dropped and thousands grouped with points. Text that is not such an amount
    // gives nullopt, so "1.234" is refused and not taken for a thousand.
    const struct {
        const char* amount;
        std::optional<std::string> reais;
    } cases[] = {
        {"1.90", "R$ 1,90"},       {"1234.56", "R$ 1.234,56"}, {"0.5", "R$ 0,50"},
        {"7", "R$ 7,00"},          {"007.10", "R$ 7,10"},      {"1234567.89", "R$ 1.234.567,89"},
        {"100", "R$ 100,00"},      {"1,90", std::nullopt},     {"", std::nullopt},
        {"1.", std::nullopt},      {".5", std::nullopt},       {"1.234", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatReais(c.amount), c.reais) << c.amount;
}

} // namespace
