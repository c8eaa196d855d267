/*
 * Reads the server's reward messages into a per-day state and decides which requests may go out. A
 * message enters through the registered handler, OnPacket branches on its first byte, and Read or
 * ReadTable fills local copies before touching members. The info and reward requests test that
 * state and set pending flags, which the answers clear again, so repeated calls do not send
 * duplicates. What the user sees goes through one replaceable UI object: message boxes are shown
 * at once, while the popup and the bar refresh are queued for the main thread.
 */
#include "client/handlers/timebasedreward.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/servertime.h"
#include "client/core/app/services.h"
#include "client/core/app/timeutil.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/panes/pane.h"
#include "platform/base/clocks.h"
#include "platform/msgbox/msgbox.h"

namespace {

constexpr int kFeatureTimeBasedReward = 39;

constexpr char16_t kSlotChoiceFailed[] = u"시간 선택에 실패하였습니다.";
constexpr char16_t kAllRewardsToday[] =
    u"오늘의 모든 보상을 다 받으셨습니다.\n내일도 새로운 보상에 도전해 보세요.";
constexpr char16_t kRewardFailed[] = u"아이템 받기 실패";

ITimeBasedRewardUi g_defaultRewardUi;
// Never null: SetTimeBasedRewardUi puts the default back for a null argument, so the getter can
// dereference it without a test.
ITimeBasedRewardUi* g_rewardUi = &g_defaultRewardUi;

void ShowBox(char16_t const* text)
{
    GetTimeBasedRewardUi().ShowMessage(Localized(text));
}

} // namespace

// ---------------------------------------------------------------------------

void CTimeBasedReward::Init()
{
    received = chosenSlot = further = 0;
    SYSTEMTIME now {};
    GetLocalTime(&now);
    for (SYSTEMTIME& t : times)
        t = now;
}

int CTimeBasedReward::Read(CInPacket& packet)
{
    // With the switch off the read position does not move: the record's 67 bytes (3 + 4 x 16) are
    // not consumed.
    if (GetClientServices().GetFeature(kFeatureTimeBasedReward) == 0)
        return 0;
    // Filled first because a read can throw midway; the members below are assigned only once the
    // last time record is in.
    CTimeBasedReward r;
    r.received = packet.ReadU8();
    r.chosenSlot = packet.ReadU8();
    r.further = packet.ReadU8();
    for (SYSTEMTIME& t : r.times)
        t = ReadSystemTime(packet);
    received = r.received;
    chosenSlot = r.chosenSlot;
    further = r.further;
    for (int i = 0; i < 4; ++i)
        times[i] = r.times[i];
    return 1;
}

void ITimeBasedRewardUi::ShowMessage(const std::u16string& text)
{
    CClientApp* app = GetClientApp();
    MessageBoxW(app ? app->MainWindow() : nullptr, text.c_str(), ProductTitle().c_str(), MB_OK);
}

void ITimeBasedRewardUi::ShowRewardPopup(std::uint32_t itemCode, std::uint32_t count)
{
    LogInfo("[ShowTimeBasedRewardPopup] item %u count %u (no popup)", unsigned(itemCode), unsigned(count));
}

void ITimeBasedRewardUi::RefreshRewardBar() {}

void ITimeBasedRewardUi::ShowSelectPopup() { LogInfo("[QueueTimeBasedSelectPopup] no select popup"); }

void SetTimeBasedRewardUi(ITimeBasedRewardUi* ui)
{
    g_rewardUi = ui ? ui : &g_defaultRewardUi;
}

ITimeBasedRewardUi& GetTimeBasedRewardUi()
{
    return *g_rewardUi;
}

// ---------------------------------------------------------------------------

CTimeBasedRewardClientMgr::CTimeBasedRewardClientMgr()
{
    GetLocalTime(&m_windowStart);
    // A zero-width window: until a table arrives, IsInWindow fails for any stamp but this moment,
    // which keeps the info and reward requests silent.
    m_windowEnd = m_windowStart;
}

CTimeBasedRewardClientMgr::~CTimeBasedRewardClientMgr() = default;

bool CTimeBasedRewardClientMgr::IsInWindow() const
{
    // The stamp kept from the server decides, not a fresh local reading. Each difference is first
    // argument minus second, so 0 at either edge still counts as inside.
    SYSTEMTIME const& now = LastServerTimeStamp();
    return SystemTimeDiffSeconds(now, m_windowStart) >= 0 && SystemTimeDiffSeconds(m_windowEnd, now) >= 0;
}

bool CTimeBasedRewardClientMgr::IsChoiceOpen() const
{
    return IsInWindow() && received < kMaxRewardsPerDay && chosenSlot == 0;
}

bool CTimeBasedRewardClientMgr::GetReward(int slot, int index, std::uint32_t& itemCode, std::uint32_t& count) const
{
    // An index past the slot's three rewards would read the next slot's (or
    // past the table): refused like a negative one.
    if (slot < 0 || slot >= kSlots || index < 0 || index >= kRewardsPerSlot) {
        itemCode = 0;
        count = 0;
        return false;
    }
    // Rewards lie slot after slot: slot 1, index 2 is entry 1 * 3 + 2 = 5.
    itemCode = m_items[slot * kRewardsPerSlot + index];
    count = m_counts[slot * kRewardsPerSlot + index];
    return true;
}

void CTimeBasedRewardClientMgr::Send(CPane* pane, const CSendPacket& packet)
{
    if (pane)
        pane->SendPacket(packet, kReplyId, kReplyTimeoutMs);
    else if (CClientSocket* socket = CClientSocket::Peek())
        socket->SendPacket(packet);
}

void CTimeBasedRewardClientMgr::RequestInfo(CPane* pane)
{
    if (m_infoPending || !IsInWindow())
        return;
    CSendPacket p(kRequestId);
    p.WriteU8(REQ_INFO);
    Send(pane, p);
    m_infoPending = 1;
}

void CTimeBasedRewardClientMgr::RequestReward(CPane* pane)
{
    if (chosenSlot == 0 || received >= kMaxRewardsPerDay || m_rewardPending || !IsInWindow())
        return;
    // The count returns to 0 only on a granted reward or a slot answer. At 6 nothing is sent, but
    // the flag below is still set, so later calls stop at the first test until an answer clears
    // it.
    if (m_requestCount < kMaxUnansweredRequests) {
        ++m_requestCount;
        CSendPacket p(kRequestId);
        p.WriteU8(REQ_REWARD);
        Send(pane, p);
    }
    m_rewardPending = 1;
}

void CTimeBasedRewardClientMgr::ChooseSlot(CPane* pane, std::uint8_t slot)
{
    CSendPacket p(kRequestId);
    p.WriteU8(REQ_CHOOSE_SLOT);
    p.WriteU8(slot);
    Send(pane, p);
}

void CTimeBasedRewardClientMgr::ReadTable(CInPacket& packet)
{
    std::uint32_t items[kSlots * kRewardsPerSlot], counts[kSlots * kRewardsPerSlot], values[3];
    for (int i = 0; i < kSlots * kRewardsPerSlot; ++i) {
        items[i] = packet.ReadU32();
        counts[i] = packet.ReadU32();
    }
    for (std::uint32_t& v : values)
        v = packet.ReadU32();
    const SYSTEMTIME start = ReadSystemTime(packet);
    const SYSTEMTIME end = ReadSystemTime(packet);
    for (int i = 0; i < kSlots * kRewardsPerSlot; ++i) {
        m_items[i] = items[i];
        m_counts[i] = counts[i];
    }
    for (int i = 0; i < 3; ++i)
        m_tableValues[i] = values[i];
    m_windowStart = start;
    m_windowEnd = end;
}

void CTimeBasedRewardClientMgr::OnPacket(CInPacket& packet)
{
    // Every field is read before anything changes, so a cut message leaves
    // the state as it was.
    const std::uint8_t kind = packet.ReadU8();
    switch (kind) {
    case MSG_TABLE:
        ReadTable(packet);
        break;
    case MSG_STATE: {
        packet.ReadU8();
        Read(packet);
        // The request count stays, so state messages alone cannot lift the limit on unanswered
        // reward requests.
        m_rewardPending = 0;
        m_infoPending = 0;
        break;
    }
    case MSG_SLOT_ANSWER: {
        const std::uint8_t success = packet.ReadU8();
        // The record is read on failure too, and before chosenSlot is copied, so with the switch
        // on the confirmed slot is the one in this answer.
        Read(packet);
        if (success)
            m_confirmedSlot = chosenSlot;
        else
            ShowBox(kSlotChoiceFailed);
        CServerTimeThread::RequestSync();
        m_requestCount = 0;
        m_rewardPending = 0;
        m_infoPending = 0;
        break;
    }
    case MSG_REWARD: {
        const std::uint8_t success = packet.ReadU8();
        if (success) {
            const std::uint32_t item = packet.ReadU32();
            const std::uint32_t count = packet.ReadU32();
            Read(packet);
            // Posted after Read, so a cut message queues nothing. Item and count are captured by
            // copy because these locals are gone when the call runs; the UI is looked up only
            // then.
            GetMainThreadCallQueue().Post([item, count] { GetTimeBasedRewardUi().ShowRewardPopup(item, count); });
            if (received >= kMaxRewardsPerDay)
                ShowBox(kAllRewardsToday);
            else
                GetMainThreadCallQueue().Post([] { GetTimeBasedRewardUi().RefreshRewardBar(); });
            m_requestCount = 0;
        } else {
            ShowBox(kRewardFailed);
        }
        m_rewardPending = 0;
        break;
    }
    default:
        break;
    }
}

void RegisterTimeBasedRewardHandler(CClientSocket& socket)
{
    socket.SetHandler(CTimeBasedRewardClientMgr::kReplyId, [](CInPacket& packet) {
        CTimeBasedRewardClientMgr::GetInstance()->OnPacket(packet);
        return 0;
    });
}
