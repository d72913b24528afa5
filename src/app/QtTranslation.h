#pragma once
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

// Qt's own texts in the user's language: the standard buttons of message boxes ("Да"/"Нет"),
// file dialogs, the context menus of text boxes. They come from Qt's translations
// (Debian: qt6-translations-l10n), not from the program.
class QtTranslation
{
public:
    QtTranslation() = default;
    QtTranslation(const QtTranslation &) = delete;
    QtTranslation &operator=(const QtTranslation &) = delete;
    ~QtTranslation();

    // Loads qtbase_<language>.qm from folder and installs it for the application; false when
    // the file is missing (Qt's English texts stay).
    bool install(const QString &language,
                 const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

private:
    QTranslator m_translator;
    bool m_installed = false;
};
