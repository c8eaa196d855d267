// The fellowship messages applied to the fellowship model.
#include "client/handlers/fellowshipmessages.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/translatedformat.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/userteaminfo.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/handlerseams.h"
#include "client/handlers/noticemessages.h"
#include "client/ui/common/obdialog.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr char16_t kWinText[] =
    u"님이 %s 지역에서 %s 원정대의 %s 님과의 경기에서 승리 하여 %d 점을 획득하였습니다.";
constexpr char16_t kBuffInMatch[] = u"%s 님이 원정대의 함성버프(%d 경기)를 사용하여 모든 원정대원에게 버프가 "
                                    u"추가되었습니다. %d 시간이 지난 후에는 남은 경기수와 관계 없이 버프가 삭제됩니다.";
constexpr char16_t kBuffBox[] = u"%s 님이 원정대의 함성버프(%d 경기)를 사용하여\n 모든 원정대원에게 버프가 "
                                u"추가되었습니다.\n %d 시간이 지난 후에는 남은 경기수와 관계 없이\n 버프가 삭제됩니다.";
constexpr std::uint8_t kChatFlag = 1;

IFellowshipMessageUi g_defaultUi;
IFellowshipMessageUi* g_ui = &g_defaultUi;


struct ReplyUi : CFellowshipClient::SReplyUi
{
    void ShowMessage(const std::u16string& text) override { g_ui->ShowMessage(text); }
    void ShowNotice(const std::u16string& text) override { g_ui->ShowNotice(text); }
    void Send(const CSendPacket& packet) override { g_ui->Send(packet); }
    void CheckItemPool() override { g_ui->CheckItemPool(); }
    std::uint32_t OwnUsn() override { return g_ui->OwnAccountId(); }
    std::uint32_t OwnCsn() override { return g_ui->OwnUserNumber(); }
    std::u16string OwnNickname() override { return g_ui->OwnNickname(); }
};

// A chat line from the local user with the text.
SChatMsg OwnLine(const std::u16string& text)
{
    SChatMsg line;
    line.usn = g_ui->OwnAccountId();
    line.csn = g_ui->OwnUserNumber();
    line.nickname = ZXStringW(g_ui->OwnNickname().c_str());
    line.text = ZXStringW(text.c_str());
    line.kind = kChatFlag;
    return line;
}

int Reply(CInPacket& in, bool inMatch)
{
    const std::uint8_t result = in.ReadU8();
    const std::u16string error = ToU16String(in.ReadString());
    ReplyUi ui;
    return CFellowshipClient::GetInstance()->ProcessReply(in, result, error, false, inMatch, ui);
}

} // namespace

CFellowshipClient::SReplyUi& FellowshipReplyUi()
{
    static ReplyUi ui;
    return ui;
}

void IFellowshipMessageUi::ShowMessage(const std::u16string& text) { ShowMessageBox(text, 1); }
void IFellowshipMessageUi::ShowNotice(const std::u16string& text) { ShowModelessMessageBox(text); }
void IFellowshipMessageUi::CheckItemPool() { CUserItemPool::GetInstance()->CheckFellowshipInventory(); }
const FreeData* IFellowshipMessageUi::FindFreeData(std::int32_t key) { return CMyInfo::GetInstance()->FindFreeData(key); }
void IFellowshipMessageUi::StoreFreeData(const FreeData& data) { CMyInfo::GetInstance()->SetFreeData(data); }
bool IFellowshipMessageUi::IsMatchRunning()
{
    const CGWCSystem* bridge = CGWCSystem::GetInstance();
    return bridge && bridge->Running();
}
void IFellowshipMessageUi::ShowMatchText(const std::u16string& text, std::uint32_t argb)
{
    if (CGWCSystem* bridge = CGWCSystem::GetInstance())
        bridge->ShowInMatchNotice(text, argb);
}
void IFellowshipMessageUi::Send(const CSendPacket& packet) { HandlerSend(packet); }
std::uint32_t IFellowshipMessageUi::OwnAccountId()
{
    const CClientSocket* socket = CClientSocket::Peek();
    return socket ? socket->GetUserSerial() : 0;
}
std::uint32_t IFellowshipMessageUi::OwnUserNumber() { return FellowshipOwnCsn(); }

std::uint32_t FellowshipOwnCsn()
{
    const CMyInfo* me = CMyInfo::GetInstance();
    if (me->m_user && me->m_user->userId)
        return me->m_user->userId;
    const CClientSocket* socket = CClientSocket::Peek();
    return socket ? socket->GetUserSerial() : 0;
}
std::u16string IFellowshipMessageUi::OwnNickname() { return ToU16String(CMyInfo::GetInstance()->GetNickname()); }
bool IFellowshipMessageUi::FindBuffItem(std::uint32_t code, std::int32_t& matches, std::int32_t& hours)
{
    CShop* shop = CShop::GetInstance();
    std::lock_guard<std::recursive_mutex> hold(shop->GetLock());
    const OBItemInfo* info = shop->FindItemInfoByCode(static_cast<std::int32_t>(code));
    if (!info)
        return false;
    matches = info->buffMatches;
    hours = info->buffHours;
    return true;
}

void SetFellowshipMessageUi(IFellowshipMessageUi* ui) { g_ui = ui ? ui : &g_defaultUi; }

int OnFellowshipReply(CInPacket& in)
{
    Reply(in, false);
    return 0;
}

int OnFellowshipReplyInMatch(CInPacket& in) { return Reply(in, true); }

int OnFellowshipMatchResult(CInPacket& in)
{
    if (in.ReadU8() == 0)
        return 0;
    for (int i = 0; i < 4; ++i)
        in.ReadU32();
    const std::int32_t region = static_cast<std::int32_t>(in.ReadU32());
    const std::int32_t points = static_cast<std::int32_t>(in.ReadU32());
    const std::int32_t bonusA = static_cast<std::int32_t>(in.ReadU32());
    const std::int32_t bonusB = static_cast<std::int32_t>(in.ReadU32());
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const std::u16string regionName = CFellowshipClient::GetRegionName(region);
    const Fellowship::TeamData* opponent = model->OpponentTeam();
    if (!model->Opponents().IsEmpty() && opponent && points == kFellowshipWinPoints) {
        std::u16string names;
        for (auto& p : model->Opponents()) {
            if (p.value.fellowshipId != opponent->values[0])
                continue;
            if (!names.empty())
                names += u'/';
            names += ToU16String(p.value.nickname);
        }
        std::u16string text;
        FormatTranslated(text, kWinText, "sssi", regionName.c_str(), ToU16String(opponent->texts[3]).c_str(), names.c_str(),
                         bonusA + bonusB + kFellowshipWinPoints);
        CSendPacket out(kFellowshipCommandMessage);
        out.WriteU32(model->MyFellowshipId());
        out.WriteU8(CFellowshipClient::kChatSubCode);
        OwnLine(text).Write(out);
        g_ui->Send(out);
        model->Opponents().RemoveAll();
    } else if (points < 0) {
        std::u16string text;
        FormatTranslated(text, CFellowshipClient::kDisText, "si", regionName.c_str(), static_cast<int>(std::abs(std::int64_t(points))));
        model->AddLocalChatLine(OwnLine(text));
    }
    return 0;
}

int OnFellowshipBuff(CInPacket& in)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    switch (in.ReadU8()) {
    case 0: {
        ReplyUi ui;
        return model->ProcessReply(in, 1, {}, true, g_ui->IsMatchRunning(), ui);
    }
    case 1: {
        ReplyUi ui;
        model->OnPointsUpdate(in, ui);
        break;
    }
    case 2: {
        const std::uint32_t code = in.ReadU32();
        in.ReadU32();
        in.ReadU32();
        const std::u16string name = ToU16String(in.ReadString());
        std::int32_t matches = 0, hours = 0;
        if (!g_ui->FindBuffItem(code, matches, hours))
            break;
        std::u16string text;
        if (g_ui->IsMatchRunning()) {
            FormatTranslated(text, kBuffInMatch, "sii", name.c_str(), matches, hours);
            g_ui->ShowMatchText(WrapMatchNotice(text), kMatchNoticeColor);
        } else {
            FormatTranslated(text, kBuffBox, "sii", name.c_str(), matches, hours);
            g_ui->ShowMessage(text);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

int OnFellowshipInfo(CInPacket& in)
{
    const std::uint8_t sub = in.ReadU8();
    ReplyUi ui;
    if (in.ReadU8() == 0) {
        if (sub == kFellowshipSearchAnswer || sub == kFellowshipAdvertSearchAnswer)
            g_ui->ShowNotice(Localized(u"검색결과가 없습니다."));
        return 0;
    }
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (sub == kFellowshipTeamAnswer) {
        model->OnTeamInfo(in, g_ui->OwnUserNumber(), [](const CSendPacket& p) { g_ui->Send(p); });
        FreeData badge;
        if (model->SyncFreeData(g_ui->FindFreeData(CFellowshipClient::kBadgeFreeDataKey), badge)) {
            g_ui->StoreFreeData(badge);
            CSendPacket out(CFellowshipClient::kFreeDataSyncMessage);
            badge.Write(out);
            g_ui->Send(out);
        }
        g_ui->CheckItemPool();
    } else if (sub == kFellowshipSeasonAnswer) {
        model->OnSeasonInfo(in, ui);
    } else {
        model->OnInfoAnswer(sub, in, ui);
    }
    return 0;
}

int OnUserInfoResult(CInPacket& in)
{
    SUserInfoResult info;
    ReadUserTeamInfo(info, in);
    // A friend's record takes the result as his presence update.
    FriendStore().MergeUserInfo(info);
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (model->MyTeam())
        model->StoreMemberInfo(info);
    return 0;
}

void RegisterFellowshipMessageHandlers(CClientSocket& socket)
{
    socket.SetHandler(kFellowshipInfoMessage, OnFellowshipInfo);
    socket.SetHandler(kUserInfoAnswerMessage, OnUserInfoResult);
    socket.SetMatchHandler(kUserInfoAnswerMessage, OnUserInfoResult);
    socket.SetHandler(kFellowshipReplyMessage, OnFellowshipReply);
    socket.SetMatchHandler(kFellowshipReplyMessage, OnFellowshipReplyInMatch);
    socket.SetHandler(kFellowshipMatchResultMessage, OnFellowshipMatchResult);
    socket.SetHandler(kFellowshipBuffMessage, OnFellowshipBuff);
    socket.SetMatchHandler(kFellowshipBuffMessage, OnFellowshipBuff);
}
