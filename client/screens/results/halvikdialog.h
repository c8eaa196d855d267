#pragma once
// The letter-collecting event's dialog (150): the letter just found, in its
// colour, and how many of each letter the user holds.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <array>
#include <cstdint>
#include <string>

constexpr char16_t kHalvikLayout[] = u"xml\\_halvikdialog.xml";
constexpr int kFirstLetter = 11, kLastLetter = 19;

enum : int {
    kHalvikOk = 1,
    kHalvikLetter = 2,
    kHalvikNotice = 3,
    kHalvikFirstCount = 4,
    kHalvikName = 14,
};

// A letter's name ("<colour> <letter> 알파벳") and its colour; empty and 0
// for letters without one.
struct SHalvikLetter {
    std::u16string name;
    std::uint32_t colour = 0;
};
SHalvikLetter HalvikLetter(int letter);

class CHalvikEventDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // counts: the counts of letters 11 to 19.
    CHalvikEventDialog(int letter, std::array<std::int32_t, kLastLetter - kFirstLetter + 1> const& counts);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_letter;
    std::array<std::int32_t, kLastLetter - kFirstLetter + 1> m_counts;
};

// Opens the dialog with the user's counters as they stand; null when the
// layout did not load.
CPane* OpenHalvikEventDialog(int letter);
