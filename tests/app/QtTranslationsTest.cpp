// Qt's own dialogs speak the user's language; Portuguese for every Portuguese locale.
#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// name becomes part of the test's name, so it may hold only letters and digits; cancel is the
// button's expected text in UTF-8.
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* cancel;
};

class QtTranslationsTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(QtTranslationsTest, StandardButtonsSpeakTheLocale)
{
    // Installed before the button box is made, since a standard button takes its text when it is
    // created.
    QTranslator* translator = installQtTranslations(*qApp, QLocale(QString::fromLatin1(GetParam().locale)));
    ASSERT_NE(translator, nullptr);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    // The mnemonic's & is not part of the word compared.
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    // Undone before the check, so the next locale starts clean even if this one fails.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(cancel, QString::fromUtf8(GetParam().cancel));
}

INSTANTIATE_TEST_SUITE_P(Locales, QtTranslationsTest,
                         ::testing::Values(LocaleCase{"Brazil", "pt_BR", "Cancelar"},
                                           LocaleCase{"Portugal", "pt_PT", "Cancelar"},
                                           LocaleCase{"Germany", "de_DE", "Abbrechen"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtTranslations, ALocaleWithoutTranslationsInstallsNothing)
{
    // A null result means there is no translator to remove or delete.
    EXPECT_EQ(installQtTranslations(*qApp, QLocale(QLocale::Tongan, QLocale::Tonga)), nullptr);
}

} // namespace
