// The world-eleven question card's popup.
#include "client/screens/cards/worldeleven.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Adapts the shared PBlackCard popup to the world-eleven card: its own texts, its own rule for
// which players may be added, and its own use request. OpenOrbaWorld11Card creates the popup,
// whose constructor registers the left view that fills in the texts and sends the request. The
// popup itself checks players and shows or hides the add button's help.
constexpr char16_t kExplanation[] =
    u"<font color='lightblue' height='14'>ORBA 월드 일레븐 물음표 카드</font>는\n여러 ORBA 월드 일레븐 선수들과 내가 선택한 "
    u"30명의 일반, W선수들 중 한 명의 유니폼 카드를 받을 수 있는 아이템입니다.";
constexpr char16_t kDescription[] =
    u"<font color='lightblue' height='14'>ORBA 월드 일레븐 카드</font>에서는\n10%의 확률로 게임 내 등장하는 여러 <font "
    u"color='green'> ORBA 월드 일레븐 선수</font> 중 한 명의 유니폼 카드를 획득할 수 있습니다. ORBA 월드 일레븐 선수들은 "
    u"뛰어난 초기 능력치를 지닐 뿐 아니라, 다른 선수들이 가진 성장의 한계를 넘어 더 많이 성장할 수 있습니다.";
constexpr char16_t kNote[] = u"원하는 선수 30명을 선택하여 주세요. 경매장 상위 30명이 기본으로 선택되어 있으며 원하는 "
                             u"선수로 수정 할 수 있습니다.";
constexpr char16_t kResetTip[] = u"경매장 전일 평균거래가 상위 30명이 선택되도록 초기화합니다.";
constexpr char16_t kCannotAdd[] = u"리스트에 추가할 수 없는 선수입니다.";
constexpr char16_t kAddHint[] = u"오른쪽 검색 창에서\n원하는 선수를 선택한\n다음   <font color='darkgolden'>버튼</font>을 누르세요";

// The localized string is kept in a local so that its buffer stays valid until the copy by length
// is made.
std::u16string L(char16_t const* source)
{
    ZXString<char16_t> s = FormatLocalized(source);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

} // namespace

// Nine bytes: 7, then the item code and the count 1 in four bytes each. The message number is not
// among them, since SendMessage takes it separately. The payload is copied out because the packet
// is local.
std::vector<std::uint8_t> OrbaWorld11UseBody()
{
    CSendPacket p;
    p.Init(-1);
    p.WriteU8(7);
    p.WriteU32(kWorldElevenCardItem);
    p.WriteU32(1);
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

POrbaWorld11CardLeftView::POrbaWorld11CardLeftView() { SetType(kOrbaWorld11Kind); }

void POrbaWorld11CardLeftView::SetTexts()
{
    // Each child is looked up and tested by itself, so one that the layout lacks does not keep the
    // others from being filled.
    if (auto* t = GetChild<CTxtCtrl>(kChosenExplanation))
        t->SetText(L(kExplanation), 1);
    if (auto* t = GetChild<CTxtCtrl>(kLegendaryDescText))
        t->SetText(L(kDescription), 1);
    if (auto* t = GetChild<CTxtCtrl>(kChosenNote))
        t->SetText(L(kNote), 1);
    if (CPane* reset = GetChildByIndex(kChosenResetButton))
        reset->SetTooltipText(L(kResetTip));
}

void POrbaWorld11CardLeftView::SendOpen(CPane* popup)
{
    // A null popup or one of another class sends nothing.
    if (!dynamic_cast<POrbaWorld11Card*>(popup))
        return;
    const std::vector<std::uint8_t> body = OrbaWorld11UseBody();
    m_lastSent = kUseItemMessage;
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kUseItemMessage, body.data(), body.size());
    LogInfo("[POrbaWorld11Card] the world-eleven card used (89)");
}

POrbaWorld11Card::POrbaWorld11Card() : PBlackCard(kOrbaWorld11Kind, kOrbaWorld11Layout)
{
    // Registered in the constructor, so that it is in place before Create() is called on the
    // popup.
    RegisterChildCreator([]() -> CPane* { return new POrbaWorld11CardLeftView(); }, SStaticID {kBlackCardLeft});
}

// Unpublished data and an unknown id are refused with the same box as a wrong class; a legendary
// player (3) or a world-eleven one (4) is refused too.
bool POrbaWorld11Card::MayAdd(std::int32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(playerId) : nullptr;
    // Ordinary (0) and W (2) players only.
    if (!p || (p->playerClass != 0 && p->playerClass != 2)) {
        ShowMessageBox(L(kCannotAdd), 1);
        return false;
    }
    return true;
}

char16_t const* POrbaWorld11Card::HintText() const { return kAddHint; }

// Only the add button's help answers the pointer; the enter goes no
// further and is reported as not handled.
int POrbaWorld11Card::OnChildMouseEnter(CPaneID* id, std::intptr_t /*param*/)
{
    // Length 1 means a direct child, so a deeper pane that has the same index does not bring up
    // the help.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBlackCardAdd)
        for (int k : {kBlackCardHintImage, kBlackCardHint})
            if (CPane* p = GetChildByIndex(k))
                p->Show(1, 0);
    return 0;
}

int POrbaWorld11Card::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBlackCardAdd)
        for (int k : {kBlackCardHintImage, kBlackCardHint})
            if (CPane* p = GetChildByIndex(k))
                p->Show(0, 0);
    // Unlike the enter, the leave goes on to the base class, whichever child it came from.
    return PBlackCard::OnChildMouseLeave(id, param);
}

void OpenOrbaWorld11Card()
{
    // The reference holds the popup through Create() and is released on return, also when the
    // layout fails.
    ZRef<POrbaWorld11Card> popup = new POrbaWorld11Card();
    if (!popup->Create()) {
        LogError("[POrbaWorld11Card] the layout did not load");
        return;
    }
    LogInfo("[POrbaWorld11Card] shown");
}
