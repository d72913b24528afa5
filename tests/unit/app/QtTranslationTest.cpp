/*
 * Checks that installing QtTranslation for a language loads Qt's own translations from Qt's
 * translations path or a given folder. Once loaded, the standard "QPlatformTheme" button texts
 * come out in Russian. The translation is removed again when the QtTranslation object is
 * destroyed.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The standard buttons of every question take their texts from this context.
TEST(QtTranslation, QuestionsReadDaAndNet)
{
    QtTranslation translation;
    ASSERT_TRUE(translation.install(QStringLiteral("ru")))
        << "qtbase_ru.qm missing in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Нет"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

TEST(QtTranslation, MissingTranslationsLeaveQtsOwnTexts)
{
    QTemporaryDir empty;
    QtTranslation translation;
    // A folder with no qtbase file makes install fail, and Qt's English texts remain.
    EXPECT_FALSE(translation.install(QStringLiteral("ru"), empty.path()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST(QtTranslation, RemovedWithItsOwner)
{
    {
        // The object goes out of scope at the closing brace. Afterwards "&No" is untranslated
        // again, so destruction must remove the translator.
        QtTranslation translation;
        ASSERT_TRUE(translation.install(QStringLiteral("ru")));
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&No"));
}
