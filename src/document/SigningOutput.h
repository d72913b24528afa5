#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The stored form of a signed document: UTF-8 with a byte-order mark, every line
// (the last one included) ended by CR LF.
namespace SigningOutput {

// The text split into lines at CR LF, CR or LF; a final line end adds no empty line.
QStringList textLines(const QString &text);

QByteArray storedForm(const QStringList &lines);
// The same from UTF-8 text, without splitting it: storedForm(textLines(text)) of its characters.
QByteArray storedForm(const QByteArray &utf8);

} // namespace SigningOutput
