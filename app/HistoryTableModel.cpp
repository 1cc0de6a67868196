/*
 * Turns a list of HistoryCode into the cells of a read-only table. SetCodes() replaces the whole
 * list, and the view then asks data() and headerData() for what it draws. Each cell's text is
 * built on demand by textOf(), so the vector is the only state and nothing has to be kept in step
 * with it.
 */
#include "app/HistoryTableModel.h"

#include "history/PaymentText.h"

#include <iterator>

namespace {

// By column.
constexpr const char* kHeaders[] = {"Hora", "Valor", "Descrição", "Identificador", "Situação", "Pagamentos"};
// A column added to the enum without its title stops the build here, since headerData() indexes
// this array by column.
static_assert(std::size(kHeaders) == HistoryTableModel::ColumnCount);

// What a code without amount shows, its payer typing the amount.
constexpr const char* kOpenAmount = "livre";

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "14:32" of "2026-12-18T14:32:00-03:00".
QString timeOf(const std::string& at)
{
    // Characters 11 to 15 hold the time. A text under 16 characters gives an empty cell, as
    // substr() would throw when starting past the end.
    return at.size() < 16 ? QString() : fromUtf8(at.substr(11, 5));
}

QString textOf(const HistoryCode& code, int column)
{
    switch (column) {
    case HistoryTableModel::Time:
        return code.handOuts.empty() ? QString() : timeOf(code.handOuts.front().at);
    case HistoryTableModel::Value:
        return code.amount ? MoneyText(*code.amount) : QString::fromLatin1(kOpenAmount);
    case HistoryTableModel::Description:
        return fromUtf8(code.description);
    case HistoryTableModel::Txid:
        return fromUtf8(code.txid);
    case HistoryTableModel::Situation:
        return fromUtf8(code.situation);
    case HistoryTableModel::Payments:
        return fromUtf8(paymentsText(code.payments));
    default:
        return {};
    }
}

} // namespace

QString MoneyText(Amount amount)
{
    return fromUtf8(reaisText(amount));
}

void HistoryTableModel::SetCodes(std::vector<HistoryCode> codes)
{
    // Views drop their indexes and selection between these two calls, so the vector must change
    // only inside them.
    beginResetModel();
    mCodes = std::move(codes);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(mCodes.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return textOf(mCodes[std::size_t(index.row())], index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Value ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bounds protect the array access below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeaders[section]);
}
