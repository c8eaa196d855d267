// The gift target popup: receiver, title and note of a gift.
#include "client/screens/shop/gifttarget.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/namecheck.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

namespace {

// Collects a receiver, a title and a note and hands them to the opener once the user has agreed.
// Edits arrive in OnChildTextChanged, which enables the give button by the nickname's length and
// cuts the other two texts; clicks go to Give or PickFriend. Give checks the texts, asks, fills
// the opener's record and ends the dialog, so a refusal leaves the popup open and the record
// untouched. Boxes, friend names, the word check and the menu go through g_giftSeam where its
// function is set.
SGiftTargetSeam g_giftSeam;

std::u16string GiftText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string GiftL(char16_t const* text) { return GiftText(FormatLocalized(text)); }

template <class... A>
std::u16string GiftF(char16_t const* format, A const&... args)
{
    return GiftText(FormatLocalized(format, args...));
}

bool GiftBox(std::u16string const& text, int kind)
{
    if (g_giftSeam.box)
        return g_giftSeam.box(text, kind);
    return ShowMessageBox(text, kind);
}

std::vector<std::u16string> FriendNames()
{
    if (g_giftSeam.friendNames)
        return g_giftSeam.friendNames();
    std::vector<std::u16string> names;
    // With no published friend list the result is empty, which PickFriend reports like a list
    // without friends.
    if (CFriendList* list = CFriendList::Published())
        for (auto const& e : list->m_friends) names.push_back(GiftText(e.value.GetName()));
    return names;
}

std::vector<std::u16string> ForbiddenWords(std::u16string const& text)
{
    if (g_giftSeam.forbiddenWords)
        return g_giftSeam.forbiddenWords(text);
    std::vector<std::u16string> words;
    COBPermanentData const* data = COBPermanentData::Published();
    // No static data gives an empty list, which Give reads as no forbidden word found.
    if (!data)
        return words;
    ZArray<ZXStringW> found;
    data->CollectCurseWords(found, text.c_str());
    for (int i = 0; i < found.GetCount(); ++i) words.push_back(GiftText(found[i]));
    return words;
}

std::u16string Joined(std::vector<std::u16string> const& words)
{
    std::u16string out;
    // The separator is chosen before the word is added, while out is still empty for the first
    // one: "a" and "b" become "a, b".
    for (std::u16string const& w : words) out += (out.empty() ? u"" : u", ") + w;
    return out;
}

} // namespace

// Replaces the whole seam at once, so a function left empty in the new one falls back to the
// client's own service.
void SetGiftTargetSeam(SGiftTargetSeam seam) { g_giftSeam = std::move(seam); }

// The record is held by reference and written in Give, so it must outlive the popup.
CGiftTargetPopup::CGiftTargetPopup(SGiftTarget& opener) : Base(kGiftTargetLayout, 2), m_opener(opener) {}

std::u16string CGiftTargetPopup::EditText(int child)
{
    auto* e = GetChild<CEditCtrl>(child);
    return e ? e->GetText() : std::u16string();
}

void CGiftTargetPopup::SetEditText(int child, std::u16string const& text)
{
    // Unchanged text is a no-op of the edit control, so a cut ends after
    // one pass through the text-changed rule.
    if (auto* e = GetChild<CEditCtrl>(child))
        e->SetText(text, 0);
}

int CGiftTargetPopup::NoteLimit()
{
    // The counter's limit is half of MaxText, for example 100 for 200, and 0 without the edit
    // control. The cut in OnChildTextChanged uses kGiftNoteChars instead, so a change to one needs
    // the other checked.
    auto* e = GetChild<CEditCtrl>(kGiftNote);
    return e ? e->MaxText() / 2 : 0;
}

void CGiftTargetPopup::ShowCounter()
{
    if (auto* t = GetChild<CTxtCtrl>(kGiftCounter))
        t->SetText(GiftF(kGiftCounterText, static_cast<int>(EditText(kGiftNote).size()), NoteLimit()), 1);
}

int CGiftTargetPopup::OnInitialUpdate()
{
    if (auto* t = GetChild<CTxtCtrl>(kGiftGuide))
        t->SetText(GiftL(kGiftGuideText), 1);
    if (auto* t = GetChild<CTxtCtrl>(kGiftCounter))
        t->SetText(GiftF(kGiftCounterText, 0, NoteLimit()), 1);
    // The nickname starts empty, so the button starts disabled; the nickname's text-changed case
    // enables it later.
    if (CPane* give = GetChildByIndex(kGiftGive))
        give->Enable(0);
    return Base::OnInitialUpdate();
}

int CGiftTargetPopup::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kGiftNickname: {
        // The length is counted in ANSI bytes, not characters. Where a Hangul syllable takes two
        // bytes, one syllable (2) keeps the button disabled and two (4) enable it.
        const int bytes = GetAnsiByteLength(ZXStringW(EditText(kGiftNickname).c_str()));
        if (CPane* give = GetChildByIndex(kGiftGive))
            give->Enable(bytes >= kGiftNicknameMinBytes && bytes <= kGiftNicknameMaxBytes ? 1 : 0);
        return 1;
    }
    case kGiftTitle:
        SetEditText(kGiftTitle, EditText(kGiftTitle).substr(0, kGiftTitleChars));
        return 1;
    case kGiftNote:
        // substr takes a shorter or empty text whole. The cut comes before ShowCounter, so the
        // counter shows the shortened length.
        SetEditText(kGiftNote, EditText(kGiftNote).substr(0, kGiftNoteChars));
        ShowCounter();
        return 1;
    default: return Base::OnChildTextChanged(id, param);
    }
}

bool CGiftTargetPopup::Give()
{
    // The texts are copied once, so what is checked and confirmed is also what gets stored.
    const std::u16string nickname = EditText(kGiftNickname), title = EditText(kGiftTitle), note = EditText(kGiftNote);
    if (nickname.empty()) {
        GiftBox(GiftL(kGiftNoNicknameText), 1);
        return false;
    }
    if (title.empty()) {
        GiftBox(GiftL(kGiftNoTitleText), 1);
        return false;
    }
    // The localized text ends with an opening bracket, which the added ")" closes after the joined
    // words.
    if (const std::vector<std::u16string> words = ForbiddenWords(title); !words.empty()) {
        GiftBox(GiftL(kGiftTitleWordsText) + Joined(words) + u")", 1);
        return false;
    }
    // The note may be empty, unlike the nickname and the title; it is refused just for its words.
    if (const std::vector<std::u16string> words = ForbiddenWords(note); !words.empty()) {
        GiftBox(GiftL(kGiftNoteWordsText) + Joined(words) + u")", 1);
        return false;
    }
    // The nickname is typed by the user: escaped into the question's markup.
    if (!GiftBox(GiftF(kGiftConfirmText, ZXStringW(EscapeMarkupText(nickname).c_str())), 3))
        return false;
    // The record is complete before EndDialog reports kGiftGive.
    m_opener.nickname = nickname;
    m_opener.title = title;
    m_opener.note = note;
    LogInfo("[CGiftTargetPopup] gift for %zu-character nickname confirmed", nickname.size());
    EndDialog(kGiftGive);
    return true;
}

void CGiftTargetPopup::PickFriend()
{
    const std::vector<std::u16string> names = FriendNames();
    if (names.empty()) {
        GiftBox(GiftL(kGiftNoFriendsText), 1);
        return;
    }
    CPane* button = GetChildByIndex(kGiftFriends);
    // Stays -1 when there is neither a seam menu nor a button, and the range check below then
    // treats it as no pick.
    int picked = -1;
    if (g_giftSeam.menu) {
        picked = g_giftSeam.menu(button, names);
    } else if (button) {
        // At the button's lower-left corner.
        const PANERECT r = button->GetRect();
        picked = CPopupMenu::Popup(button, 0, r.bottom - r.top, 0, std::u16string(), names, -1);
    }
    if (picked < 0 || picked >= static_cast<int>(names.size()))
        return;
    // Setting the edit's text leads to the text-changed rule, so a picked name is measured like a
    // typed one.
    SetEditText(kGiftNickname, names[static_cast<std::size_t>(picked)]);
    UpdateAll();
}

int CGiftTargetPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kGiftGive: Give(); return 1;
    case kGiftFriends: PickFriend(); return 1;
    case kGiftCancel: EndDialog(kGiftCancel); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}
