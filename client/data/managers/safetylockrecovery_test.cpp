// The recovery forms' checks: what is refused before sending and the
// bytes of what is sent.
#include "client/data/managers/safetylockrecovery.h"

#include "client/data/managers/safetylock.h"
#include "client/net/packet.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the string into a standard type with its full length, so that the comparisons with
// std::u16string below work.
std::u16string W(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

// The reply id is not kept here; these tests look at the pane, the bytes and the timeout.
struct Sent {
    CPane* pane;
    ob2test::Bytes bytes;
    int timeoutMs;
};

// Gives each test a client of its own whose sink records the requests, so the forms run through
// the real SendPhoneNumber and SendAuthCode down to the packet bytes.
class Recovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        lock.sink = [this](CPane* pane, const CSendPacket& p, int, int timeout) {
            sent.push_back({pane, {p.GetPayload(), p.GetPayload() + p.GetLength()}, timeout});
        };
    }
    // The bytes expected for kinds 6 and 7, which share one layout: message number, kind, text.
    static ob2test::Bytes Message(int kind, const char16_t* text)
    {
        ob2test::Writer w;
        w.U16(144).U8(static_cast<std::uint8_t>(kind)).Str(text);
        return w.bytes();
    }
    CSafetyLockClient lock;
    std::vector<Sent> sent;
    CPane* const popup = reinterpret_cast<CPane*>(0x1000); // only compared
};

const std::u16string kNotDigits = u"핸드폰 번호는 숫자만으로 구성되어야 합니다.";
const std::u16string kLength = u"핸드폰 번호가 너무 짧거나 깁니다.";

TEST_F(Recovery, PhoneNumberForm)
{
    // A null sent marks a refusal. The rows cover 9 and 12 digits as refused and 10 and 11 as
    // accepted, so both ends of the length rule are fixed.
    struct Case {
        const char* name;
        int carrier;
        const char16_t *a, *b, *c;
        std::u16string box;
        const char16_t* sent; // null: nothing sent
    } const cases[] = {
        {"no carrier", -1, u"010", u"1234", u"5678", u"통신사를 선택해야 합니다.", nullptr},
        {"dash", 0, u"010-", u"1234", u"5678", kNotDigits, nullptr},
        {"space", 0, u"010", u"12 4", u"5678", kNotDigits, nullptr},
        {"9 digits", 0, u"010", u"123", u"456", kLength, nullptr},
        {"12 digits", 0, u"0101", u"2345", u"6789", kLength, nullptr},
        {"empty", 1, u"", u"", u"", kLength, nullptr},
        {"10 digits", 0, u"011", u"123", u"4567", u"", u"SKT0111234567"},
        {"11 digits", 1, u"010", u"1234", u"5678", u"", u"KTF01012345678"},
        {"LG U+ sends LGT", 2, u"019", u"1234", u"5678", u"", u"LGT01912345678"},
    };
    for (const Case& c : cases) {
        // The client and its record serve the whole loop; without clearing, an earlier row's
        // request would be counted again.
        sent.clear();
        const ZXStringW box = SubmitPhoneNumber(lock, popup, c.carrier, ZXStringW(c.a), ZXStringW(c.b), ZXStringW(c.c));
        EXPECT_EQ(W(box), c.box) << c.name;
        if (!c.sent) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].bytes, Message(6, c.sent)) << c.name;
        EXPECT_EQ(sent[0].pane, popup) << c.name;
        EXPECT_EQ(sent[0].timeoutMs, 5000) << c.name;
    }
    EXPECT_EQ(W(GetCarrierText(2)), u"LG U+");
    // 3 is one past the last carrier and must give an empty text, not read beyond the table.
    EXPECT_TRUE(GetCarrierText(3).IsEmpty());
}

TEST_F(Recovery, CodeForm)
{
    const std::u16string notDigits = u"인증코드는 숫자만으로 구성되어야 합니다.";
    const std::u16string length = u"인증코드가 너무 짧거나 깁니다. 인증코드는 6자리여야 합니다.";
    // "12a" breaks both rules and must get the digits text, while the empty code passes as digits
    // and gets the length text.
    struct Case {
        const char16_t* code;
        std::u16string box;
    } const cases[] = {
        {u"12345", length}, {u"1234567", length}, {u"12a456", notDigits}, {u"12a", notDigits},
        {u"", length},      {u"123456", u""},
    };
    for (const Case& c : cases) {
        sent.clear();
        // The label is the code's length, which tells most of the rows apart.
        EXPECT_EQ(W(SubmitAuthCode(lock, popup, ZXStringW(c.code))), c.box) << W(ZXStringW(c.code)).size();
        // An empty box means acceptance, so exactly one request must have gone out; any other box
        // requires that nothing was sent.
        if (c.box.empty()) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].bytes, Message(7, c.code));
            EXPECT_EQ(sent[0].pane, popup);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST(RecoveryChoice, OnlyThePhoneCheckRunsInTheClient)
{
    // Starts as true, so the first check proves that a refused choice clears the flag.
    bool phone = true;
    EXPECT_EQ(W(CheckRecoveryChoice(-1, phone)), u"본인 인증 방법을 선택해야 합니다.");
    EXPECT_FALSE(phone);
    EXPECT_TRUE(CheckRecoveryChoice(kRecoveryByPhone, phone).IsEmpty());
    EXPECT_TRUE(phone);
    // phone is true again from the call before, so the first pass also shows the flag being
    // cleared. Only part of the text is searched for, as both methods lead to the same box.
    for (int method : {kRecoveryByResidentNumber, kRecoveryByFax}) {
        EXPECT_NE(W(CheckRecoveryChoice(method, phone)).find(u"[고객센터 - 1:1 문의]"), std::u16string::npos);
        EXPECT_FALSE(phone);
    }
    EXPECT_EQ(W(GetRecoveryMethodText(2)), u"FAX로 인증");
}

} // namespace
