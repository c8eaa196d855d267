#pragma once
// The user's bingo boards, as the server sends them in the login data and
// in their own message; the contents of the item boxes; the capsule
// machines of the probability capsule screens; the badge list's row.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/criticalsection.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>

class CInPacket;
class CSendPacket;
class CCardPool;
class COBPermanentData;
struct CBoxitem;

struct SBingo
{
    static constexpr int kSquares = 11;
    std::uint8_t slot = 255;
    std::uint32_t bingoId = 0;
    std::uint32_t playerIds[kSquares] = {};
    std::uint32_t squares[kSquares] = {};
    std::uint32_t state = 0;
    bool done = false;
    // Still played: state 0 and not done.
    bool IsOpen() const { return state == 0 && !done; }

    // The fields in the order the boards are read (the bingo screens'
    // requests carry a board).
    static void Write(CSendPacket& out, const SBingo& board);
    // Same slot and the same eleven players; the rest is not compared.
    static bool IsSameBoard(const SBingo& a, const SBingo& b);
    // The squares whose player is 0 or has a spare card in the pool; the
    // other squares' player ids go to `missing` when it is given.
    static int CountReadySquares(const SBingo& board, CCardPool& cards, ZList<std::uint32_t>* missing = nullptr);
};

class CMyBingoPool : public TAutoSingleton<CMyBingoPool>
{
public:
    CMyBingoPool() = default;
    // Replaces the boards with those of the message: a u32 count and per
    // board: u8 slot, u32 bingo id, eleven u32 player ids, eleven u32 square
    // values, u32 state, u8 done. A short message throws 38 and leaves the
    // boards as they were.
    void ReadBoards(CInPacket& in);
    const ZList<SBingo>& GetBoards() const { return m_boards; }
    // The boards with state 0 that are not done (the main bar shows it).
    int CountOpenBoards() const;

private:
    ZList<SBingo> m_boards;
};

// The box map by box item code (CBoxItemMap::m_boxes), read from the login
// reply while this switch is on.
constexpr int kBoxListFeature = 16;
using BoxItemMap = ZMap<long, ZRef<CBoxitem>, long>;
// Empties the map, then a u32 count and per box u32 code, u8 item count and
// that many u32 item codes; a later box with the same code replaces an
// earlier one. A short message throws 38 and leaves the map as it was.
void ReadBoxes(BoxItemMap& boxes, CInPacket& in);
bool IsBoxItem(const BoxItemMap& boxes, long code);
// Some box holds the item code.
bool IsInAnyBox(const BoxItemMap& boxes, long itemCode);

// One capsule of a machine.
struct OBCapsule
{
    enum : std::int32_t
    {
        kRewardNone = 0,
        kRewardCard = 1,
        kRewardShopItem = 2,
    };
    std::int32_t rewardType = kRewardNone;
    std::uint32_t rewardId = 0;
    std::uint8_t group = 0;
    std::uint8_t slot = 0;
    std::uint32_t bonusLP = 0;
    std::int32_t extra = 0;
    std::uint16_t values[2] = {};
};

// The capsule machines: per machine index its capsules in wire order.
class CCapsuleMachineMan : public TAutoSingleton<CCapsuleMachineMan>
{
public:
    // The switch under which the machines are not read from the screens'
    // replies.
    static constexpr int kKeepTableFeature = 27;

    CCapsuleMachineMan() = default;
    // With the switch off: the table is emptied, then a u32 machine count
    // and per machine a u32 capsule count and the capsules (u8 group, u8
    // slot, u8 reward type, u32 reward id, u32 bonus LP, u8 extra, u16,
    // u16). With it on nothing is read. A short message throws 38 and
    // leaves the table as it was.
    void ReadMachines(CInPacket& in);
    // The first capsule of the machine with that slot: its reward type and
    // id; -1 and 0 when there is none.
    void FindReward(std::uint8_t machine, std::uint8_t slot, std::int32_t& type, std::uint32_t& id);
    std::uint32_t GetBonusLP(std::uint8_t machine, std::uint8_t slot);
    std::int32_t GetExtraValue(std::uint8_t machine, std::uint8_t slot);
    int MachineCount();

private:
    const OBCapsule* Find(std::uint8_t machine, std::uint8_t slot) const;
    CCriticalSectionOwner m_lock;
    ZMap<unsigned char, ZList<OBCapsule>, unsigned char> m_machines;
};

// The badge entry a badge row shows: the badge id, then the quest whose
// name is the badge's name.
struct SBadgeEntry
{
    std::uint32_t badgeId = 0;
    std::int32_t questId = 0;
};

struct BadgeItem : CTRLDATA
{
    const SBadgeEntry* entry = nullptr;
    // The name of the entry's quest; empty without an entry or quest.
    static ZXStringW GetBadgeName(const BadgeItem& item, const COBPermanentData* data = nullptr);
};
