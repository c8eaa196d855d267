#pragma once
// CGameContext: the client's one record of the room the user sits in and of
// the match the room is about to play. The server's room messages write it,
// the room screens read it, and the match bridge turns it into a match
// record. Nothing of it is stored; Reset brings back the defaults whenever
// a room is entered or left.
#include "client/bridge/twolegrecord.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/roomrecord.h"
#include "client/data/managers/userrecords.h"
#include "client/data/rules/card.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class CInPacket;

// The league context's free data whose three integers are the local user's
// second to fourth manager values.
constexpr std::int32_t kLocalUserFreeDataKey = 1010;

// Seat codes: group x 5 + position; 'M' no seat.
constexpr std::uint8_t kNoSlot = 'M';
constexpr int kNoGroup = 20;
// Match user index of a seat that takes no part in the match.
constexpr int kNoMatchUser = 255;
// The option bytes of a tournament room's information (message 49, the six
// flags in order) the client reads: the match kind, the super tournament's
// mode and the special event's mode.
constexpr int kMatchKindOption = 0, kSuperTournamentOption = 2, kSpecialEventOption = 5;

// The group of a seat code: 20 (none) for 'M' and for codes above 100,
// otherwise code / 5. The code is unsigned here, so every code above 127 is
// no group too (GradeIndexFromCode reads its byte signed).
int SlotGroup(std::uint8_t slot);
inline int SlotPosition(std::uint8_t slot) { return slot % 5; }

class COBLeagueContext;
class COBPermanentData;
class CSendPacket;

// The team serial of one of a user's team records: the first word of its
// profile block.
inline std::uint32_t TeamRecordSerial(SUserTeamRecord const& r) { return r.profile.U32(0); }

struct USERINFO {
    USERINFO()
    {
        const SWorldTourStatus initial = SWorldTourStatus::Initial();
        std::copy(initial.raw.begin(), initial.raw.end(), profile);
        for (auto& deck : decks)
            ClearRoomDeck(deck);
    }
    std::uint8_t slot = kNoSlot;
    ZXString<char16_t> name;
    std::uint32_t userValue = 0;
    std::int32_t managerLevel = -1;
    std::uint32_t address = 0xFFFFFFFFu; // network byte order
    std::int32_t port = 6112;
    std::uint8_t controllerId = 2;
    std::uint32_t controllerConfig = 0;
    std::int32_t useMouse = 0;
    std::uint32_t csn = 0;
    std::int32_t teamAttribute = 0;
    std::int32_t baseTeamId = 0;
    // 1 for a seat the computer plays (the training's computer opponent).
    std::int32_t computer = 0;
    std::uint32_t teamValue = 0;
    std::uint8_t teamByte = 0;
    std::vector<SUserTeamRecord> teamRecords;
    std::int32_t flagged = 0;
    std::uint8_t roomByteA = 0, roomByteB = 0;
    // The user's cards for the match (the local user's: the card pool's).
    ZList<SCard> cards;
    std::uint8_t status = 0;
    std::int32_t tacticIndex = -1;
    std::uint8_t blockA[28] = {};
    // The state block (a world-tour status record), which starts as the
    // profile block's does.
    std::uint8_t profile[SWorldTourStatus::kBytes] = {};
    std::uint8_t blockB[36] = {};
    std::uint32_t managerValues[5] = {};
    std::uint8_t roomByteC = 0;
    std::uint32_t extraValue = 0;
    std::uint8_t tactics[134] = {};
    std::int32_t natState = 5;
    std::int32_t pairs[9][2] = {};
    // The user's two active decks as deck list rows (RoomDeck); deck id 0
    // an empty row.
    std::uint8_t decks[2][RoomDeck::kBytes] = {};
    std::uint16_t deckValue = 0;
    std::int32_t ready = 0;
    // The value of the user's opponent in a one-to-one mode room (0: none).
    std::uint32_t opponentValue = 0;
    // The star-player condition of the last match's settlement was met.
    bool starPlayer = false;
};

// Per-player battle statistics of the room: the five values that replace a
// static player's in a battle.
struct SBattlePlayerStats {
    std::int32_t values[5] = {};
};

// The co-op league's information of a co-op room (message 57): the league,
// its current entry, the entries (a team id first) and further values.
struct SCoopInfo {
    struct Entry {
        std::uint32_t teamId = 0;
        std::uint32_t values[4] = {};
        std::uint8_t flag = 0;
    };
    std::uint8_t league = 0, current = 0, third = 0;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> values;
};

// A user offered in the invitation list.
struct SInviteUserListItem {
    std::uint32_t usn = 0;
    ZXString<char16_t> name;
    std::int32_t level = 0;
    std::uint8_t state = 0;
    // The invitee's team serial (message 33) and whether the list showed
    // the user in a match ("게임중").
    std::uint32_t csn = 0;
    bool inMatch = false;
};

// The own team data the local user's room record is made from.
struct SLocalTeamData {
    ZXString<char16_t> name;
    std::int32_t managerLevel = -1; // from the manager's experience
    std::uint32_t serial = 0;       // the active team's serial
    // The own teams; the active one's base team is its block's team id.
    std::vector<SUserTeamRecord> records;
    ZList<SCard> cards; // the card pool's
    std::uint32_t managerValue = 0;
    // The deck system's decks in its order, with their active marks.
    std::vector<SDeck> decks;
    // The league context's free data of key 1010 (its three integers), when
    // it holds it.
    bool hasFreeData = false;
    std::uint32_t freeData[3] = {};
    // What the single-player screens' local user takes of the own team:
    // its base team, its team attribute and its tactic block.
    std::int32_t baseTeamId = 0;
    std::int32_t teamAttribute = 0;
    std::uint8_t tactics[134] = {};
};

// What the world-cup screens' local user takes of the world-cup team
// record: the team serial, the base team and the tactic block.
struct SLocalWorldCupTeam {
    std::uint32_t serial = 0;
    std::int32_t baseTeamId = 0;
    std::uint8_t tactics[134] = {};
};
// The team attribute of the world-cup screens' local user.
constexpr std::int32_t kWorldCupTeamAttribute = 2028;

class CGameContext : public TAutoSingleton<CGameContext> {
public:
    using UserMap = ZMap<long, USERINFO, long>;

    CGameContext();
    ~CGameContext();

    // The local user's serial (as the user's own information holds it).
    // A record of the local user made while the serial was still 0 moves to
    // the serial, or goes when the room already sent the user's own: one
    // record per user.
    void SetLocalUsn(long usn);
    long LocalUsn() const { return m_localUsn; }

    // Lookups; none creates.
    USERINFO* FindUser(long usn) const { return users.Lookup(usn); }
    USERINFO* FindUserByName(ZXString<char16_t> const& name) const;
    USERINFO* FindMyUser() const { return FindUser(m_localUsn); }
    long GetUserKeyBySlot(std::uint8_t slot) const;
    USERINFO* FindUserBySlot(std::uint8_t slot) const;
    std::uint32_t GetCsnBySlot(std::uint8_t slot) const;
    bool IsCpuSlot(std::uint8_t slot) const { return GetUserKeyBySlot(slot) < 0; }
    long NextCpuUserKey() const;
    USERINFO& AddUser(long usn) { return users.GetOrAdd(usn); }
    // The first team record of any user (in map order) with that serial.
    SUserTeamRecord const* FindTeamRecord(std::uint32_t serial) const;
    bool RemoveUser(long usn) { return users.RemoveKey(usn); }
    void RemoveAllUsers();
    void Reset();

    // Seats and sides.
    std::uint8_t GetMySlot() const;
    int GetMyGroup() const { return SlotGroup(GetMySlot()); }
    int GetOpponentGroup() const { return FindNextOpponent(GetMyGroup(), bracket); }
    int GetLowerGroup() const;
    int GetHigherGroup() const;
    bool IsMyGroupLower() const { return GetLowerGroup() == GetMyGroup(); }
    bool IsMyGroupHigher() const;
    int GetGroupRelation(std::uint8_t slot) const;
    bool IsInLowerGroup(std::uint8_t slot) const { return slot < 100 && SlotGroup(slot) == GetLowerGroup(); }
    bool IsInHigherGroup(std::uint8_t slot) const { return slot < 100 && SlotGroup(slot) == GetHigherGroup(); }
    std::uint8_t GetOpponentSlot() const;
    int GetMatchUserIndex(std::uint8_t slot) const;

    // The two values of the own team record that a room join (53) ends
    // with: its team id (the later of its two values), then its squad kind
    // (the earlier); false, and 0 and 0, without a record.
    bool OwnTeamJoinValues(std::uint32_t& later, std::uint32_t& earlier) const
    {
        later = ownTeam ? ownTeam->TeamId : 0;
        earlier = ownTeam ? ownTeam->SquadKind : 0;
        return ownTeam != nullptr;
    }

    // Predicates and counters.
    bool IsCoopMatch() const { return roomKind == 6 || gameType == 6; }
    bool IsPracticeRoom() const { return !directMatch && gameType == 3; }
    // In a world-cup PvP room: both of its values set and the room kind 2.
    bool IsWorldCupPVPRoom() const
    {
        return worldCupPvpValues[0] != 0 && worldCupPvpValues[1] != 0 && roomKind == 2;
    }
    // The World Cup PVP entry: the local user (when in the room) plays the
    // team as a game-data team ('N'), the tournament kind and both room
    // flags (A and B, the entry flags) are set, and the sides are built
    // again.
    void PrepareWorldCupEntry(std::uint32_t teamId, std::int32_t kind);
    // In an entry of the tournament kind: both entry flags set.
    bool InWorldCupEntry(std::int32_t kind) const
    {
        return roomFlagA != 0 && roomFlagB != 0 && pvpTournamentKind == kind;
    }
    // A room with start options: both entry flags, any of the options of
    // message 49 that a start depends on, or a fellowship match.
    bool HasStartOptions() const;
    // The room text the room screens show.
    void SetRoomText(ZXString<char16_t> const& text) { roomText = text; }
    bool IsAutoRoom() const { return directMatch && autoRoom; }
    bool IsAutoRoomKind2() const { return IsAutoRoom() && autoRoomKind == 2; }
    bool IsFellowshipMatch() const { return fellowshipIndex < 8; }
    int IsSpecialMatch() const;
    bool IsPlainDirectMatch() const { return directMatch && !IsSpecialMatch(); }
    // A preset-team room: both preset-team words set (with the local
    // user's team-kind word).
    bool IsPresetTeamSet() const { return presetTeamWords[0] != 0 && presetTeamWords[1] != 0; }
    // Match entry: a co-op match whose group's lead seat (the local seat's
    // base seat) holds a user who plays his own squad (team kind 0).
    bool IsMatchEntryMode() const;
    int CountSpectators() const;
    int CountPlayers() const;
    int CountTeamUsers() const;
    // Players a room of (roomKind, roomSize) seats; -1 outside the table.
    static int Capacity(int kind, int size);
    bool IsRoomFull() const;
    bool IsRoomReady() const;
    // The room's half length in seconds: 150, 300, 540, 720 for match-time
    // index 0 to 3; 300 for an unset index.
    int HalfLengthSeconds() const;
    std::uint32_t GameId() const { return roomNumber * 20u + std::uint32_t(GetLowerGroup()); }

    // Writers.
    // Server message 71: one user's match addresses and controller, the
    // relay settings. Short data throws the packet reader's error.
    void OnMatchSetupInfo(CInPacket& packet);
    void SetMatchSettings(std::uint8_t type, std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                          std::uint8_t last);
    void SetDifficulty(std::int32_t value) { difficulty = value; }
    // The local user's room record from the own team (not in rooms of game
    // type 2 nor in practice rooms). With `rebuild`, or when the local user
    // is missing, the room keeps the local user alone, in seat 0. The own
    // teams go into the user's team records by their serials; without a
    // record of the active serial nothing further changes. Ends by building
    // both sides (BuildMatchTeams).
    void BuildLocalUser(bool rebuild, SLocalTeamData const& team);
    // Checks tactic set `set` of a team against its formation: a player on
    // a place the formation lacks, a goalkeeper on a field place or a field
    // player in goal goes to the bench (32 in all four sets). True when
    // anybody went, so that the set must be arranged again; false also
    // when the formation is unknown.
    static bool RepairLineup(INSTANTTEAM& team, int set, COBPermanentData const* data = nullptr);
    // The same for the single-player screens, in every room (without the
    // rebuild flag): the local user plays the own team's base team with
    // its attribute and tactic block; no decks and no free data.
    void BuildLocalUserFromMyTeam(SLocalTeamData const& team);
    // The same with the world-cup team record's serial, base team and
    // tactic block, and team attribute 2028.
    void BuildLocalWorldCupUser(SLocalTeamData const& team, SLocalWorldCupTeam const& worldCup);
    // The champions-league season's user: the season's club as the base team
    // and its tactic block (the squad comes with the team data's active
    // record, which the caller fills from the season's squad).
    void BuildLocalAFCUser(SLocalTeamData const& team, SLocalWorldCupTeam const& afc);
    // Empties a room user's two deck rows before they are filled again.
    static void ClearSideLists(USERINFO& user);
    // The own team as the team re-send (message 18) carries it, tactic set
    // 0 arranged first: u16 n, per player u32 id, u8 code in set 0 and the
    // four codes (8 bytes), then set 0's 134-byte block. Without a team:
    // a count of 0 and an empty block.
    void WriteTeam(bool rebuild, CSendPacket& out);
    // An automatic private room for a direct match: the local user (when
    // seated) plays team `teamId` as a game-data team; both sides are built
    // again.
    void EnterAutoRoom(std::int32_t teamId, std::int32_t kind);

    // Side assembly: the two side instances of the match (0 the own group,
    // 1 the opponent group) from the room's users, their team records and
    // the static data (null: the process's).
    // Both sides; false when one cannot be built.
    bool BuildMatchTeams();
    // One side from a user's fields; false when the user's team record or
    // the static team is missing, or the line-up cannot be made whole.
    bool BuildSideTeam(int side, USERINFO const& user);
    // A side from a team record: identity, tactic sets (`tactic` as set 0,
    // with `fourBlocks` sets 1 to 3 from the record), decks when given,
    // the record's players; with a base team the line-up of set 0 repaired
    // and the squad arranged.
    // The user's cards go under key 0 of the side's card map; each
    // player's value (his fee at his card's grade) is cut by option 11 of
    // the connection (`cardUsePenalty`) percent; with `takeSkills` the
    // side's skill inventory becomes the session's skill items.
    bool FillTeamFromRecord(INSTANTTEAM& team, std::int32_t baseTeamId, SUserTeamRecord const& record,
                            SFormationSlots const& tactic, bool fourBlocks, USERINFO const* user,
                            std::uint8_t const (*decks)[RoomDeck::kBytes], std::uint32_t flags,
                            bool takeSkills = false);
    // A side with a team of the static data; false without such a team.
    // In a room with battle statistics its players play at 85 percent, and
    // one the statistics hold takes his five battle values; any other
    // player starts with 40 stamina spent, or none when the user's first
    // room byte is set and the item bonus of kind 6 covers his value.
    bool FillStaticTeam(INSTANTTEAM& team, std::int32_t teamAttribute, std::int32_t staticTeamId,
                        USERINFO const* user);
    // The players of a record by their stat sums: at least 1500, and in
    // the 1400s; with `countLocked` players coded 36 count in both too.
    void CountRatedPlayers(SUserTeamRecord const& record, int& atLeast1500, int& in1400s,
                           bool countLocked = false) const;
    // The own side to the server: the active tactic index (u16), per
    // player id (u32), set-0 code (u8) and the four codes (8 bytes), then
    // tactic set 0 (134 bytes).
    void WriteLocalTeam(bool rebuild, SLocalTeamData const& team, CSendPacket& out);
    INSTANTTEAM& SideTeam(int side);
    // Whether both side records exist and hold a team (a team id or
    // players).
    bool SidesHoldTeams() const;
    // Match entry of a co-op side: team record 0 (`ownTeam`) made anew,
    // with partner 0 from every player of the own group's managers (their
    // seats group x 5 to group x 5 + 3), else from the partner's players
    // alone: the automatic assignment on set 0's formation fields eleven
    // and up to five substitutes, each base player once, locker and
    // training players never. The entry's players take their codes in all
    // four current sets and stand in code order; the co-op block names
    // each one's owner, and takers no longer on the pitch are chosen again.
    // False, with team record 0 untouched, without a team record, a known
    // formation, a partner in the group or eleven players for the pitch.
    // `chosen` gets the entry's squad records with their owners.
    struct SCoopEntryPlayer {
        OBMMPlayer player;
        std::uint32_t owner = 0;
    };
    bool FillCoopEntry(long partner, std::vector<SCoopEntryPlayer>* chosen = nullptr);
    // The static data side assembly reads; null for the process's.
    COBPermanentData const* sideData = nullptr;
    // Option 11 of the server connection: the percentage a player's value
    // loses in side assembly (0 while the connection has not set it).
    std::int32_t cardUsePenalty = 0;
    // The item-bonus table's test for kind 6 with a user's value; null
    // grants nothing.
    std::function<bool(std::uint32_t userValue)> itemBonusKind6;

    // Co-op sides.
    // The co-op or the formation screen is the main screen: side 0 comes
    // from the own seat alone. Set by those screens; null for neither.
    std::function<bool()> ownSeatScreen;
    // Side 0 is the group's co-op side: the match-entry condition (a co-op
    // match whose group leader plays his own squad).
    bool IsCoopGuest() const;
    // Side 0 of a co-op room: built from the leader (unless its co-op data
    // is already marked), its first 16 players the co-op map, each tactic
    // set's co-op list the eleven on its formation and the substitutes of
    // order 11 to 15, then the group's members merged (AssembleCoopTeam).
    // False without 16 players, or a set without eleven on its formation.
    bool BuildCoopSideTeam();
    // One member of a co-op group: his seat, his key, the chosen team
    // record and the cards.
    struct SCoopMember {
        std::uint8_t slot = kNoSlot;
        long usn = 0;
        USERINFO const* user = nullptr;
        SUserTeamRecord const* record = nullptr;
    };
    // The group's members with a team record of their serial, seat order.
    std::vector<SCoopMember> CoopMembers(int group) const;
    // The members' players in the side, the identity the leader's (the
    // first member), each set from the member who chose it (his tactic
    // index), sets with players first, the first set with the co-op takers;
    // then the players built (FillCoopPlayers).
    bool AssembleCoopTeam(INSTANTTEAM& team, std::vector<SCoopMember> const& members);
    // The co-op match screen's side: every member's players under keys
    // carrying the member's seat group in their top four bits, the
    // automatic assignment on set 0's formation (16 entries), the co-op map
    // in position-code order, the takers cleared; both sides built again.
    bool BuildCoopMatchTeam();
    // Whether the local user's side plays a chosen team (set by side 0's
    // assembly).
    bool playsChosenTeam = false;
    // Rules a match start runs over the local side (side 0) each time it
    // is built; null: none. Set by the screen only around its record fill.
    std::function<void(INSTANTTEAM&)> localSideRules;

    UserMap users;
    // The own team record the screens set up; null while no team is set.
    ZRef<INSTANTTEAM> ownTeam;
    std::uint32_t hostUsn = 0;
    std::uint8_t roomAttribute = 0;
    std::uint8_t roomKind = 8;
    std::uint8_t roomSize = 5;
    std::uint8_t matchTime = 4;
    std::uint32_t roomSelection = 0;
    std::vector<std::int32_t> roomValues;
    std::int32_t ballCode = 270400;
    ZMap<long, long, long> ballTypeByCode;
    std::int32_t stadiumId = 108;
    std::int32_t weather = 7;
    std::uint32_t roomNumber = 0;
    std::int32_t noNatService = 0;
    ZXString<char16_t> relayAddress;
    std::int32_t forceRelay = 0;
    ZList<SMatchIncident> bracket;
    ZXString<char16_t> roomTitle, roomPassword;
    std::uint32_t roomId = 0;
    std::int32_t roomFlagA = 0;
    std::int32_t reserved1 = 0;
    std::int32_t roomMode = 0;
    std::int32_t roomFlagB = 0;
    std::int32_t autoRoom = 0;
    std::int32_t resultViewFlag = 0;
    std::int32_t autoRoomKind = 0;
    std::int32_t roomFlagC = 0;
    std::int32_t roomFlagD = 0;
    std::int32_t resultCode = 2;
    std::int32_t tieFlag = 0;
    std::int32_t directMatch = 0;
    std::int32_t reserved2 = 0;
    std::uint8_t gameType = 9;
    std::uint8_t settingsByte = 2;
    std::int16_t matchOption16 = 0;
    std::uint8_t matchOptionA = 0, matchOptionB = 0, matchOptionC = 0;
    std::uint8_t tieMode = 255;
    std::int16_t settingD = 0, settingB = 0, settingC = 0, settingA = 0;
    std::int32_t roomFlagE = 0;
    // The match key and the two slot codes of the match's preparation (160).
    std::uint32_t matchKey = 0;
    std::uint8_t mySlotMark = kNoSlot, opponentSlotMark = kNoSlot;
    std::int32_t difficulty = 2;
    // Whether the local lead also plays the room's computer side: 0 no
    // computer side, 1 one to take over, 2 taken over (the lead readies and
    // dresses it). The team management screen sets it after a match.
    std::int32_t computerSideMode = 0;
    std::int32_t reserved3 = 0;
    ZXString<char16_t> natServiceName;
    ZXString<char16_t> roomNote;
    ZXString<char16_t> roomText;
    // The last message 57 record a room screen copied in.
    SRoomRecord roomRecord;
    // Set while the user is in a world-cup PvP room by the screens that enter
    // and leave one.
    std::int32_t worldCupPvpValues[2] = {};
    std::int32_t presetTeamWords[2] = {};
    // Set when a club league match ends: the my-club panel then opens on
    // its club league tab and clears it.
    std::int32_t clubLeagueReturn = 0;
    // The room was made by the club league's matching (message 49).
    std::uint8_t clubLeagueMatching = 0;
    std::uint32_t fellowshipIndex = 8;
    // The world-cup PvP tournament the user entered: 1 preliminary, 2 final,
    // 0 none. The lobbies keep it across their reset while an entry waits.
    std::int32_t pvpTournamentKind = 0;
    // The six option bytes of a tournament room's settings (message 49) and
    // one further option value; HasStartOptions reads the second, third,
    // fifth and sixth byte and the value.
    std::uint8_t tournamentOptions[6] = {};
    // A game of the special-event tournament: its room's mode option.
    bool IsSpecialEventGame() const { return tournamentOptions[kSpecialEventOption] != 0; }
    std::int32_t tournamentOptionValue = 0;
    // A league match waits for its simulation item's answer; the league
    // play screen clears it when a simulation item's use goes out.
    std::uint8_t simulationPending = 0;
    std::uint16_t roomCode16 = 0;
    // The room before the one the answer to entering a room names.
    std::uint32_t previousRoomNumber = 0;
    std::uint8_t roomBlock[44] = {};
    ZMap<long, SBattlePlayerStats, long> battlePlayerInfos;
    ZList<SInviteUserListItem> invitees;
    SCoopInfo coopInfo;
    ZMap<long, long, long> seenUsers;
    std::vector<std::int32_t> seenValuesA, seenValuesB;
    STwoLegRecord twoLeg;
    // The world-cup marks the world-cup screens set: the flag word and a
    // second flag. A world-cup game is the flag word 0 in mode 3, or both
    // marks set.
    std::uint32_t worldCupFlags = 0;
    std::int32_t worldCupSecondFlag = 0;
    bool IsFirstRoomState() const { return worldCupFlags && worldCupSecondFlag; }
    bool IsSecondRoomState() const { return worldCupFlags == 0 && roomMode == 3; }
    bool IsWorldCupGame() const { return IsSecondRoomState() || IsFirstRoomState(); }
    // The user's side as the match will field it, and the squads of the
    // room's user teams, as the team screens set them up.
    struct SSidePlayer {
        std::uint32_t playerId = 0;
        OBPlayerVarAttrAndPosition attributes {};
        std::uint8_t away = 0; // 0 to 4
        std::int16_t fatigue = 0;
    };
    std::vector<SSidePlayer> mySide;
    std::vector<std::vector<SSidePlayer>> roomUserSquads;
    // The opponent's seat holds another user's team.
    bool IsUserAgainstUser() const;

private:
    // The shared first steps of the local user's record: seated (alone
    // with `rebuild` or when missing), named, its team records filled from
    // the own team and its serial set; the record of that serial, null
    // when there is none.
    SUserTeamRecord* PrepareLocalUser(bool rebuild, SLocalTeamData const& team, std::uint32_t serial);
    // The last steps: the manager value, the cards and the players of the
    // serial's record.
    void FinishLocalUser(USERINFO& me, SLocalTeamData const& team);
    // A mode season's user: base team, team attribute and tactic block of
    // the mode.
    void BuildLocalModeUser(SLocalTeamData const& team, SLocalWorldCupTeam const& mode, std::int32_t attribute);

    long m_localUsn = 0;
    ZRef<INSTANTTEAM> m_sides[2];
};

// Whether the game context singleton sets up a co-op match.
inline bool IsCoopMatchNow() { return CGameContext::GetInstance()->IsCoopMatch(); }

// The local user's room record rebuilt from the own team (the own team
// changed, a squad change, a trade): the user's name, the own league
// team's serial and record and the deck system's active decks; what the
// own team does not carry (manager level and value) stays as the record
// held it.
void RebuildLocalUserFromOwnTeam();
// The own team data that rebuild takes (for the modes' own local users).
SLocalTeamData OwnLocalTeamData();
// The own team's record: the league context's team block, tactic sets,
// squad and free data when it names a team serial, else the session's
// record as it stands; the deck block is the session record's.
SUserTeamRecord OwnTeamRecord(SUserTeamRecord const& session, COBLeagueContext const* league);
// The deck system's decks, in its order, into the own team data.
void TakeDeckSystemDecks(SLocalTeamData& own, CDeckSystemBase const& model);
