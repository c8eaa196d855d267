#pragma once
// The formation information dialog the formation screen's information
// button opens: any formation of the game on a small pitch, its
// description, and the two formations it is measured against, each with
// whether it is strong or weak against it and by how much. Everything comes
// from the static formation table; the dialog sends nothing.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class COBPermanentData;
struct OBFormationMatchup;

constexpr char16_t kFormationAboutLayout[] = u"xml\\_formationinfodialog.xml";

// One opponent entry: 0 the opponent's name, 1 the verdict, 2 its picture
// (one state per kind), 3 a caption of the layout, 4 the percentage.
class PFormationOpponent : public CInrCtrl {
public:
    enum : int { kName = 0, kVerdict = 1, kPicture = 2, kPercent = 4 };
    // kind 0: strong against the opponent; any other kind: weak.
    void Show(OBFormationMatchup const& entry, COBPermanentData const* data);
};

class CFormationInfoDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // 1 the places, 3 and 4 the opponents, 5 the description, 6 the
    // formation choice, 7 close.
    enum : int { kPlaces = 1, kFirstOpponent = 3, kSecondOpponent = 4, kDescription = 5, kChoice = 6, kClose = 7 };
    // data: the static data (null: the process's).
    explicit CFormationInfoDialog(std::int32_t formationId, COBPermanentData const* data = nullptr);
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::int32_t FormationId() const { return m_formationId; }

private:
    COBPermanentData const* Data() const;
    std::int32_t m_formationId;
    COBPermanentData const* m_data;
};

// Opens the dialog on the formation; false when its layout is missing.
bool ShowFormationInfoDialog(std::int32_t formationId);
