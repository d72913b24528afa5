/*
 * Swaps the application's style and palette for a dark Fusion look in the constructor and puts the
 * saved ones back in the destructor, so a test keeps one alive on the stack for exactly the span
 * that needs the dark look.
 */
#pragma once
// A dark desktop: the Fusion style with light text on dark ground, set for the whole application
// while the object lives.
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

class DarkPalette
{
public:
    // The old palette and style name are taken in the initializer list, before the body replaces
    // them; the destructor restores from these two fields.
    DarkPalette() : m_palette(QApplication::palette()), m_style(QApplication::style()->name())
    {
        // The style goes first because switching styles resets the application palette, which
        // would undo a palette set earlier.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark;
        const QColor window(53, 53, 53), base(35, 35, 35), light(230, 230, 230);
        dark.setColor(QPalette::Window, window);
        dark.setColor(QPalette::WindowText, light);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::AlternateBase, window);
        dark.setColor(QPalette::Text, light);
        dark.setColor(QPalette::Button, window);
        dark.setColor(QPalette::ButtonText, light);
        dark.setColor(QPalette::ToolTipBase, base);
        dark.setColor(QPalette::ToolTipText, light);
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(dark);
    }
    ~DarkPalette()
    {
        // The style is rebuilt from its name because QApplication deletes the style object it
        // owned when a new one is set.
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }
    // Not copyable, so the saved state is restored only once.
    DarkPalette(const DarkPalette &) = delete;
    DarkPalette &operator=(const DarkPalette &) = delete;

private:
    QPalette m_palette;
    QString m_style;
};
