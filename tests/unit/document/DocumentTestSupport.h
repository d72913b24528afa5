#pragma once
#include "document/Document.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A document recognised from XML text, as if fetched back from the server.
std::unique_ptr<Document> documentFromXml(const QByteArray &xml);
// The XML of a document, parsed (throws DocumentError).
XmlDocument parseXml(const QByteArray &xml);
// A fixture file of tests/fixtures/documents.
QString fixturePath(const QString &name);
QByteArray fixtureBytes(const QString &name);
// A ZIP archive with the given entries, in order (names ending in "/" are folders).
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &entries);
