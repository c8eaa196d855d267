#pragma once
// Quick equip: the best accessories the user owns put on the starting
// eleven (or one player) in one message 89 sub-code 22, on every slot or on
// one of the popup's four slot sets; or every accessory taken off. The
// caller writes the message id and the sub-code, lets quick equip append
// the lists and sends the message when it reports 1.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/useritems.h"
#include "platform/base/wintypes.h"

#include <cstdint>

class COBLeagueContext;
class COBPermanentData;
class CSendPacket;

// What quick equip reads of the rest of the client.
class IQuickEquipHost
{
public:
    virtual ~IQuickEquipHost() = default;
    // The user's league context; null when there is none.
    virtual const COBLeagueContext* LeagueContext() = 0;
    // Whether the game context holds the user's own record.
    virtual bool HasOwnRecord() = 0;
    // The items attached or attachable to players (64-byte entries).
    virtual const ZList<OBUserPlayerInventory>& UserItems() = 0;
    // The product may be worn at the manager level.
    virtual bool CanWearAtLevel(const SItemCatalogueEntry& product, int level) = 0;
    virtual void ShowMessage(const ZXStringW& text) = 0;
    virtual SYSTEMTIME ServerNow() = 0;
    // The static data (null: the process's).
    virtual const COBPermanentData* Data() { return nullptr; }
};

class CQuickEquip : public TAutoSingleton<CQuickEquip>
{
public:
    static constexpr int kSlots = 10;
    static constexpr int kSlotNumbers[kSlots] = {1, 2, 4, 6, 8, 10, 11, 12, 13, 14};
    static constexpr int kStarters = 11;
    static constexpr int kCopiesPerCode = 22;
    static constexpr double kMinSecondsLeft = 180;
    static constexpr std::uint32_t kNeverWorn = 610800;
    static constexpr int kKeeperSlot = 6;
    static constexpr std::int32_t kCodeOrderValue = 13; // the accessory record's first u16

    struct SAssignment
    {
        std::uint32_t itemId = 0, playerId = 0, itemCode = 0;
    };

    // host: null uses the process's (see SetHost).
    explicit CQuickEquip(IQuickEquipHost* host = nullptr) : m_host(host) {}
    static void SetHost(IQuickEquipHost* host);

    int EquipSquad(CSendPacket& out);
    int UnequipSquad(CSendPacket& out);
    int EquipPlayer(long playerId, CSendPacket& out);
    int UnequipPlayer(long playerId, CSendPacket& out);
    // Set 3, 2, 1 or 0 of the popup menu.
    int EquipPlayerSet(long playerId, int set, CSendPacket& out);

    // Ascending: the best item is the last of a sorted array.
    static bool CompareAccessoryItems(const OBUserPlayerInventory& a, const OBUserPlayerInventory& b,
                                      const SYSTEMTIME& now);

    // The lists of the last operation (for the tests and the log).
    const ZArray<OBUserPlayerInventory>& Removals() const { return m_removals; }
    const ZArray<SAssignment>& Results() const { return m_results; }
    const ZArray<OBUserPlayerInventory>& Candidates() const { return m_candidates; }

private:
    IQuickEquipHost& Host() const;
    bool BuildStartingList();
    bool CollectForSquad(bool equip);
    bool CollectForPlayer(long playerId, bool equip);
    bool Collect(bool equip);
    bool SortBySlot();
    bool Assign(const int* slots, int count);
    bool IsInUserSquad(std::uint32_t playerId) const;
    int Equip(const int* slots, int count);
    int Unequip(bool squad);
    int Write(CSendPacket& out, bool withResults) const;
    int SlotIndex(const OBUserPlayerInventory& item) const;

    IQuickEquipHost* m_host;
    ZList<long> m_starting; // the players the operation targets
    ZArray<OBUserPlayerInventory> m_removals;
    ZArray<OBUserPlayerInventory> m_candidates;
    ZArray<OBUserPlayerInventory> m_slotItems[kSlots];
    ZArray<SAssignment> m_results;
    SYSTEMTIME m_now {};
};
