#pragma once
// The real main window, headless: key presses, focus changes, page changes and clicks
// go through Qt's event system; controls are found by name; messages and the browser
// are intercepted. Questions are answered with `answer`; the window's own dialogs are
// handed to `dialogs`, which rejects them unless a test fills and accepts them.

#include "app/TFormMain.h"
#include "history/History.h"
#include "tests/support/PrintTo.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The code of the worked example: CPF key and the default field values.
inline const QString kExampleCode = QStringLiteral(
    "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO"
    "6008CURITIBA62120508RUELA3456304E52F");

inline const QColor kRed(255, 0, 0);
inline const QColor kBlack(0, 0, 0);
inline const QColor kBlue(0, 0, 255);

// Types text into widget key by key through the event system; "\b" is Backspace,
// "\x7f" Delete and "\r" Enter.
void type(QWidget* widget, const QString& text);

// The control's label as a screen reader says it: its accessible name, except for a combo
// box on Linux, whose name there is its current item and whose label is the control it is
// labelled by.
QString heardName(QWidget* control);

// Public, so that the cases of parameterised tests can drive the window too.
class FormMainTest : public ::testing::Test {
public:
    void writeSettings(const QStringList& entries);
    QString settingsPath() const;
    QStringList settingsLines() const;

    TFormMain& open(RegionalSettings regional = RegionalSettings::brazilian());

    // The window's control of that name.
    template <typename Control = QWidget>
    Control* find(const char* name) const
    {
        auto* control = form->findChild<Control*>(QLatin1String(name));
        if (!control)
            throw std::logic_error(std::string("no control ") + name);
        return control;
    }

    // Moves the focus from field to another control and lets deferred work run.
    void leave(QWidget* field);
    // Takes key from the random-key page, as a user typing it there and leaving would.
    void takeRandomKey(const QString& key);

    // The history file the window keeps in its settings folder.
    std::filesystem::path historyPath() const;
    // The codes that history holds, each with its hand-outs; none while there is no file.
    std::vector<HistoryCode> recorded() const;

    QTemporaryDir folder;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    std::function<int(QDialog&)> dialogs = [](QDialog&) { return int(QDialog::Rejected); };
    int dialogsRun = 0;
    QList<QUrl> opened;
    std::unique_ptr<TFormMain> form;
};
