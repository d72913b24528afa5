#include "DocumentTestSupport.h"
#include "document/NodePath.h"

#include <gtest/gtest.h>

namespace {

// Every form of the notation against one tree: prefixes declared on the root, on a child and
// redeclared below, a child in no namespace, a child whose namespace differs only in letter case.
const QByteArray tree = R"(<r:Root xmlns:r="urn:root" xmlns:p="urn:P">
  <r:A><r:B>ab</r:B><p:B>apb</p:B></r:A>
  <p:B>pb</p:B>
  <x:C xmlns:x="urn:root">qualified</x:C>
  <D>no namespace</D>
  <E xmlns="URN:ROOT">upper-case namespace</E>
  <r:F xmlns:p="urn:Other"><p:G>redeclared</p:G></r:F>
  <r:Empty/>
  <r:Nested><r:Inner/></r:Nested>
  <r:Comment><!-- note --></r:Comment>
  <r:Mixed>text<r:I/></r:Mixed>
  <r:Cdata><![CDATA[<raw> & ]]></r:Cdata>
  <r:Spaces>  padded  </r:Spaces>
</r:Root>)";

struct PathCase {
    const char *path;
    const char *text; // getDocText with the default "default"
};

class NodePathTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(NodePathTest, ResolvesLikeTheNotationSays)
{
    const XmlDocument doc = parseXml(tree);
    EXPECT_EQ(getDocText(doc, QString::fromUtf8(GetParam().path), QStringLiteral("default")),
              QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NodePathTest,
    ::testing::Values(
        PathCase {"A/B", "ab"},
        PathCase {"A/B/", "ab"},      // a trailing "/" ends the path
        PathCase {"A//B", "default"}, // an empty step finds nothing
        PathCase {"/A/B", "default"},
        PathCase {"B", "default"}, // p:B is in another namespace than its parent
        PathCase {"-B", "pb"},     // any namespace
        PathCase {"p:B", "pb"},
        PathCase {"A/p:B", "apb"},     // p declared on an ancestor of A
        PathCase {"q:B", "default"},   // undeclared prefix: read as "B"
        PathCase {"q:-B", "pb"},       // undeclared prefix: read as "-B"
        PathCase {"C", "qualified"},   // x:C matched by its local name, same namespace
        PathCase {"x:C", "qualified"}, // x declared only on C itself: read as "C"
        PathCase {"D", "default"},     // no-namespace child of a namespaced parent
        PathCase {"-D", "no namespace"},
        PathCase {"E", "upper-case namespace"}, // URIs compare without ASCII case
        PathCase {"F/p:G", "redeclared"},       // the nearest declaration wins
        PathCase {"Z,A/B", "ab"},               // second alternative
        PathCase {"A,-B", "default"},           // first alternative found wins (A has no text)
        PathCase {"A,-B/B", "ab"},
        PathCase {"Z,Y/B", "default"}, // no alternative: later steps do not matter
        PathCase {"Empty", ""},        // no children: empty text, not the default
        PathCase {"Nested", "default"},
        PathCase {"Comment", "default"},
        PathCase {"Mixed", "default"},
        PathCase {"Cdata", "<raw> & "},
        PathCase {"Spaces", "  padded  "}, // no trimming
        PathCase {"Missing", "default"}));

TEST(NodePath, EmptyPathIsTheStartNode)
{
    const XmlDocument doc = parseXml(tree);
    const XmlNode a = findNodeByPath(doc.documentElement(), QStringLiteral("A"));
    EXPECT_EQ(findNodeByPath(a, QString()), a);
    EXPECT_TRUE(findNodeByPath(XmlNode(), QStringLiteral("A")).isNull());
}

TEST(NodePath, PlainNameMatchesAnyNamespaceUnderAParentWithout)
{
    const XmlDocument doc = parseXml(R"(<Root><n:B xmlns:n="urn:n">x</n:B><m:B xmlns:m="urn:m">y</m:B></Root>)");
    EXPECT_EQ(getDocText(doc, QStringLiteral("B"), QString()), QStringLiteral("x"));
    EXPECT_EQ(getDocText(doc, QStringLiteral("n:B"), QString()), QStringLiteral("x"));
    // Prefixes resolve through declarations, not through the prefixes written on children.
    EXPECT_EQ(getDocText(doc, QStringLiteral("m:B"), QString()), QStringLiteral("x"));
}

TEST(NodePath, QualifiedNameMatchesWhenNamespacesAgree)
{
    const XmlDocument doc = parseXml(R"(<Root xmlns="urn:a" xmlns:x="urn:a"><x:B>x</x:B></Root>)");
    EXPECT_EQ(getDocText(doc, QStringLiteral("x:B"), QString()), QStringLiteral("x"));
    EXPECT_EQ(getDocText(doc, QStringLiteral("B"), QString()), QStringLiteral("x"));
}

TEST(ChildList, ListsChildrenByLocalNameInAnyNamespace)
{
    const XmlDocument doc = parseXml(tree);
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(getChildList(root, QString(), QStringLiteral("B")).size(), 1); // the start node's own children
    const NodeList inA = getChildList(root, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_EQ(inA.size(), 2);
    EXPECT_EQ(inA[0].text(), QStringLiteral("ab"));
    EXPECT_EQ(inA[1].text(), QStringLiteral("apb"));
    EXPECT_TRUE(getChildList(root, QStringLiteral("Missing"), QStringLiteral("B")).isEmpty());
    EXPECT_TRUE(getChildList(root, QStringLiteral("A"), QStringLiteral("p:B")).isEmpty()); // local names only
}

TEST(NodeText, ReadsFromAnyStartNode)
{
    const XmlDocument doc = parseXml(tree);
    const XmlNode a = findNodeByPath(doc.documentElement(), QStringLiteral("A"));
    EXPECT_EQ(getNodeText(a, QStringLiteral("B"), QStringLiteral("не определено")), QStringLiteral("ab"));
    EXPECT_EQ(getNodeText(a, QStringLiteral("C"), QStringLiteral("не определено")), QStringLiteral("не определено"));
}

// A path is read once and kept, but what its prefixes stand for is looked up in each tree, at
// each node: the same path over trees and elements that bind p differently finds each one's own.
TEST(NodePath, KeptPathsResolvePrefixesWhereTheyAreRead)
{
    const QString path = QStringLiteral("p:Item/p:Code");
    const XmlDocument first = parseXml(R"(<Root xmlns:p="urn:one" xmlns:q="urn:two">
        <q:Item><q:Code>two</q:Code></q:Item><p:Item><p:Code>one</p:Code></p:Item></Root>)");
    const XmlDocument second = parseXml(R"(<Root xmlns:p="urn:two" xmlns:q="urn:one">
        <q:Item><q:Code>one</q:Code></q:Item><p:Item><p:Code>two</p:Code></p:Item></Root>)");
    const XmlDocument nested = parseXml(R"(<Root xmlns:p="urn:one"><Group xmlns:p="urn:two">
        <p:Item><p:Code>inner</p:Code></p:Item></Group><p:Item><p:Code>outer</p:Code></p:Item></Root>)");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(getDocText(first, path, QString()), QStringLiteral("one"));
        EXPECT_EQ(getDocText(second, path, QString()), QStringLiteral("two"));
        EXPECT_EQ(getDocText(nested, path, QString()), QStringLiteral("outer"));
        EXPECT_EQ(getNodeText(findNodeByPath(nested.documentElement(), QStringLiteral("Group")), path, QString()),
                  QStringLiteral("inner"));
    }
}

// Paths made at run time, more than are kept, still read as written.
TEST(NodePath, ManyDifferentPathsAllResolve)
{
    const XmlDocument doc = parseXml(tree);
    for (int i = 0; i < 600; ++i) {
        const QString path = QStringLiteral("Z%1,A/B").arg(i);
        ASSERT_EQ(getDocText(doc, path, QStringLiteral("default")), QStringLiteral("ab")) << i;
        ASSERT_EQ(getDocText(doc, QStringLiteral("A/Z%1").arg(i), QStringLiteral("default")),
                  QStringLiteral("default"))
            << i;
    }
}

} // namespace
