#pragma once
// "Histórico...": the codes handed out on a day, with the day's totals. A code can be copied
// again or its picture shown again, and the day exported for a spreadsheet.
#include "app/SaveFileDialog.h"

#include <QDialog>

class HandOutLog;
class HistoryTableModel;
class PictureBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
struct HistoryCode;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on today's codes.
    explicit HistoryDialog(HandOutLog& log, QWidget* parent = nullptr);

    // The save dialog of "Exportar CSV...", replaceable so that tests can answer it.
    void SetSaveDialog(SaveFileDialog dialog);

private slots:
    void ShowDay();
    void ShowSelection();
    void CopyCode();
    void ShowQrCode();
    void ExportCsv();

private:
    // The code of the selected row; none when no row is.
    const HistoryCode* SelectedCode() const;
    // A line under the totals: what a command did, or, as a problem, why it did not.
    void ShowNotice(const QString& text, bool problem = false);

    HandOutLog& mLog;
    SaveFileDialog mSaveDialog;
    bool mNoticeIsProblem = false;
    HistoryTableModel* mModel;
    QDateEdit* edDia;
    QTableView* tbCodigos;
    PictureBox* imgQrCode;
    QLabel* lbTotais;
    QLabel* lbAviso;
    QPushButton* btnCopiar;
    QPushButton* btnMostrarQr;
    QPushButton* btnExportar;
    QPushButton* btnFechar;
};
