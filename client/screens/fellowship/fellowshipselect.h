#pragma once
// The fellowship region selection screen: a world map with the eight
// region buttons, the region information panel beside the hovered one, and
// the confirmed choice played out (the map zooms toward the region, the
// airplane flies there and fades, the map zooms back) before the screen
// returns to the one under it.
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <vector>

class CInPacket;
namespace Fellowship {
struct RankListPage;
struct TeamData;
}

constexpr char16_t kFellowshipSelectLayout[] = u"xml\\_fellowship_select.xml";
constexpr char16_t kFellowshipRegionInfoLayout[] = u"xml\\_fellowship_regioninfo.xml";
constexpr float kFellowshipZoom = 1.5f;
constexpr int kFellowshipZoomMs = 1000, kFellowshipFlightMs = 2000, kFellowshipZoomBackMs = 500;
constexpr int kFellowshipPlaneStartX = 1024, kFellowshipPlaneStartY = 351;
// The timers as their four letters in little-endian order.
constexpr std::int32_t kFellowshipFlightTimer = PaneTimerId("psfl");  // "lfsp"
constexpr std::int32_t kFellowshipZoomBackTimer = PaneTimerId("pfly"); // "ylfp"
constexpr std::int32_t kFellowshipLeaveTimer = PaneTimerId("pfde");   // "edfp"
constexpr int kFellowshipFlightDelayMs = 500, kFellowshipFlightTimeMs = 2000, kFellowshipLeaveDelayMs = 500;

struct SFellowshipPoint {
    int x = 0, y = 0;
    bool operator==(const SFellowshipPoint& o) const { return x == o.x && y == o.y; }
};
// The zoom toward a region: the map's place and size and every button's
// place (each following its point on the zoomed map).
struct SFellowshipZoom {
    SFellowshipPoint mapAt, mapSize;
    std::vector<SFellowshipPoint> buttons;
    int shift = 0; // W / 2 - trunc(W * fx * z) of the target
};
struct SFellowshipFraction {
    float x = 0, y = 0;
};
// The map (left, top, width, height), the buttons' fractions, the target.
SFellowshipZoom FellowshipZoomTo(const PANERECT& map, float zoom, const std::vector<SFellowshipFraction>& fractions,
                                 int target);
// Where the airplane lands on the zoomed map.
SFellowshipPoint FellowshipFlightTarget(const PANERECT& map, float zoom, SFellowshipFraction target, int shift);
// The airplane's fade-in: trunc(min(w / (1024 - x), 0.5) * 2000) ms, held
// within 0 to 1000 ms (the plain formula divides by zero at x 1024 and
// turns negative beyond it).
int FellowshipFadeMs(int planeWidth, int targetX);
// A button's point: 10 pixels inside its top-left corner, as fractions of
// the map.
SFellowshipFraction FellowshipButtonFraction(const PANERECT& button, const PANERECT& map);
// The information panel's place beside a button (root coordinates): right
// of it, or left when it would pass the screen's right edge.
SFellowshipPoint FellowshipInfoPlace(const PANERECT& button, int panelWidth);

class CRegionBtn : public CBtnCtrl {
public:
    SFellowshipFraction fraction;
};

class PFellowshipRegioninfo : public TMainInitPane<COBDialog> {
public:
    enum : int {
        kMarkBack = 1, kMarkFront = 2, kTitle = 3, kDay = 4, kFirst = 5, kLeader = 6, kHonour = 7, kSecondName = 8,
        kOwnLabel = 16, kOwn = 17, kContributionLabel = 18, kContribution = 19, kStatus = 20,
    };
    PFellowshipRegioninfo();
    void ShowRegion(std::uint32_t region);
    int OnPacket(int type, CInPacket& packet) override;
    std::int32_t firstTeamId = 0;
    std::uint32_t shownRegion = 8;

private:
    void FillFrom(const Fellowship::RankListPage* page);
    void FillLeader(const Fellowship::TeamData* record);
};

class PFellowshipSelect : public CPartedPane {
public:
    enum : int { kMap = 0, kFirstButton = 1 };
    PFellowshipSelect();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // The main bar's leave request (application event 2049).
    int OnAppEvent2049(std::uint32_t value) override;
    int ReleaseResources() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void SelectRegion(int region);
    // Region button r (child r + 1), or null.
    CRegionBtn* RegionButton(int region);
    CPane* InfoPanel() const { return m_info.get(); }
    CPane* Plane() const { return m_plane.get(); }
    void Leave();

private:
    // The map's and the buttons' places and the buttons' map fractions.
    void Measure();
    void ZoomTo(int region);
    void StartFlight();
    void ZoomBack();
    void CloseExtras();
    void ShowInfo(int region);

    ZRef<CPane> m_info, m_plane;
    float m_zoom = kFellowshipZoom;
    PANERECT m_mapRect {};
    std::vector<PANERECT> m_buttonRects;
    int m_shift = 0;
};

// The switch from the fellowship screen (which stays alive under it).
PFellowshipSelect* OpenFellowshipRegionSelect();
// Leaving the selection: its map and buttons slide apart while the screen
// under it slides in.
void FellowshipSelectTransition(CPane* newScreen, CPane* oldScreen);
void RegisterFellowshipSelectScreen();
