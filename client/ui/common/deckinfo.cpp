// The deck information pane, its progress bar and the deck grade names.
#include "client/ui/common/deckinfo.h"

#include "client/core/app/translatedformat.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Fills the deck pane from a deck record and the static data, and shows progress towards the
// deck's condition as a row of slots. SetDeckById finds the deck in the model and hands it to
// SetDeck, which writes the texts and, for a record marked own, calls SetProgress to turn the
// counts into slots. Both setters return 0 before touching the pane when something they need is
// not found. Null data or model arguments are replaced by the shared ones first.
COBPermanentData const* Data(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }
// The shared model may be null too, so callers test the result before they use it.
CDeckSystemBase const* Model(CDeckSystemBase const* model) { return model ? model : CDeckSystemBase::GetInstance(); }

// A null pane or one that is no text control fails the cast and is skipped, so callers can pass a
// looked-up child unchecked.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

std::u16string Number(char16_t const* source, int n)
{
    std::u16string out;
    FormatTranslated(out, source, "i", n);
    return out;
}

// Remaining games that mean no limit.
constexpr std::uint32_t kUnlimitedGames = 0xFFFFFFFFu;

} // namespace

// Grades count from 1: grade 1 is "e", 2 is "e+", 17 is "ss". Grade 0 and those past the last give
// an empty name instead of reading outside the table.
std::u16string DeckGradeName(std::uint32_t grade)
{
    static char16_t const* const kNames[kDeckGradeCount] = {u"e",  u"e+", u"d",  u"d+", u"c-", u"c",
                                                            u"c+", u"b-", u"b",  u"b+", u"a-", u"a",
                                                            u"a+", u"s-", u"s",  u"s+", u"ss"};
    return grade >= 1 && grade <= kDeckGradeCount ? kNames[grade - 1] : u"";
}

// ------------------------------------------------------------ PDeckProgress

PDeckProgress::PDeckProgress()
{
    // Ids run from 0, the same numbers SetSlot later uses to find the slots.
    for (int i = 0; i < kSlots; ++i)
        RegisterChildCreator(&NewPane<PDeckProgressItem>, SStaticID {i});
}

// Child 0 of a slot is the picture that takes the state, child 1 its label, numbered from 1. An
// index out of range or a slot that does not exist is ignored.
void PDeckProgress::SetSlot(int index, bool visible, int state)
{
    if (index < 0 || index >= kSlots)
        return;
    CPane* slot = GetChildByIndex(index);
    if (!slot)
        return;
    slot->Show(visible ? 1 : 0, 0);
    if (auto* picture = dynamic_cast<CImgCtrl*>(slot->GetChildByIndex(0)))
        picture->TStateTrigger<int>::SetState(state);
    SetText(slot->GetChildByIndex(1), ToU16String(ZXStringW::Formatted(u"%d", index + 1)));
}

void PDeckProgress::SetProgress(SDeckCtrlData const& record, CDeckSystemBase const* model,
                                COBPermanentData const* data)
{
    model = Model(model);
    data = Data(data);
    // The condition comes from the model's deck with the record's id, while the counts come from
    // the record. If either lookup fails, the pane stays as it was.
    SDeck const* deck = model ? model->FindDeck(record.deck.deckId) : nullptr;
    SCondition const* condition =
        deck && data ? data->FindDeckCondition(static_cast<std::int32_t>(deck->conditionId)) : nullptr;
    if (!condition)
        return;
    Show(1, 1);
    const int r = condition->requiredCount;
    const int s1 = record.starters1, b1 = record.bench1, s2 = record.starters2, b2 = record.bench2;
    int shown = 0;
    // Starters come first (state 0), then bench players (2), then open places (1). Required 5 with
    // 2 starters and 1 bench player gives 0, 0, 2, 1, 1.
    for (int i = 0; i < r && i < kSlots; ++i, ++shown)
        SetSlot(i, true, i < s1 ? 0 : i < s1 + b1 ? 2 : 1);
    // The second group follows directly at slot r. Required 2 with one starter and no bench player
    // there gives slot 2 state 0 and slot 3 state 1.
    if (condition->executer == eEXECUTER_COMBI)
        for (int i = r; i < 2 * r && i < kSlots; ++i, ++shown)
            SetSlot(i, true, i < r + s2 ? 0 : i < r + s2 + b2 ? 2 : 1);
    // Hides what an earlier deck with a larger count may have left visible.
    for (int i = shown; i < kSlots; ++i)
        SetSlot(i, false, 1);
}

// ---------------------------------------------------------------- PDeckInfo

PDeckInfo::PDeckInfo() { RegisterChildCreator(&NewPane<PDeckProgress>, SStaticID {kProgress}); }

int PDeckInfo::SetDeck(SDeckCtrlData const& record, COBPermanentData const* data)
{
    data = Data(data);
    if (!data)
        return 0;
    SDeck const& deck = record.deck;
    SAbility const* first = data->FindAbility(static_cast<std::int32_t>(deck.abilityId1));
    SAbility const* second = data->FindAbility(static_cast<std::int32_t>(deck.abilityId2));
    SCondition const* condition = data->FindDeckCondition(static_cast<std::int32_t>(deck.conditionId));
    // The second ability is optional, so only the first one and the condition are demanded, before
    // any child is changed.
    if (!first || !condition)
        return 0;
    SetText(GetChildByIndex(kCondition), Localized(ToU16String(condition->description)));
    SetText(GetChildByIndex(kAbility1), Localized(ToU16String(first->description)));
    SetText(GetChildByIndex(kTitle), ToU16String(GetDeckConditionText(deck, false, data)));
    std::u16string remaining;
    // Tested before the cast below, which would turn this value into -1.
    if (deck.remainingGames == kUnlimitedGames) {
        remaining = Localized(u"무제한");
    } else {
        remaining = Number(u"남은 경기 %d", static_cast<int>(deck.remainingGames));
        if (!deck.rechargeable)
            remaining += Localized(u" (충전불가)");
    }
    SetText(GetChildByIndex(kRemaining), remaining);
    // A two-group condition needs the count in each group, so 3 means 6 players in the text.
    const int required = condition->requiredCount * (condition->executer == eEXECUTER_COMBI ? 2 : 1);
    switch (deck.targetMode) {
    case eTARGET_BEST_N:
        SetText(GetChildByIndex(kScope), Number(u"조건을 만족하는 %d명의 주전선수(스탯순)", required));
        break;
    case eTARGET_SATISFIED:
        SetText(GetChildByIndex(kScope), Localized(u"조건을 만족하는 모든 주전선수"));
        break;
    case eTARGET_PLACED:
        SetText(GetChildByIndex(kScope), Localized(u"주전선수 11명 전원"));
        break;
    default:
        break;
    }
    if (CPane* grade = GetChildByIndex(kGrade))
        grade->SetBkImage(u"deck\\deck1_" + DeckGradeName(deck.deckKind) + u".tga", 0, 0);
    if (auto* progress = GetChild<PDeckProgress>(kProgress)) {
        // The null model makes SetProgress use the shared one. For a record not marked own the bar
        // is hidden.
        if (record.own)
            progress->SetProgress(record, nullptr, data);
        else
            progress->Show(0, 1);
    }
    // Written even without a second ability, so that the text of the deck shown before does not
    // remain.
    SetText(GetChildByIndex(kAbility2), second ? Localized(ToU16String(second->description)) : std::u16string());
    if (CPane* frame = GetChildByIndex(kSecondFrame))
        frame->Show(second ? 1 : 0, 0);
    Show(1, 1);
    return 1;
}

int PDeckInfo::SetDeckById(std::uint32_t deckId, CDeckSystemBase const* model, COBPermanentData const* data)
{
    model = Model(model);
    SDeck const* deck = model ? model->FindDeck(deckId) : nullptr;
    if (!deck)
        return 0;
    // Only the deck is filled in; the counts and the own flag keep the record's defaults.
    SDeckCtrlData record;
    record.deck = *deck;
    return SetDeck(record, data);
}
