// The letter event's dialog.
#include "client/screens/results/halvikdialog.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Shows the letter just found, in its colour, beside the user's count of each letter.
// OpenHalvikEventDialog copies the counters and creates the dialog, and OnInitialUpdate then fills
// the children from that copy. HalvikLetter turns a letter number into a name and a colour through
// the table below.
constexpr char16_t kNotice[] = u"홈페이지에서 'HAL~VIK를 찾GO! 모으GO! 아이템받GO!'\n"
                               u"이벤트의 자세한 내용을 확인해보세요.";
constexpr char16_t kLetterSuffix[] = u"알파벳";

struct SLetterLook {
    char16_t const* colourWord;
    char16_t letter;
    std::uint32_t colour;
};
// The event word's letters in order (its '~' is no letter).
constexpr SLetterLook kLooks[] = {
    {u"회색", u'H', 0xff666666}, {u"파랑", u'A', 0xff4d7cce}, {u"초록", u'L', 0xff038e00},
    {u"빨강", u'V', 0xffdd2217}, {u"보라", u'I', 0xff890086}, {u"오렌지", u'K', 0xffee6100},
};

void LetterText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

} // namespace

SHalvikLetter HalvikLetter(int letter)
{
    // Letter 12 gives index 1, so the name is "파랑 A 알파벳" and the colour 0xff4d7cce. Letters 17 to
    // 19 have a counter but no entry here, so they come back empty.
    const int at = letter - kFirstLetter;
    if (at < 0 || at >= static_cast<int>(std::size(kLooks)))
        return {};
    SLetterLook const& look = kLooks[at];
    return {std::u16string(look.colourWord) + u" " + look.letter + u" " + ToU16String(FormatLocalized(kLetterSuffix)),
            look.colour};
}

CHalvikEventDialog::CHalvikEventDialog(int letter, std::array<std::int32_t, kLastLetter - kFirstLetter + 1> const& counts)
    : Base(kHalvikLayout, 2), m_letter(letter), m_counts(counts)
{
}

int CHalvikEventDialog::OnInitialUpdate()
{
    // The nine counts go to children 4 to 12, letter 11 first.
    for (int i = 0; i < static_cast<int>(m_counts.size()); ++i)
        LetterText(GetChildByIndex(kHalvikFirstCount + i), ToU16String(FormatLocalized(u"%d", m_counts[static_cast<std::size_t>(i)])));
    if (auto* picture = dynamic_cast<CImgCtrl*>(GetChildByIndex(kHalvikLetter)))
        picture->TStateTrigger<int>::SetState(m_letter - kFirstLetter);
    const SHalvikLetter look = HalvikLetter(m_letter);
    LetterText(GetChildByIndex(kHalvikName), look.name);
    // Colour 0 means the letter has no entry, and the layout's own colour stays.
    if (auto* name = dynamic_cast<CFontCtrl*>(GetChildByIndex(kHalvikName)); name && look.colour)
        name->SetFontColor(look.colour);
    LetterText(GetChildByIndex(kHalvikNotice), ToU16String(FormatLocalized(kNotice)));
    // The base runs last, when the children already have their contents.
    return Base::OnInitialUpdate();
}

int CHalvikEventDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kHalvikOk) {
        LogInfo("[CHalvikEventDialog] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CPane* OpenHalvikEventDialog(int letter)
{
    std::array<std::int32_t, kLastLetter - kFirstLetter + 1> counts {};
    CMyInfo* me = CMyInfo::GetInstance();
    // The first nine step counters belong to letters 11 to 19. They are copied, so later changes
    // do not reach an open dialog.
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = me->m_eventStepCounts[i];
    // The reference holds the dialog while it is created and lets go of it when the layout fails.
    ZRef<CHalvikEventDialog> dialog = new CHalvikEventDialog(letter, counts);
    if (!dialog->Create()) {
        LogError("[CHalvikEventDialog] the layout did not load");
        return nullptr;
    }
    // The range test keeps a letter outside 11 to 19 from indexing past the array; the log then
    // says 0.
    const int found = letter >= kFirstLetter && letter <= kLastLetter ? counts[static_cast<std::size_t>(letter - kFirstLetter)] : 0;
    LogInfo("[CHalvikEventDialog] shown for letter %d, %d of it found", letter, found);
    return dialog.get();
}
