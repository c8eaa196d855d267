// The input-method manager fed arbitrary composition records through the
// scripted input method: compositions, attribute and clause arrays, cursors,
// raw candidate lists, readings, conversion modes and commits, followed by
// the messages that make the manager read them, in each nation's rules.
// After every step the edit's caret and composition stay inside its text.
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/edit_fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = OpenHeadlessEditRoot("ob2-ime-fuzz-");
    if (!ready)
        __builtin_trap();
    CPaneMan* pm = CPaneMan::GetInstance();
    FuzzReader r(data, size);
    static int const nations[] = {0, 1, 3, 4, 5};
    ZRef<CEditCtrl> edit = new CEditCtrl();
    CMarkup m(u"<edt x='10' y='10' width='120' height='20' visible='1' max_text='" + DecimalText(r.Byte()) + u"'/>");
    if (!m.FindElem() || !edit->LoadFromXml(m, pm->GetRoot()))
        return 0;
    CImeManager* ime = CImeManager::GetInstance();
    ime->SetNation(nations[r.Byte() % 5]);
    edit->SetFocus();
    for (int step = 0; step < 64 && r.More(); ++step) {
        switch (r.Byte() % 6) {
        case 0: {
            platform::SImeScript s;
            s.composition = r.Text(23);
            s.attributes = r.Bytes(32);
            for (int n = r.Byte() % 6; n > 0; --n)
                s.clauses.push_back(r.Byte() % 40);
            s.cursor = static_cast<std::int8_t>(r.Byte());
            s.candidates = r.Bytes(160);
            s.reading = r.Text(23);
            s.conversion = r.Byte();
            s.sentence = r.Byte();
            s.open = r.Byte() & 1;
            s.property = r.Byte() & 1 ? IME_PROP_AT_CARET | IME_PROP_SPECIAL_UI : 0;
            platform::ImeScriptSet(s);
            break;
        }
        case 1: {
            // A list built from the input's texts, with arbitrary numbers.
            platform::SImeScript s = platform::ImeScriptState();
            std::vector<std::u16string> rows;
            for (int n = r.Byte() % 14; n > 0; --n)
                rows.push_back(r.Text(23));
            s.candidates = platform::MakeCandidateList(rows, r.Word(), r.Word() % 64, r.Byte() % 12);
            platform::ImeScriptSet(s);
            break;
        }
        case 2: platform::ImeScriptCommit(r.Text(23)); break;
        case 3:
            pm->OnWindowMessage(WM_IME_COMPOSITION, 0, static_cast<LPARAM>(r.Word() & 0x8B8));
            // The manager read the input method's composition.
            FuzzReached();
            break;
        case 4:
            pm->OnWindowMessage(WM_IME_NOTIFY, r.Byte() % 16, 0);
            FuzzReached();
            break;
        default: {
            static UINT const other[] = {WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_INPUTLANGCHANGE};
            pm->OnWindowMessage(other[r.Byte() % 4], r.Byte(), 0);
            break;
        }
        }
        int len = static_cast<int>(edit->GetText().size());
        if (edit->Caret() < 0 || edit->Caret() > len || edit->Caret() + edit->CompositionLength() > len) {
            std::fprintf(stderr, "step %d: length %d, caret %d, composition %d\n", step, len, edit->Caret(),
                         edit->CompositionLength());
            __builtin_trap();
        }
    }
    edit->KillFocus(1);
    edit->Close();
    platform::ImeResetForTesting();
    return 0;
}
