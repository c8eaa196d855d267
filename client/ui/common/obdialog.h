#pragma once
// Dialogs that can run modally (a nested main loop until the dialog ends, so
// a handler gets the answer as a return value) and the client's message
// boxes built on them.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <functional>
#include <string>

// The loop a modal dialog runs. The application's main loop serves by
// default: Run pumps frames until "Escape" (returning the stored result) or
// "Quit" (returning 0); End stores the result and sets "Escape", which ends
// only the innermost running loop.
struct SModalLoop {
    std::function<int()> run;
    std::function<void(int result)> end;
};
// Tests replace the loop; an empty SModalLoop restores the application's.
void SetModalLoop(SModalLoop loop);

// The main bar's dialog-open flag, set while a dialog runs modally. The main
// bar reads it once it exists.
bool IsMainBarDialogOpen();
void SetMainBarDialogOpen(bool open);

class COBDialog : public CPane {
public:
    // Runs the nested loop: the button's child index, -1 when the dialog was
    // closed, 0 when the application quit meanwhile.
    virtual int DoModal();
    void EndDialog(int result);
    // During the modal loop closing ends it with -1; never vetoes.
    int OnClose() override;

    // Called once, without arguments, when the dialog ends.
    void SetCompletion(std::function<void()> completion) { m_completion = std::move(completion); }
    // Adds `next` to run after the completion already set (if any).
    void ChainCompletion(std::function<void()> next);
    void SetCloseOnEnd(int close) { m_closeOnEnd = close; }
    bool IsInModalLoop() const { return m_inModalLoop != 0; }
    // The dialog whose nested loop runs innermost, null when none runs. It
    // stays so from EndDialog until its loop has returned: the loop's end
    // drops every window message still queued.
    static COBDialog* InnermostModalRun();

private:
    std::int32_t m_inModalLoop = 0;
    std::int32_t m_closeOnEnd = 1;
    std::function<void()> m_completion;
};

// Child indexes of the message-box layouts.
constexpr int kMsgText = 1;
constexpr int kMsgButton2 = 2;
constexpr int kMsgButton3 = 3;
constexpr int kMsgCheck = 4;
constexpr int kMsgCheckLabel = 5;

// Whether a click notification comes from a direct child (a one-level
// relative identifier); its index, else -1.
int DirectChildIndex(CPaneID* id);

// Headless runs answer the client's own boxes as the platform answers its
// message boxes (logged, then the responder's answer presses the default
// or the cancel button), so that no headless run waits on a box. On by
// default when headless; tests that drive boxes with input turn it off.
void SetHeadlessBoxAnswering(bool on);
bool IsHeadlessBoxAnswering();
// Logs the text through the platform's message box and its responder; true
// for an OK or Yes answer.
bool AskHeadlessResponder(std::u16string const& text, UINT type);

// Centres a box on the screen and puts the modal dimmer behind it.
void CenterAndDim(CPane* box);

class COBMsgModalDlg : public TMovingPane<TClosePane<COBDialog>, 3> {
public:
    int DoModal() override;
    // A direct child's click ends the dialog with its index.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The text holds a secret: a headless run never writes it out.
    void SetTextWithheldFromLog(bool on) { m_textWithheld = on; }

private:
    bool m_textWithheld = false;
};

class COBMsgModelessDlg : public TMovingPane<CPane, 3> {
};

// Shows which of buttons 2 and 3 a box of `kind` has, centres a single one
// and marks the default (Enter) and cancel (Esc) buttons: kind 0 none,
// 1 and 4 OK, 2 the second button only, 3 OK and Cancel.
void SetMessageButtons(CPane* box, int kind);

template <class T>
class TOBMessageBox : public T {
public:
    void SetButtons(int kind) { SetMessageButtons(this, kind); }
    void SetNotice(std::u16string notice) { m_notice = std::move(notice); }
    std::u16string const& Notice() const { return m_notice; }

protected:
    std::u16string m_notice;
};

// A direct child's click closes a modeless box.
template <>
class TOBMessageBox<COBMsgModelessDlg> : public COBMsgModelessDlg {
public:
    void SetButtons(int kind) { SetMessageButtons(this, kind); }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (DirectChildIndex(id) >= 0)
            Close();
        else
            COBMsgModelessDlg::OnChildBtnClicked(id, param);
        return 0;
    }
};

// The check state of the last do-not-show-again check box.
int LastMessageBoxCheck();

class COBMessageBox : public TOBMessageBox<COBMsgModalDlg> {
public:
    // The check box stores its state; ticking it shows the notice.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// The item box: up to four buttons (2, 3, 6, 7) and the check box.
class COBMessageBoxUseItem : public TOBMessageBox<COBMsgModalDlg> {
public:
    // The check box stores its state; ticking it shows the notice.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Child indexes of the item box's third and fourth buttons.
constexpr int kMsgButton6 = 6;
constexpr int kMsgButton7 = 7;
// Child indexes of the renewal box: the grade image and the amounts.
constexpr int kRenewalGrade = 4;
constexpr int kRenewalAmount1 = 6;
constexpr int kRenewalAmount2 = 7;
constexpr int kRenewalTotal = 8;

constexpr char16_t kMessagePopupLayout[] = u"xml\\_messagepopup.xml";
constexpr char16_t kMessagePopupExLayout[] = u"xml\\_messagepopupex.xml";
constexpr char16_t kUseItemPopupLayout[] = u"xml\\_useitempopup.xml";
constexpr char16_t kRenewalPopupLayout[] = u"xml\\_messagepopuprenewal.xml";

// A message box of `kind` (see SetMessageButtons), modal on the dimmer. With
// checkOut the do-not-show-again check box is shown and its state written
// back; given labels replace the captions of buttons 2 and 3; outBox holds
// the box while it runs. True when the first button ended it.
bool ShowMessageBox(std::u16string const& text, int kind, int* checkOut = nullptr,
                    std::u16string const* label2 = nullptr, std::u16string const* label3 = nullptr,
                    std::u16string const* notice = nullptr, ZRef<COBMessageBox>* outBox = nullptr);
// Loads box from the layout at depth under the root, centred (on the
// dimmer when dim), with its text and buttons, the check box and its label
// hidden; false when the layout did not load.
bool SetUpPlainBox(COBMessageBox* box, std::u16string const& text, int kind, int depth, bool dim,
                   char16_t const* layout = kMessagePopupLayout);
// A box of kind 1 whose text holds a secret (a password the server made):
// shown as any box, never written to a headless run's log.
bool ShowSecretMessageBox(std::u16string const& text);
// The box of kind 1 without the dimmer and without the check box; true when
// its button ended it.
bool ShowMessageBoxNoDimmer(std::u16string const& text);
// The box of kind 1 from the wider layout, on the dimmer; true when its
// button ended it.
bool ShowMessageBoxEx(std::u16string const& text);
// A box without buttons on the dimmer that does not wait; the caller closes
// it. Null when the layout did not load.
ZRef<COBMessageBox> ShowMessageBoxWaiting(std::u16string const& text);
// A box with one button that does not wait; clicking the button closes it.
ZRef<TOBMessageBox<COBMsgModelessDlg>> ShowModelessMessageBox(std::u16string const& text);
// The item box: given labels become the captions of buttons 2, 3 and 6;
// with label7 button 3 gives way to button 7 with that caption. The
// clicked button's index, -1 when closed, 0 on quit.
int ShowUseItemBox(std::u16string const& text, std::u16string const* label2 = nullptr,
                   std::u16string const* label3 = nullptr, std::u16string const* label6 = nullptr,
                   std::u16string const* label7 = nullptr);
// The renewal box: the premium grade's image (0 gold, 1 silver, else
// bronze), the two amounts and their sum in LP. True when the first button
// ended it.
bool ShowRenewalMessageBox(std::u16string const& text, int grade, int amount1, int amount2);
// The image of a premium grade in the renewal box.
std::u16string PremiumGradeImage(int grade);
