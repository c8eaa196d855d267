#pragma once
// Tests that read the user's league context: a context read from the test
// server's body (an empty one unless given), installed as the session's source for the
// holder's life; its squad is the test's to fill.
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"

#include <gtest/gtest.h>

#include <memory>

class ScopedTestLeagueContext {
public:
    explicit ScopedTestLeagueContext(const COBPermanentData* data, const ob2test::LeagueContextData& sent = {})
        : m_source(std::make_unique<CLeagueContextSource>(data, [] { return false; }))
    {
        const ob2test::Bytes context = ob2test::WriteLeagueContext(sent);
        CInPacket in = CInPacket::FromPayload(context.data(), context.size());
        EXPECT_TRUE(m_source->ReadAndCheck(in));
        m_previous = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = m_source.get();
    }
    ~ScopedTestLeagueContext() { CMyInfo::GetInstance()->m_league = m_previous; }
    ScopedTestLeagueContext(const ScopedTestLeagueContext&) = delete;
    ScopedTestLeagueContext& operator=(const ScopedTestLeagueContext&) = delete;

    COBLeagueContext& Context() { return *m_source->GetContext(); }

private:
    std::unique_ptr<CLeagueContextSource> m_source;
    ILeagueContextSource* m_previous = nullptr;
};
