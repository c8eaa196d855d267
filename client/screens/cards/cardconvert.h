#pragma once
// The +7 conversion items: the choice of the card to convert (the
// inventory opens "CPlayerConvertGraphDlg" {item, card keys...}; the
// confirmed choice sends 89 {7, item, 1, kind, serial}) and the result
// (247's handler opens "CCCardConvertDlg" {kind, effect kind, card}), which
// rolls in like an opened card, announces the success and sends 179. Both
// share the layout "xml\_cardconvertdiglog.xml".
#include "client/data/rules/card.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kCardConvertLayout[] = u"xml\\_cardconvertdiglog.xml";
constexpr std::uint32_t kConvertedGrade = 7;

// The conversion kind of an item (0 to 4; any other item 0) and its
// confirmation text (%s the player's name, then 7 and 7).
std::uint8_t ConversionKind(std::uint32_t item);
std::u16string ConversionQuestion(std::uint32_t item, std::u16string const& player);
// 89's body after the id: u8 7, u32 item, u32 1, u8 kind, u64 serial.
std::vector<std::uint8_t> ConversionUseBody(std::uint32_t item, SCard const& card);

struct SCardConvertSeam {
    std::function<bool(std::u16string const& text)> ask;
};
void SetCardConvertSeam(SCardConvertSeam seam);

class CPlayerConvertGraphDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kBanner = 2, kFace = 3, kCloseButton = 4, kConvert = 5, kClose2 = 6, kCandidates = 8, kLine = 9,
                 kTitle = 11 };
    CPlayerConvertGraphDlg(std::uint32_t item, std::vector<SCard> candidates);
    // False when it did not load or closed at once (no candidates).
    bool Open();
    int OnKeyDown(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID*, std::intptr_t) override { return 1; }
    void Convert();
    std::uint32_t ShownPlayer() const { return m_shown; }

private:
    void ShowCandidate(int index);
    std::uint32_t m_item;
    std::uint8_t m_kind;
    std::vector<SCard> m_candidates;
    std::uint32_t m_shown = 0;
};

class CCCardConvertDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kBack = 0, kFront = 1, kBanner = 2, kFace = 3, kOk = 4, kConvert = 5, kClose2 = 6, kEmptied = 7,
                 kCandidates = 8, kLine = 9, kMessage = 10, kTitle = 11, kEffectFirst = 12 };
    CCCardConvertDlg();
    bool Open(std::uint32_t kind, std::uint32_t effectKind, SCard const& card);
    int OnKeyDown(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    bool Done() const { return m_done; }

private:
    void StartRoll();
    void ShowResult();
    std::uint32_t m_kind = 0, m_effectKind = 0, m_frame = 0;
    SCard m_card;
    bool m_done = false;
};

// "CPlayerConvertGraphDlg" and "CCCardConvertDlg".
void RegisterCardConvertDialogs();
