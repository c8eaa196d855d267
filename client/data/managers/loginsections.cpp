// The login data's sections read into their models.
#include "client/data/managers/loginsections.h"

#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendstore.h"
#include "client/data/rules/card.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"

// TakeServerRecord reports in `used` how many bytes the record took, and the read position moves
// by that much, so the next section starts right behind it.
void ReadServerOptions(CInPacket& in)
{
    std::size_t used = 0;
    // The throw comes before the position moves and before the dynamic options are reverted.
    if (!CClientOptions::TakeServerRecord(in.GetData() + in.GetReadPos(), in.GetRemaining(), used))
        throw ZException(38);
    in.SetReadPos(in.GetReadPos() + static_cast<std::uint32_t>(used));
    CClientOptions::RevertDynamic();
    // With no live options object there is nothing to apply, and the revert alone is enough.
    if (CDynOptions* live = CDynOptions::Instance())
        live->Apply();
}

void CClientLoginSections::ReadOptions(CInPacket& in) { ReadServerOptions(in); }

void CClientLoginSections::ReadCardPool(CInPacket& in) { CMyCardPool::GetInstance()->ReadCards(in); }

void CClientLoginSections::ReadManagerList(CInPacket& in) { CMyBingoPool::GetInstance()->ReadBoards(in); }

// The section fills the friend list and rebuilds the friend store from it
// (which asks the server for each friend's presence: 20 and 49).
void CClientLoginSections::ReadFriendList(CInPacket& in)
{
    // The :: on the call below is needed: the plain name would find this one-argument member,
    // which hides the free two-argument reader.
    CFriendList* list = CFriendList::GetInstance();
    ::ReadFriendList(in, *list);
    FriendStore().LoadFriends(*list);
}

void CClientLoginSections::ReadFellowship(CInPacket& in, bool present)
{
    // An absent member takes no bytes, and the default one set here replaces what an earlier login
    // left. If Read throws, SetMember is not reached.
    Fellowship::Member member;
    if (present)
        member.Read(in);
    CFellowshipClient::GetInstance()->SetMember(member);
}

// Without the :: this would call itself without end.
bool CClientLoginSections::IsFeatureOn(int feature) { return ::IsFeatureOn(feature); }
