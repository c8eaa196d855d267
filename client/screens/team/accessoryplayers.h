#pragma once
// The equipment popup's player list (the squad in line-up order under the
// titles starters, substitutes and training players, each player with his
// accessories as small icons) and its quick-equip menu: equip-all and
// take-off-all for the squad on the starters' title, equip all, equip for
// the line or take off all for one player. Each batch first asks for the
// server's clock (283) and goes out as 89/22 when the clock (338) comes.
#include "client/screens/team/accessorymanage.h"
#include "client/ui/controls/scrollparent.h"

#include <cstdint>
#include <string>

// The starters' title, the substitutes' and the training players'.
enum : std::uint8_t { kRowPlayer = 0, kRowStarters = 1, kRowSubstitutes = 2, kRowTraining = 3 };
constexpr std::int32_t kLineupSubstitute = 32, kLineupLocked = 36, kLineupTraining = 37;
constexpr int kPlayerListRows = 14;
// The quick-equip menu beside the selected row.
constexpr int kQuickMenuOffsetX = 733, kQuickMenuRowHeight = 33, kQuickMenuOffsetY = 60;

struct SPlayerSimpleData : CTRLDATA {
    std::int32_t player = 0;
    std::int32_t lineup = 0;
    std::int32_t position = 0;
    std::uint8_t kind = kRowPlayer;
    bool operator==(SPlayerSimpleData const& o) const
    {
        return player == o.player && lineup == o.lineup && position == o.position && kind == o.kind;
    }
};
inline bool SameRecord(SPlayerSimpleData const& a, SPlayerSimpleData const& b) { return a == b; }

// The list's records for a squad instance (arranged for tactic set 0).
std::vector<SPlayerSimpleData> PlayerListRecords(INSTANTTEAM const& team);

// One small icon of a player row.
class PAccessoryManageSmallItemListItem : public CInrCtrl {
public:
    PAccessoryManageSmallItemListItem();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    SAccessoryItem const& Item() const { return m_item; }
    // "teammanagement\new\" + the kind's icon + "" (worn) or "1" (placeholder).
    static std::u16string ImageBase(SAccessoryItem const& item, int kind);

private:
    std::uint32_t RowPlayer();
    SAccessoryItem m_item;
};

class PAccessoryManageSmallItemList : public TSelCtrl<SAccessoryRow> {
public:
    PAccessoryManageSmallItemList();
    void Fill(std::uint32_t player);
    std::uint32_t Player() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};

class PAccessoryManagePlayerListItemSubtitle : public CInrCtrl {
public:
    PAccessoryManagePlayerListItemSubtitle();
};

class PAccessoryManagePlayerListItemDetail : public CInrCtrl {
public:
    enum : int { kFirstLine = 0, kLineImage = 4, kPosition = 5, kName = 6, kItems = 7, kQuick = 8 };
    PAccessoryManagePlayerListItemDetail();
    void Fill(SPlayerSimpleData const& record);
    // The row's look for a button state: bright on 2-5.
    void Colour(int state);
};

class PAccessoryManagePlayerListItem : public CInrCtrl {
public:
    enum : int { kSubtitle = 0, kDetail = 1, kEquipAll = 2, kUnequipAll = 3, kHelp = 4 };
    PAccessoryManagePlayerListItem();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    SPlayerSimpleData const& Record() const { return m_record; }
    int PendingMode() const { return m_mode; }

private:
    SPlayerSimpleData m_record;
    int m_mode = 0;
};

class PAccessoryManagePlayerList : public TScrollableSelCtrl<SPlayerSimpleData> {
public:
    PAccessoryManagePlayerList();
    void Fill(INSTANTTEAM const* team);
    void SelectPlayer(std::uint32_t player);
    int OnChildCheckChanged(CPaneID* id, std::intptr_t state) override;
};

// The list (0), the track (1), up (2), down (3), the thumb (4).
class PAccessoryManageAllPlayer
    : public TScrollParent<CInrCtrl, PAccessoryManagePlayerList, 2, 3, 4, 0> {
public:
    PAccessoryManageAllPlayer();
    PAccessoryManagePlayerList* List() { return ScrollList(); }
};

// The quick-equip menu: background (0), equip all (1), equip for the line
// (2), take off all (3).
class PQuickEquipPopupMenu : public TSwallowPane<CInrCtrl> {
public:
    enum : int { kEquipAll = 1, kEquipLine = 2, kUnequipAll = 3 };
    PQuickEquipPopupMenu();
    void SetUp();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    bool Found() const { return m_found != 0; }
    std::uint32_t Player() const { return m_player; }
    int Line() const { return m_line; }
    int PendingMode() const { return m_mode; }
    // The line button's text and tooltip.
    static std::u16string LineText(int line);
    static std::u16string LineTooltip(int line);

private:
    int m_mode = 0;
    std::int32_t m_found = 0;
    std::uint32_t m_player = 0;
    int m_line = 0;
};
