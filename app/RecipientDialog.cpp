#include "app/RecipientDialog.h"

#include "app/EditField.h"
#include "app/rules/FieldLimits.h"
#include "app/rules/KeySelection.h"
#include "pix/AsciiText.h"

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

// Typed and pasted text as the code carries it: upper case, each character outside
// 7-bit ASCII its look-alike ("São" becomes "SAO"), no control characters.
class CodeTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString text = QString::fromStdString(toAscii(input.toUpper().toStdString()));
        text.removeIf([](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; });
        input = text;
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};

} // namespace

RecipientDialog::RecipientDialog(const Recipient& current, int keyLength, QWidget* parent)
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

    const int budget = std::max(0, FreeTextRemaining(keyLength, 0));
    edPagador = AddRow(QStringLiteral("&Nome"), "edPagador", current.name, kPagadorRule.limit, kPagadorRule.redFrom);
    edCidade = AddRow(QStringLiteral("&Cidade"), "edCidade", current.city, kCidadeRule.limit, kCidadeRule.redFrom);
    edDescritivo = AddRow(QStringLiteral("&Descrição"), "edDescritivo", current.description, budget,
                          budget - kDescriptionRedMargin + 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// One field with the count of characters left beside it, red from redFrom on.
QLineEdit* RecipientDialog::AddRow(const QString& caption, const char* name, const QString& text, int limit, int redFrom)
{
    auto* field = new EditField(this);
    field->setObjectName(QLatin1String(name));
    field->setValidator(new CodeTextValidator(field));
    field->setMaxLength(limit);
    auto* left = new QLabel(this);
    left->setObjectName(QStringLiteral("pl") + QLatin1String(name).mid(2));
    left->setToolTip(QStringLiteral("Restando"));
    left->setMinimumWidth(left->fontMetrics().horizontalAdvance(QStringLiteral("999")));
    left->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto show = [field, left, limit, redFrom](const QString& now) {
        left->setText(QString::number(limit - now.size()));
        field->SetFontColor(now.size() >= redFrom ? kWarningColor : kNormalColor);
    };
    connect(field, &QLineEdit::textChanged, field, show);
    // The loaded text meets the same rules as typed text.
    QString shown = text;
    int end = int(shown.size());
    field->validator()->validate(shown, end);
    field->setText(shown.left(limit));
    show(field->text());

    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(left);
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    mForm->addRow(label, row);
    return field;
}

RecipientDialog::Recipient RecipientDialog::Values() const
{
    return {edPagador->text(), edCidade->text(), edDescritivo->text()};
}
