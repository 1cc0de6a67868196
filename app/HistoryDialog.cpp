/*
 * Shows the codes handed out on one day, with their totals, and lets the user copy a code, show
 * its QR picture again or export the day as CSV. A change of date runs ShowDay, which reads that
 * day from the log into the table model and selects the last row. The selection then decides,
 * through ShowSelection and SelectedCode, which buttons work and which code they act on. The
 * table, the totals and the export all draw on the codes held by the model, so they agree with one
 * another. Results and failures are told in one notice line below the totals.
 */
#include "app/HistoryDialog.h"

#include "app/HistoryTableModel.h"
#include "app/PictureBox.h"
#include "history/HandOutLog.h"
#include "history/HistoryCsv.h"
#include "picture/FileWriting.h"
#include "picture/PixPicture.h"
#include "picture/PixPosterText.h"
#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QClipboard>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The picture box holds a symbol of any code the window makes at 3 pixels a module.
constexpr QSize kPictureSize(208, 208);
// The table scrolls sideways below its preferred width, so the dialog fits a scaled small
// screen; it opens at the preferred width where there is room.
constexpr int kTableMinimumWidth = 280;
constexpr int kPreferredWidth = 680;
// Room left around the dialog for its frame and title bar.
constexpr QSize kFrameAllowance(16, 40);
constexpr int kTableMinimumRows = 8;
constexpr const char* kPictureHint = "Mostrar QR (Enter) mostra aqui o QrCode do código escolhido";

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QPushButton* commandButton(const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Builds the controls, connects them and fills in today's codes. The controls and the model have
// the dialog as their parent or ancestor, and Qt deletes them with it.
HistoryDialog::HistoryDialog(HandOutLog& log, QWidget* parent)
    : QDialog(parent), mLog(log), mSaveDialog(askSaveFile), mModel(new HistoryTableModel(this))
{
    setWindowTitle(QStringLiteral("Histórico"));

    edDia = new QDateEdit(QDate::currentDate(), this);
    edDia->setCalendarPopup(true);
    edDia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edDia->setAccessibleName(QStringLiteral("Dia"));
    auto* dayCaption = new QLabel(QStringLiteral("&Dia"), this);
    // The buddy makes Alt+D on the caption move to the date field, as a label takes no focus
    // itself.
    dayCaption->setBuddy(edDia);

    tbCodigos = new QTableView(this);
    // Has to come before the column's resize mode and the selection connection below: the header
    // has no sections without a model, and setModel gives the table a new selection model.
    tbCodigos->setModel(mModel);
    tbCodigos->setAccessibleName(QStringLiteral("Códigos do dia"));
    tbCodigos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With whole rows and a single selection, at most one row is ever chosen, which is what
    // SelectedCode counts on.
    tbCodigos->setSelectionMode(QAbstractItemView::SingleSelection);
    tbCodigos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons rather than walking its cells.
    tbCodigos->setTabKeyNavigation(false);
    tbCodigos->setAlternatingRowColors(true);
    tbCodigos->setWordWrap(false);
    tbCodigos->verticalHeader()->hide();
    // This form sets all columns at once, so the exception for the description has to follow it.
    tbCodigos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbCodigos->horizontalHeader()->setSectionResizeMode(HistoryTableModel::Description, QHeaderView::Stretch);
    // Room for the header, eight rows and both frame edges: with a header of 24 pixels, rows of 30
    // and a frame of 1, that is 24 + 240 + 2 = 266.
    tbCodigos->setMinimumSize(kTableMinimumWidth, tbCodigos->horizontalHeader()->sizeHint().height()
                                                      + kTableMinimumRows * tbCodigos->verticalHeader()->defaultSectionSize()
                                                      + 2 * tbCodigos->frameWidth());

    auto* pictureFrame = new QFrame(this);
    pictureFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imgQrCode = new PictureBox(pictureFrame);
    imgQrCode->setFixedSize(kPictureSize);
    imgQrCode->setAccessibleName(QStringLiteral("QrCode do código escolhido"));
    auto* pictureLayout = new QVBoxLayout(pictureFrame);
    pictureLayout->setContentsMargins(1, 1, 1, 1);
    pictureLayout->addWidget(imgQrCode);

    lbTotais = new QLabel(this);
    lbAviso = new QLabel(this);
    lbAviso->setWordWrap(true);
    // Notices carry file paths and error texts, which must be shown as they are and not be taken
    // for rich text.
    lbAviso->setTextFormat(Qt::PlainText);
    lbAviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The rule reads mNoticeIsProblem each time it is applied, so the one rule serves both kinds
    // of notice. Without a problem it leaves the palette's own text colour.
    addPaletteRule(lbAviso, [this](QPalette& shown) {
        if (mNoticeIsProblem)
            setThemedTextColor(shown, QPalette::WindowText, QPalette::Window, kProblemTextColor);
    });
    // Hidden widgets take no room in a layout, so the opening size below is worked out without the
    // notice.
    lbAviso->hide();

    btnCopiar = commandButton(QStringLiteral("&Copiar código"),
                              QStringLiteral("Copia o código escolhido para a Área de Transferência"), this);
    btnMostrarQr = commandButton(QStringLiteral("&Mostrar QR"), QStringLiteral("Mostra de novo o QrCode do código escolhido"), this);
    btnExportar = commandButton(QStringLiteral("&Exportar CSV..."),
                                QStringLiteral("Grava os códigos do dia numa planilha (CSV)"), this);
    btnFechar = commandButton(QStringLiteral("&Fechar"), {}, this);
    // Enter shows the code's picture again, to turn the screen to the customer.
    btnMostrarQr->setDefault(true);

    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(dayCaption);
    dayRow->addWidget(edDia);
    dayRow->addStretch();
    auto* codesRow = new QHBoxLayout;
    codesRow->addWidget(tbCodigos, 1);
    codesRow->addWidget(pictureFrame, 0, Qt::AlignTop);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {btnCopiar, btnMostrarQr, btnExportar})
        buttonRow->addWidget(button);
    buttonRow->addStretch();
    buttonRow->addWidget(btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dayRow);
    layout->addLayout(codesRow, 1);
    layout->addWidget(lbTotais);
    layout->addWidget(lbAviso);
    layout->addLayout(buttonRow);
    // The minimum size has the last word. With 1366 pixels available the room is 1350 and the
    // dialog opens 680 wide; with 640 it is 624, and the dialog opens at that unless its minimum
    // is larger.
    const QSize room = screen()->availableGeometry().size() - kFrameAllowance;
    resize(QSize(kPreferredWidth, sizeHint().height()).boundedTo(room).expandedTo(minimumSizeHint()));

    for (const auto& [control, name] : {
             std::pair<QObject*, const char*>{edDia, "edDia"},
             std::pair<QObject*, const char*>{tbCodigos, "tbCodigos"},
             std::pair<QObject*, const char*>{imgQrCode, "imgQrCode"},
             std::pair<QObject*, const char*>{lbTotais, "lbTotais"},
             std::pair<QObject*, const char*>{lbAviso, "lbAviso"},
             std::pair<QObject*, const char*>{btnCopiar, "btnCopiar"},
             std::pair<QObject*, const char*>{btnMostrarQr, "btnMostrarQr"},
             std::pair<QObject*, const char*>{btnExportar, "btnExportar"},
             std::pair<QObject*, const char*>{btnFechar, "btnFechar"}})
        control->setObjectName(QLatin1String(name));

    // Today's date was set when the field was created, before this connection, so no signal fills
    // the table at the start; the call to ShowDay at the end does.
    connect(edDia, &QDateEdit::dateChanged, this, &HistoryDialog::ShowDay);
    connect(tbCodigos->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryDialog::ShowSelection);
    connect(tbCodigos, &QTableView::doubleClicked, this, &HistoryDialog::ShowQrCode);
    connect(btnCopiar, &QPushButton::clicked, this, &HistoryDialog::CopyCode);
    connect(btnMostrarQr, &QPushButton::clicked, this, &HistoryDialog::ShowQrCode);
    connect(btnExportar, &QPushButton::clicked, this, &HistoryDialog::ExportCsv);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    ShowDay();
}

// Replaces the question for a file name that ExportCsv asks; until then it is askSaveFile.
void HistoryDialog::SetSaveDialog(SaveFileDialog dialog)
{
    mSaveDialog = std::move(dialog);
}

// Reloads everything that depends on the date. A failed read leaves an empty table and the error
// in the notice line, and the dialog stays usable for another day.
void HistoryDialog::ShowDay()
{
    const std::string day = edDia->date().toString(Qt::ISODate).toStdString();
    // Cleared before the read, so that a notice about the day before is gone and an error from
    // this read stays.
    ShowNotice({});
    try {
        // The same day at both ends of the range asks for that one day.
        mModel->SetCodes(mLog.history().codes(day, day));
    } catch (const std::runtime_error& error) {
        // Without this the codes of the day shown before would stand under the new date.
        mModel->SetCodes({});
        ShowNotice(QString::fromUtf8(error.what()), true);
    }
    const HistoryTotals totals = historyTotals(mModel->Codes());
    lbTotais->setText(QStringLiteral("Códigos: %1   Pagos: %2   Recebido: %3")
                          .arg(totals.codes)
                          .arg(totals.paid)
                          .arg(MoneyText(totals.received)));
    // Also covers the failed read, which leaves the model without codes.
    btnExportar->setEnabled(!mModel->Codes().empty());
    // The latest code, the one most likely asked for again.
    if (const int rows = mModel->rowCount(); rows > 0) {
        tbCodigos->selectRow(rows - 1);
        tbCodigos->scrollTo(mModel->index(rows - 1, 0));
    }
    // Called outright, because an empty day selects no row and a model reset clears the selection
    // without a selectionChanged signal. The buttons and the picture would otherwise keep the
    // state of the day before.
    ShowSelection();
}

// Drops the picture at every change of selection; ShowQrCode draws one only on request. The hint
// stands in its place while a row is chosen, for sighted users and screen readers alike.
void HistoryDialog::ShowSelection()
{
    const bool selected = SelectedCode() != nullptr;
    btnCopiar->setEnabled(selected);
    btnMostrarQr->setEnabled(selected);
    // A picture is only ever that of the code chosen.
    const QString hint = selected ? QString::fromUtf8(kPictureHint) : QString();
    imgQrCode->SetPicture({});
    imgQrCode->SetNotice(hint);
    imgQrCode->setAccessibleDescription(hint);
}

const HistoryCode* HistoryDialog::SelectedCode() const
{
    const QModelIndexList rows = tbCodigos->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    // The table shows the model directly, without sorting or filtering between them, so the row is
    // the index into Codes(). The pointer is into the model's own codes: use it at once and do not
    // keep it past the next SetCodes.
    return &mModel->Codes()[std::size_t(rows.first().row())];
}

// Only puts the text on the clipboard: nothing is recorded in the log for a code copied from here.
void HistoryDialog::CopyCode()
{
    const HistoryCode* code = SelectedCode();
    if (!code)
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(code->code));
    ShowNotice(QStringLiteral("Código copiado para a Área de Transferência."));
}

void HistoryDialog::ShowQrCode()
{
    const HistoryCode* code = SelectedCode();
    if (!code)
        return;
    // Black on white whatever colours are chosen in the main window. The picture is drawn anew
    // from the code's text.
    imgQrCode->SetPicture(RenderPixPicture(QByteArray::fromStdString(code->code), Qt::black, Qt::white));
    imgQrCode->SetNotice({});
    imgQrCode->setAccessibleDescription(PaymentSummary(code->code));
}

void HistoryDialog::ExportCsv()
{
    const QString day = edDia->date().toString(Qt::ISODate);
    // The suggested name has the date in ISO order, as in Historico-2024-03-05.csv, so that
    // exported files sort by day.
    const QString path = mSaveDialog(this, {QStringLiteral("Exportar CSV"), QStringLiteral("Historico-%1.csv").arg(day),
                                            {QStringLiteral("Planilha CSV (*.csv)")}});
    // An empty path means the user gave no file; nothing is written and the notice stays as it
    // was.
    if (path.isEmpty())
        return;
    try {
        // Writes the codes already in the model without reading the log again, so the file holds
        // what the table shows.
        WriteWholeFile(path, QByteArray::fromStdString(historyCsv(mModel->Codes())));
        ShowNotice(QStringLiteral("Códigos de %1 salvos em %2").arg(dayText(edDia->date()), ShownPath(path)));
    } catch (const std::runtime_error& error) {
        ShowNotice(QString::fromUtf8(error.what()), true);
    }
}

void HistoryDialog::ShowNotice(const QString& text, bool problem)
{
    // Must be set before the rules are applied, as the rule made in the constructor picks the
    // colour by it. An empty text hides the label, and its room goes back to the table.
    mNoticeIsProblem = problem;
    applyPaletteRules(lbAviso);
    lbAviso->setText(text);
    lbAviso->setVisible(!text.isEmpty());
}
