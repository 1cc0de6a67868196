#pragma once
// The QR picture's context menu: "Imprimir..." and "Salvar PDF..." make a poster of the
// code on screen.
#include "picture/PixPoster.h"

#include <QObject>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

class PosterMenu : public QObject {
    Q_OBJECT
public:
    // What the poster is made of, read when an action runs.
    struct Source {
        std::function<QString()> code;
        std::function<PosterColors()> colors;
    };
    using MessageSink = std::function<void(const QString& text)>;
    // Adds the actions to picture's context menu; messages go to showMessage.
    PosterMenu(QWidget* picture, Source source, MessageSink showMessage);

    // The dialogs, replaceable so that tests can answer them. The save dialog returns
    // the chosen file, empty when cancelled; the print dialog sets up printer and
    // returns false when cancelled.
    using SaveDialog = std::function<QString(QWidget* parent)>;
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    void SetSaveDialog(SaveDialog dialog);
    void SetPrintDialog(PrintDialog dialog);

public slots:
    void PrintPoster();
    void SavePosterPdf();

private:
    // The code on screen, after any contrast warning; empty (and reported) when there is none.
    QString CodeToPrint();

    QWidget* mPicture;
    Source mSource;
    MessageSink mShowMessage;
    SaveDialog mSaveDialog;
    PrintDialog mPrintDialog;
};
