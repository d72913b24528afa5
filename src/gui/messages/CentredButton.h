#pragma once
#include <QHBoxLayout>

// A row that keeps one button in the middle of the window's bottom.
inline QHBoxLayout *centredButtonRow(QWidget *button)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    return row;
}
