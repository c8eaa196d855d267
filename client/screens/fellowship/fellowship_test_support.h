#pragma once
// Shared by the fellowship lobby's tests: the sample layouts with the
// fellowship screen registered, the local user as csn 68302 (a member of
// the road's first sample fellowship where a test makes him one), season 3
// running on the server's day, the notices not yet shown; and the road's
// answers delivered as the client takes them.
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/switches.h"
#include "tools/testserver/core/wire.h"

#include <memory>

class FellowshipSuite : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterFellowshipScreen();
        CMyInfo* me = CMyInfo::GetInstance();
        saved = std::move(me->m_user);
        me->m_user = std::make_unique<SMyUserRecord>();
        me->m_user->userId = 68302;
        FellowshipNoticeFlags() = {};
        host.server = MakeSystemTime(2027, 3, 10, 12, 0, 0, 0);
    }
    void TearDown() override
    {
        CFellowshipClient::GetInstance()->SetMember(Fellowship::Member {});
        CFellowshipClient::GetInstance()->ResetSeasonData();
        CMyInfo::GetInstance()->m_user = std::move(saved);
        FellowshipNoticeFlags() = {};
        LobbySuite::TearDown();
    }
    CFellowship* Open() { return dynamic_cast<CFellowship*>(SwitchToFellowship()); }
    // The local user's member record: in the fellowship with the grade.
    static void SetOwnMember(std::uint32_t fellowship, int grade)
    {
        Fellowship::Member own;
        own.memberId = fellowship;
        own.grade = grade;
        CFellowshipClient::GetInstance()->SetMember(own);
    }
    // A message of the road as the pane (and, with `tree`, its subtree,
    // children first) gets it.
    void Deliver(CPane* pane, const ob2test::OutMessage& m, bool tree = false)
    {
        CSendPacket p;
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in = Incoming(p);
        const std::uint16_t id = static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8);
        if (tree)
            pm->DispatchPacket(id, in, pane);
        else
            pane->OnPacket(id, in);
    }
    std::unique_ptr<SMyUserRecord> saved;
};
