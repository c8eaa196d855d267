// The multiple card opening dialog, its list and rows.
#include "client/screens/cards/cardopenmultiple.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/blackcard.h"
#include "client/screens/cards/cardlist.h"
#include "client/screens/cards/cardconvert.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/cards/cardstrengthen.h"
#include "client/screens/cards/randomitem.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"

#include <algorithm>
#include <iterator>

namespace {

// One-shot timers: OnTimer kills the request timer before sending, and End kills the end timer
// together with the others, so a repeating timer never asks for a second card or ends the run
// twice.
constexpr std::int32_t kTimerRequest = TimerId('t', 'c', 'k', 'p'), kTimerEnd = TimerId('r', 'l', 'e', 'n');
constexpr char16_t kOpeningPicture[] = u"uniformcard\\unicard_bronze.tga";
// The format takes the family name first and the count second; End casts the count to int to match
// %d, so a translated text has to keep that order and those types.
constexpr char16_t kRemainingText[] = u"남은 %s\n 물음표 카드 : %d장";
constexpr char16_t kTooFewSlots[] = u"남아있는 <font color='red'>카드 슬롯이 부족</font>하여\n 10장을 한번에 열 수 없습니다.\n "
                                    u"카드 슬롯을 비우신 후 다시 시도해 주세요";
constexpr char16_t kTooFew[] =
    u"남아있는 %s 카드가 <font color='red'> 10장</font> 이하입니다.\n <font color='red'>10장</font>을 채워서 다시 시도해주세요";
constexpr std::uint16_t kClosedMessage = 12;
// The position name's size in the Chinese client.
constexpr int kChinaPositionFont = 10;

// The position in each of these tables is the card index itself, so a new picture goes at the end;
// inserting one earlier would shift the pictures of the indexes after it.
char16_t const* const kQuestion[] = {u"quescard_blue.tga",   u"quescard_green.tga", u"quescard_red.tga",
                                     u"quescard_purple.tga", u"quescard_orange.tga", u"quescard_black.tga",
                                     u"quescard_legendary.tga"};
char16_t const* const kLeague[] = {u"leaguecard_epl.tga",         u"leaguecard_seriea.tga",  u"leaguecard_primeraliga.tga",
                                   u"leaguecard_bundesliga.tga", u"leaguecard_kleague.tga", u"leaguecard_etc.tga",
                                   u"leaguecard_nationalteam.tga", u"leaguecard_afc.tga"};
char16_t const* const kW[] = {u"wcard_all.tga",  u"wcard_black.tga", u"wcard_champion.tga",
                              u"wcard_top2.tga", u"wcard_top4.tga",  u"wcard_top8.tga",
                              u"wcard_top16.tga", u"wcard_top32.tga", u"wcard_group.tga"};
// Index 0 shares its picture with index 0 of the question cards.
char16_t const* const kSeason[] = {u"quescard_blue.tga",         u"seasoncard_epl.tga",       u"seasoncard_seriea.tga",
                                   u"seasoncard_primeraliga.tga", u"seasoncard_bundesliga.tga", u"seasoncard_ligue1.tga",
                                   u"seasoncard_kleague.tga"};

// N is deduced from the array, so the bound follows the table when it grows. The index is
// unsigned, so one check covers both ends, and an index outside the table gives null instead of a
// read past it.
template <std::size_t N>
char16_t const* At(char16_t const* const (&names)[N], std::uint32_t index)
{
    return index < N ? names[index] : nullptr;
}

// A function-local static is built on first use, so the hooks can be set before this file's own
// globals would be ready. The one instance is shared by all the dialogs here.
SCardOpenMultipleSeam& Seam()
{
    static SCardOpenMultipleSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
// Decimal digits and the minus sign are plain ASCII, so widening char by char is enough and no
// conversion is needed.
std::u16string Decimal(std::int64_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Each hook is tested on its own: a seam that fills only one of them leaves the other calls on the
// game's own functions.
std::int32_t Owned(std::uint32_t family, std::uint32_t index)
{
    return Seam().owned ? Seam().owned(family, index) : GetOwnedCardCount(family, index);
}
int FreeSlots() { return Seam().freeSlots ? Seam().freeSlots() : GetFreeCardSlots(); }
void Box(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1);
}

// dynamic_cast of null gives null, so a child absent from the layout or of another type is skipped
// without a check at the caller.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The x of a layer's alpha vector is an offset: 0 shows the pane fully and -255 makes it
// transparent. Null comes back for a missing pane or one without a layer, and the setters below
// then do nothing.
COBGraphVector* Alpha(CPane* p) { return p && p->GetLayer() ? p->GetLayer()->GetAlphaVec() : nullptr; }
void SetAlpha(CPane* p, int alpha)
{
    if (COBGraphVector* a = Alpha(p))
        a->SetLocalXY(alpha, 0);
}
// Slides from whatever alpha the pane has now, so a fade-in needs an earlier SetAlpha to -255, as
// Start does for the buttons and End for the picture.
void FadeAlpha(CPane* p, int alpha, int ms)
{
    if (COBGraphVector* a = Alpha(p))
        a->MoveTo(alpha, a->GetLocalY(), ms, true);
}

} // namespace

void SetCardOpenMultipleSeam(SCardOpenMultipleSeam seam) { Seam() = std::move(seam); }

// Family 1 with index 3 gives uniformcard\leaguecard_bundesliga.tga. Family 5 has a single picture
// and ignores the index; family 4, families above 5 and an index past its table give an empty
// string.
std::u16string CardFamilyPicture(std::uint32_t family, std::uint32_t index)
{
    char16_t const* name = family == 0   ? At(kQuestion, index)
                           : family == 1 ? At(kLeague, index)
                           : family == 2 ? At(kW, index)
                           : family == 3 ? At(kSeason, index)
                           : family == 5 ? u"leaguecard_nationalteam.tga"
                                         : nullptr;
    return name ? u"uniformcard\\" + std::u16string(name) : std::u16string();
}

// The step grows with the elapsed time, so the number slows down: halfway through the roll it is
// 250 ms, at the end 500 ms. The floor of 30 holds for about the first 6% and keeps the step above
// zero at value 0, where the roll would otherwise never advance. The product is taken in 64 bits
// because value * 500 can exceed 32.
int MultipleRollInterval(std::uint32_t value)
{
    return std::max<int>(30, static_cast<int>(std::uint64_t {value} * 500 / kMultipleRollMs));
}

// ------------------------------------------------------------ list

int PCardOpenMultipleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for the row itself; anything else is for a pane inside it and
    // goes straight to the base.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    SCardOpenData const* row = GetItemData<SCardOpenData>(this);
    // The list has a fixed number of rows, so those without a card yet hide here. After the items
    // are cleared, this is also what empties the rows of the previous run.
    if (!row || row->card.playerId == 0) {
        Show(0, 0);
        return CInrCtrl::OnChildItemData(id, param);
    }
    // The row may have been hidden by an earlier refresh, so it is shown again once a card fills
    // it.
    Show(1, 0);
    SCard const& card = row->card;
    if (auto* frame = GetChild<CImgCtrl>(kFrame))
        frame->SetState(GetCardFrameIndex(card.grade, 0, card.remainingGames, false));
    // Grades are stored from zero and shown from one: grade 0 reads "+1", grade 4 reads "+5".
    SetText(GetChildByIndex(kGrade), u"+" + Decimal(card.grade + 1));
    COBPermanentData* data = GetPermanentData();
    const std::int32_t player = static_cast<std::int32_t>(card.playerId);
    SetPlayerBuffMark(GetChildByIndex(kBuff), player, data);
    // Without the permanent data the team is 0 and the record null, so the row stops after the
    // frame, grade and buff mark, which don't need the record.
    const std::int32_t team = data ? data->FindTeamOfPlayer(player, -1) : 0;
    OBPlayerVarAttrAndPosition* in = data ? data->FindTeamPlayer(player, team) : nullptr;
    // A player without his team's record: the rest of the row stays.
    if (!in)
        return CInrCtrl::OnChildItemData(id, param);
    if (auto* line = GetChild<CImgCtrl>(kLine))
        line->SetState(GetPositidaZuri(in->position) + 1);
    if (auto* position = GetChild<CTxtCtrl>(kPosition)) {
        if (GetNationCode() == 1)
            position->SetFontSize(kChinaPositionFont, 1);
        position->SetText(ToU16String(GetPositionName(in->position, true)), 1);
        position->SetTooltipText(GetLongPositionName(in->position));
    }
    SetText(GetChildByIndex(kName), ToU16String(GetPlayerNameWithIcon(player)));
    if (CPane* name = GetChildByIndex(kName)) {
        name->Show(1, 0);
        ShowPlayerBuffRollover(player, *this, this, name, data);
    }
    SetText(GetChildByIndex(kTotal), Decimal(SumPlayerStats(in->block, false)));
    SetText(GetChildByIndex(kTeam), ToU16String(GetTeamNameOrCustom(team, nullptr)));
    return CInrCtrl::OnChildItemData(id, param);
}

PCardOpenMultipleList::PCardOpenMultipleList()
{
    // The static ids run from 0, so a row's id equals the position of its card in the items, and
    // OnChildDblClicked can use the id as the row index.
    for (int i = 0; i < kMultipleOpenCards; ++i)
        RegisterChildCreator([]() -> CPane* { return new PCardOpenMultipleListItem(); }, SStaticID {i});
}

// The path holds the row, then the pane inside it. Only pane 0 of a row holding a card opens the
// player's details, with the card's grade; other double clicks go to the base.
int PCardOpenMultipleList::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == 0)
        if (CPane* row = GetChildByIndex(CPaneID::GetIndex(id, 0)))
            if (SCardOpenData const* d = GetItemData<SCardOpenData>(row); d && d->card.playerId) {
                OpenPlayerDetailGraph(d->card.playerId, d->card.grade, 0);
                return 1;
            }
    return TSelCtrl<SCardOpenData>::OnChildDblClicked(id, param);
}

int PCardOpenMultipleList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, PCardOpenMultipleListItem::kName);
    return TSelCtrl<SCardOpenData>::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ dialog

CCardOpenMultipleDialog::CCardOpenMultipleDialog(std::uint32_t family, std::uint8_t index)
    : Base(kCardOpenMultipleLayout, CMessageCardOpen::kPopupDepth), m_family(family), m_index(index)
{
    // The creator is registered in the constructor so that it is in place before Create builds the
    // layout; otherwise the list pane would not be of the type List() works with.
    RegisterChildCreator([]() -> CPane* { return new PCardOpenMultipleList(); }, SStaticID {kList});
}

int CCardOpenMultipleDialog::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    Start();
    return r;
}

// Runs both when the dialog opens and for each further ten, so it has to undo what End left
// behind: the faded panes, the family picture, the shown buttons, the count and the rows. The
// confirm button's position is not restored, because End moves it only when the ten-more button
// stays hidden.
void CCardOpenMultipleDialog::Start()
{
    m_ended = false;
    for (int c : {kConfirm, kTenMore, kFrame, kRemaining}) {
        // Hidden and transparent at once: End shows these panes and then fades them in from this
        // alpha. The alpha also keeps Enter from acting in OnKeyDown until the fade is over.
        SetAlpha(GetChildByIndex(c), -255);
        if (CPane* p = GetChildByIndex(c))
            p->Show(0, 0);
    }
    CPane* card = GetChildByIndex(kCard);
    for (CPane* p : {GetChildByIndex(kCaption), GetChildByIndex(kGauge), card ? card->GetChildByIndex(1) : nullptr}) {
        SetAlpha(p, 0);
        if (p)
            p->Show(1, 0);
    }
    if (CPane* picture = card ? card->GetChildByIndex(0) : nullptr) {
        SetAlpha(picture, 0);
        picture->SetBkImage(kOpeningPicture, 0, 0);
    }
    // The timer's value carries the elapsed roll time, starting here from 0.
    SetTimer(kTimerRoll, 0, 0);
    if (auto* gauge = GetChild<CPrgCtrl>(kGauge)) {
        gauge->SetRange(kMultipleGauge);
        // Jumps to empty first, since after an earlier run the gauge is full, then fills over the
        // same time the number rolls.
        gauge->SetPos(0, 0, 0);
        gauge->SetPos(kMultipleGauge, kMultipleRollMs, 0);
    }
    m_received = 0;
    if (PCardOpenMultipleList* list = List()) {
        list->Items().RemoveAll();
        list->RefreshItems(0);
    }
    // Only the first request is set here; OnPacket sets each following one after an accepted
    // answer, so one request is under way at a time.
    SetTimer(kTimerRequest, kMultipleRequestMs, 0);
    LogInfo("[CCardOpenMultipleDialog] family %u, index %u: opening ten", m_family, m_index);
}

// Reached only through the end timer, set after the last card, after a refusal, or when the roll
// runs out with all cards in. A refusal can come in mid-roll, so the roll timer is killed too.
void CCardOpenMultipleDialog::End()
{
    KillTimer(kTimerEnd);
    KillTimer(kTimerRoll);
    KillTimer(kTimerRequest);
    m_ended = true;
    CPane* card = GetChildByIndex(kCard);
    CPane* picture = card ? card->GetChildByIndex(0) : nullptr;
    for (CPane* p : {GetChildByIndex(kGauge), GetChildByIndex(kCaption), card ? card->GetChildByIndex(1) : nullptr})
        FadeAlpha(p, -255, kMultipleFadeMs);
    // The opening picture vanishes at once instead of fading, so that the family picture put in
    // its place below can fade in from transparent.
    SetAlpha(picture, -255);
    for (CPane* p : {GetChildByIndex(kFrame), GetChildByIndex(kConfirm), GetChildByIndex(kRemaining), picture}) {
        if (p)
            p->Show(1, 0);
        FadeAlpha(p, 0, kMultipleFadeMs);
    }
    if (picture)
        picture->SetBkImage(CardFamilyPicture(m_family, m_index), 0, 0);
    // Counted after the cards were opened. m_index may have been replaced by an answer, so
    // picture, name and count follow the type the server last reported.
    const std::int32_t owned = Owned(m_family, m_index);
    SetText(GetChildByIndex(kRemaining),
            U16(FormatLocalized(kRemainingText, GetCardFamilyName(m_family, m_index), static_cast<int>(owned))));
    if (owned >= kMultipleOpenCards) {
        if (CPane* more = GetChildByIndex(kTenMore)) {
            more->Show(1, 0);
            FadeAlpha(more, 0, kMultipleFadeMs);
        }
    } else if (CPane* confirm = GetChildByIndex(kConfirm)) {
        // With no ten-more button beside it, confirm moves to its own x and keeps its width: a
        // button from 100 to 180 stays 80 wide.
        const PANERECT r = confirm->GetRect();
        confirm->SetRect(0, kMultipleConfirmX, r.top, kMultipleConfirmX + (r.right - r.left), r.bottom);
    }
    LogInfo("[CCardOpenMultipleDialog] %u cards opened, %d left", m_received, static_cast<int>(owned));
}

void CCardOpenMultipleDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerRequest) {
        KillTimer(kTimerRequest);
        SendCardOpenRequest(this, m_family, m_index);
    } else if (id == kTimerRoll) {
        KillTimer(kTimerRoll);
        CPane* card = GetChildByIndex(kCard);
        // The time is the sum of the steps, not a clock reading: values run 0, 30, 60 and on, with
        // longer steps later. The tick that passes kMultipleRollMs stops the roll and sets no
        // further roll timer.
        if (value <= static_cast<std::uint32_t>(kMultipleRollMs)) {
            // The next number is picked from the one now on display, so the text itself holds the
            // state of the roll.
            if (auto* text = dynamic_cast<CTxtCtrl*>(card ? card->GetChildByIndex(1) : nullptr))
                text->SetTextInt(PickRollingNumber(ScanInt(text->GetText())));
            const int d = MultipleRollInterval(value);
            // When the roll outlasts the cards, it ends the run without waiting for OnPacket's
            // delay. When cards are still due, nothing happens here and the last answer sets the
            // end timer. m_ended keeps a finished run from ending again.
            SetTimer(kTimerRoll, d, value + static_cast<std::uint32_t>(d));
        } else if (m_received >= kMultipleOpenCards && !m_ended) {
            SetTimer(kTimerEnd, 0, 0);
        }
    } else if (id == kTimerEnd) {
        End();
    }
    Base::OnTimer(id, value);
}

int CCardOpenMultipleDialog::OnPacket(int type, CInPacket& packet)
{
    // The base may read from the packet even when it doesn't handle it, so the position is put
    // back before this dialog reads the answer.
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type < 224 || type > 227)
        return 0;
    SCardOpenAnswer a;
    if (!ReadCardOpenAnswer(packet, a)) {
        LogError("[CCardOpenMultipleDialog] answer %d cut short", type);
        return 1;
    }
    // A refusal stops the chain, as no further request is set. Cards already received stay in the
    // list, and End follows after the delay.
    if (!a.accepted) {
        Box(a.text);
        SetTimer(kTimerEnd, kMultipleEndMs, 0);
        LogInfo("[CCardOpenMultipleDialog] refused after %u cards", m_received);
        return 1;
    }
    // Taken from the answer, so the next request, the picture and the remaining count use this
    // index.
    m_index = a.openType;
    if (PCardOpenMultipleList* list = List()) {
        ZRef<SCardOpenData> d = new SCardOpenData();
        d->card = a.card;
        list->Items().Add(d);
        list->RefreshItems(0);
    }
    // Sent once for each accepted card, not once for the ten.
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kRollDoneMessage, nullptr, 0);
    // Counts accepted answers only; this number, not the size of the list, decides whether another
    // card is requested.
    ++m_received;
    LogInfo("[CCardOpenMultipleDialog] card %u of player %u (%u of ten)", a.card.cardId, a.card.playerId, m_received);
    if (m_received >= kMultipleOpenCards)
        SetTimer(kTimerEnd, kMultipleEndMs, 0);
    else
        SetTimer(kTimerRequest, kMultipleRequestMs, 0);
    return 1;
}

int CCardOpenMultipleDialog::OnKeyDown(SInputEvent& e)
{
    // 13 is the Enter key. It counts only when the ten-more button is visible and fully faded in,
    // so a key held or pressed during the fade doesn't start another ten. The press then goes
    // through the same handler as a click, with the same checks.
    if (e.x == 13 || e.x == 108) {
        CPane* more = GetChildByIndex(kTenMore);
        COBGraphVector* a = Alpha(more);
        if (more && more->IsVisible() && a && a->GetLocalX() == 0) {
            ZRef<CPaneID> id = CPaneID::Make({kTenMore});
            OnChildBtnClicked(id.get(), 0);
        }
    }
    return Base::OnKeyDown(e);
}

void CCardOpenMultipleDialog::OnConfirm()
{
    LogInfo("[CCardOpenMultipleDialog] closed");
    Close();
}

// Sends the card index before the base closes the dialog. The message id is passed separately, so
// the payload goes without its first two bytes.
void CCardOpenMultipleDialogEx::OnConfirm()
{
    CSendPacket p(kClosedMessage);
    p.WriteU32(m_index);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kClosedMessage, p.GetPayload() + 2, p.GetLength() - 2);
    CCardOpenMultipleDialog::OnConfirm();
}

int CCardOpenMultipleDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only direct children are handled here; a click from deeper in the tree becomes -1 and goes
    // to the base.
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kConfirm: OnConfirm(); return 1;
    case kTenMore: {
        // Cards and free slots are counted again at the click, since either may have changed since
        // End showed the button.
        const std::int32_t owned = Owned(m_family, m_index);
        if (owned >= kMultipleOpenCards && FreeSlots() >= kMultipleOpenCards) {
            Start();
        } else {
            // Holds the dialog alive past Close, because the message below still reads m_family
            // and m_index.
            ZRef<CCardOpenMultipleDialog> keep(this);
            Close();
            // When both cards and slots are short, the message about cards is shown; the one about
            // slots appears only if there are enough cards.
            Box(owned >= kMultipleOpenCards ? std::u16string(kTooFewSlots)
                                            : U16(FormatLocalized(kTooFew, GetCardFamilyName(m_family, m_index))));
        }
        return 1;
    }
    default: return Base::OnChildBtnClicked(id, param);
    }
}

void RegisterCardOpenMultipleDialogs()
{
    // ex is captured by value, as each opener runs long after this loop has ended.
    for (bool ex : {false, true})
        RegisterDialogOpener(ex ? "CCardOpenMultipleDialogEx" : "CCardOpenMultipleDialog", [ex](SDialogRequest const& r) {
            // A request carries the family, then the index; one with fewer values is dropped
            // without opening anything.
            if (r.values.size() < 2)
                return;
            const auto family = static_cast<std::uint32_t>(r.values[0]);
            const auto index = static_cast<std::uint8_t>(r.values[1]);
            ZRef<CCardOpenMultipleDialog> d =
                ex ? new CCardOpenMultipleDialogEx(family, index) : new CCardOpenMultipleDialog(family, index);
            if (!d->Create())
                LogError("[CCardOpenMultipleDialog] the layout did not load");
        });
}

void RegisterCardWorkshopFinder()
{
    // The walk's finder "workshop": a path from the topmost dialog of the
    // card workshop (the strengthen result and its protection coupon
    // question, ten at once, the random item and several of it at once,
    // the +7 conversion's choice and result).
    RegisterInputScriptFinder("workshop", [](std::string const& argument) -> CPane* {
        CPane* dialog = FindFromTopmost(CPaneMan::PublishedRoot(), true, [](CPane* c) -> CPane* {
            // dynamic_cast also matches derived types, so the Ex form of the multiple dialog is
            // found without a test of its own. A new workshop dialog not derived from one of these
            // has to be added here to be reachable.
            return dynamic_cast<CCardStrengthenDialog*>(c) || dynamic_cast<CCardStrengthenItemUseDlg*>(c) ||
                           dynamic_cast<CCardOpenMultipleDialog*>(c) ||
                           dynamic_cast<CRandomItemDlg*>(c) || dynamic_cast<CRandomItemMultiDlg*>(c) ||
                           dynamic_cast<CPlayerConvertGraphDlg*>(c) ||
                           dynamic_cast<CCCardConvertDlg*>(c)
                       ? c
                       : nullptr;
        });
        return FollowPopupPath(dialog, argument);
    });
}
