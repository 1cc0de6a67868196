#pragma once
// A day's codes as "Histórico..." lists them: one row a code, in the order they first went
// out that day, with what became of it and the payments it received.
#include "history/History.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// "R$ 1.234,56".
QString MoneyText(Amount amount);

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Value, Description, Txid, Situation, Payments, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetCodes(std::vector<HistoryCode> codes);
    const std::vector<HistoryCode>& Codes() const { return mCodes; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<HistoryCode> mCodes;
};
