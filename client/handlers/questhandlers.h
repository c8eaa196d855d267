#pragma once
// The server's messages about quests, daily quests, free data, badges, the
// weekly leader, the collect-word and event popups and the daily stamp
// card. Each handler reads its message, updates the user state and asks the
// screens (through IQuestMessageUi) for what they show. None consumes its
// message.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/playtime.h"

#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;
class CInPacket;
class CSendPacket;

constexpr std::uint16_t kBadgeListMessage = 94;
constexpr std::uint16_t kQuestCompleteMessage = 128;
constexpr std::uint16_t kDailyQuestStartMessage = 129;
constexpr std::uint16_t kFreeDataMessage = 130;
constexpr std::uint16_t kQuestUpdateMessage = 135;
constexpr std::uint16_t kCollectWordEventMessage = 149;
constexpr std::uint16_t kEventPopupMessage = 153;
constexpr std::uint16_t kWeeklyLeaderBoardMessage = 185;
constexpr std::uint16_t kWeeklyLeaderSelectedMessage = 186;
constexpr std::uint16_t kWeeklyLeaderSeenMessage = 280;
constexpr std::uint16_t kDailyStampMessage = 334;

// Quests whose completion with strArg "1" shows nothing.
constexpr std::int32_t kSilentQuestA = 6000;
constexpr std::int32_t kSilentQuestB = 6001;
// Free-data keys with an effect besides being stored.
constexpr std::int32_t kDailySetFreeData = 10002;
constexpr std::int32_t kRefreshFreeData = 1010;
constexpr std::int32_t kCoopLockoutFreeData = 10022;

// Value 2 of the weekly-leader state (message 185): the main bar's mark.
constexpr int kWeeklyLeaderMarkValue = 2;

// The collect-word event as message 149 gives it: a value, the word, one
// count per character of the word and a text.
struct SCollectWordEvent
{
    std::uint32_t value = 0;
    ZXStringW word;
    std::vector<std::uint32_t> counts;
    ZXStringW text;
    void Read(CInPacket& in);
};

// The stamp card of message 334 (sub-code 0) travels as a 76-byte record:
// four header bytes (ignored), the mission kind, the two reward products,
// the two reward counts, the two SYSTEMTIMEs, the fourteen stamps, two
// bytes of alignment and the last i32.
constexpr std::uint32_t kDailyStampWireBytes = 76;
void ReadDailyStampRecord(CInPacket& in, OBDailyStamp& out);

enum class EQuestPopup
{
    CompleteMessage, // the quest completion message
    Large,
    Small,
};

// What these handlers reach of screens and records that live elsewhere.
// The default shows the client's one-button message box, sends through the
// client's connection and logs what a screen not built yet would show.
class IQuestMessageUi
{
public:
    virtual ~IQuestMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    virtual void Send(const CSendPacket& packet);
    // The popup of the kind for the quest, run modally.
    virtual void ShowQuestPopup(EQuestPopup kind, std::int32_t questId);
    virtual void RefreshMainScreen();
    // The co-op lock-out notice, from the own free data 10022.
    virtual void CheckCoopLockout();
    virtual void OpenCollectWordEvent(const SCollectWordEvent& event);
    virtual void OpenEventPopup();
    // The badge list of the own team record; false when there is no record.
    virtual bool ReplaceOwnBadges(const std::vector<std::uint32_t>& badges);
    virtual std::uint32_t OwnUserNumber();
    // Whether one of the own team's lists holds an entry with id 1103.
    virtual bool IsWeeklyLeaderChecked();
    virtual void ShowWeeklyLeaderMark(bool shown);
    // The daily stamp pane: hidden-today choice, stamp card received (the
    // pane found or created, refreshed and redrawn), stamp result, refresh,
    // close.
    virtual bool IsDailyStampHiddenToday();
    virtual void DailyStampCardReceived();
    virtual void DailyStampResult(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    virtual void DailyStampRefresh();
    virtual void DailyStampClose();
    // The stamp-card box: the text without its check box and labels.
    virtual void ShowStampCardBox(const std::u16string& text);
};
// Null restores the default.
void SetQuestMessageUi(IQuestMessageUi* ui);

// Hiding the stamp card for the rest of the day, remembered for up to three
// teams in three numbered pairs of registry values: the team number
// (DWORD) and the local time of hiding as fourteen digits (text), with a
// DWORD naming the pair to write next.
class CStateRegistry;
constexpr char16_t kStampHideTeamValue[] = u"DailyStampNotice_0_%02d";
constexpr char16_t kStampHideDateValue[] = u"DailyStampNotice_1_%02d";
constexpr char16_t kStampHideNextValue[] = u"DailyStampNotice_2_00";
constexpr int kStampHidePairs = 3;
// What a pair without its date reads as.
constexpr char16_t kStampHideNoDate[] = u"19750303020000";
// Only the first pair holding the team is looked at.
bool IsDailyStampHidden(CStateRegistry* registry, std::uint32_t team, const SYSTEMTIME& now);
void HideDailyStamp(CStateRegistry* registry, std::uint32_t team, const SYSTEMTIME& now);
// The dialog name the stamp card's screen registers; its request carries
// the sub-code of 334 and, for sub-code 1, the three values.
constexpr char kDailyStampDialog[] = "PDailyStamp";

// Message 94: u32 n, n badge ids.
int OnBadgeList(CInPacket& in);
// Message 128: a quest record; stored and announced by the quest's kind.
int OnQuestComplete(CInPacket& in);
// Message 135: a quest record, stored; shown nowhere (the quest window
// refreshes on it).
int OnQuestUpdate(CInPacket& in);
// Message 129: a quest record and a free data record.
int OnDailyQuestStart(CInPacket& in);
// Message 130: a free data record; stored, then acted on by its key.
int OnFreeData(CInPacket& in);
// Message 149: the collect-word event.
int OnCollectWordEvent(CInPacket& in);
// Message 153: nothing but the event popup.
int OnEventPopup(CInPacket& in);
// Message 185: u8 mark, u32, u32 user number, u8, string.
int OnWeeklyLeaderBoard(CInPacket& in);
// Message 186: u8 mission id.
int OnWeeklyLeaderSelected(CInPacket& in);
// Message 334: u8 sub-code, then by sub-code.
int OnDailyStamp(CInPacket& in);

void RegisterQuestHandlers(CClientSocket& socket);
