#pragma once
// The club's place in the league tour, as a small pane of the club pages
// (the own club's information tab, the visit popup, the skin step of the
// opening wizard): the league the club plays, its score against the
// stage's target, its record and the user's share; a member asks for the
// tour rooms every 5 s while it shows and may jump into an open room of a
// chosen size. The quick join the tour screen's rooms panel shares lives
// here too.
#include "client/data/managers/clubrecords.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

struct OBClubLeagueTour;

constexpr std::uint16_t kClubTourRoomsRequest = 272;
constexpr std::int32_t kClubTourStateTimer = PaneTimerId("utlc");
constexpr int kClubTourStatePollMs = 5000;
// The squad check before a tour room is joined or made.
constexpr int kClubTourSquadFeature = 38;

enum : int {
    kTourStateLeague = 5, kTourStateShare = 6, kTourStateScore = 7, kTourStateRecord = 8, kTourStateQuickJoin = 9
};

namespace ClubTour {
// The quick join menu's entries, and the room kind of a chosen entry (0 any
// kind: 5; 1 to 3: 2 to 4 players); -1 for a dismissed menu.
std::vector<std::u16string> QuickJoinEntries();
int QuickJoinKind(int entry);
// The squad check, the size menu under the anchor, then the first open
// room of that size entered, or "바로입장 가능한 방이 없습니다.". False when
// nothing was entered.
bool QuickJoin(CPane* anchor);
// The stage of the tour that holds the league, or null.
const OBClubLeagueTour* StageOf(std::int32_t league);
} // namespace ClubTour

class PClubLeagueTourState : public CInrCtrl {
public:
    // The record is copied; a member's pane starts asking for the rooms.
    void SetTour(bool member, const Club::SClubRoomInfo& tour);
    void SetSkinColours(int skin);
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    bool Member() const { return m_member; }

private:
    bool m_member = false;
    bool m_firstPoll = true;
    bool m_polling = false;
    Club::SClubRoomInfo m_tour;
};
