#pragma once
// The cup start and cup victory dialogs that the league play screen and the
// multi-play lobby open when a cup starts or was won (the cup's name and
// emblem, the winner's prize), and the two cup name tables other cup views
// read.
#include "client/ui/controls/templates.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <string>

constexpr char16_t kCupBeginLayout[] = u"xml\\_cupbeginmsg.xml";
constexpr char16_t kCupVictoryLayout[] = u"xml\\_cupvictorymsg.xml";
// The dialogs' children.
constexpr int kCupDialogName = 1, kCupDialogPrize = 3, kCupDialogShortPrize = 4, kCupDialogButton = 5,
              kCupDialogEmblem1 = 6, kCupDialogEmblem2 = 7;

// The cup's name of kind 0 to 2 (translated); any other kind the empty text,
// never a read past the three-entry tables.
std::u16string GetCupDisplayName(int kind);
std::u16string GetCupVictoryName(int kind);

template <bool Victory>
class TCupDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    TCupDialog(int kind, int prize);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Kind() const { return m_kind; }

private:
    std::uint8_t m_kind;
    std::int32_t m_prize;
};
using CCupBeginDialog = TCupDialog<false>;
using CCupVictoryDialog = TCupDialog<true>;

// The cup day notice: the cup's emblem and name fade in after 1 s, stay
// 2 s, fade out over 1 s and the notice closes itself 5 s after it opened.
constexpr char16_t kCupNoticeLayout[] = u"xml\\_leagueplaycupnoti.xml";
constexpr std::int32_t kCupNoticeStartTimer = 0x6E6F7374;  // 'nost'
constexpr std::int32_t kCupNoticeHoldTimer = 0x6E6F616C;   // 'noal'
constexpr std::int32_t kCupNoticeCloseTimer = 0x6E6F6667;  // 'nofg'
constexpr int kCupNoticeStartMs = 1000, kCupNoticeFadeMs = 1000, kCupNoticeHoldMs = 3000;
constexpr int kCupNoticeEmblem = 0, kCupNoticeName = 1;

class CLeaguePlayCupNoti : public TPartedInitPane<CPane> {
    using Base = TPartedInitPane<CPane>;

public:
    explicit CLeaguePlayCupNoti(int kind);
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    // Moves the popup's colour offset to the target over the fade time.
    void Fade(int target);
    std::uint8_t m_kind;
};
bool OpenCupDayNotice(int kind);

// Opens the dialog over the screen; false when its layout is missing.
bool OpenCupBeginDialog(int kind, int prize);
bool OpenCupVictoryDialog(int kind, int prize);
