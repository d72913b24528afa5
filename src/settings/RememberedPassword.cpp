#include "RememberedPassword.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

// Layout of the 24 bytes before masking: [length][password in windows-1251][check bytes].
// The check bytes are a MAC of the password under the machine key, so a value
// from another computer (or a damaged one) restores nothing.
namespace {

constexpr int blockSize = 24;

QByteArray keyStream(const QByteArray &machineKey)
{
    return QCryptographicHash::hash("vorlent/remembered-password/mask/" + machineKey, QCryptographicHash::Sha256)
        .left(blockSize);
}

QByteArray checkBytes(const QByteArray &machineKey, const QByteArray &password)
{
    return QMessageAuthenticationCode::hash(password, "vorlent/remembered-password/check/" + machineKey,
                                            QCryptographicHash::Sha256);
}

QByteArray mask(QByteArray block, const QByteArray &machineKey)
{
    const QByteArray ks = keyStream(machineKey);
    for (int i = 0; i < blockSize; ++i)
        block[i] = char(block[i] ^ ks[i]);
    return block;
}

} // namespace

QString RememberedPassword::scramble(const QString &password, const QByteArray &machineKey)
{
    QStringEncoder toCp1251("windows-1251");
    QByteArray bytes = toCp1251.encode(password);
    if (toCp1251.hasError() || bytes.size() > maxLength)
        bytes.clear();
    QByteArray block;
    block.append(char(bytes.size()));
    block.append(bytes);
    const QByteArray check = checkBytes(machineKey, bytes);
    block.append(check.left(blockSize - block.size()));
    // An over-long password: random filler, which never passes the check of an empty one.
    if (bytes.isEmpty() && !password.isEmpty())
        for (int i = 1; i < blockSize; ++i)
            block[i] = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(mask(block, machineKey).toHex().toUpper());
}

QString RememberedPassword::unscramble(const QString &stored, const QByteArray &machineKey)
{
    if (stored.size() != qsizetype(blockSize) * 2)
        return {};
    const QByteArray raw = QByteArray::fromHex(stored.toLatin1());
    if (raw.size() != blockSize || raw.toHex().toUpper() != stored.toLatin1().toUpper())
        return {};
    const QByteArray block = mask(raw, machineKey);
    const int length = quint8(block[0]);
    if (length > maxLength)
        return {};
    const QByteArray bytes = block.mid(1, length);
    if (block.mid(1 + length) != checkBytes(machineKey, bytes).left(blockSize - 1 - length))
        return {};
    return QStringDecoder("windows-1251").decode(bytes);
}
