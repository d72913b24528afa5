#pragma once
#include "XmlDom.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class QIODevice;

// Node paths, value getters, ZIP helpers and small shared rules.
//
// A node path is read from a start node and names its descendants; the empty path is the
// start node itself. Steps are separated by "/", alternatives within a step by ","; the
// first alternative that finds a child wins. An alternative is
//   "p:Name"  the child Name in the namespace that xmlns:p binds on the current node or its
//             nearest ancestor (read as plain "Name", or "-Name", when p is declared nowhere);
//   "-Name"   the child Name in any namespace;
//   "Name"    the child Name in the current node's namespace (any when it has none).
// A child matches Name by its qualified or its local name, case-sensitively; namespace URIs
// compare without ASCII case. Only direct children are searched, first match wins.
// "A/" is "A"; an empty step ("A//B", "/A") finds nothing.

XmlNode findNodeByPath(XmlNode start, const QString &path);

// The getters never fail: a missing element, or one with child elements, several children or
// a comment, gives the default; an element without children gives the empty text.
QString getNodeText(XmlNode start, const QString &path, const QString &defaultText);
QString getDocText(const XmlDocument &doc, const QString &path, const QString &defaultText);
qint32 getDocInt(const XmlDocument &doc, const QString &path, qint32 defaultValue);
// The XML Schema date or date-time at the path formatted with pattern (see formatDateTime);
// the default for an empty, missing or unreadable value.
QString getDocDate(const XmlDocument &doc, const QString &path, const QString &defaultText,
                   const QString &pattern);
// Every child, with that exact local name (any namespace), of the node at the path.
NodeList getChildList(XmlNode start, const QString &path, const QString &localName);

// The plain-name rule for one child of parent: Name in parent's namespace, any namespace
// when parent has none, matched by qualified or local name.
XmlNode findChild(XmlNode parent, const QString &name);
// The namespace of a new element of prefix joining parent: the one the prefix stands for there,
// or, where the document declares no such prefix, parent's own (never no namespace by mistake).
QString namespaceForNewChild(XmlNode parent, const QString &prefix);
// Namespace URIs are equal regardless of the case of ASCII letters.
bool sameNamespace(const QString &a, const QString &b);

// Signed decimal 32-bit integer, surrounding blanks allowed; nullopt when it does not convert.
std::optional<qint32> toInt32(const QString &text);
// An XML Schema date ("2021-03-05", optionally with a zone) or date-time
// ("2021-03-05T10:20:30.5+03:00"). The zone is ignored: the value is taken as written.
std::optional<QDateTime> parseXmlDateTime(const QString &text);
// Patterns: dd day, mm month (minutes right after hh), yyyy / yy year, hh hour, nn minutes,
// ss seconds; any other character is copied.
QString formatDateTime(const QDateTime &value, const QString &pattern);

QString textBefore(const QString &text, const QString &separator);  // empty when absent
QString textAfter(const QString &text, const QString &separator);   // empty when absent

// ZIP archives in memory. An input that is not a readable archive, or a first entry larger
// than maxUnzippedSize() (declared or actual), throws DocumentError.
// The content of the first entry that is not a folder; nullopt when there is none.
std::optional<QByteArray> unzipFirst(const QByteArray &archive);
// Streams the first entry into target; false (nothing written) when there is none.
bool unzipFirstTo(const QByteArray &archive, QIODevice &target);
// An archive with one entry named after the last component of fileName.
QByteArray zipSingle(const QString &fileName, const QByteArray &content);

// Largest entry the ZIP helpers unpack, and largest file a document is read from.
qint64 maxUnzippedSize();
void setMaxUnzippedSize(qint64 bytes);   // default 512 MiB

// Namespace of the customs service's requests and notices (a setting).
QString customsServiceNamespace();
void setCustomsServiceNamespace(const QString &uri);

void copyToClipboardRu(const QString &text);

// Department code "03".."08" → branch 1..6; anything else 0.
int branchFromDepartment(const QString &departmentCode);
