#pragma once
#include "Deflate.h"

#include <QByteArray>
#include <QString>
#include <future>

// Packing a signed document begun before its signature exists. A signature goes into the signed
// element near the envelope's end, so while the signer works on one core the other deflates the
// stored form of the envelope up to there; the signed text is compared with that head before the
// head's stream is used, and packed whole otherwise.
class PackAhead
{
public:
    // Starts at once on another thread when the envelope is large enough to gain from it.
    explicit PackAhead(const QByteArray &envelope);
    ~PackAhead(); // waits for the head
    PackAhead(const PackAhead &) = delete;
    PackAhead &operator=(const PackAhead &) = delete;

    // The archive of stored (the stored form of the signed text) under the last component of
    // fileName, as zipSingle makes it.
    QByteArray zip(const QString &fileName, const QByteArray &stored);

    // Room left at the envelope's end for the signature to go into: the signed element ends within it.
    static constexpr qsizetype signatureRoom = qsizetype(64) * 1024;

    struct Head {
        QByteArray stored; // the stored form of the envelope's head, its last line open
        Deflate::Stream deflated;
    };
    // The head packed ahead of the signed text: the envelope up to its last tag before tailRoom
    // from its end (empty when there is none).
    static Head packHead(QByteArray envelope, qsizetype tailRoom);

private:
    std::future<Head> m_head;
};
