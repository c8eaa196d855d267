// The server's message scripts and its readers of the client's answers.
#include "tools/testserver/core/screenmessages.h"

#include <gtest/gtest.h>

namespace {

using ob2test::Bytes;

// The script mixes CRLF and LF endings, a comment, a blank line and a wait, and its doubled
// backslashes leave the escapes for ParseScript to resolve. The comment and the blank line yield
// no step, so seven lines give five.
TEST(ServerScript, LinesBecomeMessagesAndWaits)
{
    std::string error;
    auto steps = ob2test::ParseScript("# comment\r\n"
                                      "13|s:A\\nb|u8:0|u32:4000\n"
                                      "\n"
                                      "sleep 250\n"
                                      "14|u8:17|s:\\x1A가\n"
                                      "165\n"
                                      "19|u8:1|zeros:3\n",
                                      error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 5u);
    // Little-endian throughout: the id 13, the text's length 3 and its three UTF-16 units, the u8
    // 0, then 4000 as A0 0F 00 00.
    EXPECT_EQ((*steps)[0].message->payload,
              (Bytes {13, 0, 3, 0, 'A', 0, '\n', 0, 'b', 0, 0, 0xA0, 0x0F, 0, 0}));
    EXPECT_FALSE((*steps)[1].message);
    EXPECT_EQ((*steps)[1].sleepMs, 250u);
    // The length is 2, for the resolved 0x1A and the single unit 0xAC00 that the three UTF-8 bytes
    // of the Korean syllable decode to.
    EXPECT_EQ((*steps)[2].message->payload, (Bytes {14, 0, 17, 2, 0, 0x1A, 0, 0x00, 0xAC}));
    EXPECT_EQ((*steps)[3].message->payload, (Bytes {165, 0}));
    EXPECT_EQ((*steps)[4].message->payload, (Bytes {19, 0, 1, 0, 0, 0}));
}

// The numeric cases sit one past each limit. 4294967296 has ten digits, so it passes Number's
// length check and is refused by the maximum. The case with two lines shows that the count moves
// past a good line.
TEST(ServerScript, BadLinesAreRefusedWithTheirNumber)
{
    struct Case {
        char const* text;
        char const* error;
    } cases[] = {
        {"abc", "line 1: a message id from 0 to 65535 comes first"},
        {"65536", "line 1: a message id from 0 to 65535 comes first"},
        {"13\n13|u8:256", "line 2: unknown field type or value out of range: u8:256"},
        {"13|u16:65536", "line 1: unknown field type or value out of range: u16:65536"},
        {"13|u32:4294967296", "line 1: unknown field type or value out of range: u32:4294967296"},
        {"13|zeros:65536", "line 1: unknown field type or value out of range: zeros:65536"},
        {"13|x:1", "line 1: unknown field type or value out of range: x:1"},
        {"13|u8", "line 1: a field is <type>:<value>"},
        {"13|u8:-1", "line 1: unknown field type or value out of range: u8:-1"},
        {"sleep 600001", "line 1: sleep wants milliseconds up to 600000"},
        {"sleep x", "line 1: sleep wants milliseconds up to 600000"},
    };
    for (auto const& c : cases) {
        std::string error;
        EXPECT_FALSE(ob2test::ParseScript(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ServerReaders, AnswersReadExactly)
{
    Bytes refusal {1, 0, 0, 0, 2, 0, 0, 0, 1};
    auto r = ob2test::ReadChatRefusal(refusal);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->key, 1u);
    EXPECT_EQ(r->sender, 2u);
    refusal.push_back(0);
    EXPECT_FALSE(ob2test::ReadChatRefusal(refusal)) << "a trailing byte";
    // Of the ten bytes now there, this cuts the added one and the flag, leaving just the two u32.
    refusal.resize(8);
    EXPECT_FALSE(ob2test::ReadChatRefusal(refusal)) << "a short answer";
    // 79: the inviter alone, accepted, a reason; accepted and refused at
    // once is no answer.
    struct Case {
        // The last three cases are an unknown answer byte, a reason whose length says 2 with one
        // character present, and an inviter one byte short.
        Bytes fields;
        bool ok, accepted, reason;
    } cases[] = {{{9, 0, 0, 0}, true, false, false},
                 {{9, 0, 0, 0, 1}, true, true, false},
                 {{9, 0, 0, 0, 0, 1, 0, 'x', 0}, true, false, true},
                 {{9, 0, 0, 0, 1, 0, 1, 0, 'x', 0}, false, false, false},
                 {{9, 0, 0, 0, 2}, false, false, false},
                 {{9, 0, 0, 0, 0, 2, 0, 'x', 0}, false, false, false},
                 {{9, 0, 0}, false, false, false}};
    for (auto const& c : cases) {
        auto h = ob2test::ReadHelperAnswer(c.fields);
        ASSERT_EQ(h.has_value(), c.ok) << c.fields.size();
        if (h) {
            EXPECT_EQ(h->accepted, c.accepted);
            EXPECT_EQ(h->hasReason, c.reason);
        }
    }
}

}  // namespace
