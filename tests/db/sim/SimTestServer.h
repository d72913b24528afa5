#pragma once
#include "Simulator.h"
#include "server/ZotraConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Signed uploads made the way the reference signing components make them: the client's
// envelope of a fixture, signed with a soft token of a private tokens folder.
namespace SimUploads {

// The private tokens folder of this test run; tokens are made on first use.
QString tokensFolder();
// The envelope of the fixture (tests/fixtures/...), signed with the token of serial.
QByteArray signedEnvelope(const QString &fixture, const QString &serial);
// Any XML signed over the element carrying ID/Id = id.
QByteArray signXml(const QByteArray &xml, const QString &id, const QString &serial);
// The upload archive as the server stores it.
QByteArray archive(const QByteArray &entry);

inline const QString senderKey = QStringLiteral("2900000000000777");
inline const QString otherKey = QStringLiteral("2900000000000888");

// The simulator's fixed clock in these tests; the tokens' certificates are in force from
// the day before it, whatever the day the tests run.
inline const QDateTime clock {QDate(2026, 12, 16), QTime(10, 20, 30)};

} // namespace SimUploads

// A fresh sender on the private server, an administrator session and a fixed clock.
class SimTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // A current document of the sender in status 1 with the stored upload; returns rq_id.
    int submit(const QString &rqType, const QString &remark, const QByteArray &upload, const QString &office = "06611");
    // One pass of the simulator over the whole server.
    QList<SimEvent> pass();
    // Passes until the document stops changing; its statuses in order.
    QList<int> road(int rqId, int maxPasses = 8);

    int status(int rqId);
    QString column(int rqId, const QString &name);
    // The notices of the document in the order they were stored: file types.
    QList<int> noticeTypes(int rqId);
    // The newest notice of the type, unpacked from its archive.
    QByteArray notice(int rqId, int fileType);
    // Notices of the document queued for the sender's inbox.
    int queuedForInbox(int rqId);

    const QDateTime now = SimUploads::clock;
    ZotraConnection admin;
    int csId = 0;
    QString login;
};
