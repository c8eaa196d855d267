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

// Opens the dialog over the screen; false when its layout is missing.
bool OpenCupBeginDialog(int kind, int prize);
bool OpenCupVictoryDialog(int kind, int prize);
