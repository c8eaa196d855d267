// The card face of the open dialogs and the dialogs that roll an opened
// card into view.
#include "client/screens/cards/cardopendialog.h"

#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/attrtree.h"
#include "client/screens/squad/playerhistory.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <iterator>

namespace {

// PickRollingNumber draws again until the number differs from the last one, so these two bounds
// must leave at least two possible values or its loop would not end.
constexpr int kRollLow = 1000, kRollRange = 1277;
// Indexed by price grade, so the order matters: grade 0 is blue and grade 4 is red.
// PriceGradeBandPath takes its upper limit from the size of this table.
char16_t const* const kBandColours[] = {u"blue", u"green", u"orange", u"purple", u"red"};
// The index is one below the bonus shown: entry 0 reads +1 and entry 9 reads +10.
char16_t const* const kBonusLabels[] = {u"+1", u"+2", u"+3", u"+4", u"+5", u"+6", u"+7", u"+8", u"+9", u"+10"};
// The placeholders must keep the order and types of the FormatTranslated calls: here a name and
// then a count, matching "si" in RemainingText.
constexpr char16_t kRemainingFormat[] = u"남은 %s 물음표 카드 : %d 장";
constexpr char16_t kNoneLeft[] = u"남아있는 %s 물음표 카드가 없습니다.";
constexpr char16_t kShareFirst[] = u"%s 님이 %s 선수카드를 획득했습니다.";
constexpr char16_t kShareSecond[] = u"%s 님이 %s 선수카드를 획득했습니다. 여러분도 유명선수카드를 노려보세요!";
constexpr int kSharePicture = 4;

// A child missing from the layout is skipped, so callers need no test of their own.
void ShowChild(CPane* pane, int child, bool show)
{
    if (CPane* c = pane->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 0);
}

// Null for a missing pane and for one without a layer, which lets SetAlpha and FadeAlpha take the
// result of GetChildByIndex unchecked.
COBGraphVector* Alpha(CPane* p) { return p && p->GetLayer() ? p->GetLayer()->GetAlphaVec() : nullptr; }

// Alpha is an offset in the vector's x: 0 shows the pane in full and -255 hides it. This sets it
// at once, which also gives a later FadeAlpha its starting point.
void SetAlpha(CPane* p, int alpha)
{
    if (COBGraphVector* a = Alpha(p))
        a->SetLocalXY(alpha, 0);
}

void FadeAlpha(CPane* p, int alpha, int ms)
{
    if (COBGraphVector* a = Alpha(p))
        a->MoveTo(alpha, a->GetLocalY(), ms, true);
}

void SendRollDone()
{
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kRollDoneMessage, nullptr, 0);
}

void PlayRollSound()
{
    if (CSoundMan* s = CSoundMan::Published())
        s->PlayEffect(kRollSound);
}

// The share button and its picture after a roll: both with the portal's
// share, the button alone with the social share.
void ShowShareButton(CPane* dialog, int button, int image)
{
    // Both are hidden first, so an offer of neither kind leaves no button, and the social share
    // does not keep a picture from before.
    ShowChild(dialog, button, false);
    ShowChild(dialog, image, false);
    const int offer = ShareOfferKind();
    if (offer == kSharePortalFeature) {
        ShowChild(dialog, button, true);
        ShowChild(dialog, image, true);
    } else if (offer == kShareSocialFeature) {
        ShowChild(dialog, button, true);
    }
}

// Builds two texts from the same nickname and player name. The nickname comes first in both
// formats, so the arguments must stay in that order.
void ShareCard(std::uint32_t player)
{
    const std::u16string nick = ToU16String(CMyInfo::GetInstance()->GetNickname());
    const std::u16string name = ToU16String(GetPlayerDisplayName(static_cast<int>(player)));
    std::u16string first, second;
    FormatTranslated(first, kShareFirst, "ss", nick.c_str(), name.c_str());
    FormatTranslated(second, kShareSecond, "ss", nick.c_str(), name.c_str());
    OpenOfferedShare(first, second, kSharePicture);
}

// The roll's tick on a dialog: one step or the end.
template <class Dialog>
bool RollTick(Dialog* d, std::uint32_t value, int shareChild)
{
    // The timer is set anew for each step because the interval grows. Killing it first also means
    // that after the last tick no further one comes, so the caller's FinishRoll runs once per
    // roll.
    d->KillTimer(kTimerRoll);
    const SRollTick t = NextRollTick(value);
    if (!t.step)
        return false;
    // The number on screen doubles as the state: it is read back from the text so the next pick
    // can avoid it. If the detail or its text is missing, the timing still runs and the roll still
    // ends.
    if (PCardOpenDetail* detail = d->Detail())
        if (auto* text = dynamic_cast<CTxtCtrl*>(detail->RollingText())) {
            const std::u16string& shown = text->GetText();
            const int previous = ScanInt(shown);
            text->SetTextInt(PickRollingNumber(previous));
        }
    ShowChild(d, shareChild, false);
    // The next value travels with the timer and comes back to OnTimer as its value argument, so
    // the dialog keeps no roll counter of its own.
    d->SetTimer(kTimerRoll, t.interval, t.next);
    return true;
}

int PriceGradeOf(SCard const& card)
{
    return CAuctionStdPriceClient::GetInstance()->GetPriceClass(static_cast<std::int32_t>(card.playerId), card.grade);
}

// The roll's end in both dialogs: the face shows the card with its price
// band, the back (0) fades out and the front (1) in, 179 goes out and the
// share button follows the features. The price grade shown.
template <class Dialog>
int ShowRolledCard(Dialog* d, SCard const& card, int share, int shareImage)
{
    // The grade is worked out once and used both for the band and for the caller's log line.
    const int priceGrade = PriceGradeOf(card);
    if (PCardOpenDetail* detail = d->Detail())
        detail->ShowResult(card.kind, card.playerId, static_cast<int>(card.grade), priceGrade);
    FadeAlpha(d->GetChildByIndex(0), -255, kCardFadeMs);
    FadeAlpha(d->GetChildByIndex(1), 0, kCardFadeMs);
    SendRollDone();
    ShowShareButton(d, share, shareImage);
    return priceGrade;
}

} // namespace

// Excluding the previous number makes the text change on each tick; a repeat would look like a
// pause in the roll.
int PickRollingNumber(int previous)
{
    int n = 0;
    do
        n = RandomInRange(kRollRange, kRollLow);
    while (n == previous);
    return n;
}

// The roll slows down because value grows by a third per tick while the interval is value / 10000
// ms, held at kRollMinMs or more. Started at 1, value runs 1, 3, 4, 5, 6, 8, 10, 13; at 600000 the
// interval is 60 ms, if the minimum is not higher, and the next value is 800000. The roll ends
// once the interval passes kRollLastMs.
SRollTick NextRollTick(std::uint32_t value)
{
    SRollTick t {};
    t.interval = std::max<int>(kRollMinMs, static_cast<int>(value / 10000));
    t.step = t.interval <= kRollLastMs;
    // The floor of 3 gets the sequence going: in whole numbers 1 * 4 / 3 is 1 again and 2 gives 2,
    // so the value would stand still, while 3 gives 4. The product is taken in 64 bits because
    // four times a large 32-bit value would wrap.
    t.next = std::max<std::uint32_t>(3, static_cast<std::uint32_t>(std::uint64_t {value} * 4 / 3));
    return t;
}

// Grade 2 gives cardauction\grade_orange_gradation.tga; a grade below 0 or above 4 gives an empty
// path.
std::u16string PriceGradeBandPath(int priceGrade)
{
    if (priceGrade < 0 || priceGrade >= static_cast<int>(std::size(kBandColours)))
        return {};
    return u"cardauction\\grade_" + std::u16string(kBandColours[priceGrade]) + u"_gradation.tga";
}

// ------------------------------------------------------------ the face

PCardOpenDetail::PCardOpenDetail()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kBand});
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kFace});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttrTree(); }, SStaticID {kAttrTree});
    RegisterChildCreator([]() -> CPane* { return new PPlayerPentagonGraph(); }, SStaticID {kPentagon});
    // The text controls hold consecutive ids from 4 up to kPosition, so a text added in between is
    // created without a line of its own.
    for (int t = 4; t <= kPosition; ++t)
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewPane<CPrgCtrl>, SStaticID {kGauge});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kCaption});
}

// The stat box is a child of the face rather than of this pane, so it is null until the face has
// been created.
CPane* PCardOpenDetail::StatBox()
{
    CPane* face = GetChildByIndex(kFace);
    return face ? face->GetChildByIndex(kStatBox) : nullptr;
}

// Handed out as a plain pane; RollTick checks that it is a text control before writing numbers to
// it.
CPane* PCardOpenDetail::RollingText()
{
    CPane* box = StatBox();
    return box ? box->GetChildByIndex(1) : nullptr;
}

// Kinds 1 and 2 and the term card types share one special frame state. Any other kind leaves the
// frame as it stands rather than setting it back.
void PCardOpenDetail::ApplyKindFrame(std::uint32_t kind)
{
    if (kind != 1 && kind != 2 && !IsTermCardType(kind))
        return;
    if (CPane* box = StatBox())
        if (auto* frame = box->GetChild<CImgCtrl>(0))
            frame->TStateTrigger<int>::SetState(kKindFrameState);
}

// Copies the player's stats into m_block, which the graphs and the position text use. The block is
// cleared first, so an unknown player gives empty stats and not those of the player shown before.
void PCardOpenDetail::LoadStats(std::uint32_t player, int scaled)
{
    m_player = player;
    m_block = PlayerStatBlock {};
    COBPermanentData* data = COBPermanentData::Published();
    OBPlayerVarAttrAndPosition const* record =
        data ? data->FindTeamPlayer(static_cast<std::int32_t>(player), 1) : nullptr;
    if (!record)
        return;
    // A copy, so the scaling below changes this pane's numbers and not the shared player data.
    m_block = record->block;
    if (scaled)
        for (std::int16_t& a : m_block.attr)
            a = static_cast<std::int16_t>(a * 85 / 100);
}

// The tree gets the addresses of m_block, m_player and m_cardKind, so these must hold the new card
// before UpdateAll runs. SetCard therefore assigns the player and kind before it calls this.
void PCardOpenDetail::GiveStatsToGraphs()
{
    if (auto* tree = GetChild<PPlayerAttrTree>(kAttrTree)) {
        tree->Bind(&m_block, &m_player, &m_block, &m_cardKind, nullptr, nullptr, nullptr, nullptr);
        tree->UpdateAll();
    }
    if (auto* graph = GetChild<PPlayerPentagonGraph>(kPentagon)) {
        graph->ClearSeries();
        graph->SetPlayer(m_block);
    }
}

void PCardOpenDetail::SetCard(std::uint32_t player, std::uint32_t kind, int grade, int scaled)
{
    // A prefilled pane had its stats loaded by FillStats during PrepareRoll, so neither the load
    // nor the graphs are repeated here. This relies on PrepareRoll having run before ShowResult.
    if (!m_prefilled)
        LoadStats(player, scaled);
    m_player = player;
    m_cardKind = static_cast<int>(kind);
    if (auto* face = GetChild<PCardPlayer>(kFace))
        face->SetCardEx(player, grade, 0, scaled, -1);
    ApplyKindFrame(kind);
    if (!m_prefilled)
        GiveStatsToGraphs();
    COBPermanentData* data = COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(player);
    // For a player the data does not know, all six texts below are emptied, so nothing of an
    // earlier card stays on screen.
    const bool known = data && data->FindPlayer(id);
    auto put = [&](int child, ZXStringW const& s) {
        if (auto* t = GetChild<CTxtCtrl>(child))
            t->SetText(known ? ToU16String(s) : std::u16string(), 1);
    };
    put(kBirth, GetPlayerBirthDateText(id));
    put(kHeight, GetPlayerHeightText(id));
    put(kFoot, GetPlayerFootText(id));
    put(kNation, GetPlayerCountryText(id));
    put(kWeight, GetPlayerWeightText(id));
    // The position comes from m_block and not from a lookup by id, so the stats must have been
    // loaded by this point.
    put(kPosition, GetPositionName(m_block.preferredPosition, false));
}

void PCardOpenDetail::FillStats(std::uint32_t player)
{
    LoadStats(player, 0);
    GiveStatsToGraphs();
}

// A grade outside the colour table passes an empty image path, and the band is shown all the same.
void PCardOpenDetail::ShowBand(int priceGrade)
{
    if (CPane* band = GetChildByIndex(kBand)) {
        band->SetBkImage(PriceGradeBandPath(priceGrade), 0, 0);
        band->Show(1, 0);
    }
}

// Sets the face up for the roll: the stat box moves to the rolling place and stays visible, while
// the face's other children go transparent. ShowResult undoes both, so the two belong together as
// a pair.
void PCardOpenDetail::PrepareRoll(std::uint32_t kind, std::uint32_t player)
{
    ApplyKindFrame(kind);
    // The player is used here alone, and just for a prefilled pane. That is why the continued
    // dialog, which does not set the flag, can pass 0.
    if (m_prefilled)
        FillStats(player);
    if (auto* gauge = GetChild<CPrgCtrl>(kGauge)) {
        // The gauge runs on its own time and does not steer the roll; NextRollTick decides the
        // end, and ShowResult fades the gauge out.
        gauge->SetRange(kGaugeMax);
        gauge->SetPos(kGaugeMax, kGaugeMs, 0);
    }
    CPane* face = GetChildByIndex(kFace);
    if (!face)
        return;
    CPane* box = StatBox();
    for (ZRef<CPane> const& child : face->Children()) {
        CPane* c = child.get();
        if (c == box) {
            // The home position has to be read before SetRect moves the box, as ShowResult slides
            // it back there. A second call before the box is home would store the rolling place
            // instead.
            c->GetPosition(m_boxX, m_boxY);
            PANERECT r = c->GetRect();
            // The right edge is the new left plus the old width, so the box keeps its size: one
            // from 40 to 140 stays 100 wide wherever kRollBoxX puts it.
            c->SetRect(0, kRollBoxX, r.top, kRollBoxX + (r.right - r.left), r.bottom);
            c->Show(1, 0);
        } else {
            SetAlpha(c, -255);
        }
    }
}

// Fills in the card while the face's parts are still transparent, then fades them in as the gauge
// and caption fade out and the stat box slides home, each over kCardFadeMs.
void PCardOpenDetail::ShowResult(std::uint32_t kind, std::uint32_t player, int grade, int priceGrade)
{
    SetCard(player, kind, grade, 0);
    FadeAlpha(GetChildByIndex(kGauge), -255, kCardFadeMs);
    FadeAlpha(GetChildByIndex(kCaption), -255, kCardFadeMs);
    ShowBand(priceGrade);
    CPane* face = GetChildByIndex(kFace);
    if (!face)
        return;
    CPane* box = StatBox();
    for (ZRef<CPane> const& child : face->Children()) {
        CPane* c = child.get();
        if (c == box) {
            if (c->GetLayer())
                c->GetLayer()->GetPosVec()->MoveTo(m_boxX, m_boxY, kCardFadeMs, true);
        } else {
            FadeAlpha(c, 0, kCardFadeMs);
        }
    }
}

// Shows a player without a roll, so the gauge and caption are hidden at once instead of faded.
// Kind 0 is passed because a bare player has no card kind.
void PCardOpenDetail::ShowPlayer(std::uint32_t player, int grade, int scaled)
{
    SetCard(player, 0, grade, scaled);
    ShowChild(this, kGauge, false);
    ShowChild(this, kCaption, false);
}

// As ShowPlayer, but with the price band and with the stats unscaled.
void PCardOpenDetail::ShowCandidate(std::uint32_t player, int grade, int priceGrade)
{
    SetCard(player, 0, grade, 0);
    ShowChild(this, kGauge, false);
    ShowChild(this, kCaption, false);
    ShowBand(priceGrade);
}

// ------------------------------------------------------------ one card

CCardOpenDetailDlg::CCardOpenDetailDlg() : Base(kCardOpenDetailLayout, CMessageCardOpen::kPopupDepth)
{
    for (int i : {kBack, kFront})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kDetail});
    // The bonus label is a button control although it just shows a text; OnTimer fetches it as
    // CBtnCtrl to write the bonus.
    for (int i : {kConfirm, kShare, kBonusLabel})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {i});
    for (int i = kEffectFirst; i <= kBonusImage; ++i)
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kShareImage});
}

// Maps an effect kind to the child that plays its animation, for example 10 to child 6. With -1 no
// picture is shown, but the effect's timer, its sound and the steps after it still run.
int CCardOpenDetailDlg::EffectChild(std::uint32_t effectKind)
{
    switch (effectKind) {
    case 2: return 5;
    case 10: return 6;
    case 3: return 7;
    case 4: return 8;
    case 11: return 9;
    default: return -1;
    }
}

// Starts the first stage the effect asks for: the kind effect, else the grade bonus, else the
// roll. OnTimer leads from one stage to the next, and each path ends in StartRoll and FinishRoll.
// False means that the layout did not load and nothing was started.
bool CCardOpenDetailDlg::Open(std::uint8_t index, SCardOpenEffect const* effect, SCard const& card)
{
    m_card = card;
    m_index = index;
    if (!Create()) {
        LogError("[CCardOpenDetailDlg] the layout did not load");
        return false;
    }
    if (effect) {
        m_effect = *effect;
        // Must be set before StartRoll, whose PrepareRoll reads the flag. It is tied to an effect
        // being given at all, even one whose two flags are off.
        if (PCardOpenDetail* d = Detail())
            d->SetPrefilled(true);
    }
    // The kind effect goes first when both are asked for; OnTimer then starts the bonus when the
    // animation is over.
    if (m_effect.kindEffect) {
        const int child = EffectChild(m_effect.effectKind);
        if (child >= 0)
            ShowChild(this, child, true);
        SetTimer(kTimerKindEffect, kKindEffectMs, 0);
    } else if (m_effect.gradeBonus) {
        StartGradeBonus();
    } else {
        for (int i = kEffectFirst; i <= kBonusImage; ++i)
            ShowChild(this, i, false);
    }
    // The status line belongs to the roll, so it stays hidden through the effects until StartRoll
    // shows it.
    if (PCardOpenDetail* d = Detail())
        ShowChild(d, kStatusLine, false);
    ShowChild(this, kConfirm, false);
    LogInfo("[CCardOpenDetailDlg] index %u, player %u, grade %u", index, card.playerId, card.grade);
    // With an effect the roll must wait, and OnTimer starts it; starting it here too would run it
    // under the animation.
    if (!m_effect.kindEffect && !m_effect.gradeBonus)
        StartRoll();
    return true;
}

// The label stays hidden until the pictures have played. The frame counter is not reset here but
// by OnTimer at the end of the kind effect.
void CCardOpenDetailDlg::StartGradeBonus()
{
    ShowChild(this, kBonusLabel, false);
    ShowChild(this, kBonusImage, true);
    SetTimer(kTimerGradeBonus, kGradeBonusMs, 0);
}

void CCardOpenDetailDlg::StartRoll()
{
    // The first tick is due at once and carries 1, the start of the sequence in NextRollTick.
    SetTimer(kTimerRoll, 0, 1);
    PCardOpenDetail* d = Detail();
    if (d) {
        ShowChild(d, kStatusLine, true);
        d->PrepareRoll(m_card.kind, m_card.playerId);
    }
    // The front stays in place but fully transparent, so that ShowRolledCard can fade it in from
    // there.
    SetAlpha(GetChildByIndex(kFront), -255);
    ShowChild(this, kConfirm, false);
    ShowChild(this, kShare, false);
}

// Reached once the roll has run out. The confirm button, hidden since Open, comes back here.
void CCardOpenDetailDlg::FinishRoll()
{
    ShowChild(this, kConfirm, true);
    m_rolled = true;
    const int priceGrade = ShowRolledCard(this, m_card, kShare, kShareImage);
    LogInfo("[CCardOpenDetailDlg] the roll ended: player %u, price grade %d", m_card.playerId, priceGrade);
}

// Each stage has its own timer id, and its branch kills that timer before starting the next stage.
// The order is kind effect, grade bonus, hold, fade, roll, with the stages not asked for left out.
void CCardOpenDetailDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerKindEffect) {
        const int child = EffectChild(m_effect.effectKind);
        if (m_frame >= static_cast<std::uint32_t>(kKindEffectFrames)) {
            KillTimer(kTimerKindEffect);
            // All the effect pictures are hidden, not just the one that played, so none lies over
            // the bonus or the roll.
            for (int i = kEffectFirst; i <= kEffectLast; ++i)
                ShowChild(this, i, false);
            m_frame = 0;
            if (m_effect.gradeBonus)
                StartGradeBonus();
            else
                StartRoll();
        } else if (m_frame == static_cast<std::uint32_t>(kKindEffectSoundFrame)) {
            PlayRollSound();
        }
        // The tick that ends the effect still shows frame 0 and counts it,
        // so a bonus that follows starts at frame 1.
        if (auto* image = child >= 0 ? GetChild<CImgCtrl>(child) : nullptr)
            image->TStateTrigger<int>::SetState(static_cast<int>(m_frame));
        ++m_frame;
    } else if (id == kTimerGradeBonus) {
        // With N as kGradeBonusFrames, the ticks show frames up to N - 1, and the tick that finds
        // the counter at N swaps the picture for the label.
        if (m_frame < static_cast<std::uint32_t>(kGradeBonusFrames)) {
            if (m_frame == static_cast<std::uint32_t>(kGradeBonusSoundFrame))
                PlayRollSound();
            if (auto* image = GetChild<CImgCtrl>(kBonusImage))
                image->TStateTrigger<int>::SetState(static_cast<int>(m_frame));
            ++m_frame;
        } else {
            KillTimer(kTimerGradeBonus);
            SetTimer(kTimerGradeHold, kGradeHoldMs, 0);
            ShowChild(this, kBonusImage, false);
            ShowChild(this, kBonusLabel, true);
            // The grade counts from zero here: 0 shows +1 and 9 shows +10. From 10 on the label is
            // empty, which keeps the index inside the table.
            if (auto* label = GetChild<CBtnCtrl>(kBonusLabel))
                label->SetText(m_effect.bonusGrade < std::size(kBonusLabels) ? kBonusLabels[m_effect.bonusGrade] : u"", 0);
        }
    } else if (id == kTimerGradeHold) {
        KillTimer(kTimerGradeHold);
        FadeAlpha(GetChildByIndex(kBonusLabel), -255, kGradeFadeMs);
        // This timer lasts as long as the fade, so the roll starts when the label has gone.
        SetTimer(kTimerGradeFade, kGradeFadeMs, 0);
    } else if (id == kTimerGradeFade) {
        KillTimer(kTimerGradeFade);
        StartRoll();
    } else if (id == kTimerRoll) {
        if (!RollTick(this, value, kShare))
            FinishRoll();
    }
    Base::OnTimer(id, value);
}

int CCardOpenDetailDlg::OnConfirm(CPane*)
{
    LogInfo("[CCardOpenDetailDlg] closed");
    Close();
    return 1;
}

int CCardOpenDetailDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    // Goes through the virtual OnConfirm, so CCardOpenDetailDlgEx can send its message before the
    // dialog closes.
    if (child == kConfirm)
        return OnConfirm(GetChildByIndex(kConfirm));
    if (child == kShare) {
        ShareCard(m_card.playerId);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Reports the index given to Open as a 32-bit number, then closes the way the base dialog does.
int CCardOpenDetailDlgEx::OnConfirm(CPane* clicked)
{
    CSendPacket p(kOpenDialogClosed);
    p.WriteU32(Index());
    SendPacket(p, 0, 0);
    return CCardOpenDetailDlg::OnConfirm(clicked);
}

// ------------------------------------------------------------ continued

CCardContinueOpenDetailDlg::CCardContinueOpenDetailDlg()
    : Base(kCardContinueOpenLayout, CMessageCardOpen::kPopupDepth)
{
    for (int i : {kBack, kFront, kShareImage})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kDetail});
    for (int i : {kNext, kConfirm, kShare})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {i});
    for (int i : {kRemaining, kCaption})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {i});
}

// Families 5 and 6 show one less than the owned count: 3 owned reads as 2. The other families show
// the count unchanged.
std::u16string CCardContinueOpenDetailDlg::RemainingText(std::uint32_t family, std::uint8_t index)
{
    std::int32_t count = GetOwnedCardCount(family, index);
    // An item card not held at all shows 0, not -1.
    if (family == 5 || family == 6)
        count = std::max(0, count - 1);
    const std::u16string name = GetCardFamilyName(family, index);
    std::u16string out;
    FormatTranslated(out, kRemainingFormat, "si", name.c_str(), count);
    return out;
}

// Has no effect stages, so the roll starts as soon as the layout is there. Family and index are
// kept for OpenNext, which asks for another card of the same sort.
bool CCardContinueOpenDetailDlg::Open(std::uint32_t family, std::uint8_t index, SCard const& card)
{
    m_family = family;
    m_index = index;
    m_card = card;
    if (!Create()) {
        LogError("[CCardContinueOpenDetailDlg] the layout did not load");
        return false;
    }
    SetTimer(kTimerRoll, 0, 1);
    if (PCardOpenDetail* d = Detail())
        d->PrepareRoll(card.kind, 0);
    SetAlpha(GetChildByIndex(kFront), -255);
    // Made transparent rather than hidden, because FinishRoll fades the caption in.
    SetAlpha(GetChildByIndex(kCaption), -255);
    ShowChild(this, kNext, false);
    ShowChild(this, kConfirm, false);
    if (auto* t = GetChild<CTxtCtrl>(kRemaining))
        t->SetText(RemainingText(family, index), 1);
    ShowChild(this, kShare, false);
    LogInfo("[CCardContinueOpenDetailDlg] family %u, index %u, player %u", family, index, card.playerId);
    return true;
}

void CCardContinueOpenDetailDlg::FinishRoll()
{
    ShowChild(this, kConfirm, true);
    ShowChild(this, kNext, true);
    FadeAlpha(GetChildByIndex(kCaption), 0, kCardFadeMs);
    m_rolled = true;
    const int priceGrade = ShowRolledCard(this, m_card, kShare, kShareImage);
    LogInfo("[CCardContinueOpenDetailDlg] the roll ended: player %u, price grade %d", m_card.playerId, priceGrade);
}

void CCardContinueOpenDetailDlg::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The timer id is tested first, so a tick of another timer neither advances the roll nor ends
    // it.
    if (id == kTimerRoll && !RollTick(this, value, kShare))
        FinishRoll();
    Base::OnTimer(id, value);
}

void CCardContinueOpenDetailDlg::OpenNext()
{
    // Closing may drop the last other reference, and the members are still read below, so this one
    // keeps the dialog alive to the end of the function.
    ZRef<CCardContinueOpenDetailDlg> keep(this);
    Close();
    // The count is read afresh instead of being taken from the text on screen, which was written
    // when the dialog opened.
    if (GetOwnedCardCount(m_family, m_index) != 0) {
        SendCardOpenRequest(this, m_family, m_index);
        return;
    }
    std::u16string text;
    const std::u16string name = GetCardFamilyName(m_family, m_index);
    FormatTranslated(text, kNoneLeft, "s", name.c_str());
    ShowMessageBox(text, 1);
}

int CCardContinueOpenDetailDlg::OnConfirm(CPane*)
{
    LogInfo("[CCardContinueOpenDetailDlg] closed");
    Close();
    return 1;
}

int CCardContinueOpenDetailDlg::OnKeyDown(SInputEvent& e)
{
    // Both keys act as the next button, but just while it is visible. It is hidden during the
    // roll, so a key pressed then does not skip the card being revealed.
    if (e.x == 13 || e.x == 108) {
        CPane* next = GetChildByIndex(kNext);
        if (next && next->IsVisible())
            OpenNext();
    }
    return Base::OnKeyDown(e);
}

int CCardContinueOpenDetailDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kConfirm)
        return OnConfirm(GetChildByIndex(kConfirm));
    if (child == kNext) {
        OpenNext();
        return 1;
    }
    if (child == kShare) {
        ShareCard(m_card.playerId);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ details

CPlayerDetailGraphDialog::CPlayerDetailGraphDialog() : Base(kCardOpenDetailLayout, CMessageCardOpen::kPopupDepth)
{
    // The same layout as CCardOpenDetailDlg with fewer children registered, so the ids here have
    // to fit that layout too.
    for (int i : {kBack, kFront, kShareImage})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kDetail});
    for (int i : {kClose, kShare})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {i});
}

int CPlayerDetailGraphDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[CPlayerDetailGraphDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CPlayerDetailHistoryDialog::CPlayerDetailHistoryDialog(std::u16string layout, bool legendary)
    : Base(std::move(layout), CMessageCardOpen::kPopupDepth), m_legendary(legendary)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kFrame});
    RegisterChildCreator([]() -> CPane* { return new PCardOpenDetail(); }, SStaticID {kDetail});
    RegisterChildCreator([]() -> CPane* { return new PPlayerHistory(); }, SStaticID {kHistory});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kClose});
}

PPlayerHistory* CPlayerDetailHistoryDialog::History() { return GetChild<PPlayerHistory>(kHistory); }

int CPlayerDetailHistoryDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kClose) {
        LogInfo("[CPlayerDetailGraphDialog] %s form closed", m_legendary ? "legendary" : "world-eleven");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Enters the history text and, for the legendary form, makes room for it. The growth is added to
// the current rectangles, so a second call on the same dialog would enlarge them again.
void CPlayerDetailHistoryDialog::Arrange(std::u16string const& text)
{
    PPlayerHistory* history = History();
    if (!history)
        return;
    const int grow = m_legendary ? kLegendaryGrowth : 0;
    if (CPane* t = history->GetChildByIndex(PPlayerHistory::kText)) {
        PANERECT r = t->GetRect();
        t->SetRect(0, r.left, r.top, r.right, r.bottom + grow);
    }
    if (m_legendary)
        if (CPane* b = history->GetChildByIndex(PPlayerHistory::kDown)) {
            PANERECT r = b->GetRect();
            const int h = r.bottom - r.top;
            // The button moves down by the growth less half its own height: with top 100, height
            // 20 and a growth of 50 it lands at 140.
            const int y = r.top + grow - h / 2;
            b->SetRect(0, r.left, y, r.right, y + h);
        }
    PANERECT r = history->GetRect();
    history->SetRect(0, r.left, r.top, r.right, r.bottom + grow);
    history->SetHistoryText(text);
}

namespace {

template <class T>
T* FindVisible(CPane* pane)
{
    if (!pane)
        return nullptr;
    // Searches depth first and tests a child before its descendants. The starting pane itself is
    // not tested, and the children of a hidden pane are still searched.
    for (ZRef<CPane> const& c : pane->Children()) {
        if (auto* hit = dynamic_cast<T*>(c.get()); hit && hit->IsVisible())
            return hit;
        if (T* deeper = FindVisible<T>(c.get()))
            return deeper;
    }
    return nullptr;
}

CPane* Root()
{
    CPaneMan* pm = CPaneMan::Published();
    // Null without a pane manager; FindVisible then finds nothing, and the caller goes on as if no
    // such dialog were open.
    return pm ? pm->GetRoot() : nullptr;
}

template <class T>
CPlayerDetailHistoryDialog* OpenHistoryForm(std::u16string const& text)
{
    // One visible form per type: a second legendary form is refused, but a world-eleven form can
    // still open beside the first.
    if (FindVisible<T>(Root()))
        return nullptr;
    ZRef<T> dialog = new T();
    if (!dialog->Create()) {
        LogError("[OpenPlayerDetailGraph] the history form's layout did not load");
        return nullptr;
    }
    dialog->Arrange(text);
    // The caller gets a plain pointer, and the local reference ends here, so the result is for
    // immediate use and not for keeping.
    return dialog.get();
}

} // namespace

// Picks the form by the player's class: 3 opens the legendary form, 4 the world-eleven form, and
// any other class or an unknown player the plain graph. Returns null when that form is already
// visible or its layout did not load.
CPane* ShowPlayerDetailGraph(std::uint32_t player, std::uint32_t grade, int scaled)
{
    COBPermanentData* data = COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(player);
    OBPlayer const* record = data ? data->FindPlayer(id) : nullptr;
    const int kind = record ? record->playerClass : -1;
    const int g = static_cast<int>(grade);
    if (kind == 3 || kind == 4) {
        // The data pointer needs no test here, since class 3 or 4 can just come from a record that
        // was found in it.
        CPlayerDetailHistoryDialog* d =
            kind == 3 ? OpenHistoryForm<CPlayerDetailLegendaryGraphDialog>(ToU16String(data->GetLegendaryText(id)))
                      : OpenHistoryForm<CPlayerDetailOrbaWorld11GraphDialog>(ToU16String(data->GetWorldElevenText(id)));
        if (d && d->Detail())
            d->Detail()->ShowPlayer(player, g, scaled);
        LogInfo("[OpenPlayerDetailGraph] player %u, kind %d%s", player, kind, d ? "" : ": one is open");
        return d;
    }
    if (FindVisible<CPlayerDetailGraphDialog>(Root()))
        return nullptr;
    ZRef<CPlayerDetailGraphDialog> d = new CPlayerDetailGraphDialog();
    if (!d->Create()) {
        LogError("[OpenPlayerDetailGraph] the layout did not load");
        return nullptr;
    }
    // There is no roll in this dialog, so the front is shown and the back hidden straight away.
    ShowChild(d.get(), CPlayerDetailGraphDialog::kBack, false);
    ShowChild(d.get(), CPlayerDetailGraphDialog::kFront, true);
    ShowChild(d.get(), CPlayerDetailGraphDialog::kClose, true);
    if (d->Detail())
        d->Detail()->ShowPlayer(player, g, scaled);
    // Sharing is for a card just won, and this dialog's click handler deals with the close button
    // alone.
    ShowChild(d.get(), CPlayerDetailGraphDialog::kShare, false);
    LogInfo("[OpenPlayerDetailGraph] player %u, grade %u", player, grade);
    return d.get();
}

// ------------------------------------------------------------ openers

SCard CardFromOpenValues(std::vector<std::int64_t> const& v, std::size_t at)
{
    SCard c;
    // A value past the end of the list reads as 0, so a short list still gives a card: with at = 2
    // and six values, grade is taken from the last one, while remainingGames and kind become 0.
    auto get = [&](std::size_t i) { return at + i < v.size() ? v[at + i] : 0; };
    c.cardId = static_cast<decltype(c.cardId)>(get(0));
    c.cardSerial = static_cast<decltype(c.cardSerial)>(get(1));
    c.playerId = static_cast<decltype(c.playerId)>(get(2));
    c.grade = static_cast<decltype(c.grade)>(get(3));
    c.remainingGames = static_cast<decltype(c.remainingGames)>(get(4));
    c.kind = static_cast<decltype(c.kind)>(get(5));
    return c;
}

namespace {

// The values are the index, a flag and, if the flag is not 0, four effect values, followed by the
// card. The card therefore starts at 6 with an effect and at 2 without; a list too short for its
// own flag opens nothing.
void OpenSingle(SDialogRequest const& r, bool ex)
{
    if (r.values.size() < 2)
        return;
    SCardOpenEffect effect;
    const bool given = r.values[1] != 0;
    std::size_t at = 2;
    if (given) {
        if (r.values.size() < 6)
            return;
        // Filled by position, so the four values must come in the member order of SCardOpenEffect.
        effect = {static_cast<std::uint32_t>(r.values[2]), static_cast<std::uint32_t>(r.values[3]),
                  static_cast<std::uint32_t>(r.values[4]), static_cast<std::uint32_t>(r.values[5])};
        at = 6;
    }
    ZRef<CCardOpenDetailDlg> dialog = ex ? new CCardOpenDetailDlgEx() : new CCardOpenDetailDlg();
    // Null rather than an empty effect when none was given, because Open marks the detail as
    // prefilled for any effect it receives.
    dialog->Open(static_cast<std::uint8_t>(r.values[0]), given ? &effect : nullptr, CardFromOpenValues(r.values, at));
}

} // namespace

// Makes the dialogs available by name, so a caller needs just the name and a list of numbers.
// These openers must be registered before the first such request.
void RegisterCardOpenDialogs()
{
    RegisterDialogOpener("CCardOpenDetailDlg", [](SDialogRequest const& r) { OpenSingle(r, false); });
    RegisterDialogOpener("CCardOpenDetailDlgEx", [](SDialogRequest const& r) { OpenSingle(r, true); });
    RegisterDialogOpener("CPlayerDetailGraphDlg", [](SDialogRequest const& r) {
        // The values are player, grade and scaled; a shorter list is ignored.
        if (r.values.size() >= 3)
            ShowPlayerDetailGraph(static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint32_t>(r.values[1]),
                                  static_cast<int>(r.values[2]));
    });
    RegisterDialogOpener("CCardContinueOpenDetailDlg", [](SDialogRequest const& r) {
        if (r.values.size() < 2)
            return;
        ZRef<CCardContinueOpenDetailDlg> dialog = new CCardContinueOpenDetailDlg();
        // The values are family, index and then the card from position 2. The index is cut to one
        // byte.
        dialog->Open(static_cast<std::uint32_t>(r.values[0]), static_cast<std::uint8_t>(r.values[1]),
                     CardFromOpenValues(r.values, 2));
    });
}
