// The invitation panel's place count, candidate request and picked users.
#include "client/screens/lobby/inviteuser.h"

#include "client/bridge/gamecontext.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"

// Keeps the picked users within the place count and copies them to the game context on request.
// The count starts at 0, so Pick refuses everyone until SetMaxInvites has allowed some places.
void CInviteUser::SetMaxInvites(int places)
{
    m_places = places < 0 ? 0 : places;
    // Lowering the count drops the latest picks first: with five picked and three places, the
    // first three stay.
    while (static_cast<int>(m_picked.size()) > m_places)
        m_picked.pop_back();
    CSendPacket p(kInviteCandidatesMessage);
    p.WriteU8(1);
    p.WriteU16(0);
    SendPacket(p, kInviteCandidatesReply, kInviteCandidatesTimeoutMs);
    SetPaneText(GetChildByIndex(kInviteLimitText), LobbyFormat(kInvitePlacesText, m_places));
}

// Clears only the shown text; the picked users stay and are still stored.
void CInviteUser::ResetList() { SetPaneText(GetChildByIndex(kInvitePickedText), u""); }

bool CInviteUser::Pick(SPickedInvitee const& user)
{
    if (static_cast<int>(m_picked.size()) >= m_places)
        return false;
    for (SPickedInvitee const& p : m_picked)
        if (p.usn == user.usn)
            return false;
    m_picked.push_back(user);
    return true;
}

void CInviteUser::StoreInvitees()
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->invitees.RemoveAll();
    for (SPickedInvitee const& p : m_picked) {
        SInviteUserListItem item;
        item.usn = p.usn;
        item.name = ZXString<char16_t>(p.name.c_str());
        item.level = p.level;
        ctx->invitees.AddTail(item);
    }
}
