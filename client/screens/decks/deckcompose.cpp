// The deck system's compose tab (see deckcompose.h).
#include "client/screens/decks/deckcompose.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/deckmessages.h"
#include "client/net/packet.h"
#include "client/screens/decks/userinfodeck.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"

namespace {

constexpr char16_t kPickBase[] = u"기본덱을 선택하세요.";
constexpr char16_t kPickMaterial[] = u"재료덱을 선택하세요.";
constexpr char16_t kPickTwo[] = u"2개의 효과를 선택하세요.";
constexpr char16_t kAskCompose[] = u"선택한 덱을 합성하시겠습니까?";
constexpr char16_t kTryAgain[] = u"다시 시도하여 주십시오.";
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

void ComposeShow(CPane* parent, int child, bool on, int notify)
{
    if (CPane* p = parent ? parent->GetChildByIndex(child) : nullptr)
        p->Show(on ? 1 : 0, notify);
}

CRawBtnCtrl* ComposeButton(CPane* parent, int child) { return parent ? parent->GetChild<CRawBtnCtrl>(child) : nullptr; }

// Lets callers pass their own deck model; null stands for the program's shared one.
CDeckSystemBase const* ComposeModel(CDeckSystemBase const* model)
{
    return model ? model : CDeckSystemBase::GetInstance();
}

} // namespace

// ------------------------------------------------------------ ability choice

void PDeckComposeOption::SetBaseDeck(std::uint32_t deckId, CDeckSystemBase const* model, COBPermanentData const* data)
{
    SetDeck(deckId, true, model, data);
}

void PDeckComposeOption::SetMaterialDeck(std::uint32_t deckId, CDeckSystemBase const* model,
                                         COBPermanentData const* data)
{
    SetDeck(deckId, false, model, data);
}

// Fills one side of the panel, base or material, from the deck's abilities. When the deck, the
// game data or the first ability is not found, it returns before touching anything, so the side
// keeps its earlier texts and checks.
void PDeckComposeOption::SetDeck(std::uint32_t deckId, bool base, CDeckSystemBase const* model,
                                 COBPermanentData const* data)
{
    data = data ? data : COBPermanentData::Published();
    SDeck const* deck = ComposeModel(model)->FindDeck(deckId);
    SAbility const* first = deck && data ? data->FindAbility(static_cast<std::int32_t>(deck->abilityId1)) : nullptr;
    if (!first)
        return;
    SAbility const* second = data->FindAbility(static_cast<std::int32_t>(deck->abilityId2));
    const int firstText = base ? 8 : 9, secondText = base ? 6 : 7, secondButton = base ? kBase2 : kMaterial2;
    if (auto* t = GetChild<CTxtCtrl>(firstText))
        t->SetText(Localized(ToU16String(first->description)), 1);
    CRawBtnCtrl* button = ComposeButton(this, secondButton);
    if (second) {
        if (auto* t = GetChild<CTxtCtrl>(secondText))
            t->SetText(Localized(ToU16String(second->description)), 1);
        ComposeShow(this, secondText, true, 0);
        if (button) {
            button->Show(1, 0);
            button->Enable(1);
        }
    } else {
        ComposeShow(this, secondText, false, 0);
        if (button) {
            // A deck without a second ability must not leave a check behind on the hidden button:
            // CheckedCount and WriteChoices look at the check alone, not at visibility, and would
            // still count it.
            button->SetCheck(0, 0);
            button->Show(0, 0);
            button->SetText(u"", 0);
            button->Enable(0);
        }
    }
    (base ? m_baseScope : m_materialScope) = deck->targetMode;
    // The comparison needs both sides, so it is made again whichever deck was changed.
    ShowScopes();
}

// Exactly one of the two panes is on; equal scopes show kScopeAtLeast.
void PDeckComposeOption::ShowScopes()
{
    ComposeShow(this, kScopeAtLeast, m_baseScope >= m_materialScope, 1);
    ComposeShow(this, kScopeBelow, m_baseScope < m_materialScope, 1);
}

int PDeckComposeOption::CheckedCount()
{
    int n = 0;
    for (int b = kBase1; b <= kMaterial2; ++b)
        if (CRawBtnCtrl* button = ComposeButton(this, b); button && button->GetCheck())
            ++n;
    return n;
}

// Writes one byte per ability, both first abilities before both second ones. A missing button
// still writes 0, so the message keeps its four bytes: base first and material second checked
// gives 1, 0, 0, 1.
void PDeckComposeOption::WriteChoices(CSendPacket& out)
{
    for (int b : {kBase1, kMaterial1, kBase2, kMaterial2}) {
        CRawBtnCtrl* button = ComposeButton(this, b);
        out.WriteU8(button && button->GetCheck() ? 1 : 0);
    }
}

int PDeckComposeOption::OnChildShown(CPaneID* id, std::intptr_t param)
{
    // The panel itself came into view: both first abilities preselected.
    if (CPaneID::Length(id) == 0 && IsVisible())
        for (int b = kBase1; b <= kMaterial2; ++b)
            if (CRawBtnCtrl* button = ComposeButton(this, b))
                button->SetCheck(b == kBase1 || b == kMaterial1 ? 1 : 0, 0);
    return CInrCtrl::OnChildShown(id, param);
}

int PDeckComposeOption::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // The count already includes the button just checked. With two chosen, a third makes it 3 and
    // is cleared again, so the earlier choices stand and the user has to uncheck one first.
    if (state && CPaneID::Length(id) == 1 && CheckedCount() > kMaxChecked)
        if (CRawBtnCtrl* button = ComposeButton(this, CPaneID::GetIndex(id, 0)))
            button->SetCheck(0, 0);
    return CInrCtrl::OnChildCheckChanged(id, state);
}

// ------------------------------------------------------------ result animation

int CDeckComposeAlleffect::OnInitialUpdate()
{
    for (int c = kBurst; c <= kFailureText; ++c)
        ComposeShow(this, c, false, 1);
    return CInrCtrl::OnInitialUpdate();
}

void CDeckComposeAlleffect::Frames(int child)
{
    ComposeShow(this, child, true, 0);
    if (auto* image = GetChild<CImgCtrl>(child))
        image->PlayFrames();
}

// Starts the animation for a result code; timers carry it on. A nonzero code runs the burst, then
// the star if bit 8 is set, then the effects of bits 1, 2 and 4. Code 13 (8 + 4 + 1) shows the
// burst, the star and children 2 and 4. Code 0 shows the failure image and a text that fades until
// kFailureEnd.
void CDeckComposeAlleffect::Play(std::uint8_t code)
{
    m_code = code;
    Show(1, 1);
    LogInfo("[CDeckComposeAlleffect] result %u played", unsigned(code));
    if (code != 0) {
        Frames(kBurst);
        SetTimer(kBurstEnd, kBurstMs, 0);
        return;
    }
    Frames(kFailure);
    ComposeShow(this, kFailureText, true, 0);
    SetTimer(kFadeStart, kFadeFromMs, 0);
    SetTimer(kFailureEnd, kFailureMs, 0);
}

void CDeckComposeAlleffect::EffectStep()
{
    static constexpr std::uint8_t kBits[] = {1, 2, 4};
    // Bit 1 plays child 2, bit 2 child 3 and bit 4 child 4. The end timer is set even when none of
    // them is on, as with code 8.
    for (int i = 0; i < 3; ++i)
        if (m_code & kBits[i])
            Frames(2 + i);
    SetTimer(kEffectEnd, kEffectMs, 0);
}

// A timer goes on firing until it is killed, so the one-time steps kill their own id first. kFade
// is the exception: it is meant to repeat and is stopped by kFailureEnd.
void CDeckComposeAlleffect::OnTimer(std::int32_t id, std::uint32_t value)
{
    auto* text = GetChild<CTxtCtrl>(kFailureText);
    switch (id) {
    case kBurstEnd:
        KillTimer(kBurstEnd);
        ComposeShow(this, kBurst, false, 0);
        // The star and the effects run on separate timers, so the effects need not wait for the
        // star to be hidden.
        if (m_code & 8) {
            Frames(kStar);
            SetTimer(kStarEnd, kStarMs, 0);
            SetTimer(kEffectStep, kStarToEffectMs, 0);
        } else {
            EffectStep();
        }
        return;
    case kStarEnd:
        KillTimer(kStarEnd);
        ComposeShow(this, kStar, false, 0);
        return;
    case kEffectStep:
        KillTimer(kEffectStep);
        EffectStep();
        return;
    case kEffectEnd:
        KillTimer(kEffectEnd);
        for (int c = 2; c <= 4; ++c)
            ComposeShow(this, c, false, 0);
        LogInfo("[CDeckComposeAlleffect] the effects of result %u ended", unsigned(m_code));
        return;
    case kFadeStart:
        KillTimer(kFadeStart);
        SetTimer(kFade, kFadeEveryMs, 0);
        return;
    case kFade:
        if (text) {
            const std::uint32_t alpha = text->m_fontColor >> 24;
            // Alpha is the colour's top byte. Below two steps the colour goes straight to 0, so
            // the subtraction can't wrap and later ticks leave it at 0. With a step of 10, an
            // alpha of 25 would go to 15 and then to 0.
            text->SetFontColor(alpha < 2 * kFadeStep ? 0u : (text->m_fontColor & 0x00FFFFFFu) | (alpha - kFadeStep) << 24);
        }
        return;
    case kFailureEnd:
        // Both fade timers are stopped before the colour is restored; a later tick would dim the
        // text again.
        KillTimer(kFade);
        KillTimer(kFadeStart);
        KillTimer(kFailureEnd);
        Show(0, 0);
        if (text)
            text->SetFontColor(kOpaqueWhite);
        ComposeShow(this, kFailureText, false, 0);
        ComposeShow(this, kFailure, false, 0);
        LogInfo("[CDeckComposeAlleffect] the failure ended");
        return;
    default:
        CInrCtrl::OnTimer(id, value);
    }
}

// ------------------------------------------------------------ composer

PDeckComposer::PDeckComposer()
{
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kBasePanel});
    RegisterChildCreator(&NewPane<PDeckInfo>, SStaticID {kMaterialPanel});
    RegisterChildCreator(&NewPane<PDeckComposeOption>, SStaticID {kOption});
    RegisterChildCreator(&NewPane<CDeckComposeAlleffect>, SStaticID {kEffect});
}

// Returns 0 for the base, 1 for the material and -1 for neither. An id of 0 marks an empty slot,
// so it is ruled out; otherwise it would match the first free slot.
int PDeckComposer::IndexOfSlot(std::uint32_t deckId) const
{
    for (int i = 0; i < kComposeSlots; ++i)
        if (deckId != 0 && m_slots[i] == deckId)
            return i;
    return -1;
}

// Shows the first thing still to be done: base, material, then the two abilities. The hint and the
// compose button exclude each other, so the button appears only once no hint is left. Anything
// that changes a slot or a check has to call this.
void PDeckComposer::Refresh()
{
    std::u16string hint;
    if (!m_slots[0])
        hint = kPickBase;
    else if (!m_slots[1])
        hint = kPickMaterial;
    else if (!Option() || Option()->CheckedCount() < PDeckComposeOption::kMaxChecked)
        hint = kPickTwo;
    if (auto* t = GetChild<CTxtCtrl>(kHint); t && !hint.empty())
        t->SetText(Localized(hint), 1);
    ComposeShow(this, kHint, !hint.empty(), 1);
    ComposeShow(this, kCompose, hint.empty(), 1);
}

// Empties the slots and hides their panels but does not clear what the panels hold; OnPacket
// relies on that when it shows them again for the slide.
void PDeckComposer::Reset()
{
    m_composing = false;
    m_filled = 0;
    m_slots[0] = m_slots[1] = 0;
    ComposeShow(this, kBasePanel, false, 1);
    ComposeShow(this, kMaterialPanel, false, 1);
    ComposeShow(this, kOption, false, 1);
    Refresh();
}

int PDeckComposer::OnInitialUpdate()
{
    Reset();
    ComposeShow(this, kEffect, false, 1);
    return CInrCtrl::OnInitialUpdate();
}

// Puts a deck in the first free slot and returns that slot, or -1 if it was not taken. If the base
// was removed and the material kept, the next deck becomes the base. During the slide nothing is
// taken, because the panels are in use.
int PDeckComposer::AddMaterial(std::uint32_t deckId)
{
    if (m_composing)
        return -1;
    int slot = -1;
    for (int i = 0; i < kComposeSlots && slot < 0; ++i)
        if (!m_slots[i])
            slot = i;
    auto* panel = slot >= 0 ? GetChild<PDeckInfo>(slot + 1) : nullptr;
    // A deck the model or the tables lack goes nowhere (its panel would
    // keep showing another deck).
    if (!panel || !panel->SetDeckById(deckId))
        return -1;
    m_slots[slot] = deckId;
    if (PDeckComposeOption* option = Option())
        slot == 0 ? option->SetBaseDeck(deckId) : option->SetMaterialDeck(deckId);
    m_filled = std::min(m_filled + 1, kComposeSlots);
    ComposeShow(this, kOption, m_filled == kComposeSlots, 1);
    // Comes after the option panel is shown, since its OnChildShown preselects two abilities and
    // Refresh counts them.
    Refresh();
    LogInfo("[PDeckComposer] deck %u in slot %d", unsigned(deckId), slot);
    return slot;
}

// A slot out of range or already empty is ignored, so m_filled goes down only for a deck that was
// really there.
void PDeckComposer::RemoveMaterial(int slot)
{
    if (slot < 0 || slot >= kComposeSlots || !m_slots[slot])
        return;
    m_filled = std::max(m_filled - 1, 0);
    ComposeShow(this, kOption, m_filled == kComposeSlots, 1);
    LogInfo("[PDeckComposer] deck %u out of slot %d", unsigned(m_slots[slot]), slot);
    m_slots[slot] = 0;
    ComposeShow(this, slot + 1, false, 1);
    Refresh();
}

int PDeckComposer::OnChildCheckChanged(CPaneID* id, std::intptr_t state)
{
    // The base handler runs first, so Refresh sees the checks as they stand afterwards.
    const int r = CInrCtrl::OnChildCheckChanged(id, state);
    if (CPaneID::Length(id) >= 1 && CPaneID::GetIndex(id, 0) == kOption)
        Refresh();
    return r;
}

int PDeckComposer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCompose)) {
        PDeckComposeOption* option = Option();
        // The button is checked again here and does not rely on Refresh having hidden it.
        if (m_filled < kComposeSlots || !option || option->CheckedCount() < PDeckComposeOption::kMaxChecked)
            return 1;
        if (!ShowMessageBox(Localized(kAskCompose), 3))
            return 0;
        // The box waited: a deck list may have emptied the slots meanwhile.
        if (m_filled < kComposeSlots) {
            ShowMessageBox(Localized(kTryAgain), 3);
            return 1;
        }
        // The message holds the deck count, the two deck ids, base first, and the four choice
        // bytes: 1 + 8 + 4 = 13 bytes of content.
        CSendPacket out(kDeckComposeMessage);
        out.WriteU8(static_cast<std::uint8_t>(m_filled));
        for (std::uint32_t deckId : m_slots) {
            out.WriteU32(deckId);
            if (m_scroll)
                m_scroll->ClearMarks(deckId);
        }
        option->WriteChoices(out);
        LogInfo("[PDeckComposer] compose of decks %u and %u asked (292)", unsigned(m_slots[0]), unsigned(m_slots[1]));
        SendPacket(out, kDeckReplacedMessage, kDeckComposeTimeoutMs);
        // Runs after the ids and choices are written, since it clears the slots. The empty slots
        // also let EndSlide put the resulting deck in as the new base.
        Reset();
        return 0;
    }
    if (CPaneID::IsDirect(id, kRemoveBase) || CPaneID::IsDirect(id, kRemoveMaterial)) {
        const int slot = CPaneID::IsDirect(id, kRemoveBase) ? 0 : 1;
        if (m_scroll && m_slots[slot])
            m_scroll->ClearMarks(m_slots[slot]);
        RemoveMaterial(slot);
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// A new deck list empties the slots, since the chosen decks may be gone. A compose answer is a
// code byte, then, unless refused, four bytes that are skipped and the new deck. The deck is kept
// in m_result until the slide ends.
int PDeckComposer::OnPacket(int type, CInPacket& packet)
{
    const int r = CInrCtrl::OnPacket(type, packet);
    if (type == kDeckListMessage) {
        Reset();
    } else if (type == kDeckReplacedMessage) {
        m_code = packet.ReadU8();
        if (m_code == kDeckReplaceRefused) {
            LogInfo("[PDeckComposer] compose refused (347, code 240)");
            return r;
        }
        // Blocks AddMaterial until EndSlide, so no click can fill a slot while the old panels
        // move.
        m_composing = true;
        // The value is not used, but it has to be read so that the deck is read from the right
        // position.
        packet.ReadU32();
        m_result = SDeck();
        m_result.Read(packet);
        m_slideStart = CTimerMan::Now();
        SetTimer(kSlideTimer, kSlideTickMs, 0);
        ComposeShow(this, kBasePanel, true, 1);
        ComposeShow(this, kMaterialPanel, true, 1);
        LogInfo("[PDeckComposer] result %u: deck %u (347)", unsigned(m_code), unsigned(m_result.deckId));
    }
    return r;
}

void PDeckComposer::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kSlideTimer)
        return CInrCtrl::OnTimer(id, value);
    Slide();
}

// One tick of the material panel's move left onto the base. The step grows by 1 while x is above
// `mid` and shrinks by 1 after it. From 20 to a base at 0, `mid` is 9 and x runs 18, 15, 11, 6, 2;
// the next would be -1, which ends the slide.
void PDeckComposer::Slide()
{
    CPane* material = GetChildByIndex(kMaterialPanel);
    CPane* base = GetChildByIndex(kBasePanel);
    if (!material || !base)
        return EndSlide();
    int x = 0, y = 0;
    // The resting places are read once, before the first move. Read during a slide, they would
    // give a shifted position as the one to return to.
    if (!m_slideKnown) {
        int by = 0;
        material->GetPosition(m_materialX, y);
        base->GetPosition(m_baseX, by);
        m_slideKnown = true;
        m_step = 1;
    }
    material->GetPosition(x, y);
    const int mid = (m_materialX - m_baseX) / 2 - 1;
    m_step += x > mid ? 1 : -1;
    x -= m_step;
    // Some distances swing about the midpoint for ever: the time bound
    // ends the slide all the same.
    if (x > m_baseX && CTimerMan::Now() - m_slideStart < kSlideMaxMs)
        material->SetPosition(x, y, 0);
    else
        EndSlide();
}

void PDeckComposer::EndSlide()
{
    KillTimer(kSlideTimer);
    m_step = 1;
    if (CPane* material = GetChildByIndex(kMaterialPanel)) {
        int x = 0, y = 0;
        material->GetPosition(x, y);
        material->Show(0, 1);
        // Without known positions m_materialX was never read, so the panel stays where it is.
        if (m_slideKnown)
            material->SetPosition(m_materialX, y, 0);
    }
    if (auto* effect = GetChild<CDeckComposeAlleffect>(kEffect))
        effect->Play(m_code);
    // Has to be cleared before AddMaterial below, which refuses decks while it is set.
    m_composing = false;
    LogInfo("[PDeckComposer] the slide ended");
    AddMaterial(m_result.deckId);
    if (m_scroll)
        m_scroll->Fill();
}

// ------------------------------------------------------------ compose tab

PDeckCompose::PDeckCompose()
{
    RegisterChildCreator(&NewPane<PDeckScrollList>, SStaticID {kScroll});
    RegisterChildCreator(&NewPane<PDeckComposer>, SStaticID {kComposer});
}

int PDeckCompose::OnInitialUpdate()
{
    if (PDeckComposer* composer = Composer())
        composer->SetScrollList(Scroll());
    return CInrCtrl::OnInitialUpdate();
}

// A deck in neither slot gets -1, which clears both marks; a record never carries both.
void PDeckCompose::MarkRecord(SDeckCtrlData& record)
{
    PDeckComposer* composer = Composer();
    const int slot = composer ? composer->IndexOfSlot(record.deck.deckId) : -1;
    record.baseMark = slot == 0;
    record.materialMark = slot == 1;
}

// Brings the tab up to date: the list is filled again from the top, and a slot whose deck the
// model no longer has is emptied, so that it can't be sent for composing.
void PDeckCompose::Prepare()
{
    if (PDeckScrollList* scroll = Scroll()) {
        scroll->Fill();
        scroll->ScrollToTop();
    }
    if (PDeckComposer* composer = Composer())
        for (int slot = 0; slot < kComposeSlots; ++slot)
            if (composer->Slot(slot) && !CDeckSystemBase::GetInstance()->FindDeck(composer->Slot(slot)))
                composer->RemoveMaterial(slot);
}

// A click on a list row's button toggles its deck: one in a slot is taken out, another goes into
// the first free slot. Other clicks go to the base class.
int PDeckCompose::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PDeckScrollList* scroll = Scroll();
    PDeckComposer* composer = Composer();
    PDeckList* list = scroll ? scroll->List() : nullptr;
    if (!list || !composer ||
        !CPaneID::MatchesStaticID(id, SStaticID {kScroll, PDeckScrollList::kList, 0xFF, PDeckListItem::kButton}))
        return CInrCtrl::OnChildBtnClicked(id, param);
    bool refused = false;
    SDeckCtrlData* shown = PickDeckRecord(this, kScroll, list, id, refused);
    if (refused)
        return 1;
    if (!shown) {
        list->RefreshItems(1);
        return 0;
    }
    const std::uint32_t deckId = shown->deck.deckId;
    // The marks are set on a copy, which then replaces the list's record, so the record picked is
    // not itself changed.
    ZRef<SDeckCtrlData> marked = new SDeckCtrlData(*shown);
    const int slot = composer->IndexOfSlot(deckId);
    if (slot < 0) {
        const int added = composer->AddMaterial(deckId);
        // If AddMaterial returns -1, because the slots are full or a slide is running, both marks
        // stay off and the row shows the deck as not chosen.
        marked->baseMark = added == 0;
        marked->materialMark = added == 1;
    } else {
        composer->RemoveMaterial(slot);
        marked->baseMark = marked->materialMark = false;
    }
    for (ZRef<SDeckCtrlData>& r : list->Items())
        if (r && r->deck.deckId == deckId) {
            r = marked;
            break;
        }
    list->RefreshItems(1);
    return 0;
}
