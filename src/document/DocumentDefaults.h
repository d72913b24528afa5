#pragma once
#include <QString>
#include <QtGlobal>

// Built-in values of the settings the document layer is given ("MaxDocumentSizeMB",
// "CustomsServiceNamespace"); tools and tests without a settings file use them as they are.

// Largest file a document is read from, and largest ZIP entry unpacked.
constexpr qint64 defaultMaxDocumentSize = 512LL * 1024 * 1024;

// Namespace of the customs service's requests and notices.
inline const QString defaultCustomsServiceNamespace = QStringLiteral("http://customs.zotra.example/CustomsService");
