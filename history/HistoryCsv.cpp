#include "history/HistoryCsv.h"

#include "pix/RegionalSettings.h"

#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Data;Hora;Valor;Descrição;Identificador;Situação;Chave;Tipo de chave;Nome;"
                                     "Cidade;Entregas;Código";

// A text field: quoted when it holds a separator, a quote or a line break; and a text that a
// spreadsheet would run as a formula gets an apostrophe in front, so "=HYPERLINK(...)" stays text.
std::string textField(std::string_view text)
{
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += text;
    if (field.find_first_of(";\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char character : field) {
        if (character == '"')
            quoted += '"';
        quoted += character;
    }
    return quoted + '"';
}

// "18/12/2026" and "14:32:00" of "2026-12-18T14:32:00-03:00".
std::string dateOf(std::string_view at)
{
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
    csv += kHeader;
    csv += "\r\n";
    for (const HistoryCode& code : codes) {
        const std::string_view at = code.handOuts.empty() ? std::string_view() : code.handOuts.front().at;
        for (const std::string& field :
             {dateOf(at), timeOf(at), code.amount ? formatAmount(*code.amount, brazilian) : std::string(),
              textField(code.description), textField(code.txid), textField(code.situation), textField(code.key),
              textField(code.keyKind), textField(code.name), textField(code.city), std::to_string(code.handOuts.size()),
              textField(code.code)})
            csv += field + ';';
        csv.back() = '\r';
        csv += '\n';
    }
    return csv;
}
