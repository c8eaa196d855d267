#pragma once
// The login data's sections that belong to other models of the client, read
// into those models: the server's option record, the card pool, the bingo
// boards, the friend list and the user's fellowship member.
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"

class CInPacket;

// The server's option record into the saved options, then the dynamic
// options reverted and the live ones applied; the one reader of this
// record for the login reply and the lobby entry. Throws 38 when the
// record does not parse.
void ReadServerOptions(CInPacket& in);

class CClientLoginSections : public ILoginSections
{
public:
    void ReadOptions(CInPacket& in) override;
    void ReadCardPool(CInPacket& in) override;
    void ReadManagerList(CInPacket& in) override;
    void ReadFriendList(CInPacket& in) override;
    void ReadFellowship(CInPacket& in, bool present) override;
    bool IsFeatureOn(int feature) override;
};
