// The 3D player control and its layer: view slots, the rectangle sent to
// the viewer, drawing in layer order, turning, idle poses and animations,
// and the view description built from the static data.
#include "client/ui/controls/player3dctrl.h"

#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/graph.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stands in for a negative team id in a look, which is also the look's initial value.
constexpr std::int32_t kDefaultClub = 111685;
constexpr std::int32_t kPlainColourClub = 1473;
// The special teams' kit numbers start here.
constexpr std::int32_t kSpecialKitBase = 950000;
constexpr int kShirtColourValue = 3; // the club colour index among the looks
constexpr int kHeadbandValue = 1;

std::vector<std::string> const& AnimationNames()
{
    // Built on the first call and not changed afterwards, so pointers into the strings stay good.
    // A name's place in this list is its animation index, so adding or moving an entry renumbers
    // those behind it and upsets the ranges RandomIdle tests.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Indexes 0 to 21: index 5 is FE_SCREEN5_CELEBRATION6, one higher than the index.
        for (int i = 1; i <= 22; ++i) n.push_back("FE_SCREEN5_CELEBRATION" + std::to_string(i));
        // Twelve names, indexes 22 to 33.
        for (char const* s : {"CP_LEFT_WRIST", "CP_RIGHT_WRIST", "CP_IDLE", "CP_IDLE_STRETCH", "CP_IDLE_STRETCH_01",
                              "CP_SHIRT", "CP_SHIRT_01", "CP_HEADGEAR", "CP_BODYTYPE", "CP_SHORTS",
                              "CP_SHOES_AND_SOCKS", "FK_STAND"})
            n.push_back(s);
        // Adds count names: the bare base first, then _2 up to _count. There is no _1, so
        // PLAYER_CYCLE_FWD is 34 and PLAYER_CYCLE_FWD_5 is 38.
        auto family = [&](char const* base, int count) {
            n.push_back(base);
            for (int k = 2; k <= count; ++k) n.push_back(std::string(base) + "_" + std::to_string(k));
        };
        // 18 bases of 5 names each make 90 entries, indexes 34 to 123.
        for (char const* s : {"PLAYER_CYCLE_FWD", "PLAYER_CYCLE_ARM_UP_FWD", "PLAYER_CYCLE_FWD_QEX_SHORT",
                              "PLAYER_CYCLE_FWD_QEX_LONG", "PLAYER_CYCLE_135R", "PLAYER_CYCLE_135L",
                              "PLAYER_CYCLE_45L", "PLAYER_CYCLE_180", "PLAYER_CYCLE_45R", "PLAYER_CYCLE_ARM_UP_45R",
                              "PLAYER_CYCLE_ARM_UP_45L", "PLAYER_CYCLE_ARM_UP_90R", "PLAYER_CYCLE_ARM_UP_90L",
                              "PLAYER_CYCLE_ARM_UP_180", "PLAYER_CYCLE_90R", "PLAYER_CYCLE_90L",
                              "PLAYER_CYCLE_ARM_UP_135R", "PLAYER_CYCLE_ARM_UP_135L"})
            family(s, 5);
        // 4 bases of 4 names, indexes 124 to 139; the marking family below fills 140 to 145, which
        // gives the 146 of kPlayerAnimationCount.
        for (char const* s : {"PHASE_WALK_RIGHT", "PHASE_WALK_BACK", "PHASE_WALK_LEFT", "PHASE_WALK_FORWARD"})
            family(s, 4);
        family("MARKING_CYCLE_FWD", 6);
        return n;
    }();
    return names;
}

// Looked up anew for each use, since the host can be set or taken away while controls exist. Null
// without a graph or a host, so callers test it before locking.
IPlayerViewHost* ViewHost()
{
    COBGraph* g = COBGraph::Instance();
    return g ? g->GetPlayerViewHost() : nullptr;
}

void CopyName(char (&out)[32], std::u16string const& name)
{
    const std::string narrow = platform::Utf16ToUtf8(name);
    // Zeroing the whole field first and copying at most 31 bytes leaves a terminator behind the
    // longest name. The limit counts UTF-8 bytes, not characters.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, narrow.data(), std::min(narrow.size(), sizeof out - 1));
}

} // namespace

char const* PlayerAnimationName(int index)
{
    auto const& names = AnimationNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)].c_str() : nullptr;
}

bool IsSpecialKitTeam(std::int32_t teamNumber, std::int32_t kitKind)
{
    // Either value is enough: (0, 10) is special through its kind alone, while (19, 0) and (0, 11)
    // are not.
    return (teamNumber >= 1 && teamNumber <= 18) || (kitKind >= 1 && kitKind <= 10);
}

bool Describe3DPlayer(S3DPlayerLook const& look, S3DPlayerDescription& out)
{
    COBPermanentData* data = COBPermanentData::Published();
    const std::int32_t teamId = look.teamId < 0 ? kDefaultClub : look.teamId;
    OBPlayer const* player = data ? data->FindPlayer(look.playerId) : nullptr;
    OBTeam const* club = data ? data->FindTeam(teamId) : nullptr;
    if (!player || !club)
        return false;
    // The club's third kit unless the look asks for its own kits or the club
    // has none; then home or away.
    int kitIndex = 2;
    // Slot 2 is the third kit, 1 home and 0 away. A club with kits 0 and 1 gives 1 for a home
    // look. A club with kits 0 and 2 gives 2, but with kitSwitch and home it asks for 1 and the
    // description fails; home and away do not replace each other.
    if (look.kitSwitch || !club->kits.Lookup(2))
        kitIndex = look.home ? 1 : 0;
    OBTeamKit const* kit = club->kits.Lookup(kitIndex);
    if (!kit)
        return false;

    // Clears what an earlier look left behind, such as its kit folder or shown accessory, which
    // the code below sets under conditions.
    out = S3DPlayerDescription {};
    out.kitIndex = kitIndex;
    GWC::DakPlayerSetup& s = out.setup;
    const bool local = club->flagE != 0;
    std::u16string first = ToU16String(local ? player->localFirstName : player->firstName);
    std::u16string last = ToU16String(local ? player->localLastName : player->lastName);
    // The space goes in when both parts exist, so a player with a single name gets no stray blank.
    CopyName(s.name, first.empty() ? last : last.empty() ? first : first + u" " + last);
    s.playerId = look.playerId;
    s.dbId = look.playerId;
    s.weight = player->weight;
    s.height = player->height;
    s.styleFlag1 = look.kitSwitch ? 0 : 1;
    s.styleFlag2 = look.flagValue != 0 ? 1 : 0;
    s.customKitId = look.value;

    Tarn::SAppearance& a = out.looks;
    a.appearancePlayerId = look.playerId;
    for (int i = 0; i < 11; ++i) a.appearanceIdsA[i] = player->flags[i];
    a.values[0] = player->preferredFoot;
    // The club's colour goes in first and may then be overwritten: club 1473 with colour 6 gives
    // 0, but 6 when kitSwitch is set. The test uses teamId, after the default club has been filled
    // in.
    a.values[kShirtColourValue] = club->valueC;
    if (teamId == kPlainColourClub && !look.kitSwitch)
        a.values[kShirtColourValue] = 0;

    // The first worn accessory (rank 0, id set) is the one shown; it takes
    // the place of a headband.
    for (int i = 0; i < S3DPlayerLook::kAccessories; ++i)
        if (look.accessoryRanks[size_t(i)] == 0 && look.accessoryIds[size_t(i)] != 0) {
            // The id test matters because unused slots also have rank 0. With ids 0, 71, 72 and
            // ranks 0, 1, 0 the first slot is empty, the second has the wrong rank, and 72 is
            // shown.
            out.shownAccessory = look.accessoryIds[size_t(i)];
            break;
        }
    // The 14 ids go first and the 14 ranks behind them, 56 bytes each, whether worn or not.
    std::memcpy(out.accessories.data, look.accessoryIds.data(), sizeof look.accessoryIds);
    std::memcpy(out.accessories.data + sizeof look.accessoryIds, look.accessoryRanks.data(), sizeof look.accessoryRanks);
    out.accessories.teamLogoId = out.shownAccessory;
    if (out.shownAccessory)
        a.values[kHeadbandValue] = 0;

    Tarn::SKit& k = out.kit;
    // The club's kit record is not read in this branch, yet it had to exist for the code to get
    // here. The kit number uses the first value even when the kind made the team special: (0, 10)
    // gives 950000, (18, 0) gives 950018. The colours stay zero from the reset.
    if (IsSpecialKitTeam(look.kitValue1, look.kitValue2)) {
        // A special team wears the kit files under "data\teams" (the
        // player view draws no crest, so the kind's crest is not passed).
        k.kitID = kSpecialKitBase + look.kitValue1;
        std::snprintf(s.kitFolder, sizeof s.kitFolder, "%s", "data\\teams");
    } else {
        k.kitID = kit->kitId;
        for (int i = 0; i < 3; ++i) k.colours[i] = kit->values[i];
        k.colours[3] = kit->value32;
    }
    k.transitionId = look.kitValue1;
    k.nRenderingKit = look.kitValue2;
    k.isHome = look.home ? 1 : 0;

    s.looks = &out.looks;
    s.kit = &out.kit;
    s.logo = &out.accessories;
    return true;
}

// ------------------------------------------------------------------ layer

C3DPlayerLayer::C3DPlayerLayer(int x, int y, int width, int height) : COBGraphLayer(x, y, width, height, 0) {}

// Gives the slot back when the layer dies while still holding one. Open(false) sets m_view to
// kNoView, so a slot already returned is not released a second time.
C3DPlayerLayer::~C3DPlayerLayer()
{
    if (m_view != kNoView)
        if (IPlayerViewHost* host = ViewHost()) {
            std::lock_guard<std::recursive_mutex> g(host->EngineLock());
            host->ReleasePlayerView(m_view);
        }
}

// Also used by SetVisible to bring a hidden layer back, which is why it refuses when a view is
// already held: a second slot would replace the first without releasing it.
bool C3DPlayerLayer::Create(int x, int y, int width, int height, IOBPaneLayer* parent)
{
    if (m_view != kNoView)
        return false;
    if (parent)
        AttachChildLayer(this, parent);
    Open(true);
    if (m_view == kNoView)
        return false;
    SetVecLocal(GetPosVec(), x, y);
    SetVecLocal(GetSizeVec(), width, height);
    // A newly taken slot has not been given this layer's rectangle, even if m_sent happens to
    // match, so the next Draw must send it.
    m_rectSent = false;
    return true;
}

// The old slot is released before a new one is asked for, so reopening works even when the other
// slots are taken. Slots are 0 to 2, and an answer outside that range counts as none.
void C3DPlayerLayer::Open(bool on)
{
    IPlayerViewHost* host = ViewHost();
    if (m_view != kNoView && host) {
        std::lock_guard<std::recursive_mutex> g(host->EngineLock());
        host->ReleasePlayerView(m_view);
    }
    m_view = kNoView;
    if (on && host) {
        std::lock_guard<std::recursive_mutex> g(host->EngineLock());
        m_view = host->AcquirePlayerView();
        if (m_view < 0 || m_view > 2)
            m_view = kNoView;
    }
}

// Returns whether the flag changed, not whether a slot was found. Showing can leave m_view at
// kNoView when none is free, and Draw then skips the layer.
bool C3DPlayerLayer::SetVisible(bool visible)
{
    if (visible == m_shown)
        return false;
    m_shown = visible;
    if (visible)
        Create(GetPosVec()->GetLocalX(), GetPosVec()->GetLocalY(), GetWidth(), GetHeight(), GetParentLayer());
    else
        Open(false);
    return true;
}

// Says nothing about the slot: a layer can be visible here and hold no view, so Draw tests both.
bool C3DPlayerLayer::IsVisible()
{
    return m_shown && (!GetParentLayer() || GetParentLayer()->IsVisible());
}

// When the description fails, the view is not set up again and m_description keeps its earlier
// content. The description is a member because the setup handed to the viewer points into it.
void C3DPlayerLayer::SetPlayer(S3DPlayerLook const& look)
{
    IPlayerViewHost* host = ViewHost();
    if (!host || m_view == kNoView)
        return;
    std::lock_guard<std::recursive_mutex> g(host->EngineLock());
    GWC::IDakRenderPlayer* viewer = host->RenderPlayer();
    if (!viewer || !Describe3DPlayer(look, m_description))
        return;
    viewer->SetupView(m_view, &m_description.setup);
}

void C3DPlayerLayer::Draw(SRenderContext& rc)
{
    IPlayerViewHost* host = ViewHost();
    if (m_locked || !IsVisible() || m_view == kNoView || !host)
        return;
    // The player moves on his own: a frame that shows him is never the
    // frame before.
    rc.changesByItself = true;
    // A describing pass still needs the flag set above, so it leaves here and not earlier.
    if (rc.describeOnly)
        return;
    {
        std::lock_guard<std::recursive_mutex> g(host->EngineLock());
        GWC::IDakRenderPlayer* viewer = host->RenderPlayer();
        // Ready for this view: the view exists and is shown (taking the slot
        // showed it). The viewer's own IsReady is no test here: it is false
        // until the scene is loaded, and the scene loads at the first
        // drawing, this one.
        if (!viewer || !viewer->IsVisible(m_view))
            return;
        // Centred pane coordinates to the 1024 x 768 screen.
        const GWC::DakViewport rect {GetPosVec()->GetX() + 512, GetPosVec()->GetY() + 384, GetWidth(), GetHeight()};
        // For a screen at (100, 50), a control 30, 40 into it and a layer at (-10, -20), the
        // rectangle is 120, 70, 262, 480. An unchanged one is not sent again; a changed one goes
        // out before the view is rendered, so the frame uses it.
        if (!m_rectSent || std::memcmp(&rect, &m_sent, sizeof rect) != 0) {
            viewer->SetRect(m_view, &rect);
            m_sent = rect;
            m_rectSent = true;
        }
        viewer->RenderView(m_view);
    }
    // Puts the graph's default states back after the viewer has drawn, for the layers that follow
    // in the order.
    if (COBGraph* graph = COBGraph::Instance())
        graph->SetDefaultStates();
}

ZRef<C3DPlayerLayer> CreatePlayerLayer(IOBPaneLayer* parent)
{
    IPlayerViewHost* host = ViewHost();
    if (!host)
        return nullptr;
    // Held from construction until the slot is taken. Create locks the same mutex again through
    // Open, which works because it is recursive.
    std::lock_guard<std::recursive_mutex> g(host->EngineLock());
    ZRef<C3DPlayerLayer> layer = new C3DPlayerLayer(-10, -20, 262, 480);
    if (!layer->Create(-10, -20, 262, 480, parent))
        return nullptr;
    return layer;
}

// ---------------------------------------------------------------- control

C3DPlayerCtrl::~C3DPlayerCtrl() = default;

int C3DPlayerCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    m_viewAttribute = XmlGetAttribIntDef(element, u"view", 0);
    return 1;
}

// Gets the layer and starts the timers; the footballer himself comes with SetPlayerData. Calling
// it again keeps an existing layer but restarts both waits. Poses are due after 1000 ms, then at
// 10000, 20000 and so on.
void C3DPlayerCtrl::SetPlayer(int value1, int value2)
{
    // Stopped before the slot is asked for, so a control that gets no layer is left without
    // running timers.
    KillTimer(kTimerFirstIdle);
    KillTimer(kTimerIdle);
    if (!m_3d) {
        m_3d = CreatePlayerLayer(GetLayer());
        if (!m_3d)
            return;
    }
    SetTimer(kTimerFirstIdle, kFirstIdleMs, 0);
    SetTimer(kTimerIdle, kIdleMs, 0);
    if (GetLayer())
        m_3d->GetPosVec()->SetParent(GetLayer()->GetPosVec());
    SetTooltipText({});
    m_value1 = value1;
    m_value2 = value2;
}

// Can be called without a layer. Dropping the reference lets the layer's destructor return the
// slot if this was the last one. The two values stay, and SetActive uses the first to start again.
void C3DPlayerCtrl::Release()
{
    KillTimer(kTimerFirstIdle);
    KillTimer(kTimerIdle);
    if (CCursor* c = CCursor::Instance())
        c->SetDefaultShape();
    m_3d = nullptr;
}

// SetPlayer must have produced a layer first, otherwise the look is dropped. The setup goes before
// the animation so that the animation starts on the new player; an unknown player skips the setup
// but not the animation.
void C3DPlayerCtrl::SetPlayerData(S3DPlayerLook const& look)
{
    if (!m_3d)
        return;
    m_3d->SetPlayer(look);
    PlayAnimation(look.animation);
}

// The index is recorded even when nothing is sent. PlayAnimation(146) leaves Animation() at 146,
// which also keeps RandomIdle from choosing a pose, while -1 lets poses run again.
void C3DPlayerCtrl::PlayAnimation(int index)
{
    m_animation = index;
    char const* name = PlayerAnimationName(index);
    IPlayerViewHost* host = ViewHost();
    if (!name || !host || !m_3d)
        return;
    std::lock_guard<std::recursive_mutex> g(host->EngineLock());
    GWC::IDakRenderPlayer* viewer = host->RenderPlayer();
    if (viewer && viewer->IsVisible(m_3d->View()))
        viewer->PlayAnimation(m_3d->View(), name);
}

void C3DPlayerCtrl::RandomIdle()
{
    // Only a pose is followed by another: a celebration or a cycle the
    // owner asked for plays on.
    if (m_animation == -1 || (m_animation >= 22 && m_animation <= 33))
        PlayAnimation(RandomInRange(11, 22));
}

void C3DPlayerCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerFirstIdle) {
        if (IsVisible())
            RandomIdle();
        // Makes this timer a one-shot. It ends even if the control was hidden when it fired, and
        // the next chance for a pose is then the ten-second timer.
        KillTimer(kTimerFirstIdle);
    } else if (id == kTimerIdle) {
        if (IsVisible())
            RandomIdle();
    } else {
        CCtrl::OnTimer(id, value);
    }
}

// Hiding gives the slot back through the layer before Release drops it. Showing does not create a
// layer: after a hide, SetPlayer or SetActive(1) has to do that.
void C3DPlayerCtrl::Show(int show, int notify)
{
    if (m_3d) {
        m_3d->SetVisible(show != 0);
        if (show)
            m_3d->MarkFresh();
    }
    if (!show)
        Release();
    CCtrl::Show(show, notify);
}

void C3DPlayerCtrl::SetActive(int active)
{
    if (active) {
        CCtrl::SetActive(active);
        // Starts again with the stored first value. The second becomes 0, so the tooltip shows
        // just the turning part until SetPlayer is given both.
        SetPlayer(m_value1, 0);
    } else {
        Release();
        CCtrl::SetActive(active);
    }
}

std::u16string C3DPlayerCtrl::GetTooltipText()
{
    if (!m_3d)
        return {};
    std::u16string text = u"좌클릭 : 선수 회전";
    // Both values must be nonzero for the right-click part: (3, 0) gives the first half, (3, 9)
    // the whole text.
    if (m_value1 && m_value2)
        text += u", 우클릭 : 세레모니";
    return text;
}

int C3DPlayerCtrl::OnLButtonDown(SInputEvent& e)
{
    // The starting point for the first move; without it the player would jump by the distance from
    // the previous drag.
    m_lastX = e.x;
    m_dragging = true;
    if (CCursor* c = CCursor::Instance())
        c->HideTooltip();
    return CCtrl::OnLButtonDown(e);
}

int C3DPlayerCtrl::OnLButtonUp(SInputEvent& e)
{
    m_dragging = false;
    if (CCursor* c = CCursor::Instance())
        c->HideTooltip();
    return CCtrl::OnLButtonUp(e);
}

int C3DPlayerCtrl::OnMouseMove(SInputEvent& e)
{
    const bool held = (e.wParam & MK_LBUTTON) != 0;
    if (CCursor* c = CCursor::Instance()) {
        if (held && m_lDownX != -1)
            c->SetShape(2);
        else
            c->SetDefaultShape();
    }
    // Needs a press that began on this control and a button still down according to this event.
    // From 350 degrees, a move from x 100 to 130 gives 7580 % 360 = 20; going on to x 40 gives
    // 7130 % 360 = 290. The 7200 is twenty full turns, which keeps the sum positive on leftward
    // moves, where % would otherwise give a negative angle.
    if (m_dragging && held) {
        if (!m_3d) {
            m_dragging = false;
        } else {
            // One pixel of travel turns the player by one degree.
            m_rotation = (e.x + m_rotation - m_lastX + 7200) % 360;
            // Moved along with the mouse so that the next event adds just its own travel.
            m_lastX = e.x;
            // The viewer gets the whole angle, not the step, so a move made without a host is made
            // up for by the next one sent.
            if (IPlayerViewHost* host = ViewHost()) {
                std::lock_guard<std::recursive_mutex> g(host->EngineLock());
                if (GWC::IDakRenderPlayer* viewer = host->RenderPlayer())
                    viewer->SetRotation(m_3d->View(), static_cast<float>(m_rotation), 1);
            }
        }
    }
    return CCtrl::OnMouseMove(e);
}
