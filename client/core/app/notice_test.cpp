// The start-up notice: HTML conversion, the download's two reads and the
// notice files.
#include "client/core/app/notice.h"

#include "client/core/app/testsupport_test.h"
#include "platform/base/utf.h"
#include "platform/inet/loopbackhttp_test.h"
#include "platform/inet/urlrequest.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: `name` labels a failure, `html` goes in and `text` must come out. An empty
// `text` for a non-empty `html` means the conversion refused the notice.
struct ConvertCase {
    char const* name;
    std::u16string html;
    std::u16string text;
};

TEST(NoticeTest, ConvertNoticeHtmlTable)
{
    // "every copy of a colour" shows that the digits are replaced wherever they stand: in 112233
    // the last pair is the strongest, so both copies become 0000ff, with or without the '#'. "div
    // ends a line" shows both separators: the line break put before the end tag, then the blank
    // that follows each text node; the last pair is trimmed away.
    ConvertCase const cases[] = {
        {"grey without a strongest pair", u"<DIV><FONT color=#7F7F7F>grey</FONT></DIV>", u"<font color = 'gray'>grey</font>"},
        {"green strongest", u"<DIV><FONT color=#00CC33>g</FONT></DIV>", u"<font color = 'green'>g</font>"},
        {"red strongest", u"<div><font color=#FF3300>r</font></div>", u"<font color = 'red'>r</font>"},
        {"blue strongest", u"<div><font color=#1020F0>b</font></div>", u"<font color = 'blue'>b</font>"},
        {"size 3 is black", u"<div><FONT size=3>x</FONT></div>", u"<font color = 'gray'>x</font>"},
        {"every copy of a colour", u"<div>#112233 112233</div>", u"#0000ff 0000ff"},
        {"line breaks", u"<div>a<br><br>b<BR>c<BR><BR>d<br>e</div>", u"a\n \nb\nc\n \nd\ne"},
        {"div ends a line", u"<p><div>one</div><DIV>two</DIV></p>", u"one\n two"},
        {"nbsp after the trim", u"<div>&nbsp;a&nbsp;b</div>", u" a b"},
        {"nested tags dropped", u"<html><body><b>bold</b><i>it</i></body></html>", u"bold it"},
        {"short colour at the end", u"<div>x</div>#abc", u"x\n #abc"},
        {"hash as last character", u"<div>x</div>#", u"x\n #"},
        {"element left open", u"<div>unclosed", u""},
        {"stray end tag", u"<div>a</div></b>", u""},
        {"no element at all", u"just text", u""},
        {"bare ampersand", u"<div>Q&A</div>", u""},
        {"empty", u"", u""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(platform::Utf16ToUtf8(ConvertNoticeHtml(c.html)), platform::Utf16ToUtf8(c.text)) << c.name;
}

TEST(NoticeTest, CollectXmlTextDescendsAndFollowsSiblings)
{
    ZXmlDocument d;
    ASSERT_TRUE(d.Parse(u"<a>1<b>2<c>3</c></b>4</a>"));
    // The leading '>' must survive, which proves that the walk appends and does not clear its
    // output.
    std::u16string text = u">";
    CollectXmlText(d, d.At(0).firstChild, text);
    EXPECT_EQ(text, u">1 2 3 4 ");
    // Started inside, it takes the rest of that level and stops at its end.
    int b = d.FirstChildElement(d.Root());
    // The walk starts at the b element, takes 2 and 3 below it, climbs back and goes on to its
    // sibling 4. It ends on reaching the parent of the start node, so the earlier 1 is not
    // collected.
    text.clear();
    CollectXmlText(d, b, text);
    EXPECT_EQ(text, u"2 3 4 ");
}

// Records every store in order, so a test can check the count as well as the last text. The sink
// holds a pointer to this object, which must outlive it.
struct Stored {
    std::vector<std::u16string> texts;
    FNoticeStore Sink()
    {
        return [this](std::u16string const& t) { texts.push_back(t); };
    }
};

// The settings are one object shared by the whole process. The destructor puts them back even when
// a failed ASSERT leaves the test early.
struct NoticeSettingsGuard {
    SNoticeSettings saved = NoticeSettings();
    ~NoticeSettingsGuard() { NoticeSettings() = saved; }
};

// An incomplete first copy is fetched once more and the second kept,
// whatever it ends with; a complete one is fetched once.
TEST(NoticeTest, DownloadReadsAgainOnlyWithoutTheMarker)
{
    struct Case {
        char const* name;
        std::vector<std::string> bodies;
        int requests;
        std::u16string kept;
    } const cases[] = {
        {"no marker, twice", {"  <div>first</div>\r\n", "<div>second</div>"}, 2, u"second"},
        {"marker, once and stripped", {"<div>hello [noticeend]x[noticeend]</div>", "<div>never</div>"}, 1,
         u"hello x"},
        {"marker only in the second", {"<div>a</div>", "<div>b[noticeend]</div>"}, 2, u"b"},
    };
    for (auto const& c : cases) {
        NoticeSettingsGuard guard;
        LoopbackHttpServer server(c.bodies);
        NoticeSettings().address = server.Url();
        Stored stored;
        DownloadNotice(stored.Sink());
        EXPECT_EQ(server.Requests(), c.requests) << c.name;
        ASSERT_FALSE(stored.texts.empty()) << c.name;
        // The last store counts: a complete notice is stored twice, first with its markers and
        // then without them.
        EXPECT_EQ(stored.texts.back(), c.kept) << c.name;
        for (auto const& agent : server.Agents())
            EXPECT_EQ(agent, NoticeSettings().agent) << c.name;
    }
}

TEST(NoticeTest, EmptyAddressAndUnreachableAddressLeaveTheNoticeEmpty)
{
    NoticeSettingsGuard guard;
    Stored stored;
    NoticeSettings().address.clear();
    DownloadNotice(stored.Sink());
    int port;
    {
        // The inner scope ends the server before its port is used, so the address below has nobody
        // listening.
        LoopbackHttpServer gone({"x"});
        port = std::stoi(gone.Url().substr(17));
    }
    NoticeSettings().address = "http://127.0.0.1:" + std::to_string(port) + "/notice";
    DownloadNotice(stored.Sink());
    NoticeSettings().address = "file:///etc/hostname";
    DownloadNotice(stored.Sink());
    EXPECT_TRUE(stored.texts.empty());
}

// What curl itself fetches from the same server is the reference; the
// notice read keeps only its first 32,767 bytes.
TEST(NoticeTest, FetchKeepsTheFirstBytesThatCurlFetches)
{
    std::string big;
    // Numbered lines make each stretch of the body different, so a shifted or repeated piece could
    // not pass the comparison.
    for (int i = 0; big.size() < 70000; ++i)
        big += "line " + std::to_string(i) + "\n";
    LoopbackHttpServer server({big});
    std::string ours;
    ASSERT_TRUE(platform::FetchUrl(server.Url(), "t", NoticeSettings().maxBytes, ours));
    std::string command = "curl -s " + server.Url();
    int status = -1;
    const std::string reference = CommandOutput(command, &status);
    ASSERT_NE(status, -1); // the shell ran
    // With the whole body proven to arrive through curl, the shorter result of FetchUrl can come
    // only from its size limit.
    ASSERT_EQ(reference, big);
    EXPECT_EQ(ours.size(), 32767u);
    EXPECT_EQ(ours, reference.substr(0, 32767));
}

TEST(NoticeTest, LoadNoticeReadsTheNationsFile)
{
    TestProgramFolder folder("notice");
    folder.Write("notice/notice.dat", "\xEF\xBB\xBF<div>\xEC\x95\x88\xEB\x85\x95 <font color=#00CC33>hi</font>[noticeend]</div>");
    folder.Write("notice/gonggao.txt", "\xEF\xBB\xBF<div>\xE5\x85\xAC\xE5\x91\x8A</div>");
    Stored stored;
    // This file ends with the marker, so two stores are expected and the last one is compared. The
    // gonggao.txt text has no marker and must give exactly one.
    LoadNotice(0, stored.Sink());
    ASSERT_FALSE(stored.texts.empty());
    EXPECT_EQ(stored.texts.back(), u"\uC548\uB155 <font color = 'green'>hi</font>");
    stored.texts.clear();
    LoadNotice(1, stored.Sink());
    ASSERT_EQ(stored.texts.size(), 1u);
    EXPECT_EQ(stored.texts[0], u"\u516C\u544A");
}

TEST(NoticeTest, LoadNoticeStoresNothingForBadOrMissingFiles)
{
    TestProgramFolder folder("noticebad");
    Stored stored;
    LoadNotice(4, stored.Sink());  // missing
    folder.Write("notice/notice.dat", "");
    LoadNotice(4, stored.Sink());  // empty
    // C3 opens a two-byte sequence, but 28 is no continuation byte, so decoding reports invalid
    // text and nothing is stored.
    folder.Write("notice/notice.dat", "\xEF\xBB\xBF<div>bad \xC3\x28 utf-8</div>");
    LoadNotice(4, stored.Sink());
    // The installation's text files carry the UTF-8 mark: one without it
    // is not read.
    folder.Write("notice/notice.dat", "<div>no mark</div>");
    LoadNotice(4, stored.Sink());
    // One recorder serves all four loads, so a store by any of them fails here.
    EXPECT_TRUE(stored.texts.empty());
}

} // namespace
