#pragma once
// The user information popup's badge page: the user's fellowship, club,
// extra and quest badges, 27 a page. On the local user's own page a double
// click makes a badge the representative one; the choice goes to the
// server (92) when the page closes.
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/freedata.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SUserInfoResult;

constexpr int kBadgeRowsPerPage = 27;
constexpr std::uint16_t kRepresentativeBadgeMessage = 92;
constexpr std::int32_t kExtraBadgeKey = 10002;

// One badge of the list: codes 1 (fellowship) and 1000 (club), or a quest
// badge of the game data's badge table.
struct BadgeItem : CTRLDATA {
    std::int32_t code = 0;
    // The quest the badge belongs to; 0 for the fellowship and club badges.
    std::int32_t questId = 0;
    bool defined = false;
    bool editable = false;
    bool representative = false;
    // The fellowship's id for the fellowship badge.
    std::uint32_t value = 0;
};
inline bool SameRecord(BadgeItem const& a, BadgeItem const& b) { return a.code == b.code && a.value == b.value; }

// What the list takes of the local user and the game data.
struct SBadgeSources {
    bool own = false;
    // The fellowship badge's id: the local membership's for the local
    // user, else the shown user's (positive, member state 3 to 5), else 0.
    std::uint32_t fellowshipId = 0;
    // Feature 26, the club model's data and a full local club membership.
    bool clubBadge = false;
    // The quest of a badge number; nullopt-like -1 when the game data has
    // no definition.
    std::function<std::int32_t(std::int32_t badge)> questOf;
};
// The list in its order: the fellowship badge always, the club badge, the
// extra badge (free data 10002), the user's badges with a definition.
std::vector<BadgeItem> BuildBadgeItems(SUserInfoResult const& user, SBadgeSources const& sources);
// The sources of the running client for a shown user.
SBadgeSources LocalBadgeSources(SUserInfoResult const& user);

// A row: 0 button, 1 representative marker, 2 picture, 3 badge image,
// 4 grade frame (nine images), 5 name.
class PUserInfoBadgeListItem : public CInrCtrl {
public:
    PUserInfoBadgeListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    std::u16string GetTooltipText() override;
    int OnPacket(int type, CInPacket& packet) override;

private:
    void ShowBadge(BadgeItem const& item);
    // The fellowship badge's look from a fellowship record; the look of no
    // fellowship for null.
    void ShowFellowship(BadgeItem const& item, Fellowship::TeamData const* team);
    BadgeItem m_item;
    bool m_hasItem = false;
};

class PUserInfoBadgeList : public TSelCtrl<BadgeItem> {
public:
    PUserInfoBadgeList();
    void SetBadges(std::vector<BadgeItem> const& items);
    // The representative choice of the row (own badges only).
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // Sends the last choice (92) once; never vetoes the close.
    int OnClose() override;
    std::int32_t ChosenCode() const { return m_chosen; }
    FreeData const& PendingRecord() const { return m_pending; }
    // Makes the item at `index` the representative badge as the double
    // click does; false when it cannot be chosen.
    bool Choose(int index);

private:
    std::int32_t m_chosen = 0;
    FreeData m_pending;
};

// The page's list (0) and its pager (1).
class PUserInfoBadge : public TAutoPrevNextCtrl<PUserInfoBadgeList, CInrCtrl> {
public:
    PUserInfoBadge();
    void SetUser(SUserInfoResult const& user);
    PUserInfoBadgeList* List();
};

// Page 2 of the popup: the badge pane at its child 1.
class CUserInfoBadges : public CInrCtrl {
public:
    CUserInfoBadges();
    PUserInfoBadge* Badges();
};
