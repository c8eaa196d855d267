#pragma once
// The room's invitation popup: the invitation panel sized to the room's
// free seats, its tabs by the room's game type, and the invite and cancel
// buttons.
#include "client/screens/rooms/inviteuser.h"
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

// A popup, not a dialog: the room under it keeps running (its messages,
// pings and timers) while the user picks; sending or cancelling closes it.
class CRoomInvite : public TInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CRoomInvite(CPane* parent, SRoomInviteSetup setup);
    // Caches the invite and cancel buttons.
    void OnLayoutLoaded() override;
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    CInviteUser* Panel() { return GetChild<CInviteUser>(kRoomInvitePanel); }
    // Whether the tab's button is offered.
    bool TabOffered(int tab);

    // Whether the invitations went out before it closed.
    bool Sent() const { return m_sent; }

private:
    CPane* TabButton(int tab);
    SRoomInviteSetup m_setup;
    CPane* m_send = nullptr;
    CPane* m_cancel = nullptr;
    bool m_sent = false;
};

// Opens the popup under `parent` (the pane manager's root when null);
// null when its layout did not load.
ZRef<CRoomInvite> OpenRoomInvite(CPane* parent, SRoomInviteSetup const& setup);
