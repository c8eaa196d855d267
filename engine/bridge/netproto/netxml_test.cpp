// The XML routines: paths with "%*", skipping, siblings, text, integer and
// address reads, and texts cut anywhere (read under a guard page so that a
// read past the NUL faults).
#include "engine/bridge/netproto/netxml.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kSoap[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<!-- a router's answer -->\r\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
    " <SOAP-ENV:Body>\r\n"
    "  <m:GetExternalIPAddressResponse xmlns:m=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
    "   <NewExternalIPAddress>203.0.113.7</NewExternalIPAddress>\r\n"
    "  </m:GetExternalIPAddressResponse>\r\n"
    " </SOAP-ENV:Body>\r\n"
    "</SOAP-ENV:Envelope>\r\n";

std::string Text(const char* at, int size = 64, const char* def = nullptr) {
  char out[256];
  const int n = XmlReadText(at, out, size, def);
  return n < 0 ? "<none>" : std::string(out, std::size_t(n));
}

TEST(NetXml, PathsWithAnyPrefix) {
  const char* r = XmlFindPath(kSoap, "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::strncmp(r, "<m:GetExternal", 14), 0);
  EXPECT_EQ(XmlReadAddress(XmlFindPath(r, ".NewExternalIPAddress"), 0), 0xCB007107u);
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"SOAP-ENV:Envelope.SOAP-ENV:Body", true},
      {"%*:Envelope.%*:Body.%*:Fault", false},
      {"soap-env:Envelope", false},  // names keep their case
      {"%*:Envelop", false},         // the name must end with the component
      {"%*", true},
      {"%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse.NewExternalIPAddress", true},
      {"NewExternalIPAddress", false},  // not at the top level
  };
  for (const Case& c : cases) EXPECT_EQ(XmlFindPath(kSoap, c.path) != nullptr, c.found) << c.path;
}

TEST(NetXml, ProcessingInstructionAndCommentBeforeTheRootAreSkipped) {
  const char* root = XmlFindPath(kSoap, "%*:Envelope");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, std::strstr(kSoap, "<SOAP-ENV:Envelope"));
}

TEST(NetXml, SkipAndSiblings) {
  const char doc[] =
      "<list><item>1</item> <other/><item a='x'><item>nested</item></item>"
      "<![CDATA[ <item>not one</item> ]]><item>3</item></list>";
  const char* first = XmlFindPath(doc, "list.item");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(XmlReadInteger(first, -1), 1);
  const char* after = XmlSkipElement(first);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(std::strncmp(after, "<other/>", 8), 0);
  const char* second = XmlNextSibling(first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::strncmp(second, "<item a=", 8), 0);
  EXPECT_EQ(Text(XmlFindPath(second, ".item")), "nested");
  const char* third = XmlNextSibling(second);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(XmlReadInteger(third, -1), 3);
  EXPECT_EQ(XmlNextSibling(third), nullptr);
  EXPECT_EQ(XmlSkipElement(XmlFindPath(doc, "list")), nullptr);  // the end of the text
}

TEST(NetXml, ReadText) {
  struct Case {
    const char* doc;
    int size;
    const char* def;
    std::string expect;
  } cases[] = {
      {"<a>&#x41;&#65;&#x4a;</a>", 64, nullptr, "AAJ"},
      {"<a>&lt;b&gt;</a>", 64, nullptr, "<b>"},
      {"<a>&amp;&apos;&quot;&amp</a>", 64, nullptr, "&'\"&"},
      {"<a>&#321;x</a>", 64, nullptr, "Ax"},  // 321 keeps its low 8 bits: 0x41
      {"<a>&nbsp;x</a>", 64, nullptr, "~nbsp;x"},
      {"<a>  \r\n padded text \t </a>", 64, nullptr, "padded text"},
      {"<a><![CDATA[<raw> & ]]></a>", 64, nullptr, "<raw> &"},
      {"<a/>", 64, "fallback", "fallback"},
      {"<a/>", 4, "fallback", "fal"},
      {"<a/>", 64, nullptr, "<none>"},
      {"<a></a>", 64, "unused", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.doc, c.size, c.def), c.expect) << c.doc;
  const std::string hundred = "<a>" + std::string(100, 'x') + "</a>";
  char out[10];
  EXPECT_EQ(XmlReadText(hundred.c_str(), out, 10, nullptr), 9);
  EXPECT_EQ(std::string(out), std::string(9, 'x'));
  EXPECT_EQ(XmlReadText(hundred.c_str(), nullptr, 10, nullptr), -1);
  EXPECT_EQ(XmlReadText(hundred.c_str(), out, 0, nullptr), -1);
}

TEST(NetXml, ReadIntegerAndAddress) {
  struct Case {
    const char* doc;
    std::int32_t integer;
    std::uint32_t address;
  } cases[] = {
      {"<a> 3658 </a>", 3658, 7},
      {"<a>+-12</a>", -12, 7},
      {"<a/>", -99, 7},
      {"<a>192.168.1.254</a>", 192, 0xC0A801FEu},
      {"<a>1.2.3</a>", 1, 7},
      {"<a>1.2.3.4.5</a>", 1, 7},
      {"<a>1.2.256.4</a>", 1, (0x010200u | 256u) << 8 | 4u},  // above 255 runs into the number before
      {"<a>x.1.2.3</a>", 0, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlReadInteger(c.doc, -99), c.integer) << c.doc;
    EXPECT_EQ(XmlReadAddress(c.doc, 7), c.address) << c.doc;
  }
}

TEST(NetXml, DeepNestingAndUnclosedTags) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<d>";
  deep += "core";
  for (int i = 0; i < 5000; ++i) deep += "</d>";
  deep += "<e>1</e>";
  const char* d = deep.c_str();
  const char* e = XmlSkipElement(d);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e), "<e>1</e>");
  EXPECT_EQ(XmlNextSibling(d), nullptr);
  for (const char* bad : {"<a><b>", "<a", "<a b='", "<a><![CDATA[ x", "<!-- x", "<?xml", "<a>&#x"}) {
    EXPECT_EQ(XmlSkipElement(bad), nullptr) << bad;
    EXPECT_EQ(XmlFindPath(bad, "a.c"), nullptr) << bad;
  }
  // A start tag that is whole is found even when the text ends after it.
  EXPECT_NE(XmlFindPath("<a><b>", "a.b"), nullptr);
}

// Every prefix of a document, and a few bad ones, placed so that their NUL
// is the last byte before a page that must not be read.
TEST(NetXml, NoReadPastTheTerminatingNul) {
  const long page = ::sysconf(_SC_PAGESIZE);
  char* area = static_cast<char*>(::mmap(nullptr, std::size_t(2 * page), PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(area, MAP_FAILED);
  ASSERT_EQ(::mprotect(area + page, std::size_t(page), PROT_NONE), 0);
  std::string docs[] = {kSoap, "<a>&amp", "<a>&#", "<a>&#x4", "<a><![CDATA[", "<a><![CDATA[xx]]", "<a>x&",
                        "<a><!-- c", "<a b=\"1\"/", "<a>1.2.3.</a>"};
  for (const std::string& full : docs)
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
      char* text = area + page - (cut + 1);
      std::memcpy(text, full.data(), cut);
      text[cut] = '\0';
      char out[64];
      XmlFindPath(text, "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse");
      XmlFindPath(text, "a");
      XmlSkipElement(text);
      XmlNextSibling(text);
      XmlReadText(text, out, sizeof out, nullptr);
      XmlReadInteger(text, 0);
      XmlReadAddress(text, 0);
    }
  ::munmap(area, std::size_t(2 * page));
}

}  // namespace
