/*
 * Loads Qt's qtbase translation for a locale and keeps it installed on the application until the
 * object is destroyed.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLocale>

QtTranslation::~QtTranslation()
{
    // Only a translator that installTranslator accepted is removed.
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslation::install(const QString &language, const QString &folder)
{
    if (!m_translator.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
