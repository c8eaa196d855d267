// The client's text-input dialogs.
#include "client/ui/common/editdlg.h"

#include "client/core/app/nation.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/msgbox/msgbox.h"

#include <utility>

namespace {

constexpr std::uint32_t kEditDlg2TextColor = 0xFF000000u;
// The nation whose input method is held in half-width mode in these fields.
constexpr int kHalfWidthNation = 1;

// Whether the focused pane sits in one of the edit dialogs: a second one is
// not opened over it.
template <class... Dialogs>
bool FocusInside()
{
    CPaneMan* pm = CPaneMan::Published();
    CPane* focus = pm ? pm->GetFocus() : nullptr;
    CPane* parent = focus ? focus->GetParent() : nullptr;
    return parent && (dynamic_cast<Dialogs*>(parent) || ...);
}

bool InRange(std::u16string const& text, int minBytes, int maxBytes)
{
    int n = AnsiByteLength(text);
    return minBytes <= n && n <= maxBytes;
}

void EnableChild(CPane* dialog, int child, bool on)
{
    if (CPane* b = dialog->GetChildByIndex(child))
        b->Enable(on ? 1 : 0);
}

CEditCtrl* Edit(CPane* dialog, int child)
{
    return dynamic_cast<CEditCtrl*>(dialog->GetChildByIndex(child));
}

void SetText(CPane* dialog, int child, std::u16string const& markup)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(child)))
        t->SetText(markup, 1);
}

// The dialog moved: its edits place their caret and input-method window
// again.
void PassMoveOn(CPane* dialog, CPaneID* id, std::intptr_t param, std::initializer_list<int> edits)
{
    if (id)
        return;
    for (int child : edits)
        if (CEditCtrl* e = Edit(dialog, child))
            e->Notify(NK_MOVED, nullptr, param);
}

std::optional<std::u16string> g_headlessEditText;

// Headless runs answer the dialog through the platform's responder: its
// OK when the fields allow it, Cancel otherwise.
int AnswerHeadless(COBMsgModalDlg* dialog, int promptChild, int ok, int cancel)
{
    std::u16string prompt;
    if (auto* t = dynamic_cast<CTxtCtrl*>(dialog->GetChildByIndex(promptChild)))
        prompt = t->GetText();
    bool yes = AskHeadlessResponder(prompt, MB_OKCANCEL);
    CPane* okButton = dialog->GetChildByIndex(ok);
    int result = yes && okButton && okButton->IsEnabled() ? ok : cancel;
    dialog->EndDialog(result);
    return result;
}

void Prepare(CEditCtrl* e, std::u16string const& text, int maxBytes, int pasteAllowed, std::uint32_t colour)
{
    e->SetMaxText(maxBytes);
    e->SetPasteAllowed(pasteAllowed);
    if (e->IsVisible())
        e->SetTextColor(colour);
    if (GetNationCode() == kHalfWidthNation)
        e->SetHalfWidth(1);
    e->SetText(text, 0);
}

} // namespace

COBEditDlg::COBEditDlg()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kEditDlgPrompt});
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kEditDlgEdit});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kEditDlgOk});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kEditDlgCancel});
}

void COBEditDlg::SetLimits(int minBytes, int maxBytes, std::u16string* out)
{
    m_minBytes = minBytes;
    m_maxBytes = maxBytes;
    m_out = out;
}

void SetHeadlessEditText(std::optional<std::u16string> text) { g_headlessEditText = std::move(text); }

int COBEditDlg::DoModal()
{
    if (IsHeadlessBoxAnswering()) {
        if (std::optional<std::u16string> text = std::exchange(g_headlessEditText, std::nullopt))
            if (CEditCtrl* e = Edit(this, kEditDlgEdit)) {
                e->SetText(*text, 0);
                if (m_out)
                    *m_out = e->GetText();
                UpdateOk();
            }
        return AnswerHeadless(this, kEditDlgPrompt, kEditDlgOk, kEditDlgCancel);
    }
    return COBMsgModalDlg::DoModal();
}

int COBEditDlg::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kEditDlgEdit)
        return COBMsgModalDlg::OnChildTextChanged(id, param);
    if (CEditCtrl* e = Edit(this, kEditDlgEdit); e && m_out)
        *m_out = e->GetText();
    UpdateOk();
    return 1;
}

void COBEditDlg::UpdateOk()
{
    CEditCtrl* e = Edit(this, kEditDlgEdit);
    EnableChild(this, kEditDlgOk, InRange(e ? e->GetText() : std::u16string(), m_minBytes, m_maxBytes));
}

int COBEditDlg::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    PassMoveOn(this, id, param, {kEditDlgEdit});
    return COBMsgModalDlg::OnChildMoved(id, param);
}

COBEditDlg2::COBEditDlg2()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    for (int t : {kEditDlg2Prompt, kEditDlg2Label, kEditDlg2Unit})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    for (int e : {kEditDlg2First, kEditDlg2Second})
        RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {e});
    for (int b : {kEditDlg2Ok, kEditDlg2Cancel})
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
}

void COBEditDlg2::SetOutputs(std::u16string* first, std::u16string* second)
{
    m_first = first;
    m_second = second;
}

int COBEditDlg2::DoModal()
{
    if (IsHeadlessBoxAnswering())
        return AnswerHeadless(this, kEditDlg2Prompt, kEditDlg2Ok, kEditDlg2Cancel);
    return COBMsgModalDlg::DoModal();
}

int COBEditDlg2::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    int child = DirectChildIndex(id);
    if (child != kEditDlg2First && child != kEditDlg2Second)
        return COBMsgModalDlg::OnChildTextChanged(id, param);
    std::u16string* out = child == kEditDlg2First ? m_first : m_second;
    if (CEditCtrl* e = Edit(this, child); e && out)
        *out = e->GetText();
    UpdateOk();
    return 1;
}

void COBEditDlg2::UpdateOk()
{
    CEditCtrl* first = Edit(this, kEditDlg2First);
    CEditCtrl* second = Edit(this, kEditDlg2Second);
    std::u16string a = first ? first->GetText() : std::u16string();
    std::u16string b = second ? second->GetText() : std::u16string();
    EnableChild(this, kEditDlg2Ok,
           InRange(a, kEditDlg2FirstMin, kEditDlg2FirstMax) && InRange(b, kEditDlg2SecondMin, kEditDlg2SecondMax));
}

int COBEditDlg2::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    PassMoveOn(this, id, param, {kEditDlg2First, kEditDlg2Second});
    return COBMsgModalDlg::OnChildMoved(id, param);
}

bool ShowEditDialog(std::u16string const& prompt, std::u16string& text, int minBytes, int maxBytes,
                    std::uint32_t textColor, int pasteAllowed, bool masked)
{
    if (FocusInside<COBEditDlg>())
        return false;
    ZRef<COBEditDlg> dlg = new COBEditDlg();
    if (!OpenPaneFromLayout(dlg.get(), kEditDlgLayout, CPaneMan::PublishedRoot(), 2, 1))
        return false;
    dlg->SetLimits(minBytes, maxBytes, &text);
    SetText(dlg.get(), kEditDlgPrompt, prompt);
    std::u16string initial = text;
    if (CEditCtrl* e = Edit(dlg.get(), kEditDlgEdit)) {
        e->SetPassword(masked ? 1 : 0);
        Prepare(e, initial, maxBytes, pasteAllowed, textColor);
    }
    // An initial text equal to the field's own makes no change notice.
    dlg->UpdateOk();
    CenterAndDim(dlg.get());
    return dlg->DoModal() == kEditDlgOk;
}

bool ShowEditDialog2(std::u16string const& prompt, std::u16string const& label, std::u16string& text1,
                     std::u16string& text2)
{
    if (FocusInside<COBEditDlg, COBEditDlg2>())
        return false;
    ZRef<COBEditDlg2> dlg = new COBEditDlg2();
    if (!OpenPaneFromLayout(dlg.get(), kEditDlg2Layout, CPaneMan::PublishedRoot(), 2, 1))
        return false;
    dlg->SetOutputs(&text1, &text2);
    SetText(dlg.get(), kEditDlg2Prompt, prompt);
    SetText(dlg.get(), kEditDlg2Label, label);
    SetText(dlg.get(), kEditDlg2Unit, u"LP");
    std::u16string first = text1, second = text2;
    if (CEditCtrl* e = Edit(dlg.get(), kEditDlg2First))
        Prepare(e, first, kEditDlg2FirstMax, 0, kEditDlg2TextColor);
    if (CEditCtrl* e = Edit(dlg.get(), kEditDlg2Second))
        Prepare(e, second, kEditDlg2SecondMax, 0, kEditDlg2TextColor);
    dlg->UpdateOk();
    CenterAndDim(dlg.get());
    return dlg->DoModal() == kEditDlg2Ok;
}
