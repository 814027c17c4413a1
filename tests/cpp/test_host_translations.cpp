// The host stand-in's translations for the user's locale: Qt's own (the standard buttons) and the
// module's, as a localised Qt application installs them.
#include "dialogs/tollvane_selection.h"
#include "host_translations.h"
#include "qt_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace {

struct SessionCase : NamedCase<SessionCase>
{
    // Each case pairs a session locale and an optional module file with the two texts expected:
    // cancel comes from Qt's own strings, title from the module's.
    QLocale locale;
    const char *moduleFile; // TOLLVANE_HOST_TRANSLATIONS, or empty
    QString cancel;
    QString title;
};

class HostTranslationsForTheSession : public ::testing::TestWithParam<SessionCase>
{
protected:
    // Runs even when an assertion ends the test early. The application holds only pointers to
    // installed translators, so both are taken out of it before they are deleted; a pointer that
    // is still null passes through both steps harmlessly.
    void TearDown() override
    {
        QCoreApplication::removeTranslator(m_translations.qt);
        QCoreApplication::removeTranslator(m_translations.module);
        delete m_translations.qt;
        delete m_translations.module;
        // The default locale is shared by the whole process, so it is put back to keep a case's
        // language out of later tests.
        QLocale::setDefault(QLocale::system());
    }

    HostTranslations m_translations;
};

} // namespace

TEST_P(HostTranslationsForTheSession, showTheDialogInTheSessionsLanguage)
{
    // install is given no locale, so the case's language has to be the default before the call.
    QLocale::setDefault(GetParam().locale);
    QString error;
    ASSERT_TRUE(m_translations.install(*QCoreApplication::instance(), QStringLiteral(TOLLVANE_TRANSLATIONS_DIR),
                                       QString::fromUtf8(GetParam().moduleFile), &error));
    // Built only after install succeeds, so that texts looked up during construction already go
    // through the translators.
    const TollvaneSelection dialog;
    EXPECT_EQ(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text(), GetParam().cancel);
    EXPECT_EQ(dialog.windowTitle(), GetParam().title);
}

// The last case keeps an English locale but names the German module file: Cancel stays English
// while the title turns German, which shows that an explicit file decides the module's texts
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostTranslationsForTheSession,
    ::testing::Values(SessionCase{"german", QLocale(QLocale::German, QLocale::Germany), "", QStringLiteral("Abbrechen"),
                                  QString::fromUtf8("Tollvane-Bibliotheken auswählen")},
                      SessionCase{"austrianGerman", QLocale(QLocale::German, QLocale::Austria), "",
                                  QStringLiteral("Abbrechen"), QString::fromUtf8("Tollvane-Bibliotheken auswählen")},
                      SessionCase{"english", QLocale(QLocale::English, QLocale::UnitedStates), "",
                                  QStringLiteral("Cancel"), QStringLiteral("Select Tollvane Libraries")},
                      SessionCase{"englishWithTheGermanFileGiven", QLocale(QLocale::English, QLocale::UnitedStates),
                                  TOLLVANE_TRANSLATIONS_DIR "/TollvaneWidgets_de.qm", QStringLiteral("Cancel"),
                                  QString::fromUtf8("Tollvane-Bibliotheken auswählen")}),
    CaseName());

TEST(HostTranslations, aModuleFileThatDoesNotLoadIsNamed)
{
    HostTranslations translations;
    QString error;
    // A failed install must report exactly the path it was given, with no added wording, because
    // the comparison below is for equality.
    EXPECT_FALSE(translations.install(*QCoreApplication::instance(), QStringLiteral(TOLLVANE_TRANSLATIONS_DIR),
                                      QStringLiteral("/nonexistent/TollvaneWidgets_de.qm"), &error));
    EXPECT_EQ(error, QStringLiteral("/nonexistent/TollvaneWidgets_de.qm"));
    // This test has no fixture to tidy up after it, so it removes the Qt translator and frees both
    // objects itself.
    QCoreApplication::removeTranslator(translations.qt);
    delete translations.qt;
    delete translations.module;
}
