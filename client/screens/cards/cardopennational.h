#pragma once
// The national-team card's open dialog: the user picks a national team
// (the teams of league 78), browses its players in a sorted, paged list
// with the hovered player's card face, and confirms; the server gives a
// card of that team (184 {6, team}, answered by 228) and the card shows in
// the card-open detail dialog.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/screens/cards/choosesort.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;
class CInPacket;

constexpr char16_t kNationalCardLayout[] = u"xml\\_cardopennational.xml";
constexpr std::int32_t kNationalTeamsLeague = 78;
constexpr std::uint16_t kNationalOpenMessage = 184;
constexpr std::uint8_t kNationalOpenSubCode = 6;
constexpr std::uint16_t kNationalOpenResultMessage = 228;
constexpr int kNationalOpenTimeoutMs = 600000;
constexpr int kNationalRows = 5;

// The dialog's children, in layout order.
enum : int {
    kNationalBackground = 0,
    kNationalPager = 1,
    kNationalSortPosition = 2,
    kNationalSortName = 3,
    kNationalSortTotal = 4,
    kNationalFace = 5,
    kNationalList = 6,
    kNationalCaption = 7,
    kNationalQuestion = 8,
    kNationalConfirm = 9,
    kNationalCancel = 10,
    kNationalCombo = 11,
};
// A row's children: the selection button, the position line, the short
// position name (the full name its tooltip), the name with its icon, the
// stat total.
enum : int { kNationalRowButton = 0, kNationalRowLine = 1, kNationalRowPosition = 2, kNationalRowName = 3,
             kNationalRowTotal = 4 };

// One player of the team as a list row: the player, the team, the position
// code and stat total of the player's block under the team, the name.
struct SNationalCardRow : CTRLDATA {
    SNationalPlayerListItem player;
};
// Column 2 the position code, 3 the family name, 4 the stat total; any
// other the empty text.
SSortKey GetSortKey(SNationalCardRow const& row, int column);
inline bool SameRecord(SNationalCardRow const& a, SNationalCardRow const& b) { return a.player.playerId == b.player.playerId; }

// The national teams offered: league 78's team ids in order without 0 and
// without ids the team table lacks; empty without league 78.
std::vector<std::int32_t> NationalTeams(COBPermanentData const* data = nullptr);
// The team's rows: its players in squad order; a player without a record
// or without a block under the team is skipped.
std::vector<SNationalCardRow> NationalTeamRows(std::int32_t teamId, COBPermanentData const* data = nullptr);

class PCardOpenNationalListItem : public CInrCtrl {
public:
    PCardOpenNationalListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    // The nation-1 widening of the position text is made once a row.
    bool m_widened = false;
};

// Sorted by the choose-player column sort (ties of a descending pass
// reversed).
class PCardOpenNationalList : public TChoosePlayerSelCtrl<SNationalCardRow> {
public:
    PCardOpenNationalList();
};

class CardOpenNationalDialog
    : public TPartedInitPane<TShadowPane<TSelCtrlAutomatable<PCardOpenNationalList, TClosePane<CPane>,
                                                             kNationalSortPosition, kNationalSortName,
                                                             kNationalSortTotal, 254, 254, 254, 254, 254, 254, 254>>> {
    using Base = TPartedInitPane<TShadowPane<TSelCtrlAutomatable<PCardOpenNationalList, TClosePane<CPane>,
                                                                 kNationalSortPosition, kNationalSortName,
                                                                 kNationalSortTotal, 254, 254, 254, 254, 254, 254,
                                                                 254>>>;

public:
    CardOpenNationalDialog();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

    void FillNationCombo();
    void FillPlayerList(std::int32_t teamId);
    // 184 {6, the chosen team}, awaiting 228.
    void Confirm();

    PCardOpenNationalList* List() { return GetChild<PCardOpenNationalList>(kNationalList); }
    std::int32_t ChosenTeam() const { return m_teamId; }
    std::u16string const& ChosenTeamName() const { return m_teamName; }
    // The player the card face shows (0 for a blank face).
    std::uint32_t FacePlayer() const { return m_facePlayer; }

private:
    void ShowFace(std::uint32_t playerId);

    std::u16string m_teamName;
    std::int32_t m_teamId = 0;
    std::uint32_t m_facePlayer = 0;
};

// The card-open tab's opener of the dialog ("CNationalCardDialog") and the
// walk's finder "nationalcard" (a path from the dialog).
void RegisterNationalCardDialog();
