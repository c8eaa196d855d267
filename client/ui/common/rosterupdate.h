#pragma once
// The roster update dialog: after a roster update of the game's player
// data, the user's players and cards that were deleted (their licence
// ended) and the deleted players that were restored, listed once.
#include "client/data/managers/session.h"
#include "client/ui/common/obdialog.h"

#include <vector>

constexpr char16_t kRosterUpdateLayout[] = u"xml\\_rosterupdate.xml";

class PRousterUpdate : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    // The changes panel, the explanation and the close button.
    enum : int { kChanges = 1, kExplanation = 2, kClose = 3 };
    // The changes panel's scrolled text.
    static constexpr int kChangesText = 3;
    PRousterUpdate();
    void SetChanges(std::vector<CMyInfo::SRosterChange> const& changes) { m_changes = changes; }
    // The explanation and one line per change into the panel.
    void Fill();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::vector<CMyInfo::SRosterChange> m_changes;
};

// The changes' lines in list order: a player (kind 0) or a card (any other
// kind), deleted (action 1) in red or restored in blue. The names come from
// the game data but are escaped before they enter the markup.
std::u16string RosterUpdateLines(std::vector<CMyInfo::SRosterChange> const& changes);
// Creates the dialog with the changes, fills it and runs it modally; false
// when its layout is missing.
bool ShowRosterUpdateDialog(std::vector<CMyInfo::SRosterChange> const& changes);
