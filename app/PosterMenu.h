#pragma once
// The QR picture's context menu: "Imprimir..." and "Salvar PDF..." make a poster of the
// code on screen, "Salvar imagem..." writes the picture itself as PNG or SVG, large
// enough to print and send.
#include "app/SaveFileDialog.h"
#include "picture/PixPoster.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QPrinter;
class QWidget;

class PosterMenu : public QObject {
    Q_OBJECT
public:
    // What the poster is made of, read when an action runs.
    struct Source {
        // Brings the code on screen up to the fields before an action hands it out;
        // false, the reason told, when there is no such code.
        std::function<bool()> ready;
        std::function<QString()> code;
        std::function<PosterColors()> colors;
        std::function<QImage()> picture;
        // Called with the action's caption once the code went out: the file written, the
        // page sent to the printer; never when cancelled or failed.
        std::function<void(const QString& command)> handedOut;
    };
    using MessageSink = std::function<void(const QString& text)>;
    // Adds the actions to picture's context menu; messages go to showMessage.
    PosterMenu(QWidget* picture, Source source, MessageSink showMessage);

    // The dialogs, replaceable so that tests can answer them. The save dialog returns
    // the chosen file, empty when cancelled; the print dialog sets up printer and
    // returns false when cancelled or when there is no printer to set up (told).
    using SaveQuestion = SaveFileQuestion;
    using SaveDialog = SaveFileDialog;
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    void SetSaveDialog(SaveDialog dialog);
    void SetPrintDialog(PrintDialog dialog);

public slots:
    void PrintPoster();
    void SavePosterPdf();
    void SavePicture();

private:
    // The code on screen, after any contrast warning; empty (and reported) when there is none.
    QString CodeToPrint();
    // Runs action; its failure is shown as "Erro: " and the failure's message. False then.
    bool ShowingFailure(const std::function<void()>& action);
    // Tells the source that the code went out through action.
    void HandedOut(const QAction* action);

    QWidget* mPicture;
    QAction* mPrint;
    QAction* mSavePdf;
    QAction* mSavePicture;
    Source mSource;
    MessageSink mShowMessage;
    SaveDialog mSaveDialog;
    PrintDialog mPrintDialog;
};
