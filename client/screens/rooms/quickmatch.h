#pragma once
// The quick match: one click on the league play menu carries the day's
// league match to the kick-off without a waiting room. The process popup
// shows the wait, may first use the condition and stamina items, asks for
// the next match (84, answered by 78), follows the server's room messages
// for the matched room (49, 48, 52, 63, 65, 66), reports its ready state
// (77, 58) with the kick takers (68), adds the other users to the engine's
// match, waits in a pumping poll loop until the engine is ready (160) and
// runs the match. The popup never consumes a message: the screens below
// see every one after it.
#include "client/data/managers/quickstartmgr.h"
#include "client/data/managers/userrecords.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tarn {
struct SUser;
}

constexpr char16_t kQuickProcessLayout[] = u"xml\\_quickprocesspopup.xml";
constexpr int kQuickProcessImage = 0, kQuickProcessText = 1;
constexpr char16_t kQuickProcessWaitText[] = u"경기를 준비중입니다. 잠시만 기다려주세요";
constexpr char16_t kQuickNoItemText[] = u"사용할 %s가 없습니다.";
constexpr char16_t kQuickPoorConnection[] = u"상대방과 네트워크 연결이 좋지 않습니다.";

constexpr std::uint32_t kQuickStaminaItem = 610500, kQuickConditionItem = 610600;
// A playing player (position code 32 or less) is worn out from this fatigue
// on, and below full condition with any condition but 4.
constexpr int kQuickWornOutFatigue = 80, kQuickFullCondition = 4, kQuickPlayingCodeMax = 32;
constexpr int kQuickMatchFeature = 37;
constexpr int kQuickReplyTimeoutMs = 600000;
// InitParMatchUser scans the room's slot codes 0 to 99 for at most six
// users, and runs again only when more than 3000 ms passed.
constexpr int kQuickUserSlots = 100, kQuickMaxUsers = 6;
constexpr std::uint32_t kQuickDebounceMs = 3000;
constexpr int kQuickPollSleepMs = 20;
// The poll loop of 160 gives up after this long by default (a setting: the
// engine may never become ready).
constexpr std::uint32_t kQuickPollDeadlineMs = 600000;

// Messages of the quick match.
constexpr std::uint16_t kQmNextMatch = 84, kQmNextMatchReply = 78, kQmReady = 58, kQmUserState = 52;
constexpr std::uint16_t kQmKickTakers = 68, kQmTeamRequest = 65, kQmOpponentTeam = 66, kQmPeerFailed = 72;
constexpr std::uint16_t kQmLeave = 54, kQmRoomUser = 48, kQmRoomSetup = 49, kQmBanner = 63, kQmItemUse = 89;
constexpr std::uint16_t kQmMatchPrepare = 160, kQmMatchStart = 163;

// One squad player as the automatic item uses read him.
struct SQuickSquadPlayer {
    std::int16_t position = 0;
    std::int16_t fatigue = 0;
    std::uint8_t condition = kQuickFullCondition;
};
// Which automatic items the squad calls for: the stamina item when a
// playing player is worn out, the condition item when the first playing
// player in list order below full condition exists.
struct SQuickItemNeeds {
    bool stamina = false, condition = false;
};
SQuickItemNeeds QuickItemNeeds(std::vector<SQuickSquadPlayer> const& squad);

// What the popup reaches of the client besides the lobby host: the own
// squad, the live options, the item pool, the match bridge, the frame pump
// and the clock. The defaults use the landed pieces; tests install theirs.
class IQuickMatchHost {
public:
    virtual ~IQuickMatchHost() = default;
    virtual std::vector<SQuickSquadPlayer> Squad();
    virtual bool AutoCureInjury();
    virtual bool AutoFullCondition();
    // The usable units of the three sources added up.
    virtual int UsableCount(std::uint32_t code);
    // UseItem on the current main screen; non-zero when the use went out.
    virtual int UseItem(std::uint32_t code);
    virtual std::u16string ItemName(std::uint32_t code);
    // The local network report (77).
    virtual void SendLocalNetInfo();
    // ---- the match bridge
    virtual void ResetBridge();
    virtual bool FillRecord(std::u16string const& banner);
    virtual void InitParMatch();
    // The record handed to the engine again; 0 when the initialisation fails.
    virtual int RefillAndInitialize(std::u16string const& banner);
    virtual int InitUpdate();
    virtual void LogConnections();
    virtual bool AddUser(int index, Tarn::SUser const& user);
    virtual int UserCount();
    virtual void Uninitialize();
    // zlib's result; the record is kept unless the data inflate to exactly
    // one record.
    virtual int LoadRecord(std::vector<std::uint8_t> const& data);
    virtual void SetPresentation(int bandwidth, int latency);
    // The match record report (82) with kind 0, state 0, error 0.
    virtual void SendRecordReport();
    // ---- the loop
    virtual void PumpFrame();
    virtual void Sleep(int ms);
    // The match and its after-match flow.
    virtual void PlayMatch();
    virtual std::uint32_t Now();
    virtual std::uint32_t PollDeadlineMs() { return kQuickPollDeadlineMs; }
};
// Null restores the default.
void SetQuickMatchHost(IQuickMatchHost* host);
IQuickMatchHost& QuickMatchHost();

// The manager's answer with the server's feature 37.
// The engine poll of the match start: the engine's state polled, the
// peers logged, one frame pumped and 20 ms slept each round, until the
// state is 2 (ready) or 4 (a peer failed), `gone` holds (kPollGone) or the
// host's deadline passed (kPollDeadline). The state that ended it.
constexpr int kPollGone = -1, kPollDeadline = -2;
int PollEngine(IQuickMatchHost& q, std::function<bool()> const& gone);
bool QuickMatchActive();

class PQuickStartProcessPopup : public TPartedInitPane<TShadowPane<COBDialog>>, public IQuickStartPopup {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PQuickStartProcessPopup();
    ~PQuickStartProcessPopup() override;
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnClose() override;
    void OnReplyTimeout(int replyId) override;
    void CloseQuickStartPopup() override;

    bool UsesStaminaItem() const { return m_useStamina; }
    bool UsesConditionItem() const { return m_useCondition; }
    bool Polling() const { return m_polling; }
    bool Closed() const { return m_closed; }
    // The two sides' team records of 66 (0 the local side).
    std::optional<SUserTeamRecord> const& SideRecord(int side) const { return m_sides[side & 1]; }
    // The room's copy of what 48, 49 and 52 carry.
    CWaitingRoomModel& Room() { return m_room; }

    // The steps, reachable by tests.
    void Continue();
    bool RequestQuickMatch();
    // The plain ready report (77, 58); its leader flag is set when the
    // local user leads his side and has taken over its computer side.
    void SendReady();
    void InitParMatchUser();

private:
    void OnItemUseResult(CInPacket& in);
    void OnRoomSetup(CInPacket& in);
    void OnRoomUserUpdate(CInPacket& in);
    void OnBannerUpdate(CInPacket& in);
    void OnUserState(CInPacket& in);
    void OnTeamRequest();
    void OnOpponentTeam(CInPacket& in);
    void OnMatchPrepare(CInPacket& in);
    void OnMatchStart(CInPacket& in);
    bool LeadersPresent() const;
    void SendKickTakers();
    SUserTeamRecord const* LocalRecord() const;
    // Reset, the modeless poor-connection text and the popup closed (a
    // failed initialisation also uninitialises the engine and sends 54).
    void EndPoorConnection(bool leave);
    void Finish();

    bool m_useStamina = false, m_useCondition = false;
    bool m_polling = false, m_closed = false;
    bool m_initRan = false;
    std::uint32_t m_lastInit = 0;
    CWaitingRoomModel m_room;
    std::optional<SUserTeamRecord> m_sides[2];
};

// The league play menu's entry: the popup created, shown and recorded in
// the manager; null when its layout is missing.
PQuickStartProcessPopup* OpenQuickStartProcessPopup();
// The schedule entry of the next match as far as the client knows it: the
// league day of the current round when the own team plays in it (kind 0,
// the round index, round and group -1). The client keeps no day-by-day
// schedule, so a cup day is not known here.
struct SScheduleEntry;
bool LeagueDayScheduleEntry(SScheduleEntry& e);
// Its dialog opener ("quick-start process popup"), and the entry above as
// the schedule source of the play menu's requests.
void RegisterQuickMatchScreens();
