// The main screen, switching it and the slide between screens.
#include "client/ui/common/screens.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <vector>

namespace {

std::function<void()> g_slidePump;

void Place(COBGraphVector* v, int x, int y) { v->SetLocalXY(x, y); }

// The stored rectangle travels with the layer: a child whose canvas the
// initial update changes (a text set, a button disabled) is re-anchored on
// it, and would otherwise land a screen's width off when shifted back.
void ShiftPanes(std::vector<ZRef<CPane>> const& panes, int dx)
{
    for (auto const& c : panes)
        if (c)
            c->ShiftBy(dx, 0);
}

void ShiftChildren(CPane* pane, int dx)
{
    if (pane)
        ShiftPanes(pane->Children(), dx);
}

COBGraphVector* PosVec(CPane* pane)
{
    IOBPaneLayer* l = pane->GetLayer();
    return l ? l->GetPosVec() : nullptr;
}

int Centre(PANERECT const& r)
{
    return (r.left + r.right) / 2;
}

// A child with a layer and its place, taken before anything moves: a pane's
// rectangle follows its layer's position.
struct SSlider {
    CPane* pane;
    PANERECT place;
    COBGraphVector* vec;
};

struct SSides {
    std::vector<SSlider> all, left, middle, right;
};

SSides Sort(CPane* screen)
{
    SSides s;
    for (auto const& c : screen->Children()) {
        COBGraphVector* v = PosVec(c.get());
        if (!v)
            continue;
        SSlider one {c.get(), c->GetRect(), v};
        s.all.push_back(one);
        switch (SlideSideOf(one.place)) {
        case ESlideSide::Left: s.left.push_back(one); break;
        case ESlideSide::Middle: s.middle.push_back(one); break;
        case ESlideSide::Right: s.right.push_back(one); break;
        }
    }
    return s;
}

int MiddleOffset(SSides const& s, size_t k)
{
    bool left = MiddleSlidesLeft(static_cast<int>(k), static_cast<int>(s.middle.size()), !s.left.empty(),
                                 !s.right.empty(), Centre(s.middle[k].place));
    return left ? -kSlideDistance : kSlideDistance;
}

// Alpha and position vectors hold offsets from their parent layer's: they
// are set with Place, which keeps the parent (SetXY would make the value
// absolute, and an absolute alpha of 0 is never drawn).
void FadeIn(CPane* screen)
{
    if (IOBPaneLayer* l = screen->GetLayer())
        if (COBGraphVector* a = l->GetAlphaVec())
            Place(a, 0, 0);
}

} // namespace

namespace {

CPane* FindFullScreen(CPane* from, bool visibleOnly)
{
    for (auto const& c : from->Children()) {
        if (visibleOnly && !c->IsVisible())
            continue;
        if (dynamic_cast<CPartedPane*>(c.get()))
            return c.get();
        if (CPane* inner = FindFullScreen(c.get(), visibleOnly))
            return inner;
    }
    return nullptr;
}

} // namespace

CPane* GetMainScreen(CPane* from, bool visibleOnly)
{
    if (!from) {
        from = CPaneMan::PublishedRoot();
        if (!from)
            return nullptr;
    }
    if (CPane* found = FindFullScreen(from, visibleOnly))
        return found;
    return dynamic_cast<CPartedPane*>(from);
}

int FitAndCenterPane(CInrCtrl* control)
{
    if (!control)
        return 0;
    int count = static_cast<int>(control->Children().size());
    bool any = false;
    PANERECT u {};
    for (int i = 1; i <= count - 2; ++i) {
        CPane* c = control->GetChildByIndex(i);
        if (!c || !c->IsVisible())
            continue;
        PANERECT r = c->GetRect();
        if (!any) {
            u = r;
            any = true;
        } else {
            u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                 std::max(u.bottom, r.bottom)};
        }
    }
    if (any)
        control->SetRect(0, u.left, u.top, u.right, u.bottom);
    return CenterPaneOnScreen(control);
}

int CenterPaneOnScreen(CPane* pane)
{
    if (!pane)
        return 0;
    pane->SetCapture();
    PANERECT r = pane->GetRect();
    pane->SetPosition((1024 - (r.right - r.left)) / 2, (768 - (r.bottom - r.top)) / 2, 0);
    pane->SetFocus();
    return pane->FocusNextEdit(nullptr);
}

namespace {

// The dimmer goes when its dialog has gone (closed, or left the tree): it
// looks on a pane timer, so it never outlives the dialog by more than one
// period of the main loop's timers.
class CModalDimmer : public CPane {
public:
    explicit CModalDimmer(CPane* dialog) : m_dialog(dialog) {}
    void Watch() { SetTimer(kDimmerWatchTimer, kDimmerWatchMs, 0); }
    void OnTimer(std::int32_t id, std::uint32_t value) override
    {
        if (id != kDimmerWatchTimer) {
            CPane::OnTimer(id, value);
            return;
        }
        if (!m_dialog || !m_dialog->GetPaneID() || !m_dialog->GetParent()) {
            ZRef<CPane> keep(this);
            m_dialog = nullptr;
            Close();
        }
    }

private:
    ZRef<CPane> m_dialog;
};

} // namespace

bool RefreshMainBar()
{
    CPane* root = CPaneMan::PublishedRoot();
    CPane* bar = root ? root->FindPaneOfClass(EPaneClass::MainBar, false) : nullptr;
    if (bar)
        bar->UpdateAll();
    return bar != nullptr;
}

void ShowModalDimmer(CPane* dialog, int ms, CPane* host)
{
    PlayCtrlEffect(kDimmerSound);
    CPaneMan* pm = CPaneMan::Published();
    CPane* root = pm ? pm->GetRoot() : nullptr;
    if (!root || pm->GetModalCount() >= kMaxModalDimmers)
        return;
    if (CDragPaneImpl* drag = FindDragPane(root))
        drag->Close();
    int bottom = root->FindPaneOfClass(EPaneClass::MainBar, true) ? kDimmerHeightOverMainBar : 768;
    ZRef<CModalDimmer> dimmer = new CModalDimmer(dialog);
    CPane* parent = host ? host : root;
    if (!dimmer->Create(parent, {0, 0, 1024, bottom}, 0, -1, 9))
        return;
    dimmer->Watch();
    dimmer->SetColorFill(1, 0xFF000000u);
    auto fadeIn = [ms](CPane* pane, int to) {
        if (IOBPaneLayer* l = pane ? pane->GetLayer() : nullptr)
            if (COBGraphVector* a = l->GetAlphaVec()) {
                Place(a, -255, a->GetLocalY());
                a->MoveTo(to, a->GetLocalY(), ms, false);
            }
    };
    fadeIn(dialog, 0);
    if (IOBPaneLayer* l = dimmer->GetLayer())
        if (IOBPaneLayer* rl = parent->GetLayer()) {
            l->GetPosVec()->SetParent(rl->GetPosVec());
            l->GetSizeVec()->SetParent(rl->GetSizeVec());
        }
    fadeIn(dimmer.get(), -127);
    // Setting a layer's own depth again puts it over its siblings of that
    // depth, the dimmer made just now among them.
    if (host && dialog && dialog->GetParent() == host)
        if (IOBPaneLayer* l = dialog->GetLayer())
            l->SetDepth(l->GetDepth());
}

int OpenScreenPane(CPane* pane, std::u16string const& path, CPane* parent, int depth, int initialUpdate)
{
    if (!pane)
        return 0;
    if (!path.empty() && (!parent || LoadLayout(pane, path, parent, depth, -1, 0) != 1))
        return 0;
    if (CCursor* cursor = CCursor::Instance())
        cursor->SetDefaultShape();
    if (initialUpdate)
        pane->InitialUpdateAll();
    return 1;
}

void ShiftChildrenOffscreen(CPane* pane)
{
    ShiftChildren(pane, -1024);
}

void ShiftChildrenOnscreen(CPane* pane)
{
    ShiftChildren(pane, 1024);
}

ESlideSide SlideSideOf(PANERECT const& r)
{
    int third = Centre(r) / 341;
    return third == 0 ? ESlideSide::Left : third == 1 ? ESlideSide::Middle : ESlideSide::Right;
}

bool MiddleSlidesLeft(int k, int middles, bool anyLeft, bool anyRight, int centre)
{
    if (anyLeft && !anyRight)
        return false;
    if (anyRight && !anyLeft)
        return true;
    if (middles == 1)
        return centre < 512;
    return k % 2 == 0;
}

void SetSlideFramePump(std::function<void()> pump)
{
    g_slidePump = std::move(pump);
}

void PumpSlideFrames(int ms)
{
    if (COBGraph* g = COBGraph::Instance()) {
        int start = g->GetClock();
        while (g->GetClock() - start < ms) {
            if (g_slidePump)
                g_slidePump();
            else if (CClientApp* app = GetClientApp())
                app->PumpFrame(FRAME_RENDER);
            else
                break;
        }
    }
}

void SlideInMainScreen(CPane* newScreen, CPane* oldScreen)
{
    if (oldScreen)
        oldScreen->Show(1, 0);
    for (CPane* s : {newScreen, oldScreen})
        if (s)
            FadeIn(s);
    SSides out;
    if (oldScreen) {
        out = Sort(oldScreen);
        for (SSlider const& c : out.all) {
            PANERECT r = c.place;
            Place(c.vec, r.left, r.top);
            ESlideSide side = SlideSideOf(r);
            if (side != ESlideSide::Middle)
                c.vec->MoveTo(r.left + (side == ESlideSide::Left ? -kSlideDistance : kSlideDistance), r.top,
                              kSlideMs, false);
        }
        for (size_t k = 0; k < out.middle.size(); ++k) {
            SSlider const& c = out.middle[k];
            Place(c.vec, c.place.left, c.place.top);
            c.vec->MoveTo(c.place.left + MiddleOffset(out, k), c.place.top, kSlideMs, false);
        }
    }
    SlideChildrenIn(newScreen);
    FinishSlide(newScreen, oldScreen);
    // A screen that is kept goes back to its places once hidden: shown
    // again, it slides in to them (and takes clicks there), not to where
    // it slid out.
    for (SSlider const& c : out.all)
        Place(c.vec, c.place.left, c.place.top);
    for (SSlider const& c : out.middle)
        Place(c.vec, c.place.left, c.place.top);
}

void SlideChildrenIn(CPane* newScreen)
{
    if (!newScreen)
        return;
    SSides in = Sort(newScreen);
    for (SSlider const& c : in.left)
        Place(c.vec, c.place.left - kSlideDistance, c.place.top);
    for (SSlider const& c : in.right)
        Place(c.vec, c.place.left + kSlideDistance, c.place.top);
    for (SSlider const& c : in.all)
        c.vec->MoveTo(c.place.left, c.place.top, kSlideMs, false);
    for (size_t k = 0; k < in.middle.size(); ++k) {
        SSlider const& c = in.middle[k];
        Place(c.vec, c.place.left + MiddleOffset(in, k), c.place.top);
        c.vec->MoveTo(c.place.left, c.place.top, kSlideMs, false);
    }
}

void FinishSlide(CPane* newScreen, CPane* oldScreen)
{
    PlayCtrlEffect(kSlideSound);
    PumpSlideFrames(kSlideMs);
    if (oldScreen)
        oldScreen->Show(0, 0);
    if (newScreen) {
        newScreen->Show(1, 0);
        newScreen->Enable(1);
    }
}

void CrossFadeMainScreen(CPane* newScreen, CPane* oldScreen)
{
    if (oldScreen)
        oldScreen->Show(1, 0);
    // Alpha offsets of the children: 0 is as drawn, -255 gone.
    auto fade = [](CPane* screen, int from, int to) {
        if (!screen)
            return;
        if (IOBPaneLayer* l = screen->GetLayer())
            if (COBGraphVector* a = l->GetAlphaVec())
                Place(a, 0, 0);
        for (auto const& c : screen->Children())
            if (IOBPaneLayer* l = c->GetLayer())
                if (COBGraphVector* a = l->GetAlphaVec()) {
                    Place(a, from, a->GetLocalY());
                    a->MoveTo(to, a->GetLocalY(), kCrossFadeMs, false);
                }
    };
    fade(oldScreen, 0, -255);
    fade(newScreen, -255, 0);
    FinishSlide(newScreen, oldScreen);
    // The old screen's children come back as drawn for its next showing.
    if (oldScreen)
        for (auto const& c : oldScreen->Children())
            if (IOBPaneLayer* l = c->GetLayer())
                if (COBGraphVector* a = l->GetAlphaVec())
                    Place(a, 0, a->GetLocalY());
}

void MoveChildToEnd(CPane* root, CPane* child, int afterEqual)
{
    ZRef<CPane> keep(child);
    CPane::RemoveChild(root, child);
    CPane::AddChild(root, child, -1, afterEqual);
    root->RebuildChildIDs();
}

void ReattachToRootLayer(CPane* root, CPane* screen)
{
    if (IOBPaneLayer* l = screen->GetLayer()) {
        l->SetParentLayer(nullptr);
        l->SetParentLayer(root->GetLayer());
    }
}

CPane* RaiseMainScreen(CPane* root, PaneClassTest isA)
{
    if (!root)
        return nullptr;
    CPane* found = nullptr;
    for (auto const& c : std::vector<ZRef<CPane>>(root->Children()))
        if (dynamic_cast<CPartedPane*>(c.get())) {
            c->Show(0, 0);
            if (isA(c.get()))
                found = c.get();
        }
    if (!found)
        return nullptr;
    MoveChildToEnd(root, found, 1);
    ReattachToRootLayer(root, found);
    found->Show(1, 0);
    return found;
}

void ReplaceMainScreen(CPane* oldScreen, CPane* newScreen, ScreenTransition transition)
{
    // Only the children that were shifted off come back: a child that the
    // initial update makes stands where it was put (shifted on, it would
    // land a screen's width to the right).
    const std::vector<ZRef<CPane>> oldChildren = oldScreen ? oldScreen->Children() : std::vector<ZRef<CPane>> {},
                                   newChildren = newScreen->Children();
    ShiftPanes(oldChildren, -1024);
    ShiftPanes(newChildren, -1024);
    if (oldScreen)
        oldScreen->ReleaseResourcesAll();
    newScreen->InitialUpdateAll();
    ShiftPanes(oldChildren, 1024);
    ShiftPanes(newChildren, 1024);
    if (transition)
        transition(newScreen, oldScreen);
}

CPane* ChangeMainScreen(CPane* screen, ScreenTransition transition)
{
    CPaneMan* pm = CPaneMan::Published();
    CPane* root = pm ? pm->GetRoot() : nullptr;
    if (!root || !screen)
        return nullptr;
    root->Enable(0);
    CPane* oldScreen = GetMainScreen(root);
    // The busy cursor, drawn once so that it shows while the switch works.
    CCursor* cursor = CCursor::Instance();
    if (cursor)
        cursor->SetShape(kBusyCursorShape);
    RenderFrame();
    CPane* preceding = nullptr;
    for (auto const& c : root->Children()) {
        if (c.get() == screen)
            break;
        if (dynamic_cast<CPartedPane*>(c.get()))
            preceding = c.get();
    }
    if (cursor)
        cursor->SetDefaultShape();
    if (!preceding) {
        root->Enable(1);
        return nullptr;
    }
    ZRef<CPane> keepScreen(screen), keepNew(preceding);
    for (auto const& c : std::vector<ZRef<CPane>>(root->Children()))
        if (dynamic_cast<CPartedPane*>(c.get()))
            c->Show(0, 0);
    MoveChildToEnd(root, screen, 0);
    ReattachToRootLayer(root, preceding);
    preceding->Show(1, 0);
    ReplaceMainScreen(oldScreen, preceding, transition);
    root->Enable(1);
    return preceding;
}

namespace {

struct SLocationName
{
    char code;
    SLocalizedText name;
};
SLocationName g_locationNames[] = {
    {'A', u"접속창"},        {'B', u"클럽"},           {'C', u"유니폼카드창"}, {'D', u"시뮬레이션매치"},
    {'E', u"선수교환창"},    {'F', u"멀티결과창"},     {'G', u"기록실"},       {'H', u"캐릭터선택창"},
    {'I', u"연습방"},        {'J', u"AFC 챔피언스리그"}, {'K', u"팀생성창"},     {'L', u"리그플레이"},
    {'M', u"멀티플레이"},    {'N', u"원정대이동"},     {'O', u"시뮬레이션창"}, {'P', u"리그결과창"},
    {'Q', u"명예의전당"},    {'R', u"선수이적시장"},   {'S', u"아이템샵"},     {'T', u"팀관리"},
    {'U', u"튜토리얼"},      {'V', u"시뮬레이션매치"}, {'W', u"대기실"},       {'X', u"캡슐머신"},
    {'Y', u"월드컵"},        {'Z', u"원정대"},         {'!', u"월드투어"},     {'?', u"슈퍼 토너먼트"},
    {'+', u"결과창"},        {'-', u"개인훈련"},       {'1', u"덱"},           {'2', u"협동플레이"},
};

struct SLocationNamesRelease
{
    ~SLocationNamesRelease()
    {
        for (auto& n : g_locationNames) n.name.Release();
    }
} g_locationNamesRelease;

} // namespace

namespace {

constexpr char kLocationTestOrder[] = "GAOEISHRWCLKNMNPFTUZDVJQXYB!?+-12";

struct SLocationClass {
    char code;
    PaneClassTest isA;
};
std::vector<SLocationClass>& LocationClasses()
{
    static std::vector<SLocationClass> classes;
    return classes;
}

std::size_t LocationTestRank(char code)
{
    const char* at = std::strchr(kLocationTestOrder, code);
    return at && code ? std::size_t(at - kLocationTestOrder) : sizeof kLocationTestOrder;
}

} // namespace

void RegisterLocationCode(char code, PaneClassTest isA)
{
    std::vector<SLocationClass>& classes = LocationClasses();
    for (SLocationClass const& c : classes)
        if (c.code == code && c.isA == isA)
            return;
    // Kept in test order; a class registered later for the same code is
    // tested after the earlier ones.
    auto at = std::find_if(classes.begin(), classes.end(),
                           [&](SLocationClass const& c) { return LocationTestRank(c.code) > LocationTestRank(code); });
    classes.insert(at, {code, isA});
}

int GetLocationCode(CPane const* pane)
{
    if (!pane)
        return 0;
    for (SLocationClass const& c : LocationClasses())
        if (c.isA(pane))
            return static_cast<unsigned char>(c.code);
    return 0;
}

std::u16string GetLocationName(int code)
{
    for (auto& n : g_locationNames)
        if (n.code == code)
            return n.name.GetText();
    return {};
}

char const* const kScreenKindTestOrder[] = {
    "CLeagueRecordPane", "CAccountPane", "CMatchSimulationPane", "CPlayerExchangePane", "CPracticePane",
    "CShopPane", "CShopMyItemPane", "CTeamSelectPane", "CTradePane", "CWaitingRoomPane", "CCardPane",
    "CLeaguePlayPane", "CMakeTeamPane", "PMakeTeamMapPane", "CMultiPlayPane", "CTeamMgmtPane", "CTutorialPane",
    "CFellowship", "CBattleGamePane", "CBattleSimulationPane", "CAFCSelTrainPane", "CAFCSelGroupPane",
    "CAFCLobbyPane", "PFellowshipSelect", "CHonorShopPane", "CProbabilityCapsulePane", "CWorldCupLobbyPane",
    "CWorldCupPVPLobbyPane", "CWorldCupPVPRoomPane", "CWorldCupPvELobbyPane", "CWorldCupPvEGroupSelectPane",
    "CWorldCupPvETeamSelectPane", "CWorldCupPVPViewPane", "CWorldTourLobby", "CSuperTournamentRoomPane",
    "CResultPane", "CTrainingPane", "CDeckSystemPane", "CCoopPane",
};
int const kScreenKindTestCount = static_cast<int>(std::size(kScreenKindTestOrder));

namespace {

struct SScreenKindClass {
    int rank;
    PaneClassTest isA;
    int kind;
    ScreenKindOf kindOf;
};
std::vector<SScreenKindClass>& ScreenKindClasses()
{
    static std::vector<SScreenKindClass> classes;
    return classes;
}

void AddScreenKind(char const* className, PaneClassTest isA, int kind, ScreenKindOf kindOf)
{
    int rank = 0;
    while (rank < kScreenKindTestCount && std::strcmp(kScreenKindTestOrder[rank], className) != 0)
        ++rank;
    // A name outside the table is a fault of the registering module: it is
    // never tested rather than tested in some made-up place.
    if (rank == kScreenKindTestCount)
        return;
    std::vector<SScreenKindClass>& classes = ScreenKindClasses();
    std::erase_if(classes, [&](SScreenKindClass const& c) { return c.isA == isA; });
    auto at = std::find_if(classes.begin(), classes.end(), [&](SScreenKindClass const& c) { return c.rank > rank; });
    classes.insert(at, {rank, isA, kind, kindOf});
}

} // namespace

void RegisterScreenKind(char const* className, PaneClassTest isA, int kind)
{
    AddScreenKind(className, isA, kind, nullptr);
}

void RegisterScreenKind(char const* className, PaneClassTest isA, ScreenKindOf kindOf)
{
    AddScreenKind(className, isA, 0, kindOf);
}

int GetScreenKind(CPane const* pane)
{
    if (!pane)
        return 0;
    for (SScreenKindClass const& c : ScreenKindClasses())
        if (c.isA(pane))
            return c.kindOf ? c.kindOf(pane) : c.kind;
    return 0;
}

int TeamMgmtScreenKind(bool firstRoomState, bool secondRoomState, bool screenTest)
{
    if (firstRoomState)
        return 36;
    if (secondRoomState)
        return screenTest ? 38 : 37;
    return screenTest ? 6 : 12;
}

int ResultScreenKind(bool member, bool firstRoomState, bool secondRoomState)
{
    if (member)
        return firstRoomState ? 40 : 0;
    return secondRoomState ? 39 : 10;
}
