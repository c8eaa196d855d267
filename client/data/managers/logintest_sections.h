/*
 * Stands in for both the login's section readers and its league context, so a login read can be
 * tested without the real models. Each section reader takes one u32 from the packet through Tag
 * and appends it to `read`, which then shows which sections were read and in what order. The
 * league queries take nothing from the packet and give fixed empty answers, apart from those
 * steered by the public fields. The list is never emptied here, so a test that reads several
 * logins clears it in between.
 */
#pragma once
// For tests and fuzz targets: the login data's sections that other parts of
// the client read, each standing in as one u32 tag (the test server's
// WriteLoginData writes the same tags), recorded in the order read.
#include "client/data/managers/session.h"
#include "client/net/packet.h"

#include <cstdint>
#include <vector>

class CTagLoginSections : public ILoginSections, public ILeagueContextSource
{
public:
    std::vector<std::uint32_t> read;
    // The verdict ReadAndCheck returns; its tag is taken and recorded either way.
    bool checkPasses = true;
    bool hasTeam = true;
    // Reported only while hasTeam is true; otherwise the team id is 0.
    std::int32_t team = 7;
    // An absent fellowship member is recorded as tag 0.
    bool recordAbsentFellowship = false;

    void Tag(CInPacket& in) { read.push_back(in.ReadU32()); }
    void ReadOptions(CInPacket& in) override { Tag(in); }
    void ReadCardPool(CInPacket& in) override { Tag(in); }
    void ReadManagerList(CInPacket& in) override { Tag(in); }
    void ReadFriendList(CInPacket& in) override { Tag(in); }
    void ReadFellowship(CInPacket& in, bool present) override
    {
        // An absent member has no bytes in the packet, so nothing may be read for it.
        if (present)
            Tag(in);
        else if (recordAbsentFellowship)
            read.push_back(0);
    }
    bool IsFeatureOn(int) override { return false; }
    bool ReadAndCheck(CInPacket& in) override
    {
        Tag(in);
        return checkPasses;
    }
    bool HasTeam() override { return hasTeam; }
    void RestoreSeasons() override {}
    void ReadTrader(CInPacket& in) override { Tag(in); }
    std::int16_t GetCurrentRound() override { return 0; }
    std::uint8_t grade = 0;
    std::uint8_t GetLeagueGrade() override { return grade; }
    std::int32_t GetTeamId() override { return hasTeam ? team : 0; }
    const OBCupSchedule* GetCupSchedule(int) override { return nullptr; }
    bool FindCupDay(int, std::int32_t, std::int32_t&) override { return false; }
    std::int32_t GetRoundBase() override { return 0; }
    int GetCupKind() override { return 0; }
    std::int32_t GetCupCount() override { return 0; }
    bool FindDataRecord(std::int32_t, std::int32_t&) override { return false; }
    void SetQuest(const QuestRecord&) override {}
    const QuestRecord* FindQuest(std::int32_t) override { return nullptr; }
    void SetFreeData(const FreeData&) override {}
    const FreeData* FindFreeData(std::int32_t) override { return nullptr; }
    std::int16_t GetCupDay() override { return 0; }
    bool GetPlayerLeagueRecord(std::uint32_t, OBPlayerLeagueRecord&) override { return false; }
    void SetPlayerLeagueRecord(std::uint32_t, const OBPlayerLeagueRecord&) override {}
    bool FindEvent(SEvent&) override { return false; }
};
