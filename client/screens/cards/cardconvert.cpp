// The +7 card conversion's choice and result dialogs.
#include "client/screens/cards/cardconvert.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"

namespace {

constexpr char16_t kTitleText[] = u"변환할 +7 카드 선택";
constexpr char16_t kConverting[] = u"카드를 변환하고 있습니다.";
constexpr char16_t kConverted[] = u"<font color='blue'>카드가 성공적으로 변환 되었습니다.</font>";
constexpr char16_t kWarning[] = u"\n<font color='red'>주의!!! 변환된 선수는 다시 예전으로 돌릴 수 없습니다.</font>";
// Indexed by the conversion kind, in the same order as kItems. Each text takes the player's name
// and then the grade twice, so a new one needs the same three arguments in that order.
char16_t const* const kQuestions[] = {
    u"%s +%d카드를\n 새 선수의 +%d 카드로 바꿔줍니다.",
    u"%s +%d카드를\n 스텟이1500 이상인 +%d 카드로 바꿔줍니다.",
    u"%s +%d카드를\n 일반 혹은 W선수 중 한명의 +%d 카드로 바꿔줍니다.",
    u"%s +%d카드를\n 일반,W,시즌,전설 선수 중 한명의 +%d 카드로 바꿔줍니다.",
    u"%s +%d카드를\n 사용자들이 가장 많이 선택한 Top5 팀의\n 소속선수 중 한명의 +%d 카드로 바꿔줍니다.",
};
// An item's position is its kind, which also picks the question, the banner and the kind byte sent
// to the server. Reordering this list changes all three.
constexpr std::uint32_t kItems[] = {11010000, 11010200, 11010300, 11010400, 11010500};
constexpr std::int32_t kTimerEffect = TimerId('t', 'a', 'n', 'i');

// One seam shared by every dialog, built on first use. While its `ask` is empty, Convert shows the
// ordinary message box.
SCardConvertSeam& Seam()
{
    static SCardConvertSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// A null pane, or one that is not a text control, is passed over, so callers can hand in the
// result of a child lookup unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}
void ShowChild(CPane* parent, int child, bool show)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}
COBGraphVector* Alpha(CPane* p) { return p && p->GetLayer() ? p->GetLayer()->GetAlphaVec() : nullptr; }
// The alpha is the vector's x; y is passed back unchanged so that only the alpha moves.
void FadeAlpha(CPane* p, int alpha, int ms)
{
    if (COBGraphVector* a = Alpha(p))
        a->MoveTo(alpha, a->GetLocalY(), ms, true);
}

// An unknown player, or no permanent data, gives an empty name.
std::u16string PlayerName(std::uint32_t player)
{
    COBPermanentData* data = GetPermanentData();
    OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
    return p ? U16(FormatLocalized(u"%s %s", ToU16String(p->firstName), ToU16String(p->lastName))) : std::u16string();
}

// State 0 is kept for a player that was not found, so the position lines start at 1.
int PositionLine(std::uint32_t player)
{
    COBPermanentData* data = GetPermanentData();
    const std::int32_t id = static_cast<std::int32_t>(player);
    OBPlayerVarAttrAndPosition* in = data ? data->FindTeamPlayer(id, data->FindTeamOfPlayer(id, -1)) : nullptr;
    return in ? GetPositidaZuri(in->position) + 1 : 0;
}

// 2 -> 12, 10 -> 13, 3 -> 14, 4 -> 15, 11 -> 16; -1 for any other kind.
int EffectChild(std::uint32_t effectKind)
{
    switch (effectKind) {
    case 2: return 12;
    case 10: return 13;
    case 3: return 14;
    case 4: return 15;
    case 11: return 16;
    default: return -1;
    }
}

} // namespace

void SetCardConvertSeam(SCardConvertSeam seam) { Seam() = std::move(seam); }

// The index in kItems: 11010300 gives 2. An item not in the list gives 0, the same as 11010000, so
// the result cannot tell the two apart.
std::uint8_t ConversionKind(std::uint32_t item)
{
    for (std::uint8_t k = 0; k < 5; ++k)
        if (kItems[k] == item)
            return k;
    return 0;
}

std::u16string ConversionQuestion(std::uint32_t item, std::u16string const& player)
{
    const int g = static_cast<int>(kConvertedGrade);
    // The warning is added after formatting, so it is not part of the format string and takes no
    // arguments.
    return U16(FormatLocalized(kQuestions[ConversionKind(item)], player, g, g)) + kWarning;
}

// The body is 1 + 4 + 4 + 1 + 4 + 4 = 18 bytes. For item 11010200 the kind byte is 1. The card is
// named by both its id and its serial.
std::vector<std::uint8_t> ConversionUseBody(std::uint32_t item, SCard const& card)
{
    CSendPacket p;
    p.Init(-1);
    p.WriteU8(7);
    p.WriteU32(item);
    p.WriteU32(1);
    p.WriteU8(ConversionKind(item));
    p.WriteU32(card.cardId);
    p.WriteU32(card.cardSerial);
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

// ------------------------------------------------------------ the choice

CPlayerConvertGraphDlg::CPlayerConvertGraphDlg(std::uint32_t item, std::vector<SCard> candidates)
    : Base(kCardConvertLayout, 2), m_item(item), m_kind(ConversionKind(item)), m_candidates(std::move(candidates))
{
    // Registered in the constructor because Open calls Create, which needs to know what to build
    // for the face.
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kFace});
}

bool CPlayerConvertGraphDlg::Open()
{
    if (!Create()) {
        LogError("[CPlayerConvertGraphDlg] the layout did not load");
        return false;
    }
    // The layout has already been created by now, so an empty list has to close the dialog as well
    // as return false.
    if (m_candidates.empty()) {
        LogInfo("[CPlayerConvertGraphDlg] no candidates: closed");
        Close();
        return false;
    }
    ShowChild(this, kCloseButton, false);
    SetText(GetChildByIndex(kTitle), U16(FormatLocalized(kTitleText)));
    CCardConvert::GetInstance();
    if (auto* banner = GetChild<CImgCtrl>(kBanner)) {
        banner->Show(1, 0);
        // Banner states start at 1, so kinds 0 to 4 show states 1 to 5.
        banner->SetState(m_kind + 1);
    }
    if (auto* box = GetChild<CComboCtrl>(kCandidates)) {
        box->ResetContent();
        // One row for each candidate, in the same order. ShowCandidate and Convert use the combo's
        // index directly in m_candidates, so rows must not be sorted or skipped, even for a player
        // whose name comes out empty.
        for (SCard const& c : m_candidates) box->AddItem(PlayerName(c.playerId), static_cast<std::int32_t>(c.playerId), 0, 0, u"");
        box->SetCurSel(0, 1);
    }
    // Called directly, so the first face is filled without waiting for a selection notice.
    ShowCandidate(0);
    LogInfo("[CPlayerConvertGraphDlg] item %u: %zu candidates", m_item, m_candidates.size());
    return true;
}

// An index outside the list, such as the -1 of an empty selection, leaves the card already shown
// in place.
void CPlayerConvertGraphDlg::ShowCandidate(int index)
{
    if (index < 0 || index >= static_cast<int>(m_candidates.size()))
        return;
    SCard const& c = m_candidates[static_cast<std::size_t>(index)];
    m_shown = c.playerId;
    const int priceGrade =
        CAuctionStdPriceClient::GetInstance()->GetPriceClass(static_cast<std::int32_t>(c.playerId), static_cast<int>(c.grade));
    if (auto* face = GetChild<PCardOpenDetail>(kFace))
        face->ShowCandidate(c.playerId, static_cast<int>(c.grade), priceGrade);
    if (auto* line = GetChild<CImgCtrl>(kLine))
        line->SetState(PositionLine(c.playerId));
}

int CPlayerConvertGraphDlg::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // Only a direct child counts; a deeper id that happens to contain the same index goes to the
    // base class.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kCandidates) {
        auto* box = GetChild<CComboCtrl>(kCandidates);
        ShowCandidate(box ? box->GetCurSel() : -1);
        return 0;
    }
    return Base::OnChildSelChanged(id, param);
}

void CPlayerConvertGraphDlg::Convert()
{
    auto* box = GetChild<CComboCtrl>(kCandidates);
    const int sel = box ? box->GetCurSel() : -1;
    // Without a selection there is no card to name: nothing is sent.
    if (sel < 0 || sel >= static_cast<int>(m_candidates.size()))
        return;
    // A copy, so the card asked about and the card sent are the same whatever happens while the
    // question is open.
    SCard const card = m_candidates[static_cast<std::size_t>(sel)];
    // The name comes from the combo's row, which matches the card only because Open added the rows
    // in candidate order.
    const std::u16string question = ConversionQuestion(m_item, box->Items()[static_cast<std::size_t>(sel)].text);
    // A no returns with the dialog still open, so another card can be chosen.
    if (!(Seam().ask ? Seam().ask(question) : ShowMessageBox(question, 3)))
        return;
    const std::vector<std::uint8_t> body = ConversionUseBody(m_item, card);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(89, body.data(), body.size());
    LogInfo("[CPlayerConvertGraphDlg] card %u of player %u sent for conversion (kind %u)", card.cardId, card.playerId,
            m_kind);
    Close();
}

int CPlayerConvertGraphDlg::OnKeyDown(SInputEvent& e)
{
    // The keys take the same path as the button, question included.
    if (e.x == 13 || e.x == 108) {
        Convert();
        return 1;
    }
    return Base::OnKeyDown(e);
}

int CPlayerConvertGraphDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kConvert: Convert(); return 1;
    case kCloseButton:
    case kClose2: Close(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// ------------------------------------------------------------ the result

CCCardConvertDlg::CCCardConvertDlg() : Base(kCardConvertLayout, 2)
{
    // The result uses the same layout as the choice dialog and puts the same kind of pane in its
    // face.
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kFace});
}

bool CCCardConvertDlg::Open(std::uint32_t kind, std::uint32_t effectKind, SCard const& card)
{
    // Kept before Create, because StartRoll, the timer and ShowResult work from these fields later
    // and not from the arguments.
    m_kind = kind;
    m_effectKind = effectKind;
    m_card = card;
    if (!Create()) {
        LogError("[CCCardConvertDlg] the layout did not load");
        return false;
    }
    if (auto* banner = GetChild<CImgCtrl>(kBanner)) {
        banner->Show(1, 0);
        banner->SetState(static_cast<int>(kind) + 1);
    }
    // The shared layout carries the choice dialog's controls, which have no use here. kOk is
    // hidden only until ShowResult, and while it is hidden OnKeyDown will not close the dialog.
    for (int c : {kOk, kConvert, kClose2, kCandidates, kLine}) ShowChild(this, c, false);
    for (int c : {kEmptied, kMessage, kTitle}) SetText(GetChildByIndex(c), u"");
    for (int c = kEffectFirst; c < kEffectFirst + 5; ++c) ShowChild(this, c, false);
    if (auto* face = GetChild<PCardOpenDetail>(kFace))
        SetText(face->GetChildByIndex(CCardOpenDetailDlg::kStatusLine), U16(FormatLocalized(kConverting)));
    const int effect = EffectChild(effectKind);
    // An effect kind of 10 shows child 13 and waits for the effect timer to start the roll. Zero,
    // or a kind EffectChild does not know, goes straight to the roll, which would otherwise never
    // start.
    if (effectKind != 0 && effect >= 0) {
        ShowChild(this, effect, true);
        SetTimer(kTimerEffect, kKindEffectMs, 0);
    } else {
        StartRoll();
    }
    LogInfo("[CCCardConvertDlg] card %u of player %u converted (kind %u, effect %u)", card.cardId, card.playerId, kind,
            effectKind);
    return true;
}

// Reached once for each opening, either from Open or from the effect timer's last tick.
void CCCardConvertDlg::StartRoll()
{
    if (auto* face = GetChild<PCardOpenDetail>(kFace)) {
        ShowChild(face, CCardOpenDetailDlg::kStatusLine, true);
        face->PrepareRoll(m_card.kind, m_card.playerId);
    }
    if (COBGraphVector* a = Alpha(GetChildByIndex(kFront)))
        a->SetLocalXY(-255, 0);
    // The delay is 0 and the value 1, so the first roll tick asks NextRollTick(1).
    SetTimer(kTimerRoll, 0, 1);
}

// Runs when NextRollTick reports no further step. Showing kOk here is also what lets the keyboard
// close the dialog.
void CCCardConvertDlg::ShowResult()
{
    const int priceGrade = CAuctionStdPriceClient::GetInstance()->GetPriceClass(static_cast<std::int32_t>(m_card.playerId),
                                                                               static_cast<int>(m_card.grade));
    if (auto* face = GetChild<PCardOpenDetail>(kFace))
        face->ShowResult(m_card.kind, m_card.playerId, static_cast<int>(m_card.grade), priceGrade);
    ShowChild(this, kOk, true);
    FadeAlpha(GetChildByIndex(kBack), -255, kCardFadeMs);
    FadeAlpha(GetChildByIndex(kFront), 0, kCardFadeMs);
    SetText(GetChildByIndex(kMessage), U16(FormatLocalized(kConverted)));
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kRollDoneMessage, nullptr, 0);
    m_done = true;
    LogInfo("[CCCardConvertDlg] the roll ended: player %u", m_card.playerId);
}

// Two timers run one after the other: the effect's counts frames in m_frame, and the roll's
// carries its progress in `value`. The effect's last tick starts the roll.
void CCCardConvertDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerEffect) {
        if (m_frame >= static_cast<std::uint32_t>(kKindEffectFrames)) {
            // This timer repeats until it is killed, so it must stop before the roll begins;
            // otherwise it would play the effect and start the roll again.
            KillTimer(kTimerEffect);
            for (int c = kEffectFirst; c < kEffectFirst + 5; ++c) ShowChild(this, c, false);
            m_frame = 0;
            StartRoll();
        }
        // Every tick, the last one too (its frame 0 on the hidden image).
        if (m_frame == static_cast<std::uint32_t>(kKindEffectSoundFrame))
            if (CSoundMan* s = CSoundMan::Published())
                s->PlayEffect(kRollSound);
        // The child is never -1 here: Open sets this timer only after EffectChild has found one.
        if (auto* img = GetChild<CImgCtrl>(EffectChild(m_effectKind)))
            img->SetState(static_cast<int>(m_frame));
        ++m_frame;
    } else if (id == kTimerRoll) {
        // Each roll tick is armed by the one before, with its own interval and next value. Killing
        // the timer first means that when there is no further step nothing ticks again, and
        // ShowResult runs once.
        KillTimer(kTimerRoll);
        const SRollTick t = NextRollTick(value);
        if (t.step) {
            if (auto* face = GetChild<PCardOpenDetail>(kFace))
                if (auto* text = dynamic_cast<CTxtCtrl*>(face->RollingText()))
                    text->SetTextInt(PickRollingNumber(ScanInt(text->GetText())));
            SetTimer(kTimerRoll, t.interval, t.next);
        } else {
            ShowResult();
        }
    }
    // The base class gets every tick, including those handled above.
    Base::OnTimer(id, value);
}

int CCCardConvertDlg::OnKeyDown(SInputEvent& e)
{
    // Until the roll has ended kOk is hidden, and the keys go on to the base class instead of
    // closing the dialog here.
    if ((e.x == 13 || e.x == 108) && GetChildByIndex(kOk) && GetChildByIndex(kOk)->IsVisible()) {
        LogInfo("[CCCardConvertDlg] closed");
        Close();
        return 1;
    }
    return Base::OnKeyDown(e);
}

int CCCardConvertDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kOk) {
        LogInfo("[CCCardConvertDlg] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void RegisterCardConvertDialogs()
{
    RegisterDialogOpener("CPlayerConvertGraphDlg", [](SDialogRequest const& r) {
        // The first value is the item and each later one a card, so an empty list has nothing to
        // open with.
        if (r.values.empty())
            return;
        std::vector<SCard> candidates;
        for (std::size_t i = 1; i < r.values.size(); ++i) {
            // One value holds two 32-bit numbers: 0x0000000500000064 is split into 0x64 = 100,
            // passed first, and 5.
            const auto key = static_cast<std::uint64_t>(r.values[i]);
            SCard card;
            // Cards the pool does not find are left out. If none remain, Open closes the dialog
            // again.
            if (CMyCardPool::GetInstance()->FindCard(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32),
                                                      card) == 1)
                candidates.push_back(card);
        }
        ZRef<CPlayerConvertGraphDlg> d = new CPlayerConvertGraphDlg(static_cast<std::uint32_t>(r.values[0]), candidates);
        d->Open();
    });
    RegisterDialogOpener("CCCardConvertDlg", [](SDialogRequest const& r) {
        // Seven values are needed: the kind, the effect kind, and five more from index 2 on for
        // the card.
        if (r.values.size() < 7)
            return;
        ZRef<CCCardConvertDlg> d = new CCCardConvertDlg();
        d->Open(static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint32_t>(r.values[1]),
                CardFromOpenValues(r.values, 2));
    });
}
