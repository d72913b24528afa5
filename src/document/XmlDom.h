#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// libxml2's own names, declared here so that its headers stay out of ours.
struct _xmlDoc;  // NOLINT(bugprone-reserved-identifier)
struct _xmlNode; // NOLINT(bugprone-reserved-identifier)

// A small DOM over libxml2.
//
// Trees look as customs software expects them: whitespace-only text between elements is
// dropped at parse time (kept under xml:space="preserve"), so child counts and positions
// count elements, real text, CDATA sections, comments and processing instructions only.
//
// Parsing never touches the network, never loads a DTD, never expands external entities,
// and keeps libxml2's default limits (depth, entity amplification), so hostile input ends
// in a DocumentError with the parser's message, line and column.
//
// Building a tree (e.g. an envelope):
//     XmlDocument env;
//     XmlNode root = env.createElement({}, "DT");
//     env.setDocumentElement(root);
//     XmlNode decl = env.createElement({}, "Declarant");
//     root.appendChild(decl);
//     decl.setAttribute("ID", id);
//     decl.appendChild(env.importNode(source.documentElement()));   // deep copy, namespaces kept
//     QByteArray bytes = env.toUtf8();
// A node made by createElement/createText/importNode belongs to the document but must be
// attached (appendChild, insertBefore, insertAfter, setDocumentElement); a node left
// unattached is never freed.

// A non-owning handle to one node of an XmlDocument; valid while the node is in its tree.
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode *node) : m_n(node) {}

    bool isNull() const { return m_n == nullptr; }
    explicit operator bool() const { return m_n != nullptr; }
    bool operator==(const XmlNode &other) const { return m_n == other.m_n; }
    _xmlNode *raw() const { return m_n; }

    bool isElement() const;
    bool isText() const; // text or CDATA section
    QString localName() const;
    QString prefix() const;        // empty when unprefixed
    QString qualifiedName() const; // prefix:localName, or localName
    QString namespaceUri() const;  // empty when in no namespace

    // The URI bound to prefix by the nearest xmlns:prefix declaration on this node or an
    // ancestor; an empty prefix looks up the default namespace. Empty when declared nowhere.
    QString lookupNamespaceUri(const QString &prefix) const;
    // The URI this node's own xmlns:prefix attribute declares; empty when it has none.
    QString declaredNamespaceUri(const QString &prefix) const;

    XmlNode parent() const; // null for the document element
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    QList<XmlNode> children() const;
    int childCount() const;

    // Text of a text/CDATA node; for an element, all text below it.
    QString text() const;
    // Replaces every child of an element with one text node.
    void setText(const QString &text) const;

    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name) const; // unqualified attribute; empty when absent
    void setAttribute(const QString &name, const QString &value) const;
    void removeAttribute(const QString &name) const;

    // Tree changes. The moved node must belong to the same document (see importNode).
    void appendChild(XmlNode child) const;
    void insertBefore(XmlNode child, XmlNode reference) const; // null reference appends
    void insertAfter(XmlNode child, XmlNode reference) const;  // null reference prepends
    void remove();                                             // unlinks and frees this node and its subtree

    // The subtree as UTF-8 XML text, without an XML declaration.
    QByteArray toUtf8() const;

private:
    _xmlNode *m_n = nullptr;
};

using NodeList = QList<XmlNode>;

class XmlDocument
{
public:
    XmlDocument(); // a new empty document (no root)
    ~XmlDocument();
    XmlDocument(XmlDocument &&other) noexcept;
    XmlDocument &operator=(XmlDocument &&other) noexcept;
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Parses bytes in the encoding their byte-order mark or XML declaration names
    // (UTF-8 otherwise). Throws DocumentError with the parser's message, line and column.
    static XmlDocument parse(const QByteArray &bytes);
    // Reads up to length bytes into buffer and returns how many (0 at the end). An exception
    // it throws ends the parse and leaves parse() as it is.
    using Reader = std::function<qint64(char *buffer, qint64 length)>;
    // Parses what read gives, piece by piece, never holding the whole input.
    static XmlDocument parse(const Reader &read);

    XmlNode documentElement() const;
    void setDocumentElement(XmlNode element); // replaces (and frees) any previous root

    // A new unattached element. A qualified name "p:Name" binds p to namespaceUri; an
    // unprefixed name with a namespace is written with a default-namespace declaration
    // unless the place it is attached to already has that default namespace.
    XmlNode createElement(const QString &namespaceUri, const QString &qualifiedName);
    XmlNode createText(const QString &text);
    // A copy of node (from any document) owned by this one; deep copies keep every
    // namespace the subtree uses, declared on the copy's top element when needed.
    XmlNode importNode(XmlNode node, bool deep = true);

    // Puts replacement (unattached, or moved from elsewhere in this document) where old is and
    // leaves old unattached.
    void replaceNode(XmlNode old, XmlNode replacement);

    // The whole document as UTF-8 bytes with an XML declaration (version 1.0, UTF-8).
    QByteArray toUtf8() const;
    // node written as the one child of a document of its own, byte for byte as toUtf8() of
    // such a document, without copying it there; the text goes to write piece by piece.
    using Writer = std::function<void(const char *bytes, qsizetype length)>;
    static void writeStandalone(XmlNode node, const Writer &write);

    _xmlDoc *raw() const { return m_d.get(); }
    // The parsed text's size in UTF-8, as the tree holds it (0 for a document built here): what a
    // writer of the whole tree may expect to produce, so that it can reserve its buffer once. Text
    // read in another encoding grows (Cyrillic of windows-1251 takes two bytes in UTF-8).
    qint64 utf8Size() const { return m_parsedUtf8Size; }

private:
    struct Free {
        void operator()(_xmlDoc *doc) const;
    };
    explicit XmlDocument(_xmlDoc *doc);
    std::unique_ptr<_xmlDoc, Free> m_d;
    qint64 m_parsedUtf8Size = 0;
};
