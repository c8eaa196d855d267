#pragma once
// The team-selection world map: the selectable countries in region lists,
// the country's area on the map and a popup of its leagues while the
// pointer rests on it, and on a click a zoom into the country, an airplane
// flying to it and then the make-team screen with the country's first
// league chosen.
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr char16_t kMakeTeamMapLayout[] = u"xml\\_maketeam_map.xml";
constexpr float kMakeTeamMapZoom = 1.2f;
constexpr int kMapZoomMs = 1000;
constexpr int kMapStartFlyMs = 500;
constexpr int kMapFlyMs = 2000;
constexpr int kMapReturnMs = 500;
constexpr int kMapPlaneStartX = 1024;
constexpr int kMapPlaneStartY = 351;
constexpr int kMapPlaneAbove = 33;
constexpr int kMapPopupGap = 10;
constexpr int kMapScreenWidth = 1024;
constexpr int kMapSuperLeagueFeature = 34;
// The timers of the flight: its start, its end and the switch.
constexpr std::int32_t kMapTimerStartFly = 0x73666c79;
constexpr std::int32_t kMapTimerEndFly = 0x65666c79;
constexpr std::int32_t kMapTimerSwitch = 0x00656466;

constexpr char16_t kMakeTeamMapHelp[] =
    u"팀 선택을 위해 입장하실 지역을 선택하세요.\n빨간색 이름의 나라에는 <font color = red>어려운 난이도</font>의 "
    u"리그가 있습니다.";

// A selectable country's point on the world map and the picture the map
// shows while it is hovered (replacing the overlay, else the base map).
struct SMapCountry {
    int country;
    int x, y;
    char16_t const* image;
    bool overlay;
};
SMapCountry const* FindMapCountry(int country);
// Countries whose leagues are hard: their names are red.
bool IsHardMapCountry(int country);
// A country's button text: its name, red for the hard countries; empty for
// a country the static data lacks.
std::u16string MapCountryLabel(int country);
// The leagues of a country (the league's country field), ascending.
std::vector<std::int32_t> CountryLeagues(int country);

// The chosen country's point as fractions of the world map's size.
struct CTargetPt {
    virtual ~CTargetPt() = default;
    float x = 0, y = 0;
};

// The world map: base map (0), overlay (1), super-league mark (2).
class PMaketeamMapBg : public CInrCtrl {
public:
    void SetWorldMap(int country, bool superLeague);
};

class PMakeTeamMapListItem : public CInrCtrl {
public:
    void SetCountry(int country);
    int Country() const { return m_nCountry; }
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_nCountry = 0;
};

// A region's list: its picture (0), name (1) and country items.
class PMaketeamMapList : public CInrCtrl {
public:
    explicit PMaketeamMapList(std::initializer_list<int> items);
    void SetRegionName(std::u16string const& text);
};
class PMaketeamMapList1 : public PMaketeamMapList {
public:
    PMaketeamMapList1() : PMaketeamMapList({2}) {}
};
class PMaketeamMapList2 : public PMaketeamMapList {
public:
    PMaketeamMapList2() : PMaketeamMapList({2, 3}) {}
};
// Child 4 is a country item too: the Asia list with the super league
// offers its third country (188) as a button.
class PMaketeamMapList3 : public PMaketeamMapList {
public:
    PMaketeamMapList3() : PMaketeamMapList({2, 3, 4}) {}
};
class PMaketeamMapList5 : public PMaketeamMapList {
public:
    PMaketeamMapList5() : PMaketeamMapList({2, 3, 4, 5, 6}) {}
};
class PMaketeamMapList8 : public PMaketeamMapList {
public:
    PMaketeamMapList8() : PMaketeamMapList({2, 3, 4, 5, 6, 7, 8}) {}
};

// A league popup: badges, names and the country's description.
class PMaketeamMapInfoPopup : public TPartedInitPane<CPane> {
public:
    struct SLayout {
        char16_t const* path;
        int firstBadge, firstName, description;
        PANERECT nation7;
    };
    explicit PMaketeamMapInfoPopup(SLayout const& layout);
    int OnInitialUpdate() override;
    void SetCountry(int country);

private:
    SLayout m_layout;
};
class PMaketeamMapInfo1 : public PMaketeamMapInfoPopup {
public:
    PMaketeamMapInfo1();
};
class PMaketeamMapInfo2 : public PMaketeamMapInfoPopup {
public:
    PMaketeamMapInfo2();
};
class PMaketeamMapInfo4 : public PMaketeamMapInfoPopup {
public:
    PMaketeamMapInfo4();
};

// The holder of the open league popups, one slot per layout.
class PMaketeamMapInfo {
public:
    static PMaketeamMapInfo* Get();
    static PMaketeamMapInfo* Create();
    static void Destroy();
    ~PMaketeamMapInfo();
    // Opens the country's popup beside the item's rectangle (root
    // coordinates); none for a country with no league or more than four.
    void ShowLeagues(int country, int left, int top, int right, int bottom);
    void CloseAll();
    CPane* Held(int slot) const { return slot >= 0 && slot < 3 ? m_popups[slot].get() : nullptr; }

private:
    ZRef<CPane> m_popups[3];
};

class PMakeTeamMapPane : public CPartedPane {
public:
    enum : int {
        kZoomImage = 1,
        kWorldMap = 2,
        kFirstList = 3,
        kAsiaSuperList = 5,
        kAsiaList = 6,
        kLastList = 10,
        kDecoration = 11,
        kHelp = 12,
    };
    PMakeTeamMapPane();
    ~PMakeTeamMapPane() override;
    int OnInitialUpdate() override;
    int ReleaseResources() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The main bar's back.
    int OnAppEvent2049(std::uint32_t value) override;
    void OnMainBarBack();

    void SetWorldMap(int country);
    void HoverCountry(int country, PANERECT const& rect);
    void EnterCountry(int country);
    void ShowLists(bool show);

    bool NewTeam() const { return m_newTeam; }
    int EnteringCountry() const { return m_nCountry; }
    CPane* Plane() const { return m_pPlane.get(); }
    CTargetPt const& Target() const { return m_target; }

private:
    bool SuperLeague();
    void StopFlight();

    float m_fZoom = kMakeTeamMapZoom;
    ZRef<CPane> m_pPlane;
    ZRef<CPane> m_pTransient;
    int m_nCountry = 0;
    bool m_newTeam = false;
    CTargetPt m_target;
    PANERECT m_zoomRect {};
};

// Switches the main screen to the make-team screen; null without a root.
CPane* OpenMakeTeamScreen();
// The slide of the map's switches: the map's world map moves out first.
void SlideFromMap(CPane* newScreen, CPane* oldScreen);
CPane* SwitchToMakeTeamMap();
void RegisterMakeTeamMapScreens();
