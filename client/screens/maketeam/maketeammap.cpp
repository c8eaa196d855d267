// The team-selection world map, its region lists and league popups.
#include "client/screens/maketeam/maketeammap.h"
#include "client/data/static/questrecords.h"

#include "client/core/app/log.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/fellowship/fellowshipnotice.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// Gives each pane class a plain function with one common signature, so that its address can be
// passed to RegisterChildCreator in the constructors below. The caller receives the new pane
// uncreated.
template <class C>
CPane* NewMapPane()
{
    return new C();
}

constexpr char16_t kBaseMap[] = u"teamselect\\worldmap.tga";
constexpr char16_t kOverlay[] = u"teamselect\\worldmap1.tga";
constexpr char16_t kSuperOverlay[] = u"teamselect\\superleague\\worldmap1_1.tga";
constexpr int kPlaneSound = 6;
constexpr int kSuperLeagueCountry = 188;

// The points are pixels on the world map at its laid-out size; EnterCountry divides them by that
// size, so they only hold for the layout they were measured on. An entry with the flag false
// replaces the base map, one with it true replaces the overlay and keeps the base map under it.
SMapCountry const kMapCountries[] = {
    {4, 275, 402, u"teamselect\\map_europe_d08.tga", false},
    {7, 198, 377, u"teamselect\\map_europe_c05.tga", false},
    {12, 293, 381, u"teamselect\\map_europe_d07.tga", false},
    {13, 232, 310, u"teamselect\\map_europe_d03.tga", false},
    {14, 152, 352, u"teamselect\\map_europe_c03.tga", false},
    {18, 179, 416, u"teamselect\\map_europe_c04.tga", false},
    {21, 238, 366, u"teamselect\\map_europe_d05.tga", false},
    {25, 103, 351, u"teamselect\\map_europe_c01.tga", false},
    {27, 267, 461, u"teamselect\\map_europe_a02.tga", false},
    {34, 202, 359, u"teamselect\\map_europe_d04.tga", false},
    {36, 263, 189, u"teamselect\\map_europe_d01.tga", false},
    {37, 315, 349, u"teamselect\\map_europe_d06.tga", false},
    {38, 111, 491, u"teamselect\\map_europe_b01.tga", false},
    {42, 130, 313, u"teamselect\\map_europe_c02.tga", false},
    {45, 157, 501, u"teamselect\\map_europe_b02.tga", false},
    {46, 284, 212, u"teamselect\\map_europe_d02.tga", false},
    {47, 224, 422, u"teamselect\\map_europe_a01.tga", false},
    {48, 423, 483, u"teamselect\\map_europe_a03.tga", false},
    {54, 936, 535, u"teamselect\\map_southamerica01.tga", true},
    {83, 841, 454, u"teamselect\\map_northamerica02.tga", true},
    {95, 842, 412, u"teamselect\\map_northamerica01.tga", true},
    {167, 588, 440, u"teamselect\\map_asia01.tga", true},
    {188, 534, 492, u"teamselect\\superleague\\map_asia03.tga", true},
    {195, 607, 588, u"teamselect\\map_asia02.tga", true},
};

// Only the label's colour depends on this list; hovering, popups and the flight treat these
// countries like the others.
int const kHardCountries[] = {14, 18, 21, 27, 45, 54};

// The region lists of the map: screen child, name, (item child, country).
struct SRegionList {
    int child;
    char16_t const* name;
    // The list does not own its pairs. They live as long as the table because the table itself is
    // a namespace-scope object, so a row built at run time could not be kept the same way.
    std::initializer_list<std::pair<int, int>> items;
};
// Item children start at 2, since 0 and 1 are a list's picture and name, and each one used here
// must be registered by the list class the screen picks for that child. Countries 167 and 195
// stand in both rows 5 and 6, in swapped places, because ShowLists shows only one of those two
// lists at a time.
SRegionList const kRegionLists[] = {
    {3, u"남아메리카", {{2, 54}}},
    {4, u"북아메리카", {{3, 95}, {2, 83}}},
    {5, u"아시아, 호주", {{2, 167}, {3, 195}, {4, 188}}},
    {6, u"아시아, 호주", {{3, 167}, {2, 195}}},
    {7, u"유럽D", {{2, 36}, {3, 46}, {4, 37}, {5, 4}, {6, 21}, {7, 34}, {8, 13}}},
    {8, u"유럽C", {{6, 14}, {5, 42}, {4, 25}, {3, 7}, {2, 18}}},
    {9, u"유럽B", {{3, 38}, {2, 45}}},
    {10, u"유럽A", {{2, 47}, {3, 27}}},
};

void MapShow(CPane* p, bool on)
{
    if (p)
        p->Show(on ? 1 : 0, 0);
}

// The length check matters: a path that merely starts with the same index belongs to a deeper
// descendant and must not count as the button itself.
bool IsDirectChild(CPaneID* id, int child) { return id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == child; }

// Takes the reference itself so that the holder's slot is emptied too. A second call on the same
// slot then does nothing, which lets the back command and the last timer share it.
void ClosePane(ZRef<CPane>& pane)
{
    if (pane)
        pane->Close();
    pane = nullptr;
}

// The alpha vector uses only its x: -255 to 0 fades a pane in, 0 to -255 fades it out. The start
// value is set first so that the move does not begin from whatever an earlier fade left. A null
// pane or one without a layer is skipped, so callers need not check.
void FadeLayer(CPane* pane, int from, int to, int ms)
{
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    if (!layer)
        return;
    COBGraphVector* alpha = layer->GetAlphaVec();
    alpha->SetXY(from, 0);
    alpha->MoveTo(to, 0, ms, true);
}

// Returns the pointer by reference because Create and Destroy assign through it. It starts null
// and stays so until the first country is hovered.
PMaketeamMapInfo*& Holder()
{
    static PMaketeamMapInfo* holder = nullptr;
    return holder;
}

// Factory handed to SwitchMainScreen; a null result means that the pane could not be created.
CPane* NewMap()
{
    ZRef<PMakeTeamMapPane> pane = new PMakeTeamMapPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[PMakeTeamMapPane] shown");
    return pane.get();
}

CPane* NewMakeTeam()
{
    ZRef<CMakeTeamPane> pane = new CMakeTeamPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CMakeTeamPane] shown");
    return pane.get();
}

// Null whenever another screen is the main one, so a late mouse event from a list item is dropped
// instead of reaching a map that is no longer shown.
PMakeTeamMapPane* ShownMap()
{
    return dynamic_cast<PMakeTeamMapPane*>(GetMainScreen());
}

} // namespace

// The result points into the static table, so it stays valid and must not be freed. Null means
// that the country has no picture or point.
SMapCountry const* FindMapCountry(int country)
{
    for (SMapCountry const& c : kMapCountries)
        if (c.country == country)
            return &c;
    return nullptr;
}

bool IsHardMapCountry(int country)
{
    return std::find(std::begin(kHardCountries), std::end(kHardCountries), country) != std::end(kHardCountries);
}

// Country 0 yields nothing, even if leagues carry 0 in that field, because 0 means "no country"
// throughout the map. Without published data the result is empty as well.
std::vector<std::int32_t> CountryLeagues(int country)
{
    std::vector<std::int32_t> out;
    if (COBPermanentData const* data = COBPermanentData::Published())
        for (auto const& entry : data->m_leagues)
            if (entry.value.valueD == country && country != 0)
                out.push_back(entry.key);
    // The order is relied on: the popup fills its rows in it and the flight opens the first entry.
    // Leagues 900001 and 73110 of one country come out as 73110, 900001, so 73110 is chosen.
    std::sort(out.begin(), out.end());
    return out;
}

// ------------------------------------------------------------------ world map

void PMaketeamMapBg::SetWorldMap(int country, bool superLeague)
{
    CPane* base = GetChildByIndex(0);
    CPane* overlay = GetChildByIndex(1);
    CPane* mark = GetChildByIndex(2);
    const std::u16string overlayPath = superLeague ? kSuperOverlay : kOverlay;
    MapShow(mark, superLeague);
    SMapCountry const* c = country ? FindMapCountry(country) : nullptr;
    auto set = [](CPane* p, std::u16string const& path) {
        if (p)
            p->SetBkImage(path, 0, 0);
    };
    if (country == 0) {
        set(base, kBaseMap);
        set(overlay, overlayPath);
    } else if (c && c->overlay) {
        set(base, kBaseMap);
        set(overlay, c->image);
    } else {
        set(overlay, overlayPath);
        set(base, c ? c->image : u"");
    }
    // Must come after the general MapShow above, which would otherwise leave the mark visible over
    // this country's own picture.
    if (country == kSuperLeagueCountry)
        MapShow(mark, false);
}

// ------------------------------------------------------------------ lists

PMaketeamMapList::PMaketeamMapList(std::initializer_list<int> items)
{
    for (int i : items)
        RegisterChildCreator(&NewMapPane<PMakeTeamMapListItem>, SStaticID {i});
}

void PMaketeamMapList::SetRegionName(std::u16string const& text) { SetPaneText(GetChildByIndex(1), text); }

std::u16string MapCountryLabel(int country)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBCountry const* c = data ? data->FindCountry(country) : nullptr;
    if (!c)
        return {};
    // The name goes through LobbyText before the colour tags are added, so the text lookup sees
    // the bare name.
    const std::u16string name = LobbyText(ToU16String(c->name).c_str());
    return IsHardMapCountry(country) ? u"<font color = red>" + name + u"</font>" : name;
}

// The number is stored even when no label is found. The button then keeps its present text, while
// hovering and clicking still use the new country.
void PMakeTeamMapListItem::SetCountry(int country)
{
    m_nCountry = country;
    const std::u16string label = MapCountryLabel(country);
    if (CPane* button = GetChildByIndex(0); button && !label.empty())
        SetPaneText(button, label);
}

int PMakeTeamMapListItem::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (IsDirectChild(id, 0))
        if (PMakeTeamMapPane* map = ShownMap())
            if (CPane* b = GetChildByIndex(0))
                map->HoverCountry(m_nCountry, b->GetRectOnRoot());
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int PMakeTeamMapListItem::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (IsDirectChild(id, 0))
        if (PMakeTeamMapPane* map = ShownMap())
            map->HoverCountry(0, PANERECT {});
    return CInrCtrl::OnChildMouseLeave(id, param);
}

// A click on the button is consumed here with 1; clicks from other children go on to the base
// class.
int PMakeTeamMapListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsDirectChild(id, 0)) {
        if (PMakeTeamMapPane* map = ShownMap())
            map->EnterCountry(m_nCountry);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------------ league popups

PMaketeamMapInfoPopup::PMaketeamMapInfoPopup(SLayout const& layout)
    : TPartedInitPane<CPane>(layout.path, 0), m_layout(layout)
{
    RegisterChildCreator(&NewMapPane<CImgCtrl>, SStaticID {0});
}

// The three numbers are the first badge child, the first name child and the description child.
// Names follow badges directly, so their difference is the number of rows: 2 - 1 gives one here, 3
// - 1 two and 5 - 1 four in the layouts below.
PMaketeamMapInfo1::PMaketeamMapInfo1()
    : PMaketeamMapInfoPopup({u"xml\\_maketeam_map_info1.xml", 1, 2, 3, {14, 69, 199, 169}})
{
}
PMaketeamMapInfo2::PMaketeamMapInfo2()
    : PMaketeamMapInfoPopup({u"xml\\_maketeam_map_info2.xml", 1, 3, 5, {16, 104, 201, 204}})
{
}
PMaketeamMapInfo4::PMaketeamMapInfo4()
    : PMaketeamMapInfoPopup({u"xml\\_maketeam_map_info4.xml", 1, 5, 9, {16, 176, 201, 266}})
{
}

int PMaketeamMapInfoPopup::OnInitialUpdate()
{
    // For this nation the description gets the rectangle stored with the layout; for others it
    // stays where the XML put it.
    if (LobbyHost().Nation() == 7)
        if (CPane* d = GetChildByIndex(m_layout.description)) {
            PANERECT const& r = m_layout.nation7;
            d->SetRect(0, r.left, r.top, r.right, r.bottom);
        }
    return TPartedInitPane<CPane>::OnInitialUpdate();
}

// Fills as many rows as both the layout and the country have. With three leagues in the four-row
// layout, k stops at 3 and the fourth badge and name are left as the layout made them.
void PMaketeamMapInfoPopup::SetCountry(int country)
{
    COBPermanentData const* data = COBPermanentData::Published();
    const std::vector<std::int32_t> leagues = CountryLeagues(country);
    const int slots = m_layout.firstName - m_layout.firstBadge;
    for (int k = 0; k < slots && k < static_cast<int>(leagues.size()); ++k) {
        const std::int32_t league = leagues[static_cast<std::size_t>(k)];
        if (CPane* badge = GetChildByIndex(m_layout.firstBadge + k)) {
            // Read before the image is set, so the badge's corner is kept whatever the image does
            // to the pane's size; the rectangle is then forced to 35 by 35 from that corner.
            const PANERECT r = badge->GetRect();
            // A league without a badge number shows none.
            badge->SetBkImage(ToU16String(GetLeagueBadgePath(league)), 0, 0);
            badge->SetRect(0, r.left, r.top, r.left + 35, r.top + 35);
        }
        SetPaneText(GetChildByIndex(m_layout.firstName + k),
                    data ? ToU16String(data->GetLeagueName(league)) : std::u16string());
    }
    SetPaneText(GetChildByIndex(m_layout.description),
                data ? LobbyText(ToU16String(data->GetCountryInfoText(country)).c_str()) : std::u16string());
}

PMaketeamMapInfo* PMaketeamMapInfo::Get() { return Holder(); }

// The holder is made on first use and then reused, so repeated hovering shares the same three
// slots.
PMaketeamMapInfo* PMaketeamMapInfo::Create()
{
    if (!Holder())
        Holder() = new PMaketeamMapInfo();
    return Holder();
}

// Deleting runs CloseAll through the destructor. The pointer must be cleared afterwards so that
// Get reports no holder and a later Create makes a new one; calling this without a holder is
// harmless.
void PMaketeamMapInfo::Destroy()
{
    delete Holder();
    Holder() = nullptr;
}

PMaketeamMapInfo::~PMaketeamMapInfo() { CloseAll(); }

// The item's top is unnamed because it is not needed: the popup's top edge is set to the item's
// bottom.
void PMaketeamMapInfo::ShowLeagues(int country, int left, int, int right, int bottom)
{
    const std::size_t n = CountryLeagues(country).size();
    int slot = -1;
    ZRef<PMaketeamMapInfoPopup> popup;
    if (n == 1) {
        slot = 0;
        popup = new PMaketeamMapInfo1();
    } else if (n == 2) {
        slot = 1;
        popup = new PMaketeamMapInfo2();
    } else if (n == 3 || n == 4) {
        slot = 2;
        popup = new PMaketeamMapInfo4();
    } else {
        // No layout holds no league or more than four.
        return;
    }
    // A popup still held in the slot closes first: none is left behind.
    ClosePane(m_popups[slot]);
    // The slot was already emptied above, so a failed load leaves it null and Held reports no
    // popup.
    if (!popup->Create()) {
        LogError("[PMaketeamMapInfo] the popup of %zu leagues did not load", n);
        return;
    }
    m_popups[slot] = popup.get();
    popup->SetCountry(country);
    const PANERECT r = popup->GetRect();
    const int width = r.right - r.left;
    // Prefers the right side and flips to the left when the popup would cross the screen's edge.
    // An item ending at 228 puts it at 238. For an item from 860 to 988 and a popup 240 wide, 998
    // + 240 exceeds 1024, so it goes to 860 - 240 = 620, with no gap on that side.
    int x = right + kMapPopupGap;
    if (x + width > kMapScreenWidth)
        x = left - width;
    popup->SetPosition(x, bottom, 0);
    popup->Show(1, 0);
    LogInfo("[PMaketeamMapInfo] popup of %zu leagues for country %d at %d, %d", n, country, x, bottom);
}

void PMaketeamMapInfo::CloseAll()
{
    for (ZRef<CPane>& p : m_popups)
        ClosePane(p);
}

// ------------------------------------------------------------------ screen

PMakeTeamMapPane::PMakeTeamMapPane() : CPartedPane(kMakeTeamMapLayout, SCREEN_SHOWS_MAIN_BAR, 0, 0)
{
    RegisterChildCreator(&NewMapPane<CImgCtrl>, SStaticID {kZoomImage});
    RegisterChildCreator(&NewMapPane<PMaketeamMapBg>, SStaticID {kWorldMap});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList1>, SStaticID {3});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList2>, SStaticID {4});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList3>, SStaticID {5});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList2>, SStaticID {6});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList8>, SStaticID {7});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList5>, SStaticID {8});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList2>, SStaticID {9});
    RegisterChildCreator(&NewMapPane<PMaketeamMapList3>, SStaticID {10});
}

PMakeTeamMapPane::~PMakeTeamMapPane() { MakeTeamHost().ClearTeamChangeMarker(); }

bool PMakeTeamMapPane::SuperLeague() { return LobbyHost().FeatureValue(kMapSuperLeagueFeature) == 1; }

// The two Asia lists are left out of the common loop because at most one of them may be visible.
// Hiding passes false to both, whatever the feature says.
void PMakeTeamMapPane::ShowLists(bool show)
{
    for (int c : {3, 4, 7, 8, 9, 10, static_cast<int>(kDecoration), static_cast<int>(kHelp)})
        MapShow(GetChildByIndex(c), show);
    const bool super = LobbyHost().IsFeatureOn(kMapSuperLeagueFeature);
    MapShow(GetChildByIndex(kAsiaSuperList), show && super);
    MapShow(GetChildByIndex(kAsiaList), show && !super);
}

void PMakeTeamMapPane::SetWorldMap(int country)
{
    if (auto* map = dynamic_cast<PMaketeamMapBg*>(GetChildByIndex(kWorldMap)))
        map->SetWorldMap(country, SuperLeague());
}

// Puts the screen into its starting state, undoing what EnterCountry hid and what a flight
// changed, so it has to set every visibility itself and not rely on the layout's defaults.
int PMakeTeamMapPane::OnInitialUpdate()
{
    ShowLists(true);
    for (SRegionList const& r : kRegionLists) {
        // A child that is missing or of another class is skipped, so one absent list does not stop
        // the others from being filled.
        auto* list = dynamic_cast<PMaketeamMapList*>(GetChildByIndex(r.child));
        if (!list)
            continue;
        list->SetRegionName(LobbyText(r.name));
        for (auto const& item : r.items)
            if (auto* i = dynamic_cast<PMakeTeamMapListItem*>(list->GetChildByIndex(item.first)))
                i->SetCountry(item.second);
    }
    SetWorldMap(0);
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kMakeTeamMapHelp));
    MapShow(GetChildByIndex(kWorldMap), true);
    CPane* zoom = GetChildByIndex(kZoomImage);
    MapShow(zoom, false);
    // The end of a flight fades the zoom image to -255; without this reset it would stay faded the
    // next time it is shown.
    if (zoom && zoom->GetLayer())
        zoom->GetLayer()->GetAlphaVec()->SetXY(0, 0);
    // Decided once per initial update and kept, because OnMainBarBack uses it later to choose
    // between restoring the map and leaving it.
    m_newTeam = LobbyHost().TeamId() == 0 || !LobbyHost().HasLeague();
    SetNewTeamBarMode(m_newTeam ? 1 : 0);
    const int r = CPartedPane::OnInitialUpdate();
    // Done after the base update and only if a bar is published by then.
    if (m_newTeam)
        if (PMainbarNewteam* bar = PMainbarNewteam::Published())
            bar->SetMode(0);
    return r;
}

// Called with the item's country on entering and with 0 on leaving. Leaving uses Get and not
// Create, so it never makes a holder just to close nothing.
void PMakeTeamMapPane::HoverCountry(int country, PANERECT const& rect)
{
    SetWorldMap(country);
    if (country != 0)
        PMaketeamMapInfo::Create()->ShowLeagues(country, rect.left, rect.top, rect.right, rect.bottom);
    else if (PMaketeamMapInfo* holder = PMaketeamMapInfo::Get())
        holder->CloseAll();
}

// Starts the sequence that OnTimer carries on: zoom now, airplane after 500 ms, return 2000 ms
// later and the screen switch after another 500 ms, 3000 ms in all.
void PMakeTeamMapPane::EnterCountry(int country)
{
    if (PMaketeamMapInfo* holder = PMaketeamMapInfo::Get())
        holder->CloseAll();
    ShowLists(false);
    CPane* zoom = GetChildByIndex(kZoomImage);
    CPane* map = GetChildByIndex(kWorldMap);
    MapShow(zoom, true);
    MapShow(map, false);
    // The pane stays disabled during the flight. The end-of-flight timer or the back command
    // enables it again, so a new way out of the flight must do so too.
    Enable(0);
    SMapCountry const* c = FindMapCountry(country);
    if (c && zoom && map) {
        m_nCountry = country;
        const PANERECT mr = map->GetRect();
        // At least 1, so that a map without a size cannot cause a division by zero below.
        const int mw = std::max(1, mr.right - mr.left), mh = std::max(1, mr.bottom - mr.top);
        // Fractions carry the point over to the zoom image, whose size may differ. On a map of
        // 1000 by 560, the point 152, 352 becomes 0.152 and about 0.629.
        m_target.x = static_cast<float>(c->x) / static_cast<float>(mw);
        m_target.y = static_cast<float>(c->y) / static_cast<float>(mh);
        // Saved before the resize starts. The later steps compute from this rectangle and return
        // to it, since the pane's own rectangle may already have changed by then.
        m_zoomRect = zoom->GetRect();
        const int zw = m_zoomRect.right - m_zoomRect.left, zh = m_zoomRect.bottom - m_zoomRect.top;
        if (IOBPaneLayer* layer = zoom->GetLayer())
            layer->GetSizeVec()->MoveTo(static_cast<int>(static_cast<float>(zw) * m_fZoom),
                                        static_cast<int>(static_cast<float>(zh) * m_fZoom), kMapZoomMs, true);
        // Moves the enlarged image so that the country lies on the middle column of the original
        // rectangle. With left 0, width 1000 and fraction 0.152, the point sits at 182 after
        // scaling by 1.2, so x is 500 - 182 = 318. The top is kept, so there is no vertical
        // centring.
        const int x = m_zoomRect.left + zw / 2 - static_cast<int>(m_target.x * static_cast<float>(zw) * m_fZoom);
        zoom->GlideTo(x, m_zoomRect.top, kMapZoomMs);
    }
    LogInfo("[PMakeTeamMapPane] entering country %d", country);
    // Half of the zoom time, so the airplane sets off while the image is still growing.
    SetTimer(kMapTimerStartFly, kMapStartFlyMs, 0);
}

void PMakeTeamMapPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    CPane* zoom = GetChildByIndex(kZoomImage);
    switch (id) {
    case kMapTimerStartFly: {
        // Each step kills its own timer before it sets the next one, so each runs once per flight.
        KillTimer(kMapTimerStartFly);
        // The fellowship region choice's airplane, flown from the right edge.
        ZRef<PFellowshipPlane> plane = new PFellowshipPlane();
        // If the airplane cannot be created, the flight goes on without it: the next timer is set
        // outside this block.
        if (CPaneMan::PublishedRoot() && plane->Create(1)) {
            plane->SetPosition(kMapPlaneStartX, kMapPlaneStartY, 0);
            const int zw = m_zoomRect.right - m_zoomRect.left, zh = m_zoomRect.bottom - m_zoomRect.top;
            // Repeats the end position of the zoom computed in EnterCountry; both must use the
            // same formula, or the airplane would miss the country. Adding the scaled point again
            // gives the middle column, 318 + 182 = 500 in the example there. Only the height
            // varies with the country.
            const int zx = m_zoomRect.left + zw / 2 - static_cast<int>(m_target.x * static_cast<float>(zw) * m_fZoom);
            const int tx = zx + static_cast<int>(m_target.x * static_cast<float>(zw) * m_fZoom);
            const int ty = m_zoomRect.top + static_cast<int>(m_target.y * static_cast<float>(zh) * m_fZoom) - kMapPlaneAbove;
            plane->GlideTo(tx, ty, kMapFlyMs);
            const PANERECT pr = plane->GetRect();
            const int w = pr.right - pr.left;
            // The fade-in lasts as long as the airplane needs to cover its own width, at most half
            // of the flight. A width of 100 and a distance of 524 give a share of about 0.19, or
            // 381 ms of 2000. A distance of zero or less takes 0.5 and avoids the division.
            const float share = kMapPlaneStartX - tx > 0 ? static_cast<float>(w) / static_cast<float>(kMapPlaneStartX - tx)
                                                         : 0.5f;
            FadeLayer(plane.get(), -255, 0, static_cast<int>(kMapFlyMs * std::min(share, 0.5f)));
            PlayCtrlEffect(kPlaneSound);
            m_pPlane = plane.get();
            LogInfo("[PMakeTeamMapPane] the airplane flies to %d, %d", tx, ty);
        }
        SetTimer(kMapTimerEndFly, kMapFlyMs, 0);
        return;
    }
    case kMapTimerEndFly:
        Enable(1);
        KillTimer(kMapTimerEndFly);
        FadeLayer(m_pPlane.get(), 0, -255, kMapReturnMs);
        // Size, position and alpha run for the same time, and the switch timer below matches it,
        // so the new screen opens when the image is back in place and faded out.
        if (zoom) {
            const int zw = m_zoomRect.right - m_zoomRect.left, zh = m_zoomRect.bottom - m_zoomRect.top;
            if (IOBPaneLayer* layer = zoom->GetLayer())
                layer->GetSizeVec()->MoveTo(zw, zh, kMapReturnMs, true);
            zoom->GlideTo(m_zoomRect.left, m_zoomRect.top, kMapReturnMs);
            FadeLayer(zoom, 0, -255, kMapReturnMs);
        }
        SetTimer(kMapTimerSwitch, kMapReturnMs, 0);
        return;
    case kMapTimerSwitch: {
        KillTimer(kMapTimerSwitch);
        ClosePane(m_pPlane);
        ClosePane(m_pTransient);
        // The leagues are collected before the switch, which replaces this map as the main screen;
        // nothing after it reads the map's members.
        const std::vector<std::int32_t> leagues = CountryLeagues(m_nCountry);
        LogInfo("[PMakeTeamMapPane] country %d reached, %zu leagues", m_nCountry, leagues.size());
        // A country without leagues still opens the make-team screen, which then keeps the league
        // it chose itself.
        if (auto* screen = dynamic_cast<CMakeTeamPane*>(OpenMakeTeamScreen()); screen && !leagues.empty()) {
            // The selector refills its list only when this league is not
            // the one it opened on: a second fill would flip the sort.
            screen->SelectLeague(leagues.front());
            screen->UpdateAll();
        }
        return;
    }
    default: CPartedPane::OnTimer(id, value); return;
    }
}

// Kills all three timers, since the caller does not know which step is pending. One left running
// would still switch the screen after the user has gone back.
void PMakeTeamMapPane::StopFlight()
{
    ClosePane(m_pPlane);
    ClosePane(m_pTransient);
    for (std::int32_t t : {kMapTimerStartFly, kMapTimerEndFly, kMapTimerSwitch})
        KillTimer(t);
}

// The flight is stopped first, so that no timer can act on the screen while it is being restored
// or left.
void PMakeTeamMapPane::OnMainBarBack()
{
    MakeTeamHost().ClearTeamChangeMarker();
    StopFlight();
    ShowLists(false);
    if (PMaketeamMapInfo* holder = PMaketeamMapInfo::Get())
        holder->CloseAll();
    if (!m_newTeam) {
        // Back to the map itself: its initial update restores the map.
        SwitchMainScreen(&IsPaneOfClass<PMakeTeamMapPane>, &NewMap, &SlideFromMap);
        Enable(1);
        return;
    }
    LobbyHost().SetReturnTarget(GetMainScreen(), -1, 0, 0, 0);
}

// The value is ignored, and 1 is returned whichever way the back command goes.
int PMakeTeamMapPane::OnAppEvent2049(std::uint32_t)
{
    OnMainBarBack();
    return 1;
}

int PMakeTeamMapPane::ReleaseResources()
{
    // The cast cuts the inverted mask to one byte, so only bit 0 is cleared: 0x05 becomes 0x04.
    CMyInfo::GetInstance()->m_serverFlags &= static_cast<std::uint8_t>(~1u);
    if (PMaketeamMapInfo* holder = PMaketeamMapInfo::Get())
        holder->CloseAll();
    return CPartedPane::ReleaseResources();
}

// ------------------------------------------------------------------ switches

void SlideFromMap(CPane* newScreen, CPane* oldScreen)
{
    if (auto* map = dynamic_cast<PMakeTeamMapPane*>(oldScreen))
        if (CPane* world = map->GetChildByIndex(PMakeTeamMapPane::kWorldMap)) {
            int x = 0, y = 0;
            world->GetPosition(x, y);
            world->GlideTo(x + kSlideDistance, y, kSlideMs);
        }
    SlideInMainScreen(newScreen, oldScreen);
}

CPane* OpenMakeTeamScreen()
{
    return SwitchMainScreen(&IsPaneOfClass<CMakeTeamPane>, &NewMakeTeam, &SlideFromMap);
}

CPane* SwitchToMakeTeamMap() { return SwitchMainScreen(&IsPaneOfClass<PMakeTeamMapPane>, &NewMap, &SlideFromMap); }

// Has to run before the map can be opened by name through a dialog request. The finder returns the
// first map pane found under the given root.
void RegisterMakeTeamMapScreens()
{
    RegisterDialogOpener("PMakeTeamMapPane", [](SDialogRequest const&) { SwitchToMakeTeamMap(); });
    RegisterPaneFinder("maketeammap",
                       [](CPane* root) -> CPane* { return root->GetNthDescendant<PMakeTeamMapPane>(0, true); });
}
