// The black, W black and legendary question card popups.
#include "client/screens/cards/blackcard.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardlist.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// An explicit table wins; null falls back to the published one. The result can still be null when
// nothing is published, so callers check it before use.
COBPermanentData const* ChooseData(COBPermanentData const* data) { return data ? data : COBPermanentData::Published(); }

// Runs a Korean source string through the localization formatter and hands it back as UTF-16 for
// the controls. Strings with number placeholders call FormatLocalized directly, since this helper
// passes no arguments.
std::u16string Text(char16_t const* source) { return ToU16String(FormatLocalized(source)); }

// Indexed by roster type, 0 to 11. RosterTypeName repeats the bound 12, and so does the browse
// branch of OnChildSelChanged for its own per-category table, so a new type means changing all
// three places.
SLocalizedText g_rosterNames[12] = {u"일반 선수", u"월드컵 선수", u"W 선수", u"전설의 선수", u"오르바 월드 일레븐 선수",
                                    u"", u"", u"", u"", u"", u"2010' 시즌별 선수", u"2011' 시즌별 선수"};

constexpr char16_t kHint[] = u"오른쪽 검색 창에서 원하는 선수를 선택한 다음   <font color='darkgolden'>버튼</font>을 누르세요";
constexpr char16_t kSelectFirst[] = u"오른쪽 창에서 추가할 선수를 먼저 선택하세요.";
constexpr char16_t kNotAllowed[] = u"리스트에 추가할 수 없는 선수입니다.";
constexpr char16_t kTooShort[] = u"두 글자 이상 입력하십시오.";
// League 2080 is never offered in the finder's league combo.
constexpr std::int32_t kHiddenLeague = 2080;

// Key 0 holds the base block. The lookup gives null for a player without one, and both users,
// FillPlayerColumns and GetChoosePlayerColumnKey, test for that.
OBPlayerVarAttrAndPosition const* BaseBlock(OBPlayer const& p) { return p.blocks.Lookup(0); }
// The base block's position code is the player's preferred position: its
// team position is 0 for every player, as the player table loads it.
int BasePosition(OBPlayerVarAttrAndPosition const& block) { return block.block.preferredPosition; }

// A choose-player row's position icon, short and long position name and
// attribute total (shared by the chosen list and the finder).
void FillPlayerColumns(CPane* row, std::int32_t playerId, int icon, int position, int total)
{
    // Each step yields null when the one before it did, so the single test on the block covers a
    // missing table, player or block. In those cases the three columns keep what they showed
    // before.
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(playerId) : nullptr;
    OBPlayerVarAttrAndPosition const* block = p ? BaseBlock(*p) : nullptr;
    if (!block)
        return;
    const int code = BasePosition(*block);
    // The icon's state is one above the value GetPositidaZuri returns: a result of 0 picks state
    // 1, a result of 3 picks state 4.
    if (auto* img = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(icon)))
        img->SetState(GetPositidaZuri(code) + 1);
    if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(position))) {
        // Nation 1 gets its own font size for the short position name; the other nations keep the
        // size the control already has.
        if (GetNationCode() == 1)
            t->SetFontSize(10, 0);
        t->SetText(ToU16String(GetPositionName(code, false)), 1);
        t->SetTooltipText(GetLongPositionName(code));
    }
    // Uses the same sum and the same flag as sort column 3 in GetChoosePlayerColumnKey. Change
    // both together, or rows would be ordered by a number other than the one they show.
    if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(total)))
        t->SetTextInt(SumPlayerStats(block->block, false));
}

// Gives -1 for a null record or one of another type, which keeps those apart from id 0, the mark
// of an empty row.
std::int32_t RowPlayer(CTRLDATA* record)
{
    auto* row = dynamic_cast<SBlackcardItem*>(record);
    return row ? row->playerId : -1;
}

// Passes over a null pane, so callers may hand in the result of a child lookup unchecked.
// ShowHover relies on this for children that only the legendary view registers.
void ShowChild(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

} // namespace

// Gives the value a choose-player row is ordered by: a number for columns 1 and 3, a text for 2, 4
// and 5. The finder's rows also take their team and country text from columns 4 and 5, so a change
// to those keys changes what is displayed. An unknown player or column gives key 0.
SSortKey GetChoosePlayerColumnKey(std::int32_t playerId, int column, COBPermanentData const* data)
{
    data = ChooseData(data);
    OBPlayer const* p = data ? data->FindPlayer(playerId) : nullptr;
    if (!p)
        return SSortKey(0);
    // The block may be null here. Columns 1 and 3 then count as 0, while the name, team and
    // country columns do not need it.
    OBPlayerVarAttrAndPosition const* block = BaseBlock(*p);
    switch (column) {
    case 1: return SSortKey(block ? BasePosition(*block) : 0);
    case 2: return SSortKey(GetPlayerSurname(playerId, data));
    case 3: return SSortKey(block ? static_cast<std::int32_t>(SumPlayerStats(block->block, false)) : 0);
    // The second argument 1 matches the team lookups in SetPlayers and SearchByName, so the team
    // shown in a row is the one the finder files the player under.
    case 4: return SSortKey(GetTeamNameOrCustom(data->FindTeamOfPlayer(playerId, 1), nullptr, data));
    case 5: {
        OBCountry const* c = data->FindCountry(p->nationality);
        // A nationality the country table lacks becomes an empty text, so the key stays a text as
        // for the other rows of this column.
        return SSortKey(c ? c->name : ZXStringW());
    }
    default: return SSortKey(0);
    }
}

// Type -1 is the "all" entry. Its label is also used for the first entry of the league and team
// combos. Numbers outside -1 to 11 give an empty name instead of reading past the table.
std::u16string RosterTypeName(int rosterType)
{
    if (rosterType == -1)
        return Text(u"전체");
    if (rosterType < 0 || rosterType >= 12)
        return u"";
    return ToU16String(g_rosterNames[rosterType].Resolve());
}

// Brings typed text into the form the name search takes: spaces, tabs and line breaks are cut from
// both ends and A to Z become lower case. Inner blanks and letters outside ASCII stay as typed, so
// "  Kim MIN " becomes "kim min".
std::u16string FinderSearchText(std::u16string const& text)
{
    // Both searches fail together, on text that is empty or all blank, so testing the first one
    // alone is enough to keep substr away from npos.
    const auto first = text.find_first_not_of(u" \t\r\n"), last = text.find_last_not_of(u" \t\r\n");
    std::u16string out = first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// One full Hangul syllable or Chinese character is enough to search by; without one, the text
// needs two UTF-16 units. In Korean "가" passes alone as bytes B0 A1, while "a" fails and "ab"
// passes. The text should come trimmed from FinderSearchText, since blanks would count toward the
// two.
bool IsFinderSearchTextLongEnough(std::u16string const& text, int nation)
{
    for (char16_t ch : text) {
        char bytes[4] = {};
        const char16_t wide = ch;
        // Each unit is converted on its own into the code page of the nation, 936 for nation 1 and
        // 949 otherwise. Only a two-byte result can be a letter of the wanted kind, so ASCII drops
        // out at the length test.
        const int n = WideCharToMultiByte(nation == 1 ? 936 : 949, 0, &wide, 1, bytes, 4, nullptr, nullptr);
        if (n != 2)
            continue;
        // A row number plus 0xA0 gives the lead byte, so row 16 is 0xB0, row 40 is 0xC8 and row 87
        // is 0xF7. The bytes are made unsigned first, because a signed char of 0xB0 is negative
        // and would fail every range test.
        const auto lead = static_cast<unsigned char>(bytes[0]), trail = static_cast<unsigned char>(bytes[1]);
        // GB2312's Chinese characters lie in rows 16 to 87; KS X 1001's
        // Hangul syllables in rows 16 to 40 (CP949's extension letters
        // elsewhere do not count).
        const bool wideLetter = nation == 1 ? lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE
                                            : ch >= 0xAC00 && ch <= 0xD7A3 && lead >= 0xB0 && lead <= 0xC8 &&
                                                  trail >= 0xA1 && trail <= 0xFE;
        if (wideLetter)
            return !text.empty();
    }
    return text.size() >= 2;
}

// ================================================================ the finder

PBlackCardRightListitem::PBlackCardRightListitem()
{
    // The ids here must agree with those used in OnChildItemData, and the types as well:
    // FillPlayerColumns casts the icon to CImgCtrl and the texts to CTxtCtrl, and a child of
    // another type leaves its column unfilled without any message.
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kFinderRowButton});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kFinderRowIcon});
    for (int k : {kFinderRowPosition, kFinderRowName, kFinderRowTotal, kFinderRowTeam, kFinderRowCountry})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
}

// Fills the row from one list record. A null id means the record is for this row itself; anything
// addressed to a child goes on to the base class, as does a record that is not an SBlackcardItem.
int PBlackCardRightListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer is turned back into a CTRLDATA pointer first and narrowed by dynamic_cast inside
    // RowPlayer, so a record of another type comes out as -1 rather than being misread.
    const std::int32_t playerId = RowPlayer(reinterpret_cast<CTRLDATA*>(param));
    if (playerId < 0)
        return CInrCtrl::OnChildItemData(id, param);
    // Id 0 stands for a row with no player. It is hidden, and the branch for a real player shows
    // it again when the page fills up.
    if (playerId == 0) {
        ShowChild(this, false);
        return 1;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data || !data->FindPlayer(playerId))
        return 1;
    ShowChild(this, true);
    FillPlayerColumns(this, playerId, kFinderRowIcon, kFinderRowPosition, kFinderRowTotal);
    if (auto* t = GetChild<CTxtCtrl>(kFinderRowName))
        t->SetText(ToU16String(GetPlayerNameWithIcon(playerId, data)), 1);
    if (auto* t = GetChild<CTxtCtrl>(kFinderRowTeam))
        t->SetText(ToU16String(GetChoosePlayerColumnKey(playerId, 4, data).text), 1);
    if (auto* t = GetChild<CTxtCtrl>(kFinderRowCountry))
        t->SetText(ToU16String(GetChoosePlayerColumnKey(playerId, 5, data).text), 1);
    // Remembered for OnChildDblClicked, which gets no record of its own and opens the details of
    // this player.
    m_playerId = playerId;
    return 1;
}

int PBlackCardRightListitem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    // The id is above 0 only once a player has been put into this row; before that the double
    // click is left to the base class.
    if (m_playerId > 0) {
        OpenPlayerDetailGraph(static_cast<std::uint32_t>(m_playerId), 0, 0);
        return 1;
    }
    return CInrCtrl::OnChildDblClicked(id, param);
}

PBlackCardRightList::PBlackCardRightList()
{
    // Row panes are numbered from 0 within the page. OnChildMouseEnter depends on that when it
    // adds the row number to the list's first index to find the record.
    for (int r = 0; r < kFinderRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PBlackCardRightListitem(); }, SStaticID {r});
}

// The finder fills its list in two ways. While browsing, the roster type, league and team combos
// walk the static tables down to one team's squad. After a name search, the same combos narrow the
// found players through m_index. SetPlayers records which way is in force in m_mode, and
// OnChildSelChanged branches on it.
PBlackcardRightView::PBlackcardRightView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kFinderFace});
    // The element type is spelled out so that the braces form one list of int; a bare list whose
    // elements differ in type would not deduce.
    for (int k : std::initializer_list<int> {1, 2, 3, 4, 5, kFinderSearch, kFinderReset})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new PBlackCardRightList(); }, SStaticID {kFinderList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kFinderPager});
    for (int k : {8, 9, 12, 13})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
    for (int k : {kFinderRosterCombo, kFinderLeagueCombo, kFinderTeamCombo})
        RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new CEditCtrl(); }, SStaticID {kFinderEdit});
}

// Gives the ids of every record in list order, not just those on the page shown. Without a list
// pane the result is empty.
std::vector<std::int32_t> PBlackcardRightView::Listed()
{
    std::vector<std::int32_t> ids;
    if (PBlackCardRightList* list = List())
        for (auto const& r : list->Items()) ids.push_back(r->playerId);
    return ids;
}

// The id is stored before the face pane is looked up, so m_facePlayer is right even when the
// layout has no face.
void PBlackcardRightView::ShowFace(std::uint32_t playerId)
{
    m_facePlayer = playerId;
    if (auto* face = GetChild<PCardPlayer>(kFinderFace))
        face->SetCard(playerId, 0, 1);
}

// Puts the finder in its starting state: empty team and league choices, then the roster types this
// card type allows. It needs allowedKinds to be set already, which the popup does through SetType.
// The reset button runs it again, so it has to stay repeatable.
int PBlackcardRightView::OnInitialUpdate()
{
    FillTeamCombo({});
    FillLeagueCombo({});
    FillRosterTypeCombo(allowedKinds);
    if (auto* edit = GetChild<CEditCtrl>(kFinderEdit))
        edit->SetText(u"", 0);
    return Base::OnInitialUpdate();
}

// Each entry carries its roster type as data, which GetSelectedRosterType hands back to the
// selection handler.
void PBlackcardRightView::FillRosterTypeCombo(std::vector<std::int32_t> const& kinds)
{
    auto* combo = GetChild<CComboCtrl>(kFinderRosterCombo);
    if (!combo)
        return;
    // A refill selects its first entry anew, also when it reads as before.
    combo->ResetContent();
    combo->SetCurSel(-1, 0);
    // A single kind needs no "all" entry and is itself selected. Kinds {2} give just that type,
    // {0, 1} give "all", 0 and 1, and an empty list gives "all" alone.
    if (kinds.size() != 1)
        combo->AddItem(RosterTypeName(-1), -1, 0, 0, u"");
    for (std::int32_t k : kinds) combo->AddItem(RosterTypeName(k), k, 0, 0, u"");
    combo->SetCurSel(0, 1);
}

void PBlackcardRightView::FillLeagueCombo(std::vector<std::int32_t> const& leagues)
{
    auto* combo = GetChild<CComboCtrl>(kFinderLeagueCombo);
    if (!combo)
        return;
    COBPermanentData const* data = COBPermanentData::Published();
    // A refill selects its first entry anew, also when it reads as before.
    combo->ResetContent();
    combo->SetCurSel(-1, 0);
    // The count includes the hidden league, which is dropped further down. Leagues {5, 2080}
    // therefore give "all" and league 5, not league 5 alone.
    if (leagues.size() != 1)
        combo->AddItem(RosterTypeName(-1), -1, 0, 0, u"");
    for (std::int32_t id : leagues) {
        if (id == kHiddenLeague)
            continue;
        // League 0 is the group of teams without a league and has a fixed label. Other names come
        // from the static data, and the label is empty while no table is published.
        combo->AddItem(id == 0 ? Text(u"무소속") : data ? ToU16String(data->GetLeagueName(id)) : std::u16string(), id, 0,
                       0, u"");
    }
    combo->SetCurSel(0, 1);
}

void PBlackcardRightView::FillTeamCombo(std::vector<std::int32_t> const& teams)
{
    auto* combo = GetChild<CComboCtrl>(kFinderTeamCombo);
    if (!combo)
        return;
    COBPermanentData const* data = COBPermanentData::Published();
    // A refill selects its first entry anew, also when it reads as before.
    combo->ResetContent();
    combo->SetCurSel(-1, 0);
    // The "all" entry carries 0 here, unlike the -1 of the other two combos, and is present for
    // any number of teams. SetPlayers files no player under team 0, so FilterPlayers finds no
    // match for it and takes the whole league.
    combo->AddItem(RosterTypeName(-1), 0, 0, 0, u"");
    for (std::int32_t id : teams)
        combo->AddItem(data ? ToU16String(data->GetTeamName(id)) : std::u16string(), id, 0, 0, u"");
    combo->SetCurSel(0, 0);
}

// Gives the data of the selected entry, or -1 without a combo, without a selection or with an
// index past the entries. For roster type and league, -1 is also the value of "all", so having
// nothing selected there acts like having everything selected.
int PBlackcardRightView::SelectedValue(int child)
{
    auto* combo = GetChild<CComboCtrl>(child);
    if (!combo || combo->GetCurSel() < 0 || combo->GetCurSel() >= static_cast<int>(combo->Items().size()))
        return -1;
    return combo->Items()[static_cast<std::size_t>(combo->GetCurSel())].data;
}
int PBlackcardRightView::GetSelectedRosterType() { return SelectedValue(kFinderRosterCombo); }
int PBlackcardRightView::GetSelectedLeague() { return SelectedValue(kFinderLeagueCombo); }
int PBlackcardRightView::GetSelectedTeam() { return SelectedValue(kFinderTeamCombo); }

// Gives 0 when nothing usable is selected, which the add button takes as a prompt to pick a player
// first. With a first index of 10 and row 3 selected, the result is the player of record 13.
std::int32_t PBlackcardRightView::GetSelectedPlayerId()
{
    PBlackCardRightList* list = List();
    if (!list)
        return 0;
    // The selection is a row of the page shown.
    const int sel = list->GetCurSel() < 0 ? -1 : list->GetFirstIndex() + list->GetCurSel();
    return sel >= 0 && sel < list->ItemCount() ? list->Items()[sel]->playerId : 0;
}

// Replaces the whole list and sets how the combos act from now on. The old index goes in every
// mode and is rebuilt only for a search, where FilterPlayers and the Collect methods read it.
void PBlackcardRightView::SetPlayers(std::vector<std::int32_t> const& ids, int mode)
{
    // Clears the face before the refill. ShowFirstFace leaves it alone when the new list is empty,
    // so without this the last player of the old list would stay on display.
    ShowFace(0);
    PBlackCardRightList* list = List();
    if (list)
        list->Items().RemoveAll();
    m_index.clear();
    m_mode = mode;
    COBPermanentData const* data = COBPermanentData::Published();
    for (std::int32_t id : ids) {
        auto* row = new SBlackcardItem();
        row->playerId = id;
        if (list)
            list->Items().Add(ZRef<SBlackcardItem>(row));
        if (mode != kModeSearch || !data)
            continue;
        // Team 0 means the player has no team. Such a player is listed but not indexed, and
        // neither is one whose league has no record, so a filter by roster type does not reach
        // them.
        const std::int32_t team = data->FindTeamOfPlayer(id, 1);
        const std::int32_t league = team ? data->FindLeagueOfTeam(team) : 0;
        OBLeague const* record = team ? data->FindLeague(league) : nullptr;
        // The index runs from category through league and team to player ids: player 7 of team 30,
        // in league 4 of category 2, is filed at [2][4][30]. The category is the same number the
        // roster type combo carries.
        if (record)
            m_index[record->category][league][team].push_back(id);
    }
    if (list)
        list->RefreshItems(0);
    // The unfiltered list is kept so that FilterPlayers can return to it when the roster type is
    // set back to "all".
    m_ids = ids;
    ShowFirstFace();
    UpdateAll();
}

// Narrows the found players by the three combo values. A value with no match at its level takes
// everything on that level. With players 7 and 8 in teams 30 and 31 of league 4, category 2, the
// filter (2, 4, 30) gives 7, (2, 4, 0) gives both, (2, -1, 0) gives every league of category 2,
// and type -1 gives the full result.
void PBlackcardRightView::FilterPlayers(int rosterType, int league, int team)
{
    // Browsing has no index to filter by; there the list comes straight from a team's squad.
    if (m_mode != kModeSearch)
        return;
    PBlackCardRightList* list = List();
    if (!list)
        return;
    std::vector<std::int32_t> ids;
    auto type = m_index.find(rosterType);
    if (type == m_index.end()) {
        ids = m_ids;
    } else {
        auto l = type->second.find(league);
        if (l == type->second.end()) {
            for (auto const& lt : type->second)
                for (auto const& t : lt.second) ids.insert(ids.end(), t.second.begin(), t.second.end());
        } else {
            auto t = l->second.find(team);
            if (t != l->second.end())
                ids = t->second;
            else
                for (auto const& each : l->second) ids.insert(ids.end(), each.second.begin(), each.second.end());
        }
    }
    // Only the rows are replaced. m_ids and m_index keep the full search result, so each filter
    // starts from everything found and a choice can be widened again.
    list->Items().RemoveAll();
    for (std::int32_t id : ids) {
        auto* row = new SBlackcardItem();
        row->playerId = id;
        // The list holds each record through a ZRef, so emptying the list gives up its hold on the
        // rows without a delete here.
        list->Items().Add(ZRef<SBlackcardItem>(row));
    }
    list->RefreshItems(1);
    ShowFirstFace();
}

// Gives the leagues that hold at least one found player of this roster type. For "all", or a type
// not found, the result is empty, and the league combo is then left with its "all" entry.
std::vector<std::int32_t> PBlackcardRightView::CollectLeagues(int rosterType) const
{
    std::vector<std::int32_t> out;
    auto type = m_index.find(rosterType);
    if (type != m_index.end())
        for (auto const& l : type->second) out.push_back(l.first);
    return out;
}

// Gives the teams with found players in one league. An unmatched type or league gives an empty
// list, so the team combo offers teams only after a particular league is chosen.
std::vector<std::int32_t> PBlackcardRightView::CollectTeams(int rosterType, int league) const
{
    std::vector<std::int32_t> out;
    auto type = m_index.find(rosterType);
    if (type == m_index.end())
        return out;
    auto l = type->second.find(league);
    if (l != type->second.end())
        for (auto const& t : l->second) out.push_back(t.first);
    return out;
}

// A change in one combo refills those below it and leaves those above: roster type resets league
// and team, league resets team, and team changes just the list. Any mode other than kModeSearch
// takes the browsing branches.
int PBlackcardRightView::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // A path of one step is a direct child of the finder, such as a combo. Deeper paths come from
    // inside a child and belong to the base class.
    if (CPaneID::Length(id) != 1)
        return Base::OnChildSelChanged(id, param);
    const int child = CPaneID::GetIndex(id, 0);
    COBPermanentData const* data = COBPermanentData::Published();
    const int type = GetSelectedRosterType();
    if (child == kFinderRosterCombo) {
        // The team choices belong to the league chosen before, so they go as soon as the roster
        // type changes.
        FillTeamCombo({});
        if (m_mode == kModeSearch) {
            FillLeagueCombo(CollectLeagues(type));
            FilterPlayers(type, 0, 0);
        } else {
            std::vector<std::int32_t> leagues;
            // The bounds keep -1, the "all" entry, away from the per-category table. Browsing
            // under "all" therefore offers no particular leagues.
            if (type >= 0 && type < 12 && data)
                for (std::int32_t l : data->m_leaguesByCategory[type]) leagues.push_back(l);
            FillLeagueCombo(leagues);
            // Nothing is listed at this point; while browsing, players appear once a team is
            // picked.
            SetPlayers({}, kModeBrowse);
        }
        return 1;
    }
    if (child == kFinderLeagueCombo) {
        const int league = GetSelectedLeague();
        if (m_mode == kModeSearch) {
            FillTeamCombo(CollectTeams(type, league));
            FilterPlayers(type, league, 0);
        } else if (league == -1) {
            FillTeamCombo({});
            SetPlayers({}, kModeBrowse);
        } else if (OBLeague const* record = data ? data->FindLeague(league) : nullptr) {
            // A league brings in its teams but no players. Their squad is loaded by the team
            // branch below.
            FillTeamCombo(std::vector<std::int32_t>(record->teams.begin(), record->teams.end()));
        }
        return 1;
    }
    if (child == kFinderTeamCombo) {
        const int team = GetSelectedTeam();
        if (m_mode == kModeSearch) {
            FilterPlayers(type, GetSelectedLeague(), team);
        } else if (team == -1) {
            SetPlayers({}, kModeBrowse);
        } else if (OBTeam const* record = data ? data->FindTeam(team) : nullptr) {
            // Browsing lists the whole squad without a class check. Whether a player may go on the
            // card is decided by MayAdd when the add button is pressed.
            SetPlayers(std::vector<std::int32_t>(record->squad.begin(), record->squad.end()), kModeBrowse);
            LogInfo("[PBlackcardRightView] team %d: %d players", team, record->squad.GetCount());
        }
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

// Runs the typed name through the static player table and lists the hits this card type allows.
// Both the search button and the enter key in the edit field come here.
void PBlackcardRightView::SearchByName()
{
    auto* edit = GetChild<CEditCtrl>(kFinderEdit);
    // An empty field does nothing and shows no message. A field holding just blanks gets past this
    // test, is trimmed to nothing below and brings up the message about too short a text.
    if (!edit || edit->GetText().empty())
        return;
    const std::u16string text = FinderSearchText(edit->GetText());
    if (!IsFinderSearchTextLongEnough(text, GetNationCode())) {
        ShowMessageBox(Text(kTooShort), 1);
        return;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return;
    ZArray<std::int32_t> found;
    data->SearchPlayersByName(text, found);
    std::vector<std::int32_t> kept;
    for (std::int32_t id : found) {
        OBPlayer const* p = data->FindPlayer(id);
        // A player without a team is left out, since the finder arranges its hits by team and
        // league.
        if (!p || !data->FindTeamOfPlayer(id, 1))
            continue;
        // A record with all three name fields empty would show as a nameless row, so it is skipped
        // even when the search returns it.
        if (p->firstName.IsEmpty() && p->lastName.IsEmpty() && p->displayName.IsEmpty())
            continue;
        if (AllowsKind(p->playerClass))
            kept.push_back(id);
    }
    // Has to come before the combos are filled: it switches to search mode and builds m_index,
    // from which the roster types below are read.
    SetPlayers(kept, kModeSearch);
    LogInfo("[PBlackcardRightView] name search: %zu players", kept.size());
    FillTeamCombo({});
    FillLeagueCombo({});
    std::vector<std::int32_t> types;
    for (auto const& t : m_index) types.push_back(t.first);
    // Offers just the categories that occur among the hits. Hits from one category give that entry
    // alone; hits from several get "all" in front.
    FillRosterTypeCombo(types);
}

int PBlackcardRightView::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kFinderEdit) {
        SearchByName();
        return 1;
    }
    return Base::OnChildEditEnter(id, param);
}

int PBlackcardRightView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kFinderSearch)
        SearchByName();
    else if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kFinderReset) {
        // The list, the index and the search mode are dropped before the combos are refilled, so
        // any selection handled after this point is treated as browsing and not as a filter on the
        // old result.
        SetPlayers({}, kModeInitial);
        OnInitialUpdate();
    }
    return Base::OnChildBtnClicked(id, param);
}

int PBlackcardRightView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PBlackCardRightList* list = List();
    // The path is the list, then the row, then perhaps a child of the row. Accepting two steps or
    // more keeps the face in step with the pointer over any part of a row.
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kFinderList) {
        // The row number counts from the top of the page, so row 3 on a page starting at record 10
        // is record 13. The bounds test below covers rows past the end of a short last page.
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount())
            ShowFace(static_cast<std::uint32_t>(list->Items()[item]->playerId));
    }
    return Base::OnChildMouseEnter(id, param);
}

void PBlackcardRightView::ShowFirstFace()
{
    // The first row's record shows on the face.
    PBlackCardRightList* list = List();
    // An empty list, or a page starting past the end, leaves the face as it is.
    if (list && list->ItemCount() > list->GetFirstIndex())
        ShowFace(static_cast<std::uint32_t>(list->Items()[list->GetFirstIndex()]->playerId));
}

// ================================================================ the chosen list

PBlackcardLeftListitem::PBlackcardLeftListitem()
{
    for (int k : std::initializer_list<int> {0, kChosenRowNumber, kChosenRowPosition, kChosenRowName, kChosenRowTotal})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
    for (int k : std::initializer_list<int> {2, kChosenRowRemove})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kChosenRowIcon});
}

// Fills a chosen row from its record, with the same meaning of a null id and of player 0 as in the
// finder's rows. A filled row still passes the record to the base class, where the finder's row
// reports it as handled.
int PBlackcardLeftListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SBlackcardItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    if (row->playerId == 0) {
        ShowChild(this, false);
        return 1;
    }
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data || !data->FindPlayer(row->playerId))
        return 1;
    ShowChild(this, true);
    // The number comes from the record, where RefreshChosenList put it, and not from the row's
    // place on the page, so numbering runs on across pages.
    if (auto* t = GetChild<CTxtCtrl>(kChosenRowNumber))
        t->SetTextInt(row->rowNumber);
    FillPlayerColumns(this, row->playerId, kChosenRowIcon, kChosenRowPosition, kChosenRowTotal);
    if (auto* t = GetChild<CTxtCtrl>(kChosenRowName))
        t->SetText(ToU16String(GetPlayerNameWithIcon(row->playerId, data)), 1);
    m_playerId = row->playerId;
    return CInrCtrl::OnChildItemData(id, param);
}

// The row count is a parameter because the two layouts differ: 10 rows for the black cards, 9 for
// the legendary card.
PBlackcardLeftList::PBlackcardLeftList(int rows)
{
    for (int r = 0; r < rows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PBlackcardLeftListitem(); }, SStaticID {r});
}

// The base class turns the page first, because SetPageText reads the current page back from the
// list. Under a parent of another type the page turns and no text is updated.
void PBlackcardLeftList::NextPage()
{
    TChoosePlayerSelCtrl<SBlackcardItem>::NextPage();
    if (auto* view = dynamic_cast<PBlackcardLeftView*>(GetParent()))
        view->SetPageText();
}

void PBlackcardLeftList::PrevPage()
{
    TChoosePlayerSelCtrl<SBlackcardItem>::PrevPage();
    if (auto* view = dynamic_cast<PBlackcardLeftView*>(GetParent()))
        view->SetPageText();
}

// Shows the players chosen for the card. Buttons here do not touch the selection themselves:
// SendList asks the server, OnPacket applies the answer to the pool, and RefreshChosenList
// rebuilds the rows from the pool. A change that is refused or unanswered therefore leaves the
// rows as they were.
PBlackcardLeftView::PBlackcardLeftView()
{
    for (int k : {kChosenBackdrop, kChosenIllustration, kChosenComplete})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {k});
    for (int k : {kChosenNote, kChosenExplanation, kChosenPageText, kChosenCount})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kChosenFace});
    RegisterChildCreator([]() -> CPane* { return new PBlackcardLeftList(10); }, SStaticID {kChosenList});
    for (int k : std::initializer_list<int> {6, 7, 8, kChosenPrev, kChosenNext, kChosenResetButton, kChosenConfirm})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
}

// Makes the pool for the current card type on first use and returns the same one afterwards.
// cardType must be set before the first call, as it both selects the pool and is passed to its
// constructor.
CBlackCardPool& PBlackcardLeftView::Pool()
{
    std::unique_ptr<CBlackCardPool>& pool = m_pools[cardType];
    if (!pool)
        pool = std::make_unique<CBlackCardPool>(cardType);
    return *pool;
}

std::vector<std::int32_t> PBlackcardLeftView::Listed()
{
    std::vector<std::int32_t> ids;
    if (PBlackcardLeftList* list = List())
        for (auto const& r : list->Items()) ids.push_back(r->playerId);
    return ids;
}

// Fills in the help texts, with type 1 as the W black card and any other type as the black card.
// The maximum is passed once for each %d, so the argument count has to follow any change in the
// wording.
void PBlackcardLeftView::SetTexts()
{
    const int max = QuestionCardMaximum(cardType);
    if (cardType == 1) {
        if (auto* t = GetChild<CTxtCtrl>(kChosenExplanation))
            t->SetText(ToU16String(FormatLocalized(
                           u"<font color='lightblue' height='14'>W 블랙 물음표카드</font>는 \n내가 원하는 선수 %d명을 "
                           u"선택하고, 그 선수 중에 한 명의 유니폼 카드를 받을 수 있는 아이템입니다. 원하는 W 선수 "
                           u"%d명을 선택 해 주세요. <font color='green'>(인지도가 높은 %d명이 기본적으로 선택되어 "
                           u"있습니다.)</font>",
                           max, max, max)),
                       1);
        if (CPane* b = GetChildByIndex(kChosenResetButton))
            b->SetTooltipText(ToU16String(FormatLocalized(u"인지도가 높은 %d명이 선택되도록 초기화합니다.", max)));
        // The illustration is set for type 1 alone; the other branch leaves the image the view
        // already has.
        if (CPane* img = GetChildByIndex(kChosenIllustration))
            img->SetBkImage(u"item\\questioncard_black\\wblack_question_card.tga", 0, 0);
    } else {
        if (auto* t = GetChild<CTxtCtrl>(kChosenExplanation))
            t->SetText(ToU16String(FormatLocalized(
                           u"<font color='lightblue' height='14'>블랙 물음표카드</font>는 \n내가 원하는 선수 %d명을 "
                           u"선택하고, 그 선수 중에 한 명의 유니폼 카드를 받을 수 있는 아이템입니다. 원하시는 선수 "
                           u"%d명을 선택 해 주세요. <font color='green'>(전일 평균거래가 상위 %d명이 기본적으로 "
                           u"선택되어 있습니다.)</font>",
                           max, max, max)),
                       1);
        if (CPane* b = GetChildByIndex(kChosenResetButton))
            b->SetTooltipText(Text(u"경매장 전일 평균거래가 상위 30명이 선택되도록 초기화합니다."));
    }
    if (auto* t = GetChild<CTxtCtrl>(kChosenNote))
        t->SetText(ToU16String(FormatLocalized(u"선택한 %d명의 선수 리스트는 일주일간 보존됩니다.\n구입 후 일주일이 "
                                               u"지나면 선택했던 리스트는 지워집니다.",
                                               max)),
                   1);
}

// Sends one list request: card type, sub code and, for add and remove, the player id in four
// bytes. Get and reset end after the two leading bytes. With awaited set, the expected answer type
// and a timeout go along; otherwise both are 0.
void PBlackcardLeftView::SendList(std::uint8_t sub, std::int32_t playerId, bool awaited)
{
    CSendPacket p(kChosenListRequest);
    p.WriteU8(static_cast<std::uint8_t>(cardType));
    p.WriteU8(sub);
    // The length of the packet depends on the sub code, so a new code that carries a player has to
    // be named here.
    if (sub == kChosenAdd || sub == kChosenRemove)
        p.WriteU32(static_cast<std::uint32_t>(playerId));
    LogInfo("[PBlackcardLeftView] 199 {%d, %u, %d}", cardType, sub, playerId);
    SendPacket(p, awaited ? kChosenListAnswer : 0, awaited ? kQuestionCardTimeoutMs : 0);
}

int PBlackcardLeftView::OnInitialUpdate()
{
    SetTexts();
    ShowHover(false, false);
    // The list starts out unfilled. Its rows appear when OnPacket receives the answer to this
    // request.
    SendList(kChosenGet, 0, false);
    return CInrCtrl::OnInitialUpdate();
}

void PBlackcardLeftView::SetPageText()
{
    PBlackcardLeftList* list = List();
    if (auto* t = GetChild<CTxtCtrl>(kChosenPageText); t && list)
        t->SetText(ToU16String(
                       FormatLocalized(u"<font color='red'>%d</font> / %d", list->GetPage() + 1, list->GetPageCount())),
                   1);
}

// Rebuilds the rows, the count and the completion image from the pool. It is called after each
// accepted answer, so the pool must be up to date first.
void PBlackcardLeftView::RefreshChosenList()
{
    PBlackcardLeftList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    ZList<std::int32_t> ids;
    Pool().CopySelection(ids);
    std::vector<std::int32_t> order;
    for (std::int32_t id : ids) order.push_back(id);
    // Rows are numbered after the reversal, so number 1 goes to whichever player is on top. A pool
    // holding 5, 9, 12 shows 12 as 1, 9 as 2 and 5 as 3 when NewestFirst holds, and 5 as 1
    // otherwise.
    if (NewestFirst())
        std::reverse(order.begin(), order.end());
    std::int32_t number = 1;
    for (std::int32_t id : order) {
        auto* row = new SBlackcardItem();
        row->playerId = id;
        row->rowNumber = number++;
        list->Items().Add(ZRef<SBlackcardItem>(row));
    }
    list->RefreshItems(1);
    // Follows the refresh because the text shows the list's page number and page count.
    SetPageText();
    const int count = static_cast<int>(order.size()), max = Pool().Capacity();
    if (auto* t = GetChild<CTxtCtrl>(kChosenCount))
        t->SetText(ToU16String(FormatLocalized(u"%d/%d", count, max)), 1);
    if (auto* img = GetChild<CImgCtrl>(kChosenComplete))
        img->SetState(count == max ? 0 : 1);
    LogInfo("[PBlackcardLeftView] card type %d: %d of %d chosen", cardType, count, max);
}

int PBlackcardLeftView::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may read from it. Going back to the saved position
    // lets this method parse from the same start; without that, the fields below would be read
    // from wherever the base stopped.
    const std::uint32_t start = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type != kChosenListAnswer)
        return 0;
    // The leading byte is read just to step over it; the sub code that decides the rest of the
    // layout comes second.
    packet.ReadU8();
    const std::uint8_t sub = packet.ReadU8();
    if (sub == kChosenAdd || sub == kChosenRemove) {
        const auto playerId = static_cast<std::int32_t>(packet.ReadU32());
        const int result = packet.ReadU8();
        // A result other than 0 is a refusal. It is shown as a message, and the pool and rows stay
        // unchanged.
        if (result != 0) {
            ShowMessageBox(GetQuestionCardResultText(result, Pool().Capacity()), 1);
        } else {
            // The pool's own checks may still keep the change out; that
            // shows nothing.
            if (sub == kChosenAdd)
                Pool().AddPlayer(playerId);
            else
                Pool().RemovePlayer(playerId);
            RefreshChosenList();
        }
    } else if (sub == kChosenGet || sub == kChosenReset) {
        Pool().ReadSelection(packet);
        RefreshChosenList();
        // An empty stored selection is replaced by asking for the default one. This is done only
        // after a get: if the answer to a reset were empty too, asking again would repeat without
        // end.
        if (sub == kChosenGet && Pool().ValidateSelection() == CBlackCardPool::kEmpty)
            SendList(kChosenReset, 0, true);
    }
    return 1;
}

// Sends the request that opens the card. Type 0 uses packet 180 with code 6 and waits for 224; the
// other types use 182 with two bytes of 1 and wait for 226. It goes out through the popup and not
// through this view.
void PBlackcardLeftView::SendOpen(CPane* popup)
{
    if (!dynamic_cast<PBlackCard*>(popup))
        return;
    if (cardType == 0) {
        CSendPacket p(180);
        p.WriteU8(6);
        popup->SendPacket(p, 224, kQuestionCardTimeoutMs);
    } else {
        CSendPacket p(182);
        p.WriteU8(1);
        p.WriteU8(1);
        popup->SendPacket(p, 226, kQuestionCardTimeoutMs);
    }
    LogInfo("[PBlackcardLeftView] card type %d opened", cardType);
}

int PBlackcardLeftView::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int len = CPaneID::Length(id);
    const int child = len >= 1 ? CPaneID::GetIndex(id, 0) : -1;
    if (len == 1 && child == kChosenConfirm) {
        // The selection is checked here before the popup closes, so an incomplete one leaves the
        // popup open with a message and sends nothing. Code 0 means it may be used.
        const int code = Pool().ValidateSelection();
        if (code != 0) {
            ShowMessageBox(GetQuestionCardResultText(code, Pool().Capacity()), 1);
            return 1;
        }
        // Closing the popup lets go of this view too: both are held until
        // the open request is out.
        ZRef<CPane> self(this), popup(GetParent());
        if (popup) {
            popup->Close();
            SendOpen(popup.get());
        }
        // An open that went out is not kept from the panes above.
        return 0;
    }
    PBlackcardLeftList* list = List();
    if (len == 1 && (child == kChosenPrev || child == kChosenNext)) {
        if (list)
            child == kChosenPrev ? list->PrevPage() : list->NextPage();
        return 0;
    }
    if (len == 1 && child >= kChosenSortFirst && child < kChosenSortFirst + 3) {
        // The three sort buttons have consecutive ids, and columns count from 1: the first button
        // sorts by column 1, the third by column 3.
        if (list)
            list->SortByColumn(child - kChosenSortFirst + 1);
        return 0;
    }
    if (len == 1 && child == kChosenResetButton) {
        // A reset waits for its answer, unlike a remove, and the rows are replaced when that
        // answer comes.
        SendList(kChosenReset, 0, true);
        return 1;
    }
    // The path has three steps: the list, the row on the page, and the remove button inside the
    // row.
    if (len == 3 && child == kChosenList && CPaneID::GetIndex(id, 2) == kChosenRowRemove && list) {
        // The player is taken from the row pane itself, so the page-relative row number is right
        // here without adding the list's first index.
        if (auto* row = dynamic_cast<PBlackcardLeftListitem*>(list->GetChildByIndex(CPaneID::GetIndex(id, 1)))) {
            SendList(kChosenRemove, row->PlayerId(), false);
            return 1;
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// Switches between three looks. With both flags false, the illustration and explanation show. With
// row set, the face, backdrop and note take their place. With description set, those three show
// along with the legendary description.
void PBlackcardLeftView::ShowHover(bool row, bool description)
{
    const bool card = row || description;
    ShowChild(GetChildByIndex(kChosenIllustration), !card);
    ShowChild(GetChildByIndex(kChosenExplanation), !card);
    for (int k : {kChosenFace, kChosenBackdrop, kChosenNote}) ShowChild(GetChildByIndex(k), card);
    // Plain black card views register no creators for these two children; ShowChild passes over a
    // missing pane.
    for (int k : {kLegendaryDescImage, kLegendaryDescText}) ShowChild(GetChildByIndex(k), description);
}

int PBlackcardLeftView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PBlackcardLeftList* list = List();
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kChosenList) {
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        // The record is checked before the look changes, so pointing at a row with no player
        // leaves the illustration in place.
        if (item >= 0 && item < list->ItemCount()) {
            ShowHover(true, false);
            m_facePlayer = static_cast<std::uint32_t>(list->Items()[item]->playerId);
            if (auto* face = GetChild<PCardPlayer>(kChosenFace))
                face->SetCard(m_facePlayer, 0, 1);
        }
    }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

// Leaving a row or the description button brings back the illustration and explanation, undoing
// either of the other two looks.
int PBlackcardLeftView::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kChosenList)
        ShowHover(false, false);
    else if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kLegendaryDescButton)
        ShowHover(false, false);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

PLegendaryCardLeftView::PLegendaryCardLeftView()
{
    // The legendary card is type 2. The base constructor has already run by now, so its creators
    // are registered first and the ones below follow.
    SetType(2);
    // Uses the same id as the list the base constructor registers, with 9 rows instead of 10.
    RegisterChildCreator([]() -> CPane* { return new PBlackcardLeftList(9); }, SStaticID {kChosenList});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kLegendaryDescButton});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kLegendaryDescImage});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kLegendaryDescText});
}

// The count of 30 and the 10% chance are written into these texts, unlike the black card's, which
// take the maximum from QuestionCardMaximum. A changed limit has to be edited here by hand.
void PLegendaryCardLeftView::SetTexts()
{
    if (auto* t = GetChild<CTxtCtrl>(kChosenExplanation))
        t->SetText(Text(u"<font color='lightblue' height='14'>전설의 선수 물음표 카드</font>에서는\n여러 전설의 선수들과 내가 "
                        u"선택한 30명의 선수들 중 한 명의 유니폼 카드를 받을 수 있는 아이템입니다. 원하는 선수 30명을 "
                        u"선택 해 주세요. <font color='green'>(기본적으로 경매장 시세 상위 30명과 임의의 전설의 선수가 "
                        u"선택되어 있어, 전설의 선수는 따로 선택할 필요가 없습니다.)</font>"),
                   1);
    if (auto* t = GetChild<CTxtCtrl>(kLegendaryDescText))
        t->SetText(Text(u"<font color='lightblue' height='14'>전설의 선수 물음표 카드</font>에서는\n10%의 확률로 게임 내 "
                        u"등장하는 여러 <font color='green'>전설의 선수</font> 중 한 명의 유니폼 카드를 획득할 수 "
                        u"있습니다.전설의 선수들은 뛰어난 초기 능력치를 지닐 뿐 아니라, 다른 선수들이 가진 성장의 한계를 "
                        u"넘어 더 많이 성장할 수 있습니다."),
                   1);
    if (auto* t = GetChild<CTxtCtrl>(kChosenNote))
        t->SetText(Text(u"원하는 선수 30명을 선택하여 주세요. 경매장 상위 30명이 기본으로 선택되어 있으며 원하는 선수로 "
                        u"수정 할 수 있습니다."),
                   1);
    if (CPane* b = GetChildByIndex(kChosenResetButton))
        b->SetTooltipText(Text(u"경매장 전일 평균거래가 상위 30명이 선택되도록 초기화합니다."));
}

// Same packet and answer as the type 0 black card, told apart by code 7 in place of 6.
void PLegendaryCardLeftView::SendOpen(CPane* popup)
{
    CSendPacket p(180);
    p.WriteU8(7);
    popup->SendPacket(p, 224, kQuestionCardTimeoutMs);
    LogInfo("[PLegendaryCardLeftView] the legendary card opened");
}

int PLegendaryCardLeftView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kLegendaryDescButton) {
        ShowHover(false, true);
        // The description button is not part of the list, so the row handling of
        // PBlackcardLeftView is skipped and the base control is called directly.
        return CInrCtrl::OnChildMouseEnter(id, param);
    }
    const int r = PBlackcardLeftView::OnChildMouseEnter(id, param);
    return r;
}

// ================================================================ the popups

PBlackCard::PBlackCard(std::int32_t type, char16_t const* layout)
    : Base(layout, 2)
{
    // Type 0 or 1 comes from the dialog opener, and 2 from PLegendaryCard. It goes to both child
    // views in OnInitialUpdate.
    SetType(type);
    for (int k : std::initializer_list<int> {0, kBlackCardHintImage})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new PBlackcardRightView(); }, SStaticID {kBlackCardRight});
    RegisterChildCreator([]() -> CPane* { return new PBlackcardLeftView(); }, SStaticID {kBlackCardLeft});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kBlackCardAdd});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kBlackCardHint});
}

int PBlackCard::OnInitialUpdate()
{
    if (auto* t = GetChild<CTxtCtrl>(kBlackCardHint))
        t->SetText(Text(HintText()), 1);
    // Both views need their type before their own OnInitialUpdate: the finder fills its roster
    // types from it, and the chosen view writes its texts and sends its first request with it.
    // That is why the base update comes last.
    if (PBlackcardRightView* finder = Finder())
        finder->SetType(cardType);
    if (PBlackcardLeftView* chosen = Chosen())
        chosen->SetType(cardType);
    return Base::OnInitialUpdate();
}

char16_t const* PBlackCard::HintText() const { return kHint; }

int PBlackCard::OnClose()
{
    LogInfo("[PBlackCard] card type %d closed", cardType);
    return Base::OnClose();
}

// Decides on this side whether a player may be asked for, and shows the refusal itself, so the
// caller just stops on false.
bool PBlackCard::MayAdd(std::int32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(playerId) : nullptr;
    // A player the static data lack is left to the server.
    if ((p && !AllowsKind(p->playerClass)) || IsLimitedCard(playerId, 1, data)) {
        ShowMessageBox(Text(kNotAllowed), 1);
        return false;
    }
    return true;
}

int PBlackCard::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBlackCardAdd) {
        PBlackcardRightView* finder = Finder();
        // A missing finder and an empty selection both give 0, and both end in the request to
        // select a player first.
        const std::int32_t playerId = finder ? finder->GetSelectedPlayerId() : 0;
        if (playerId < 1) {
            ShowMessageBox(Text(kSelectFirst), 1);
            return 1;
        }
        if (!MayAdd(playerId))
            return 1;
        // Sends the same fields as SendList does for an add. The row appears when the chosen view
        // handles the answer, not at the click.
        if (PBlackcardLeftView* chosen = Chosen()) {
            CSendPacket p(kChosenListRequest);
            p.WriteU8(static_cast<std::uint8_t>(cardType));
            p.WriteU8(kChosenAdd);
            p.WriteU32(static_cast<std::uint32_t>(playerId));
            LogInfo("[PBlackCard] add player %d to card type %d", playerId, cardType);
            chosen->SendPacket(p, 0, 0);
        }
    }
    return Base::OnChildBtnClicked(id, param);
}

PLegendaryCard::PLegendaryCard()
    : PBlackCard(2, kLegendaryCardLayout)
{
    // Registered after the base constructor's plain view under the same id. Chosen() is used as a
    // PBlackcardLeftView pointer, so the pane put here has to derive from that class.
    RegisterChildCreator([]() -> CPane* { return new PLegendaryCardLeftView(); }, SStaticID {kBlackCardLeft});
}

// Stricter than the black card on unknown players: one missing from the static data is refused
// here. The limited card test of the black card is not part of this check.
bool PLegendaryCard::MayAdd(std::int32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(playerId) : nullptr;
    if (!p || !AllowsKind(p->playerClass)) {
        ShowMessageBox(Text(kNotAllowed), 1);
        return false;
    }
    return true;
}

// The hint and its image are shown while the pointer is on the add button, and OnChildMouseLeave
// hides the same two children. A child added to one loop belongs in the other.
int PLegendaryCard::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBlackCardAdd)
        for (int k : {kBlackCardHintImage, kBlackCardHint}) ShowChild(GetChildByIndex(k), true);
    return PBlackCard::OnChildMouseEnter(id, param);
}

int PLegendaryCard::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBlackCardAdd)
        for (int k : {kBlackCardHintImage, kBlackCardHint}) ShowChild(GetChildByIndex(k), false);
    return PBlackCard::OnChildMouseLeave(id, param);
}

CPane* FollowPopupPath(CPane* popup, std::string const& path) { return AtChildPath(popup, path); }

// Registers two finders that let input scripts reach panes by name and path, and two openers that
// let other screens show the popups by dialog name. It has to run before any of these names is
// used.
void RegisterQuestionCardPopups()
{
    // The popups sit under the root beside other top panes whose children
    // share their indexes: the walk reaches them by their own type.
    RegisterInputScriptFinder("questioncard", [](std::string const& argument) -> CPane* {
        PBlackCard* popup = FindTopmost<PBlackCard>(CPaneMan::PublishedRoot(), true);
        // The word "close" is taken as the close button; any other argument is a child path
        // starting at the popup.
        if (popup && argument == "close")
            return popup->CloseButton();
        return FollowPopupPath(popup, argument);
    });
    // The topmost modal dialog of the card screens (an opened card's, a
    // bingo card's reward): a path from it.
    RegisterInputScriptFinder("carddialog", [](std::string const& argument) -> CPane* {
        return FollowPopupPath(FindTopmost<TInitPane<TShadowPane<COBDialog>>>(CPaneMan::PublishedRoot(), true),
                               argument);
    });
    RegisterDialogOpener("CBlackCardPane", [](SDialogRequest const& r) {
        // A request without values opens the black card. Of the values given, just the first
        // counts, and anything other than 1 also means type 0.
        const std::int32_t type = r.values.empty() ? 0 : static_cast<std::int32_t>(r.values[0]);
        ZRef<PBlackCard> popup = new PBlackCard(type == 1 ? 1 : 0);
        if (!popup->Create())
            LogError("[PBlackCard] the layout did not load");
        else
            LogInfo("[PBlackCard] card type %d shown", popup->cardType);
    });
    RegisterDialogOpener("CLegendaryCardPane", [](SDialogRequest const&) {
        ZRef<PLegendaryCard> popup = new PLegendaryCard();
        if (!popup->Create())
            LogError("[PLegendaryCard] the layout did not load");
        else
            LogInfo("[PLegendaryCard] shown");
    });
}
