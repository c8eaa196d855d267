#pragma once
// Another manager's team on a small pitch, as the user information's basic
// tab shows it: his first tactic set's formation name and one marker per
// starter with name, position, overall, card frame and the state of his
// uniform card. The team is rebuilt from the user record; nothing is sent.
#include "client/core/framework/zref.h"
#include "client/data/managers/instantteam.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>

struct SUserInfoResult;

// What a marker's click opens: the card detail dialog of the player's card
// kind for the shown user (none set: the detail dialog by the kind).
using UserInfoCardDetailOpener = std::function<void(INSTANTPLAYER const& player, std::uint32_t userSerial)>;
void SetUserInfoCardDetailOpener(UserInfoCardDetailOpener opener);

// The item's place from a player's point on the view's pitch: 60 left and
// 34 up of it (44 for the goalkeeper); its overall shows right of the
// marker (child 3) from this height on, left (child 2) above it.
constexpr int kUifItemShiftX = 60, kUifItemShiftY = 34, kUifKeeperShiftY = 44, kUifLowerHalfY = 100;
// The formation board's coordinates to the view's pitch: its length along
// the pitch is this many board units.
constexpr int kUifBoardLength = 540;

// Children: 0 the marker (its looks by the position's line), 1 the name,
// 2 and 3 the overall (one shown, on either side of the marker), 4 the
// uniform card's frame (its tooltip tells the card's state), 5 the card's
// bonus, 6 the position.
class PUserInfoFormationListItem : public CInrCtrl {
public:
    enum : int { kMarker = 0, kName = 1, kOverallLeft = 2, kOverallRight = 3, kFrame = 4, kBonus = 5, kPosition = 6 };
    // player null or without an id: hidden. (x, y): the player's point on
    // the view's pitch, whose origin the list shares.
    void SetPlayer(INSTANTPLAYER const* player, int total, int x, int y, std::uint32_t userSerial);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t Shown() const { return m_player.PlayerId; }

private:
    INSTANTPLAYER m_player;
    std::uint32_t m_userSerial = 0;
};

// Eleven items, one per formation place, over the pitch whose extent the
// layout gives the list.
class PUserInfoFormationList : public CInrCtrl {
public:
    static constexpr int kItems = 11;
    PUserInfoFormationList();
    PUserInfoFormationListItem* Item(int i) { return GetChild<PUserInfoFormationListItem>(i); }
};

// Children: 0 the pitch, 1 the list (over the pitch, its width the
// board's length), 2 the formation's name.
class PUserInfoFormation : public CInrCtrl {
public:
    enum : int { kPitch = 0, kList = 1, kName = 2 };
    PUserInfoFormation();
    void SetUser(SUserInfoResult const& user);
    INSTANTTEAM const* Team() const { return m_team.get(); }
    PUserInfoFormationList* List() { return GetChild<PUserInfoFormationList>(kList); }

private:
    void FillList();

    ZRef<INSTANTTEAM> m_team;
    std::uint32_t m_userSerial = 0;
};

// Beside a visible user-information formation panel (another user's
// squad) the attribute panes stay read only, whatever the main screen.
void RegisterUserInfoRaiseBlock();
