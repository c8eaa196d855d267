#pragma once
// The player detail pane (the full information of one squad player: brief
// texts, level, card frame and bonus, crest face, pentagon and the
// attribute pane, read only) and the movable popup that shows it for a
// player of the local side.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class INSTANTPLAYER;

enum : int {
    kDetailAttr = 0,
    kDetailPentagon = 1,
    kDetailBirth = 8,
    kDetailPosition = 13,
    kDetailLevelLabel = 14,
    kDetailLevel = 15,
    kDetailName = 16,
    kDetailCardFrame = 17,
    kDetailCrest = 18,
    kDetailCardBonus = 19,
};

class PPlayerInfoDetail : public CInrCtrl {
public:
    PPlayerInfoDetail();
    // From a squad player (none: the level reads 0); the crest shows him
    // with the user's current team.
    void SetInstantPlayer(INSTANTPLAYER const* player);
    std::uint32_t Shown() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};

constexpr char16_t kPlayerInfoDetailLayout[] = u"xml\\_playerinfodetaildialog.xml";
// Children: 0 the frame, 1 a close button, 2 the detail pane.
constexpr int kDetailDialogClose = 1, kDetailDialogPane = 2;

class CPlayerInfoDetailDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CPlayerInfoDetailDialog();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PPlayerInfoDetail* Detail() { return GetChild<PPlayerInfoDetail>(kDetailDialogPane); }
    // Opens the dialog for a player of team record 0 (one it does not hold
    // opens it empty); null when the layout is missing.
    static ZRef<CPlayerInfoDetailDialog> Show(std::uint32_t player);
};
