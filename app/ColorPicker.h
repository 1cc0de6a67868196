#pragma once

#include <QColor>
#include <QComboBox>

// A drop-down list of the sixteen standard named colours, each with a swatch.
class ColorPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    QColor Selected() const;
    // Selects a listed colour; an unlisted one leaves the selection as it is.
    void Select(const QColor& color);
};
