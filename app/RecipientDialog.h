#pragma once
// "Dados do recebedor...": the merchant's name, city and the description, within the
// main window's limits. Name and city are taken as typed; under each, the dialog says
// what the code will carry when that differs (accents, case, length).
#include "entry/FieldLimits.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QFormLayout;
class QLabel;
class EditField;
class QLineEdit;

class RecipientDialog : public QDialog {
    Q_OBJECT
public:
    struct Recipient {
        QString name;
        QString city;
        QString description;
    };

    // Asked: opened by the user. Offered: opened by the program at start, with the
    // choice not to be offered again.
    enum class Occasion { Asked, Offered };

    // keyLength: the length of the key in use, which shares the free-text budget with
    // the description.
    RecipientDialog(const Recipient& current, int keyLength, Occasion occasion = Occasion::Asked,
                    QWidget* parent = nullptr);

    // The values as the code will carry them.
    Recipient Values() const;

    // Whether "Não perguntar de novo" is checked.
    bool AskNoMore() const;

private:
    struct Row {
        EditField* field;
        QLabel* left;
    };
    // One field with the count of characters left beside it; below, a line that the
    // caller may fill.
    Row AddRow(const QString& caption, const char* name, QLabel* below = nullptr);
    QLineEdit* AddDescriptionRow(const QString& text, int budget);
    // heard: what the line under the field is, for a screen reader ("Nome no código").
    QLineEdit* AddCarriedRow(const QString& caption, const char* name, const QString& heard, const QString& text,
                             LengthRule rule);

    QFormLayout* mForm;
    QLineEdit* edPagador;
    QLineEdit* edCidade;
    QLineEdit* edDescritivo;
    QCheckBox* chkNaoPerguntar;
};
