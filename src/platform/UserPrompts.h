#pragma once
#include <QString>

// Message boxes and questions as the core sees them. Whoever needs them is given them (by its
// constructor or its host): the windows give the real boxes, the agent its written answers,
// the command-line tools their fixed ones and the tests a recorder, so that no code below the
// windows needs a widget and no test blocks on a modal box.
class UserPrompts
{
public:
    // The icon of a box; None is a plain box without one.
    enum class Icon { None,
                      Information,
                      Warning,
                      Error,
                      Question };

    // The caption of every box of the program that has no caption of its own.
    inline static const QString caption = QStringLiteral("Vorlent");

    virtual ~UserPrompts() = default;
    virtual void message(const QString &caption, const QString &text, Icon icon) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // True while a box with this caption is open (the connection error is shown once).
    virtual bool isShowing(const QString &caption) const = 0;

    // A box or a question under the program's caption.
    void tell(const QString &text, Icon icon) { message(caption, text, icon); }
    bool ask(const QString &text) { return question(caption, text); }
};
