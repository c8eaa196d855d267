// The HUD manager and the indicators scene node.
#include "engine/hud/elements/hudmanager.h"

#include "engine/data/db/langdb.h"

#include "engine/hud/elements/dazuri.h"
#include "engine/hud/elements/dekeicons.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/itemnotices.h"
#include "engine/hud/elements/kicktaker.h"
#include "engine/hud/elements/matchmenu.h"
#include "engine/hud/elements/namebar.h"
#include "engine/hud/elements/onfield.h"
#include "engine/hud/elements/penalties.h"
#include "engine/hud/elements/playermarks.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/scoreboard.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/elements/smallboxes.h"
#include "engine/hud/elements/tactics.h"
#include "engine/hud/elements/tutorialhelp.h"
#include "engine/hud/elements/watermark.h"
#include "engine/hud/popup/popup.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/platform/sys/timer.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/vectorui/flow/guihost.h"

#include <cstring>
#include <new>

namespace RMHUD {

namespace {

struct HudManagerState {
    HUDVisibility visibility{};
    HudSources sources;
    float time = 0.0f;
    bool loaded = false;
    bool menuOpen = false;  // events 177 / 178
    // The name-bar options as bound at load; the away one is read nowhere.
    std::int32_t homeNameBar = 1, awayNameBar = 1;
    TextMeasure measure = nullptr;
    DispatchObserver dispatch = nullptr;
    HudDrawObserver draw = nullptr;
};

HudManagerState& Hud()
{
    static HudManagerState state;
    return state;
}

bool HudAsk(bool (*source)()) { return source && source(); }

std::int32_t HudOption(const char* key, std::int32_t def)
{
    const Settings& s = Settings::Instance();
    return s.IsInitialised() ? s.GetIntOr(key, def) : def;
}

// Binds an option whose engine default is 1: a store without the key gets
// it first, so that the binding does not make it 0.
void HudBindOption(const char* key, std::int32_t* value)
{
    *value = 1;
    Settings& s = Settings::Instance();
    if (!s.IsInitialised()) return;
    if (!s.Exists(key)) s.SetInt(key, 1);
    s.BindInt(key, value);
}

void HudDispatched(const char* element, const Indicator& e)
{
    if (Hud().dispatch) Hud().dispatch(element, e.type, e.slot);
}

void HudOnMenu(std::int32_t id, const void*) { Hud().menuOpen = id == 177; }
// A substitution (event 6: side, key off, key on) changes the players of
// the side's pitch slots: the slots are counted in squad order, so every
// slot of the side may now name another player.
void HudOnSubstitution(std::int32_t, const void* payload)
{
    std::int32_t side = -1;
    if (payload) std::memcpy(&side, payload, sizeof side);
    if (side != 0 && side != 1) return;
    for (std::int32_t i = 0; i < 11; ++i) RefreshPlayerBadges(side * 11 + i);
}

void HudMeasureWithFonts(std::int32_t font, const char16_t* text, std::int32_t size, std::int32_t* width,
                         std::int32_t* height)
{
    // Measured as the text sprites render it, through the font services:
    // at 72 dpi, in the face that has every character (a name the font
    // lacks a glyph for is drawn in the regional face).
    *width = *height = 0;
    const GWLAB::FontServices* fonts = GWLAB::GetFontServices();
    if (!fonts || !fonts->measure) return;
    const std::int32_t dpi = fonts->getResolution ? fonts->getResolution() : 72;
    if (fonts->setResolution) fonts->setResolution(72);
    fonts->measure(font, text, size, width, height, 0, 0, false, 0, 0);
    if (fonts->setResolution) fonts->setResolution(dpi);
}

void HudSetTeamNames()
{
    Scoreboard::SetTeamNames(TEAM_getData(0).teamName.c_str(), TEAM_getData(1).teamName.c_str());
}

// Step 7.2: the flags the live indicators set.
void HudScanIndicators(HUDVisibility& v, bool nis, std::int32_t playState)
{
    const bool tacticsShown = !nis && (playState == 0 || playState == 1 || playState == 2 || playState == 3 ||
                                       playState == 5 || playState == 9);
    INDICATOR_rewind();
    while (const Indicator* e = INDICATOR_next()) {
        switch (e->type) {
        case 0:
        case 1:
            v.nameBars = 1;
            v.nameBarPending[e->type] = 1;
            break;
        case 8: v.refAdvantage = !nis; break;
        case 10: v.addedTime = 1; break;
        case 11: v.keeperWatch = 1; break;
        case 12: v.distanceToNet = 1; break;
        case 13:
        case 14: v.tacticsModeMenu = tacticsShown; break;
        case 15:
        case 16: v.tacticsPresetMenu = tacticsShown; break;
        case 17:
        case 18: v.tacticIcons = tacticsShown; break;
        case 29: v.kickoffSkillMoves = tacticsShown; break;
        default:
            if (e->type >= 21 && e->type <= 28) v.skillMoves = tacticsShown;
            break;
        }
    }
}

// Step 7.9: the indicator-driven elements. Elements not built in this HUD
// are reported only.
void HudDispatchIndicators(HUDVisibility& v)
{
    INDICATOR_rewind();
    while (const Indicator* e = INDICATOR_next()) {
        const std::int32_t t = e->type;
        if (t == 0 || t == 1) {
            if (v.nameBars && v.nameBarPending[t]) {
                HudDispatched(t == 0 ? "nameBar0" : "nameBar1", *e);
                NameBar::SetPlayer(*e, t);
                NameBar::Draw(t);
                v.nameBarPending[t] = 0;
            }
        } else if (t == 8) {
            if (v.refAdvantage && !v.addedTime && !v.distanceToNet) {
                HudDispatched("refAdvantage", *e);
                TacticsHud::DrawAdvantage(*e);
            }
        } else if (t == 11) {
            if (v.keeperWatch) HudDispatched("keeperWatch", *e), SmallBoxes::Watch().Draw(*e);
        } else if (t == 12) {
            if (v.distanceToNet) HudDispatched("distanceToNet", *e), SmallBoxes::Distance().Draw(*e);
        } else if (t == 13 || t == 14) {
            if (v.tacticsModeMenu) HudDispatched("tacticsModeMenu", *e), TacticsHud::DrawIndicator(*e);
        } else if (t == 15 || t == 16) {
            if (v.tacticsPresetMenu) HudDispatched("tacticsPresetMenu", *e), TacticsHud::DrawIndicator(*e);
        } else if (t == 17 || t == 18) {
            if (v.tacticIcons) HudDispatched("tacticIcons", *e), TacticsHud::DrawIndicator(*e);
        } else if (t >= 21 && t <= 28) {
            if (v.skillMoves && !v.kickoffSkillMoves) {
                HudDispatched("skillMoves", *e);
                DekeIcons::SetFrames(*e);
                DekeIcons::Draw(*e);
            }
        } else if (t == 29) {
            if (v.kickoffSkillMoves) {
                HudDispatched("kickoffSkillMoves", *e);
                DekeIcons::SetFrames(*e);
                DekeIcons::Draw(*e);
            }
        }
    }
}

class IndicatorsNode final : public GWLAB::SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override
    {
        HUD_createGroundMarker();
        InitHUD();
    }
    void Render() override
    {
        // Begins the frame's HUD view (viewport, safe area, camera
        // matrices) that the anchors project through, before the HUD draws.
        HUD_drawSceneIndicators();
        RenderHUD();
    }
    void Release() override
    {
        ReleaseHUD();
        HUD_clearGroundMarker();
    }
};

GWLAB::SceneObjectNode* MakeIndicatorsNode(const char* typeName)
{
    return new (std::nothrow) IndicatorsNode(typeName);
}

}  // namespace

HUDVisibility& Visibility() { return Hud().visibility; }
float HUDTime() { return Hud().time; }
namespace {
bool HudMenuOpen() { return Hud().menuOpen; }
}  // namespace

void SetHudSources(const HudSources& sources)
{
    Hud().sources = sources;
    Radar::SetLocalControllerSource(sources.localController);
    // The scene markers stop for the same replay and pause as the HUD.
    OnField::Sources field = OnField::CurrentSources();
    field.replayPlaying = sources.replayShowing;
    field.paused = &HudMenuOpen;
    OnField::SetSources(field);
}
bool HUDLoaded() { return Hud().loaded; }
void SetTextMeasure(TextMeasure measure) { Hud().measure = measure; }
void SetDispatchObserver(DispatchObserver observer) { Hud().dispatch = observer; }
void SetHudDrawObserver(HudDrawObserver observer)
{
    Hud().draw = observer;
    Scoreboard::SetDrawObserver(observer);
}
void HUD_reportDraw(const char* what, float x, float y)
{
    if (Hud().draw) Hud().draw(what, x, y);
}

namespace {
ClientSpriteDraw g_clientSprites = nullptr;
HudTextSource g_hudText = nullptr;
}  // namespace

void HUD_setLanguageText(HudTextSource source) { g_hudText = source; }

std::string HUD_languageText(std::int32_t id)
{
    if (g_hudText) return g_hudText(id);
    const InlineString s = Tabrin::Database::LangDB::Instance().GetString(id);
    return std::string(s.c_str(), std::size_t(s.size()));
}

void HUD_setClientSpriteDraw(ClientSpriteDraw draw) { g_clientSprites = draw; }

void HUD_drawClientSprite(std::int32_t item, std::int32_t group, float x, float y, float alpha, std::int32_t count)
{
    if (g_clientSprites) g_clientSprites(item, group, x, y, alpha, count);
    // The tutorial panel keeps the clock beside its right end: the panel
    // spans 1144 units from its left edge.
    if (group == 1 && item == 1) {
        TutorialHud::TimerText().anchorX = x + 1144.0f;
        TutorialHud::TimerText().anchorY = y + 8.0f;
    }
    HUD_reportDraw(group == 1 ? "clientPanel" : "clientSprite", x, y);
}

void HUD_drawAt(GWLAB::TexturedSprite& sprite, const char* what, float x, float y)
{
    sprite.SetPosition(x, y);
    sprite.Draw();
    HUD_reportDraw(what, x, y);
}

bool HUD_isoIs(const char* iso)
{
    const Settings& s = Settings::Instance();
    const char* v = s.IsInitialised() ? s.GetStringOr("ISO_TYPE", "") : "";
    return v && std::strcmp(v, iso) == 0;
}

std::int32_t HUD_userOfController(const Player* p)
{
    for (int i = 0; i < 24; ++i)
        if (&CONTROL_slot(i) == p->controller) return i / 6;
    return 0;
}

std::int32_t HUD_userSide(std::int32_t user)
{
    if (user < 0 || user > 3) return 2;
    for (int k = 0; k < 6; ++k) {
        const std::int32_t side = CONTROL_slot(user * 6 + k).side;
        if (side != 2) return side == 1 ? 1 : 0;
    }
    return 2;
}

bool IsRightSide(std::int32_t side)
{
    const GameFlow& f = GAME_flow();
    if (f.gameState == 6 || f.gameState == 7 || f.period == 4) return side == 1;
    if (side != 0 && side != 1) return false;
    return TEAM_getRecord(side).end != 1;
}

std::int32_t IsIndicatorOnRight(const Indicator& indicator)
{
    if (indicator.slot < 0) return -1;
    return IsRightSide(indicator.slot / 11 == 1 ? 1 : 0) ? 1 : 0;
}

bool IsShownToLocalUser(std::int32_t side)
{
    const std::int32_t local = Radar::LocalUserSide();
    if (local == 2) return true;
    if (side == 2) side = GAME_flow().restartTeam;
    return side == local;
}

bool HUD_isChinese() { return HUD_isoIs("chi"); }
bool HUD_isJapanese() { return HUD_isoIs("jpn"); }
bool HUD_isKorean() { return HUD_isoIs("kor"); }
bool HUD_isEnglish() { return HUD_isoIs("na"); }

void FitTeamNameSize(std::int32_t* size, std::int32_t* offset, const char16_t* text)
{
    const std::int32_t font = HUD_isEnglish() && HudOption("LANG_UI", 0) == 0 ? 0 : 1;
    FitTeamNameSize(size, offset, text, font, 102);
}

void FitTeamNameSize(std::int32_t* size, std::int32_t* offset, const char16_t* text, std::int32_t font,
                     std::int32_t maxWidth)
{
    const TextMeasure measure = Hud().measure ? Hud().measure : HudMeasureWithFonts;
    std::int32_t width = 0, height = 0;
    for (;;) {
        measure(font, text, *size, &width, &height);
        if (width <= maxWidth && height <= 29) break;
        if (*size - 1 < 2) {
            *size = 1;
            break;
        }
        --*size;
    }
    *offset = (29 - height) / 2;
}

bool InitHUD()
{
    HudManagerState& h = Hud();
    HUD_updateLayout();
    HUD_updateScreenBox();
    HudSetTeamNames();
    // The name bars' two options, bound: a later change of either key
    // reaches the bound value (1 when the store has neither).
    HudBindOption("OPTIONS/HOME_PLAYER_NAMEBAR", &h.homeNameBar);
    HudBindOption("OPTIONS/AWAY_PLAYER_NAMEBAR", &h.awayNameBar);
    h.visibility = HUDVisibility{};
    // The elements in their load order: texts first, then the scoreboard,
    // the replay mark, the online text and the name bars; the items and the
    // ping meter; the chat lines of the session; the beginner panels and
    // skill moves; the notices, tutorial timer, exit hint, help overlay and
    // wait box; the logo; board and radar; the tactics displays (with the
    // advantage mark); the small boxes and the taker chooser; the popups
    // and the taker events; the player marks last.
    RenderManager::TextShapes_init();
    InitPlayerBadges();
    HudText_init();
    HudText_buildPlayerTexts();
    Scoreboard::Load();
    Watermark::Load();
    DazuriText::Reset(false);
    NameBar::Load(0);
    NameBar::Load(1);
    ItemNotices::HudLoad(Radar::LocalController(), Radar::LocalUserSide());
    DazuriHud::LoadPingMeter();
    DazuriHud::ResetChat();
    TutorialHud::BeginnerLoad();
    DekeIcons::Load();
    TelemetryOverlay::SetFontSize(18);
    DazuriHud::LoadAnnouncements();
    TutorialHud::TimerLoad();
    DazuriHud::LoadExitHint();
    TutorialHud::HelpLoad();
    TutorialHud::BasicControlReset();
    DazuriHud::LoadWaitBox();
    if (WV_services().GameMode() == 1) SmallBoxes::Logo().Load();
    Penalties::Load();
    Radar::Load();
    TacticsHud::Load();
    SmallBoxes::Watch().Load();
    SmallBoxes::Distance().Load();
    KickTaker::Load();
    POPUP_loadImages();
    // The listeners at every load: the bus may have been cleared since (a
    // new match), and a listener already there is not added twice.
    EVENTBUS_register(177, 0, HudOnMenu);
    EVENTBUS_register(178, 0, HudOnMenu);
    EVENTBUS_register(6, 12, HudOnSubstitution);
    TakerChoice_register();
    // The in-match popup state: made again after a release; its listeners
    // and the chooser's state only the first time.
    TakerChoice_createHolder();
    TakerChoice_init();
    RenderManager::TextShapes_resetLists();
    PlayerMarks::Load();
    h.loaded = true;
    return true;
}

std::int32_t RenderHUD()
{
    HudManagerState& h = Hud();
    if (!h.loaded) return 2;
    const std::int32_t rate = TIMER_getrate();
    h.time = rate > 0 ? float(TIMER_getcount()) / float(rate) : 0.0f;
    HUD_updateLayout();
    HUD_updateScreenBox();
    HudSetTeamNames();
    HudText_setScoreboardNames();
    const std::int32_t mode = SGR_getProjectionMode();
    if (mode != kSGRPixelProjection) SGR_setProjectionMode(kSGRPixelProjection);
    HUD_pushVirtualTransform();

    const bool replay = HudAsk(h.sources.replayShowing), paused = h.menuOpen;
    const bool reel = HudAsk(h.sources.reelRunning), nis = HudAsk(h.sources.nisPlaying);
    const std::int32_t playState = GAME_flow().gameState;
    HUDVisibility& v = h.visibility;
    const WV_WORLD_DEF& w = WV_world();
    v.replayLogo = (replay && !paused) || reel;
    v.penaltyBoard = Penalties::GatherDisplay().phase == 1;
    v.scoreboard = w.bShowClock != 0;
    v.radar = w.bShowRadarClock != 0;
    v.infoText = 1;
    if (HudOption("PLAYING_SAVED_HIGHLIGHTS", 0) != 0) {
        if ((replay && !paused) || reel)
            Scoreboard::Draw();
        else
            v.scoreboard = 0;
    }
    if (v.replayLogo) HUD_reportDraw("replayLogo", 0, 0), Watermark::Draw();
    const bool indicators = HudOption("OPTIONS/VISUALINDICATORS", 1) != 0;
    if (!replay && !paused) {
        const std::uint8_t keepPreset = v.tacticsPresetMenu, chooser = v.kickTakerChooser;
        HUDVisibility cleared{};
        cleared.replayLogo = v.replayLogo, cleared.penaltyBoard = v.penaltyBoard;
        cleared.scoreboard = v.scoreboard, cleared.radar = v.radar, cleared.infoText = v.infoText;
        cleared.tacticsPresetMenu = keepPreset;
        cleared.kickTakerChooser = chooser;
        v = cleared;
        // The online text's show request: while it stands the penalty
        // board gives way (and the scoreboard shows).
        v.dazuriText = Choreo::Message().waiting ? 1 : 0;
        if (indicators) HudScanIndicators(v, nis, playState);
        if (v.dazuriText) v.penaltyBoard = 0;
        if (v.penaltyBoard) v.scoreboard = 0;
        if (h.homeNameBar == 0) v.nameBars = 0;
        if (v.radar) Radar::Draw();
        // The ping meter rides with the name bars, and not over the
        // presentation's sequences.
        if (!HudAsk(h.sources.choreoActive) && v.nameBars) DazuriHud::DrawPingMeter();
        if (v.penaltyBoard)
            Penalties::Draw();
        else if (WV_services().GameMode() == 1)
            SmallBoxes::Logo().Draw();
        // The item notices step before the scoreboard they ride with.
        if (v.scoreboard) ItemNotices::HudFrame(), Scoreboard::Draw();
        if (v.infoText) TelemetryOverlay::Draw();
        if (!HudAsk(h.sources.choreoActive)) PlayerMarks::Draw();
        if (indicators) {
            if (!nis) Scoreboard::UpdateAddedTime(v.addedTime != 0);
            HudDispatchIndicators(v);
        }
    }
    // The online text, the session's notices and the tutorial's texts over
    // the element groups, then the name bars' ability rows, the wait box
    // and the beginner help.
    DazuriText::Frame();
    DazuriHud::DrawAnnouncements(paused);
    DazuriHud::DrawOnScreenMessage();
    TutorialHud::FeedFromTutorial();
    TutorialHud::BasicControlDraw();
    TutorialHud::TimerDraw();
    DazuriHud::DrawExitHint(paused);
    v.kickTakerChooser = KickTaker_window().visible ? 1 : 0;
    if (v.kickTakerChooser) KickTaker::Draw();
    if (!replay && !paused && indicators) {
        INDICATOR_rewind();
        while (const Indicator* e = INDICATOR_next())
            if (e->type == 0 || e->type == 1) {
                SmallBoxes::Abilities().SetIndicator(*e);
                SmallBoxes::Abilities().Draw();
            }
    }
    DazuriHud::DrawWaitBoxWhileWaiting();
    TutorialHud::BeginnerFrame();
    HUD_popTransform();
    HudText_drawQueued();
    RenderManager::TextShapes_endFrame();
    // The pause and overlay movies lie over everything the HUD drew.
    KelGuiDraw(0);
    if (mode != kSGRPixelProjection) {
        SGR_setProjectionMode(mode);
        return 0;
    }
    return 2;
}

std::int32_t RenderChatOverlay()
{
    const std::int32_t mode = SGR_getProjectionMode();
    if (mode != kSGRPixelProjection) SGR_setProjectionMode(kSGRPixelProjection);
    HUD_pushVirtualTransform();
    // The help overlay first: the chat lines stay readable over it.
    if (!Hud().menuOpen) TutorialHud::HelpDraw();
    DazuriHud::DrawChat();
    HUD_popTransform();
    HudText_drawQueued();
    RenderManager::TextShapes_endFrame();
    if (mode != kSGRPixelProjection) {
        SGR_setProjectionMode(mode);
        return 0;
    }
    return 2;
}

void ReleaseHUD()
{
    HudManagerState& h = Hud();
    // In the release order: the popups, the chooser, the small boxes, the
    // tactics displays, replay mark and radar, name bars, items, the ping
    // meter, notices, tutorial timer and beginner panels, skill moves,
    // penalty board, chat lines, exit hint, help overlay, wait box and
    // tutorial line, online text, scoreboard and logo; then the telemetry
    // lines, the player marks and the texts.
    POPUP_releaseImages();
    POPUP_clearCallbacks();
    TakerChoice_deleteHolder();
    KickTaker::Release();
    SmallBoxes::Distance().Release();
    SmallBoxes::Watch().Release();
    TacticsHud::Release();
    Watermark::Release();
    Radar::Release();
    NameBar::Release(0);
    NameBar::Release(1);
    ItemNotices::Free();
    DazuriHud::ReleasePingMeter();
    DazuriHud::ReleaseAnnouncements();
    TutorialHud::TimerRelease();
    TutorialHud::BeginnerRelease();
    DekeIcons::Release();
    Penalties::Release();
    DazuriHud::ReleaseChat();
    DazuriHud::ReleaseExitHint();
    TutorialHud::HelpRelease();
    DazuriHud::ReleaseWaitBox();
    TutorialHud::BasicControlRelease();
    DazuriText::Release();
    Scoreboard::Release();
    // Loaded only in game mode 1; released whatever the mode says now, so
    // that a mode changed since the load cannot keep its texture.
    SmallBoxes::Logo().Release();
    TelemetryOverlay::Release();
    PlayerMarks::Release();
    HudText_release();
    RenderManager::TextShapes_release();
    ReleasePlayerBadges();
    h.loaded = false;
}

void RegisterHudNodes()
{
    GWLAB::RegisterNodeMaker("IndicatorsNode", MakeIndicatorsNode);
    RegisterOnfieldNode();
}

}  // namespace RMHUD
