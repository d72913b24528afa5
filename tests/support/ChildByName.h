#pragma once
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// A child of a window by its object name, as the tests reach private widgets; a failure when
// there is none.
template <class T>
T *child(const QObject &parent, const QString &name)
{
    T *object = parent.findChild<T *>(name);
    EXPECT_TRUE(object) << name.toStdString();
    return object;
}

template <class T>
T *child(const QObject &parent, const char *name)
{
    return child<T>(parent, QString::fromLatin1(name));
}
