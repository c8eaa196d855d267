// Server texts, match notices, the megaphone, chat events, memos, the
// manager introduction and the server's option record.
#include "client/handlers/noticemessages.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/app/servertime.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/chatmsg.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/text/stylefont.h"

namespace {

constexpr char16_t kQueueFull[] =
    u"현재 예약된 메시지가 많아 일시적으로 아이템을 사용하실 수 없습니다. 잠시 후 다시 시도해 주세요.";
constexpr char16_t kRegistered[] = u"메시지가 성공적으로 등록되었습니다. 최대 10분 이내에 입력하신 메시지가 방송됩니다.";
constexpr char16_t kBroadcastLine[] = u"<font color = yellow>(%s)</font> %s";
constexpr char16_t kIntroSet[] = u"감독 소개 문구가 성공적으로 설정되었습니다.";


INoticeMessageUi g_defaultUi;
INoticeMessageUi* g_ui = &g_defaultUi;


} // namespace

void INoticeMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void INoticeMessageUi::ShowMatchText(const std::u16string& text, std::uint32_t argb)
{
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ShowInMatchNotice(text, argb);
}
void INoticeMessageUi::ShowMatchChatLine(const std::u16string& name, const std::u16string& text)
{
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ShowInMatchNamedMessage(name, text);
}
void INoticeMessageUi::RefreshMainBar() { ::RefreshMainBar(); }
void INoticeMessageUi::ShowBigSpeakerResult(const std::u16string&) { LogInfo("[OnBigSpeaker] result dialog"); }
void INoticeMessageUi::CloseTopBigSpeaker() { LogInfo("[OnBigSpeaker] input window closed"); }
void INoticeMessageUi::ShowBigSpeakerLine(const std::u16string&) { LogInfo("[OnBigSpeaker] broadcast line"); }
std::uint32_t INoticeMessageUi::OwnUserNumber()
{
    const CMyInfo* me = CMyInfo::GetInstance();
    return me->m_user ? me->m_user->userId : 0;
}
std::uint32_t INoticeMessageUi::OwnAccountId()
{
    const CClientSocket* socket = CClientSocket::Peek();
    return socket ? socket->GetUserSerial() : 0;
}

void SetNoticeMessageUi(INoticeMessageUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

std::u16string WrapMatchNotice(std::u16string_view text)
{
    std::u16string out;
    const std::size_t whole = std::min(text.size() / kMatchNoticePiece, kMatchNoticeWholePieces);
    for (std::size_t i = 0; i < whole; ++i) {
        out.append(text.substr(i * kMatchNoticePiece, kMatchNoticePiece));
        out += u'\n';
    }
    const std::size_t rest = text.size() % kMatchNoticePiece;
    if (rest != 0) {
        out.append(text.substr(text.size() - rest));
        out += u'\n';
    }
    return out;
}

std::u16string FormatBigSpeakerLine(const std::u16string& name, const std::u16string& text)
{
    std::u16string out;
    FormatTranslated(out, kBroadcastLine, "ss", EscapeMarkupText(name).c_str(), EscapeMarkupText(text).c_str());
    return out;
}

int OnMatchNotice(CInPacket& in)
{
    g_ui->ShowMatchText(WrapMatchNotice(ToU16String(in.ReadString())), kMatchNoticeColor);
    return 1;
}

int OnServerMessage(CInPacket& in)
{
    const ZXStringW text = in.ReadString();
    if (!text.IsEmpty())
        g_ui->ShowMessage(ToU16String(text));
    return 1;
}

int OnBigSpeaker(CInPacket& in)
{
    switch (in.ReadU8()) {
    case 0:
        g_ui->ShowBigSpeakerResult(Localized(kQueueFull));
        break;
    case 1:
        g_ui->ShowBigSpeakerResult(Localized(kRegistered));
        g_ui->CloseTopBigSpeaker();
        break;
    case 2: {
        const std::u16string name = ToU16String(in.ReadString());
        const std::u16string text = ToU16String(in.ReadString());
        g_ui->ShowBigSpeakerLine(FormatBigSpeakerLine(name, text));
        break;
    }
    default:
        break;
    }
    return 0;
}

int OnBigSpeakerInMatch(CInPacket& in)
{
    if (in.ReadU8() != 2)
        return 0;
    const std::u16string name = ToU16String(in.ReadString());
    const std::u16string text = ToU16String(in.ReadString());
    g_ui->ShowMatchChatLine(name, text);
    return 0;
}

int OnDynamicOptions(CInPacket& in)
{
    CClientOptions::RevertDynamic();
    CDynOptions* live = CDynOptions::GetInstance();
    std::size_t used = 0;
    if (!live->ReadFrom(in.GetData() + in.GetReadPos(), in.GetRemaining(), used))
        throw ZException(38);
    in.SetReadPos(in.GetReadPos() + static_cast<std::uint32_t>(used));
    CClientOptions::CommitDynamic();
    live->Apply();
    return 0;
}

int OnManagerIntro(CInPacket& in)
{
    const std::uint8_t kind = in.ReadU8();
    if (kind == 0) {
        const ZXStringW error = in.ReadString();
        g_ui->ShowMessage(error.IsEmpty() ? Localized(kIntroSet) : ToU16String(error));
    } else if (kind == 1) {
        const std::uint32_t user = in.ReadU32();
        const ZXStringW intro = in.ReadString();
        if (user == g_ui->OwnUserNumber()) {
            CMyInfo::GetInstance()->m_teamRecord.profile.SetText1166(intro);
            // The lobby's panel and the profile editor read it from the
            // league context.
            if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
                league->m_teamBlock.SetText1166(intro);
            // The own fellowship's panes read the user's record kept with
            // the members'.
            CFellowshipClient::GetInstance()->SetMemberIntroText(user, intro);
        }
    }
    return 0;
}

int OnChatEvent(CInPacket& in)
{
    SChatMsg line;
    line.Read(in);
    if (in.ReadU8() == 0)
        return 0;
    const std::uint32_t account = in.ReadU32();
    const std::uint32_t user = in.ReadU32();
    const std::uint8_t slot = in.ReadU8();
    const std::uint8_t scope = in.ReadU8();
    in.ReadU32();
    in.ReadString();
    const std::uint32_t value = in.ReadU32();
    CMyInfo* me = CMyInfo::GetInstance();
    const bool mine = account == g_ui->OwnAccountId() && user == g_ui->OwnUserNumber() && scope == kOwnEventScope;
    if (me->m_eventFilter == 0 || mine)
        me->SetEventSlot(slot, value);
    return 0;
}

void RegisterNoticeMessageHandlers(CClientSocket& socket)
{
    for (std::uint16_t id : {kMatchNoticeMessage, kMatchNoticeMessage2, kMatchNoticeMessage3})
        socket.SetMatchHandler(id, OnMatchNotice);
    socket.SetHandler(kServerMessageMessage, OnServerMessage);
    socket.SetHandler(kBigSpeakerMessage, OnBigSpeaker);
    socket.SetMatchHandler(kBigSpeakerMessage, OnBigSpeakerInMatch);
    socket.SetHandler(kDynamicOptionsMessage, OnDynamicOptions);
    socket.SetHandler(kManagerIntroMessage, OnManagerIntro);
    socket.SetHandler(kChatEventMessage, OnChatEvent);
}
