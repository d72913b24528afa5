/*
 * Implements UserPrompts with modal message boxes parented to the active window. Each box shows an
 * arrow cursor while it is open, and its caption is recorded in m_open so that isShowing can tell
 * whether a box with that caption is up.
 */
#include "MessageBoxPrompts.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// A box opened during a blocking call must not show the hourglass over its buttons.
struct ArrowWhileOpen {
    // Override cursors stack. The arrow pushed here is popped in the destructor, which shows the
    // hourglass again.
    ArrowWhileOpen() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileOpen() { QApplication::restoreOverrideCursor(); }
};
} // namespace

namespace {
QMessageBox::Icon boxIcon(UserPrompts::Icon icon)
{
    switch (icon) {
    case UserPrompts::Icon::Information: return QMessageBox::Information;
    case UserPrompts::Icon::Warning: return QMessageBox::Warning;
    case UserPrompts::Icon::Error: return QMessageBox::Critical;
    case UserPrompts::Icon::Question: return QMessageBox::Question;
    // None gives a box without an icon, as does any value not listed.
    case UserPrompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void MessageBoxPrompts::message(const QString &caption, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    ArrowWhileOpen arrow;
    // The caption counts as showing only while exec runs the box.
    m_open.insert(caption);
    box.exec();
    m_open.remove(caption);
}

bool MessageBoxPrompts::question(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    ArrowWhileOpen arrow;
    m_open.insert(caption);
    const int answer = box.exec();
    m_open.remove(caption);
    return answer == QMessageBox::Yes;
}
