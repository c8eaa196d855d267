// The bingo boards, the item boxes, the capsule machines and the badge row.
#include "client/data/managers/bingopool.h"

#include "client/data/managers/serverdata.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <utility>

namespace {
constexpr std::uint32_t kBoardWireBytes = 1 + 4 + 4 * SBingo::kSquares * 2 + 4 + 1;
constexpr std::uint32_t kBoxMinBytes = 4 + 1;
constexpr std::uint32_t kCapsuleWireBytes = 1 + 1 + 1 + 4 + 4 + 1 + 2 + 2;
} // namespace

void SBingo::Write(CSendPacket& out, const SBingo& board)
{
    out.WriteU8(board.slot);
    out.WriteU32(board.bingoId);
    for (std::uint32_t id : board.playerIds)
        out.WriteU32(id);
    for (std::uint32_t v : board.squares)
        out.WriteU32(v);
    out.WriteU32(board.state);
    out.WriteU8(board.done ? 1 : 0);
}

bool SBingo::IsSameBoard(const SBingo& a, const SBingo& b)
{
    if (a.slot != b.slot)
        return false;
    for (int i = 0; i < kSquares; ++i)
        if (a.playerIds[i] != b.playerIds[i])
            return false;
    return true;
}

int SBingo::CountReadySquares(const SBingo& board, CCardPool& cards, ZList<std::uint32_t>* missing)
{
    int ready = 0;
    for (std::uint32_t id : board.playerIds) {
        SCard spare;
        if (id == 0 || cards.FindSpareCard(id, spare))
            ++ready;
        else if (missing)
            missing->AddTail(id);
    }
    return ready;
}

void CMyBingoPool::ReadBoards(CInPacket& in)
{
    // Read aside: a message that ends early must not cost the boards held.
    ZList<SBingo> boards;
    const std::uint32_t count = in.ReadBoundedCount(4, kBoardWireBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        SBingo b;
        b.slot = in.ReadU8();
        b.bingoId = in.ReadU32();
        for (std::uint32_t& id : b.playerIds)
            id = in.ReadU32();
        for (std::uint32_t& v : b.squares)
            v = in.ReadU32();
        b.state = in.ReadU32();
        b.done = in.ReadU8() != 0;
        boards.AddTail(b);
    }
    m_boards = std::move(boards);
}

int CMyBingoPool::CountOpenBoards() const
{
    int n = 0;
    for (const SBingo& b : m_boards)
        if (b.IsOpen())
            ++n;
    return n;
}

void ReadBoxes(BoxItemMap& boxes, CInPacket& in)
{
    BoxItemMap read;
    const std::uint32_t count = in.ReadBoundedCount(4, kBoxMinBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const long code = static_cast<std::int32_t>(in.ReadU32());
        ZRef<CBoxitem> box(new CBoxitem);
        const std::uint32_t items = in.ReadBoundedCount(1, 4);
        for (std::uint32_t k = 0; k < items; ++k)
            box->itemCodes.AddTail(static_cast<std::int32_t>(in.ReadU32()));
        read.SetAt(code, box);
    }
    boxes = read;
}

bool IsBoxItem(const BoxItemMap& boxes, long code) { return boxes.Lookup(code) != nullptr; }

bool IsInAnyBox(const BoxItemMap& boxes, long itemCode)
{
    for (auto& p : boxes)
        if (p.value && p.value->itemCodes.Find(itemCode))
            return true;
    return false;
}

void CCapsuleMachineMan::ReadMachines(CInPacket& in)
{
    if (IsFeatureOn(kKeepTableFeature))
        return;
    CCriticalSectionScope hold(m_lock);
    ZMap<unsigned char, ZList<OBCapsule>, unsigned char> read;
    const std::uint32_t machines = in.ReadBoundedCount(4, 4);
    for (std::uint32_t i = 0; i < machines; ++i) {
        ZList<OBCapsule>& list = read.GetOrAdd(static_cast<unsigned char>(i));
        list.RemoveAll();
        const std::uint32_t n = in.ReadBoundedCount(4, kCapsuleWireBytes);
        for (std::uint32_t k = 0; k < n; ++k) {
            OBCapsule c;
            c.group = in.ReadU8();
            c.slot = in.ReadU8();
            c.rewardType = in.ReadU8();
            c.rewardId = in.ReadU32();
            c.bonusLP = in.ReadU32();
            c.extra = in.ReadU8();
            c.values[0] = in.ReadU16();
            c.values[1] = in.ReadU16();
            list.AddTail(c);
        }
    }
    m_machines = read;
}

const OBCapsule* CCapsuleMachineMan::Find(std::uint8_t machine, std::uint8_t slot) const
{
    const ZList<OBCapsule>* list = m_machines.Lookup(machine);
    return list ? list->FindIf([&](const OBCapsule& c) { return c.slot == slot; }) : nullptr;
}

void CCapsuleMachineMan::FindReward(std::uint8_t machine, std::uint8_t slot, std::int32_t& type, std::uint32_t& id)
{
    CCriticalSectionScope hold(m_lock);
    const OBCapsule* c = Find(machine, slot);
    type = c ? c->rewardType : -1;
    id = c ? c->rewardId : 0;
}

std::uint32_t CCapsuleMachineMan::GetBonusLP(std::uint8_t machine, std::uint8_t slot)
{
    CCriticalSectionScope hold(m_lock);
    const OBCapsule* c = Find(machine, slot);
    return c ? c->bonusLP : 0;
}

std::int32_t CCapsuleMachineMan::GetExtraValue(std::uint8_t machine, std::uint8_t slot)
{
    CCriticalSectionScope hold(m_lock);
    const OBCapsule* c = Find(machine, slot);
    return c ? c->extra : 0;
}

int CCapsuleMachineMan::MachineCount()
{
    CCriticalSectionScope hold(m_lock);
    return static_cast<int>(m_machines.GetCount());
}

ZXStringW BadgeItem::GetBadgeName(const BadgeItem& item, const COBPermanentData* data)
{
    if (!item.entry)
        return ZXStringW();
    if (!data)
        data = GetPermanentData();
    const QUEST_INFO* quest = data ? data->FindQuestInfo(item.entry->questId) : nullptr;
    return quest ? quest->title : ZXStringW();
}
