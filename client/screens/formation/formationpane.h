#pragma once
// The team formation full screen (CTeamFormationPane): it hosts the
// formation screen's body as child 1, keeps the game context's room state
// current while it is shown (48 users, 49 room information, 52 ready
// states, 44 the room closed), and returns to the screen it was opened
// from; after the room closed behind the co-op screen it goes to the
// multi-play lobby instead.
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/common/partedpane.h"

constexpr char16_t kTeamFormationLayout[] = u"xml\\_teamformation.xml";
constexpr std::uint32_t kTeamFormationScreenFlags = 9;
constexpr std::uint16_t kRoomUserUpdateMessage = 48;

class CTeamFormationPane : public CPartedPane {
public:
    CTeamFormationPane();
    ~CTeamFormationPane() override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    // The main bar's back command.
    int OnAppEvent2049(std::uint32_t value) override;
    bool RoomClosed() const { return m_roomClosed; }

private:
    bool m_roomClosed = false;
    CWaitingRoomModel m_model;
};

// Opens the formation full screen over the current main screen (the one
// registered screen is reused and runs its initial update again).
CPane* OpenTeamFormationScreen();
