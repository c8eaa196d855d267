#pragma once
// The co-op record popup the co-op screen opens for a seat: the member's
// name in the title, the level pane, the history of runs (the co-op page's
// panes) and the member's squad, sortable by six columns and paged by
// eleven rows. All of it comes from one user information request (49) and
// its reply (41) for that member.
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/userinforesult.h"
#include "client/screens/coop/userinfocoop.h"
#include "client/screens/team/parts/tmsort.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kCoopRecordLayout[] = u"xml\\_cooppanerecord.xml";
constexpr std::uint16_t kCoopRecordRequest = 49, kCoopRecordReply = 41;
constexpr int kCoopRecordReplyTimeoutMs = 600000;
constexpr int kCoopRecordPlayerRows = 11;

// A squad row: the player as a room player, his co-op count and whether
// the viewed user has co-op records at all.
class InstantPlayerRx : public CTRLDATA, public INSTANTPLAYER {
public:
    std::uint32_t coopCount = 0;
    std::uint32_t hasRecords = 0;
};
// 1 position code, 2 surname, 3 effective condition, 4 attribute total, 5
// the stamina field, 6 co-op count; any other column the empty text.
SSortKey GetRecordPlayerSortKey(InstantPlayerRx const& p, int column);
bool SameRecord(InstantPlayerRx const& a, InstantPlayerRx const& b);

// The squad rows of a result: players placed below code 36 (locked, in
// training and unplaced left out), highest position code first.
std::vector<InstantPlayerRx> CoopRecordSquad(SUserInfoResult const& user, bool hasRecords);

// A row's uniform card: its frame and bonus shown for a card the player
// has (-1 none), the frame's tooltip the card's effect.
void ShowCoopUniformCard(CPane* frame, CPane* bonus, INSTANTPLAYER const& p);

// 0 special mark, 1 buff mark, 2 line, 3 position, 4 name, 6 stamina,
// 7 total, 10 and 11 the availability marks, 12 card frame, 13 card bonus,
// 15 condition, 17 injury, 19 co-op count, 20 its empty form.
class CCooppaneRecordplayerlistitem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void Fill(InstantPlayerRx const& p);
};

class CCooppaneRecordplayerlist : public TSelCtrl<InstantPlayerRx> {
public:
    CCooppaneRecordplayerlist();
    // A header click: ApplySortColumn.
    void SortByColumn(int column) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    CTmSortOrder const& Order() const { return m_order; }

private:
    friend void ApplySortColumn(int kind, CCooppaneRecordplayerlist& list);
    CTmSortOrder m_order;
};
// The column's comparator toggles (descending first) and moves last; every
// comparator then sorts once, oldest first, and the list is refreshed.
void ApplySortColumn(int kind, CCooppaneRecordplayerlist& list);

// 0 text, 1-6 the sort buttons, 7 the list, 8 the pager.
class CCooppaneRecordplayer
    : public TAutoSortCtrl<CCooppaneRecordplayerlist, TAutoPrevNextCtrl<CCooppaneRecordplayerlist, CInrCtrl>, 1, 2, 3,
                           4, 5, 6> {
public:
    enum : int { kList = 7, kPager = 8 };
    CCooppaneRecordplayer();
    void Fill(SUserInfoResult const* user, bool hasRecords);
    CCooppaneRecordplayerlist* List() { return GetChild<CCooppaneRecordplayerlist>(kList); }
};

class CCooppaneRecord : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kShown = 1, kPlayers = 2, kLevels = 3, kHistory = 4, kTitle = 5, kEmptyImage = 10, kEmptyText = 11 };
    CCooppaneRecord();
    void SetSlot(std::uint8_t slot) { m_slot = slot; }
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnClose() override;
    // Reads a reply into the held result; only the requested user's fills
    // the panes.
    int OnUserInfoResult(CInPacket& packet);
    std::uint32_t Serial() const { return m_serial; }
    SUserInfoResult const& Result() const { return m_result; }

private:
    std::uint8_t m_slot = 0xFF;
    std::uint32_t m_serial = 0;
    SUserInfoResult m_result;
};

// Opens the popup for the user of a room slot; null when it did not open.
CCooppaneRecord* OpenCoopRecord(std::uint8_t slot);
