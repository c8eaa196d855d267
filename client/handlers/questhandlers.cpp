/*
 * Turns quest, badge, stamp and event messages from the server into changes of client state and
 * calls on the UI. A handler reads its fields from the packet, stores what must last in CMyInfo or
 * the weekly leader board manager, and then asks the object behind g_ui to show, refresh or send
 * something. The IQuestMessageUi bodies here are the default behaviour, used until
 * SetQuestMessageUi installs another object. RegisterQuestHandlers ties the message numbers to the
 * handlers. The daily stamp screen has a second store, a ring of team and date pairs in the
 * registry, that can silence its messages for a day.
 */
#include "client/handlers/questhandlers.h"
#include "client/ui/notice/collectword.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/notice/webpopups.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The one %s takes the quest title, which is empty when the quest has no definition.
constexpr char16_t kDailyQuestStarted[] =
    u"새로운 일일 퀘스트<font color='blue'>(%s)</font>가 시작됩니다. \n 수행 중인 퀘스트 창에서 새 퀘스트를 확인하실 수 "
    u"있습니다. \n";
// The one %s takes the first text of the board found for the mission; the rank 1 is fixed in the
// wording.
constexpr char16_t kWeeklyLeaderSelected[] =
    u"<font color='blue'>축하합니다!</font>\n지난<font color='green'> %s</font> 미션<font color='red'> 1</font>등으로 "
    u"위클리 리더에 선정 되셨습니다.\n<font color='green'>위클리리더 뱃지</font>가 지급되었습니다.";
constexpr char16_t kStampCardReceived[] =
    u"스탬프 카드를 받았습니다.\n앞으로 2주간 매일 출석을 하면 스탬프를 찍을 수 있으며,\n2주 후 찍은 스탬프 개수에 따라 "
    u"보상을 받을 수 있습니다.";

// Quests announced by the completion message whatever their definition;
// quests announced by nothing.
constexpr std::int32_t kMessageQuests[] = {12002, 12003};
constexpr std::int32_t kQuietQuests[] = {21200, 22400};
// Compared with the definition's kind only after both lists above have been tried, so quest 12002
// gets the completion message even if its kind is 1.
constexpr std::int32_t kLargePopupKind = 1;

IQuestMessageUi g_defaultUi;
// Never null: SetQuestMessageUi puts the default object back when given null, so the handlers call
// through it unchecked.
IQuestMessageUi* g_ui = &g_defaultUi;

template <std::size_t N>
bool Contains(const std::int32_t (&list)[N], std::int32_t v)
{
    for (std::int32_t x : list)
        if (x == v)
            return true;
    return false;
}

const char* PopupName(EQuestPopup kind)
{
    switch (kind) {
    case EQuestPopup::CompleteMessage:
        return "completion message";
    case EQuestPopup::Large:
        return "large completion popup";
    case EQuestPopup::Small:
        return "small completion popup";
    }
    // Reached only by a value outside the enumerators, so the log line still gets a valid string.
    return "?";
}

} // namespace

// One count follows for each character of the word: a word of length 5 is followed by five 32-bit
// counts, 20 bytes, and then the text. The reads must keep this order, since the word's length
// tells where the text begins.
void SCollectWordEvent::Read(CInPacket& in)
{
    value = in.ReadU32();
    word = in.ReadString();
    // Without this, reading into an event used before would append to its old counts, and their
    // number would no longer match the word.
    counts.clear();
    // The string's own length bounds the counts, so the loop is as long as
    // the bytes already read allow.
    for (int i = 0; i < word.GetLength(); ++i)
        counts.push_back(in.ReadU32());
    text = in.ReadString();
}

void ReadDailyStampRecord(CInPacket& in, OBDailyStamp& out)
{
    // Read into a copy so that a short message throws before `out` changes.
    OBDailyStamp s;
    std::uint8_t alignment[4];
    // The record's own header: the sender's bytes there mean nothing.
    in.ReadBytes(alignment, 4);
    s.first = std::int32_t(in.ReadU32());
    in.ReadBytes(s.blockA, sizeof s.blockA);
    in.ReadBytes(s.blockB, sizeof s.blockB);
    s.start = ReadSystemTime(in);
    s.second = ReadSystemTime(in);
    in.ReadBytes(s.stamps, sizeof s.stamps);
    // Two filler bytes before the last field. They are read only to keep the position right, and
    // the buffer's content is dropped.
    in.ReadBytes(alignment, 2);
    s.last = std::int32_t(in.ReadU32());
    out = s;
}

void IQuestMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }

void IQuestMessageUi::Send(const CSendPacket& packet) { CClientSocket::GetInstance()->SendPacket(packet); }

void IQuestMessageUi::ShowQuestPopup(EQuestPopup kind, std::int32_t questId)
{
    LogInfo("[OnQuestComplete] %s for quest %d", PopupName(kind), questId);
}

void IQuestMessageUi::RefreshMainScreen()
{
    if (CPane* screen = GetMainScreen())
        screen->UpdateAll();
}

void IQuestMessageUi::CheckCoopLockout() { CheckCoopBan(); }

void IQuestMessageUi::OpenCollectWordEvent(const SCollectWordEvent& event)
{
    LogInfo("[OnCollectWordEvent] collect-word dialog with %zu letters", event.counts.size());
    // Copies by explicit length, so the result has exactly GetLength() units.
    auto text = [](ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); };
    if (!OpenCollectWordDialog(event.value, text(event.word), event.counts, text(event.text)))
        LogInfo("[OnCollectWordEvent] the collect-word dialog could not be opened");
}

void IQuestMessageUi::OpenEventPopup()
{
    // The pane tree keeps the popup once it is open; it closes itself.
    ZRef<PEventPopup> popup = new PEventPopup();
    if (!popup->Create())
        LogInfo("[OnEventPopup] the event popup could not be opened");
}

// Returns false and leaves the old list alone when there is no league context. OnBadgeList ignores
// the result, so a list that comes that early is dropped.
bool IQuestMessageUi::ReplaceOwnBadges(const std::vector<std::uint32_t>& badges)
{
    // The own team record is the league context's: before the league data
    // has come there is none to carry the list.
    if (!GetMyLeagueContext())
        return false;
    CopyBadgeList(badges, CMyInfo::GetInstance()->m_ownBadges);
    LogInfo("[OnBadgeList] %zu badges for the own team record", badges.size());
    return true;
}

// Gives 0 while no user record is present.
std::uint32_t IQuestMessageUi::OwnUserNumber()
{
    const CMyInfo* me = CMyInfo::GetInstance();
    return me->m_user ? me->m_user->userId : 0;
}

bool IQuestMessageUi::IsWeeklyLeaderChecked() { return false; }

void IQuestMessageUi::ShowWeeklyLeaderMark(bool shown)
{
    LogInfo("[OnWeeklyLeaderBoard] main bar mark %s", shown ? "shown" : "hidden");
}

// Uses the computer's local clock, so a hidden card comes back when the local date changes,
// whatever the server's time.
bool IQuestMessageUi::IsDailyStampHiddenToday()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return IsDailyStampHidden(CStateRegistry::GetInstance(), CMyInfo::GetInstance()->GetCurrentTeamNumber(), now);
}

namespace {
// The first value is the sub-code, with the same numbers as the cases in OnDailyStamp, and any
// arguments follow it. The list must not be empty, because the failure log reads element 0. It
// reads it from the request, as the parameter has been moved from by then.
void ToStampScreen(std::vector<std::int64_t> values)
{
    SDialogRequest r;
    r.name = kDailyStampDialog;
    r.values = std::move(values);
    if (!OpenRegisteredDialog(r))
        LogInfo("[OnDailyStamp] sub-code %d: no stamp card screen", static_cast<int>(r.values[0]));
}
} // namespace

void IQuestMessageUi::DailyStampCardReceived() { ToStampScreen({0}); }

void IQuestMessageUi::DailyStampResult(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    LogInfo("[OnDailyStamp] stamp result %u %u %u", a, b, c);
    // The elements are 64-bit signed, so the full unsigned 32-bit range of the three numbers fits
    // unchanged.
    ToStampScreen({1, a, b, c});
}

void IQuestMessageUi::DailyStampRefresh() { ToStampScreen({2}); }

void IQuestMessageUi::DailyStampClose() { ToStampScreen({3}); }

namespace {
// Puts a two-digit number in place of the literal %02d, so pair 7 gives "07" and pair 12 gives
// "12". The format must contain that mark, or replace throws, and pair must lie in 0 to 99, since
// each digit is made from a single character.
std::u16string StampValueName(char16_t const* format, int pair)
{
    std::u16string name(format);
    name.replace(name.find(u"%02d"), 4, std::u16string {char16_t(u'0' + pair / 10), char16_t(u'0' + pair % 10)});
    return name;
}
} // namespace

bool IsDailyStampHidden(CStateRegistry* registry, std::uint32_t team, const SYSTEMTIME& now)
{
    for (int pair = 0; pair < kStampHidePairs; ++pair) {
        // A missing value reads as 0xFFFFFFFF, so an unused pair does not match an ordinary team
        // number.
        const DWORD held = ReadRegistryDword(registry, StampValueName(kStampHideTeamValue, pair).c_str(), DWORD(-1));
        if (held != team)
            continue;
        const std::u16string date = ReadRegistryText(registry, StampValueName(kStampHideDateValue, pair).c_str(), kStampHideNoDate);
        char today[16];
        std::snprintf(today, sizeof today, "%04u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth), unsigned(now.wDay));
        // HideDailyStamp stores fourteen digits, date then time, and only the first eight are
        // compared, so the hour of hiding does not matter. The size test keeps std::equal from
        // running past the end of a shorter text.
        return date.size() >= 8 && std::equal(date.begin(), date.begin() + 8, today);
    }
    return false;
}

// Records the team and the moment in the pair the stored counter points at, then moves the counter
// on. Once all pairs have been used, the next call overwrites the oldest.
void HideDailyStamp(CStateRegistry* registry, std::uint32_t team, const SYSTEMTIME& now)
{
    // A stored number out of range (not written by us) starts again at 0.
    DWORD pair = ReadRegistryDword(registry, kStampHideNextValue, 0);
    if (pair >= DWORD(kStampHidePairs))
        pair = 0;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04u%02u%02u%02u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth),
                  unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
    WriteRegistryDword(registry, StampValueName(kStampHideTeamValue, int(pair)).c_str(), team);
    WriteRegistryText(registry, StampValueName(kStampHideDateValue, int(pair)).c_str(),
                      std::u16string(digits, digits + std::strlen(digits)));
    // The remainder wraps the counter: after pair kStampHidePairs - 1 comes pair 0.
    WriteRegistryDword(registry, kStampHideNextValue, (pair + 1) % kStampHidePairs);
}

void IQuestMessageUi::ShowStampCardBox(const std::u16string& text) { ShowMessage(text); }

// Keeps the bare pointer and takes no ownership, so the object must outlive its use here or be
// replaced first. Null restores the default.
void SetQuestMessageUi(IQuestMessageUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

int OnBadgeList(CInPacket& in)
{
    const std::uint32_t n = in.ReadBoundedCount(4, 4);
    std::vector<std::uint32_t> badges;
    badges.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        badges.push_back(in.ReadU32());
    // Handed over only after every badge has been read, so a message that ends early leaves the
    // present list as it was.
    g_ui->ReplaceOwnBadges(badges);
    return 0;
}

int OnQuestComplete(CInPacket& in)
{
    QuestRecord quest;
    quest.Read(in);
    const QUEST_INFO* info = GetPermanentData()->FindQuestInfo(quest.questId);
    // A quest without a definition is neither stored nor shown, unlike in OnQuestUpdate, which
    // stores whatever arrives.
    if (!info)
        return 0;
    CMyInfo::GetInstance()->SetQuest(quest);
    // These two quests are stored but not announced once complete with the argument "1". In any
    // other state they go on to the choice below.
    if ((quest.questId == kSilentQuestA || quest.questId == kSilentQuestB) && quest.complete != 0 &&
        quest.strArg == ZXStringW(u"1"))
        return 0;
    // The first match wins: the two id lists, then the large kind, then the definition's values.
    // With kind 0, a nonzero dailySetId alone is enough for the completion message; the small
    // popup is left for definitions where all four fields are zero.
    if (Contains(kMessageQuests, quest.questId)) {
        g_ui->ShowQuestPopup(EQuestPopup::CompleteMessage, quest.questId);
    } else if (Contains(kQuietQuests, quest.questId)) {
        // shown nowhere
    } else if (info->kind == kLargePopupKind) {
        g_ui->ShowQuestPopup(EQuestPopup::Large, quest.questId);
    } else if (info->valueB != 0 || info->valueC != 0 || info->valueD != 0 || info->dailySetId != 0) {
        g_ui->ShowQuestPopup(EQuestPopup::CompleteMessage, quest.questId);
    } else {
        g_ui->ShowQuestPopup(EQuestPopup::Small, quest.questId);
    }
    return 0;
}

int OnQuestUpdate(CInPacket& in)
{
    QuestRecord quest;
    quest.Read(in);
    CMyInfo::GetInstance()->SetQuest(quest);
    return 0;
}

int OnDailyQuestStart(CInPacket& in)
{
    QuestRecord quest;
    quest.Read(in);
    FreeData data;
    data.Read(in);
    // State changes only after both records have been read, so a short message cannot store the
    // quest without its free data.
    CMyInfo* me = CMyInfo::GetInstance();
    me->SetQuest(quest);
    me->SetFreeData(data);
    const QUEST_INFO* info = GetPermanentData()->FindQuestInfo(quest.questId);
    const ZXStringW name = info ? info->title : ZXStringW();
    std::u16string text;
    FormatTranslated(text, kDailyQuestStarted, "s", name);
    g_ui->ShowMessage(text);
    return 0;
}

int OnFreeData(CInPacket& in)
{
    FreeData data;
    data.Read(in);
    CMyInfo::GetInstance()->SetFreeData(data);
    if (data.id == kDailySetFreeData && data.m_nArg1 != 0) {
        // The argument picks a daily set entry, and the popup names that entry's quest, not the
        // free data's id. An unknown argument shows nothing, but the data is already stored.
        if (const SDailySetQuest* pair = GetPermanentData()->FindQuestInfoInList(data.m_nArg1))
            g_ui->ShowQuestPopup(EQuestPopup::CompleteMessage, pair->questId);
    } else if (data.id == kRefreshFreeData) {
        g_ui->RefreshMainScreen();
    } else if (data.id == kCoopLockoutFreeData) {
        g_ui->CheckCoopLockout();
    }
    return 0;
}

int OnCollectWordEvent(CInPacket& in)
{
    SCollectWordEvent event;
    event.Read(in);
    g_ui->OpenCollectWordEvent(event);
    return 0;
}

int OnEventPopup(CInPacket&)
{
    g_ui->OpenEventPopup();
    return 0;
}

int OnWeeklyLeaderBoard(CInPacket& in)
{
    const std::uint8_t mark = in.ReadU8();
    const std::uint32_t value = in.ReadU32();
    const std::uint32_t user = in.ReadU32();
    const std::uint8_t second = in.ReadU8();
    const ZXStringW text = in.ReadString();
    CWeeklyLeaderBoardMgr::SState state;
    // The positions are those of the state's value array: mark goes to 2, value to 4, user to 5
    // and second to 6, while 0, 1 and 3 stay zero.
    const std::int32_t values[7] = {0, 0, mark, 0, std::int32_t(value), std::int32_t(user), second};
    std::copy(std::begin(values), std::end(values), state.values);
    state.texts[1] = text;
    CWeeklyLeaderBoardMgr::GetInstance()->SetState(state);
    // Only the user named in the message answers, and only while the UI reports the mark as
    // unchecked. The default UI always reports that, so it answers each such message.
    if (user == g_ui->OwnUserNumber() && !g_ui->IsWeeklyLeaderChecked()) {
        CSendPacket seen(kWeeklyLeaderSeenMessage);
        seen.WriteU8(1);
        g_ui->Send(seen);
    }
    g_ui->ShowWeeklyLeaderMark(mark != 0);
    return 0;
}

int OnWeeklyLeaderSelected(CInPacket& in)
{
    const std::uint8_t mission = in.ReadU8();
    // Mission 0 means there is nothing to announce; a mission without a board is dropped just as
    // quietly below.
    if (mission == 0)
        return 0;
    const OBWeeklyLeaderBoard* board = GetPermanentData()->FindWeeklyLeaderBoard(mission);
    if (!board)
        return 0;
    std::u16string text;
    FormatTranslated(text, kWeeklyLeaderSelected, "s", board->texts[0]);
    g_ui->ShowMessage(text);
    return 0;
}

int OnDailyStamp(CInPacket& in)
{
    // Tested before the sub-code is read, so while hidden no case runs and a card record in the
    // message is not stored.
    if (g_ui->IsDailyStampHiddenToday()) {
        LogInfo("[OnDailyStamp] hidden for today");
        return 0;
    }
    switch (in.ReadU8()) {
    case 0: {
        OBDailyStamp stamp;
        ReadDailyStampRecord(in, stamp);
        // The UI call that follows carries no record, so the card has to be in CMyInfo before it.
        CMyInfo::GetInstance()->SetDailyStamp(stamp);
        g_ui->DailyStampCardReceived();
        g_ui->ShowStampCardBox(Localized(kStampCardReceived));
        break;
    }
    case 1: {
        // Read into named locals because C++ does not fix the order in which call arguments are
        // evaluated; reads placed inside the call could swap the numbers.
        const std::uint32_t a = in.ReadU32();
        const std::uint32_t b = in.ReadU32();
        const std::uint32_t c = in.ReadU32();
        g_ui->DailyStampResult(a, b, c);
        break;
    }
    case 2:
        g_ui->DailyStampRefresh();
        break;
    case 3:
        g_ui->DailyStampClose();
        break;
    default:
        break;
    }
    return 0;
}

// The handlers look at g_ui when a message arrives, so SetQuestMessageUi may be called before or
// after this.
void RegisterQuestHandlers(CClientSocket& socket)
{
    socket.SetHandler(kBadgeListMessage, OnBadgeList);
    socket.SetHandler(kQuestCompleteMessage, OnQuestComplete);
    socket.SetHandler(kDailyQuestStartMessage, OnDailyQuestStart);
    socket.SetHandler(kQuestUpdateMessage, OnQuestUpdate);
    socket.SetHandler(kFreeDataMessage, OnFreeData);
    socket.SetHandler(kCollectWordEventMessage, OnCollectWordEvent);
    socket.SetHandler(kEventPopupMessage, OnEventPopup);
    socket.SetHandler(kWeeklyLeaderBoardMessage, OnWeeklyLeaderBoard);
    socket.SetHandler(kWeeklyLeaderSelectedMessage, OnWeeklyLeaderSelected);
    socket.SetHandler(kDailyStampMessage, OnDailyStamp);
}
