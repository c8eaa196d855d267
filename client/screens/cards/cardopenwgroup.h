#pragma once
// The W group card's open dialog: the user picks one of the eight groups
// of the world tournament, sees its four national teams and confirms; the
// server opens a card of that group (182 {8, group + 8}, answered by 226)
// and the opened card shows in the card-open detail dialog.
#include "client/core/framework/zxstring.h"
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

class COBPermanentData;
class CInPacket;
struct SCardOpenAnswer;

constexpr char16_t kWGroupCardLayout[] = u"xml\\_cardopenWGroupdlg.xml";
// The W group card's open kind and the first group's byte (A 8 to H 15).
constexpr std::uint8_t kWGroupOpenKind = 8;
constexpr std::uint8_t kWGroupFirstByte = 8;
constexpr std::uint16_t kWGroupOpenMessage = 182;
constexpr std::uint16_t kCardOpenResultMessage = 226;
constexpr int kWGroupOpenTimeoutMs = 600000;
constexpr int kWGroups = 8;
constexpr int kWGroupRows = 4;

// The dialog's children, in layout order.
enum : int {
    kWGroupBackground = 0,
    kWGroupSortTeam = 1,
    kWGroupSortCountry = 2,
    kWGroupSortRating = 3,
    kWGroupList = 4,
    kWGroupCombo = 5,
    kWGroupInstruction = 6,
    kWGroupCaption = 7,
    kWGroupClose = 8,
    kWGroupConfirm = 9,
};
// A row's children: the country's small flag, its name and the side's
// stat total.
enum : int { kWGroupRowFlag = 0, kWGroupRowCountry = 1, kWGroupRowRating = 2 };

// One team of the group as a list row.
struct SWGroupTeamListItem : CTRLDATA {
    std::int32_t teamId = 0;
    std::int32_t countryId = 0;
    ZXStringW countryName;
    std::int32_t rating = 0;
};
// Key 1 the team id, 2 the country's name, 3 the team rating; any other
// an empty text.
SSortKey GetSortKey(SWGroupTeamListItem const& item, int column);
inline bool SameRecord(SWGroupTeamListItem const& a, SWGroupTeamListItem const& b) { return a.teamId == b.teamId; }

// A group's four entries: a team of the static team table and a country of
// the static country table.
struct SWGroupEntry {
    std::int32_t teamId;
    std::int32_t countryId;
};
extern const SWGroupEntry kWGroupTable[kWGroups][kWGroupRows];
// "A조" to "H조" through the string table.
std::u16string WGroupName(int group);
// The group a combo text names; group A for a text that names none.
int WGroupOfText(std::u16string const& text);
// The group's rows: an entry whose team or country the static data lack
// is left out.
std::vector<SWGroupTeamListItem> WGroupRows(int group, COBPermanentData const* data = nullptr);

class PCardopenWGroupdlglistItem : public CInrCtrl {
public:
    PCardopenWGroupdlglistItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PCardopenWGroupdlglist : public TSelCtrl<SWGroupTeamListItem> {
public:
    PCardopenWGroupdlglist();
};

class CardopenWGroupdlg
    : public TInitPane<TShadowPane<TSelCtrlAutomatable<PCardopenWGroupdlglist, TClosePane<CPane>, kWGroupSortTeam,
                                                       kWGroupSortCountry, kWGroupSortRating, 254, 254, 254, 254,
                                                       254, 254, 254>>> {
    using Base = TInitPane<TShadowPane<TSelCtrlAutomatable<PCardopenWGroupdlglist, TClosePane<CPane>, kWGroupSortTeam,
                                                           kWGroupSortCountry, kWGroupSortRating, 254, 254, 254, 254,
                                                           254, 254, 254>>>;

public:
    // Opens over the pane manager's top pane.
    CardopenWGroupdlg();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

    int SelectedGroup() const { return m_group; }
    PCardopenWGroupdlglist* List() { return GetChild<PCardopenWGroupdlglist>(kWGroupList); }
    // The request on confirm: 182 {8, group + 8}, awaiting 226.
    void Confirm();

private:
    std::int32_t m_group = 0;
};

// The card-open result the open popups share (226): the detail dialog of
// the opened card, `popup` closed, and true, on success; the refusal text
// in a box, the popup left open, and false, otherwise.
bool HandleCardOpenResult(SCardOpenAnswer const& answer, CPane* popup);

// The W card tab's opener of the dialog ("CWGroupCardDialog").
void RegisterWGroupCardDialog();
