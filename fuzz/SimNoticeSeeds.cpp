// Writes the notices the simulator stores, every kind with a viewer in each of its forms, as
// seeds of the notice harnesses:  fuzz_sim_notice_seeds <fuzz folder>  (run once, as make-seeds).
#include "SampleNoticeFacts.h"
#include "notices/NoticeReader.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

void seed(const QString &folder, const QByteArray &data)
{
    QFile f(folder + QStringLiteral("/corpus/seed-")
            + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16)));
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString fuzz = QString::fromLocal8Bit(argv[1]);
    const NoticeFacts facts = sampleNoticeFacts();
    const QList<int> codes = NoticeReader::viewerCodes();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        for (int form = 0; form < 8; ++form) {
            PathStep step;
            step.withRemarks = form & 1;
            step.refusal = form & 2;
            step.correction = form & 4;
            const QByteArray content = buildNotice(codes[i], step, facts).content;
            seed(fuzz + QStringLiteral("/notices"), char(i) + content);
            if (codes[i] == 75 || codes[i] == 76)
                seed(fuzz + QStringLiteral("/notice_text"), content);
        }
    }
    return 0;
}
