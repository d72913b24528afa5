#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (end of the desktop session, `kill`) into a Qt signal on the
// main thread, so that the program closes its window the normal way and keeps its settings.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
