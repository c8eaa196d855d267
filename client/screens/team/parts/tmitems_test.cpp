// Item use on the team management screen: for each item code the bytes it
// appends or the refusal it shows, then what each answer changes.
#include "client/screens/team/parts/tmitems.h"

#include "client/net/packet.h"
#include "client/screens/team/tm_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class FakeItemHost : public ITmItemHost {
public:
    std::vector<std::u16string> messages, asked;
    // Shared reply for both confirmations, since ConfirmForPlayer ends in Confirm.
    bool answer = true;
    // Empty by default, which EditText hands back as a cancelled dialog. The "name cancelled" row
    // relies on that and needs no setup.
    std::optional<std::u16string> edit;
    // 5 is the code player 2 already prefers, so a row that wants player 2's position change
    // accepted has to set another one.
    int position = 5;
    bool gradeDown = false, gradeDownOpened = false;
    std::map<std::uint32_t, STmItemPlayer> league;
    // Item code to stored value. An absent code means not owned, which is different from an owned
    // item whose value is 0.
    std::map<std::uint32_t, int> owned;
    int expansions = 0, uniformCards = 0;
    std::u16string banned;

    void Message(std::u16string const& t) override { messages.push_back(t); }
    bool Confirm(std::u16string const& t) override
    {
        asked.push_back(t);
        return answer;
    }
    // (player, number) of each player dialog asked.
    std::vector<std::pair<std::uint32_t, int>> playerAsks;
    bool ConfirmForPlayer(std::u16string const& t, std::uint32_t player, int number) override
    {
        playerAsks.emplace_back(player, number);
        // Forwarding to Confirm also logs the question in `asked`, so tests can read a player
        // dialog's text the same way as a plain one.
        return Confirm(t);
    }
    std::optional<std::u16string> EditText(std::u16string const& p, int) override
    {
        asked.push_back(p);
        return edit;
    }
    int ChoosePreferredPosition(std::uint32_t) override { return position; }
    bool AskGradeDown(std::u16string const& t) override
    {
        // The grade box is logged as a message, not as a question, so the "difficulty grade" row
        // can match its text like a refusal.
        messages.push_back(t);
        return gradeDown;
    }
    void OpenGradeDown() override { gradeDownOpened = true; }
    std::optional<STmItemPlayer> LeaguePlayer(std::uint32_t id) override
    {
        auto it = league.find(id);
        return it == league.end() ? std::nullopt : std::optional<STmItemPlayer>(it->second);
    }
    std::optional<int> OwnedItemValue(std::uint32_t code) override
    {
        auto it = owned.find(code);
        return it == owned.end() ? std::nullopt : std::optional<int>(it->second);
    }
    // Ignores the code: the one count stands for the locker of uniform cards, where 30 slots plus
    // 70 expansions give 100.
    int OwnedItemCount(std::uint32_t) override { return expansions; }
    // Two distinct names let the rows tell which drink a refusal names. "DrinkPlus" also contains
    // "Drink", so the row for the plain one searches for "Drink</font>", which the longer name
    // cannot match.
    std::u16string ItemName(std::uint32_t code) override { return code == 470310 ? u"DrinkPlus" : u"Drink"; }
    bool FixedAmountItem(std::uint32_t code) override { return code == 470600; }
    int UniformCardCount() override { return uniformCards; }
    int ExperienceForStatTotal(int total) override { return total * 10; }
    std::u16string BannedWord(std::u16string const& t) override
    {
        // Returns the banned word and not the whole text, because the refusal quotes it, as in
        // "[나쁜]은/는".
        return !banned.empty() && t.find(banned) != std::u16string::npos ? banned : u"";
    }
    bool IsKoreanName(std::u16string const& t) override
    {
        // The range is the precomposed Hangul syllables, 가 to 힣. An empty text passes this loop
        // and yields true, so the refusal of an empty name has to come from the item rule itself.
        // "김1" fails here as well, yet its row expects the digits message, so the rule must test
        // for digits before it reports a name that is not Korean.
        for (char16_t c : t)
            if (c < 0xAC00 || c > 0xD7A3)
                return false;
        return true;
    }
    // Guards the empty list, since back() on an empty vector is undefined.
    std::u16string Last() const { return messages.empty() ? u"" : messages.back(); }
};

using Bytes = std::vector<std::uint8_t>;
// Little-endian, as the request is built: U32(2) is 2, 0, 0, 0. Each cast keeps only the low byte
// of the shifted value.
Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
// Joins fields in order. A bare pair among the parts is a little-endian u16, so {36, 0} is 36.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (Bytes const& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A squad and context in which nothing blocks an item by default, so that a row needs to change
// only the fact it is about. Exceptions are the items that need a stored drink, a typed text or a
// tired or injured player.
struct Fixture {
    // Player 1 is the starting keeper and player 4 a second keeper, which the keeper rules depend
    // on: with two keepers, one may go to the locker but may not change to a field position.
    // Player 2 is an ordinary field player.
    ZRef<INSTANTTEAM> side0 = TmTestTeam({{1, 0, 0}, {2, 5}, {3, 32}, {4, 33, 0}});
    FakeItemHost host;
    STmItemContext ctx;
    Fixture()
    {
        // The context holds a raw pointer. The team stays alive because the fixture owns the
        // reference beside it.
        ctx.side0 = side0.get();
        ctx.selected = 2;
        for (std::uint32_t id : {1u, 2u, 3u, 4u}) {
            STmItemPlayer p;
            // These values clear the minimums the rows probe: level 100 for the uniform card,
            // level 50 and 100 games for the transfer.
            p.level = 120;
            p.gamesPlayed = 150;
            p.statTotal = 1000;
            host.league[id] = p;
        }
    }
    STmItemUse Use(std::uint32_t code) { return TmUseItem(code, ctx, host); }
};

// Each row: the item, a change to the fixture, and the expected refusal
// text (empty: accepted) or appended bytes.
struct ItemCase {
    char const* name;
    std::uint32_t code;
    // A plain function pointer, so the lambdas cannot capture and reach everything through the
    // fixture. Null leaves the fixture as built.
    void (*setup)(Fixture&);
    char16_t const* refusal; // null: accepted with `bytes`; u"" cleared silently
    // Compared only for accepted rows; a refused row must append nothing.
    Bytes bytes;
};

void RunCases(std::vector<ItemCase> const& cases)
{
    for (ItemCase const& c : cases) {
        // A new fixture for each row, so one row's changes to the team or host never reach the
        // next.
        Fixture f;
        if (c.setup)
            c.setup(f);
        const STmItemUse u = f.Use(c.code);
        // Refused uses also return 1, because the result only says that the code is an item of
        // this screen. What stops the request is `cleared`.
        EXPECT_EQ(u.result, 1) << c.name;
        if (c.refusal) {
            EXPECT_TRUE(u.cleared) << c.name;
            EXPECT_TRUE(u.appended.empty()) << c.name;
            // A row gives just a distinctive piece of the text, found by substring. With u"" the
            // first character is the terminator, which selects the other branch: cleared with no
            // message at all.
            if (*c.refusal)
                EXPECT_NE(f.host.Last().find(c.refusal), std::u16string::npos) << c.name;
            else
                EXPECT_TRUE(f.host.messages.empty()) << c.name;
        } else {
            EXPECT_FALSE(u.cleared) << c.name;
            EXPECT_EQ(u.appended, c.bytes) << c.name;
            EXPECT_TRUE(f.host.messages.empty()) << c.name;
        }
    }
}

TEST(tmitems_Use, PresetTeamsAndCoopMatches)
{
    // The setup is the same for each code and no drink is owned, so the preset-team refusal has to
    // come before the item's own checks; otherwise 470200 and the others would go on to ask their
    // questions.
    for (std::uint32_t code : {1100u, 32000u, 88000u, 110100u, 120100u, 190100u, 470100u, 470200u, 610700u}) {
        Fixture f;
        f.ctx.presetTeam = true;
        EXPECT_TRUE(f.Use(code).cleared) << code;
        EXPECT_EQ(f.host.Last(), u"커리어 모드에서만 사용 할 수 있는 아이템입니다.");
    }
    // In a co-op match the game type picks the text: 5 names the club league tour, 6 co-op play,
    // and 1 clears silently. 610500 is let through, but its row must tire a player first, or the
    // use would be refused because the whole squad is rested.
    RunCases({
        {"no room record", 1100, [](Fixture& f) { f.ctx.roomRecord = false; }, u"커리어 모드에서만", {}},
        {"club league tour", 32000, [](Fixture& f) { f.ctx.coopMatch = true, f.ctx.gameType = 5; }, u"클럽 리그 투어", {}},
        {"co-op", 32000, [](Fixture& f) { f.ctx.coopMatch = true, f.ctx.gameType = 6; }, u"협동플레이", {}},
        {"co-op other type", 32000, [](Fixture& f) { f.ctx.coopMatch = true, f.ctx.gameType = 1; }, u"", {}},
        {"co-op allows fatigue", 610500,
         [](Fixture& f) { f.ctx.coopMatch = true, f.side0->GetPlayer(3)->Status.fatigue = 1; }, nullptr, {}},
    });
    // Kept out of the table because RunCases demands result 1, while an unknown code yields 0.
    Fixture f;
    EXPECT_EQ(f.Use(123456).result, 0);
}

TEST(tmitems_Use, RecoveryAndTreatment)
{
    // Two groups are mixed here. 610200, 610700, 32000 and 1100 act on the selected player and
    // append its id. 610500, 610600 and 690700 act on the squad and append nothing; they are
    // refused only when no player would gain, so one tired player among four is enough. In match
    // entry the partners' teams count too, even if the own side is rested.
    RunCases({
        {"treat injured", 610200, [](Fixture& f) { f.side0->GetPlayer(2)->Status.injury = 4; }, nullptr, U32(2)},
        {"treat fit", 610200, nullptr, u"부상 당하지 않은 선수는", {}},
        {"treat none selected", 610200, [](Fixture& f) { f.ctx.selected = 0; }, u"선수가 선택되지 않았습니다.", {}},
        {"all rested", 610500, nullptr, u"이미 모든 선수의 체력이", {}},
        {"one tired", 610500, [](Fixture& f) { f.side0->GetPlayer(4)->Status.fatigue = 1; }, nullptr, {}},
        {"partner tired in match entry", 610500,
         [](Fixture& f) {
             // Static because the context stores only a raw pointer, and the partner team must
             // outlive this lambda until the use runs.
             static ZRef<INSTANTTEAM> partner = TmTestTeam({{9, 3}});
             partner->GetPlayer(9)->Status.fatigue = 5;
             f.ctx.matchEntryMode = true;
             f.ctx.partners = {partner.get()};
         },
         nullptr, {}},
        {"all in best condition", 610600, [](Fixture& f) { for (auto& e : f.side0->Players) e.value->value.Status.condition = 4; },
         u"컨디션은 최고", {}},
        {"one below best", 610600, nullptr, nullptr, {}},
        {"both best", 690700,
         [](Fixture& f) { for (auto& e : f.side0->Players) e.value->value.Status.condition = 4; },
         u"컨디션과 체력은", {}},
        {"redistribute", 610700, nullptr, nullptr, U32(2)},
        {"protect none selected", 32000, [](Fixture& f) { f.ctx.selected = 0; }, u"선수가 선택되지", {}},
        {"protect", 32000, nullptr, nullptr, U32(2)},
        {"keep stats confirmed", 1100, nullptr, nullptr, U32(2)},
        {"keep stats cancelled", 1100, [](Fixture& f) { f.host.answer = false; }, u"", {}},
    });
}

TEST(tmitems_Use, DrinksUniformsAndTransfers)
{
    // Outside the standalone screen these items clear silently; the room row for the drink owns
    // one so that a missing drink is not the reason. The appended second number of the uniform
    // card follows the level: 1 at 120, 4 at 250. Capacity is a limit to stay below: with 100
    // slots, 99 cards pass while 100 and 120 are refused. 470120 takes a legend, and a world
    // eleven player only with feature 47. A transfer is also refused while the drink it would
    // produce is already held.
    RunCases({
        {"drink in a room", 470300, [](Fixture& f) { f.ctx.standalone = false, f.host.owned[470300] = 3; }, u"", {}},
        {"uniform in a room", 470200, [](Fixture& f) { f.ctx.standalone = false; }, u"", {}},
        {"transfer in a room", 470100, [](Fixture& f) { f.ctx.standalone = false; }, u"", {}},
        {"drink", 470300, [](Fixture& f) { f.host.owned[470300] = 3; }, nullptr, U32(2)},
        {"drink not owned", 470300, nullptr, u"", {}},
        {"drink player refuses", 470300,
         [](Fixture& f) { f.host.owned[470300] = 3, f.host.league[2].acceptsDrinks = false; }, u"경험치 드링크를 사용할 수 없는", {}},
        {"drink cancelled", 470600, [](Fixture& f) { f.host.owned[470600] = 1, f.host.answer = false; }, u"", {}},
        {"uniform", 470200, nullptr, nullptr, Cat({U32(2), U32(1)})},
        {"uniform level 180+", 470200, [](Fixture& f) { f.host.league[2].level = 250; }, nullptr, Cat({U32(2), U32(4)})},
        {"uniform not normal", 470200, [](Fixture& f) { f.host.league[2].kind = 3; }, u"일반 선수만 유니폼", {}},
        {"uniform not convertible", 470200, [](Fixture& f) { f.host.league[2].convertible = false; }, u"변환할 수 없는", {}},
        {"uniform level", 470200, [](Fixture& f) { f.host.league[2].level = 98; }, u"100레벨 이상", {}},
        // Thirty card slots and one per expansion owned: the capacity is
        // the number the refusal names.
        {"uniform full", 470200, [](Fixture& f) { f.host.uniformCards = 30; }, u"유니폼카드는 30장까지만", {}},
        {"uniform at the capacity", 470200, [](Fixture& f) { f.host.expansions = 70, f.host.uniformCards = 100; },
         u"유니폼카드는 100장까지만", {}},
        {"uniform past the capacity", 470200, [](Fixture& f) { f.host.expansions = 70, f.host.uniformCards = 120; },
         u"유니폼카드는 100장까지만", {}},
        {"uniform below the capacity", 470200, [](Fixture& f) { f.host.expansions = 70, f.host.uniformCards = 99; },
         nullptr, Cat({U32(2), U32(1)})},
        {"transfer", 470100, nullptr, nullptr, Cat({U32(2), U32(0)})},
        {"transfer drink held", 470110, [](Fixture& f) { f.host.owned[470300] = 1; }, u"Drink</font>는 1개만", {}},
        {"transfer plus drink held", 470120, [](Fixture& f) { f.host.owned[470310] = 1; }, u"DrinkPlus", {}},
        {"transfer kind", 470100, [](Fixture& f) { f.host.league[2].kind = 3; }, u"일반 선수와 W 선수만", {}},
        {"transfer W player", 470110, [](Fixture& f) { f.host.league[2].kind = 2; }, nullptr, Cat({U32(2), U32(0)})},
        {"plus legend", 470120, [](Fixture& f) { f.host.league[2].kind = 3; }, nullptr, Cat({U32(2), U32(0)})},
        {"plus world eleven without 47", 470120, [](Fixture& f) { f.host.league[2].kind = 4; },
         u"전설 선수와 시즌 선수만", {}},
        {"plus world eleven with 47", 470120, [](Fixture& f) { f.host.league[2].kind = 4, f.ctx.feature47 = true; },
         nullptr, Cat({U32(2), U32(0)})},
        {"plus normal with 47", 470120, [](Fixture& f) { f.ctx.feature47 = true; }, u"월드 일레븐", {}},
        {"transfer not allowed", 470100, [](Fixture& f) { f.host.league[2].transferable = false; }, u"경험 전수를 할 수 없는", {}},
        {"transfer level", 470100, [](Fixture& f) { f.host.league[2].level = 48; }, u"50레벨 이상", {}},
        {"transfer games", 470100, [](Fixture& f) { f.host.league[2].gamesPlayed = 99; }, u"100경기 이상", {}},
    });
    // The experience in the question: 1000 x 10 x 121 = 1,210,000, halved
    // for 470100 and rounded down to thousands.
    Fixture f;
    f.Use(470100);
    // Stops the test here if nothing was asked, since the next line calls back() on the list.
    ASSERT_FALSE(f.host.asked.empty());
    // The factor 121 is the level value 120 plus one. Half of 1,210,000 is 605,000, already whole
    // thousands, so the rounding leaves it alone. The same offset explains the refused levels: 98
    // counts as 99 and 48 as 49, each one short of its minimum.
    EXPECT_NE(f.host.asked.back().find(u"605,000"), std::u16string::npos);
    Fixture g;
    // The fake reports 470600 as a fixed-amount item, and it must be owned for the question to be
    // reached at all.
    g.host.owned[470600] = 1;
    g.Use(470600);
    EXPECT_NE(g.host.asked.back().find(u"(2,500)"), std::u16string::npos);
    // The drink, the transfer and the uniform card ask through the player's
    // dialog (its card and the player's kind), not a plain yes/no box.
    for (std::uint32_t code : {470300u, 470110u, 470200u}) {
        Fixture h;
        if (code == 470300)
            h.host.owned[470300] = 3;
        // Kind 2 makes the number passed to the dialog differ from the 0 of the other two items,
        // which shows that it follows the player's kind.
        if (code == 470110)
            h.host.league[2].kind = 2;
        h.Use(code);
        // Comparing the whole list also proves that the dialog was asked exactly once.
        EXPECT_EQ(h.host.playerAsks, (std::vector<std::pair<std::uint32_t, int>> {{2, code == 470110 ? 2 : 0}})) << code;
    }
}

TEST(tmitems_Use, DifficultyPositionLockerNameAndNumber)
{
    // The popup's 38 means cancelled and clears silently. The locker limit is 3 plus the
    // extension: three stored players fill it, but with an extension of 2 a fourth still fits.
    // Sending the last keeper to the locker is refused, so that row first makes player 1 prefer
    // another position. A name goes out as a u16 character count and then UTF-16 little-endian
    // units: 김 is U+AE40, hence 0x40, 0xAE. A jersey number is parsed, so "07" becomes 7, and "00"
    // is refused as 0.
    RunCases({
        {"difficulty", 270100, nullptr, nullptr, U32(2)},
        {"difficulty in pvp", 270100, [](Fixture& f) { f.ctx.multiPlayRoom = true; }, u"PvP와 컵 모드", {}},
        {"difficulty guest", 270100, [](Fixture& f) { f.ctx.guestMember = true; }, u"본인 팀만 사용", {}},
        {"difficulty grade", 270100, [](Fixture& f) { f.ctx.gradeAllowsLowerAi = false; }, u"이 리그 등급에서는", {}},
        {"difficulty easiest", 270100, [](Fixture& f) { f.ctx.aiDifficulty = 0; }, u"이미 가장 쉬운 난이도", {}},
        {"position", 190100, [](Fixture& f) { f.host.position = 9; }, nullptr, Cat({U32(2), {9, 0}})},
        {"position in a room", 190100, [](Fixture& f) { f.ctx.standalone = false; }, u"경기 전 팀관리", {}},
        {"position of the starting keeper", 190100, [](Fixture& f) { f.ctx.selected = 1; }, u"주전 골키퍼", {}},
        {"position unchanged", 190100, [](Fixture& f) { f.host.position = 5; }, u"이미 그 포지션으로", {}},
        {"position cancelled", 190100, [](Fixture& f) { f.host.position = 38; }, u"", {}},
        {"position keeper away with two keepers", 190100, [](Fixture& f) { f.ctx.selected = 4; }, u"골키퍼는 2명이상", {}},
        {"locker", 110100, nullptr, nullptr, Cat({U32(2), {36, 0}})},
        {"locker one of two keepers", 110100, [](Fixture& f) { f.ctx.selected = 4; }, nullptr, Cat({U32(4), {36, 0}})},
        {"locker the only keeper", 110100,
         [](Fixture& f) { f.ctx.selected = 4, f.side0->GetPlayer(1)->BaseStats.preferredPosition = 3; },
         u"골키퍼는 반드시", {}},
        {"locker already", 110100, [](Fixture& f) { f.side0->GetPlayer(2)->PositionCodes[0] = 36; }, u"이미 선수 보관", {}},
        {"locker full", 110100,
         [](Fixture& f) {
             for (std::uint32_t id : {10u, 11u, 12u})
                 TmTestAdd(*f.side0, {id, 36});
         },
         u"총 3명의", {}},
        {"locker extended", 110100,
         [](Fixture& f) {
             f.ctx.lockerExtension = 2;
             for (std::uint32_t id : {10u, 11u, 12u})
                 TmTestAdd(*f.side0, {id, 36});
         },
         nullptr, Cat({U32(2), {36, 0}})},
        {"name", 88000, [](Fixture& f) { f.host.edit = u"김철수"; }, nullptr,
         Cat({U32(2), {3, 0, 0x40, 0xAE, 0xA0, 0xCC, 0x18, 0xC2}})},
        {"name empty", 88000, [](Fixture& f) { f.host.edit = u""; }, u"한글 이름을 입력하세요.", {}},
        {"name too long", 88000, [](Fixture& f) { f.host.edit = std::u16string(19, u'가'); }, u"한글 이름을", {}},
        {"name digits", 88000, [](Fixture& f) { f.host.edit = u"김1"; }, u"숫자는 쓸 수 없습니다.", {}},
        {"name banned", 88000, [](Fixture& f) { f.host.edit = u"나쁜말", f.host.banned = u"나쁜"; }, u"[나쁜]은/는", {}},
        {"name latin", 88000, [](Fixture& f) { f.host.edit = u"Kim"; }, u"한글 이름을", {}},
        {"name cancelled", 88000, nullptr, u"", {}},
        {"number", 120100, [](Fixture& f) { f.host.edit = u"07"; }, nullptr, Cat({U32(2), {7, 0}})},
        {"number 99", 120100, [](Fixture& f) { f.host.edit = u"99"; }, nullptr, Cat({U32(2), {99, 0}})},
        {"number 0", 120100, [](Fixture& f) { f.host.edit = u"0"; }, u"1 부터 99까지", {}},
        {"number 00", 120100, [](Fixture& f) { f.host.edit = u"00"; }, u"1 부터 99까지", {}},
        {"number letters", 120100, [](Fixture& f) { f.host.edit = u"a1"; }, u"1 부터 99까지", {}},
        {"number empty", 120100, [](Fixture& f) { f.host.edit = u""; }, u"1 부터 99까지", {}},
    });
    Fixture f;
    f.ctx.gradeAllowsLowerAi = false;
    // The table row covers declining the grade box; here the user accepts it, and the screen must
    // open the grade-down dialog.
    f.host.gradeDown = true;
    f.Use(270100);
    EXPECT_TRUE(f.host.gradeDownOpened);
}

// Builds an answer positioned where TmApplyItemResult expects it, at the item's own fields. The
// item code is not in the body because the tests pass it as an argument.
CInPacket Answer(Bytes const& body)
{
    // The payload starts with the message id.
    const Bytes payload = Cat({{89, 0}, body});
    CInPacket in = CInPacket::FromPayload(payload.data(), payload.size());
    // Consumes the message id; without this the first field read would start two bytes early.
    in.ReadU16();
    return in;
}

TEST(tmitems_Result, AnswersChangeEveryCopyThatHoldsThePlayer)
{
    FakeItemHost host;
    // The blocks below share these two teams and run in order, so later checks see earlier
    // changes. Only side 0 holds player 1, which lets one answer reach a copy that lacks the
    // player.
    ZRef<INSTANTTEAM> side0 = TmTestTeam({{1, 0, 0}, {2, 5}});
    ZRef<INSTANTTEAM> league = TmTestTeam({{2, 5}});
    {
        CInPacket in = Answer(Cat({U32(2), {36, 0}}));
        const STmItemResult r = TmApplyItemResult(110100, in, {side0.get(), league.get()}, host);
        EXPECT_EQ(r.result, 1);
        EXPECT_TRUE(r.sendSaveTeam && r.refreshOwn && r.clearSelection);
        // Different indices are checked in the two copies, so an answer that filled only the first
        // position code would fail here.
        EXPECT_EQ(side0->GetPlayer(2)->PositionCodes[3], 36);
        EXPECT_EQ(league->GetPlayer(2)->PositionCodes[0], 36);
    }
    {
        // A player the league team no longer holds: only side 0 changes.
        CInPacket in = Answer(Cat({U32(1), {12, 0}}));
        const STmItemResult r = TmApplyItemResult(120100, in, {side0.get(), league.get()}, host);
        EXPECT_EQ(r.number, 12);
        // The number lives in both the base and the effective stats, and both must change or the
        // two would disagree.
        EXPECT_EQ(side0->GetPlayer(1)->BaseStats.extra[0], 12);
        EXPECT_EQ(side0->GetPlayer(1)->EffectiveStats.extra[0], 12);
    }
    {
        // The count is in characters, 3 here, not in the 6 bytes that follow. A Latin name is
        // accepted, as the Korean-only rule applies to what the user types and not to the server's
        // answer.
        CInPacket in = Answer(Cat({U32(2), {3, 0, u'L', 0, u'e', 0, u'e', 0}}));
        TmApplyItemResult(88000, in, {side0.get(), league.get()}, host);
        EXPECT_EQ(side0->GetPlayer(2)->Name, ZXStringW(u"Lee"));
        EXPECT_EQ(league->GetPlayer(2)->Name, ZXStringW(u"Lee"));
    }
    {
        // 0 is a real code, the keeper's, and must be stored like any other.
        CInPacket in = Answer(Cat({U32(2), {0, 0}}));
        TmApplyItemResult(190100, in, {side0.get(), league.get()}, host);
        EXPECT_EQ(league->GetPlayer(2)->BaseStats.preferredPosition, 0);
    }
    {
        // Four days lie in the 3-5 step. One step less is 1-2, whose longest stay is 2.
        side0->GetPlayer(2)->Status.injury = 4;
        CInPacket in = Answer(U32(2));
        const STmItemResult r = TmApplyItemResult(610200, in, {side0.get()}, host);
        EXPECT_TRUE(r.refreshMatchEntry);
        EXPECT_EQ(side0->GetPlayer(2)->Status.injury, 2);
    }
    {
        side0->GetPlayer(1)->Status.fatigue = 30;
        side0->GetPlayer(1)->Status.condition = 1;
        // The whole-squad items answer with no fields, so player 1 is changed without being named.
        CInPacket in = Answer({});
        TmApplyItemResult(610500, in, {side0.get()}, host);
        EXPECT_EQ(side0->GetPlayer(1)->Status.fatigue, 0);
        // 610500 restores fatigue only, so condition stays at 1 until 690800 below raises it to 4.
        EXPECT_EQ(side0->GetPlayer(1)->Status.condition, 1);
        CInPacket in2 = Answer({});
        TmApplyItemResult(690800, in2, {side0.get()}, host);
        EXPECT_EQ(side0->GetPlayer(1)->Status.condition, 4);
    }
    {
        CInPacket in = Answer(U32(3));
        // No copies are needed: the message is built from the answer alone.
        EXPECT_EQ(TmApplyItemResult(270100, in, {}, host).message, u"난이도가 3에서 2로 하락하였습니다.");
        CInPacket drink = Answer(Cat({U32(0), U32(1)}));
        EXPECT_NE(TmApplyItemResult(470120, drink, {}, host).message.find(u"DrinkPlus"), std::u16string::npos);
        CInPacket uniform = Answer(Cat({U32(2), U32(3)}));
        // The answer's two numbers, player 2 and card value 3, are handed to the screen for its
        // result dialog, along with the request to send 179.
        const STmItemResult u = TmApplyItemResult(470200, uniform, {}, host);
        EXPECT_TRUE(u.send179);
        EXPECT_EQ(u.uniformResult, std::make_pair(2u, 3u));
    }
    {
        // Short answers throw before anything changes.
        CInPacket in = Answer(U32(2));
        // The body has the player but not the u16 position code that 110100 reads next.
        EXPECT_ANY_THROW(TmApplyItemResult(110100, in, {side0.get()}, host));
        // 36 was put there by the first block of this test, so this check depends on that block
        // having run.
        EXPECT_EQ(side0->GetPlayer(2)->PositionCodes[0], 36);
        CInPacket other = Answer({});
        // As with a use, a code the screen does not know gives result 0.
        EXPECT_EQ(TmApplyItemResult(5, other, {}, host).result, 0);
    }
    // Days 1 falls out of the lowest step to 0, 6 falls to the 3-5 step and so to 5, and 0 has no
    // step to lose.
    EXPECT_EQ(ReduceInjuryStep(1), 0);
    EXPECT_EQ(ReduceInjuryStep(6), 5);
    EXPECT_EQ(ReduceInjuryStep(0), 0);
}

// The difficulty-down answer carries the difficulty the use sent (at least
// 1); a value outside int's range or 0 refuses the answer whole, before the
// "from d to d - 1" arithmetic.
TEST(tmitems_Result, DifficultyAnswerOutsideTheSentRangeIsRefused)
{
    FakeItemHost host;
    // The rows sit on both edges of the accepted range: 1 and 0x7fffffff, the largest int, pass; 0
    // and 0x80000000, the first value beyond int, do not.
    struct Case {
        std::uint32_t d;
        int result;
        char16_t const* message;
    } const cases[] = {
        {1, 1, u"난이도가 1에서 0로 하락하였습니다."},
        {0x7fffffffu, 1, u"난이도가 2147483647에서 2147483646로 하락하였습니다."},
        {0, 0, u""},
        {0x80000000u, 0, u""},
        {0xffffffffu, 0, u""},
    };
    for (Case const& c : cases) {
        CInPacket in = Answer(U32(c.d));
        const STmItemResult r = TmApplyItemResult(270100, in, {}, host);
        EXPECT_EQ(r.result, c.result) << c.d;
        // A refused answer must leave the message empty as well as the result 0, so the screen has
        // nothing to show.
        EXPECT_EQ(r.message, c.message) << c.d;
    }
}

} // namespace
