// The match as the engine's window shows it: the visual world, the match
// scene and the shared vertex buffer through the back end's steps, and the
// frame the back-end loop draws.
#include "engine/bridge/matchview.h"
#include "engine/bridge/sessionchat.h"

#include "engine/data/db/dbfile.h"
#include "engine/data/db/dbmodes.h"
#include "engine/interface/parmatch.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/popup/popup.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputstep.h"
#include "engine/main/services.h"
#include "engine/main/backend.h"
#include "engine/main/startup.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/frame/overlay.h"
#include "engine/main/framestats.h"
#include "engine/render/device/movierecorder.h"
#include "engine/render/frame/capture.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/periphery/highlightfile.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/tactics/tacticbuttons.h"
#include "engine/vectorui/flow/guihost.h"
#include "platform/base/paths.h"
#include "platform/d3d9/d3d9.h"
#include "platform/msgbox/msgbox.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The shared vertex buffer of the scene renderer: 322 vertices of 160 bytes.
constexpr unsigned kMatchViewSharedVertices = 322;
constexpr unsigned kMatchViewSharedVertexBytes = 160;
// The frame after which the log says the match is on the screen.
constexpr int kMatchViewSettledFrames = 30;

// The visual world's view of the running match: the sides' team ids (the
// kits are looked up by them) and names, the record's game type, the play
// state as the match phase (the clock hides past phase 10), the score and
// the clock, the 22
// players (home first) at their actors' positions, the officials beside the
// play and the ball; the rest answers as the world's defaults do.
class LiveWorldView final : public WV_Services {
public:
    std::int32_t TeamId(int side) override
    {
        TEAM_DATA_T const& team = TEAM_getData(side & 1);
        if (team.teamId > 0)
            return team.teamId;
        return team.resultTeamId > 0 ? team.resultTeamId : WV_Services::TeamId(side);
    }
    char const* TeamName(int side) override
    {
        InlineString const& name = TEAM_getData(side & 1).teamName;
        return name.size() > 0 ? name.c_str() : WV_Services::TeamName(side);
    }
    std::int32_t GameType() override
    {
        Tarn::CParMatch const* record = MAIN_matchRecord();
        return record ? record->mGameType : WV_Services::GameType();
    }
    std::int32_t MatchPhase() override { return GAME_flow().gameState; }
    std::int32_t Score(int side) override { return TEAM_getData(side & 1).stats[TS_GOALS]; }
    std::int32_t MatchSeconds() override
    {
        std::int32_t time = 0, excess = 0;
        CLOCK_getMatchTime(&time, &excess);
        return time;
    }
    // An online match's saved highlight played back while the match goes
    // on: the highlight's slot holds the clock and the score of its moment.
    bool OnlineReplayClock(std::int32_t* seconds, std::int32_t* home, std::int32_t* away) override
    {
        Tarn::CParMatch const* record = MAIN_matchRecord();
        HighlightBuffer const* buffer = HIGHLIGHTS_buffer();
        if (!record || record->mGameSetup.mode != 1 || !buffer || !buffer->Playing() || !buffer->HighlightActive())
            return false;
        HighlightSlot const* slot = buffer->Slot(buffer->CurrentIndex());
        if (!slot)
            return false;
        *seconds = slot->clockSeconds;
        *home = slot->scoreFirst;
        *away = slot->scoreSecond;
        return true;
    }
    void FramePositions(float (*people)[3], float* ball, float* quaternion) override
    {
        WV_Services::FramePositions(people, ball, quaternion);
        // A replay draws the recorded players and ball at the replay's
        // clock, where the replay camera looks; live play the actors.
        InterpolatedFrame const* replay = HIGHLIGHTS_isPlaying() ? HIGHLIGHTS_getFrame() : nullptr;
        for (int side = 0; side < 2; ++side) {
            TEAM_DEF_T const& team = TEAM_getRecord(side);
            for (int i = 0; i < 11; ++i) {
                float* out = people[side * 11 + i];
                if (replay) {
                    std::memcpy(out, replay->players[side * 11 + i], 3 * sizeof(float));
                    continue;
                }
                if (!team.players[i])
                    continue;
                COORD3 const c = PLAYER_actorPosition(team.players[i]);
                out[0] = c.x, out[1] = c.y, out[2] = c.z;
            }
        }
        COORD3 b = BALL_state().position;
        if (replay) {
            b = COORD3{replay->ball[0], replay->ball[1], replay->ball[2]};
            // A recording without the ball's turn (all four words zero)
            // keeps the upright ball: a zero turn would draw it as a point.
            float const* r = replay->ballQuat;
            if (r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3] > 1e-6f)
                std::memcpy(quaternion, r, 4 * sizeof(float));
        }
        ball[0] = b.x, ball[1] = b.y, ball[2] = b.z;
        // The referee a few metres off the ball; the linesmen on the
        // touchlines level with it, one in each half.
        float* referee = people[22];
        referee[0] = b.x + 150.0f, referee[1] = 0.0f, referee[2] = b.z - 250.0f;
        float const halfWidth = 1632.0f;
        float* first = people[23];
        first[0] = -halfWidth - 60.0f, first[1] = 0.0f, first[2] = b.z < 0.0f ? b.z : 0.0f;
        float* second = people[24];
        second[0] = halfWidth + 60.0f, second[1] = 0.0f, second[2] = b.z > 0.0f ? b.z : 0.0f;
    }
};

// The emblem images the frame drew into the GUI's custom controls (kinds 1
// and 2, the first and the second team's): a watcher of the log knows the
// pause menu shows them.
std::uint32_t g_emblemsDrawn = 0;
void ObserveEmblems(std::int32_t kind, float, float, float, float)
{
    if (kind == 1 || kind == 2) g_emblemsDrawn |= 1u << kind;
}

// The back-end loop's frame: the world follows the match, then the scene
// presents the frame before and draws this one.
class MatchViewRenderHost final : public MAIN_RenderHost {
public:
    void DrawScene() override
    {
        WV_update();
        wv_refreshDirtyPlayers();
        // Outside a replay the people are drawn between the last two
        // captures by how far the loop is into its next tick.
        if (HighlightBuffer* buffer = HIGHLIGHTS_buffer())
            buffer->SetSubTickFraction(float(GAME_flow().tickAccumulator & 0xFFFFu) * (1.0f / 65536.0f));
        POPUP_setIconObserver(&ObserveEmblems);
        g_emblemsDrawn = 0;
        const std::int32_t framesBefore = MatchScene().frames;
        matchscene_renderFrame();
        // While the highlights are buffered, a frame now and then goes into
        // the highlight capture (its interval and count are the record's).
        if (HIGHLIGHTS_isRecording())
            SGR_captureHighlightFrame();
        // The online match's chat lines and entry line over the frame, when
        // the frame was drawn. The frame's start presented the frame before:
        // a watcher of the log (a picture of the window) knows from here
        // what that frame's entry line showed.
        if (MatchScene().frames != framesBefore) {
            if (chatEntryDrawn != chatEntryShown) {
                chatEntryShown = chatEntryDrawn;
                if (chatEntryShown < 0)
                    PRINT_printf(PRINT_SYSTEM, "BE: match chat entry on the screen: closed\n");
                else
                    PRINT_printf(PRINT_SYSTEM, "BE: match chat entry on the screen: open, %d characters\n",
                                 int(chatEntryShown));
            }
            chatEntryDrawn = -1;
            if (MPPS::TheSessionChat().Manager()) {
                MPPS::TheSessionChat().DrawChatHud();
                ChatSystem::ChatManager* chat = MPPS::TheSessionChat().Manager();
                if (chat->IsOpen() && chat->Box())
                    chatEntryDrawn = std::int32_t(chat->Box()->Text().Str().size());
            }
        }
        // One line once the scene has had frames enough to settle: a
        // watcher of the log knows the window shows the match from there.
        if (MatchScene().frames == kMatchViewSettledFrames)
            PRINT_printf(PRINT_SYSTEM, "BE: match frame %d drawn\n", kMatchViewSettledFrames);
        // And each time the scoreboard shows or hides from then on: it is
        // hidden while the play state is past 10 (the kick-off wait among
        // them), which play passes through more than once.
        bool const shown = WV_world().bShowClock != 0;
        if (MatchScene().frames >= kMatchViewSettledFrames && shown != scoreboardShown) {
            scoreboardShown = shown;
            PRINT_printf(PRINT_SYSTEM, "BE: match scoreboard %s\n", shown ? "shown" : "hidden");
        }
        // A replay as it starts and ends: a watcher knows the window shows
        // the replayed play in between.
        bool const replay = HIGHLIGHTS_isPlaying();
        if (MatchScene().frames >= kMatchViewSettledFrames && replay != replayShown) {
            replayShown = replay;
            PRINT_printf(PRINT_SYSTEM, "BE: match replay %s\n", replay ? "playing" : "over");
        }
        // Each goal as the score changes: a watcher knows the scoreboard's
        // next showing is the one after it.
        std::int32_t const goals[2] = {TEAM_getData(0).stats[TS_GOALS], TEAM_getData(1).stats[TS_GOALS]};
        if (goals[0] != goalsSeen[0] || goals[1] != goalsSeen[1]) {
            goalsSeen[0] = goals[0], goalsSeen[1] = goals[1];
            PRINT_printf(PRINT_SYSTEM, "BE: match score %d - %d\n", int(goals[0]), int(goals[1]));
        }
        // Each substitution as it is asked for (it waits for the next
        // stoppage) and as the match makes it: a watcher knows the player who
        // came on plays from there.
        SubsState const& subs = SUBS_state();
        for (int i = 0; i < kSubsQueueSize; ++i) {
            SubsQueueEntry const& e = subs.pending[i];
            SubsQueueEntry& seen = substitutionsAsked[i];
            bool const fresh = e.active && !(seen.active && seen.team == e.team && seen.keyOff == e.keyOff &&
                                             seen.keyOn == e.keyOn);
            if (fresh)
                PRINT_printf(PRINT_SYSTEM, "BE: match substitution asked for: side %d, player %d off, player %d on\n",
                    int(e.team), int(e.keyOff), int(e.keyOn));
            seen = e;
        }
        StatsLists const& lists = STATS_lists();
        if (lists.substitutionCount < substitutionsSeen) substitutionsSeen = 0;
        for (; substitutionsSeen < lists.substitutionCount; ++substitutionsSeen) {
            SubstitutionEntry const& e = lists.substitutions[substitutionsSeen];
            PRINT_printf(PRINT_SYSTEM, "BE: match substitution: side %d, player %d off, player %d on\n",
                int(e.teamTime >> 31), int(e.keyOff), int(e.keyOn));
        }
        // The mentality a user's button shows over his player (indicator
        // types 13 and 14, one per side) as it appears: the user's input
        // reached the match.
        for (std::int32_t side = 0; side < 2; ++side) {
            Indicator const* mentality = nullptr;
            IndicatorTable const& t = INDICATOR_table();
            for (int i = 0; i < t.count && !mentality; ++i)
                if (t.entries[i].remaining > 0 && t.entries[i].type == kMentalityIndicator + side)
                    mentality = &t.entries[i];
            if (mentality && !mentalityShown[side])
                PRINT_printf(PRINT_SYSTEM, "BE: match mentality %d shown for side %d\n",
                    int(mentality->values[1]), int(side));
            mentalityShown[side] = mentality != nullptr;
        }
        // The HUD draws the mentality menu only while play runs; a press at
        // the kick-off wait lives and fades undrawn.
        bool const menuDrawn = RMHUD::Visibility().tacticsModeMenu != 0;
        if (menuDrawn && !mentalityMenuDrawn) PRINT_printf(PRINT_SYSTEM, "BE: match mentality menu drawn\n");
        mentalityMenuDrawn = menuDrawn;
        // The pause menu's GUI layer over the match, as it opens and closes.
        bool const paused = KelGuiLayerShown();
        if (paused != pauseMenuShown) {
            PRINT_printf(PRINT_SYSTEM, "BE: match pause menu %s\n", paused ? "shown" : "hidden");
            // The simulated tick it opened on: a walk whose play after the
            // pause is to be the same each run checks it.
            std::uint32_t word = 0, tick = 0;
            OrbaInput::EngineSyncWords(word, tick);
            if (paused) PRINT_printf(PRINT_SYSTEM, "BE: match pause menu at tick %u\n", unsigned(tick));
        }
        pauseMenuShown = paused;
        bool const emblems = paused && g_emblemsDrawn == 6u;
        if (emblems && !pauseEmblemsDrawn) PRINT_printf(PRINT_SYSTEM, "BE: match pause menu emblems drawn\n");
        pauseEmblemsDrawn = emblems;
    }
    std::int32_t ScreenWidth() override { return width; }
    std::int32_t ScreenHeight() override { return height; }
    // The device layer's counters of the frame drawn last (the screen's
    // message pump zeroes them as the next frame begins): VERT, POLY, PRIM,
    // VS, PS, STRM.
    void RendererCounters(std::uint32_t* six) override
    {
        GWGL::DrawCounters const c = GWGL::GetDrawCounters();
        six[0] = c.vertices;
        six[1] = c.primitives;
        six[2] = c.drawCalls;
        six[3] = c.vertexProgramChanges;
        six[4] = c.pixelShaderChanges;
        six[5] = c.bufferChanges;
    }
    void DebugText(std::int32_t x, std::int32_t y, char const* text) override
    {
        SGR_printAt(float(x), float(y), "%s", text);
    }
    // The device's cooperative level: a lost device is not drawn to until
    // it can be reset (the frame's start resets it then).
    bool DeviceLost() override
    {
        GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
        return holder.Device() && holder.TestCooperativeLevel() == D3DERR_DEVICELOST;
    }
    // A highlight movie takes every frame, lost device or not.
    bool MovieRecording() override { return MOVIE_getRecorder().Recording(); }
    std::int32_t width = 800, height = 600;
    // A new match starts at no goals.
    void NewMatch()
    {
        goalsSeen[0] = goalsSeen[1] = 0;
        substitutionsSeen = 0;
        for (SubsQueueEntry& e : substitutionsAsked) e = SubsQueueEntry{};
    }

private:
    // The open entry line's characters in the frame drawn last and in the
    // frame on the screen (-1 closed).
    std::int32_t chatEntryDrawn = -1, chatEntryShown = -1;
    bool scoreboardShown = false;
    bool replayShown = false;
    std::int32_t goalsSeen[2] = {0, 0};
    std::int32_t substitutionsSeen = 0;
    SubsQueueEntry substitutionsAsked[kSubsQueueSize] = {};
    bool mentalityShown[2] = {false, false};
    bool mentalityMenuDrawn = false;
    bool pauseMenuShown = false;
    bool pauseEmblemsDrawn = false;
};

// What the match frame hands to the back end: the screen transitions as
// without one, and the peer play session's per-frame call, the frame's
// (MAIN_peerPlayFrame: a loop frame that draws none makes it as it ends).
// The frame's vector-UI call has nothing left to run: the flow's frame runs
// with each match step (the match step's flow update) and the GUI is drawn
// in the HUD's pass.
class MatchViewNeighbours final : public MatchSceneTransitionNeighbours {
public:
    void PeerPlayFrame() override { MAIN_peerPlayFrame(); }
    // The engine's rolling render statistics, and their overlay lines
    // ("DISPLAY_SGRMETRICS").
    void FrameTimingStats() override { STATS_update(); }
    void ShowRenderMetrics() override { STATS_drawOverlay(); }
    // The record's game type: game type 9 holds the players' rigs and keeps
    // the front-end overlay off outside its replays.
    std::int32_t GameType() override
    {
        Tarn::CParMatch const* record = MAIN_matchRecord();
        return record ? record->mGameType : 0;
    }
};

MatchViewNeighbours g_neighbours;

struct MatchViewState {
    LiveWorldView world;
    MatchViewRenderHost render;
    // The world's database when the game database has none of its tables.
    std::unique_ptr<Tabrin::Database::DatabaseFile> worldFile;
    IDirect3DVertexBuffer9* sharedVertices = nullptr;
    bool worldSet = false;
    bool running = false;
};

MatchViewState& MatchViewStore()
{
    static MatchViewState state;
    return state;
}

// A headless run plays the match undrawn, as fast as it can, even where
// its off-screen video driver gives it a device; OB2_DRAW_HEADLESS_MATCH
// set (not "0") draws it there all the same, still on simulated time, so
// that a test sees a drawn match play frame for frame as the undrawn one.
bool MatchViewHasDevice()
{
    char const* drawn = std::getenv("OB2_DRAW_HEADLESS_MATCH");
    bool const drawHeadless = drawn && *drawn && std::strcmp(drawn, "0") != 0;
    return (drawHeadless || !IsHeadless()) && GWGL::GetDeviceHolder().Device() != nullptr;
}

// The game database, or else the world file beside the scene.
Tabrin::Database::Database* MatchViewDatabase()
{
    if (Tabrin::Database::Database* db = Tabrin::Database::GameDatabase())
        return db;
    MatchViewState& v = MatchViewStore();
    if (!v.worldFile) {
        v.worldFile = std::make_unique<Tabrin::Database::DatabaseFile>("data2/world.db", false);
        v.worldFile->Open(524288, -1);
    }
    return v.worldFile->DiskOpen() ? v.worldFile->Db() : nullptr;
}

// A saved highlight played back: its file in the save folder (the
// record's replay file name) gives the world its stadium, light, kits and
// faces, and the highlight data beside them.
void MatchViewSavedHighlightLoad()
{
    Tarn::CParMatch const* record = MAIN_matchRecord();
    std::string path, error;
    if (!record || !MAIN_highlightSavePath(*record, &path)) {
        PRINT_printf(PRINT_FILE, "BE: saved highlights: the record names no file in the save folder\n");
        return;
    }
    if (!HIGHLIGHT_loadFile(platform::NativePathUtf8(path).c_str(), &error))
        PRINT_printf(PRINT_FILE, "BE: saved highlights not loaded from %s: %s\n", path.c_str(), error.c_str());
}

void MatchViewWorldSetUp()
{
    if (!MatchViewHasDevice())
        return;
    MatchViewState& v = MatchViewStore();
    WV_setServices(&v.world);
    Tabrin::Database::CurrentDatabaseScope scope(MatchViewDatabase());
    wv_loadColourTable();
    // The world's draws (the officials' kits, a retractable roof's
    // weather) come before the match seeds its generators: the world's own
    // stream is seeded from the record first, so every match of a seed
    // shows the same kits whatever the process played before.
    Tarn::CParMatch const* record = MAIN_matchRecord();
    PRES_seedStream(PRES_WORLD, record ? record->simEngineRandomSeed : 0u);
    WV_initForBEFromDB();
    v.worldSet = true;
    // The kits the sides wear: a watcher of the log sees which team rows
    // the world found (a side without one wears the default kit).
    WV_WORLD_DEF const& w = WV_world();
    for (int side = 0; side < 2; ++side) {
        WV_KIT_DEF const& kit = w.kit[side == 0 ? WV_KIT_HOME : WV_KIT_AWAY];
        PRINT_printf(PRINT_SYSTEM, "BE: match kit %d: team %d type %d jersey colour %d\n", side, kit.kitID,
                     kit.kitType, kit.jerseyColour[0]);
    }
}

void MatchViewWorldMatchState()
{
    if (!MatchViewStore().worldSet)
        return;
    Tabrin::Database::CurrentDatabaseScope scope(MatchViewDatabase());
    WV_initForBE();
}

void MatchViewSceneStart()
{
    MatchViewState& v = MatchViewStore();
    if (!v.worldSet)
        return;
    Tabrin::Database::CurrentDatabaseScope scope(MatchViewDatabase());
    // The back end's start selects the active render configuration, whose
    // files switch parts of the look on (the players' shadows), before the
    // scene reads its switches.
    GWLAB::activeconfig_init();
    matchscene_init();
}

void MatchViewSceneFinish()
{
    MatchViewState& v = MatchViewStore();
    if (!v.worldSet)
        return;
    Tabrin::Database::CurrentDatabaseScope scope(MatchViewDatabase());
    matchscene_postLoad();
    v.running = MatchScene().running;
    if (v.running) {
        v.render.NewMatch();
        MAIN_setRenderHost(&v.render);
    }
    PRINT_printf(PRINT_SYSTEM, "BE: match scene %s\n", v.running ? "ready" : "not loaded");
}

// The back buffer's size as the frame reads it, and the scene renderer's
// shared vertex buffer.
void MatchViewBackBuffer()
{
    MatchViewState& v = MatchViewStore();
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    if (!device)
        return;
    // The post effects' full-screen quad, whatever the scene loaded.
    SGR_createQuadBuffer();
    if (!v.running)
        return;
    IDirect3DSurface9* back = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK && back) {
        D3DSURFACE_DESC desc {};
        if (back->GetDesc(&desc) == D3D_OK) {
            v.render.width = std::int32_t(desc.Width);
            v.render.height = std::int32_t(desc.Height);
        }
        back->Release();
    }
    // The highlight capture and the highlight movie of the match.
    if (Tarn::CParMatch const* record = MAIN_matchRecord()) {
        // The record's texts need not end inside their fields.
        auto text = [](char const* field, std::size_t size) { return std::string(field, strnlen(field, size)); };
        std::string const message = text(record->screenshotSavedText, sizeof record->screenshotSavedText);
        std::string const base = text(record->screenshotPath, sizeof record->screenshotPath);
        std::string const movie =
            text(record->mGameSettings.movieFilePath, sizeof record->mGameSettings.movieFilePath);
        SGR_CaptureRequest request;
        request.maxFrames = record->highlightFrameStep;
        request.intervalMs = record->highlightFrameCount;
        request.message = message.c_str();
        request.baseName = base.c_str();
        request.replayLoaded = record->mGameSettings.bLoadHighlightsReplay != 0;
        request.movieName = movie.c_str();
        SGR_setupMovieCapture(request);
    }
    if (!v.sharedVertices)
        device->CreateVertexBuffer(kMatchViewSharedVertices * kMatchViewSharedVertexBytes,
                                   D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &v.sharedVertices,
                                   nullptr);
}

void MatchViewRelease()
{
    MatchViewState& v = MatchViewStore();
    if (v.running) {
        MAIN_setRenderHost(nullptr);
        SGR_stopMovieCapture();
        matchscene_shutdown();
    }
    SGR_releaseQuadBuffer();
    if (v.sharedVertices) {
        v.sharedVertices->Release();
        v.sharedVertices = nullptr;
    }
    if (v.worldSet)
        WV_setServices(nullptr);
    v.worldFile.reset();
    v.running = v.worldSet = false;
}

}  // namespace

void MATCHVIEW_install()
{
    matchscene_setNeighbours(&g_neighbours);
    // A captured highlight frame shows the record's message for a second.
    SGR_setCaptureMessageSink([](char const* text, int ms) { NoticeBoard::Get().SetNotice(text, ms); });
    MAIN_setSeam("saved highlight load", MatchViewSavedHighlightLoad);
    MAIN_setSeam("visual world set-up", MatchViewWorldSetUp);
    MAIN_setSeam("visual world match state", MatchViewWorldMatchState);
    MAIN_setSeam("scene configuration", MatchViewSceneStart);
    MAIN_setSeam("scene configuration finish", MatchViewSceneFinish);
    MAIN_setSeam("back buffer and shared vertex buffer", MatchViewBackBuffer);
    MAIN_setSeam("match render objects release", MatchViewRelease);
    // A replay that scaled the pitch to the field's size leaves it unscaled
    // again at the end of the frame.
    MAIN_setSeam("pitch rebuild unscaled", [] { wv_setPitchScaling(false); });
}

bool MATCHVIEW_running()
{
    return MatchViewStore().running;
}

WV_Services& MATCHVIEW_liveWorld()
{
    return MatchViewStore().world;
}

MAIN_RenderHost& MATCHVIEW_renderHost()
{
    return MatchViewStore().render;
}
