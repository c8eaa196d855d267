#pragma once
// What the room match set-up reads of the client's other subsystems: the
// session's own team and records, the card and team values, the game data's
// names, tips and tables, and what the room and mode screens know of the
// coming match beyond the game context. Every operation has a default that
// behaves as if the subsystem were absent (no record, no bonus, no name), so
// a set-up works with what exists and tests replace what they check; the
// game data's tables answer where they are loaded.
#include "client/bridge/matchsetup.h"

#include <cstdint>
#include <string>

struct USERINFO;

// What the room and mode screens know of the coming match.
struct SRoomMatchInfo {
    bool friendly = false;
    bool tournamentRoom = false; // a tournament room (world tour, expedition, world cup)
    bool cupTypeRoom = false;    // the world-cup room kind
    int cupStage = 0;            // the cup-type room's stage (2 = third)
    bool eventFlag = false;      // the room's event mark (world tour, in-game advertising)
    bool vsComputerRoom = false; // the room itself says the match is against the computer
    int roomLevel = 0;           // expedition level of a tournament room
    int leagueDay = 0;           // day of the league season, from 0
    int tournamentLeg = 0, tournamentLegs = 0, legsPlayed = 0;
    int cupFlag = 0, day = 0, round = 0, group = 0, groupKind = 0, cupId = 0, legType = 0;
    int homeGoal = 0, awayGoal = 0;
    int worldCupStage = 0;
    int tournamentRound = 0; // the room's tournament round (kind 3 scenario)
    int coopLevel = 0;
    // The room's first-leg record (tournament kind 5); absent without.
    bool hasCupRecord = false;
    int cupRecordHomeGoal = 0, cupRecordAwayGoal = 0;
    std::u16string banner;
    int loadingKind = 0, loadingArgument = 0;
};

// One loading tip of the static data: its text and, when it has one, its
// image name.
struct SLoadingTip {
    std::u16string text;
    std::string image;
};

// One row of the co-op table: the difficulty and team-bonus steps per
// point of the room's strength.
struct SCoopEntry {
    int difficultyStep = 0;
    int bonusStep = 0;
};

class IMatchServices {
public:
    virtual ~IMatchServices() = default;

    // The side instance of the lower (0) or higher (1) group as side
    // assembly built it; false when the side has none.
    virtual bool SideTeam(int side, SMatchTeam& out)
    {
        (void)side;
        (void)out;
        return false;
    }
    // Sets the active tactic set of the side instance of the lower (0) or
    // higher (1) group.
    virtual void SetActiveTactic(int side, std::int32_t index)
    {
        (void)side;
        (void)index;
    }
    // Looks a player of a side up in the game data for the team builder.
    virtual bool FillPlayer(SPlayerSetupArgs& p)
    {
        (void)p;
        return false;
    }
    // Whether the away team is the home team's rival in the game data.
    virtual bool IsRival(std::int32_t homeTeam, std::int32_t awayTeam)
    {
        (void)homeTeam;
        (void)awayTeam;
        return false;
    }
    // The rank value of a user's chosen team record (beginner advantage
    // below 5); 5 without a record.
    virtual int TeamRecordRank(USERINFO const& user)
    {
        (void)user;
        return 5;
    }
    // The rank value of a user's room record.
    virtual int RoomRecordRank(USERINFO const& user)
    {
        (void)user;
        return 0;
    }
    // The manager level of the local user (experience through the game
    // data's level table); -1 before login.
    virtual int LocalManagerLevel();
    // The computer-level value of the local user's own team record.
    virtual int LocalComputerLevel() { return 0; }
    // The club model's level value.
    virtual int ClubLevel() { return 0; }
    // The ability bonus of a room user under the room's kind.
    virtual int AbilityBonus(USERINFO const& user)
    {
        (void)user;
        return 0;
    }
    // The special match's value of a team (match kind 4): value B of the
    // game data's special-match row, as 16 bits; 0 without one.
    virtual int SpecialMatchValue(std::int32_t teamId);
    // Co-op strength: a user's card level value, the sum of a side's player
    // values, and the co-op table row of a level and user count.
    virtual int CardLevel(USERINFO const& user)
    {
        (void)user;
        return 150;
    }
    virtual int TeamPlayersValue(int side)
    {
        (void)side;
        return 20000;
    }
    virtual bool CoopEntry(int level, int users, SCoopEntry& out)
    {
        (void)level;
        (void)users;
        (void)out;
        return false;
    }
    // Names from the game data's rules.
    virtual std::u16string CupMatchName(int cupFlag, int round, int day)
    {
        (void)cupFlag;
        (void)round;
        (void)day;
        return {};
    }
    virtual std::u16string GroupStageName(int groupKind, int round, int group, int day)
    {
        (void)groupKind;
        (void)round;
        (void)group;
        (void)day;
        return {};
    }
    virtual std::u16string WorldCupStageName(int stage)
    {
        (void)stage;
        return {};
    }
    // The client's random draw: base + (next value mod range); base for a
    // range of 0.
    virtual int RandomInRange(int range, int base)
    {
        (void)range;
        return base;
    }
    // A random entry of loading-tip list `list`; false when there is none.
    virtual bool RandomTip(int list, SLoadingTip& out)
    {
        (void)list;
        (void)out;
        return false;
    }
    // The sponsor background set for the user's team, empty for none.
    virtual std::string SponsorBackground() { return {}; }
    // The local date as year, month, day.
    virtual void Today(int& year, int& month, int& day)
    {
        year = 2000;
        month = 1;
        day = 1;
    }
    // Whether a folder under the install folder exists ("data2/ingame_ad/x").
    virtual bool FolderExists(std::string const& relative)
    {
        (void)relative;
        return false;
    }
    // The league of the local user's team.
    virtual std::int32_t UserLeague() { return 0; }
    // Difficulty entries: the practice table's entry (the difficulty-row
    // store's row, always there) and the tutorial's.
    virtual bool PracticeDifficulty(int entry, Tarn::SDifficultySettings& out);
    virtual bool TutorialDifficulty(Tarn::SDifficultySettings& out, int& value)
    {
        (void)out;
        (void)value;
        return false;
    }
};
