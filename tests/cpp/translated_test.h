#pragma once

// Tests run in each language the dialogs ship: the original texts, and German with the build's
// translation installed (TOLLVANE_GERMAN_TRANSLATION, defined by the test's target).

#include "qt_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

struct Language : NamedCase<Language>
{
    bool german;
};

inline const auto Languages = ::testing::Values(Language{"original", false}, Language{"german", true});

// A fixture (on `Base`) whose install() puts the language's translation in place before the test
// makes its dialog; it is taken away when the test ends.
template <typename Base = ::testing::Test> class TranslatedTest : public Base
{
protected:
    void install(const Language &language)
    {
        if (!language.german)
            return;
        ASSERT_TRUE(m_translator.load(QStringLiteral(TOLLVANE_GERMAN_TRANSLATION)));
        ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator));
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_translator);
        Base::TearDown();
    }

    QTranslator m_translator;
};
