#pragma once
#include "Deflate.h"
#include "DocumentDefaults.h"
#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// ZIP archives in memory. An input that is not a readable archive, or a first entry larger
// than maxEntrySize (declared or actual), throws DocumentError.

// The content of the first entry that is not a folder; nullopt when there is none.
std::optional<QByteArray> unzipFirst(const QByteArray &archive, qint64 maxEntrySize = defaultMaxDocumentSize);
// Streams the first entry into target; false (nothing written) when there is none.
bool unzipFirstTo(const QByteArray &archive, QIODevice &target, qint64 maxEntrySize = defaultMaxDocumentSize);
// An archive with one entry named after the last component of fileName.
QByteArray zipSingle(const QString &fileName, const QByteArray &content);
// The same, of content of contentSize bytes whose raw deflate stream (at zipDeflateLevel) was
// made beforehand.
QByteArray zipSingle(const QString &fileName, qsizetype contentSize, Deflate::Stream deflated);

// Deflate at zlib's usual level: the best level costs several times the time for a few per cent
// of a document that is mostly repeated markup.
constexpr int zipDeflateLevel = 6;
