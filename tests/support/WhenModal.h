#pragma once
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs act on the next modal dialog of type T once it is shown (the code under test opens it
// with exec()); retries until it appears. act closes the dialog or the test hangs.
template <class T>
void whenModal(std::function<void(T *)> act, int attemptsLeft = 400)
{
    QTimer::singleShot(10, qApp, [act = std::move(act), attemptsLeft]() mutable {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            act(dialog);
        else if (attemptsLeft > 0)
            whenModal<T>(std::move(act), attemptsLeft - 1);
    });
}
