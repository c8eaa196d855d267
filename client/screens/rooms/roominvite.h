#pragma once
// The room's invitation popup: the invitation panel sized to the room's
// free seats, its tabs by the room's game type, and the invite and cancel
// buttons.
#include "client/screens/rooms/inviteuser.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

constexpr char16_t kRoomInviteLayout[] = u"xml\\_invite.xml";
constexpr int kRoomInviteLayoutFlags = 2;

enum : int {
    kRoomInviteImage = 0,
    kRoomInvitePanel = 1,
    kRoomInviteButtons = 2,
    kRoomInviteSend = 1,
    kRoomInviteCancel = 2,
};

// What the popup reads of the room.
struct SRoomInviteSetup {
    SInviteRoom room;
    // Seats of the room's kind and set-up.
    int capacity = 0;
    // The room's flag byte: a room with one offers no channel tab.
    std::uint8_t flagByte = 0;
    // The club feature (26): the club tab.
    bool clubs = false;
};

// The set-up of the waiting room that is the main screen; false when the
// main screen is no waiting room.
bool MainScreenRoomInviteSetup(SRoomInviteSetup& setup);

class CRoomInvite : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CRoomInvite(SRoomInviteSetup setup);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CInviteUser* Panel() { return GetChild<CInviteUser>(kRoomInvitePanel); }
    // Whether the tab's button is offered.
    bool TabOffered(int tab);

private:
    CPane* TabButton(int tab);
    SRoomInviteSetup m_setup;
};

// The result of the popup's modal run when it closed after sending.
constexpr int kRoomInviteSent = 1;
