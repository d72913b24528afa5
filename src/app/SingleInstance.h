#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// One instance per user and display: the first instance listens on a local socket
// named after both; a later start finds it, asks it to come to the front and exits.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name = defaultName(), QObject *parent = nullptr);

    static QString defaultName();

    // True when another instance listens under this name.
    bool anotherRunning(int timeoutMs = 1000) const;
    // True when another instance answered and was asked to activate itself.
    bool activateRunning(int timeoutMs = 1000);
    // Starts listening (only when no other instance does); activationRequested()
    // is emitted for every later start that asks for it.
    bool listen();

signals:
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
