/*
 * Turns the listed codes into semicolon-separated text for a spreadsheet, one row per code under a
 * fixed header. historyCsv appends the fields in the header's order; free text passes through
 * appendText, while dates, amounts and counts are appended as they are.
 */
#include "history/HistoryCsv.h"

#include "history/PaymentText.h"
#include "pix/RegionalSettings.h"

#include <string_view>

namespace {

// Tells spreadsheets such as Excel that the text is UTF-8; without it accented letters may come
// out wrong.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Data;Hora;Valor;Descrição;Identificador;Situação;Recebido;"
                                     "Pagamentos;Chave;Tipo de chave;Nome;Cidade;Entregas;Código";

// Appends a text field: quoted when it holds a separator, a quote or a line break; and a text
// that a spreadsheet would run as a formula gets an apostrophe in front, so "=HYPERLINK(...)"
// stays text.
void appendText(std::string& csv, std::string_view text)
{
    // Quoting alone does not stop a formula, since the spreadsheet removes the quotes first. The
    // apostrophe therefore goes inside them: =A1;B1 becomes "'=A1;B1". A phone key starting with +
    // gets one too.
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    const bool quoted = text.find_first_of(";\"\r\n") != std::string_view::npos;
    if (quoted)
        csv += '"';
    if (formula)
        csv += '\'';
    for (const char character : text) {
        // A quote inside a field is doubled, so a"b is written "a""b".
        if (character == '"')
            csv += '"';
        csv += character;
    }
    if (quoted)
        csv += '"';
}

// "18/12/2026" and "14:32:00" of "2026-12-18T14:32:00-03:00".
std::string dateOf(std::string_view at)
{
    // Cuts by fixed positions: day at 8, month at 5, year at 0. Text too short for a date gives an
    // empty cell.
    return at.size() < 10 ? std::string() : std::string(at.substr(8, 2)) + '/' + std::string(at.substr(5, 2)) + '/'
                                                + std::string(at.substr(0, 4));
}

std::string timeOf(std::string_view at)
{
    return at.size() < 19 ? std::string() : std::string(at.substr(11, 8));
}

} // namespace

std::string historyCsv(const std::vector<HistoryCode>& codes)
{
    const RegionalSettings brazilian = RegionalSettings::brazilian();
    std::string csv(kByteOrderMark);
    csv.reserve(codes.size() * 320);
    csv += kHeader;
    csv += "\r\n";
    for (const HistoryCode& code : codes) {
        // The first hand-out in the list dates the row; later ones only add to the count.
        const std::string_view at = code.handOuts.empty() ? std::string_view() : code.handOuts.front().at;
        csv += dateOf(at);
        csv += ';';
        csv += timeOf(at);
        csv += ';';
        // An open amount leaves the cell empty, so it is not mistaken for zero.
        if (code.amount)
            csv += formatAmount(*code.amount, brazilian);
        for (const std::string* text : {&code.description, &code.txid, &code.situation}) {
            csv += ';';
            appendText(csv, *text);
        }
        csv += ';';
        if (!code.payments.empty())
            csv += formatAmount(receivedBy(code), brazilian);
        csv += ';';
        appendText(csv, paymentsText(code.payments));
        for (const std::string* text : {&code.key, &code.keyKind, &code.name, &code.city}) {
            csv += ';';
            appendText(csv, *text);
        }
        csv += ';';
        csv += std::to_string(code.handOuts.size());
        csv += ';';
        appendText(csv, code.code);
        csv += "\r\n";
    }
    return csv;
}
