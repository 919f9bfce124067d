/*
 * Checks the XML reader: which nodes ParseXml keeps, how references, entities, line ends and
 * encodings come out, and that nodes are kept in document order with parent links. It also checks
 * errors with message, line and column; files read in several blocks; a missing file reported as a
 * system error; and deep nesting. Trees are compared through Dump, which turns a node and its
 * subtree into one string, so each case is a single equality.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace lentix::test {

namespace {

// The tree as compact text: E(name attr=value)[children], T"text", C"cdata".
std::string Dump(const XmlNode& node) {
  // Text and CDATA nodes return at once; only elements go on to list attributes and children.
  switch (node.kind) {
    case XmlNodeKind::Text:
      return "T\"" + std::string(node.value) + "\"";
    case XmlNodeKind::CData:
      return "C\"" + std::string(node.value) + "\"";
    case XmlNodeKind::Element:
      break;
  }
  std::string out = "E(" + std::string(node.name);
  for (const auto& [name, value] : node.attributes) {
    out += " " + name + "=" + value;
  }
  out += ")[";
  // Children are walked through the firstChild/nextSibling chain.
  for (const XmlNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    out += Dump(*child);
  }
  return out + "]";
}

std::string DumpOf(std::string_view bytes) { return Dump(*ParseXml(bytes).Root()); }

std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    // Each ASCII byte gets a zero byte after it (little-endian) or before it (big-endian); other
    // characters would not be valid UTF-16.
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

TEST(XmlDocument, BuildsTheTreeWithTheNodesTheFeedRulesRelyOn) {
  struct Case {
    const char* name;
    std::string xml;
    std::string tree;
  };
  const Case cases[] = {
      {"blank character data is no node", "<a>\n  <b> x </b>\t<c/>\r\n</a>",
       "E(a)[E(b)[T\" x \"]E(c)[]]"},
      {"text and CDATA stay separate nodes", "<t>a<![CDATA[<b>]]>c</t>",
       "E(t)[T\"a\"C\"<b>\"T\"c\"]"},
      {"blanks before a CDATA section vanish", "<t>\n   <![CDATA[x]]>\n</t>", "E(t)[C\"x\"]"},
      {"blank and empty CDATA sections are nodes", "<t><![CDATA[ ]]><![CDATA[]]></t>",
       "E(t)[C\" \"C\"\"]"},
      {"references resolved", "<t>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#xe9;</t>",
       "E(t)[T\"<&>\"'AB\xC3\xA9\"]"},
      {"declared internal entities resolved", "<!DOCTYPE t [<!ENTITY x \"why\">]><t>&x;</t>",
       "E(t)[T\"why\"]"},
      {"line ends normalised", "<t>a\r\nb\rc</t>", "E(t)[T\"a\nb\nc\"]"},
      {"attributes in order, names as written", "<rss:a x='1' b=\"&amp;\"/>", "E(rss:a x=1 b=&)[]"},
      {"comments and processing instructions leave no node", "<t><!-- c --><?pi x?><u/></t>",
       "E(t)[E(u)[]]"},
      {"ISO-8859-1 becomes UTF-8", "<?xml version='1.0' encoding='ISO-8859-1'?><t>\xE9</t>",
       "E(t)[T\"\xC3\xA9\"]"},
      {"US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?><t>a</t>", "E(t)[T\"a\"]"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF<t>\xC3\xA9</t>", "E(t)[T\"\xC3\xA9\"]"},
      {"UTF-16LE with BOM", "\xFF\xFE" + Utf16("<t>a</t>", false), "E(t)[T\"a\"]"},
      {"UTF-16BE with BOM", "\xFE\xFF" + Utf16("<t>a</t>", true), "E(t)[T\"a\"]"},
      {"UTF-16LE without BOM", Utf16("<?xml version='1.0' encoding='UTF-16'?><t>a</t>", false),
       "E(t)[T\"a\"]"},
      {"UTF-16BE without BOM", Utf16("<?xml version='1.0' encoding='UTF-16'?><t>a</t>", true),
       "E(t)[T\"a\"]"},
  };
  for (const Case& c : cases) {
    // The case name labels any failing case.
    EXPECT_EQ(DumpOf(c.xml), c.tree) << c.name;
  }
}

TEST(XmlDocument, NodesAreInDocumentOrderWithParents) {
  XmlDocument document = ParseXml("<a><b><c/></b>x<d/></a>");
  std::string order;
  for (const XmlNode& node : document.Nodes()) {
    // Elements contribute their names, text nodes their values, so "abcxd" is the pre-order walk.
    order += node.kind == XmlNodeKind::Element ? node.name : node.value;
  }
  EXPECT_EQ(order, "abcxd");
  // Index 2 is c, third in document order after a and b.
  const XmlNode& c = document.Nodes()[2];
  ASSERT_NE(c.parent, nullptr);
  EXPECT_EQ(c.parent->name, "b");
  EXPECT_EQ(c.parent->parent, document.Root());
  EXPECT_EQ(document.Root()->parent, nullptr);
}

TEST(XmlDocument, ErrorsCarryExpatsMessageLineAndColumn) {
  struct Case {
    std::string xml;
    std::string message;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {
      {"<a>\n  <b></a>", "mismatched tag", 2, 8},
      {"", "no element found", 1, 1},
      {"<a>&nbsp;</a>", "undefined entity", 1, 4},
      {"<?xml version='1.0' encoding='windows-1251'?><a/>", "unknown encoding", 1, 31},
      {"<a/><b/>", "junk after document element", 1, 5},
  };
  for (const Case& c : cases) {
    try {
      ParseXml(c.xml);
      ADD_FAILURE() << c.xml << " parsed";
    } catch (const XmlError& error) {
      EXPECT_EQ(error.Message(), c.message) << c.xml;
      EXPECT_EQ(error.Line(), c.line) << c.xml;
      EXPECT_EQ(error.Column(), c.column) << c.xml;
      // what() must include the line too.
      EXPECT_NE(std::string(error.what()).find("line " + std::to_string(c.line)),
                std::string::npos);
    }
  }
}

TEST(XmlDocument, ReadsFilesLargerThanOneReadBlock) {
  lentix::test::TempDir dir;
  // Far larger than one read block, with one ISO-8859-1 byte in the middle, so the conversion is
  // checked across block reads.
  std::string text(300000, 'x');
  text[150000] = '\xE9';
  lentix::test::WriteFileBytes(dir / "big.xml",
                               "<?xml version='1.0' encoding='ISO-8859-1'?>\n"
                               "<a><b>" +
                                   text + "</b></a>");
  XmlDocument document = ParseXmlFile((dir / "big.xml").string());
  // Root a, then b, then b's text node.
  const XmlNode* value = document.Root()->FirstChild()->FirstChild();
  ASSERT_NE(value, nullptr);
  // One byte longer, because that single byte becomes two in UTF-8.
  EXPECT_EQ(value->value.size(), text.size() + 1);
  EXPECT_EQ(value->value.substr(150000, 2), "\xC3\xA9");
}

TEST(XmlDocument, ErrorsFarIntoALargeDocumentHaveTheirPlace) {
  std::string xml = "<a>\n";
  for (int i = 0; i < 40000; ++i) {
    xml += "<b>x</b>\n";
  }
  xml += "  <b></a>";
  lentix::test::TempDir dir;
  lentix::test::WriteFileBytes(dir / "big.xml", xml);
  for (bool fromFile : {false, true}) {
    try {
      // Parsing from memory and from the file must report the same place.
      fromFile ? ParseXmlFile((dir / "big.xml").string()) : ParseXml(xml);
      ADD_FAILURE() << "parsed";
    } catch (const XmlError& error) {
      EXPECT_EQ(error.Message(), "mismatched tag") << fromFile;
      EXPECT_EQ(error.Line(), 40002u) << fromFile;
      EXPECT_EQ(error.Column(), 8u) << fromFile;
    }
  }
}

TEST(XmlDocument, MissingFileIsASystemError) {
  lentix::test::TempDir dir;
  std::string missing = (dir / "none.xml").string();
  try {
    ParseXmlFile(missing);
    ADD_FAILURE() << "parsed a missing file";
  } catch (const std::system_error& error) {
    // The message names the missing path.
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
  }
}

TEST(XmlDocument, DeepNestingNeitherOverflowsNorLeaks) {
  // 200000 levels; the count equals the depth because each level is one element and there is no
  // text.
  const int depth = 200000;
  std::string xml;
  for (int i = 0; i < depth; ++i) {
    xml += "<a>";
  }
  for (int i = 0; i < depth; ++i) {
    xml += "</a>";
  }
  EXPECT_EQ(ParseXml(xml).Nodes().size(), static_cast<std::size_t>(depth));
}

}  // namespace

}  // namespace lentix::test
