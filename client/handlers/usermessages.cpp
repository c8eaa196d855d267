#include "client/handlers/usermessages.h"

#include "client/core/app/log.h"
#include "client/data/managers/friendstore.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kUserNoticeMessage = 24;
constexpr std::uint16_t kTextListMessage = 164;

IUserNoticeUi g_defaultUserNoticeUi;
IUserNoticeUi* g_userNoticeUi = &g_defaultUserNoticeUi;

} // namespace

CUserNotices& CUserNotices::Get()
{
    static CUserNotices notices;
    return notices;
}

void CUserNotices::Add(const SUserNotice& notice)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_notices.push_back(notice);
}

std::vector<SUserNotice> CUserNotices::Copy() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_notices;
}

void CUserNotices::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_notices.clear();
}

CServerTextList& CServerTextList::Get()
{
    static CServerTextList list;
    return list;
}

void CServerTextList::Read(CInPacket& in)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_texts.clear();
    const std::uint32_t count = in.ReadU32();
    // No reservation from the count: a string takes at least its length
    // field, so a false count runs out of bytes and throws.
    for (std::uint32_t i = 0; i < count; ++i)
        m_texts.push_back(in.ReadString());
}

std::vector<ZXStringW> CServerTextList::Copy() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_texts;
}

void IUserNoticeUi::StartNoticeBlink(unsigned periodMs)
{
    LogInfo("[OnUserNotice] main bar notification blink, %u ms", periodMs);
}

void SetUserNoticeUi(IUserNoticeUi* ui) { g_userNoticeUi = ui ? ui : &g_defaultUserNoticeUi; }

int OnUserNotice(CInPacket& in)
{
    in.ReadU32();
    const auto sender = static_cast<std::int32_t>(in.ReadU32());
    const ZXStringW name = in.ReadString();
    if (sender <= 0)
        return 0;
    SUserNotice notice;
    notice.name = name.GetLength() > SUserNotice::kNameChars ? name.Left(SUserNotice::kNameChars) : name;
    GetLocalTime(&notice.received);
    CUserNotices::Get().Add(notice);
    // The pending friend request the friend request window lists and
    // answers by its id.
    SFriendRequestEntry entry;
    entry.request.key = static_cast<std::uint32_t>(sender);
    const int chars = std::min(notice.name.GetLength(), static_cast<int>(kShortNameLength));
    std::copy_n(notice.name.c_str(), chars, entry.request.name);
    entry.request.name[chars] = 0;
    entry.request.requestTime = notice.received;
    FriendStore().AppendFriendRequest(entry);
    g_userNoticeUi->StartNoticeBlink(IUserNoticeUi::kBlinkMs);
    return 0;
}

int OnTextList(CInPacket& in)
{
    CServerTextList::Get().Read(in);
    return 0;
}

void RegisterUserMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(kUserNoticeMessage, OnUserNotice);
    socket.SetHandler(kTextListMessage, OnTextList);
}
