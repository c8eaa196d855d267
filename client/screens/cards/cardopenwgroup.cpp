// The W group card's open dialog.
#include "client/screens/cards/cardopenwgroup.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <string>
#include <utility>

// The first index is the group number, 0 for A to 7 for H, the same order as g_groupNames, and
// each pair is a team id followed by a country id. Moving a row changes the teams listed under a
// letter, but not the byte that Confirm sends for it.
const SWGroupEntry kWGroupTable[kWGroups][kWGroupRows] = {
    {{1111099, 140}, {1001386, 83}, {1001377, 60}, {1001335, 18}},
    {{1001369, 52}, {1001393, 133}, {1000974, 167}, {1001338, 22}},
    {{1001318, 14}, {1001387, 95}, {1111448, 97}, {1001361, 44}},
    {{1001337, 21}, {1001415, 195}, {1110082, 51}, {1111462, 117}},
    {{1105035, 34}, {1001331, 13}, {1001411, 163}, {1001395, 103}},
    {{1001343, 27}, {1001375, 58}, {1111473, 198}, {1001360, 43}},
    {{1001370, 54}, {1111549, 166}, {1111112, 108}, {1001354, 38}},
    {{1001362, 45}, {1001364, 47}, {1111548, 81}, {1111459, 55}},
};

namespace {

// Indexed by group number, in the order of kWGroupTable. The eight texts have to stay distinct,
// because WGroupOfText finds the group again by comparing the shown text.
SLocalizedText g_groupNames[kWGroups] = {u"A조", u"B조", u"C조", u"D조", u"E조", u"F조", u"G조", u"H조"};
SLocalizedText g_instruction(u"W 조별 카드를 사용합니다.\n원하는 조를 선택해주세요.");
SLocalizedText g_caption(u"조 선택");

std::u16string Text(SLocalizedText& t) { return ToU16String(t.GetString()); }

} // namespace

// Columns 1 to 3 equal the child indices of the three sort buttons, so a press on
// kWGroupSortRating (3) orders the list by rating. Renumbering those children means changing these
// cases too.
SSortKey GetSortKey(SWGroupTeamListItem const& item, int column)
{
    switch (column) {
    case 1: return SSortKey(item.teamId);
    case 2: return SSortKey(item.countryName);
    case 3: return SSortKey(item.rating);
    default: return SSortKey(ZXStringW());
    }
}

std::u16string WGroupName(int group)
{
    return group >= 0 && group < kWGroups ? Text(g_groupNames[group]) : std::u16string();
}

// Compares with the names as the string table gives them now, and the first match wins. The 0 for
// no match can't be told from a real match with group A, so a caller that needs to know must test
// the text itself.
int WGroupOfText(std::u16string const& text)
{
    for (int g = 0; g < kWGroups; ++g)
        if (text == WGroupName(g))
            return g;
    return 0;
}

std::vector<SWGroupTeamListItem> WGroupRows(int group, COBPermanentData const* data)
{
    std::vector<SWGroupTeamListItem> rows;
    // A null argument means the published static data. That may be null as well, and then the
    // result is an empty list, as for a group outside 0 to 7.
    if (!data)
        data = COBPermanentData::Published();
    if (!data || group < 0 || group >= kWGroups)
        return rows;
    for (SWGroupEntry const& e : kWGroupTable[group]) {
        OBCountry const* country = data->FindCountry(e.countryId);
        // Both records must exist before a row is made. With the third team of group H absent from
        // the data, group 7 gives three rows, in table order.
        if (!data->FindTeam(e.teamId) || !country)
            continue;
        SWGroupTeamListItem row;
        row.teamId = e.teamId;
        row.countryId = e.countryId;
        row.countryName = country->name;
        row.rating = GetTeamStatTotal(*data, e.teamId, false);
        rows.push_back(row);
    }
    return rows;
}

PCardopenWGroupdlglistItem::PCardopenWGroupdlglistItem()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kWGroupRowFlag});
    for (int k : {int(kWGroupRowCountry), int(kWGroupRowRating)})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
}

// Every record is drawn, the empty one too.
int PCardopenWGroupdlglistItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the record is for this row itself; anything else concerns a child and goes
    // to the base class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The parameter is an integer holding a CTRLDATA pointer, so it is cast back to exactly that
    // type before the dynamic_cast. A null pointer or a record of another type gives null and is
    // left to the base class.
    auto* row = dynamic_cast<SWGroupTeamListItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    if (CPane* flag = GetChildByIndex(kWGroupRowFlag)) {
        ZXStringW path;
        GetWorldCupFlagPath(path, 0, row->countryId);
        flag->SetBkImageFade(ToU16String(path), 0, 0); // a 500 ms fade
    }
    if (auto* t = GetChild<CTxtCtrl>(kWGroupRowCountry))
        t->SetText(ToU16String(row->countryName), 1);
    if (auto* t = GetChild<CTxtCtrl>(kWGroupRowRating))
        t->SetTextInt(row->rating);
    return CInrCtrl::OnChildItemData(id, param);
}

PCardopenWGroupdlglist::PCardopenWGroupdlglist()
{
    // The row number is the child index. Four row panes are enough for a whole group.
    for (int r = 0; r < kWGroupRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PCardopenWGroupdlglistItem(); }, SStaticID {r});
}

CardopenWGroupdlg::CardopenWGroupdlg()
    : Base(kWGroupCardLayout, CPaneMan::PublishedRoot(), 2)
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kWGroupBackground});
    for (int k : {kWGroupSortTeam, kWGroupSortCountry, kWGroupSortRating, kWGroupClose, kWGroupConfirm})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new PCardopenWGroupdlglist(); }, SStaticID {kWGroupList});
    RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {kWGroupCombo});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kWGroupInstruction});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kWGroupCaption});
}

int CardopenWGroupdlg::OnInitialUpdate()
{
    if (auto* t = GetChild<CTxtCtrl>(kWGroupInstruction))
        t->SetText(Text(g_instruction), 1);
    if (auto* t = GetChild<CTxtCtrl>(kWGroupCaption))
        t->SetText(Text(g_caption), 1);
    // The items are added in group order, so an item's index is its group number. SetCurSel then
    // leads to OnChildSelChanged, which fills the team list; it must come after the items are
    // added, or the index check there finds nothing to select.
    if (auto* combo = GetChild<CComboCtrl>(kWGroupCombo)) {
        combo->ResetContent();
        for (int g = 0; g < kWGroups; ++g) combo->AddItem(WGroupName(g), g, 0, 0, u"");
        m_group = 0;
        combo->SetCurSel(0, 1);
    }
    return Base::OnInitialUpdate();
}

int CardopenWGroupdlg::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kWGroupCombo)
        return Base::OnChildSelChanged(id, param);
    auto* combo = GetChild<CComboCtrl>(kWGroupCombo);
    // The item index is the low byte of the parameter. A value of -1 becomes 255, which the size
    // check below turns away while the combo holds its eight items; group and list then stay as
    // they were.
    const int item = static_cast<int>(param & 0xFF);
    if (!combo || item >= static_cast<int>(combo->Items().size()))
        return 1;
    std::u16string const& text = combo->Items()[static_cast<std::size_t>(item)].text;
    if (text.empty())
        return 1;
    // The group sent is the item's index; the teams listed are those of
    // the group the text names (A for none).
    m_group = item;
    const int listed = WGroupOfText(text);
    if (PCardopenWGroupdlglist* list = List()) {
        // The old rows go first, and each new one is a heap copy held by a ZRef, independent of
        // the temporary vector. The refresh comes last so that the panes draw the finished list.
        list->Items().RemoveAll();
        for (SWGroupTeamListItem const& row : WGroupRows(listed))
            list->Items().Add(ZRef<SWGroupTeamListItem>(new SWGroupTeamListItem(row)));
        list->RefreshItems(1);
    }
    LogInfo("[CardopenWGroupdlg] item %d, the teams of group %d listed", item, listed);
    return 1;
}

void CardopenWGroupdlg::Confirm()
{
    CSendPacket p(kWGroupOpenMessage);
    p.WriteU8(kWGroupOpenKind);
    // Groups 0 to 7 go out as 8 to 15: group H is 7 + 8 = 15, so the body is {8, 15}.
    p.WriteU8(static_cast<std::uint8_t>(m_group + kWGroupFirstByte));
    LogInfo("[CardopenWGroupdlg] open group %d", m_group);
    // Names 226 as the awaited answer, with a limit of ten minutes. The dialog stays open here;
    // OnPacket closes it once a card was opened.
    SendPacket(p, kCardOpenResultMessage, kWGroupOpenTimeoutMs);
}

int CardopenWGroupdlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The length check keeps a deeper child with the same first index from counting as the button.
    // Sort headers fall through to the base class, which reorders the list.
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kWGroupConfirm) {
        Confirm();
        return 1;
    }
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kWGroupClose) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool HandleCardOpenResult(SCardOpenAnswer const& answer, CPane* popup)
{
    if (!answer.accepted) {
        ShowMessageBox(answer.text, 1);
        return false;
    }
    LogInfo("[CardOpenResult] kind %u opened: card %u of player %u, grade %u", answer.openType, answer.card.cardId,
            answer.card.playerId, answer.card.grade);
    ShowCardOpenDetail(answer);
    // A null popup is allowed: the detail dialog is still requested and nothing is closed.
    if (popup)
        popup->Close();
    return true;
}

int CardopenWGroupdlg::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may move the read position, so it is put back
    // before the answer is read from its start.
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type != kCardOpenResultMessage)
        return 0;
    SCardOpenAnswer answer;
    if (!ReadCardOpenAnswer(packet, answer)) {
        // The dialog keeps waiting for a whole answer.
        LogError("[CardopenWGroupdlg] the open result ends early");
        return 0;
    }
    // Another open kind is only logged; the answer is still handled like the expected one.
    if (answer.accepted && answer.openType != kWGroupOpenKind)
        LogInfo("[CardopenWGroupdlg] open kind %u is not the W group card's", answer.openType);
    // The result is not needed: an opened card and a refusal both count as a handled packet.
    HandleCardOpenResult(answer, this);
    return 1;
}

void RegisterWGroupCardDialog()
{
    // Lets an input script reach the topmost open dialog of this type, with the argument as the
    // path to follow from it.
    RegisterInputScriptFinder("wgroupcard", [](std::string const& argument) -> CPane* {
        return FollowPopupPath(FindTopmost<CardopenWGroupdlg>(CPaneMan::PublishedRoot(), true), argument);
    });
    RegisterDialogOpener("CWGroupCardDialog", [](SDialogRequest const&) {
        ZRef<CardopenWGroupdlg> dialog = new CardopenWGroupdlg();
        if (!dialog->Create())
            LogError("[CardopenWGroupdlg] the layout did not load");
    });
}
