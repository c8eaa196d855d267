#pragma once
// The match set-up from the client's match record and the results back into
// it. The match flow calls the set-up callback at fixed points of a match:
// ApplySetup once (match-level settings, clamps written back into the
// record), ApplyKits per team (which loads every player through
// ApplyPlayers), ApplyTextures after both teams, and MatchFinished at the
// end or instead of the remaining steps when a step failed. The callback
// fills the match flow's team blocks and, beside them, the engine's team
// objects and engine players with what the blocks do not hold.
#include "engine/interface/parmatch.h"
#include "engine/sim/game/recordprovider.h"
#include "engine/sim/game/teamdata.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace GWC {

// Match failure codes (also the record's status word).
enum MatchFailure : std::int32_t {
    kFailNone = 0,
    kFailSituation = 1,
    kFailHomeTooManyPlayers = 2,
    kFailAwayTooManyPlayers = 3,
    kFailPositionOrder = 6,
};

// The match-level facts the match flow keeps.
struct MatchDescription {
    std::int32_t numSubs;
    std::int32_t importance;
    std::uint8_t international;
    std::int32_t ballType;
    std::int32_t stadiumSize;
    std::uint8_t smallStadium, homeGround;
    std::string stadiumName;
    std::uint8_t friendly, derby, bigGame;
    std::string title;
    std::int32_t rivalry[5];
    std::string competition1, competition2;
    std::int32_t trophyAssetId;
    std::uint8_t cup, final, firstInTournament, awayGoalRule;
    std::int32_t legNumber, numLegs;
    std::int32_t extraWords[3];
    std::uint8_t extraFlag;
    std::int32_t referee;
    std::string refereeName;
};

// The engine's team object beside the match flow's team block.
struct TeamObject {
    Tarn::SItem items[4];
    std::int32_t dekeSlots[4];
    std::int32_t dekeCoolTime, dekePenalty;
    std::int32_t playerCount;
    std::int32_t dbId, assetId, ballType;
    std::string name, shortName;
    std::int32_t leagueId, speechLanguage, genericKitId, countryId, simRank, chemistry;
    std::uint8_t licensedBanner;
    std::int32_t words12270[4];
    std::int32_t captainId;
    std::int32_t formationIndex;
    // Two instruction tables of seven values, by category.
    std::int32_t instructions[2][7];
    std::int32_t clearedWord;
    std::int32_t mentalityWords[3];
    bool userTeam;
    std::int32_t points, rank;
    std::int32_t leagueWords[5];
    std::uint8_t clearedFlag;
    std::int32_t resultWords[15];
    std::int32_t clearedWord2;
    std::uint8_t stats[2][100];
};

// The engine player beside the match flow's player entry.
struct EnginePlayer {
    std::int32_t dbId;
    std::uint8_t ejected, onPitch, clearedFlag;
    std::int32_t position, preferredPosition, markedPlayer, lookValue, assetId;
    std::string names[4];
    std::string splitNames[2];
    bool split;
    std::int32_t entitlementCount;
    std::int32_t entitlements[10];
    std::uint8_t ownHeadSwitch;
    std::int32_t faceSmall[11], faceLarge[11];
    std::int32_t looks64[4];   // look 0x64 to 0x70
    std::int32_t looks74[7];   // look 0x74 to 0x8C
    std::int32_t looks94[6];   // look 0x94 to 0xA8
    std::int32_t weight, height, age, rosterType;
    std::uint8_t injured, leftFooted, suspended;
    std::int32_t initialMorale, morale, initialFatigue, fatigue, initialRedCards;
    std::uint8_t initialInjured;
    std::int32_t attributesA[37], attributesB[37];
    std::int32_t baseAttributes[36];
    std::int32_t attribute36;
    std::int32_t clearedField;
    std::int32_t celebration, yellowCards, redCards, seasonGoals, cupGoals, foulsAgainst;
    std::uint8_t firstAppearance;
    float derived[9];
    // The statistics the results copy back (player.playerStats).
    Tarn::SPlayerStats stats;
    std::int32_t injuredPart, ejectedGameTime, injurySeverity;
};

// What the match flow holds when the results are collected.
struct MatchResultsState {
    std::uint8_t forfeited;
    std::int32_t gameSeconds;
    std::uint8_t extraTime, penaltyKicks;
    std::int32_t counters[7];
    std::int32_t listA[40][7];
    std::int32_t listB[20][3];
    std::uint8_t tableC[2880];
    std::int32_t listD[32][2];
    std::uint8_t tableE[4000];
    std::int32_t listFCount;
    std::int32_t listF[60][3];
    std::uint8_t shootout[76];
};

// Everything the set-up writes beside the match flow's own blocks.
struct MatchSetupState {
    std::int32_t failureCode;
    MatchDescription description;
    std::uint8_t shootout[76];
    TeamObject teams[2];
    EnginePlayer players[2][kMaxSquad];
    bool choreographyFlag;
};
MatchSetupState& TheMatchSetup();

// Clamps and replacements of a kit record for a side (team null: the
// viewer's standard kit folder).
void ValidateKit(Tarn::SKit& kit, Tarn::STeam const* team);
// Clamps of a look record; the own head is looked for when dbId is above 0
// and the own-head switch is 0.
void ValidateLooks(std::int32_t dbId, Tarn::SAppearance& look, bool customKit);
// The index (0 to 3) of the largest of four formation counters; ties go to
// the lower index and a negative first counter counts as -1.
std::int32_t MostUsedFormation(std::int32_t const counters[4]);

// The match flow's callback object over the current match record.
class ParvelTarnCallback final : public TeamProvider {
public:
    static ParvelTarnCallback& Instance();
    // The record worked on; null: nothing is set up.
    void SetRecord(Tarn::CParMatch* record);
    Tarn::CParMatch* Record() const { return m_record; }

    void ApplySetup(std::int32_t homeTeamId, std::int32_t awayTeamId);
    void ApplyKits(TEAM_DATA_T* team, std::int32_t teamId, std::int32_t side);
    void ApplyPlayers(std::int32_t slot, std::int32_t side, std::int32_t dbId);
    void ApplyTextures(std::int32_t homeTeamId, std::int32_t awayTeamId);
    // The results into the record from the match flow's state.
    void MatchFinished(MatchResultsState const& results);

    // The match flow's slots.
    void BeginSetup(std::int32_t home, std::int32_t away) override { ApplySetup(home, away); }
    void FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) override { ApplyKits(block, teamId, away); }
    void EndSetup(std::int32_t home, std::int32_t away) override { ApplyTextures(home, away); }
    void Restore() override {}
    void MatchFinished(std::int32_t, std::int32_t, std::int32_t) override;
    void TeamResult(const TEAM_DATA_T*) override {}
    void PlayerResult(const PLAYER_DATA_T*) override {}
    void ResultsFinished() override;
    std::int32_t GetRecordInt(const char* name) override;
    void SetRecordInt(const char* name, std::int32_t value) override;
    std::int32_t ErrorFlag() override { return TheMatchSetup().failureCode; }
    bool HasUserControl() override { return m_record && m_record->mGameSetup.userCount > 0; }
    void AddUserAssist(std::int32_t user) override
    {
        if (m_record && user >= 0 && user < std::int32_t(std::size(m_record->users)))
            ++m_record->users[user].numAssists;
    }

private:
    ParvelTarnCallback() = default;
    void Fail(std::int32_t code);
    TEAM_DATA_T* m_block[2] = {nullptr, nullptr};
    Tarn::CParMatch* m_record = nullptr;
};

// The match flow's state at the end of a match, as the results copy it.
void CollectMatchResults(MatchResultsState& out);
// A player entry's match statistics in the record's order: minutes, shots,
// goals, own goals, assists, passes, fouls, cards, tackles, saves and the
// goals conceded in goal.
void CopyPlayerStatistics(PLAYER_DATA_T const& entry, Tarn::SPlayerStats& out);

} // namespace GWC
