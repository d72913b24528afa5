#pragma once
// Small helpers the harnesses share: the input as Qt types, and splitting it into parts.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace FuzzInput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return size ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)) : QByteArray();
}

// The part before the first newline and the rest (the whole input and nothing when there is none).
inline std::pair<QByteArray, QByteArray> firstLine(const QByteArray &input)
{
    const qsizetype at = input.indexOf('\n');
    if (at < 0)
        return {input, {}};
    return {input.left(at), input.mid(at + 1)};
}

} // namespace FuzzInput
