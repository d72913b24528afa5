#pragma once
#include "notices/NoticeView.h"

#include <QByteArray>
#include <optional>

// The notice kinds the client shows, by file-type code, and what each window shows of a file.
namespace NoticeReader {

// Codes 2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 17, 20, 27, 28, 73, 74, 75, 76, 78, 79, 80.
bool hasViewer(int code);
QList<int> viewerCodes();

// The view of a file of that kind; none for a code without a viewer. Codes 75 and 76 are read
// as text, every other kind as XML: XML that is not well-formed throws DocumentError.
std::optional<NoticeView> read(int code, const QByteArray &file);

// A text notice's bytes as text, one character per byte (windows-1251); empty for no bytes.
QString streamToText(const QByteArray &bytes);

// The text of a notice as lines (split at CR, LF or CR LF; a closing break adds no line).
QStringList lines(const QString &text);

// What a user who asked for a file is told when the server gives none.
inline const QString noFileText = QStringLiteral("Сервер не выдал файл.");
// What a user who asked for a notice is told when its kind has no window; kindName is the
// server's name of the kind (the code stands for it when the server names none).
QString noViewerText(int code, const QString &kindName);

} // namespace NoticeReader
