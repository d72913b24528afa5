#pragma once
#include "XmlDom.h"
#include <QString>
#include <memory>

// Node paths and the value getters over them.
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

// A node path read once, for a walk that reads it from many start nodes (one per goods item).
class NodePath
{
public:
    explicit NodePath(const QString &path);

    XmlNode find(XmlNode start) const;
    // getNodeText over this path.
    QString text(XmlNode start, const QString &defaultText) const;

private:
    struct Steps;
    std::shared_ptr<const Steps> m_steps;
};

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
