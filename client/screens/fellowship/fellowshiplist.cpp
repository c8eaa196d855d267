// The fellowship list window with the board and the two rankings.
#include "client/screens/fellowship/fellowshiplist.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowshipinfo.h"
#include "client/screens/fellowship/fellowshipuserinfo.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cwctype>

namespace {

// Three tabs show the advertisement board, the region and total rankings, and search results, with
// details of the selected fellowship beside them. Pages and results live in the shared fellowship
// model: a frame asks the server for a page the model lacks, and OnPacket refills the rows when
// the answer arrives. Each frame is either in page mode, where the server's pages are turned, or
// in search mode, where one local result list is paged. The window joins the frames: it decides
// which is visible, turns the selected row into a fellowship id and loads that fellowship's data.
constexpr std::uint16_t kFlQuery = 157, kFlInfo = 189, kFlEcho = 188, kFlCommand = 156, kFlTabMessage = 15;
// The same codes serve the query 157 and its answer 189. kFlApply is also 9 but belongs to command
// 156, so it must not be mixed up with the advertisement search.
constexpr std::uint8_t kFlSeasonAnswer = 0, kFlTeamDataAnswer = 1, kFlTeamAnswer = 2, kFlRankAnswer = 4,
                       kFlAdvertAnswer = 5, kFlRankSearch = 7, kFlAdvertSearch = 9, kFlRanksCleared = 11,
                       kFlAdvertCleared = 12, kFlApply = 9;
constexpr std::uint8_t kFlInfoOpened = 2, kFlRankingTabChosen = 3;
constexpr std::size_t kFlShortestSearch = 2;
constexpr char16_t kFlSettling[] = u"랭킹 데이터를 정산 중입니다.";
constexpr char16_t kFlBuffTooltip[] = u"원정대의 함성 LP 50% 혜택 적용 중";

bool FlBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The digits are plain ASCII, so each char widens to the same UTF-16 unit.
std::u16string FlNumber(std::uint32_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

SSortKey FlTextKey(const std::u16string& s) { return SSortKey(ZXStringW(s.c_str(), static_cast<int>(s.size()))); }
SSortKey FlNumberKey(std::uint32_t n) { return SSortKey(static_cast<std::int32_t>(n)); }

// Seasons and regions are judged by the server's clock, so a wrong local clock does not open or
// close them.
SYSTEMTIME FlNow() { return LobbyHost().ServerTime(); }

// The name cell: the shout's marker and tooltip, or the name alone. Row
// panes are bound again to other records as the list pages, so a cell
// without the shout loses a tooltip an earlier record gave it.
void FlNameCell(CPane* cell, const std::u16string& name, std::uint32_t buff)
{
    SetPaneText(cell, FellowshipNameWithBuff(name, buff));
    if (cell)
        cell->SetTooltipText(buff == Fellowship::kShoutBuffCode ? LobbyText(kFlBuffTooltip) : std::u16string());
}

void FlStatus(CPane* frame, int child, const std::u16string& text) { SetPaneText(frame->GetChildByIndex(child), text); }

// List items arrive as a CTRLDATA pointer packed into the parameter. A record of another type
// gives null, which the rows take as a sign to leave the call to the base class.
template <class T>
T* FlRecord(std::intptr_t param)
{
    return dynamic_cast<T*>(reinterpret_cast<CTRLDATA*>(param));
}

// One specialization for each ranking, so that FillFromPage and FillFromSearch can be shared. Both
// read the same entry: values[2] is the fellowship id, tail[1] the points, tail[2] the place and
// tail[3] the buff item.
template <class Item>
Item FlRankRow(const Fellowship::RankEntry& e);

template <>
SFellowshipRegionRankListItem FlRankRow<SFellowshipRegionRankListItem>(const Fellowship::RankEntry& e)
{
    SFellowshipRegionRankListItem r;
    r.fellowshipId = e.values[2];
    r.place = e.tail[2];
    r.name = ToU16String(e.text1);
    r.points = e.tail[1];
    r.column4Text = ToU16String(e.text2);
    r.column5Value = e.flag;
    r.buffItem = e.tail[3];
    return r;
}

template <>
SFellowshipTotalRankListItem FlRankRow<SFellowshipTotalRankListItem>(const Fellowship::RankEntry& e)
{
    SFellowshipTotalRankListItem r;
    r.place = e.tail[2];
    r.name = ToU16String(e.text1);
    r.column3Value = e.tail[0];
    r.points = e.tail[1];
    r.column5Text = ToU16String(e.text2);
    r.column6Value = e.flag;
    r.fellowshipId = e.values[2];
    r.buffItem = e.tail[3];
    return r;
}

// The row number comes from the caller because a page continues the count of the pages before it,
// while search results start at 1.
SFellowshipBoardListItem FlBoardRow(const Fellowship::AdvertiseEntry& e, std::uint32_t rowNo)
{
    SFellowshipBoardListItem r;
    r.fellowshipId = e.values[0];
    r.rowNo = rowNo;
    r.name = ToU16String(e.text1);
    r.advertText = ToU16String(e.text2);
    r.value = e.values[1];
    r.buffCode = e.last;
    return r;
}

// Each row is a copy on the heap held by the list, so the rows stay valid when the model replaces
// its page.
template <class Item, class List>
void FlAppend(List* list, const Item& item)
{
    if (list)
        list->Items().Add(ZRef<Item>(new Item(item)));
}

template <class List>
void FlClear(List* list)
{
    if (list)
        list->Items().RemoveAll();
}

template <class List>
void FlRefresh(List* list)
{
    if (list)
        list->RefreshItems(1);
}

// The entry of a fellowship id, searched from the end.
template <class Entry, class Id>
const Entry* FlFindFromEnd(const std::vector<Entry>& entries, std::uint32_t id, Id idOf)
{
    // If an id occurs twice, the later entry is returned. The pointer goes into the model's own
    // vector and must not be kept across a change of it.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (idOf(*it) == id)
            return &*it;
    return nullptr;
}

template <class Entry, class Id>
const Entry* FlFind(const std::vector<Entry>& entries, std::uint32_t id, Id idOf)
{
    for (const Entry& e : entries)
        if (idOf(e) == id)
            return &e;
    return nullptr;
}

std::uint32_t FlRankId(const Fellowship::RankEntry& e) { return e.values[2]; }
std::uint32_t FlAdvertId(const Fellowship::AdvertiseEntry& e) { return e.values[0]; }

// The search query 157 {7, text, current season serial, region}; nothing
// without a current season.
void FlSendRankSearch(CPane* from, const std::u16string& copy, std::uint32_t region)
{
    const Fellowship::Season* season = CFellowshipClient::GetInstance()->CurrentSeason();
    if (!season)
        return;
    CSendPacket p(kFlQuery);
    p.WriteU8(kFlRankSearch);
    p.WriteString(copy.c_str(), copy.size());
    p.WriteU32(static_cast<std::uint32_t>(season->id));
    p.WriteU8(static_cast<std::uint8_t>(region & 0xFF));
    from->SendPacket(p, 0, 0);
    LogInfo("[PFellowshipList] fellowship search sent (region %u)", region);
}

// The refusal shown, or the processed copy to send (empty after a refusal).
std::u16string FlCheckedSearch(const std::u16string& text, bool board)
{
    // The checks run on the trimmed, lowered copy, and that same copy is sent. A copy shorter than
    // two characters is refused, so an empty return stands for a refusal and nothing else.
    const std::u16string copy = FellowshipSearchCopy(text);
    const std::u16string refusal = FellowshipSearchRefusal(copy, board);
    if (!refusal.empty()) {
        LogInfo("[PFellowshipList] search refused (%zu characters)", copy.size());
        LobbyHost().ShowMessage(refusal, 1);
        return {};
    }
    return copy;
}

CFellowship* FlScreenOf(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* s = dynamic_cast<CFellowship*>(p))
            return s;
    return nullptr;
}

} // namespace

// Trims blanks at both ends, then lowers each character. For "  Abc " the end moves from 6 to 5
// and the start from 0 to 2, giving "abc". Text of blanks alone gives an empty string, because
// both loops stop where the bounds meet.
std::u16string FellowshipSearchCopy(const std::u16string& text)
{
    std::size_t from = 0, to = text.size();
    while (to > from && FlBlank(text[to - 1]))
        --to;
    while (from < to && FlBlank(text[from]))
        ++from;
    std::u16string copy = text.substr(from, to - from);
    for (char16_t& c : copy)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return copy;
}

std::u16string FellowshipSearchRefusal(const std::u16string& copy, bool board)
{
    std::u16string message;
    // The permanent data may not be published yet; the banned words are then skipped and the
    // length rule still applies.
    const COBPermanentData* data = COBPermanentData::Published();
    if (const ZXStringW* word = data ? data->FindBannedWord(copy.c_str()) : nullptr)
        message = board ? LobbyFormat(u"사용할 수 없는 단어[%s]가 검색어에 포함되어 있습니다", ToU16String(*word))
                        : LobbyFormat(u"사용할 수 없는 단어[%s]가 검색어에 포함되어 있습니다.", ToU16String(*word));
    // Tested last, so a text that is both banned and too short gets the message about its length.
    // An empty message means that the search may go out.
    if (copy.size() < kFlShortestSearch)
        message = LobbyFormat(u"검색어는 %d자 이상 입력하세요.", static_cast<int>(kFlShortestSearch));
    return message;
}

// Pages count from 0, so shown page 2 with last page 4 reads "3/5". A last page of 0 means a
// single page and needs no text.
std::u16string FellowshipPageText(std::uint8_t shownPage, std::uint8_t lastPage)
{
    if (lastPage == 0)
        return {};
    return LobbyFormat(u"<font color='red'>%d</font>/%d", shownPage + 1, lastPage + 1);
}

std::u16string FellowshipNameWithBuff(const std::u16string& name, std::uint32_t buff)
{
    // The name is escaped before the image tag is added. The other way round, the tag itself would
    // show as text.
    const std::u16string shown = EscapeMarkupText(name);
    if (buff == Fellowship::kShoutBuffCode)
        return LobbyFormat(u"%s  <img>common\\buff.tga</img>", shown);
    return shown;
}

bool IsSeasonClosed(const Fellowship::Season& season, const SYSTEMTIME& time)
{
    // An invalid season is closed before its dates are looked at. The exact start and end seconds
    // give a difference of 0 and still count as open.
    return !season.IsValid() || SystemTimeDiffSeconds(season.end, time) < 0 ||
           SystemTimeDiffSeconds(time, season.start) < 0;
}

// ---- rows

SSortKey GetSortKey(const SFellowshipBoardListItem& item, int column)
{
    switch (column) {
    case 0: return FlNumberKey(item.rowNo);
    case 1: return FlTextKey(item.name);
    case 2: return FlTextKey(item.advertText);
    case 3: return FlNumberKey(item.value);
    default: return SSortKey(ZXStringW());
    }
}

// Compares every field of the row, so a change of the buff code alone already makes two records
// differ.
bool SameRecord(const SFellowshipBoardListItem& a, const SFellowshipBoardListItem& b)
{
    return a.fellowshipId == b.fellowshipId && a.rowNo == b.rowNo && a.name == b.name && a.advertText == b.advertText &&
           a.value == b.value && a.buffCode == b.buffCode;
}

// The points are column 2 here but column 3 in the total ranking, which has one more value before
// them.
SSortKey GetSortKey(const SFellowshipRegionRankListItem& item, int column)
{
    switch (column) {
    case 0: return FlNumberKey(item.place);
    case 1: return FlTextKey(item.name);
    case 2: return FlNumberKey(item.points);
    case 3: return FlTextKey(item.column4Text);
    case 4: return FlNumberKey(item.column5Value);
    default: return SSortKey(ZXStringW());
    }
}

bool SameRecord(const SFellowshipRegionRankListItem& a, const SFellowshipRegionRankListItem& b)
{
    return a.fellowshipId == b.fellowshipId && a.place == b.place && a.name == b.name && a.points == b.points &&
           a.column4Text == b.column4Text && a.column5Value == b.column5Value && a.buffItem == b.buffItem;
}

SSortKey GetSortKey(const SFellowshipTotalRankListItem& item, int column)
{
    switch (column) {
    case 0: return FlNumberKey(item.place);
    case 1: return FlTextKey(item.name);
    case 2: return FlNumberKey(item.column3Value);
    case 3: return FlNumberKey(item.points);
    case 4: return FlTextKey(item.column5Text);
    case 5: return FlNumberKey(item.column6Value);
    default: return SSortKey(ZXStringW());
    }
}

bool SameRecord(const SFellowshipTotalRankListItem& a, const SFellowshipTotalRankListItem& b)
{
    return a.place == b.place && a.name == b.name && a.column3Value == b.column3Value && a.points == b.points &&
           a.column5Text == b.column5Text && a.column6Value == b.column6Value && a.fellowshipId == b.fellowshipId &&
           a.buffItem == b.buffItem;
}

// The row is selected before the click goes on to the base class, so a handler that asks for the
// selected entry gets the row that was clicked.
int PFellowshipRowBase::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (auto* list = dynamic_cast<CSelCtrlBase*>(GetParent()))
        list->SetSelection(this, 1, 1);
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// A menu opens for a right click on the row itself; clicks on deeper children go to the base
// class. The id is tested as signed, so 0 or a value with the top bit set gives a menu with the
// name and no entries.
int PFellowshipRowBase::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, 0))
        return CInrCtrl::OnChildRClicked(id, param);
    std::vector<std::u16string> entries;
    if (static_cast<std::int32_t>(fellowshipId) > 0)
        entries.push_back(LobbyText(u"원정대 정보"));
    LogInfo("[PFellowshipList] menu of fellowship %u: %zu entries", fellowshipId, entries.size());
    // At the last mouse position over the row.
    const int chosen = CPopupMenu::Popup(this, std::max(MouseX(), 0), std::max(MouseY(), 0), 0, EscapeMarkupText(name),
                                         entries, -1);
    // The test for entries guards against taking choice 0 from an empty menu.
    if (chosen == 0 && !entries.empty())
        OpenInformation();
    return 1;
}

void PFellowshipRowBase::OpenInformation()
{
    LogInfo("[PFellowshipList] information of fellowship %u asked", fellowshipId);
    OpenFellowshipUserInfo(fellowshipId);
    CSendPacket p(kFlTabMessage);
    p.WriteU8(kFlInfoOpened);
    SendPacket(p, 0, 0);
}

// A null id means that the data is for this row. Each cell is written even for an empty record,
// since the pane may have shown another fellowship before. The id and name are kept for the
// right-click menu, which has no record to read.
int PFellowshipBoardListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : FlRecord<SFellowshipBoardListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // A filler row has neither an id nor a row number. Its numbers are left blank so that it does
    // not show zeros.
    const bool empty = row->fellowshipId == 0 && row->rowNo == 0;
    SetPaneText(GetChildByIndex(1), empty ? u"" : FlNumber(row->rowNo));
    FlNameCell(GetChildByIndex(2), row->name, row->buffCode);
    SetPaneText(GetChildByIndex(3), EscapeMarkupText(row->advertText));
    SetPaneText(GetChildByIndex(4), empty ? u"" : FlNumber(row->value));
    fellowshipId = row->fellowshipId;
    name = row->name;
    SetTooltipText(row->name);
    SetTooltipDesc(row->advertText);
    return CInrCtrl::OnChildItemData(id, param);
}

int PFellowshipRegionRankListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : FlRecord<SFellowshipRegionRankListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    const bool empty = row->fellowshipId == 0;
    // The place is judged apart from the id: a fellowship with place 0 keeps its name and points
    // and only lacks the place.
    SetPaneText(GetChildByIndex(1), row->place ? FlNumber(row->place) : u"");
    FlNameCell(GetChildByIndex(2), row->name, row->buffItem);
    SetPaneText(GetChildByIndex(3), empty ? u"" : FlNumber(row->points));
    SetPaneText(GetChildByIndex(4), EscapeMarkupText(row->column4Text));
    SetPaneText(GetChildByIndex(5), empty ? u"" : FlNumber(row->column5Value));
    fellowshipId = row->fellowshipId;
    name = row->name;
    return CInrCtrl::OnChildItemData(id, param);
}

// Works like the region row, with one more number, so from the third cell on the fields stand in a
// different order.
int PFellowshipTotalRankListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : FlRecord<SFellowshipTotalRankListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    const bool empty = row->fellowshipId == 0;
    SetPaneText(GetChildByIndex(1), row->place ? FlNumber(row->place) : u"");
    FlNameCell(GetChildByIndex(2), row->name, row->buffItem);
    SetPaneText(GetChildByIndex(3), empty ? u"" : FlNumber(row->column3Value));
    SetPaneText(GetChildByIndex(4), empty ? u"" : FlNumber(row->points));
    SetPaneText(GetChildByIndex(5), EscapeMarkupText(row->column5Text));
    SetPaneText(GetChildByIndex(6), empty ? u"" : FlNumber(row->column6Value));
    fellowshipId = row->fellowshipId;
    name = row->name;
    return CInrCtrl::OnChildItemData(id, param);
}

// ---- the shared paging

template <class List, int... Keys>
TFellowshipPagedFrame<List, Keys...>::TFellowshipPagedFrame(int listChild, int pagerChild)
    : m_listChild(listChild), m_pagerChild(pagerChild)
{
    // The child indices are constructor arguments because the frames keep their list and pager at
    // different places in their layouts.
    this->RegisterChildCreator(&NewPane<List>, SStaticID {listChild});
    this->RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {pagerChild});
}

template <class List, int... Keys>
void TFellowshipPagedFrame<List, Keys...>::OnUpdate()
{
    auto* pager = this->template GetChild<PPrevNext>(m_pagerChild);
    // Search results are all held in the list, so the base class can page them. In page mode the
    // list holds just one of the server's pages, and the buttons follow m_shownPage and m_lastPage
    // instead.
    if (!pager || m_searchMode) {
        Auto::OnUpdate();
        return;
    }
    // On page 0 of 4 only next is enabled, on page 4 only previous. With a single page both are
    // off and the text is hidden.
    if (CPrevBtn* prev = pager->template GetNthDescendant<CPrevBtn>(0, false))
        prev->Enable(m_shownPage != 0 ? 1 : 0);
    if (CNextBtn* next = pager->template GetNthDescendant<CNextBtn>(0, false))
        next->Enable(m_shownPage < m_lastPage ? 1 : 0);
    if (auto* text = pager->template GetChild<CTxtCtrl>(2)) {
        text->SetText(FellowshipPageText(m_shownPage, m_lastPage), 1);
        text->Show(m_lastPage != 0 ? 1 : 0, 0);
    }
    CInrCtrl::OnUpdate();
}

// In page mode a click changes the page number first and then calls TurnPage. A click at either
// end is swallowed without a change, so the number stays within 0 and m_lastPage.
template <class List, int... Keys>
int TFellowshipPagedFrame<List, Keys...>::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (m_searchMode)
        return Auto::OnChildBtnClicked(id, param);
    if (id && this->template FindByID<CPrevBtn>(id)) {
        if (m_shownPage > 0) {
            --m_shownPage;
            TurnPage();
        }
        return 0;
    }
    if (id && this->template FindByID<CNextBtn>(id)) {
        if (m_shownPage < m_lastPage) {
            ++m_shownPage;
            TurnPage();
        }
        return 0;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// Gives the id of the selected row, but is more than a getter: with no selection and a filled list
// it takes the first visible item, selects the top row and refills the list. Callers use this to
// get a default selection after new rows arrive.
template <class List, int... Keys>
std::uint32_t TFellowshipPagedFrame<List, Keys...>::SelectedId()
{
    List* list = Rows();
    if (!list)
        return 0;
    const int row = list->GetCurSel();
    // The selection is relative to the visible rows. With a first index of 13 and row 4, the item
    // is 17.
    const int item = row < 0 ? -1 : list->GetFirstIndex() + row;
    if (item >= 0 && item < list->ItemCount())
        return list->Items()[item]->fellowshipId;
    // A selected row with no item behind it gives 0 and does not fall back to another fellowship.
    if (row >= 0 || list->ItemCount() == 0)
        return 0;
    // The id is read before Refill, which empties the list and builds new items. A first index
    // beyond the end falls back to item 0.
    const std::uint32_t id = list->Items()[list->GetFirstIndex() < list->ItemCount() ? list->GetFirstIndex() : 0]
                                 ->fellowshipId;
    list->SelectItem(0, 1, 1);
    Refill();
    return id;
}

// The template bodies are in this source file, so the combinations in use are instantiated here.
// The numbers are sort columns and have to match the cases in GetSortKey.
template class TFellowshipPagedFrame<PFellowshipBoardList, 0, 1, 2, 3>;
template class TFellowshipPagedFrame<PFellowshipRegionRankList, 0, 1, 2, 3, 4>;
template class TFellowshipPagedFrame<PFellowshipTotalRankList, 0, 1, 2, 3, 4, 5>;

// ---- the board

PFellowshipBoard::PFellowshipBoard() : TFellowshipPagedFrame(kList, kPager) {}

// A page is asked for when the model does not hold it and it has not been asked for already, or
// when forced. Otherwise the rows are drawn from the model; while an answer is still due, that
// leaves the list empty.
void PFellowshipBoard::RequestPage(int force)
{
    const Fellowship::AdvertisePage* page = CFellowshipClient::GetInstance()->GetAdvertisePage();
    const bool held = page && page->pageNo == m_shownPage;
    if ((m_requestedPage != m_shownPage && !held) || force) {
        CSendPacket p(kFlQuery);
        p.WriteU8(kFlAdvertAnswer);
        p.WriteU8(m_shownPage);
        p.WriteU8(kFellowshipListRows);
        SendPacket(p, 0, 0);
        // Marks the request as under way, so further calls do not send it again. The answer resets
        // the mark in OnPacket.
        m_requestedPage = m_shownPage;
        LogInfo("[PFellowshipBoard] page %d asked", m_shownPage + 1);
        return;
    }
    FillFromPage();
    UpdateAll();
}

void PFellowshipBoard::FillFromPage()
{
    PFellowshipBoardList* list = Rows();
    FlClear(list);
    const Fellowship::AdvertisePage* page = CFellowshipClient::GetInstance()->GetAdvertisePage();
    // The model holds one board page at a time. If it is not the shown one the list stays empty,
    // and the mode and last page are unchanged.
    if (page && page->pageNo == m_shownPage) {
        std::uint32_t i = 0;
        for (const Fellowship::AdvertiseEntry& e : page->entries)
            FlAppend(list, FlBoardRow(e, page->pageNo * page->infoA + (++i)));
        m_searchMode = 0;
        m_lastPage = page->infoB;
        LogInfo("[PFellowshipBoard] page %d: %d rows", m_shownPage + 1, static_cast<int>(page->entries.size()));
    }
    FlRefresh(list);
}

// Search mode is switched on by a result with entries. An empty result clears the rows but leaves
// the mode as it was.
void PFellowshipBoard::FillFromSearch()
{
    PFellowshipBoardList* list = Rows();
    FlClear(list);
    const auto& found = CFellowshipClient::GetInstance()->AdvertiseSearch();
    std::uint32_t i = 0;
    for (const Fellowship::AdvertiseEntry& e : found)
        FlAppend(list, FlBoardRow(e, ++i));
    if (!found.empty())
        m_searchMode = 1;
    FlRefresh(list);
}

void PFellowshipBoard::Refill()
{
    if (m_searchMode)
        FillFromSearch();
    else
        FillFromPage();
}

// Unlike the ranking search this one needs no current season. It returns 1 after a refusal too,
// because the user has already had a message.
int PFellowshipBoard::Search(const std::u16string& text)
{
    const std::u16string copy = FlCheckedSearch(text, true);
    if (copy.empty())
        return 1;
    CSendPacket p(kFlQuery);
    p.WriteU8(kFlAdvertSearch);
    p.WriteString(copy.c_str(), copy.size());
    SendPacket(p, 0, 0);
    LogInfo("[PFellowshipBoard] advertisement search sent");
    return 1;
}

// Turns the selected id into the model's own record, looked up in the search results or the page
// according to the mode. SelectedId may select the first row on the way. The pointer belongs to
// the model.
const Fellowship::AdvertiseEntry* PFellowshipBoard::GetSelectedEntry()
{
    const std::uint32_t id = SelectedId();
    if (static_cast<std::int32_t>(id) <= 0)
        return nullptr;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (m_searchMode)
        return FlFindFromEnd(model->AdvertiseSearch(), id, FlAdvertId);
    const Fellowship::AdvertisePage* page = model->GetAdvertisePage();
    return page ? FlFind(page->entries, id, FlAdvertId) : nullptr;
}

int PFellowshipBoard::OnInitialUpdate()
{
    // RequestPage redraws only when it fills from the model. After sending a request it returns
    // early, so UpdateAll is called here as well.
    RequestPage(0);
    UpdateAll();
    return CPane::OnInitialUpdate();
}

int PFellowshipBoard::OnPacket(int type, CInPacket& packet)
{
    if (type != kFlInfo)
        return 0;
    const std::uint8_t sub = packet.ReadU8();
    if (packet.ReadU8() == 0)
        return 0;
    if (sub == kFlAdvertAnswer) {
        // The mark is cleared even when the board is hidden. The board then skips the drawing, and
        // RequestPage fills it from the model when its tab is chosen.
        m_requestedPage = kFellowshipNoPage;
        if (IsVisible()) {
            FillFromPage();
            UpdateAll();
        }
    } else if (sub == kFlAdvertSearch) {
        if (IsVisible()) {
            FillFromSearch();
            UpdateAll();
        }
    } else if (sub == kFlAdvertCleared) {
        // The advertisements were cleared, so a held page is out of date and the request is
        // forced.
        RequestPage(1);
    }
    return 0;
}

// ---- the rankings

template <class List, class Item, int... Keys>
TFellowshipRanking<List, Item, Keys...>::TFellowshipRanking(int listChild, int pagerChild, int statusChild,
                                                            std::uint32_t region, bool holdsRegion,
                                                            const char* name)
    : TFellowshipPagedFrame<List, Keys...>(listChild, pagerChild), m_shownRegion(region), m_statusChild(statusChild),
      m_holdsRegion(holdsRegion), m_name(name)
{
}

// Three outcomes: draw what the model has, ask the server, or show that the rankings are being
// settled. Without force, a page that is held or already asked for is drawn. Pages are looked up
// by region and page number, with the region cut to its low byte.
template <class List, class Item, int... Keys>
void TFellowshipRanking<List, Item, Keys...>::Ask(int force)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const bool held = model->FindRankPage(static_cast<std::uint8_t>(m_shownRegion), this->m_shownPage) != nullptr;
    // For a ranking that follows a region, a request under way for the same region is enough to
    // hold back another, whatever its page. The total ranking goes by the page number alone.
    const bool holding = this->m_requestedPage == this->m_shownPage ||
                         (m_holdsRegion && m_requestedRegion == m_shownRegion);
    if (!force && (holding || held)) {
        FillFromPage();
        this->UpdateAll();
        return;
    }
    if (MayAsk()) {
        this->SendPacket(CFellowshipClient::RankPageRequest(m_shownRegion, this->m_shownPage, kFellowshipListRows), 0,
                         0);
        FlStatus(this, m_statusChild, u"");
        this->m_requestedPage = this->m_shownPage;
        m_requestedRegion = m_shownRegion;
        LogInfo("[%s] region %u page %d asked", m_name, m_shownRegion, this->m_shownPage + 1);
        return;
    }
    // Asking is not possible now, so the frame goes back to page 0 with no request under way. A
    // later Ask can then start afresh.
    this->m_shownPage = 0;
    this->m_lastPage = 0;
    this->m_requestedPage = kFellowshipNoPage;
    m_requestedRegion = Fellowship::kNoRegion;
    FlStatus(this, m_statusChild, LobbyText(kFlSettling));
    FlClear(this->Rows());
    FlRefresh(this->Rows());
}

template <class List, class Item, int... Keys>
void TFellowshipRanking<List, Item, Keys...>::FillFromPage()
{
    List* list = this->Rows();
    FlClear(list);
    const Fellowship::RankListPage* page =
        CFellowshipClient::GetInstance()->FindRankPage(static_cast<std::uint8_t>(m_shownRegion), this->m_shownPage);
    if (page) {
        for (const Fellowship::RankEntry& e : page->entries) {
            FlAppend(list, FlRankRow<Item>(e));
            // Set from within the loop, so a page without entries leaves the last page number as
            // it was.
            this->m_lastPage = page->infoB;
        }
        this->m_searchMode = 0;
        // An empty page shows the settling notice; one with rows clears it.
        FlStatus(this, m_statusChild, page->entries.empty() ? LobbyText(kFlSettling) : u"");
        LogInfo("[%s] region %u page %d of %d: %d rows", m_name, m_shownRegion, this->m_shownPage + 1,
                this->m_lastPage + 1, static_cast<int>(page->entries.size()));
    }
    FlRefresh(list);
}

template <class List, class Item, int... Keys>
void TFellowshipRanking<List, Item, Keys...>::FillFromSearch()
{
    List* list = this->Rows();
    FlClear(list);
    const auto& found = CFellowshipClient::GetInstance()->RankSearch();
    for (const Fellowship::RankEntry& e : found)
        FlAppend(list, FlRankRow<Item>(e));
    if (!found.empty())
        this->m_searchMode = 1;
    FlRefresh(list);
}

template <class List, class Item, int... Keys>
void TFellowshipRanking<List, Item, Keys...>::Refill()
{
    if (this->m_searchMode)
        FillFromSearch();
    else
        FillFromPage();
}

// The copy is already checked when it is sent. Without a current season FlSendRankSearch sends
// nothing, and the click still counts as handled.
template <class List, class Item, int... Keys>
int TFellowshipRanking<List, Item, Keys...>::Search(const std::u16string& text)
{
    const std::u16string copy = FlCheckedSearch(text, false);
    if (!copy.empty())
        FlSendRankSearch(this, copy, m_shownRegion);
    return 1;
}

template <class List, class Item, int... Keys>
const Fellowship::RankEntry* TFellowshipRanking<List, Item, Keys...>::GetSelectedEntry()
{
    const std::uint32_t id = this->SelectedId();
    if (static_cast<std::int32_t>(id) <= 0)
        return nullptr;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (this->m_searchMode)
        return FlFindFromEnd(model->RankSearch(), id, FlRankId);
    const Fellowship::RankListPage* page =
        model->FindRankPage(static_cast<std::uint8_t>(m_shownRegion), this->m_shownPage);
    return page ? FlFind(page->entries, id, FlRankId) : nullptr;
}

template <class List, class Item, int... Keys>
int TFellowshipRanking<List, Item, Keys...>::OnPacket(int type, CInPacket& packet)
{
    if (type != kFlInfo)
        return 0;
    const std::uint8_t sub = packet.ReadU8();
    if (packet.ReadU8() == 0)
        return 0;
    if (sub == kFlRankAnswer) {
        // Both rankings see the answer, and each takes just the one for its own region. The total
        // ranking holds kNoRegion, so a region's page does not touch it.
        if (packet.ReadU32() == m_shownRegion) {
            this->m_requestedPage = kFellowshipNoPage;
            m_requestedRegion = Fellowship::kNoRegion;
            FillFromPage();
            this->UpdateAll();
        }
    } else if (sub == kFlRankSearch) {
        FillFromSearch();
        this->UpdateAll();
    } else if (sub == kFlSeasonAnswer) {
        Ask(0);
    } else if (sub == kFlRanksCleared) {
        Ask(1);
    }
    return 0;
}

template class TFellowshipRanking<PFellowshipRegionRankList, SFellowshipRegionRankListItem, 0, 1, 2, 3, 4>;
template class TFellowshipRanking<PFellowshipTotalRankList, SFellowshipTotalRankListItem, 0, 1, 2, 3, 4, 5>;

PFellowshipRegionRank::PFellowshipRegionRank()
    : TFellowshipRanking(kList, kPager, kStatus, 0, true, "PFellowshipRegionRank")
{
}

void PFellowshipRegionRank::RequestPage(std::uint32_t region, int force)
{
    // A new region starts at page 0. Both request marks are dropped, or a request under way for
    // the old region's page 0 would hold back the one for the new region.
    if (region != m_shownRegion) {
        m_shownRegion = region;
        m_shownPage = 0;
        m_requestedPage = kFellowshipNoPage;
        m_requestedRegion = Fellowship::kNoRegion;
    }
    Ask(force);
}

// A region's ranking can be asked for only while that region is open. The total ranking needs no
// more than a current season.
bool PFellowshipRegionRank::MayAsk()
{
    return CFellowshipClient::GetInstance()->IsRegionOpen(static_cast<int>(m_shownRegion), FlNow());
}

int PFellowshipRegionRank::OnInitialUpdate()
{
    Ask(0);
    return TSelCtrlAutomatable::OnInitialUpdate();
}

PFellowshipTotalRank::PFellowshipTotalRank()
    : TFellowshipRanking(kList, kPager, kStatus, Fellowship::kNoRegion, false, "PFellowshipTotalRank")
{
}

bool PFellowshipTotalRank::MayAsk() { return CFellowshipClient::GetInstance()->CurrentSeason() != nullptr; }

int PFellowshipTotalRank::OnInitialUpdate()
{
    Ask(0);
    return TSelCtrlAutomatable::OnInitialUpdate();
}

// ---- the window

PFellowshipList::PFellowshipList()
{
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
    RegisterChildCreator(&NewPane<PFellowshipRegionRank>, SStaticID {kRegionRank});
    RegisterChildCreator(&NewPane<PFellowshipTotalRank>, SStaticID {kTotalRank});
    RegisterChildCreator(&NewPane<PFellowshipBoard>, SStaticID {kBoard});
}

int PFellowshipList::Tab()
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    return tabs ? tabs->GetCurSel() : -1;
}

// Returns the region stored with the entry and not its position, because closed regions are left
// out: if region 0 is closed and 1 is open, the first entry gives 1. A result of -1 means that
// there is no selection.
int PFellowshipList::ComboRegion()
{
    auto* combo = GetChild<CComboCtrl>(kCombo);
    if (!combo)
        return -1;
    const int sel = combo->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(combo->Items().size()))
        return -1;
    return combo->Items()[static_cast<std::size_t>(sel)].data;
}

// Rebuilds the entries and selects the first. The total ranking is added last, so the box is never
// empty and the total is chosen when no region is open.
void PFellowshipList::FillRegionCombo()
{
    auto* combo = GetChild<CComboCtrl>(kCombo);
    if (!combo)
        return;
    combo->ResetContent();
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    for (int r = 0; r < Fellowship::kRegions; ++r)
        if (model->IsRegionOpen(r, FlNow()))
            combo->AddItem(CFellowshipClient::GetRegionName(r), r, 0, 0, u"");
    combo->AddItem(LobbyText(u"통산 랭킹"), static_cast<std::int32_t>(Fellowship::kNoRegion), 0, 0, u"");
    combo->SetCurSel(0, 1);
    ShowRankingControls(true);
}

void PFellowshipList::ShowRankingControls(bool show)
{
    const int region = ComboRegion();
    // The caption is worked out only when the controls are to be shown and a region is selected.
    // The total ranking has a fixed caption; a region's depends on whether the season is running
    // at the server's time.
    if (show && region >= 0) {
        const Fellowship::Season* season = CFellowshipClient::GetInstance()->CurrentSeason();
        const bool running = season && season->IsValid() && season->IsInProgress(FlNow());
        SetPaneText(GetChildByIndex(kCaption),
                    region == static_cast<int>(Fellowship::kNoRegion)
                        ? LobbyText(u"역대 통산 명예 순위")
                        : LobbyText(running ? u"현재 진행 시즌 순위" : u"지난 시즌 최종 순위"));
    }
    for (int c : {kCombo, kCaption})
        if (CPane* p = GetChildByIndex(c))
            p->Show(show ? 1 : 0, 0);
}

void PFellowshipList::ShowBoardTab()
{
    if (CPane* board = GetChildByIndex(kBoard))
        board->Show(1, 0);
    if (CPane* total = GetChildByIndex(kTotalRank))
        total->Show(0, 0);
    ShowRankingControls(false);
    if (auto* tabs = GetChild<CSelCtrl>(kTabs))
        tabs->SelectItem(kBoardTab, 1, 0);
}

int PFellowshipList::OnInitialUpdate()
{
    // The order counts: filling the box also shows the ranking controls, and ShowBoardTab hides
    // them again because the window opens on the board.
    FillRegionCombo();
    if (CPane* region = GetChildByIndex(kRegionRank))
        region->Show(0, 0);
    ShowBoardTab();
    return Base::OnInitialUpdate();
}

// Nothing is forced, so a page the model already holds is simply redrawn. The search tab has no
// page to reload.
void PFellowshipList::ReloadTab()
{
    const int tab = Tab();
    const int region = ComboRegion();
    if (tab == kBoardTab) {
        if (auto* board = GetChild<PFellowshipBoard>(kBoard))
            board->RequestPage(0);
    } else if (tab == kRankingTab && region >= 0) {
        if (region == static_cast<int>(Fellowship::kNoRegion)) {
            if (auto* total = GetChild<PFellowshipTotalRank>(kTotalRank))
                total->RequestPage(0);
        } else if (auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank)) {
            ranking->RequestPage(static_cast<std::uint32_t>(region), 0);
        }
    }
}

void PFellowshipList::OnUpdate()
{
    Base::OnUpdate();
    // The apply button is hidden from users who are already members.
    if (CPane* apply = GetChildByIndex(kApply))
        apply->Show(CFellowshipClient::GetInstance()->GetMember().IsMember() ? 0 : 1, 0);
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    if (!tabs)
        return;
    const int tab = tabs->GetCurSel();
    if (auto* board = GetChild<PFellowshipBoard>(kBoard)) {
        if (tab == kBoardTab) {
            board->Show(1, 0);
            // The selection is taken again from the frame on show, which may select its first row.
            // The detail panes then follow the tab and not the last click.
            const Fellowship::AdvertiseEntry* e = board->GetSelectedEntry();
            m_selectedFellowshipId = e ? e->values[0] : 0;
        } else {
            board->Show(0, 0);
        }
        ShowSelectedFellowship(-1);
    }
    auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank);
    auto* total = GetChild<PFellowshipTotalRank>(kTotalRank);
    if (ranking && total && GetChild<CComboCtrl>(kCombo)) {
        const int region = ComboRegion();
        if (tab == kRankingTab && region >= 0) {
            const bool all = region == static_cast<int>(Fellowship::kNoRegion);
            total->Show(all ? 1 : 0, 0);
            ranking->Show(all ? 0 : 1, 0);
            // A ranking entry keeps the fellowship id in values[2], an advertisement in values[0].
            // The two must not be swapped.
            const Fellowship::RankEntry* e = all ? total->GetSelectedEntry() : ranking->GetSelectedEntry();
            m_selectedFellowshipId = e ? e->values[2] : 0;
            ShowSelectedFellowship(-1);
            ShowRankingControls(true);
        } else {
            ranking->Show(0, 0);
            total->Show(0, 0);
            ShowSelectedFellowship(-1);
            ShowRankingControls(false);
        }
    }
    // Comes last because on the search tab the blocks above have hidden the board and both
    // rankings, and this call shows the one with results again.
    ShowSearchTab(tab == kSearchTab);
}

void PFellowshipList::SwitchRanking()
{
    auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank);
    auto* total = GetChild<PFellowshipTotalRank>(kTotalRank);
    if (!ranking || !total)
        return;
    const int region = ComboRegion();
    const Fellowship::RankEntry* e = nullptr;
    if (region >= 0 && region != static_cast<int>(Fellowship::kNoRegion)) {
        total->Show(0, 0);
        ranking->Show(1, 0);
        // The page is requested before the selection is read, so a held page gives an entry at
        // once. If the server had to be asked, OnPacket sets the selection when the answer comes.
        // Without a usable region the total ranking is shown.
        ranking->RequestPage(static_cast<std::uint32_t>(region), 0);
        e = ranking->GetSelectedEntry();
    } else {
        ranking->Show(0, 0);
        total->Show(1, 0);
        total->RequestPage(0);
        e = total->GetSelectedEntry();
    }
    m_selectedFellowshipId = e ? e->values[2] : 0;
    ShowSelectedFellowship(-1);
}

// Reacts to the window's own tabs and region box; changes deeper down, such as a row selection in
// a list, have a longer path and are left out here.
int PFellowshipList::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (CPaneID::Length(id) != 1)
        return 0;
    const int child = CPaneID::GetIndex(id, 0);
    if (child == kTabs) {
        const int tab = Tab();
        if (tab == kBoardTab) {
            ShowSearchTab(false);
            if (CPane* bg = GetChildByIndex(kBackground))
                bg->SetBkImage(u"fellowship\\_fellowship_bg4.tga", 0, 0);
            if (auto* board = GetChild<PFellowshipBoard>(kBoard)) {
                board->Show(1, 0);
                board->RequestPage(0);
                const Fellowship::AdvertiseEntry* e = board->GetSelectedEntry();
                m_selectedFellowshipId = e ? e->values[0] : 0;
            }
            ShowSelectedFellowship(-1);
            for (int c : {kRegionRank, kTotalRank})
                if (CPane* p = GetChildByIndex(c))
                    p->Show(0, 0);
            ShowRankingControls(false);
        } else if (tab == kRankingTab) {
            // The server is told that the ranking tab was chosen: message 15 with code 3. The
            // other tabs send no such message.
            CSendPacket p(kFlTabMessage);
            p.WriteU8(kFlRankingTabChosen);
            SendPacket(p, 0, 0);
            ShowSearchTab(false);
            if (CPane* bg = GetChildByIndex(kBackground))
                bg->SetBkImage(u"fellowship\\_fellowship_bg1.tga", 0, 0);
            LogInfo("[PFellowshipList] ranking tab, region %d", ComboRegion());
            SwitchRanking();
            if (CPane* board = GetChildByIndex(kBoard))
                board->Show(0, 0);
            ShowRankingControls(true);
        } else if (tab == kSearchTab) {
            ShowSearchTab(true);
            ShowRankingControls(false);
        }
    } else if (child == kCombo && GetChildByIndex(kRegionRank) && GetChildByIndex(kTotalRank)) {
        SwitchRanking();
        ShowRankingControls(true);
        if (CPane* board = GetChildByIndex(kBoard))
            board->Show(0, 0);
    }
    return 0;
}

// Fills the detail panes from the model's copy of the fellowship. A negative argument means the
// fellowship's own points; 0 or more replaces them, and 64 bits leave room for -1 beside a full
// unsigned count.
void PFellowshipList::ShowSelectedFellowship(std::int64_t points)
{
    const std::u16string none;
    if (static_cast<std::int32_t>(m_selectedFellowshipId) < 1) {
        for (int c : {kName, kLeader, kPoints, kMotd})
            SetPaneText(GetChildByIndex(c), none);
        for (int c : {kMarkBack, kMarkFront})
            if (CPane* p = GetChildByIndex(c))
                p->SetBkImage(u"", 0, 0);
        return;
    }
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::TeamData* data = model->GetTeamData(m_selectedFellowshipId);
    // The data has to be fetched first. The panes stay as they are until answer 1 arrives and
    // OnPacket calls this method again.
    if (!data) {
        SendPacket(CFellowshipClient::TeamDataRequest(m_selectedFellowshipId), 0, 0);
        return;
    }
    FlNameCell(GetChildByIndex(kName), ToU16String(data->texts[3]), data->tail[1]);
    SetPaneText(GetChildByIndex(kLeader), EscapeMarkupText(ToU16String(data->texts[0])));
    SetPaneText(GetChildByIndex(kPoints),
                LobbyFormat(u"%d", static_cast<int>(points >= 0 ? points : static_cast<std::int64_t>(data->values2[0]))));
    SetPaneText(GetChildByIndex(kMotd), EscapeMarkupText(ToU16String(data->texts[4])));
    if (CPane* back = GetChildByIndex(kMarkBack))
        back->SetBkImage(FellowshipMarkBackPath(ToU16String(data->texts[2]), 0), 0, 0);
    if (CPane* front = GetChildByIndex(kMarkFront))
        front->SetBkImage(FellowshipMarkFrontPath(ToU16String(data->texts[1]), 0), 0, 0);
}

void PFellowshipList::ShowSearchTab(bool show)
{
    if (show) {
        auto* tabs = GetChild<CSelCtrl>(kTabs);
        // The tab is selected only if another one is open, as when a search answer arrives while
        // the user is on the board or the ranking tab.
        if (tabs && tabs->GetCurSel() != kSearchTab)
            tabs->SelectItem(kSearchTab, 1, 0);
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        auto* ranking = GetChildByIndex(kRegionRank);
        auto* total = GetChild<PFellowshipTotalRank>(kTotalRank);
        auto* board = GetChild<PFellowshipBoard>(kBoard);
        bool shown = false;
        // Ranking results come before advertisement results when the model holds both. Rankings
        // found by a search appear in the total frame, also when the search was for a region. With
        // no results the frames are left alone.
        if (!model->RankSearch().empty() && total) {
            total->ShowSearchResults();
            total->Show(1, 0);
            if (ranking)
                ranking->Show(0, 0);
            if (board)
                board->Show(0, 0);
            const Fellowship::RankEntry* e = total->GetSelectedEntry();
            m_selectedFellowshipId = e ? e->values[2] : 0;
            shown = true;
        } else if (!model->AdvertiseSearch().empty() && board) {
            board->FillFromSearch();
            board->Show(1, 0);
            // The list in braces needs one common type, hence the cast of the total ranking to
            // CPane.
            for (CPane* p : {ranking, static_cast<CPane*>(total)})
                if (p)
                    p->Show(0, 0);
            const Fellowship::AdvertiseEntry* e = board->GetSelectedEntry();
            m_selectedFellowshipId = e ? e->values[0] : 0;
            shown = true;
        }
        if (shown) {
            ShowSelectedFellowship(-1);
            LogInfo("[PFellowshipList] search results shown, fellowship %u selected", m_selectedFellowshipId);
        }
        if (CPane* bg = GetChildByIndex(kBackground))
            bg->SetBkImage(u"fellowship\\_fellowship_bg4.tga", 0, 0);
    }
    // The search box is hidden while results are shown and comes back on the other tabs.
    for (int c : {kSearchEdit, kSearchButton, kSearchImage})
        if (CPane* p = GetChildByIndex(c))
            p->Show(show ? 0 : 1, 0);
}

int PFellowshipList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // The window's own close button (the template's, matched by its pane,
    // not by a child index).
    if (CloseButton() && GetPaneID() && IsCloseClick(this, CloseButton(), id)) {
        // The way to the pane that can go back leads up to the screen and down through its
        // information area. If a link is missing the result is null, and the window stays.
        auto* info = FlScreenOf(this) ? FlScreenOf(this)->GetChild<PFellowshipInfo>(CFellowship::kInfo) : nullptr;
        auto* be = info ? info->GetChild<PFellowshipInfoBe>(PFellowshipInfo::kBe) : nullptr;
        // Without a fellowship there is nothing to go back to: the window
        // stays, the screen's move button leaves it.
        const bool back = be && model->IsMember();
        if (back)
            be->BackToLobby();
        LogInfo("[PFellowshipList] close button: %s", back ? "back to the own fellowship" : "no fellowship to go back to");
        return 1;
    }
    if (CPaneID::Length(id) == 1) {
        const int child = CPaneID::GetIndex(id, 0);
        if (child == kSearchButton) {
            auto* edit = GetChild<CEditCtrl>(kSearchEdit);
            const std::u16string text = edit ? edit->GetText() : std::u16string();
            const int tab = Tab();
            const int region = ComboRegion();
            // The open tab decides what is searched. On the ranking tab a region searches in that
            // region, and the total entry or no selection searches the total. On the search tab
            // nothing is sent.
            if (tab == kBoardTab) {
                if (auto* board = GetChild<PFellowshipBoard>(kBoard))
                    board->Search(text);
            } else if (tab == kRankingTab) {
                if (region >= 0 && region != static_cast<int>(Fellowship::kNoRegion)) {
                    if (auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank))
                        ranking->Search(text);
                } else if (auto* total = GetChild<PFellowshipTotalRank>(kTotalRank)) {
                    total->Search(text);
                }
            }
            return 1;
        }
        if (child == kApply) {
            // A pending application, a refusal not yet acknowledged and a loaded fellowship all
            // block a new application, with the same message.
            if (model->GetAppliedTeamData() || model->IsJoinRefused() || model->IsInLoadedTeam()) {
                LobbyHost().ShowMessage(LobbyText(u"이미 가입 신청 중인 원정대가 있습니다.\n다른 원정대에 가입을 "
                                                  u"신청하시려면 이전\n 가입신청을 취소해 주세요."),
                                        1);
                return 1;
            }
            if (static_cast<std::int32_t>(m_selectedFellowshipId) < 1) {
                LobbyHost().ShowMessage(LobbyText(u"선택한 원정대가 없습니다."), 1);
                return 1;
            }
            // The user can apply once the fellowship's data has loaded, so not before its details
            // can be shown.
            if (!model->GetTeamData(m_selectedFellowshipId)) {
                LobbyHost().ShowMessage(LobbyText(u"원정대 데이터 조회중 입니다."), 1);
                return 1;
            }
            const Fellowship::Season* season = model->CurrentSeason();
            CSendPacket p(kFlCommand);
            p.WriteU32(m_selectedFellowshipId);
            p.WriteU8(kFlApply);
            // The current season's id goes with the application, or 0 when there is none.
            p.WriteU32(season ? static_cast<std::uint32_t>(season->id) : 0);
            SendPacket(p, 0, 0);
            LogInfo("[PFellowshipList] application to fellowship %u sent", m_selectedFellowshipId);
            return 1;
        }
    }
    // Matches a click on a child of a list row: the content pane, its list, then any row and any
    // child in it.
    const auto inRows = [&](int content, int list) {
        return CPaneID::MatchesStaticID(id, SStaticID {content, list, SStaticID::kAny, SStaticID::kAny});
    };
    if (inRows(kBoard, PFellowshipBoard::kList)) {
        if (auto* board = GetChild<PFellowshipBoard>(kBoard))
            if (const Fellowship::AdvertiseEntry* e = board->GetSelectedEntry()) {
                m_selectedFellowshipId = e->values[0];
                ShowSelectedFellowship(-1);
            }
    } else if (inRows(kRegionRank, PFellowshipRegionRank::kList)) {
        if (auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank))
            if (const Fellowship::RankEntry* e = ranking->GetSelectedEntry()) {
                m_selectedFellowshipId = e->values[2];
                ShowSelectedFellowship(-1);
            }
    } else if (inRows(kTotalRank, PFellowshipTotalRank::kList)) {
        if (auto* total = GetChild<PFellowshipTotalRank>(kTotalRank))
            if (const Fellowship::RankEntry* e = total->GetSelectedEntry()) {
                m_selectedFellowshipId = e->values[2];
                // The total ranking passes the points of the clicked entry, so the detail pane
                // shows the same figure as the row. The board and the region ranking pass -1 and
                // show the fellowship's own points.
                ShowSelectedFellowship(e->tail[1]);
            }
    }
    (void)param;
    return 0;
}

int PFellowshipList::OnPacket(int type, CInPacket& packet)
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    if (type == kFlEcho) {
        const std::uint8_t ok = packet.ReadU8();
        packet.ReadString();
        for (int i = 0; i < 3; ++i)
            packet.ReadU32();
        // The sub-code follows a string and three numbers, which have to be read past. Codes 9 to
        // 12 include applying, withdrawing and clearing a refusal, which can change whether
        // applying is offered.
        const std::uint8_t sub = packet.ReadU8();
        if (ok && sub >= 9 && sub <= 12)
            UpdateAll();
        return 0;
    }
    if (type != kFlInfo)
        return 0;
    const std::uint8_t sub = packet.ReadU8();
    if (packet.ReadU8() == 0)
        return 0;
    switch (sub) {
    case kFlSeasonAnswer: FillRegionCombo(); break;
    case kFlTeamDataAnswer: ShowSelectedFellowship(-1); break;
    case kFlTeamAnswer: {
        // The team is read from the packet just to compare its id. When it is the user's own
        // fellowship, the window goes back to the board tab.
        Fellowship::Team team;
        team.Read(packet);
        if (team.data.values[0] == model->MyFellowshipId())
            ShowBoardTab();
        break;
    }
    case kFlRankAnswer: {
        const std::uint32_t region = packet.ReadU32();
        const Fellowship::RankEntry* e = nullptr;
        if (region == Fellowship::kNoRegion) {
            if (auto* total = GetChild<PFellowshipTotalRank>(kTotalRank))
                e = total->GetSelectedEntry();
        } else if (auto* ranking = GetChild<PFellowshipRegionRank>(kRegionRank)) {
            e = ranking->GetSelectedEntry();
        }
        // New rows can change the selection, so it is read again from the ranking that the answer
        // belongs to. An empty ranking gives 0, which clears the detail panes.
        m_selectedFellowshipId = e ? e->values[2] : 0;
        ShowSelectedFellowship(-1);
        break;
    }
    case kFlAdvertAnswer: {
        auto* board = GetChild<PFellowshipBoard>(kBoard);
        const Fellowship::AdvertiseEntry* e = board ? board->GetSelectedEntry() : nullptr;
        m_selectedFellowshipId = e ? e->values[0] : 0;
        ShowSelectedFellowship(-1);
        break;
    }
    case kFlRankSearch:
    case kFlAdvertSearch:
        // The results tab is made visible before ShowSearchTab selects it. Both kinds of search
        // end here, and ShowSearchTab picks the frame by which results the model holds.
        if (auto* tabs = GetChildByIndex(kTabs))
            if (CPane* third = tabs->GetChildByIndex(kSearchTab))
                third->Show(1, 0);
        ShowSearchTab(true);
        break;
    default: break;
    }
    return 0;
}
