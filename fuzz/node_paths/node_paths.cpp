// Node paths and getters: first line the path, second line a local name (also used as a date
// pattern), the rest an XML document.
#include "FuzzDocument.h"
#include "FuzzInput.h"
#include "document/NodePath.h"
#include "document/TextValues.h"
#include "settings/DepartmentBranch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input splits at its first two newlines. For example, "a/b\nx\n<r/>" gives the path
    // "a/b", the name "x" and the XML "<r/>".
    const auto [pathBytes, afterPath] = FuzzInput::firstLine(FuzzInput::bytes(data, size));
    const auto [nameBytes, xml] = FuzzInput::firstLine(afterPath);
    const QString path = QString::fromUtf8(pathBytes);
    const QString name = QString::fromUtf8(nameBytes);
    const std::optional<XmlDocument> doc = FuzzDocument::parsed(xml);
    // Input without two newlines leaves the XML empty or partial, and input the parser refuses
    // ends the run here.
    if (!doc)
        return 0;
    const XmlNode root = doc->documentElement();
    if (const XmlNode found = findNodeByPath(root, path)) {
        (void)found.qualifiedName();
        (void)found.text();
        (void)found.toUtf8();
    }
    (void)getNodeText(root, path, QStringLiteral("не определено"));
    (void)getDocText(*doc, path, {});
    (void)getDocInt(*doc, path, -1);
    (void)getDocDate(*doc, path, {}, name);
    (void)getDocDate(*doc, path, {}, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    // Each child that getChildList finds under the path by this name is read again with the same
    // name.
    for (const XmlNode &child : getChildList(root, path, name))
        (void)getNodeText(child, name, {});
    (void)findChild(root, name);
    (void)toInt32(name);
    // The name is tried as a date, and only a date that parses is then formatted with the path as
    // its pattern.
    if (const std::optional<QDateTime> date = parseXmlDateTime(name))
        (void)formatDateTime(*date, path);
    (void)textBefore(path, name);
    (void)textAfter(path, name);
    (void)branchFromDepartment(name);
    return 0;
}
