#include "PackAhead.h"
#include "SigningOutput.h"
#include "ZipArchive.h"

#include <QThread>

namespace {

// Smaller envelopes are signed and packed in less time than a thread takes to pay off.
constexpr qsizetype smallestAhead = qsizetype(8) * 1024 * 1024;

} // namespace

PackAhead::PackAhead(const QByteArray &envelope)
{
    if (envelope.size() >= smallestAhead && QThread::idealThreadCount() > 1)
        m_head = std::async(std::launch::async,
                            [copy = envelope]() mutable { return packHead(std::exchange(copy, {}), signatureRoom); });
}

PackAhead::~PackAhead()
{
    if (m_head.valid())
        m_head.wait();
}

PackAhead::Head PackAhead::packHead(QByteArray envelope, qsizetype tailRoom)
{
    if (envelope.size() <= tailRoom)
        return {};
    // Cut just after a tag's ">", where no line end can be split.
    const qsizetype cut = envelope.lastIndexOf('>', envelope.size() - tailRoom - 1) + 1;
    if (cut <= 0)
        return {};
    SigningOutput::StoredFormWriter writer(cut);
    writer.write(envelope.constData(), cut);
    envelope = QByteArray(); // not kept while the head is deflated
    Head head;
    head.stored = writer.takeOpen();
    // One thread: the signer has the other core.
    head.deflated = Deflate::rawOpen(head.stored, zipDeflateLevel, 1);
    return head;
}

QByteArray PackAhead::zip(const QString &fileName, const QByteArray &stored)
{
    if (m_head.valid()) {
        Head head = m_head.get();
        if (!head.stored.isEmpty() && stored.startsWith(head.stored))
            return zipSingle(fileName, stored.size(),
                             Deflate::continued(std::move(head.deflated), stored, head.stored.size(), zipDeflateLevel));
    }
    return zipSingle(fileName, stored);
}
