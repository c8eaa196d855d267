// The team formation full screen: room messages while shown, and the way
// back.
#include "client/screens/formation/formationpane.h"
#include "client/screens/formation/managepane.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/panes/paneman.h"

namespace {

// Does nothing while no main bar is published, so the message handlers can call it without a check
// of their own.
void RefreshFormationMainBar()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->OnUpdate();
}

// The local ZRef lets go on return. After a failed Create that drops the new pane; after a good
// one the raw pointer handed back relies on a reference held elsewhere.
CPane* NewTeamFormationPane()
{
    ZRef<CTeamFormationPane> screen = new CTeamFormationPane();
    if (!screen->Create(0))
        return nullptr;
    return screen.get();
}

} // namespace

CTeamFormationPane::CTeamFormationPane() : CPartedPane(kTeamFormationLayout, kTeamFormationScreenFlags, 0, 1)
{
    // Installed by the first screen made: until then no pane is one.
    SetPaneClassTest(EPaneClass::TeamFormation, &IsPaneOfClass<CTeamFormationPane>);
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationMain(); }, SStaticID {1});
    // The body's manage pane (the active deck list is the lobby's).
    RegisterChildCreator([]() -> CPane* { return new PManage(); }, SStaticID {1, 13});
}

CTeamFormationPane::~CTeamFormationPane() = default;

int CTeamFormationPane::OnInitialUpdate()
{
    // The same pane is opened again for later rooms. A flag left set would send the next back
    // command from the co-op screen to the multi-play lobby although that room is still open.
    m_roomClosed = false;
    return CPartedPane::OnInitialUpdate();
}

int CTeamFormationPane::OnPacket(int type, CInPacket& packet)
{
    // The base may have read part of the body before declining it, so the position is kept and
    // restored before this screen reads from the kind byte on.
    const std::uint32_t start = packet.GetReadPos();
    // The room-closed reply skips this first pass: if the base handled it here, the method would
    // return before m_roomClosed was set.
    if (type != kRoomLeaveReply && CPartedPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    CGameContext& ctx = *CGameContext::GetInstance();
    try {
        switch (type) {
        case kRoomLeaveReply:
            m_roomClosed = true;
            return CPartedPane::OnPacket(type, packet);
        case kRoomUserUpdateMessage: {
            const std::uint8_t kind = packet.ReadU8();
            if (kind == 1) {
                // Only the head of the record: seat, user, team serial,
                // league and team.
                const std::uint8_t seat = packet.ReadU8();
                const long usn = static_cast<std::int32_t>(packet.ReadU32());
                const std::uint32_t csn = packet.ReadU32();
                const std::int32_t league = static_cast<std::int32_t>(packet.ReadU32());
                const std::int32_t team = static_cast<std::int32_t>(packet.ReadU32());
                // The five fields are read before the user is added, so a body that ends early
                // throws without leaving a half-filled user behind.
                USERINFO& u = ctx.AddUser(usn);
                u.slot = seat;
                u.csn = csn;
                u.teamAttribute = league;
                u.baseTeamId = team;
            } else if (kind == 2) {
                const long usn = static_cast<std::int32_t>(packet.ReadU32());
                // Serials of 0 and below are ignored, so context entries kept under such serials
                // survive a removal message.
                if (usn > 0)
                    ctx.RemoveUser(usn);
            }
            RefreshFormationMainBar();
            return 1;
        }
        case kRoomSettingsReply:
            // The room's own reader, expedition records included.
            m_model.ReadRoomInfo(packet, ctx);
            RefreshFormationMainBar();
            return 1;
        case kRoomReadyReply: {
            const long usn = static_cast<std::int32_t>(packet.ReadU32());
            const std::uint8_t ready = packet.ReadU8();
            // A ready state for a user the context doesn't hold is dropped, yet the message still
            // counts as handled.
            if (USERINFO* u = ctx.FindUser(usn)) {
                u->ready = ready != 0;
                RefreshFormationMainBar();
            }
            return 1;
        }
        default: return 0;
        }
    } catch (ZException const&) {
        LogError("[CTeamFormationPane::OnPacket] short message %d", type);
        return 1;
    }
}

int CTeamFormationPane::OnAppEvent2049(std::uint32_t)
{
    CPaneMan* pm = CPaneMan::Published();
    CPane* before = pm ? FindFullScreenBefore(pm->GetRoot(), this) : nullptr;
    // Both conditions matter: a closed room behind another screen, or a co-op screen with its room
    // still open, takes the plain way back and keeps the users.
    if (m_roomClosed && before && IsMainScreenOf(EMainScreen::Coop, before)) {
        ChangeMainScreen(this, nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        SwitchToMultiPlayPane();
        LogInfo("[CTeamFormationPane] left for the multi-play lobby");
    } else {
        ChangeMainScreen(this, SlideInMainScreen);
        LogInfo("[CTeamFormationPane] left for the screen before");
    }
    return 1;
}

CPane* OpenTeamFormationScreen()
{
    return SwitchMainScreen(&IsPaneOfClass<CTeamFormationPane>, &NewTeamFormationPane, SlideInMainScreen, true);
}
