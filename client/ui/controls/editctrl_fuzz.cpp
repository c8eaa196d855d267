// Edit controls (single-line, multi-line, password, number and chat) fed
// arbitrary UTF-16 text, unpaired surrogates included, through characters,
// commits, compositions, pastes, caret and editing keys and mouse clicks, on
// a headless graph. After every step the caret, the anchor and the
// composition stay inside the text.
#include "client/core/app/clientapp.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/edit_fuzz_support.h"
#include "platform/window/window.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

// Texts of at most 64 units: long enough for every limit, short enough to
// keep the measuring walks quick.
constexpr int kTextUnits = 64;

int g_keys = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = OpenHeadlessEditRoot("ob2-edit-fuzz-");
    if (!ready)
        __builtin_trap();
    CPaneMan* pm = CPaneMan::GetInstance();
    pm->SetKeyStateQuery([](int vk) -> SHORT { return g_keys & (vk == VK_SHIFT ? 1 : vk == 1 ? 2 : 0) ? -32768 : 0; });
    FuzzReader r(data, size);
    int mode = r.Byte();
    int maxText = r.Byte();
    std::u16string element = u"<edt x='0' y='0' width='" + DecimalText(20 + r.Byte()) + u"' height='40' visible='1'" +
                             u" max_text='" + DecimalText(maxText) + u"' max_line='" + DecimalText(mode & 1 ? 3 : 1) +
                             u"' line_height='13' passwd='" + DecimalText(mode >> 1 & 1) + u"'/>";
    ZRef<CEditCtrl> edit = mode & 8 ? new CChatEditCtrl() : new CEditCtrl();
    CMarkup m(element);
    if (!m.FindElem() || !edit->LoadFromXml(m, pm->GetRoot()))
        return 0;
    if (mode & 4)
        edit->SetNumberMode();
    edit->SetFocus();
    for (int step = 0; step < 200 && r.More(); ++step) {
        switch (r.Byte() % 9) {
        case 0: pm->OnWindowMessage(WM_CHAR, r.Unit(), 0); break;
        case 1: edit->CommitText(r.Text(kTextUnits)); break;
        case 2: edit->SetComposition(r.Text(kTextUnits)); break;
        case 3: CClientApp::CopyTextToClipboard(r.Text(kTextUnits)); break;
        case 4: {
            int vk = r.Byte(), mods = r.Byte();
            g_keys = mods;
            SInputEvent e;
            e.type = IE_KEYDOWN;
            e.x = vk;
            e.modifiers = (mods & 1 ? IEM_SHIFT : 0u) | (mods & 4 ? IEM_CTRL : 0u);
            edit->OnKeyDown(e);
            g_keys = 0;
            break;
        }
        case 5: {
            SInputEvent e;
            e.x = static_cast<std::int8_t>(r.Byte()) * 2;
            e.y = static_cast<std::int8_t>(r.Byte());
            int kind = r.Byte() % 3;
            e.modifiers = kind == 2 ? IEM_LBUTTON : 0u;
            if (kind == 0)
                edit->OnLButtonDown(e);
            else if (kind == 1)
                edit->OnLButtonDblClk(e);
            else
                edit->OnMouseMove(e);
            break;
        }
        case 6: edit->SetText(r.Text(kTextUnits), r.Byte() & 1); break;
        case 7: edit->MoveCaret(r.Byte() % 6); break;
        default: edit->DeleteChar(r.Byte() & 1); break;
        }
        // The control took an input event.
        FuzzReached();
        int len = static_cast<int>(edit->GetText().size());
        if (edit->Caret() < 0 || edit->Caret() > len || edit->Anchor() > len ||
            edit->Caret() + edit->CompositionLength() > len) {
            std::fprintf(stderr, "step %d: length %d, caret %d, anchor %d, composition %d\n", step, len,
                         edit->Caret(), edit->Anchor(), edit->CompositionLength());
            __builtin_trap();
        }
    }
    edit->Close();
    return 0;
}
