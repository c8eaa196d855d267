#pragma once
// The safety-lock password popup's logic without its controls: the
// on-screen pad's keys (shuffled, typed text, backspace, clear) and the
// steps of the popup (the texts of each step, what a submission does, and
// what an answer of message 180 does). The popup's pane holds one of each
// and only draws what they say.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/features.h"

#include <cstdint>
#include <functional>

class CPane;
class CSafetyLockClient;

// A draw from 0 to bound inclusive.
using FPadRandom = std::function<std::uint32_t(std::uint32_t bound)>;
// Draws from the operating system's random source.
std::uint32_t DrawPadIndex(std::uint32_t bound);

class CPasswordPadKeys
{
public:
    static constexpr int kDigitCount = 10;
    static constexpr int kSymbolCount = 8;

    explicit CPasswordPadKeys(FPadRandom random = DrawPadIndex);
    ~CPasswordPadKeys() { Wipe(); }
    CPasswordPadKeys(const CPasswordPadKeys&) = delete;
    CPasswordPadKeys& operator=(const CPasswordPadKeys&) = delete;

    // The characters of the digit buttons (2 to 11) and the symbol buttons
    // (12 to 19), in button order.
    const char16_t* Digits() const { return m_digits; }
    const char16_t* Symbols() const { return m_symbols; }
    // Button i of the pad: 2-19 type their character, 20 removes the last
    // one, 21 empties the text and reshuffles. False for other buttons.
    bool Press(int button);
    // Empties the text (after a submission); the keys stay where they are.
    void Empty() { Wipe(); }
    const ZXStringW& Text() const { return m_text; }
    void Shuffle();

private:
    void Wipe();
    FPadRandom m_random;
    char16_t m_digits[kDigitCount] = {};
    char16_t m_symbols[kSymbolCount] = {};
    ZXStringW m_text;
};

// What the popup does after a submission or an answer.
struct SPasswordStepResult
{
    bool formatBox = false; // the box about length and characters
    bool close = false;
    ZXStringW message;      // a box to show (button kind 1), when not empty
};

class CSafetyLockPasswordSteps
{
public:
    CSafetyLockPasswordSteps(CSafetyLockClient& client, CPane* popup) : m_client(client), m_popup(popup) {}
    ~CSafetyLockPasswordSteps() { ClearEntries(); }

    // Sets the step's texts and subMode (and mainMode as the step says).
    void SetMode(int step, int nation);
    // The pad's text submitted (OK or Enter); the pad is empty afterwards
    // in every case. mainScreen is the pane that waits for the function
    // and password changes.
    SPasswordStepResult Submit(CPasswordPadKeys& pad, CPane* mainScreen);
    SPasswordStepResult Submit(const ZXStringW& entry, CPane* mainScreen);
    // Cancel: clears the client's pending actions and the typed entries.
    void Cancel();
    // Message 180 (kind, result) while the popup is open.
    SPasswordStepResult OnAnswer(int kind, int result, const ZXStringW& lockItemName);
    // Forgets the typed entries (the popup closes).
    void ClearEntries();

    std::uint8_t mainMode = 0;
    std::uint8_t subMode = 0;
    std::uint32_t functions = 0;
    // Texts of children 1 (description), 3 (prompt) and 8 (hint, shown
    // only when hintShown).
    ZXStringW description, prompt, hint;
    bool hintShown = false;
    // The feature switches behind the restriction hours (null: the
    // client's).
    const ZMap<eFeatures, int, eFeatures>* features = nullptr;

    static constexpr int kWarnedFailures = 5;

private:
    // The step a broken rule shows; 0 when the entry is valid.
    static int StepOfRule(int code);
    void NewEntry(const ZXStringW& entry, int confirmStep);
    CSafetyLockClient& m_client;
    CPane* m_popup;
    int m_nation = 0;
    ZXStringW m_firstEntry, m_currentEntry;
};
