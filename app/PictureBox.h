#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Shows a picture centred at its own size (cut at the edges when larger), or
// stretched over the whole box without keeping proportions. It takes the focus (Tab or
// a click) and opens its context menu from the keyboard too: the menu key or Shift+F10.
// Screen readers meet it as a picture with its accessible name and description.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& Picture() const { return mPicture; }
    void SetPicture(const QImage& picture);

    bool Stretch() const { return mStretch; }
    void SetStretch(bool stretch);

    // A text shown across the picture, which is then greyed out; empty for none.
    const QString& Notice() const { return mNotice; }
    void SetNotice(const QString& notice);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mPicture;
    bool mStretch = false;
    QString mNotice;
};
