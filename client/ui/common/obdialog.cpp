// Modal dialogs and the client's message boxes.
#include "client/ui/common/obdialog.h"

#include "client/ui/common/screens.h"
#include "client/core/app/clientapp.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/digittext.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/sync.h"
#include "platform/msgbox/msgbox.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

SModalLoop g_loop;
bool g_mainBarDialogOpen = false;
int g_lastCheck = 0;
std::optional<bool> g_headlessAnswering;
// The dialogs whose nested loops run, the innermost last; each is held by
// its DoModal until its loop returns.
std::vector<COBDialog*> g_modalRuns;

int RunLoop()
{
    if (g_loop.run)
        return g_loop.run();
    CClientApp* app = GetClientApp();
    return app ? app->MainLoop() : 0;
}

void EndLoop(int result)
{
    if (g_loop.end) {
        g_loop.end(result);
        return;
    }
    if (CClientApp* app = GetClientApp()) {
        app->SetModalResult(result);
        SetEvent(app->EscapeEvent());
    }
}

} // namespace

void CenterAndDim(CPane* box)
{
    CenterPaneOnScreen(box);
    if (PopupServices().showModalDimmer)
        PopupServices().showModalDimmer(box, kDimmerFadeMs);
}

bool AskHeadlessResponder(std::u16string const& text, UINT type)
{
    int answer = MessageBoxW(nullptr, text.c_str(), u"", type);
    return answer == IDOK || answer == IDYES;
}

void SetModalLoop(SModalLoop loop)
{
    g_loop = std::move(loop);
}

bool IsMainBarDialogOpen()
{
    return g_mainBarDialogOpen;
}

void SetMainBarDialogOpen(bool open)
{
    g_mainBarDialogOpen = open;
}

int COBDialog::DoModal()
{
    ZRef<CPane> keep(this);
    SetCapture();
    m_inModalLoop = 1;
    SetMainBarDialogOpen(true);
    g_modalRuns.push_back(this);
    const int result = RunLoop();
    g_modalRuns.erase(std::find(g_modalRuns.begin(), g_modalRuns.end(), this));
    return result;
}

COBDialog* COBDialog::InnermostModalRun()
{
    return g_modalRuns.empty() ? nullptr : g_modalRuns.back();
}

void COBDialog::EndDialog(int result)
{
    ZRef<CPane> keep(this);
    if (m_inModalLoop) {
        EndLoop(result);
        m_inModalLoop = 0;
    }
    if (m_completion) {
        std::function<void()> call = std::move(m_completion);
        m_completion = nullptr;
        call();
    }
    if (m_closeOnEnd)
        Close();
    SetMainBarDialogOpen(false);
}

void COBDialog::ChainCompletion(std::function<void()> next)
{
    if (!m_completion) {
        m_completion = std::move(next);
        return;
    }
    m_completion = [first = std::move(m_completion), next = std::move(next)] {
        first();
        next();
    };
}

int COBDialog::OnClose()
{
    if (m_inModalLoop) {
        // The close under way does the closing: ending must not close the
        // dialog a second time from inside its own close.
        std::int32_t closeOnEnd = m_closeOnEnd;
        m_closeOnEnd = 0;
        EndDialog(-1);
        m_closeOnEnd = closeOnEnd;
    }
    return 0;
}

void SetHeadlessBoxAnswering(bool on)
{
    g_headlessAnswering = on;
}

bool IsHeadlessBoxAnswering()
{
    return g_headlessAnswering.value_or(IsHeadless());
}

int COBMsgModalDlg::DoModal()
{
    int pressDefault = -1, pressCancel = -1;
    for (auto const& c : Children()) {
        CPaneID* id = c->GetPaneID();
        if (!c->IsVisible() || !id)
            continue;
        int index = CPaneID::GetIndex(id, -1);
        if ((c->GetFlags() & PANE_DEFAULT_BUTTON) && pressDefault < 0)
            pressDefault = index;
        if ((c->GetFlags() & PANE_CANCEL_BUTTON) && pressCancel < 0)
            pressCancel = index;
    }
    if (!IsHeadlessBoxAnswering() || (pressDefault < 0 && pressCancel < 0))
        return TMovingPane<TClosePane<COBDialog>, 3>::DoModal();
    std::u16string text;
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kMsgText)))
        text = t->GetText();
    UINT type = pressDefault >= 0 && pressCancel >= 0 && pressDefault != pressCancel ? MB_OKCANCEL : MB_OK;
    if (m_textWithheld)
        type |= kMessageBoxTextWithheld;
    bool yes = AskHeadlessResponder(text, type);
    int result = yes ? (pressDefault >= 0 ? pressDefault : pressCancel) : (pressCancel >= 0 ? pressCancel : -1);
    EndDialog(result);
    return result;
}

int DirectChildIndex(CPaneID* id)
{
    if (!id || CPaneID::Length(id) != 1)
        return -1;
    return CPaneID::GetIndex(id, 0);
}

int COBMsgModalDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The close button is a direct child too, but closing answers -1.
    int index = DirectChildIndex(id);
    bool closeButton = CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id);
    if (index >= 0 && !closeButton) {
        EndDialog(index);
        return 1;
    }
    return TMovingPane<TClosePane<COBDialog>, 3>::OnChildBtnClicked(id, param);
}

void SetMessageButtons(CPane* box, int kind)
{
    CPane* b2 = box->GetChildByIndex(kMsgButton2);
    CPane* b3 = box->GetChildByIndex(kMsgButton3);
    bool show2 = kind == 1 || kind == 3 || kind == 4;
    bool show3 = kind == 2 || kind == 3;
    if (b2)
        b2->Show(show2, 1);
    if (b3)
        b3->Show(show3, 1);
    auto flag = [](CPane* b, std::uint32_t add) {
        if (b)
            b->SetFlags(b->GetFlags() | add);
    };
    CPane* single = kind == 1 || kind == 4 ? b2 : kind == 2 ? b3 : nullptr;
    if (single) {
        PANERECT box_ = box->GetRect(), r = single->GetRect();
        int w = r.right - r.left;
        single->SetPosition(((box_.right - box_.left) - w) / 2 - 3, r.top, 0);
        flag(single, PANE_DEFAULT_BUTTON | PANE_CANCEL_BUTTON);
    } else if (kind == 3) {
        flag(b2, PANE_DEFAULT_BUTTON);
        flag(b3, PANE_CANCEL_BUTTON);
    }
}

int LastMessageBoxCheck()
{
    return g_lastCheck;
}

namespace {

// The do-not-show-again check box of a box: stores its state and shows the
// notice when it went from unticked to ticked.
void OnCheckBoxClicked(CPane* box, std::u16string const& notice)
{
    auto* check = dynamic_cast<CBtnCtrl*>(box->GetChildByIndex(kMsgCheck));
    int was = g_lastCheck;
    g_lastCheck = check ? check->GetCheck() : 0;
    if (was == 0 && g_lastCheck == 1)
        ShowModelessMessageBox(notice);
}

} // namespace

int COBMessageBox::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kMsgCheck) {
        OnCheckBoxClicked(this, m_notice);
        return 1;
    }
    return TOBMessageBox<COBMsgModalDlg>::OnChildBtnClicked(id, param);
}

int COBMessageBoxUseItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kMsgCheck) {
        OnCheckBoxClicked(this, m_notice);
        return 1;
    }
    return TOBMessageBox<COBMsgModalDlg>::OnChildBtnClicked(id, param);
}

bool ShowMessageBox(std::u16string const& text, int kind, int* checkOut, std::u16string const* label2,
                    std::u16string const* label3, std::u16string const* notice, ZRef<COBMessageBox>* outBox)
{
    ZRef<COBMessageBox> box = new COBMessageBox();
    if (!OpenPaneFromLayout(box.get(), kMessagePopupLayout, CPaneMan::PublishedRoot(), 2, 1))
        return false;
    CenterAndDim(box.get());
    if (outBox)
        *outBox = box;
    if (auto* t = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kMsgText)))
        t->SetText(text, 1);
    box->SetButtons(kind);
    if (label2)
        if (auto* b = dynamic_cast<CBtnCtrl*>(box->GetChildByIndex(kMsgButton2)))
            b->SetText(*label2, 0);
    if (label3)
        if (auto* b = dynamic_cast<CBtnCtrl*>(box->GetChildByIndex(kMsgButton3)))
            b->SetText(*label3, 0);
    if (notice)
        box->SetNotice(*notice);
    auto* check = dynamic_cast<CBtnCtrl*>(box->GetChildByIndex(kMsgCheck));
    CPane* label = box->GetChildByIndex(kMsgCheckLabel);
    if (check)
        check->Show(checkOut != nullptr, 1);
    if (label)
        label->Show(checkOut != nullptr, 1);
    if (checkOut && check) {
        check->SetCheck(0, 1);
        g_lastCheck = check->GetCheck();
    }
    int result = box->DoModal();
    if (checkOut)
        *checkOut = g_lastCheck;
    if (outBox)
        *outBox = nullptr;
    return result == kMsgButton2;
}

bool SetUpPlainBox(COBMessageBox* box, std::u16string const& text, int kind, int depth, bool dim, char16_t const* layout)
{
    if (!OpenPaneFromLayout(box, layout, CPaneMan::PublishedRoot(), depth, 1))
        return false;
    if (dim)
        CenterAndDim(box);
    else
        CenterPaneOnScreen(box);
    if (auto* t = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kMsgText)))
        t->SetText(text, 1);
    box->SetButtons(kind);
    for (int child : {kMsgCheck, kMsgCheckLabel})
        if (CPane* c = box->GetChildByIndex(child))
            c->Show(0, 1);
    return true;
}

namespace {

ZRef<COBMessageBox> PlainBox(std::u16string const& text, int kind, int depth, bool dim,
                             char16_t const* layout = kMessagePopupLayout)
{
    ZRef<COBMessageBox> box = new COBMessageBox();
    return SetUpPlainBox(box.get(), text, kind, depth, dim, layout) ? box : nullptr;
}

} // namespace

bool ShowSecretMessageBox(std::u16string const& text)
{
    ZRef<COBMessageBox> box = PlainBox(text, 1, 2, true);
    if (!box)
        return false;
    box->SetTextWithheldFromLog(true);
    return box->DoModal() == kMsgButton2;
}

bool ShowMessageBoxNoDimmer(std::u16string const& text)
{
    ZRef<COBMessageBox> box = PlainBox(text, 1, 2, false);
    return box && box->DoModal() == kMsgButton2;
}

bool ShowMessageBoxEx(std::u16string const& text)
{
    ZRef<COBMessageBox> box = PlainBox(text, 1, 2, true, kMessagePopupExLayout);
    return box && box->DoModal() == kMsgButton2;
}

ZRef<COBMessageBox> ShowMessageBoxWaiting(std::u16string const& text)
{
    return PlainBox(text, 0, 1, true);
}

ZRef<TOBMessageBox<COBMsgModelessDlg>> ShowModelessMessageBox(std::u16string const& text)
{
    ZRef<TOBMessageBox<COBMsgModelessDlg>> box = new TOBMessageBox<COBMsgModelessDlg>();
    if (!OpenPaneFromLayout(box.get(), kMessagePopupLayout, CPaneMan::PublishedRoot(), 2, 1))
        return box;
    CenterAndDim(box.get());
    if (auto* t = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kMsgText)))
        t->SetText(text, 1);
    box->SetButtons(1);
    return box;
}

namespace {

void SetButtonLabel(CPane* box, int child, std::u16string const* label)
{
    if (label)
        if (auto* b = dynamic_cast<CBtnCtrl*>(box->GetChildByIndex(child)))
            b->SetText(*label, 0);
}

void ShowChild(CPane* box, int child, bool show)
{
    if (CPane* c = box->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 1);
}

void SetChildText(CPane* box, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(child)))
        t->SetText(text, 1);
}

std::u16string AmountText(int amount)
{
    return FormatGroupedNumber(amount) + u" LP";
}

} // namespace

int ShowUseItemBox(std::u16string const& text, std::u16string const* label2, std::u16string const* label3,
                   std::u16string const* label6, std::u16string const* label7)
{
    ZRef<COBMessageBoxUseItem> box = new COBMessageBoxUseItem();
    if (!OpenPaneFromLayout(box.get(), kUseItemPopupLayout, CPaneMan::PublishedRoot(), 2, 1))
        return 0;
    CenterAndDim(box.get());
    SetChildText(box.get(), kMsgText, text);
    ShowChild(box.get(), kMsgButton7, false);
    SetButtonLabel(box.get(), kMsgButton2, label2);
    SetButtonLabel(box.get(), kMsgButton3, label3);
    SetButtonLabel(box.get(), kMsgButton6, label6);
    if (label7) {
        ShowChild(box.get(), kMsgButton3, false);
        ShowChild(box.get(), kMsgButton7, true);
        SetButtonLabel(box.get(), kMsgButton7, label7);
    }
    return box->DoModal();
}

std::u16string PremiumGradeImage(int grade)
{
    switch (grade) {
    case 0: return u"teammanagement\\premium_gold.tga";
    case 1: return u"teammanagement\\premium_silver.tga";
    default: return u"teammanagement\\premium_bronze.tga";
    }
}

bool ShowRenewalMessageBox(std::u16string const& text, int grade, int amount1, int amount2)
{
    ZRef<COBMessageBox> box = new COBMessageBox();
    if (!OpenPaneFromLayout(box.get(), kRenewalPopupLayout, CPaneMan::PublishedRoot(), 2, 1))
        return false;
    CenterAndDim(box.get());
    SetChildText(box.get(), kMsgText, text);
    if (CPane* image = box->GetChildByIndex(kRenewalGrade))
        image->SetBkImage(PremiumGradeImage(grade), 0, 0);
    // The sum in 64 bits: two amounts near the limit must not wrap into a
    // negative total.
    std::int64_t sum = static_cast<std::int64_t>(amount1) + amount2;
    int total = static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    SetChildText(box.get(), kRenewalAmount1, AmountText(amount1));
    SetChildText(box.get(), kRenewalAmount2, AmountText(amount2));
    SetChildText(box.get(), kRenewalTotal, AmountText(total));
    return box->DoModal() == kMsgButton2;
}
