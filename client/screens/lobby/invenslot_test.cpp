// The item slots: the look of an entry (icons, badges by range, marks, the
// texts), the use dispatch by item and the 500 ms guard, and the slots on
// the sample main bar.
#include "client/screens/lobby/invenslot.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/data/managers/session.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"

namespace {

// Builds bar entries and session facts by hand, checks the look SlotLook derives from them, then
// runs uses through UseSlotEntry and a real slot control. The look tests need no fixture: entry
// and facts go in, a look comes out. The use tests share a fixture whose replaced services write
// into its vectors, while the lobby host records message boxes, their kinds and sent messages.
// Those services and the facts source are global settings, so the fixture installs them before a
// test and restores them after it.
SBarItemRow Entry(std::uint32_t code, int recordKind, int freeSource = 0)
{
    SBarItemRow e;
    e.code = code;
    e.recordKind = recordKind;
    e.freeSource = freeSource;
    return e;
}

// The baseline is a product on sale, seen by a level 20 manager who owns none of it and has no
// membership. usableScreens stays empty, which means usable anywhere; a test changes only the
// facts it is about.
SSlotFacts Facts(std::u16string name = u"아이템")
{
    SSlotFacts f;
    f.product = true;
    f.name = std::move(name);
    f.onSale = true;
    f.level = 20;
    return f;
}

} // namespace

TEST(invenslot_Look, BadgesByCountRange)
{
    // The counts sit on both sides of each boundary: 99 is still the small badge and 100 the
    // middle one, 999 the middle and 1000 the large. A count of 0 expects -1, and its text is then
    // not compared.
    struct Case {
        std::int32_t count;
        int badge;
        const char16_t* text;
    } cases[] = {{0, -1, u""}, {1, 0, u"1"}, {99, 0, u"99"}, {100, 1, u"100"}, {999, 1, u"999"}, {1000, 2, u"1000"}, {12345, 2, u"12345"}};
    for (Case const& c : cases) {
        SSlotFacts f = Facts();
        f.ownedCount = c.count;
        const SSlotLook k = SlotLook(Entry(610200, 3), f);
        EXPECT_EQ(k.badge, c.badge) << c.count;
        if (c.badge >= 0)
            EXPECT_EQ(k.badgeText, c.text) << c.count;
    }
    // 610100 counts half, 470300 shows none, 270400 "00" in all three.
    SSlotFacts f = Facts();
    // With 300 owned the shown numbers differ from the raw count: 610100 shows 300 / 2 = 150, and
    // 470300 moves the number to the sub label as 300000, the count times 1000.
    f.ownedCount = 300;
    EXPECT_EQ(SlotLook(Entry(610100, 3), f).badgeText, u"150");
    EXPECT_EQ(SlotLook(Entry(470300, 3), f).badge, -1);
    EXPECT_EQ(SlotLook(Entry(470300, 3), f).subLabel, u" (300000)");
    const SSlotLook unlimited = SlotLook(Entry(270400, 3), f);
    EXPECT_TRUE(unlimited.zeroBadges);
    EXPECT_EQ(unlimited.badgeText, u"00");
    EXPECT_EQ(unlimited.subLabel, u" (무제한)");
    // A product for sale only shows no badge.
    EXPECT_EQ(SlotLook(Entry(610200, 0), f).badge, -1);
}

TEST(invenslot_Look, IconsBySource)
{
    // Kind 3 rows are held items. Kind 0 rows are told apart by freeSource: 1 the PC room, 2 the
    // membership's main-bar allowance, 3 a membership card, 4 the membership's recovery allowance,
    // and 0 a plain product for sale. The facts come from lambdas called on the spot, so a row
    // states just what differs from the baseline.
    struct Case {
        const char* name;
        SBarItemRow e;
        SSlotFacts f;
        const char16_t* icon;
        const char16_t* pressed;
        int badge;
        const char16_t* sub;
    } cases[] = {
        {"owned", Entry(610200, 3), [] { auto f = Facts(); f.ownedCount = 3; f.periodText = u"3 개"; return f; }(),
         u"item\\610200_s_r.tga", u"item\\610200_s_r.tga", 0, u" (3 개)"},
        {"owned skill", Entry(460110, 3), [] { auto f = Facts(); f.ownedCount = 7; return f; }(), u"item\\460110_s.tga",
         u"item\\460110_s.tga", 0, u""},
        {"PC-room free, 2 of 5 used", Entry(610600, 0, 1),
         [] { auto f = Facts(); f.pcFreeCount = 5; f.pcUsesToday = 2; f.pcBenefits = true; return f; }(),
         u"item\\610600_s_pc.tga", u"item\\610600_s_r_pc.tga", 0, u" (전용PC방용)"},
        {"PC-room free uses spent", Entry(610600, 0, 1),
         [] { auto f = Facts(); f.pcFreeCount = 5; f.pcUsesToday = 5; f.pcBenefits = true; return f; }(),
         u"item\\610600_b.tga", u"item\\610600_s.tga", -1, u""},
        {"membership recovery allowance", Entry(610200, 0, 4),
         [] { auto f = Facts(); f.hasPremium = true; f.membershipUses = 1; f.nation = 3; return f; }(),
         u"item\\610200_premium_s.tga", u"item\\610200_premium_s_r.tga", 0, u" (프리미엄 멤버쉽)"},
        {"membership main-bar allowance", Entry(280100, 0, 2),
         [] { auto f = Facts(); f.premiumDays = 3; f.membershipCap = 5; f.secondMembershipUses = 1; return f; }(),
         u"item\\280100_premium_s.tga", u"item\\280100_premium_s_r.tga", 0, u" (프리미엄 멤버쉽)"},
        {"membership card while premium", Entry(20010000, 0, 3),
         [] { auto f = Facts(); f.premiumDays = 3; return f; }(), u"item\\20010000_s.tga", u"item\\20010000_s.tga", -1, u""},
        {"membership card without premium", Entry(20010100, 0, 3), Facts(), u"item\\20010100_b.tga",
         u"item\\20010100_s.tga", -1, u""},
        {"for sale", Entry(10020100, 0), Facts(), u"item\\10020100_b.tga", u"item\\10020100_s.tga", -1, u""},
    };
    for (Case const& c : cases) {
        const SSlotLook k = SlotLook(c.e, c.f);
        EXPECT_EQ(k.icon, c.icon) << c.name;
        EXPECT_EQ(k.iconPressed, c.pressed) << c.name;
        EXPECT_EQ(k.badge, c.badge) << c.name;
        EXPECT_EQ(k.subLabel, c.sub) << c.name;
    }
    // The free PC-room count left: 5 - 2.
    SSlotFacts pc = Facts();
    pc.pcFreeCount = 5;
    pc.pcUsesToday = 2;
    pc.pcBenefits = true;
    EXPECT_EQ(SlotLook(Entry(610600, 0, 1), pc).badgeText, u"3");
    // PC-room benefits and premium together: the PC-room row loses the
    // membership state, the membership row the PC-room state.
    pc.hasPremium = true;
    // Both calls get the same facts, with PC-room benefits and premium on, so only the entry's
    // source, 1 against 4, can decide the flag.
    EXPECT_TRUE(SlotLook(Entry(610600, 0, 1), pc).pcFree);
    EXPECT_FALSE(SlotLook(Entry(610600, 0, 4), pc).pcFree);
}

TEST(invenslot_Look, HintsMarksAndTheDimmedForm)
{
    SSlotFacts f = Facts(u"회복제");
    // The string is a set of screen letters. L is one of them, so the hint offers the click; M,
    // set further down, is not, which dims the slot and changes the hint while the right click to
    // buy stays.
    f.usableScreens = u"TL";
    f.screenLetter = u'L';
    f.ownedCount = 2;
    EXPECT_EQ(SlotLook(Entry(610200, 3), f).tooltip, u"회복제\n클릭 : 사용, 우클릭 : 구매");
    EXPECT_FALSE(SlotLook(Entry(610200, 3), f).dimmed);
    f.screenLetter = u'M';
    SSlotLook k = SlotLook(Entry(610200, 3), f);
    EXPECT_EQ(k.tooltip, u"회복제\n사용 불가능 창, 우클릭 : 구매");
    EXPECT_TRUE(k.dimmed);
    EXPECT_EQ(k.badge, 0) << "dimmed, the badge stays (the _1 set)";
    // The second level range: its mark and the prefix in the hint.
    f.screenLetter = u'L';
    // Level 30 lies outside both ranges, 1 to 20 and 5 to 25, so both marks are expected. The hint
    // names the second range, 1~20, and not the first.
    f.level = 30;
    f.secondLevels = {1, 20};
    f.useLevels = {5, 25};
    k = SlotLook(Entry(610200, 3), f);
    EXPECT_TRUE(k.lockMark);
    EXPECT_TRUE(k.rangeMark);
    EXPECT_EQ(k.tooltip, u"회복제\n1~20 레벨 사용 가능, 클릭 : 사용, 우클릭 : 구매");
    // A whole range 1-999 is no range; an unknown level marks nothing.
    f.useLevels = {1, 999};
    // secondLevels still holds 1 to 20 here, yet no mark may appear: level 0 stands for unknown
    // and must not be compared as a level below 1.
    f.level = 0;
    k = SlotLook(Entry(610200, 3), f);
    EXPECT_FALSE(k.lockMark);
    EXPECT_FALSE(k.rangeMark);
    // Usable anywhere: auto-applied; mufflers; the gold card's benefits.
    SSlotFacts any = Facts(u"자동");
    any.ownedCount = 1;
    EXPECT_EQ(SlotLook(Entry(123400, 3), any).tooltip, u"자동\n자동 적용 아이템, 우클릭 : 구매");
    EXPECT_EQ(SlotLook(Entry(390100, 3), any).tooltip, u"자동\n클릭 : 머플러 변경, 우클릭 : 구매");
    // The facts still say the product is on sale, so the missing buy hint comes from this
    // muffler's code and not from the sale state.
    EXPECT_EQ(SlotLook(Entry(390350, 3), any).tooltip, u"자동\n클릭 : 머플러 변경");
    // The last membership day is shown as less than one day instead of a number. The hint is long,
    // so only three parts of it are searched for.
    any.premiumDays = 1;
    const std::u16string gold = SlotLook(Entry(20010000, 0, 3), any).tooltip;
    EXPECT_NE(gold.find(u"[프리미엄 골드]"), std::u16string::npos);
    EXPECT_NE(gold.find(u"월드컵 모드 무제한 이용\n"), std::u16string::npos);
    EXPECT_NE(gold.find(u"남은 기간 : 1일 미만"), std::u16string::npos);
    // The name line's texts.
    EXPECT_EQ(SlotLook(Entry(123400, 3), any).label, u"[자동]");
}

namespace {

// Fixture of the use tests. The lambdas capture this and read the members when they are called, so
// a test can change squad, slot, muffler or boxAnswer at any point and the next use sees it.
class invenslot_Use : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The last use time is shared by all slots and outlives a test. Without the reset, a time
        // left by an earlier test could make the first click here count as a repeat.
        ResetSlotUseTime();
        SSlotUseServices s;
        s.useItemBox = [this](std::u16string const& text) {
            boxes.push_back(text);
            return boxAnswer;
        };
        // Records the screen's name and how many values it was given, not the values themselves: a
        // screen opened with one value reads "PMakeTeamMapPane:1".
        s.open = [this](char const* name, std::vector<std::int64_t> const& values) {
            opened.push_back(std::string(name) + ":" + std::to_string(values.size()));
            return true;
        };
        s.convertibleCards = [this](std::uint32_t) { return cards; };
        s.squadSize = [this] { return squad; };
        s.roomSlot = [this] { return slot; };
        s.formationScreen = [](CPane*) { return false; };
        s.teamMgmtVariant = [this](CPane*) { return teamScreen; };
        s.currentMuffler = [this] { return muffler; };
        s.openLpEnvelope = [this] { opened.push_back("CLpEnvelopeDialog"); return true; };
        s.useItem = [this](CPane*, std::uint32_t code, std::int32_t count) {
            used.push_back({code, count});
            return 1;
        };
        s.buy = [this](std::uint32_t code) { bought.push_back(code); return 1; };
        SetSlotUseServices(s);
    }
    void TearDown() override
    {
        // The services hold a pointer to this fixture, so they must be replaced before it is
        // destroyed. The empty set and the null source put the client's own back.
        SetSlotUseServices({});
        SetSlotFactsSource(nullptr);
        LobbySuite::TearDown();
    }
    // A held item that may be used right here: four owned, and the current screen's letter is the
    // one the item allows. A use of the whole count therefore shows up as 4.
    SSlotFacts Here(std::u16string name = u"아이템")
    {
        SSlotFacts f = Facts(std::move(name));
        f.usableScreens = u"L";
        f.screenLetter = u'L';
        f.ownedCount = 4;
        return f;
    }
    std::vector<std::u16string> boxes;
    std::vector<std::string> opened;
    std::vector<std::uint64_t> cards;
    std::vector<std::pair<std::uint32_t, std::int32_t>> used;
    std::vector<std::uint32_t> bought;
    // The defaults let a use pass its checks: 20 players exceed the 17 the coupon needs, and slot
    // 'd' counts as the user's own team. Answer 6 is cancel, so a test that wants a use out of the
    // item box has to choose another answer.
    int boxAnswer = 6, squad = 20, slot = 'd';
    bool teamScreen = false;
    std::uint32_t muffler = 0;
};

} // namespace

// The facts of the program's own source: the membership's days from the
// allowance source, the expiry display from the static data's term table.
TEST_F(invenslot_Use, FactsOfTheMembershipDaysAndTheTermItemsExpiry)
{
    // No catalogue can be read from this path, which is why product is set by hand before the look
    // is asked for.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    SetItemAllowanceSource([](std::uint32_t) {
        SItemAllowanceFacts f;
        f.premiumDays = 5;
        return f;
    });
    SSlotFacts f = SlotFactsOf(Entry(20010000, 0, 3));
    EXPECT_EQ(f.premiumDays, 5);
    EXPECT_FALSE(f.hasPremium);
    f.product = true;
    // Five days from the allowance source are shown as four, one less than the stored number. This
    // agrees with the look test above, where a stored 1 reads as less than a day.
    EXPECT_NE(SlotLook(Entry(20010000, 0, 3), f).tooltip.find(u"<font color=blue>남은 기간 : 4일</font>"),
              std::u16string::npos);
    // The fixture's TearDown does not restore this source, so the test has to do it itself once
    // the membership facts are read.
    SetItemAllowanceSource(nullptr);
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    // Both codes go into the term table. The false result for 411200 therefore comes from the item
    // being an exception, while 123400 is false because it has no term at all.
    for (std::int32_t code : {411500, 411200})
        data.m_uniformCardTerms.SetAt(code, SUniformCardTerm {code, 0, {}});
    EXPECT_TRUE(SlotFactsOf(Entry(411500, 3)).expiryShown) << "a term item";
    EXPECT_FALSE(SlotFactsOf(Entry(411200, 3)).expiryShown) << "one of the twelve unlimited ones";
    EXPECT_FALSE(SlotFactsOf(Entry(123400, 3)).expiryShown) << "not in the term table";
}

TEST_F(invenslot_Use, EachItemsOwnAction)
{
    // A null lastBox means the box text is not checked; a box may still have been shown, as with
    // the team change, which asks first.
    struct Case {
        const char* name;
        std::uint32_t code;
        std::vector<std::string> opened;
        std::vector<std::pair<std::uint32_t, std::int32_t>> used;
        const char16_t* lastBox;
    } cases[] = {
        {"plain single use: asked, then used once", 123400, {}, {{123400, 1}},
         u"<font color='blue'>아이템</font> 아이템을 사용 합니다."},
        {"the big speaker", 10040100, {"PBigSpeaker:0"}, {}, nullptr},
        {"the team change asks, then the world map", 401100, {"PMakeTeamMapPane:1"}, {}, nullptr},
        {"the dream-team coupon", 401200, {"CPlayerExchangePane:1"}, {}, nullptr},
        {"a random item", 443100, {"CMessageRandomItemOpen:1"}, {}, nullptr},
        {"the whole count at once", 470310, {}, {{470310, 4}}, nullptr},
        {"the card transfer item goes through the generic use", 440400, {}, {{440400, 1}}, nullptr},
    };
    for (Case const& c : cases) {
        opened.clear();
        used.clear();
        host.boxes.clear();
        // The coupon leaves its code in this field, so it is cleared for each row to keep one case
        // from affecting the next.
        CMyInfo::GetInstance()->m_itemInUse = 0;
        host.kinds.clear();
        UseSlotEntry(Entry(c.code, 3), Here());
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(used, c.used) << c.name;
        if (c.lastBox) {
            // This has to be an ASSERT: back() on an empty list is undefined, so the test must
            // stop here if no box was shown.
            ASSERT_FALSE(host.boxes.empty()) << c.name;
            EXPECT_EQ(host.boxes.back(), c.lastBox) << c.name;
            EXPECT_EQ(host.kinds.back(), 3) << c.name << ": an owned item's use can be cancelled";
        }
    }
    // The field was cleared before the last row, so this proves that the generic use of 440400
    // leaves it at 0. The coupon used next is expected to set it.
    EXPECT_EQ(CMyInfo::GetInstance()->m_itemInUse, 0u);
    UseSlotEntry(Entry(401200, 3), Here());
    EXPECT_EQ(CMyInfo::GetInstance()->m_itemInUse, 401200u);
    CMyInfo::GetInstance()->m_itemInUse = 0;
    // The dream-team coupon with 16 players: the notice with 17, nothing opens.
    squad = kDreamTeamSquad - 1;
    opened.clear();
    UseSlotEntry(Entry(401200, 3), Here());
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(host.boxes.back().find(u"<font color='red'>17명 미만</font>"), std::u16string::npos);
}

TEST_F(invenslot_Use, MultiUseBoxAndTheSimulationsContractCheck)
{
    // A countable item: "모두사용" uses all, "사용" one, "취소" nothing.
    for (auto [answer, count] : {std::pair {2, 4}, std::pair {3, 1}, std::pair {6, 0}}) {
        // Here() owns four, so answer 2 expects a single call with count 4, not four calls of one.
        // A count of 0 in the table marks the answer that must make no call.
        used.clear();
        boxAnswer = answer;
        UseSlotEntry(Entry(410200, 3), Here());
        if (count)
            EXPECT_EQ(used, (std::vector<std::pair<std::uint32_t, std::int32_t>> {{410200, count}})) << answer;
        else
            EXPECT_TRUE(used.empty()) << answer;
    }
    // 280100: a check ending the use (0, 4), one that skips the question
    // (2) and the plain one that asks (1) with OK and Cancel.
    for (int r : {0, 4, 2, 1}) {
        used.clear();
        host.boxes.clear();
        host.kinds.clear();
        host.contracts = r;
        UseSlotEntry(Entry(280100, 3), Here());
        // Result 1 expects both a box and a use although no answer is queued, so the host accepts
        // a box unless a test tells it otherwise.
        EXPECT_EQ(used.size(), r == 0 || r == 4 ? 0u : 1u) << r;
        EXPECT_EQ(host.boxes.size(), r == 1 ? 1u : 0u) << r;
        if (r == 1)
            EXPECT_EQ(host.kinds.back(), 3);
    }
}

TEST_F(invenslot_Use, RefusalsAndTheirTexts)
{
    // Not the own team: refused.
    slot = 'M';
    UseSlotEntry(Entry(123400, 3), Here(u"회복제"));
    EXPECT_EQ(host.boxes.back(), u"<font color='blue'>회복제</font> 아이템은 본인 팀만 사용 할수 있습니다.");
    // Back on an own-team slot, so that the texts below come from the screen check and not from
    // the team refusal.
    slot = 'd';
    // Another screen: where it can be used.
    SSlotFacts elsewhere = Here();
    elsewhere.screenLetter = u'M';
    UseSlotEntry(Entry(123400, 3), elsewhere);
    EXPECT_EQ(host.boxes.back(), u"<font color='blue'>리그플레이</font> 에서 사용하실 수 있습니다.");
    // Anywhere: auto-applied (modeless); the auction coupon its own text.
    SSlotFacts anywhere = Facts();
    UseSlotEntry(Entry(123400, 3), anywhere);
    EXPECT_EQ(host.boxes.back(), u"자동 적용 아이템 입니다.");
    UseSlotEntry(Entry(710000, 3), anywhere);
    EXPECT_EQ(host.boxes.back(), u"경매수수료 할인쿠폰은 사용 체크박스를\n체크해야 수수료 할인이 적용됩니다.");
    // A free entry without a free use left: nothing at all; unknown code:
    // nothing.
    const size_t shown = host.boxes.size();
    // Four are owned, but a row of source 4 draws on the membership allowance and not on the held
    // count. Without premium that allowance has nothing left, so the click ends silently.
    UseSlotEntry(Entry(610200, 0, 4), Here());
    SSlotFacts unknown = Here();
    unknown.product = false;
    UseSlotEntry(Entry(999999, 3), unknown);
    EXPECT_EQ(host.boxes.size(), shown);
    // The list was never cleared in this test, so this covers every refusal above at once.
    EXPECT_TRUE(used.empty());
    // A free recovery entry with uses left goes to the use.
    SSlotFacts member = Here(u"부상 치료");
    member.hasPremium = true;
    UseSlotEntry(Entry(610200, 0, 4), member);
    EXPECT_EQ(used, (std::vector<std::pair<std::uint32_t, std::int32_t>> {{610200, 1}}));
    EXPECT_EQ(host.kinds.back(), 3) << "the recovery items ask with OK and Cancel";
}

TEST_F(invenslot_Use, CardConversionAndTheEnvelopeAndTheMuffler)
{
    // Only locked "+7" cards: none to convert, the notice names +7.
    cards.clear();
    UseSlotEntry(Entry(11010000, 3), Here());
    EXPECT_EQ(host.boxes.back(), u"변환할 +7카드가 없습니다\n 장금상태로 되어 있는 카드는 변환되지 않습니다.");
    EXPECT_TRUE(opened.empty());
    cards = {0x0000000500001234ull, 0x0000000600001235ull};
    UseSlotEntry(Entry(11010500, 3), Here());
    // The order is part of the check: PTeamPopular opens before the conversion dialog, which
    // receives three values when two cards can be converted.
    EXPECT_EQ(opened, (std::vector<std::string> {"PTeamPopular:0", "CPlayerConvertGraphDlg:3"}));
    // The LP envelope: one manager only, a low level, then the dialog.
    opened.clear();
    host.managers = {u"박감독"};
    UseSlotEntry(Entry(910600, 3), Here());
    EXPECT_EQ(host.boxes.back(), u"계정 내에 LP를 전달할 감독이 없습니다.");
    host.managers = {u"박감독", u"김감독"};
    SSlotFacts low = Here();
    // Tests both sides of the limit: level 99 is refused and level 100, set below, opens the
    // dialog.
    low.level = kLpEnvelopeLevel - 1;
    UseSlotEntry(Entry(910600, 3), low);
    EXPECT_EQ(host.boxes.back(), u"100레벨 이상의 감독만 LP봉투를 사용할 수 있습니다. ");
    low.level = kLpEnvelopeLevel;
    UseSlotEntry(Entry(910600, 3), low);
    EXPECT_EQ(opened, (std::vector<std::string> {"CLpEnvelopeDialog"}));
    // The muffler: elsewhere told where; on the team screen sent at once
    // (none set), asked when another is worn.
    SSlotFacts muff = Facts(u"머플러");
    muff.ownedCount = 1;
    UseSlotEntry(Entry(390100, 3), muff);
    EXPECT_EQ(host.boxes.back(), u"<font color='blue'>팀 관리창</font> 에서 머플러를 변경 하실 수 있습니다.");
    teamScreen = true;
    // Sent is compared with an earlier count, so the checks hold whatever was sent before. The
    // declined change at the end must leave it at before + 1.
    const int before = Sent(kMufflerMessage);
    UseSlotEntry(Entry(390100, 3), muff);
    EXPECT_EQ(Sent(kMufflerMessage), before + 1);
    // The item code as a little-endian u32: 390100 is 0x0005F3D4, which gives D4 F3 05 00.
    EXPECT_EQ(LastBody(kMufflerMessage), (std::vector<std::uint8_t> {0xD4, 0xF3, 0x05, 0}));
    muffler = 390200;
    host.answers = {false};
    UseSlotEntry(Entry(390100, 3), muff);
    EXPECT_EQ(host.boxes.back(), u"<font color='blue'>머플러</font> 로 변경 하시겠습니까");
    EXPECT_EQ(Sent(kMufflerMessage), before + 1);
}

TEST_F(invenslot_Use, TwoClicksWithin500msUseOnceAndARightClickBuys)
{
    SetSlotFactsSource([this](SBarItemRow const&) { return Here(); });
    ZRef<PInvenListItem> slotPane = new PInvenListItem();
    // The click handler gets only the child's id and reads the entry from the slot's own row, so
    // the row is filled in place before the first click.
    SBarItemRow* own = GetItemData<SBarItemRow>(slotPane.get());
    *own = Entry(123400, 3);
    ZRef<CPaneID> icon = CPaneID::Make({kInvSlotIcon});
    // The host's clock is set by hand, which makes the gaps between clicks exact.
    host.ms = 100000;
    EXPECT_EQ(slotPane->OnChildBtnClicked(icon.get(), 0), 1);
    host.ms += 300;
    slotPane->OnChildBtnClicked(icon.get(), 0);
    EXPECT_EQ(used.size(), 1u) << "300 ms after the first";
    // The second click renewed the time: 499 ms later is still too soon.
    host.ms += 499;
    // This click comes at 100799, which is 799 ms after the use but 499 ms after the ignored click
    // at 100300. It is refused only because ignored clicks renew the time too.
    slotPane->OnChildBtnClicked(icon.get(), 0);
    EXPECT_EQ(used.size(), 1u);
    // At 101299 exactly 500 ms have passed since the last click, and the use goes through: the
    // guard holds only below 500 ms.
    host.ms += 500;
    slotPane->OnChildBtnClicked(icon.get(), 0);
    EXPECT_EQ(used.size(), 2u);
    // The clock has not moved since the last use, so a right click is not held back by the guard.
    EXPECT_EQ(slotPane->OnChildRClicked(icon.get(), 0), 1);
    EXPECT_EQ(bought, (std::vector<std::uint32_t> {123400}));
    // Not on sale: no buy dialog.
    SetSlotFactsSource([this](SBarItemRow const&) {
        SSlotFacts f = Here();
        f.onSale = false;
        return f;
    });
    slotPane->OnChildRClicked(icon.get(), 0);
    EXPECT_EQ(bought.size(), 1u);
}
