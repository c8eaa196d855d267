#pragma once
// The session's accessors: the data singletons' getters, the logged-in
// user's names and manager level, comparisons and joins with translated
// texts, the shop catalogue item's accessors, the finders over the user's
// cup schedules, the world-cup flag paths and the command-line switches.
#include "client/core/app/localizedtext.h"
#include "client/core/app/pcroom.h"
#include "client/data/managers/leagueplayerrecord.h"
#include "client/data/managers/playtime.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/dpitem.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userrecords.h"
#include "client/data/managers/worldtour.h"
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/leaguerecords.h"
#include "client/net/requestsender.h"
#include "platform/base/wintypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>
#include <vector>

class COBPermanentData;
class CInPacket;
class CUserItemPool;

// The session's user record, from the login reply (null before login).
struct SMyUserRecord
{
    static constexpr int kNicknameChars = 32;
    // The nickname's UTF-16 units on the wire (the name unit padded with 0).
    static constexpr int kWireNicknameChars = 15;
    // The record's first part: u32 user id, the nickname, i32 manager
    // experience, i16 best difficulty.
    static constexpr int kHeadBytes = 4 + 2 * kWireNicknameChars + 4 + 2;
    std::uint32_t userId = 0;
    char16_t nickname[kNicknameChars + 1] = {};
    std::int32_t managerExperience = 0;
    // The user's best computer difficulty (the waiting room's gauge).
    std::int16_t bestDifficulty = 0;
    // The honour points ("GP") the user holds, the record's last field:
    // the login data sends it as the u32 after the record's first part.
    std::uint32_t honourPoints = 0;

    // The record from its first part as received and the u32 after it.
    void Read(const std::uint8_t (&head)[kHeadBytes], std::uint32_t lastField);
    // The nickname up to its first 0.
    ZXStringW Name() const;
};

// The user's cup schedule: round id -> group id -> the group's days.
using OBCupRound = ZMap<std::int32_t, ZArray<OBDayMatchInfo>, std::int32_t>;
using OBCupSchedule = ZMap<std::int32_t, OBCupRound, std::int32_t>;

// The league context and the sections of the login data that other parts
// of the client read; the layer that owns each installs it.
// A day of the user's season schedule: kind 1 a cup day (index the day
// within the cup round, round 0 the group stage, group the user's group or
// pairing), kind 0 a league day (index the league round, round and group
// -1).
struct SScheduleDayEntry {
    std::uint8_t kind = 0;
    std::int16_t index = 0, round = -1, group = -1;
    bool operator==(SScheduleDayEntry const& o) const
    {
        return kind == o.kind && index == o.index && round == o.round && group == o.group;
    }
};

class ILeagueContextSource
{
public:
    virtual ~ILeagueContextSource() = default;
    // The account that logs out leaves no context or trade record behind
    // (the lobby's top row would show its stars, LP and GP).
    virtual void Forget() {}
    // A fresh context read from the message; false when its check fails.
    virtual bool ReadAndCheck(CInPacket& in) = 0;
    virtual bool HasTeam() = 0;
    // Restores the cup season when a cup runs, the Asian-cup season when
    // its flag is set.
    virtual void RestoreSeasons() = 0;
    virtual void ReadTrader(CInPacket& in) = 0;
    virtual std::int16_t GetCurrentRound() = 0;
    // The user's league grade (0 to 3); 0 without a context.
    virtual std::uint8_t GetLeagueGrade() = 0;
    virtual std::int32_t GetTeamId() = 0;
    // The context's cup schedule of kind 1 or 2; null without one.
    virtual const OBCupSchedule* GetCupSchedule(int kind) = 0;
    // The static day of a cup round of kind 1 or 2; false when the tables
    // lack the round.
    virtual bool FindCupDay(int kind, std::int32_t round, std::int32_t& day) = 0;
    // The league days on which the legs of a cup round of kind 1 or 2 are
    // played, in leg order; empty when the tables lack the round.
    virtual std::vector<std::int32_t> GetCupDays(int kind, std::int32_t round)
    {
        (void)kind;
        (void)round;
        return {};
    }
    // The number of league days of the season (0 without a league).
    virtual std::int32_t GetLeagueDayCount() { return 0; }
    // The current round index's parts: the league round it starts from,
    // the cup kind, the cup rounds reached and the day within the cup round.
    virtual std::int32_t GetRoundBase() = 0;
    virtual int GetCupKind() = 0;
    virtual std::int32_t GetCupCount() = 0;
    virtual std::int16_t GetCupDay() = 0;
    // A squad player's league record, copied out; false without one.
    virtual bool GetPlayerLeagueRecord(std::uint32_t playerId, OBPlayerLeagueRecord& out) = 0;
    // Stores the record under the player, replacing an earlier one.
    virtual void SetPlayerLeagueRecord(std::uint32_t playerId, const OBPlayerLeagueRecord& record) = 0;
    // The value of the context's data record of that id; false without one.
    virtual bool FindDataRecord(std::int32_t id, std::int32_t& value) = 0;
    // The context's quests by id and free data by key, each replaced whole
    // by a newer record of its key; without a context a record is dropped
    // and a look-up finds none.
    virtual void SetQuest(const QuestRecord& quest) = 0;
    virtual const QuestRecord* FindQuest(std::int32_t id) = 0;
    virtual void SetFreeData(const FreeData& data) = 0;
    virtual const FreeData* FindFreeData(std::int32_t id) = 0;
    // The context's event: its kind and its record's count and two event
    // ids; false when the context holds none.
    struct SEvent
    {
        std::int32_t kind = 0;
        std::int32_t count = 0;
        std::int32_t eventIds[2] = {};
    };
    virtual bool FindEvent(SEvent& out) = 0;
};
class ILoginSections
{
public:
    virtual ~ILoginSections() = default;
    // The option record into the saved options, committed and applied.
    virtual void ReadOptions(CInPacket& in) = 0;
    virtual void ReadCardPool(CInPacket& in) = 0;
    virtual void ReadManagerList(CInPacket& in) = 0;
    virtual void ReadFriendList(CInPacket& in) = 0;
    // The fellowship member record (an empty one when absent) to the
    // fellowship client, with the league context's time record when the
    // client has none yet.
    virtual void ReadFellowship(CInPacket& in, bool present) = 0;
    virtual bool IsFeatureOn(int feature) = 0;
};

// What the user state asks of parts of the client that are built apart
// from it: the friend list, the input and message boxes, and the time left
// of the items the user holds. The layer that owns each installs it.
class IMyInfoSeams
{
public:
    virtual ~IMyInfoSeams() = default;
    virtual int GetFriendCount() = 0;
    virtual bool HasFriendNamed(const ZXStringW& name) = 0;
    // The input box; false when it was cancelled.
    virtual bool AskText(const ZXStringW& prompt, int maxChars, ZXStringW& out) = 0;
    virtual void ShowMessage(const ZXStringW& text) = 0;
    // Seconds left of the user's item with the code; 0 or less: none left.
    virtual double GetItemSecondsLeft(std::uint32_t code) = 0;
    // The roster update popup with the entries, shown modally.
    struct SRosterChangeView
    {
        std::uint16_t before = 0;
        ZXStringW name;
        std::uint16_t after = 0;
    };
    virtual void ShowRosterPopup(const std::vector<SRosterChangeView>& changes) = 0;
};

// The local user's session object (also holds what the login data fills).
class CMyInfo : public TAutoSingleton<CMyInfo>
{
public:
    static constexpr int kMaxFriends = 30;
    static constexpr int kFriendNameChars = 14;
    static constexpr std::uint16_t kFriendRequestMessage = 22;
    static constexpr std::uint16_t kSelectedValueMessage = 159;
    static constexpr double kServiceDueSeconds = 259200; // three days
    static constexpr DWORD kRequestIntervalMs = 30000;

    CMyInfo() = default;
    ZXStringW GetNickname() const;
    ZXStringW GetName() const { return m_name; }
    ZXStringW GetPortalAccount() const { return m_portalAccount; }
    // The operators' start-up notice as markup; empty until one was read.
    void SetNotice(const std::u16string& notice) { m_notice = notice; }
    const std::u16string& GetNotice() const { return m_notice; }

    // Asks for a name when none is given; refuses an empty name, a friend
    // already listed, a full list and the user's own name (each with its
    // message box); otherwise sends the friend request. True when it sent.
    bool AddFriend(const ZXStringW* name);
    // The user's name in the colour of the colour item that runs out last
    // ("black" when none has time left), as escaped markup.
    ZXStringW GetNameColorText() const;
    // Sends 159 when the value changes and `send` is set.
    void SetSelectedValue(std::int32_t value, bool send);
    std::int32_t GetSelectedValue() const { return m_selectedValue; }

    // The account's extra security service: its kind ("MOTP", "GOTP",
    // "PHONE"; "_" empties it), its date and the designated PC's date, both
    // 14-digit texts.
    void SetServiceKind(const ZXStringW& kind);
    void SetServiceDate(const ZXStringW& text);
    void SetDesignatedPcDate(const ZXStringW& text);
    // "APPOINT" asks for the designated PC's date, the stored kind for the
    // service date: true when that date lies after 1970-01-01 00:00 UTC.
    bool HasServiceDate(const ZXStringW& kind) const;
    // A known kind with a date more than three days before now (local).
    bool IsServiceDue(const ZXStringW& kind) const;
    bool IsServiceDue(const ZXStringW& kind, const SYSTEMTIME& localNow) const;

    // More than 30 s of the multimedia timer since the stored request time.
    bool CanRequestAgainA(DWORD now) const { return now - m_requestTimeA > kRequestIntervalMs; }
    bool CanRequestAgainB(DWORD now) const { return now - m_requestTimeB > kRequestIntervalMs; }
    void MarkRequestA(DWORD now) { m_requestTimeA = now; }
    void MarkRequestB(DWORD now) { m_requestTimeB = now; }

    // Result slot `index` (1 to 8; slot 0 is never set) gets flag 1 and
    // the data, and 1 is returned; another index changes nothing and gives 0.
    int SetBit(int index, std::int32_t data);
    struct SFlagValue
    {
        std::int32_t flag = 0;
        std::int32_t data = 0;
    };
    static constexpr int kFlagValues = 9;
    SFlagValue m_flagValues[kFlagValues];

    std::unique_ptr<SMyUserRecord> m_user;
    // The badge list of the user's own team record, as message 94 last
    // replaced it; the record made from the user's own data shows it.
    ZList<eBADGE_ID> m_ownBadges;
    // The user record as the login data sent it (m_user holds it when it
    // names a user).
    SMyUserRecord m_loginRecord;
    // The honour points the user holds: the user record's, else the login
    // data's.
    std::uint32_t GetHonourPoints() const { return m_user ? m_user->honourPoints : m_loginRecord.honourPoints; }
    // The players' growth entries of the last match's settlement (three
    // values each) and whether they changed since the user data read them.
    std::vector<std::array<std::uint32_t, 3>> m_playerGrowth;
    bool m_playerGrowthChanged = false;
    // The server's state bits (message 125 ORs its byte in); the
    // team-selection map clears bit 0 as it goes.
    std::uint8_t m_serverFlags = 0;
    // The invitation state message 124 sets; bit 0 blocks invitations.
    std::uint8_t m_invitationState = 0;
    bool InvitationsBlocked() const { return (m_invitationState & 1) != 0; }
    // The two values of the team selection's answer (message 4), the user
    // team record's two values of messages 25 and 26, and the value of
    // message 90.
    std::uint32_t m_selectAnswerValues[2] = {};
    std::uint32_t m_teamRecordValues[2] = {};
    std::uint32_t m_simulationValue = 0;
    // How many input records the server asked of this session: the match
    // bridge sends the record of a match (message 140) only while it is
    // above 0. No message the client reads is known to raise it, so it
    // stays 0 and no record goes up until the server's request is named.
    int m_inputReplayRequests = 0;
    // The last match's result of each squad player: the experience he
    // gained, whether he rose a level, and the part of the experience the
    // premium service or the PC room added.
    struct SPlayerMatchResult
    {
        std::uint32_t playerId = 0;
        std::int16_t gained = 0;
        std::uint8_t levelUp = 0;
        std::int16_t bonus = 0;
    };
    std::vector<SPlayerMatchResult> m_matchResults;
    // The player's entry, or null.
    const SPlayerMatchResult* FindMatchResult(std::uint32_t playerId) const
    {
        for (const SPlayerMatchResult& r : m_matchResults)
            if (r.playerId == playerId)
                return &r;
        return nullptr;
    }
    // The channel the lobby entry put the user in: its id (invitations name
    // the inviter's), its index and its kind (5 and 6 competition channels).
    struct SCurrentChannel
    {
        std::uint32_t id = 0;
        std::uint32_t index = 0;
        std::uint16_t kind = 0;
        // The lobby entry's values after the kind: the e-Sports grade (1
        // to 9 open the room list's e-Sports entry) and the room flag
        // (non-zero lets rooms be made in a tournament channel and skips
        // the client's room checks before a double-click join).
        std::uint16_t eSportsGrade = 0;
        std::uint8_t roomFlag = 0;
    };
    SCurrentChannel m_channel;
    // Set while a channel move is under way: from the move request until
    // its answer (or the team selection's clearing).
    bool m_moving = false;
    ZXStringW m_name;
    ZXStringW m_portalAccount;
    // What the social share popup posts: the link and seven pictures (three
    // texts each, the first the picture's address).
    std::u16string m_shareLink;
    std::array<std::array<std::u16string, 3>, 7> m_sharePictures;
    std::u16string m_notice;
    IMyInfoSeams* m_seams = nullptr;
    // Where the user state's requests go; tests record them.
    FRequestSink m_sink = SendRequest;

    // The login data, in its order (see the source); counts are bounded by
    // the bytes left, a short message throws 38 and keeps what was read.
    // A league context that fails its check throws 0xE8001003.
    void ReadLoginData(CInPacket& in);
    // A fresh league context (check, one skipped byte, the seasons, the
    // trade record with `trader`), the cup schedule and the grade memo:
    // returns the new round.
    std::int16_t ReadLeagueContext(CInPacket& in, bool trader);
    void BuildCupSchedule();
    struct SCupDay
    {
        std::int32_t round = 0, day = 0;
    };
    const SCupDay* GetScheduleEntry(int index) const;
    int GetScheduleCount() const { return int(m_cupDays.size()); }
    // The season schedule: every league day in order, each cup day of the
    // rounds the own team plays before the league day it falls on (the
    // current entry is the one at GetCurrentRoundIndex).
    void BuildSeasonSchedule();
    const SScheduleDayEntry* GetItemEntry(int index) const;
    int GetItemCount() const { return int(m_seasonDays.size()); }
    std::int32_t GetCurrentRoundIndex() const;
    // The league context's record of a squad player: copied out (false
    // when absent, or without a league context), stored or replaced.
    bool GetPlayerLeagueRecord(std::uint32_t playerId, OBPlayerLeagueRecord& out) const;
    void SetPlayerLeagueRecord(std::uint32_t playerId, const OBPlayerLeagueRecord& record);
    // The league grade the last context read found, and whether that read
    // saw the grade drop to 0 (the memo's last change was to 0).
    std::int16_t GetGradeMemo() const { return m_gradeMemo; }
    bool IsGradeMemoZeroed() const { return m_gradeZeroed; }

    // What the login data fills.
    std::uint8_t m_loginBlockA[SMyUserRecord::kHeadBytes] = {};
    std::uint32_t m_loginValue = 0;
    std::uint8_t m_loginBlockB[36] = {};
    ZMap<long, long, long> m_firstMap, m_secondMap;
    std::uint16_t m_loginWords[3] = {};
    using SRosterChange = IMyInfoSeams::SRosterChangeView;
    std::vector<SRosterChange> m_rosterChanges;
    // Shows the roster changes once (nothing when there are none) and
    // empties them.
    void ShowRosterUpdate();

    // Lookups in the login data's two maps: 0 when the key is absent.
    std::int32_t GetFirstMapValue(std::int32_t key) const;
    std::int32_t GetSecondMapValue(std::int32_t key) const;
    // The recovery items' counter: one decimal digit of the league
    // context's data record 200 (610200 hundreds, 610500 tens, 610600
    // units); the whole number for other items; 0 without the record.
    std::int32_t GetItemCounterDigit(std::uint32_t itemCode) const;
    // 5 for items 610500 and 610600, 0 for others.
    static std::int32_t GetItemFixedCount(std::uint32_t itemCode);
    static constexpr std::int32_t kCounterRecordId = 200;
    static constexpr std::int32_t kItemFixedCount = 5;

    // The user state's event record and its expiry by the last server time
    // stamp.
    struct SEventRecord
    {
        std::int32_t index = -1;
        std::int32_t counters[2] = {};
        SYSTEMTIME start {};
        SYSTEMTIME end {};
        std::vector<std::int32_t> listA, listB;
        std::vector<std::int32_t> values;
        // The second part.
        std::int32_t eventIds[2] = {};
        SYSTEMTIME storedDate {};
    };
    SEventRecord m_event;
    // Clears the record when it has both dates and `serverNow` lies outside
    // them.
    void ClearExpiredEvent(const SYSTEMTIME& serverNow);
    void ClearExpiredEvent();
    std::uint32_t m_extraValues[9] = {};
    // The daily stamp card of the lobby entry.
    OBDailyStamp m_dailyStamp;
    static constexpr int kExtraValuesFeature = 51;

    // The event reward: due when the league context's event is of kind 2
    // or its record counts above 0; otherwise only for the same two event
    // ids, a non-empty event list and a stored date more than two hours
    // before the last server time stamp.
    static constexpr std::int32_t kRewardEventKind = 2;
    static constexpr double kEventRewardDelaySeconds = 7200;
    bool IsEventRewardDue() const;
    bool IsEventRewardDue(const SYSTEMTIME& serverNow) const;
    // In Korea, the first of the event record's counters has reached 5.
    static constexpr std::int32_t kCountReached = 5;
    bool IsCountReached() const;
    bool IsCountReached(int nation) const;

    // Brings the play-time counter up to now, its minutes counting as
    // benefit minutes while PC-room benefits apply, and returns the daily
    // stamp card.
    const OBDailyStamp& GetDailyStamp();
    const OBDailyStamp& GetDailyStamp(bool pcRoom, const SYSTEMTIME& localNow);
    void SetDailyStamp(const OBDailyStamp& stamp) { m_dailyStamp = stamp; }
    OBTSInfo& PlayTime() { return m_tsInfo; }
    // The play-time counter brought up to now, its minutes counting as
    // benefit minutes while the client runs in a PC room.
    OBTSInfo& GetTSInfo();
    OBTSInfo& GetTSInfo(bool pcRoom, const SYSTEMTIME& localNow);
    // The clubs the users have chosen most lately, in the server's order.
    // No message of the server's that this client reads carries them yet.
    const std::vector<std::int32_t>& PopularTeams() const { return m_popularTeams; }
    void SetPopularTeams(std::vector<std::int32_t> teams) { m_popularTeams = std::move(teams); }

    // The code text of the item the marked-item look-up asks for.
    static constexpr char16_t kMarkedItemCode[] = u"{3FC67D94-9AA5-30E5-83AC-C23C00AF1DA2}";
    // Whether the user holds a usable item of the code text: a decimal
    // 32-bit item code is asked of the user's item pool; any other text
    // (the marked item's GUID among them) names no item that pool can
    // hold, so the answer is false.
    static bool HoldsItemOfCodeText(std::u16string_view code, const CUserItemPool* pool = nullptr);
    bool HoldsMarkedItem() const { return HoldsItemOfCodeText(kMarkedItemCode); }
    // The user's own team record: its profile holds the LP balance that
    // purchases and gifts add to.
    SUserTeamRecord m_teamRecord;
    // The world tour's season data (its status is the team record's).
    SMyWorldTour m_worldTour;
    // The current team's number: the first u32 of its record (0: none).
    std::uint32_t GetCurrentTeamNumber() const { return m_teamRecord.profile.U32(0); }
    // Drops the current team's data: its record, the values sent apart,
    // the trade list and the team block.
    void ResetCurrentTeam();
    // Premium membership: a grade (0: none) and its tier (0 gold, 1 silver,
    // 2 bronze).
    // Set when the user agreed to the bingo card offer over the card limit;
    // the main bar and the card capsule page read and clear it.
    std::int32_t m_bingoCardOffer = 0;
    // The account's grade and its home-and-away permission: a grade of 5
    // or 6 with the permission may make home-and-away rooms. No message
    // read here carries them yet, so both stay 0.
    std::int32_t m_accountGrade = 0;
    std::int32_t m_homeAwayPermission = 0;
    // The chat events: the filter flag (set: only events meant for the user
    // count) and the eight event slots (1 to 8) with their values.
    std::int32_t m_eventFilter = 0;
    struct SEventSlot
    {
        bool active = false;
        std::uint32_t value = 0;
    };
    static constexpr int kEventSlots = 8;
    SEventSlot m_eventSlots[kEventSlots];
    // Slot 1 to 8 set active with the value; other slots are ignored.
    void SetEventSlot(int slot, std::uint32_t value)
    {
        if (slot >= 1 && slot <= kEventSlots)
            m_eventSlots[slot - 1] = {true, value};
    }
    // The premium membership, from message 99: its days left (above 0 while
    // one runs) and its grade (0 gold, 1 silver, other bronze).
    std::uint16_t m_premiumGrade = 0;
    std::uint16_t m_premiumTier = 0;
    // The account's kind (0: daily free league simulations) and whether
    // free simulations are allowed (1 and above). No message we know
    // carries them: they stay 0 until one does.
    std::uint16_t m_accountKind = 0;
    std::uint16_t m_freeSimulations = 0;
    // The session's PC-room counter (above 0: PC-room benefits for the
    // World Cup's star points). No message we know carries it either.
    std::uint16_t m_pcRoomCounter = 0;
    // The safety-lock keypad's wrong-entry record, as message 177 last
    // brought it.
    struct SKeypadWrongEntries
    {
        std::uint16_t count = 0;
        ZXStringW first, second;
        std::uint8_t flag = 0;
    };
    SKeypadWrongEntries m_keypadWrong;
    // The item whose use is on its way through another screen (401100 the
    // team change, 401200 the dream-team coupon); 0 none.
    std::uint32_t m_itemInUse = 0;
    // Counters of the event steps 11 to 19, one per step.
    static constexpr int kFirstCountedStep = 11, kLastCountedStep = 19;
    std::int32_t m_eventStepCounts[kLastCountedStep - kFirstCountedStep + 1] = {};
    // The unopened question cards (kinds 0, 1, 2, 3, 4, 6 and 7, message
    // 243) and league cards (kinds 0 to 7, message 244).
    std::uint32_t m_questionCardCounts[7] = {};
    std::uint32_t m_leagueCardCounts[8] = {};
    // The unopened W cards (kinds 0 to 8, message 245) and 2010 season
    // cards (kinds 0 to 6, message 246).
    std::int32_t m_wCardCounts[9] = {};
    std::int32_t m_seasonCardCounts[7] = {};
    // The timed strengthen-protection coupon: 1 when it ran out and the
    // user was not told yet (the strengthening screen tells him and sets
    // 2). No message this client reads sets it.
    std::int16_t m_timedProtectionCoupon = 0;
    // The trade list of the team record (57-byte entries, as received) and
    // its 134-byte block.
    std::vector<std::array<std::uint8_t, 57>> m_tradeEntries;
    std::uint8_t m_teamBlock[134] = {};

    ILeagueContextSource* m_league = nullptr;
    ILoginSections* m_login = nullptr;

    // The user's quests by id and the server's free data by key live in the
    // league context, where the login fills them and the data-record
    // look-ups read them.
    void SetQuest(const QuestRecord& quest)
    {
        if (m_league)
            m_league->SetQuest(quest);
    }
    const QuestRecord* FindQuest(std::int32_t id) const { return m_league ? m_league->FindQuest(id) : nullptr; }
    void SetFreeData(const FreeData& data)
    {
        if (m_league)
            m_league->SetFreeData(data);
    }
    const FreeData* FindFreeData(std::int32_t id) const { return m_league ? m_league->FindFreeData(id) : nullptr; }
    // The stamp card as it was stored, not brought up to today.
    const OBDailyStamp& GetDailyStampRecord() const { return m_dailyStamp; }

private:
    std::vector<SCupDay> m_cupDays;
    std::vector<SScheduleDayEntry> m_seasonDays;
    std::int16_t m_gradeMemo = 0;
    bool m_gradeZeroed = false;
    std::int32_t m_selectedValue = 0;
    ZXStringW m_serviceKind;
    ZXStringW m_serviceDateText = u"00000000000000";
    ZXStringW m_designatedPcDateText = u"00000000000000";
    SYSTEMTIME m_serviceDate {};
    SYSTEMTIME m_designatedPcDate {};
    DWORD m_requestTimeA = 0;
    DWORD m_requestTimeB = 0;
    OBTSInfo m_tsInfo; // the PC-room play-time counter
    std::vector<std::int32_t> m_popularTeams;
};

// "_" gives an all-zero date; otherwise today's local date with the day
// from characters 2-3, the hour from 5-6 and the minute from 8 on.
struct SDayTime
{
    SYSTEMTIME time {};
    ZXStringW text;
};
void ParseDayTime(const ZXStringW& text, SDayTime& out);
void ParseDayTime(const ZXStringW& text, SDayTime& out, const SYSTEMTIME& localToday);

// CStringTable: client/core/app/stringtable.h; CRegionInfo:
// client/data/region/regioninfo.h.

class CClientApp;
// Region feature 15 (the booster) on, a PC room and the booster running.
bool IsPCRoomBoosterActive(const CClientApp* app = nullptr);

// The user's manager level from the static manager experience table;
// 0 before login.
std::int16_t GetMyManagerLevel(const CMyInfo* info = nullptr, const COBPermanentData* data = nullptr);

// Texts joined or compared with translated string-table entries.
void GetTextInto(SLocalizedText& entry, ZXStringW& out);
bool EqualsLocalizedText(const ZXStringW& text, SLocalizedText& entry);
bool LocalizedEquals(SLocalizedText& entry, const ZXStringW& text);
void PlusLocalized(ZXStringW& out, const ZXStringW& text, SLocalizedText& entry);
void LocalizedPlus(ZXStringW& out, SLocalizedText& entry, const ZXStringW& text);

struct OBLocalString
{
    ZXStringW source;
    ZXStringW localized;
};

// The displayed item (OBDPItem): client/data/managers/dpitem.h.

// The match of the day in which the team plays, searched from the last
// match back (the later one when it plays twice); null when none.
const OBMatchEntry* FindMatchOfTeam(const OBDayMatchInfo& day, std::int32_t team);

// The match of that day in which the team plays (the later one when it
// plays twice), or null.
const OBMatchEntry* FindCupTeamMatch(const OBCupSchedule& schedule, std::int32_t round, std::int32_t group,
                                     int day, std::int32_t team);
// The first group of the round (map order) whose first day has a match of
// the team, or -1.
std::int32_t FindCupGroupOfTeam(const OBCupSchedule& schedule, std::int32_t round, std::int32_t team);

// "<folder of the size><country>.tga" for sizes 0 (small), 1 (mid), 2
// (big); empty for any other size.
void GetWorldCupFlagPath(ZXStringW& out, int size, std::int32_t country);

// "/name" on the command line, followed by a blank or its end.
bool HasCommandLineSwitch(std::u16string_view name);
bool HasCommandLineSwitch(std::u16string_view commandLine, std::u16string_view name);
