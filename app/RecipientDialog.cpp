/*
 * Builds the form for name, city and description, each with a count of characters left, and gives
 * back the values in the code's form. The fields follow two ways: the description is converted and
 * cut while it is typed, whereas name and city stay as typed, with a line below showing the
 * converted text. Values() therefore converts name and city when asked and takes the description
 * as it stands. In both, a local function refreshes the count on each change and is run once by
 * hand for the loaded text.
 */
#include "app/RecipientDialog.h"

#include "app/EditField.h"
#include "entry/CodeText.h"
#include "entry/KeySelection.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Typed and pasted text as the code carries it.
class CodeTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the input instead of refusing it, so the result is Acceptable in every case. The
    // cursor is pulled back because the converted text may be shorter than where it stood.
    State validate(QString& input, int& pos) const override
    {
        input = QString::fromStdString(CodeText(input.toStdString()));
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};

// The count of characters left, and the field red from redFrom on.
void ShowLeft(EditField* field, QLabel* left, int limit, int redFrom, int length)
{
    // Goes below zero for a field that takes more than its limit: 27 characters with a limit of 25
    // show -2.
    left->setText(QString::number(limit - length));
    field->SetFontColor(length >= redFrom ? kWarningColor : kNormalColor);
}

} // namespace

RecipientDialog::RecipientDialog(const Recipient& current, int keyLength, Occasion occasion, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dados do recebedor"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("O nome, a cidade e a descrição vão no código Pix e no cartaz:\n"
                                           "confira-os antes de gerar o primeiro código."),
                            this);
    layout->addWidget(note);
    mForm = new QFormLayout;
    layout->addLayout(mForm);

    edPagador = AddCarriedRow(QStringLiteral("&Nome"), "edPagador", QStringLiteral("Nome no código"), current.name,
                              kPagadorRule);
    edCidade = AddCarriedRow(QStringLiteral("&Cidade"), "edCidade", QStringLiteral("Cidade no código"), current.city,
                             kCidadeRule);
    // The room with an empty description. A key that leaves less than none gives 0, and the field
    // then takes no text.
    edDescritivo = AddDescriptionRow(current.description, std::max(0, FreeTextRemaining(keyLength, 0)));

    chkNaoPerguntar = new QCheckBox(QStringLiteral("Não perguntar de novo"), this);
    chkNaoPerguntar->setObjectName(QStringLiteral("chkNaoPerguntar"));
    chkNaoPerguntar->setAccessibleName(chkNaoPerguntar->text());
    // Hidden rather than left out, so AskNoMore() can read it in both occasions.
    chkNaoPerguntar->setVisible(occasion == Occasion::Offered);
    layout->addWidget(chkNaoPerguntar);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RecipientDialog::Row RecipientDialog::AddRow(const QString& caption, const char* name, QLabel* below)
{
    auto* field = new EditField(this);
    field->setObjectName(QLatin1String(name));
    auto* left = new QLabel(this);
    // "edPagador" gets the count "plPagador".
    left->setObjectName(QStringLiteral("pl") + QLatin1String(name).mid(2));
    left->setToolTip(QStringLiteral("Restando"));
    // Room for a negative count, so the field does not change width as the digits do.
    left->setMinimumWidth(left->fontMetrics().horizontalAdvance(QStringLiteral("-999")));
    left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(left);
    auto* cell = new QVBoxLayout;
    cell->addLayout(row);
    if (below)
        cell->addWidget(below);
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    mForm->addRow(label, cell);
    return {field, left};
}

QLineEdit* RecipientDialog::AddDescriptionRow(const QString& text, int budget)
{
    const auto [field, left] = AddRow(QStringLiteral("&Descrição"), "edDescritivo");
    field->setValidator(new CodeTextValidator(field));
    field->setMaxLength(budget);
    const auto show = [field, left, budget](const QString& now) {
        // Red once fewer than kDescriptionRedMargin characters are left: with a budget of 50 and a
        // margin of 10, from 41 characters on, when 9 remain.
        ShowLeft(field, left, budget, budget - kDescriptionRedMargin + 1, int(now.size()));
    };
    connect(field, &QLineEdit::textChanged, field, show);
    // The loaded text meets the same rules as typed text.
    QString shown = text;
    // validate() needs a cursor position to adjust; the value is not used afterwards.
    int end = int(shown.size());
    field->validator()->validate(shown, end);
    field->setText(shown.left(budget));
    // An empty text changes nothing in a new field and so sends no textChanged.
    show(field->text());
    // Typing replaces the loaded text.
    field->selectAll();
    return field;
}

QLineEdit* RecipientDialog::AddCarriedRow(const QString& caption, const char* name, const QString& heard,
                                          const QString& text, LengthRule rule)
{
    auto* carried = new QLabel(this);
    carried->setObjectName(QStringLiteral("lb") + QLatin1String(name).mid(2) + QStringLiteral("NoCodigo"));
    carried->setTextFormat(Qt::PlainText);
    const auto [field, left] = AddRow(caption, name, carried);
    const auto show = [field, left, carried, heard, rule](const QString& now) {
        // Converted without the length rule first, since the count is of the whole text, even
        // beyond the limit; the second conversion applies the rule for the line shown.
        const std::string ascii = CodeText(now.toStdString());
        const QString code = QString::fromStdString(CodeText(ascii, rule));
        carried->setText(QStringLiteral("No código: ") + code);
        carried->setAccessibleName(heard + QStringLiteral(": ") + code);
        // The line appears only when the code will differ from what is typed.
        carried->setVisible(code != now);
        ShowLeft(field, left, rule.limit, rule.redFrom, int(ascii.size()));
    };
    connect(field, &QLineEdit::textChanged, field, show);
    field->setText(text);
    show(text);
    field->selectAll();
    return field;
}

RecipientDialog::Recipient RecipientDialog::Values() const
{
    const auto carried = [](const QLineEdit* field, LengthRule rule) {
        return QString::fromStdString(CodeText(field->text().toStdString(), rule));
    };
    // The description needs no conversion here: its validator and the loading in AddDescriptionRow
    // have already done it.
    return {carried(edPagador, kPagadorRule), carried(edCidade, kCidadeRule), edDescritivo->text()};
}

bool RecipientDialog::AskNoMore() const
{
    return chkNaoPerguntar->isChecked();
}
