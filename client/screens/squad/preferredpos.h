#pragma once
// The preferred position popup: a drop-down of the 32 field positions for a
// league player; it returns the chosen code to its opener and sends
// nothing itself.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr char16_t kPreferredPosLayout[] = u"xml\\_preferedposchange.xml";
// Children: the prompt, confirm, cancel and the positions.
constexpr int kPreferredPosPrompt = 1, kPreferredPosConfirm = 2, kPreferredPosCancel = 3, kPreferredPosList = 4;
// The result of cancel (no position).
constexpr int kPreferredPosCancelled = 38;
constexpr int kPreferredPosCodes = 32;

class CPreferredPosChangePopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // For the league player's id and preferred position code; without a
    // player (id 0) it closes itself as it opens. name: the league
    // context's own name for him when it keeps one, else his full name
    // (empty: looked up by the popup).
    CPreferredPosChangePopup(std::uint32_t player, std::uint16_t preferred, std::u16string name = {});
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_player;
    std::uint16_t m_preferred;
    std::u16string m_name;
};

// Runs the popup modally for a player of the user's league squad: the
// chosen code 0-31, 0 when confirmed without a choice, 38 when cancelled,
// closed or the player or the layout is missing.
int RunPreferredPosChange(std::uint32_t player);
