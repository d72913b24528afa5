#include "UserPrompts.h"

#include "Log.h"

namespace {

// Before the windows install their boxes (command-line tools): messages go to the log.
class LoggingPrompts : public UserPrompts
{
public:
    void message(const QString &caption, const QString &text, Icon) override
    {
        writeLog(caption + QStringLiteral(": ") + text);
    }
    bool question(const QString &, const QString &) override { return false; }
    bool isShowing(const QString &) const override { return false; }
};

LoggingPrompts fallback;
UserPrompts *current = &fallback;

} // namespace

UserPrompts &UserPrompts::instance()
{
    return *current;
}

void UserPrompts::install(UserPrompts *p)
{
    current = p ? p : &fallback;
}
