#pragma once
// The client's text-input dialogs: one field with byte limits, and the
// two-field form (a name and an amount) with fixed limits. The OK button is
// enabled only while every field's length, counted in bytes of the system
// ANSI code page, lies within its range.
#include "client/ui/common/obdialog.h"

#include <cstdint>
#include <optional>
#include <string>

class CEditCtrl;

constexpr char16_t kEditDlgLayout[] = u"xml\\_editdlg.xml";
constexpr char16_t kEditDlg2Layout[] = u"xml\\_editdlg2.xml";

// Child indexes of the one-field layout.
constexpr int kEditDlgPrompt = 1;
constexpr int kEditDlgEdit = 2;
constexpr int kEditDlgOk = 3;
constexpr int kEditDlgCancel = 4;

// Child indexes of the two-field layout.
constexpr int kEditDlg2Prompt = 1;
constexpr int kEditDlg2Label = 2;
constexpr int kEditDlg2Unit = 3;
constexpr int kEditDlg2First = 4;
constexpr int kEditDlg2Second = 5;
constexpr int kEditDlg2Ok = 6;
constexpr int kEditDlg2Cancel = 7;

// The two-field form's fixed byte ranges.
constexpr int kEditDlg2FirstMin = 3;
constexpr int kEditDlg2FirstMax = 14;
constexpr int kEditDlg2SecondMin = 1;
constexpr int kEditDlg2SecondMax = 9;

class COBEditDlg : public COBMsgModalDlg {
public:
    COBEditDlg();
    // The edit's text goes to *out on every change.
    void SetLimits(int minBytes, int maxBytes, std::u16string* out);
    // Enables OK exactly when the field's length lies within the limits.
    void UpdateOk();
    int DoModal() override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;

private:
    int m_minBytes = 0;
    int m_maxBytes = 0;
    std::u16string* m_out = nullptr;
};

class COBEditDlg2 : public COBMsgModalDlg {
public:
    COBEditDlg2();
    // The fields' texts go to *first and *second on every change.
    void SetOutputs(std::u16string* first, std::u16string* second);
    // Enables OK exactly when both fields' lengths lie within their ranges.
    void UpdateOk();
    int DoModal() override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;

private:
    std::u16string* m_first = nullptr;
    std::u16string* m_second = nullptr;
};

// Headless runs answer the edit dialogs without showing them: the next one
// answered takes this text in its field first, as if typed (an input
// script's `fill`); nullopt leaves the field as it opened.
void SetHeadlessEditText(std::optional<std::u16string> text);

// Asks for one text of minBytes to maxBytes bytes; `text` holds the initial
// text and receives every change. True when OK ended it; false at once
// when an edit dialog already has the focus. A masked field shows
// asterisks (a password).
bool ShowEditDialog(std::u16string const& prompt, std::u16string& text, int minBytes, int maxBytes,
                    std::uint32_t textColor, int pasteAllowed, bool masked = false);
// Asks for a name (3 to 14 bytes) and an amount in LP (1 to 9 bytes);
// `text1` and `text2` hold the initial texts and receive every change. True
// when OK ended it; false at once when an edit dialog has the focus.
bool ShowEditDialog2(std::u16string const& prompt, std::u16string const& label, std::u16string& text1,
                     std::u16string& text2);
