// The room's invitation popup: the panel's limit and tabs by the room, the
// sending and the closing.
#include "client/screens/rooms/roominvite.h"

#include "client/core/app/log.h"
#include "client/ui/panes/paneman.h"

// Shows an invitation panel in a popup and fits it to the room before the user picks. The
// constructor copies the set-up and registers the panel's creator, loading the layout looks up the
// two buttons, and the initial update then sets the invite limit and the tabs. Clicks are matched
// against the cached button panes. A send passes the panel the room and the tabs on offer and
// closes the popup if SendInvites returns true; cancel closes it at once.
CRoomInvite::CRoomInvite(CPane* parent, SRoomInviteSetup setup)
    : Base(kRoomInviteLayout, parent, kRoomInviteLayoutFlags), m_setup(setup)
{
    RegisterChildCreator(&NewPane<CInviteUser>, SStaticID {kRoomInvitePanel});
}

void CRoomInvite::OnLayoutLoaded()
{
    Base::OnLayoutLoaded();
    // A layout without the button row leaves both pointers null. OnChildBtnClicked tests the
    // clicked pane before comparing, so a null lookup never matches a null pointer.
    CPane* buttons = GetChildByIndex(kRoomInviteButtons);
    m_send = buttons ? buttons->GetChildByIndex(kRoomInviteSend) : nullptr;
    m_cancel = buttons ? buttons->GetChildByIndex(kRoomInviteCancel) : nullptr;
}

ZRef<CRoomInvite> OpenRoomInvite(CPane* parent, SRoomInviteSetup const& setup)
{
    ZRef<CRoomInvite> popup = new CRoomInvite(parent ? parent : CPaneMan::PublishedRoot(), setup);
    if (!popup->Create()) {
        LogError("[CRoomInvite] layout %s did not load", "xml\\_invite.xml");
        return nullptr;
    }
    return popup;
}

CPane* CRoomInvite::TabButton(int tab)
{
    CInviteUser* panel = Panel();
    CPane* selector = panel ? panel->GetChildByIndex(kInviteTabSelector) : nullptr;
    return selector ? selector->GetChildByIndex(tab) : nullptr;
}

bool CRoomInvite::TabOffered(int tab)
{
    CInviteUser* panel = Panel();
    return panel && panel->GetChildByIndex(kInviteTabSelector) && panel->TabOffered(tab);
}

int CRoomInvite::OnInitialUpdate()
{
    CInviteUser* panel = Panel();
    if (panel) {
        // The general limit leaves out one seat: a capacity of 8 gives 7 invitations. Game types 5
        // and 6 set it again below to capacity - 2, here 6.
        panel->SetMaxInvites(m_setup.capacity - 1);
        const auto show = [this](int tab, bool shown) {
            if (CPane* b = TabButton(tab))
                b->Show(shown ? 1 : 0, 0);
        };
        // This copies the target's position and does not swap the two buttons, so the button
        // already at that place must be hidden, as tab 0 is for type 5 and tab 1 for type 6.
        const auto moveToTab = [this](int tab, int place) {
            CPane* b = TabButton(tab);
            CPane* at = TabButton(place);
            if (!b || !at)
                return;
            int x = 0, y = 0;
            at->GetPosition(x, y);
            b->SetPosition(x, y, 0);
        };
        show(2, m_setup.flagByte == 0);
        show(3, m_setup.clubs);
        // These branches come after the two general show calls because the last call wins: type 6
        // shows tab 3 even when clubs is false, and both types hide tab 2 whatever flagByte holds.
        if (m_setup.room.gameType == 5) {
            // The club league tour invites club members only.
            show(0, false);
            show(1, false);
            show(2, false);
            moveToTab(3, 0);
            panel->ShowTab(3);
            panel->SetMaxInvites(m_setup.capacity - 2);
        } else if (m_setup.room.gameType == 6) {
            // Co-op: friends and club members.
            show(0, true);
            show(3, true);
            moveToTab(3, 1);
            panel->ShowTab(0);
            panel->SetMaxInvites(m_setup.capacity - 2);
            show(1, false);
            show(2, false);
        }
    }
    LogInfo("[CRoomInvite] shown: %d places", panel ? panel->MaxInvites() : 0);
    return Base::OnInitialUpdate();
}

int CRoomInvite::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const bool buttons = id && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kRoomInviteButtons;
    CPane* row = buttons ? GetChildByIndex(kRoomInviteButtons) : nullptr;
    CPane* button = row ? row->GetChildByIndex(CPaneID::GetIndex(id, 1)) : nullptr;
    if (button && button == m_send) {
        bool shown[kInviteTabs];
        for (int t = 0; t < kInviteTabs; ++t)
            shown[t] = TabOffered(t);
        // When SendInvites returns false the popup stays open and m_sent stays false, but the
        // click still counts as handled.
        if (CInviteUser* panel = Panel(); panel && panel->SendInvites(m_setup.room, shown)) {
            m_sent = true;
            LogInfo("[CRoomInvite] closed, invitations sent");
            Close();
        }
        return 1;
    }
    if (button && button == m_cancel) {
        LogInfo("[CRoomInvite] cancelled");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
