// The safety-lock password popup's steps and its pad: what each entry does,
// what is sent, and the texts and closing after an answer.
#include "client/data/managers/safetylocksteps.h"

#include "client/data/managers/passwordblock.h"
#include "client/data/managers/safetylock.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Takes the length from the string itself, so a wrong length or a stray null inside the text shows
// up in a comparison.
std::u16string W(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }
// Makes texts printable in failure messages: characters outside ASCII become '?', while digits and
// font tags survive and can still be searched for.
std::string A(const ZXStringW& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += s[i] < 128 ? static_cast<char>(s[i]) : '?';
    return out;
}

// One recorded request. The block stays empty when the kind carries none or the packet is too
// short for it.
struct Sent {
    CPane* pane;
    int kind;
    std::vector<std::uint8_t> block; // the first password block, if any
};

// Records requests without answering them. Tests therefore call OnAnswer by hand and first set
// failures and blockTime, which a real message would have brought.
class SafetyLockSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillFeatureMap(features, 0);
        steps.features = &features;
        lock.keySelector = 98765;
        lock.sink = [this](CPane* pane, const CSendPacket& p, int, int) {
            const std::uint8_t* b = p.GetPayload();
            // message id (2 bytes), kind, then for kinds 0, 2, 3 and 10 an
            // 8-byte block.
            std::vector<std::uint8_t> block;
            // Two id bytes, one kind byte and eight block bytes make 11; a shorter packet must not
            // be read that far.
            if (p.GetLength() >= 11 && (b[2] == 0 || b[2] == 2 || b[2] == 3 || b[2] == 10))
                block.assign(b + 3, b + 11);
            sent.push_back({pane, b[2], block});
        };
    }
    std::vector<std::uint8_t> Block(const char16_t* password) const
    {
        // Built with the selector the client uses, so equal passwords give equal bytes and a sent
        // block can be compared directly.
        const auto b = MakePasswordBlock(ZXStringW(password), lock.keySelector);
        return {b.begin(), b.end()};
    }
    // Submits through a pad that typed the text.
    SPasswordStepResult Type(const char16_t* text)
    {
        // Starts each entry with an empty text and a new layout, so the buttons have to be found
        // by their characters and not by fixed numbers.
        pad.Press(21);
        for (const char16_t* c = text; *c; ++c) {
            int button = -1;
            for (int i = 0; i < CPasswordPadKeys::kDigitCount; ++i)
                if (pad.Digits()[i] == *c)
                    button = 2 + i;
            for (int i = 0; i < CPasswordPadKeys::kSymbolCount; ++i)
                if (pad.Symbols()[i] == *c)
                    button = 12 + i;
            // A character that is not on the pad leaves the button at -1, which Press refuses, so
            // a mistake in a test's text is reported here.
            EXPECT_TRUE(pad.Press(button)) << static_cast<int>(*c);
        }
        EXPECT_EQ(W(pad.Text()), std::u16string(text));
        SPasswordStepResult r = steps.Submit(pad, mainScreen);
        EXPECT_TRUE(pad.Text().IsEmpty()) << "the pad is emptied after every submission";
        return r;
    }
    CSafetyLockClient lock;
    ZMap<eFeatures, int, eFeatures> features;
    std::vector<Sent> sent;
    CPane* const popup = reinterpret_cast<CPane*>(0x1000);      // only compared
    CPane* const mainScreen = reinterpret_cast<CPane*>(0x2000); // only compared
    // Has to follow lock and popup, as it is initialised from them.
    CSafetyLockPasswordSteps steps{lock, popup};
    CPasswordPadKeys pad;
};

TEST_F(SafetyLockSteps, SetTaskWalksThroughRulesAndConfirmation)
{
    steps.functions = 3;
    steps.SetMode(0, 0);
    // Each row starts from the step the row before it left behind, so the order of the rows is
    // part of the test. After the mismatch at "901!#", the next text is judged as a new first
    // entry, and "9!01!" has to be typed twice before anything is sent.
    struct Step {
        const char16_t* entry;
        int step;      // subMode afterwards
        int sentKind;  // -1: nothing sent
        bool formatBox;
    } const walk[] = {
        {u"12", 0, -1, true},        // too short: the box, the step stays
        {u"1!2@5#7$9", 0, -1, true}, // too long
        {u"13579", 17, -1, false},   // no symbol
        {u"123!@", 16, -1, false},   // a sequence
        {u"111!@234", 15, -1, false}, // a repeat and a sequence: the repeat
        {u"901!@", 1, -1, false},    // "901" is no sequence
        {u"901!#", 2, -1, false},    // a differing confirmation
        {u"!@890", 16, -1, false},   // the turn "890" is one
        {u"9!01!", 1, -1, false},
        {u"9!01!", 1, 0, false},     // equal: the activation is sent
    };
    for (const Step& s : walk) {
        const size_t before = sent.size();
        const SPasswordStepResult r = Type(s.entry);
        EXPECT_EQ(steps.subMode, s.step) << A(ZXStringW(s.entry));
        EXPECT_EQ(r.formatBox, s.formatBox) << A(ZXStringW(s.entry));
        EXPECT_EQ(steps.mainMode, 0) << A(ZXStringW(s.entry));
        if (s.sentKind < 0) {
            EXPECT_EQ(sent.size(), before) << A(ZXStringW(s.entry));
        } else {
            // ASSERT, because the lines after it read the last element, which exists only if
            // something was sent.
            ASSERT_EQ(sent.size(), before + 1) << A(ZXStringW(s.entry));
            EXPECT_EQ(sent.back().kind, s.sentKind);
            // The activation goes out without a pane, even though Type passes mainScreen to
            // Submit.
            EXPECT_EQ(sent.back().pane, nullptr);
            EXPECT_EQ(sent.back().block, Block(u"9!01!")) << "the confirmed password";
        }
    }
    EXPECT_EQ(lock.lockType, 3) << "the functions go with the activation";
}

TEST_F(SafetyLockSteps, ChangeTaskAsksCurrentThenNewTwice)
{
    steps.SetMode(10, 0);
    EXPECT_EQ(steps.mainMode, 10);
    // "13579" fails the symbol rule at step 17, yet mainMode 10 leads the next valid entry on to
    // the confirmation at 12 and not to step 1. The mismatch "2@4#69" goes to 13, from where the
    // new password is asked for twice again without the current one.
    const struct {
        const char16_t* entry;
        int step;
    } walk[] = {
        {u"4!1@7", 11}, {u"13579", 17}, {u"2@4#68", 12}, {u"2@4#69", 13}, {u"2@4#68", 12},
    };
    for (const auto& s : walk) {
        Type(s.entry);
        EXPECT_EQ(steps.subMode, s.step) << A(ZXStringW(s.entry));
        EXPECT_EQ(steps.mainMode, 10);
    }
    // Five entries and still no request: the current password is not sent by itself for a check.
    EXPECT_TRUE(sent.empty());
    Type(u"2@4#68");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 3);
    EXPECT_EQ(sent[0].pane, mainScreen);
    // Sent keeps the first block only, so this proves the order of the two passwords but says
    // nothing about the second.
    EXPECT_EQ(sent[0].block, Block(u"4!1@7")) << "the current password first";
}

TEST_F(SafetyLockSteps, PasswordTasksSendAtOnceAndAfterAWrongOne)
{
    // The unlock tasks send kind 2 with the popup as pane; the function change sends kind 10 with
    // the main screen.
    const struct {
        int step, kind;
        CPane* pane;
        int flag; // the unlock's use flag, -1 for other kinds
    } cases[] = {
        {3, 2, popup, 0}, {5, 2, popup, 1}, {6, 2, popup, 1}, {8, 2, popup, 1}, {9, 10, mainScreen, -1},
    };
    for (const auto& c : cases) {
        sent.clear();
        steps.SetMode(c.step, 4);
        EXPECT_EQ(steps.mainMode, c.step);
        Type(u"5!7@9");
        ASSERT_EQ(sent.size(), 1u) << c.step;
        EXPECT_EQ(sent[0].kind, c.kind) << c.step;
        EXPECT_EQ(sent[0].pane, c.pane) << c.step;
        EXPECT_EQ(sent[0].block, Block(u"5!7@9")) << c.step;
        // A wrong password: step 14 keeps the task and sends the next entry.
        lock.failures = 2;
        // The same result leads to step 14 for kind 2 and for kind 10, as long as the count set
        // above is below 5.
        EXPECT_FALSE(steps.OnAnswer(c.kind, 102, ZXStringW(u"")).close) << c.step;
        EXPECT_EQ(steps.subMode, 14);
        EXPECT_EQ(steps.mainMode, c.step);
        // The count stands between two font tags, so the brackets keep another 2 in the text from
        // matching.
        EXPECT_NE(A(steps.prompt).find(">2<"), std::string::npos) << A(steps.prompt);
        Type(u"5!7@8");
        ASSERT_EQ(sent.size(), 2u) << c.step;
        EXPECT_EQ(sent[1].kind, c.kind) << c.step;
        // Step 14 sends the function change without a pane.
        EXPECT_EQ(sent[1].pane, c.step == 9 ? nullptr : c.pane) << c.step;
    }
}

TEST_F(SafetyLockSteps, AnswersCloseOrWarn)
{
    steps.SetMode(6, 0);
    // One below the limit of 5, the last count at which result 102 keeps the popup open.
    lock.failures = 4;
    EXPECT_FALSE(steps.OnAnswer(2, 102, ZXStringW(u"")).close) << "four wrong: the popup stays";
    EXPECT_EQ(steps.subMode, 14);
    EXPECT_NE(W(steps.description).find(u"> 5</font>회 이상"), std::u16string::npos) << A(steps.description);
    EXPECT_NE(W(steps.description).find(u"24시간"), std::u16string::npos) << "switch 12 off: 24 hours";

    // The fifth wrong password closes the popup even with no time left.
    lock.failures = 5;
    lock.blockTime = 0;
    // Zero seconds count as minutes, so the box reads 0 minutes and not 0 hours.
    SPasswordStepResult r = steps.OnAnswer(1, 102, ZXStringW(u""));
    EXPECT_TRUE(r.close);
    EXPECT_NE(W(r.message).find(u">0</font>분"), std::u16string::npos) << A(r.message);

    // Two hours and 59 seconds: the seconds are dropped and the box shows 2 hours.
    lock.blockTime = 7200 + 59;
    r = steps.OnAnswer(1, 102, ZXStringW(u""));
    EXPECT_TRUE(r.close);
    EXPECT_NE(W(r.message).find(u"해제할 수 없습니다"), std::u16string::npos);
    EXPECT_NE(W(r.message).find(u">2</font>시간"), std::u16string::npos);

    // One second short of an hour switches the text to minutes: 59, rounded down. Result 103 takes
    // the same path as the fifth 102, whatever the failure count is.
    lock.blockTime = 3599;
    r = steps.OnAnswer(3, 103, ZXStringW(u""));
    EXPECT_TRUE(r.close);
    EXPECT_NE(W(r.message).find(u">59</font>분"), std::u16string::npos);

    // Kind 2 puts the sentence about five wrong entries in front of the remaining time, which the
    // texts of the other kinds do not have.
    r = steps.OnAnswer(2, 103, ZXStringW(u""));
    EXPECT_TRUE(r.close);
    EXPECT_NE(W(r.message).find(u"5회 이상"), std::u16string::npos);

    r = steps.OnAnswer(10, 109, ZXStringW(u"안전 아이템"));
    EXPECT_TRUE(r.close);
    // The word for item appears twice because the name ends with it and the text adds its own.
    EXPECT_EQ(W(r.message), u"안전 아이템 아이템이 필요합니다.");
    EXPECT_TRUE(steps.OnAnswer(10, 109, ZXStringW(u"")).message.IsEmpty());

    // Released while a screen waits: closes silently; otherwise the notice.
    lock.requestFlags[1] = 1;
    r = steps.OnAnswer(2, 0, ZXStringW(u""));
    EXPECT_TRUE(r.close);
    EXPECT_TRUE(r.message.IsEmpty());
    lock.requestFlags[1] = 0;
    EXPECT_NE(W(steps.OnAnswer(2, 0, ZXStringW(u"")).message).find(u"잠시 해제"), std::u16string::npos);

    // Kinds 0 and 3 acknowledge; other kinds and results are ignored.
    sent.clear();
    EXPECT_TRUE(steps.OnAnswer(0, 0, ZXStringW(u"")).close);
    EXPECT_TRUE(steps.OnAnswer(3, 0, ZXStringW(u"")).close);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, 11);
    EXPECT_EQ(sent[1].kind, 11);
    // Kind 4 is dropped before its result is read, while result 55 belongs to an accepted kind but
    // has no case of its own.
    EXPECT_FALSE(steps.OnAnswer(4, 0, ZXStringW(u"")).close);
    EXPECT_FALSE(steps.OnAnswer(1, 55, ZXStringW(u"")).close);
}

TEST_F(SafetyLockSteps, CancelClearsPendingActions)
{
    // Sets each flag first, so that one skipped by Cancel would show up below.
    for (std::int32_t& f : lock.requestFlags)
        f = 1;
    steps.Cancel();
    for (std::int32_t f : lock.requestFlags)
        EXPECT_EQ(f, 0);
}

TEST_F(SafetyLockSteps, HintOnlyInTheKoreanEdition)
{
    for (int nation : {0, 1, 3, 4})
        for (int step : {0, 1, 2, 3, 10, 11, 12, 14}) {
            // The hint's text depends on the step and its visibility on the nation, so the two are
            // checked apart. Steps 15 to 17 are left out because they keep the hint of the step
            // before them.
            steps.SetMode(step, nation);
            EXPECT_EQ(steps.hintShown, nation == 0) << nation << " " << step;
            EXPECT_EQ(steps.hint.IsEmpty(), !(step <= 1 || step == 11 || step == 12)) << step;
        }
}

TEST(PasswordPad, ShuffleWalksFromTheSecondKey)
{
    // Always 0: each key in turn goes to the front.
    CPasswordPadKeys front([](std::uint32_t) { return 0u; });
    // The key at i swaps with the front one each time, so the last key ends up first and the
    // others move back by one. The length is given because the arrays have no terminator.
    EXPECT_EQ(std::u16string(front.Digits(), 10), u"9012345678");
    EXPECT_EQ(std::u16string(front.Symbols(), 8), u"*!@#$%^&");
    // Always the bound: nothing moves; the bounds asked are 1 to n - 1.
    std::vector<std::uint32_t> bounds;
    // Drawing the bound itself swaps each key with itself, which leaves the order alone and lets
    // the lambda record what was asked for.
    CPasswordPadKeys still([&](std::uint32_t bound) {
        bounds.push_back(bound);
        return bound;
    });
    EXPECT_EQ(std::u16string(still.Digits(), 10), u"0123456789");
    EXPECT_EQ(std::u16string(still.Symbols(), 8), u"!@#$%^&*");
    // Ten digits take nine draws and eight symbols take seven, digits first. A source with a fixed
    // series of draws depends on this order.
    const std::vector<std::uint32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(bounds, expected);
}

TEST(PasswordPad, TypingBackspaceAndClear)
{
    int draws = 0;
    // Draws of 0 give the known layout 9012345678 and *!@#$%^&, so button 2 is '9', button 11 the
    // last digit '8' and button 12 '*'.
    CPasswordPadKeys pad([&](std::uint32_t) {
        ++draws;
        return 0u;
    });
    EXPECT_TRUE(pad.Press(2));  // '9'
    EXPECT_TRUE(pad.Press(12)); // '*'
    EXPECT_TRUE(pad.Press(11)); // '8'
    EXPECT_EQ(W(pad.Text()), u"9*8");
    EXPECT_TRUE(pad.Press(20));
    EXPECT_EQ(W(pad.Text()), u"9*");
    // 1 and 22 lie just outside the pad's buttons, 2 to 21.
    EXPECT_FALSE(pad.Press(1));
    EXPECT_FALSE(pad.Press(22));
    // Taken after the constructor has already shuffled once, so only later draws are counted.
    const int before = draws;
    pad.Empty();
    EXPECT_TRUE(pad.Text().IsEmpty());
    EXPECT_EQ(draws, before) << "emptying keeps the keys";
    EXPECT_TRUE(pad.Press(20)) << "backspace on nothing";
    EXPECT_TRUE(pad.Text().IsEmpty());
    // Types something first, as the text is empty here and clearing it would otherwise prove
    // nothing.
    pad.Press(3);
    EXPECT_TRUE(pad.Press(21));
    EXPECT_TRUE(pad.Text().IsEmpty());
    // One shuffle takes 9 draws for the digits and 7 for the symbols.
    EXPECT_EQ(draws, before + 16) << "clear reshuffles";
}

TEST(PasswordPad, OperatingSystemDrawsCoverTheRange)
{
    std::set<std::uint32_t> seen;
    // With even draws a given value is missed 2000 times with a chance of 0.9 to the power of
    // 2000, so the check for all ten values below will not fail by bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t v = DrawPadIndex(9);
        ASSERT_LE(v, 9u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    // Bound 0 leaves a single possible value, the smallest range the function can be asked for.
    EXPECT_EQ(DrawPadIndex(0), 0u);
    // Every pad from the default source is a permutation of the keys.
    CPasswordPadKeys pad;
    std::u16string digits(pad.Digits(), 10), symbols(pad.Symbols(), 8);
    // The layout is random, so only the set of keys can be compared. Sorting also shows a key that
    // is doubled or lost.
    std::sort(digits.begin(), digits.end());
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(digits, u"0123456789");
    std::u16string all = u"!@#$%^&*";
    // The symbols are not listed in character-code order, so the expected text has to be sorted as
    // well.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(symbols, all);
}

} // namespace
