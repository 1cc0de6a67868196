/*
 * Drives a real TFormMain inside a temporary folder and records what it says, asks and opens.
 * Settings are written first, then open() builds the window on that folder and replaces its
 * outlets with sinks that fill the fixture's lists. Tests then act through type(), leave() and
 * takeRandomKey(), and read results from the controls, those lists or the files in the folder. The
 * main function for the test program is here too.
 */
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "platform/ProcessEnd.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <utility>

void type(QWidget* widget, const QString& text)
{
    const std::pair<QChar, Qt::Key> commandKeys[] = {
        {QLatin1Char('\b'), Qt::Key_Backspace}, {QChar(0x7f), Qt::Key_Delete}, {QLatin1Char('\r'), Qt::Key_Return}};
    for (const QChar ch : text) {
        const auto command = std::find_if(std::begin(commandKeys), std::end(commandKeys),
                                          [ch](const auto& each) { return each.first == ch; });
        if (command != std::end(commandKeys)) {
            QTest::keyClick(widget, command->second);
            continue;
        }
        // Qt's codes for ASCII letters and digits equal the upper-case character, so a becomes
        // Key_A. Others, such as é or a comma, go as Key_unknown and are recognisable only by the
        // event's text.
        const int key = ch.unicode() < 0x80 && ch.isLetterOrNumber() ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QString heardName(QWidget* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return {};
#ifdef Q_OS_UNIX
    // relations() yields pairs of interface and relation; an unlabelled box gives an empty name,
    // which fails the comparison instead of crashing.
    if (face->role() == QAccessible::ComboBox) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
#endif
    return face->text(QAccessible::Name);
}

// Opening with WriteOnly truncates, so each call replaces all earlier entries. A failed ASSERT
// leaves only this helper, not the calling test.
void FormMainTest::writeSettings(const QStringList& entries)
{
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& entry : entries)
        file.write(entry.toUtf8() + "\r\n");
}

QString FormMainTest::settingsPath() const
{
    return folder.filePath(QStringLiteral("Config.cfg"));
}

// The last entry ends in a line break too; skipping empty parts keeps that from adding an empty
// line.
QStringList FormMainTest::settingsLines() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TFormMain& FormMainTest::open(RegionalSettings regional)
{
    form = std::make_unique<TFormMain>(folder.path().toStdString(), std::move(regional));
    // The sinks capture the fixture. form is its last member and so destroyed first, while the
    // lists are still alive.
    form->SetMessageSink([this](const QString& text) { messages << text; });
    form->SetQuestionSink([this](const QString& question) {
        questions << question;
        return answer;
    });
    form->SetDialogRunner([this](QDialog& dialog) {
        ++dialogsRun;
        return dialogs(dialog);
    });
    form->SetUrlOpener([this](const QUrl& url) { opened << url; });
    form->show();
    QApplication::setActiveWindow(form.get());
    // A widget reports focus only in the active window, so the focus tests depend on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
}

void FormMainTest::leave(QWidget* field)
{
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The focus goes to the amount, so leave() cannot be used to leave edValorPix itself.
    find("edValorPix")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void FormMainTest::takeRandomKey(const QString& key)
{
    // The page has to be in front first, since a field on a hidden page cannot take the focus that
    // leave() gives it.
    find<QTabWidget>("PagePix")->setCurrentIndex(4);
    auto* field = find<EditField>("edChaveAleatoria");
    field->setText(key);
    leave(field);
}

std::filesystem::path FormMainTest::historyPath() const
{
    return std::filesystem::path(folder.path().toStdString()) / kHistoryFileName;
}

std::vector<HistoryCode> FormMainTest::recorded() const
{
    if (!std::filesystem::exists(historyPath()))
        return {};
    return History(historyPath()).codes();
}

namespace {

int runTests(int argc, char* argv[])
{
    // Comes before QApplication, which reads its environment while being constructed.
    useTestEnvironment();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object is local to runTests, so it is already destroyed when the result
    // arrives here.
    endProcess(runTests(argc, argv));
}
