#pragma once

#include <QLabel>

// A small yellow panel (where the palette's text reads on yellow) showing how many
// characters are left. A screen reader hears what they are left of with the count
// ("caracteres restantes do nome: 18").
class RemainingPanel : public QLabel {
    Q_OBJECT
public:
    // whatIsLeft: "caracteres restantes do nome".
    RemainingPanel(const QString& whatIsLeft, QWidget* parent = nullptr);

    void SetRemaining(qsizetype count);

private:
    QString mWhatIsLeft;
};
