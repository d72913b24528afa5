#pragma once
#include <QString>

// Message boxes as the core sees them. The windows install the real boxes at start;
// tests install a recorder, so that no code below the windows needs a widget and no
// test blocks on a modal box.
class UserPrompts
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~UserPrompts() = default;
    virtual void message(const QString &caption, const QString &text, Icon icon) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // True while a box with this caption is open (the connection error is shown once).
    virtual bool isShowing(const QString &caption) const = 0;

    static UserPrompts &instance();
    // Installs p (not owned); nullptr restores the silent default.
    static void install(UserPrompts *p);
};
