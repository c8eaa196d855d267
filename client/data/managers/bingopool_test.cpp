// Bingo boards, box contents, capsule machines and the badge row, read from
// bytes written field by field.
#include "client/data/managers/bingopool.h"

#include "client/core/app/nation.h"
#include "client/data/managers/serverdata.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/ui/common/handlertest_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CInPacket In(const CSendPacket& out) { return CInPacket::FromPayload(out.GetPayload(), out.GetLength()); }

SBingo Board(std::uint8_t slot, std::uint32_t firstPlayer, std::uint32_t state = 0, bool done = false)
{
    SBingo b;
    b.slot = slot;
    b.bingoId = 500 + slot;
    for (int i = 0; i < SBingo::kSquares; ++i) {
        b.playerIds[i] = firstPlayer ? firstPlayer + i : 0;
        b.squares[i] = 1000 + i;
    }
    b.state = state;
    b.done = done;
    return b;
}

// The feature switch set for one test and restored after it. The feature
// map is the edition's: without an edition set it would look for the
// program's packs, and a test process has none.
int KoreanEdition()
{
    SetNationCodeForTesting(0);
    return 0;
}

struct FeatureSwitch
{
    FeatureSwitch(int f, bool on) : edition(KoreanEdition()), feature(f), was(IsFeatureOn(f))
    {
        GetFeatureMap()->SetAt(static_cast<eFeatures>(f), on ? 1 : 0);
    }
    ~FeatureSwitch() { GetFeatureMap()->SetAt(static_cast<eFeatures>(feature), was ? 1 : 0); }
    int edition;
    int feature;
    bool was;
};

void WriteCapsule(CSendPacket& out, std::uint8_t group, std::uint8_t slot, std::uint8_t type, std::uint32_t id,
                  std::uint32_t lp, std::uint8_t extra)
{
    out.WriteU8(group);
    out.WriteU8(slot);
    out.WriteU8(type);
    out.WriteU32(id);
    out.WriteU32(lp);
    out.WriteU8(extra);
    out.WriteU16(7);
    out.WriteU16(8);
}

// Two machines: machine 0 with slots 1 and 2 (slot 2 twice), machine 1 with
// slot 5.
CSendPacket Machines(std::uint32_t firstId)
{
    CSendPacket out;
    out.WriteU32(2);
    out.WriteU32(3);
    WriteCapsule(out, 9, 1, OBCapsule::kRewardCard, firstId, 0, 4);
    WriteCapsule(out, 9, 2, OBCapsule::kRewardShopItem, firstId + 1, 1500, 6);
    WriteCapsule(out, 9, 2, OBCapsule::kRewardCard, firstId + 2, 99, 1);
    out.WriteU32(1);
    WriteCapsule(out, 3, 5, OBCapsule::kRewardNone, 0, 20, 0);
    return out;
}

} // namespace

TEST(data_bingo_Boards, WrittenBoardsReadBackAndReplaceTheList)
{
    CMyBingoPool pool;
    CSendPacket out;
    out.WriteU32(3);
    const SBingo written[] = {Board(0, 100), Board(1, 200, 0, true), Board(2, 300, 4)};
    for (const SBingo& b : written)
        SBingo::Write(out, b);
    out.WriteU32(0xBEEF);
    CInPacket in = In(out);
    pool.ReadBoards(in);
    EXPECT_EQ(in.ReadU32(), 0xBEEFu);
    ASSERT_EQ(pool.GetBoards().GetCount(), 3);
    int i = 0;
    for (const SBingo& b : pool.GetBoards()) {
        EXPECT_EQ(b.bingoId, written[i].bingoId);
        EXPECT_EQ(b.squares[10], 1010u);
        EXPECT_EQ(b.state, written[i].state);
        EXPECT_EQ(b.done, written[i].done);
        EXPECT_TRUE(SBingo::IsSameBoard(b, written[i]));
        ++i;
    }
    // Only the first is open: the second is done, the third has a state.
    EXPECT_EQ(pool.CountOpenBoards(), 1);

    CSendPacket none;
    none.WriteU32(0);
    CInPacket empty = In(none);
    pool.ReadBoards(empty);
    EXPECT_TRUE(pool.GetBoards().IsEmpty());
    EXPECT_EQ(pool.CountOpenBoards(), 0);
}

TEST(data_bingo_Boards, ShortMessageKeepsTheBoards)
{
    CMyBingoPool pool;
    CSendPacket out;
    out.WriteU32(1);
    SBingo::Write(out, Board(3, 10));
    CInPacket in = In(out);
    pool.ReadBoards(in);
    CSendPacket cut;
    cut.WriteU32(2);
    SBingo::Write(cut, Board(4, 10));
    cut.WriteU8(1);
    CInPacket bad = In(cut);
    ExpectShortRead([&] { pool.ReadBoards(bad); });
    ASSERT_EQ(pool.GetBoards().GetCount(), 1);
    EXPECT_EQ(pool.GetBoards().begin()->slot, 3);
    EXPECT_EQ(SBingo().slot, 255); // a fresh record
}

TEST(data_bingo_Boards, SameBoardComparesSlotAndPlayersOnly)
{
    SBingo a = Board(1, 40);
    SBingo b = a;
    b.bingoId = 9;
    b.squares[3] = 77;
    b.state = 2;
    b.done = true;
    EXPECT_TRUE(SBingo::IsSameBoard(a, b));
    b = a;
    b.playerIds[10] = 1;
    EXPECT_FALSE(SBingo::IsSameBoard(a, b));
    b = a;
    b.slot = 2;
    EXPECT_FALSE(SBingo::IsSameBoard(a, b));
}

TEST(data_bingo_Boards, ReadySquaresNeedASpareCardOrAnEmptySquare)
{
    CCardPool cards;
    ZList<SCard> held;
    for (std::uint32_t player : {41u, 45u}) {
        SCard c;
        c.cardId = player * 10;
        c.cardSerial = 1;
        c.playerId = player;
        c.grade = 0;
        c.remainingGames = 5;
        held.AddTail(c);
    }
    cards.AssignCards(held);

    SBingo board = Board(0, 40); // players 40 to 50
    board.playerIds[2] = 0;      // 42 replaced by an empty square
    ZList<std::uint32_t> missing;
    EXPECT_EQ(SBingo::CountReadySquares(board, cards, &missing), 3);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id : missing)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {40, 43, 44, 46, 47, 48, 49, 50}));
    EXPECT_EQ(SBingo::CountReadySquares(board, cards), 3);
    EXPECT_EQ(SBingo::CountReadySquares(Board(0, 0), cards), 11);
}

TEST(data_bingo_Boxes, BoxesByCodeWithTheirItems)
{
    BoxItemMap boxes;
    boxes.SetAt(1, ZRef<CBoxitem>(new CBoxitem)); // emptied by the read
    CSendPacket out;
    out.WriteU32(3);
    out.WriteU32(7000);
    out.WriteU8(2);
    out.WriteU32(11);
    out.WriteU32(12);
    out.WriteU32(7001);
    out.WriteU8(0);
    out.WriteU32(7000); // replaces the first box
    out.WriteU8(1);
    out.WriteU32(13);
    CInPacket in = In(out);
    ReadBoxes(boxes, in);
    EXPECT_EQ(boxes.GetCount(), 2u);
    EXPECT_FALSE(IsBoxItem(boxes, 1));
    EXPECT_TRUE(IsBoxItem(boxes, 7000));
    EXPECT_TRUE(IsBoxItem(boxes, 7001));
    EXPECT_TRUE(IsInAnyBox(boxes, 13));
    EXPECT_FALSE(IsInAnyBox(boxes, 11));
    EXPECT_FALSE(IsInAnyBox(boxes, 7001));
    EXPECT_TRUE((*boxes.Lookup(7001))->itemCodes.IsEmpty());

    CSendPacket cut;
    cut.WriteU32(1);
    cut.WriteU32(8000);
    cut.WriteU8(3);
    cut.WriteU32(1);
    CInPacket bad = In(cut);
    ExpectShortRead([&] { ReadBoxes(boxes, bad); });
    EXPECT_TRUE(IsBoxItem(boxes, 7000));
}

TEST(data_bingo_Capsules, MachinesAnswerByFirstMatchingSlot)
{
    FeatureSwitch off(CCapsuleMachineMan::kKeepTableFeature, false);
    CCapsuleMachineMan man;
    CSendPacket out = Machines(100);
    CInPacket in = In(out);
    man.ReadMachines(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(man.MachineCount(), 2);
    std::int32_t type = 0;
    std::uint32_t id = 0;
    man.FindReward(0, 2, type, id);
    EXPECT_EQ(type, OBCapsule::kRewardShopItem);
    EXPECT_EQ(id, 101u);
    EXPECT_EQ(man.GetBonusLP(0, 2), 1500u);
    EXPECT_EQ(man.GetExtraValue(0, 2), 6);
    man.FindReward(1, 5, type, id);
    EXPECT_EQ(type, OBCapsule::kRewardNone);
    EXPECT_EQ(man.GetBonusLP(1, 5), 20u);
    man.FindReward(0, 5, type, id);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(id, 0u);
    man.FindReward(2, 1, type, id);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(man.GetBonusLP(2, 1), 0u);
    EXPECT_EQ(man.GetExtraValue(0, 9), 0);
}

TEST(data_bingo_Capsules, TableKeptWhenFeature27IsOn)
{
    CCapsuleMachineMan man;
    {
        FeatureSwitch off(CCapsuleMachineMan::kKeepTableFeature, false);
        CSendPacket out = Machines(100);
        CInPacket in = In(out);
        man.ReadMachines(in);
    }
    FeatureSwitch on(CCapsuleMachineMan::kKeepTableFeature, true);
    CSendPacket next = Machines(900);
    CInPacket in = In(next);
    man.ReadMachines(in);
    EXPECT_EQ(in.GetRemaining(), next.GetLength()); // nothing read
    std::int32_t type = 0;
    std::uint32_t id = 0;
    man.FindReward(0, 1, type, id);
    EXPECT_EQ(id, 100u);
}

TEST(data_bingo_Capsules, ShortListKeepsTheTable)
{
    FeatureSwitch off(CCapsuleMachineMan::kKeepTableFeature, false);
    CCapsuleMachineMan man;
    CSendPacket out = Machines(100);
    CInPacket in = In(out);
    man.ReadMachines(in);
    CSendPacket cut;
    cut.WriteU32(1);
    cut.WriteU32(2);
    WriteCapsule(cut, 1, 1, 1, 555, 0, 0);
    CInPacket bad = In(cut);
    ExpectShortRead([&] { man.ReadMachines(bad); });
    std::int32_t type = 0;
    std::uint32_t id = 0;
    man.FindReward(0, 1, type, id);
    EXPECT_EQ(id, 100u);
    EXPECT_EQ(man.MachineCount(), 2);
}

TEST(data_bingo_Badges, NameOfTheEntrysQuest)
{
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    QUEST_INFO& q = store->m_quests.GetOrAdd(6100);
    q.id = 6100;
    q.title = u"첫 승리";
    BadgeItem item;
    EXPECT_TRUE(BadgeItem::GetBadgeName(item, store.get()).IsEmpty());
    SBadgeEntry entry {31, 6100};
    item.entry = &entry;
    EXPECT_EQ(std::u16string(BadgeItem::GetBadgeName(item, store.get()).c_str()), u"첫 승리");
    entry.questId = 6101;
    EXPECT_TRUE(BadgeItem::GetBadgeName(item, store.get()).IsEmpty());
}
