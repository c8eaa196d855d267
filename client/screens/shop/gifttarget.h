#pragma once
// CGiftTargetPopup: before a gift is given, asks for the receiver's
// nickname (typed, or picked from the friend list), a title and a note;
// refuses empty or forbidden texts, asks for confirmation and then writes
// the three texts into its opener's record. It sends nothing itself.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <functional>
#include <string>
#include <vector>

constexpr char16_t kGiftTargetLayout[] = u"xml\\_gifttargetdlg.xml";
// The nickname's length in the ANSI code page that enables the give
// button, and the cuts of the title and the note (characters).
constexpr int kGiftNicknameMinBytes = 3, kGiftNicknameMaxBytes = 30;
constexpr int kGiftTitleChars = 20, kGiftNoteChars = 100;

constexpr char16_t kGiftGuideText[] =
    u"선물을 받을실분의 닉네임을 직접 입력하시거나\n친구입력버튼을 눌러서 받으실분을 선택하세요.";
constexpr char16_t kGiftCounterText[] = u"%d/%d글자";
constexpr char16_t kGiftNoNicknameText[] = u"선물받을분 닉네임을 입력해야합니다.";
constexpr char16_t kGiftNoTitleText[] = u"제목은 반드시 입력해야합니다.";
constexpr char16_t kGiftTitleWordsText[] = u"제목에 금칙어가 포함되어 있습니다.\n(";
constexpr char16_t kGiftNoteWordsText[] = u"내용에 금칙어가 포함되어 있습니다.\n(";
constexpr char16_t kGiftConfirmText[] = u"<font color='blue'>%s</font>님께 선물하시겠습니까?";
constexpr char16_t kGiftNoFriendsText[] = u"친구 리스트에 등록된 친구가 없습니다.";

enum : int {
    kGiftGuide = 1,
    kGiftNickname = 2,
    kGiftFriends = 3,
    kGiftTitle = 5,
    kGiftNote = 7,
    kGiftCounter = 8,
    kGiftGive = 9,
    kGiftCancel = 10,
};

// What the popup writes into its opener on confirmation.
struct SGiftTarget {
    std::u16string nickname, title, note;
};

// What the popup reaches beyond itself; tests answer it. The defaults show
// the client's boxes, read the friend list and the static data's curse
// words, and open the popup menu under the friend button.
struct SGiftTargetSeam {
    // A box of the button kind (1 OK, 3 OK and cancel); true for OK.
    std::function<bool(std::u16string const& text, int kind)> box;
    std::function<std::vector<std::u16string>()> friendNames;
    std::function<std::vector<std::u16string>(std::u16string const& text)> forbiddenWords;
    // The picked entry, or -1 when the menu closed without a pick.
    std::function<int(CPane* anchor, std::vector<std::u16string> const& names)> menu;
};
void SetGiftTargetSeam(SGiftTargetSeam seam);

class CGiftTargetPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CGiftTargetPopup(SGiftTarget& opener);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;

    // The give button's checks and question; true when the texts were
    // written into the opener.
    bool Give();
    void PickFriend();

private:
    std::u16string EditText(int child);
    void SetEditText(int child, std::u16string const& text);
    void ShowCounter();
    int NoteLimit();

    SGiftTarget& m_opener;
};
