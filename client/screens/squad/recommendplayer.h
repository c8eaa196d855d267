#pragma once
// The recommended players dialog: for a position code 0-31 the five best
// players of the static table of best players per position, with a combo
// of the positions to look at another one. Choosing a player ends the
// dialog with his id (the player menu then searches the market for him);
// nothing is ranked on the client.
#include "client/data/static/records.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

class COBPermanentData;

constexpr char16_t kRecommendPlayerLayout[] = u"xml\\_recommendplayer.xml";
// Children of the dialog: the list (6), the position combo (7), cancel (8).
constexpr int kRecommendList = 6, kRecommendCombo = 7, kRecommendCancel = 8;
// Children of a row: rank, name, value, the choose button.
constexpr int kRecommendRank = 0, kRecommendName = 1, kRecommendValue = 2, kRecommendChoose = 3;
constexpr int kRecommendRows = 5, kRecommendPositions = 32;
// Feature switch 27 marks the test server, where nothing may be chosen.
constexpr int kRecommendTestServerFeature = 27;
constexpr char16_t kRecommendTestServerRefusal[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";

// One row of the table as a list record.
struct SRecommendRow : CTRLDATA {
    SBestPlayerAtPosition best;
    // The display name with the card kind's icon.
    std::u16string name;
};

class PRecommendPlayerListItem : public CInrCtrl {
public:
    // The rank, the name with the card kind's icon, the value ("%.2f").
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PRecommendPlayerList : public TSelCtrl<SRecommendRow> {
public:
    PRecommendPlayerList();
};

class CRecommendPlayer : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    // The position code of the squad player in tactic set A; data: the
    // static data (null: the process's).
    explicit CRecommendPlayer(int position, COBPermanentData const* data = nullptr);
    // The combo lists codes 0-31 by their short names and selects the
    // player's code (none for a code outside them).
    int OnInitialUpdate() override;
    // The combo's pick shows that position's rows.
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // A row's choose button ends the dialog with the row's player id
    // (refused on the test server); cancel and close end it with 0.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Position() const { return m_position; }
    PRecommendPlayerList* List() { return GetChild<PRecommendPlayerList>(kRecommendList); }
    void ShowPosition(int position);

private:
    COBPermanentData const* Data() const;
    int m_position;
    COBPermanentData const* m_data;
};

// Runs the dialog modally: the chosen player's id, 0 when cancelled or
// when the layout is missing.
std::uint32_t RunRecommendPlayer(int position);
