#pragma once
// "Dados do recebedor...": the merchant's name, city and the description, as the payment
// code will carry them (upper case, 7-bit ASCII) and within the main window's limits.
#include <QDialog>
#include <QString>

class QFormLayout;
class QLineEdit;

class RecipientDialog : public QDialog {
    Q_OBJECT
public:
    struct Recipient {
        QString name;
        QString city;
        QString description;
    };

    // keyLength: the length of the key in use, which shares the free-text budget with
    // the description.
    RecipientDialog(const Recipient& current, int keyLength, QWidget* parent = nullptr);

    Recipient Values() const;

private:
    QLineEdit* AddRow(const QString& caption, const char* name, const QString& text, int limit, int redFrom);

    QFormLayout* mForm;
    QLineEdit* edPagador;
    QLineEdit* edCidade;
    QLineEdit* edDescritivo;
};
