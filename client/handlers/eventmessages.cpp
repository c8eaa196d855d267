#include "client/handlers/eventmessages.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/userrecords.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/net/serverevents.h"
#include "client/ui/common/obdialog.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kCouponMissionMessage = 148;
constexpr std::uint16_t kGuideListMessage = 151;
constexpr std::uint16_t kQuestDebugMessage = 131;

constexpr std::uint32_t kMissionKinds[] = {100, 102, 103, 201, 202, 301, 302, 303, 401, 501};

constexpr char16_t kCouponError[] = u"쿠폰 지급 중에 오류가 발생하였습니다.";
constexpr char16_t kMissionNeedsCheck[] = u"미션 보상 확인이 필요합니다.";
constexpr char16_t kNoMission[] = u"진행중인 미션이 없습니다.";
constexpr char16_t kMissionError[] = u"미션 수행중에 오류가 발생하였습니다.";
constexpr char16_t kTicketName[] = u"티켓";
constexpr char16_t kTicketGained[] =
    u"%s %d개를 받아 모두 %d개가 되었습니다. \n더욱 많이 모아 이벤트에 응모하세요\n더 자세한 사항은 오르바온라인 "
    u"홈페이지\n를 방문해주세요";
constexpr char16_t kTicketDailyLimit[] =
    u"일일 획득가능 수량(10개)을 초과하여\n더 이상 획득하실 수 없습니다.";

constexpr char16_t kQuestDebugText[] = u"ID:%d, Complete:%d, Check:%d, Arg1:%d, Arg2:%d, strArg: %s, CompleteData:%s";

IEventMessageUi g_defaultEventUi;
IEventMessageUi* g_eventUi = &g_defaultEventUi;

} // namespace

CGuideEventList& CGuideEventList::Get()
{
    static CGuideEventList list;
    return list;
}

void CGuideEventList::Read(CInPacket& in)
{
    std::vector<SGuideListEntry> read;
    ReadGuideList(in, read);
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries = std::move(read);
}

std::vector<SGuideListEntry> CGuideEventList::Copy() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries;
}

bool CGuideEventList::FindLast(std::uint8_t kind, SGuideListEntry& out) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto it = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                 [kind](const SGuideListEntry& e) { return e.kind == kind; });
    if (it == m_entries.rend())
        return false;
    out = *it;
    return true;
}

bool CGuideEventList::FindLastTitle(std::uint8_t kind, ZXStringW& title) const
{
    SGuideListEntry e;
    if (!FindLast(kind, e))
        return false;
    title = e.title;
    return true;
}

void CGuideEventList::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
}

void IEventMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }

bool IEventMessageUi::CloseGuideWindow() { return false; }

void IEventMessageUi::OpenGuideWindow(const std::vector<SGuideListEntry>& list)
{
    LogInfo("[OnGuideList] guide window with %zu entries", list.size());
}

void SetEventMessageUi(IEventMessageUi* ui) { g_eventUi = ui ? ui : &g_defaultEventUi; }

bool IsMissionKind(std::uint32_t kind)
{
    return std::find(std::begin(kMissionKinds), std::end(kMissionKinds), kind) != std::end(kMissionKinds);
}

int OnCouponMissionResult(CInPacket& in)
{
    const std::uint32_t kind = in.ReadU32();
    const auto amount = static_cast<std::int32_t>(in.ReadU32());
    const auto result = static_cast<std::int32_t>(in.ReadU32());
    if (kind == kCouponKind) {
        if (result == -1)
            g_eventUi->ShowMessage(Localized(kCouponError));
    } else if (IsMissionKind(kind)) {
        if (result == -3)
            g_eventUi->ShowMessage(Localized(kMissionNeedsCheck));
        else if (result == -2)
            g_eventUi->ShowMessage(Localized(kNoMission));
        else if (result == -1)
            g_eventUi->ShowMessage(Localized(kMissionError));
    } else if (kind == kTicketEventKind) {
        if (result >= 0) {
            ZXStringW name;
            if (!CGuideEventList::Get().FindLastTitle(CGuideEventList::kTicketKind, name)) {
                const std::u16string fallback = Localized(kTicketName);
                name = ZXStringW(fallback.c_str(), static_cast<int>(fallback.size()));
            }
            std::u16string text;
            FormatTranslated(text, kTicketGained, "sii", name, amount, result);
            g_eventUi->ShowMessage(text);
        } else if (result == -3) {
            g_eventUi->ShowMessage(Localized(kTicketDailyLimit));
        }
    }
    return 0;
}

int OnGuideList(CInPacket& in)
{
    CGuideEventList::Get().Read(in);
    const std::vector<SGuideListEntry> list = CGuideEventList::Get().Copy();
    // The same records are the connection's server events, which the
    // contract renewal's discount (kind 11) is looked up in.
    std::vector<SServerEvent>& events = CServerEventList::Get().Records();
    events.clear();
    for (const SGuideListEntry& e : list)
        events.push_back({e.kind, e.flag, ToU16String(e.title), ToU16String(e.text), e.values[0], e.values[1]});
    const bool flagged = std::any_of(list.begin(), list.end(), [](const SGuideListEntry& e) { return e.flag != 0; });
    if (flagged && !g_eventUi->CloseGuideWindow())
        g_eventUi->OpenGuideWindow(list);
    return 1;
}

int OnQuestDebugInfo(CInPacket& in)
{
    QuestRecord quest;
    quest.Read(in);
    std::u16string text;
    FormatTranslated(text, kQuestDebugText, "iiiiiss", quest.questId, quest.complete, quest.check, quest.arg1,
                     quest.arg2, quest.strArg, quest.completeData);
    g_eventUi->ShowMessage(text);
    return 0;
}

void RegisterEventMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(kQuestDebugMessage, OnQuestDebugInfo);
    socket.SetHandler(kCouponMissionMessage, OnCouponMissionResult);
    socket.SetHandler(kGuideListMessage, OnGuideList);
}
