/*
 * Connects the client to the match engine: it loads the engine library, prepares the match record,
 * runs the session and serves the engine's callbacks. A record is filled in m_current, handed to
 * the engine by SetMatch, polled until the session is ready, run, and then moved to m_last, from
 * where a replay or a report can take it. m_initState follows the session and is 0 when there is
 * none. Init has to succeed before the engine calls do anything; without a factory or match object
 * they return a fallback value. The three player views share one recursive lock, and outgoing
 * callback messages go through the main-thread queue.
 */
#include "client/bridge/gwcsystem.h"

#include "client/bridge/bridgesettings.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/matchsetup.h"
#include "client/bridge/roommatch.h"
#include "client/data/rules/matchrules.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/clocks.h"
#include "platform/base/debug.h"
#include "platform/base/memstatus.h"
#include "platform/paths/paths.h"
#include "platform/registry/registry.h"
#include "platform/window/monitors.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/services.h"
#include "client/core/app/textfile.h"
#include "client/core/app/versionini.h"
#include "client/core/framework/zxstring.h"
#include "client/core/framework/zexception.h"
#include "platform/base/utf.h"
#include "platform/library/library.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <new>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// The bridge constructed last. The destructor clears it only when it still points to the object
// being destroyed, so an older bridge going away does not unpublish a newer one.
CGWCSystem* g_instance = nullptr;

// Appends the value low byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02
// 01.
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

std::string StampedName(std::string const& folder, char const* extension)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    return StampedPath(tm, folder, extension);
}

constexpr int kPollMs = 30;
// A session that never leaves "connecting" is given up after this many
// polls (10 minutes) instead of holding the main thread for ever.
constexpr int kMaxPolls = 20000;

} // namespace

IMatchServices& IBridgeHost::MatchServices()
{
    // One shared object stands in for hosts that supply no services of their own, so callers get a
    // valid reference and need no null test.
    static IMatchServices none;
    return none;
}

SRoomMatchInfo IBridgeHost::RoomMatchInfo()
{
    return RoomMatchInfoOf(*CGameContext::GetInstance());
}

SMatchSetupEnv IBridgeHost::SetupEnv()
{
    SMatchSetupEnv env;
    env.data = GetPermanentData();
    env.serviceNation = ServiceNation();
    // The context is dereferenced without a test, so one has to exist before a set-up environment
    // is asked for.
    env.coopRoom = CGameContext::GetInstance()->IsCoopMatch();
    env.movieFolder = MovieFolder();
    env.screenshotFolder = ScreenshotFolder();
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &env.now);
    env.milliseconds = GetTickCount();
    // The environment variable fixes the seed to make a match repeatable. It is read as decimal,
    // and text that is not a number gives 0. Without the variable the field keeps its default.
    if (char const* seed = std::getenv("OB2_MATCH_SEED"))
        env.matchSeed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
    // The function holds the host's pointer, so the environment must not be used after the host is
    // gone.
    env.localize = [this](std::u16string_view text) {
        return platform::Utf16ToUtf8(Localize(std::u16string(text)));
    };
    env.difficulty = DifficultyTableSource(env.data);
    env.services = &MatchServices();
    return env;
}

CGWCSystem::CGWCSystem(IBridgeHost& host) : m_host(host)
{
    g_instance = this;
    std::string hostName;
    const bool known = GetComputerName(hostName);
    m_fullscreen = InitialFullscreen(known, hostName, BridgeSettings().developmentHosts, m_host.ScrollLockOn()) ? 1 : 0;
    // A freshly initialised record supplies the look, kit and logo for the player views. They are
    // copied into members because this record ends with the constructor, while the set-up below
    // keeps pointers.
    Tarn::CParMatch defaults;
    Tarn::InitParMatch(defaults);
    m_appearance = defaults.teams[0].players[0].appearance;
    m_kit = defaults.teams[0].teamKit;
    m_accessories = defaults.teams[0].customKitLogo;
    m_playerSetup.playerId = 39943;
    m_playerSetup.dbId = 39943;
    m_playerSetup.weight = 85;
    m_playerSetup.height = 180;
    m_playerSetup.customKitId = -1;
    // These point into this very object. Copying or moving the bridge would leave them aimed at
    // the old one.
    m_playerSetup.looks = &m_appearance;
    m_playerSetup.kit = &m_kit;
    m_playerSetup.logo = &m_accessories;
    static const char16_t* const kMacros[10] = {u"나이스 플레이!", u"나이스 패스!", u"고고!", u"패스해 주세요!",
                                                u"감사합니다", u"죄송합니다", u"괜찮아요", u"안녕하세요",
                                                u"즐겁게 게임합시다~", u"수고하셨습니다"};
    // The phrases are translated once, here; a later change of language does not reach them.
    for (int i = 0; i < 10; ++i) m_chatMacros[i] = m_host.Localize(kMacros[i]);
}

bool CGWCSystem::IsUserPresent(int index) const
{
    if (!m_current || index < 0 || index > 5)
        return false;
    Tarn::SUser const& u = m_current->users[index];
    // An address counts when it is positive as a signed number. Both 0 and the unset value
    // 0xFFFFFFFF, which reads as -1, therefore mean that nobody is there.
    return u.name[0] != 0 && std::int32_t(u.address) > 0;
}

int CGWCSystem::GetUserConnectionState(int index) const
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match || !m_current || index < 0 || index > 5)
        return GWC::CSTATE_INVALID;
    // The engine knows its peers by name, so the index serves only to find the name in the current
    // record.
    return match->GetUserConnectionState(m_current->users[index].name);
}

int CGWCSystem::GetUserNetValue(int index)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match)
        return -2;
    // Asking for a user's value also moves the session on by one poll and stores the new state, so
    // this is more than a plain read.
    m_initState = match->UpdateInit();
    // This call also checks the index and the record: either being unusable gives CSTATE_INVALID,
    // which ends the method below. The last line can thus use m_current without testing it again.
    const int state = GetUserConnectionState(index);
    if (state != GWC::CSTATE_LOCAL && state != GWC::CSTATE_CONNECTED_DIRECT && state != GWC::CSTATE_CONNECTED_RELAY)
        return -2;
    // Slot 10 of the match object: the client reads it as the user's flags.
    return match->GetUserLatency(m_current->users[index].name);
}

int CGWCSystem::PeerDisconnect(int type, int index)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    // Slot 16 of the match object takes the two values as the session's
    // answer for that peer.
    return match ? match->AnswerPausePrompt(type, index) : -1;
}

int CGWCSystem::GetUserPing(int index, std::u16string& name)
{
    name.clear();
    if (!m_current || index < 0 || index > 5)
        return -2;
    char const* raw = m_current->users[index].name;
    // The name may fill its field without a closing zero, so its length is bounded by the field's
    // size. The name is returned even if the net value turns out to be -2.
    name = platform::Utf8ToUtf16(std::string(raw, strnlen(raw, sizeof m_current->users[index].name)));
    return GetUserNetValue(index);
}

void CGWCSystem::UpdateConnectionStatus() const
{
    // Indexed by the state's number, so the order has to stay that of the CSTATE values; the range
    // test below keeps other numbers away from the table.
    static char const* const kNames[7] = {"CSTATE_LOCAL",           "CSTATE_CONNECTING_DIRECT", "CSTATE_CONNECTING_RELAY",
                                          "CSTATE_CONNECTED_DIRECT", "CSTATE_CONNECTED_RELAY",   "CSTATE_CONNECT_FAILED",
                                          "CSTATE_INVALID"};
    for (int i = 0; i < 6; ++i) {
        if (!IsUserPresent(i))
            continue;
        const int state = GetUserConnectionState(i);
        if (state >= 0 && state <= 6)
            LogInfo("[CGWCSystem::UpdateConnectionStatus] index - %d Tarn::%s", i, kNames[state]);
    }
}

// As with the other two in-match texts, nothing is kept for later: without a match object the text
// is dropped.
void CGWCSystem::ShowInMatchMessage(std::u16string const& text, int durationMs)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match)
        return;
    char narrow[1024];
    SetRecordText(narrow, text);
    match->ShowBoxMessage(narrow, durationMs);
}

void CGWCSystem::ShowInMatchNotice(std::u16string const& text, std::uint32_t colour)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match)
        return;
    char narrow[257];
    SetRecordText(narrow, text);
    // Slot 14 of the match object: the client's coloured notice line.
    match->PostChatMessage(narrow, std::int32_t(colour));
}

void CGWCSystem::ShowInMatchNamedMessage(std::u16string const& name, std::u16string const& text)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match)
        return;
    char first[21], second[601];
    SetRecordText(first, name);
    SetRecordText(second, text);
    match->ShowNotice(first, second);
}

void CGWCSystem::CopyChatMacros(bool enabled)
{
    // The leading colons select the free function. Without them the name would find this method
    // itself, which takes other arguments.
    if (m_current)
        ::CopyChatMacros(*m_current, m_chatMacros, enabled);
}

CGWCSystem::~CGWCSystem()
{
    FreeInputReplay();
    LogInfo("~CGWCBase() called.");
    // The engine is shut down before the records are released, because SetMatch gave it a plain
    // pointer to one of them.
    if (m_factory)
        m_factory->Shutdown();
    m_factory = nullptr;
    m_current.reset();
    m_last.reset();
    // The engine's threads and statics live until the process ends; the
    // library is not unloaded under them.
    if (g_instance == this)
        g_instance = nullptr;
}

CGWCSystem* CGWCSystem::GetInstance()
{
    return g_instance;
}

bool CGWCSystem::Init(int startArgument)
{
    // Only the program's own folder, by absolute path.
    return InitFrom(GWC::kEngineLibraryName, startArgument);
}

// Loads the library, gets the factory, initialises the engine, takes over its window and device
// handles, then sets the callbacks and builds the player views. A false result can come from any
// of the loading steps or from the views at the end.
bool CGWCSystem::InitFrom(char16_t const* path, int startArgument)
{
    m_startArgument = startArgument;
    m_library = LoadLibraryW(path);
    if (!m_library) {
        LogError("[CGWCSystem::Init] engine library: %s", GetLastLibraryError());
        return false;
    }
    auto get = reinterpret_cast<GWC::GetDakFactoryFn>(GetProcAddress(m_library, GWC::kGetDakFactoryExport));
    m_factory = get ? get(GWC::kDakInterfaceVersion) : nullptr;
    if (!m_factory)
        return false;

    // The desktop's size: the primary monitor's.
    DEVMODEW desktop {};
    // This can only turn full screen off. If the desktop cannot be queried, the mode chosen in the
    // constructor stands.
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop) &&
        StartsWindowed(m_host.Feature(31), int(desktop.dmPelsWidth), int(desktop.dmPelsHeight), m_host.ScreenOption()))
        m_fullscreen = 0;

    GWC::DakInitParams p {};
    p.width = 1024;
    p.height = 768;
    p.depth = 32;
    p.windowed = m_fullscreen ? 0 : 1;
    const int nation = m_host.ServiceNation();
    Tarn::SetText(p.title, nation == 0 ? "Orba Dazuri 2 Korea" : "Orba Dazuri 2");
    p.windowProc = &ClientWndProc;
    // Nations 5 and 6 select languages 1 and 2; the others all use 0. The region is passed on
    // unchanged.
    p.language = (nation == 4 || nation == 7) ? 0 : nation == 5 ? 1 : nation == 6 ? 2 : 0;
    p.region = nation;
    GWC::DakInitHandles out {};
    if (!m_factory->Initialize(&p, &out, true)) {
        // Dropping the pointer makes the null tests in the other methods treat the engine as not
        // there, instead of calling one that did not start.
        m_factory = nullptr;
        return false;
    }
    std::vector<GWC::DakDisplayMode> modes;
    GWC::DakDisplayModes list {};
    std::int32_t current = 0;
    m_factory->GetDisplayModes(&list, &current);
    m_factory->SelectDisplayMode(current);
    m_inputAssigner = m_factory->GetInputAssigner();
    // Stored before PlaceWindow runs, since that method works on m_window and does nothing while
    // it is null.
    m_window = out.window;
    PlaceWindow();
    m_direct3D = out.direct3D;
    m_device = out.device;
    m_directInput = out.directInput;
    m_host.SetMainWindow(m_window);
    if (m_window)
        ApplyBridgeWindowStyle(m_window);
    m_factory->SetCallbacks(this);
    return CreatePlayerViews();
}

// LoadCompressedMatch copies kParMatchSize raw bytes into the record inside such a block, so a
// change of layout has to stop the build here.
static_assert(sizeof(CParMatchRef::Block) == Tarn::kParMatchSize + 16, "a record behind its 16-byte header");

CParMatchRef CParMatchRef::New()
{
    CParMatchRef r;
    r.m_ref = new Block();
    Tarn::InitParMatch(r.m_ref->value);
    return r;
}

// Gives an independent record: changes to the copy leave the source as it was, which
// ReplayLastMatch uses to set its replay flag.
CParMatchRef CParMatchRef::CopyOf(Tarn::CParMatch const& m)
{
    CParMatchRef r;
    r.m_ref = new Block(m);
    return r;
}

// Replaces the current record, so references obtained from it earlier must not be used any more.
// The new one starts with defaults, no players and this machine's own file paths.
Tarn::CParMatch& CGWCSystem::NewMatch()
{
    m_current = CParMatchRef::New();
    Tarn::ClearPlayers(*m_current);
    SetOwnPaths(*m_current);
    return *m_current;
}

// Called for new and for loaded records alike. A loaded one would otherwise bring along the paths
// and the mismatch report value of wherever it was saved.
void CGWCSystem::SetOwnPaths(Tarn::CParMatch& m)
{
    Tarn::SGameSettings& gs = m.mGameSettings;
    Tarn::SetText(gs.inputRecordPath, "");
    const std::string movie = m_host.MovieFolder();
    Tarn::SetText(gs.replayFilePath, StampedName(movie, ".rep").c_str());
    Tarn::SetText(gs.movieFilePath, StampedName(movie, ".avi").c_str());
    Tarn::SetText(m.screenshotPath, StampedName(m_host.ScreenshotFolder(), "").c_str());
    m.mismatchReport = Tarn::kNoMismatchReport;
}

// Returns a zlib code. The record is built aside and swapped in at the end, so input that fails at
// any step leaves the current record in place.
int CGWCSystem::LoadCompressedMatch(void const* data, std::size_t length)
{
    // zlib's length type can be narrower than size_t. A length beyond it is refused, since the
    // cast below would cut it short and unpack only part of the data.
    if (!data || length == 0 || length > uLong(-1))
        return Z_DATA_ERROR;
    // One byte more than a record: a longer stream is told apart from an
    // exact one.
    std::vector<std::uint8_t> temp(Tarn::kParMatchSize + 1);
    // On entry this is the room available, afterwards the bytes written. A stream one byte too
    // long fills the spare byte and fails the size test; anything longer already fails in
    // uncompress.
    uLongf size = uLongf(temp.size());
    const int rc = uncompress(temp.data(), &size, static_cast<Bytef const*>(data), uLong(length));
    if (rc != Z_OK)
        return rc;
    if (size != Tarn::kParMatchSize)
        return Z_DATA_ERROR;
    CParMatchRef record = CParMatchRef::New();
    std::memcpy(record.get(), temp.data(), Tarn::kParMatchSize);
    SetOwnPaths(*record);
    m_current = std::move(record);
    return Z_OK;
}

Tarn::CParMatch& CGWCSystem::CurrentOrNewMatch()
{
    return m_current ? *m_current : NewMatch();
}

int CGWCSystem::OBInitializeMatchOnly()
{
    // A session in progress is left alone, and the 0 returned is the same as for a failure.
    if (m_initState != 0)
        return 0;
    LogInfo("[CGWCSystem::OBInitializeMatchOnly] state-%d", m_initState);
    const bool ok = FillMatchRecord(m_host.RoomMatchInfo().banner);
    LogInfo("[CGWCSystem::OBInitializeMatchOnly] FillParMatch result-%d", int(ok));
    if (!ok)
        return 0;
    // The state is 0 at this point, so the record just filled stays in m_current. With any other
    // state this call could move it to m_last, and InitializeMatch would find nothing to start.
    ResetState();
    UpdateCgtRelayAddress();
    return InitializeMatch(m_host.LocalUsn(), m_host.LocalCsn());
}

bool CGWCSystem::FillMatchRecord(std::u16string const& banner)
{
    const SRoomMatchInfo info = m_host.RoomMatchInfo();
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    // Without a match object the port is passed as -1, and the record is still filled.
    const int enginePort = match ? match->GetPeerPort() : -1;
    Tarn::CParMatch& m = CurrentOrNewMatch();
    SMatchSetupEnv env = m_host.SetupEnv();
    // The host's environment does not know these three; they are kept in the bridge between
    // matches and added here for each fill.
    env.chatMacros = m_chatMacros;
    env.bandwidth = m_bandwidth;
    env.latency = m_latency;
    return FillParMatch(m, *CGameContext::GetInstance(), info, m_host.MatchServices(), env, banner, true, enginePort);
}

void CGWCSystem::SetMatchPresentation(int bandwidth, int latency)
{
    // Out-of-range choices go to the nearest end: -1 becomes 0 and 9 becomes 3.
    m_bandwidth = std::clamp(bandwidth, 0, 3);
    m_latency = std::clamp(latency, 0, 3);
}

bool CGWCSystem::SetupLocalMatch(SLocalMatch const& s)
{
    IMatchServices& svc = m_host.MatchServices();
    SPracticeArgs a;
    // Side 0 first: it has the services build both sides anew.
    if (!svc.SideTeam(0, a.userTeam) || !svc.SideTeam(1, a.opponent)) {
        CGameContext& c = *CGameContext::GetInstance();
        LogError("[CGWCSystem::SetupLocalMatch] the training's sides cannot be built DEBUG sizes %d %d lower %d u0 %ld u5 %ld n %d",
                 c.SideTeam(0).Players.GetCount(), c.SideTeam(1).Players.GetCount(), c.IsMyGroupLower(), c.GetUserKeyBySlot(0), c.GetUserKeyBySlot(5), c.users.GetCount());
        return false;
    }
    CGameContext const& ctx = *CGameContext::GetInstance();
    a.stadiumId = ctx.stadiumId;
    a.halfLengthSeconds = s.seconds;
    // Whole minutes, at least one: the engine's clock runs on both.
    a.halfLengthMinutes = std::max(1, (s.seconds + 59) / 60);
    a.controllerId = s.controllerId;
    a.controllerConfig = s.controllerConfig;
    a.useMouse = s.useMouse;
    a.homeScore = s.lead;
    // Kinds 0 to 4 pass as they are; any other is handed on as -1.
    a.scenarioId = s.kind >= 0 && s.kind <= 4 ? s.kind : -1;
    a.practiceMode = s.practice;
    SMatchSetupEnv env = m_host.SetupEnv();
    env.services = &svc;
    env.chatMacros = m_chatMacros;
    env.bandwidth = m_bandwidth;
    env.latency = m_latency;
    // A new record keeps a room match's users and settings out of the practice. It replaces the
    // current one before the set-up is tried, so a refusal does not bring the earlier record back.
    Tarn::CParMatch& m = NewMatch();
    if (!SetPracticeMatch(m, env, a)) {
        LogError("[CGWCSystem::SetupLocalMatch] scenario %d: the practice set-up refused", s.scenario);
        return false;
    }
    LogInfo("[CGWCSystem::SetupLocalMatch] scenario %d, kind %d, %d s, lead %d: teams %d and %d", s.scenario, s.kind,
            s.seconds, s.lead, a.userTeam.team.teamId, a.opponent.team.teamId);
    return true;
}

// Starts the session again with the record already in m_current; the text argument is not used.
// The controller mapping and server addresses are renewed first, and the player views are given
// up.
int CGWCSystem::RefillMatch(std::u16string const&, bool force)
{
    ApplyControllerMapping(force);
    UpdateCgtRelayAddress();
    {
        // The lock covers just the release of the views and ends before the session starts. With
        // m_viewer null, the drawing methods skip the views until CreatePlayerViews runs again.
        std::lock_guard<std::recursive_mutex> g(m_viewLock);
        if (m_viewer) {
            for (int view = 0; view < 3; ++view) {
                m_viewer->SetVisible(view, false);
                m_viewsInUse[view] = false;
            }
            m_viewer->ReleaseScene();
            m_viewer = nullptr;
        }
    }
    return InitializeMatch(m_host.LocalUsn(), m_host.LocalCsn());
}

// Resets the record's users to at most the local one; UpdateParMatchUser adds the others to the
// running session later. The result is true even when there is no local user, so localUserIndex
// being -1 is what tells that case.
bool CGWCSystem::InitParMatch()
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    Tarn::CParMatch& m = CurrentOrNewMatch();
    m.mGameSetup.gameId = std::int32_t(ctx.GameId());
    LogInfo("[CGWCSystem::SetMatch] gameID - %d", m.mGameSetup.gameId);
    m.mGameSetup.localPort = 6112;
    // Clearing every entry also empties the names, which makes IsUserPresent false for seats left
    // from an earlier match.
    for (Tarn::SUser& u : m.users) std::memset(&u, 0, sizeof u);
    m.mGameSetup.localUserIndex = -1;
    m.mGameSetup.userCount = 0;
    USERINFO const* me = ctx.FindMyUser();
    if (!me)
        return true;
    // A slot without a place in the match gives 255, which the range test below turns away before
    // the index is used on the array.
    const int index = ctx.GetMatchUserIndex(me->slot);
    // A local user in neither group takes no part.
    if (index < 0 || index > 5 || (!ctx.IsInLowerGroup(me->slot) && !ctx.IsInHigherGroup(me->slot)))
        return true;
    Tarn::SUser& r = m.users[index];
    FillMatchUser(r, *me, ctx);
    m.mGameSetup.localUserIndex = index;
    m.mGameSetup.userCount = 1;
    LogInfo("[CGWCSystem::InitParMatch] AddUser (local) slot-%d, name-%s, side-%d, ip-%d, controllerid-%d, "
            "controllerConfig-%d, port-%d",
            int(me->slot), r.name, r.sideAssignment, int(r.address), r.controllerId, r.controllerConfig, r.port);
    return true;
}

bool CGWCSystem::UpdateParMatchUser()
{
    LogInfo("[CGWCSystem::UpdateParMatchUser] start. state-%d", m_initState);
    int counted = 0;
    if (m_initState > 0) {
        CGameContext const& ctx = *CGameContext::GetInstance();
        USERINFO const* me = ctx.FindMyUser();
        const int local = m_current ? m_current->mGameSetup.localUserIndex : -1;
        // Slots are visited in ascending order, which decides the indexes, and the walk stops
        // after six users. Empty slots and users whose csn is 0 do not count.
        for (int slot = 0; slot < 100 && counted < 6; ++slot) {
            USERINFO const* u = ctx.FindUserBySlot(std::uint8_t(slot));
            if (!u || u->csn == 0)
                continue;
            // The number is taken before the local user is skipped, so he still uses one up. With
            // the local user in slot 0 and others in 5 and 6, those two are added as 1 and 2.
            const int n = counted++;
            if (me && u->name == me->name)
                continue;
            // Zeroed for each peer, so nothing of the previous one can remain in fields that are
            // not filled.
            Tarn::SUser r {};
            FillMatchUser(r, *u, ctx);
            // The quick-chat phrases every user of the record carries (the
            // local one's, or none with the chat off): a peer's phrase is
            // shown from its user's phrases in this record.
            if (m_current && local >= 0 && local < 6)
                std::memcpy(r.chatMacros, m_current->users[local].chatMacros, sizeof r.chatMacros);
            const bool added = AddUserToSession(n, &r);
            LogInfo("[CGWCSystem::UpdateParMatchUser] AddUser fResult-%d, local-%d, fs_slot-%d, slot-%d, name-%s, "
                    "ip-%d, port-%d, side-%d, usercount-%d",
                    int(added), local, slot, int(u->slot), r.name, int(r.address), r.port, r.sideAssignment, counted);
        }
    }
    LogInfo("[CGWCSystem::UpdateParMatchUser] end. usercount-%d", counted);
    return true;
}

bool CGWCSystem::AddUserToSession(int index, Tarn::SUser const* user)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    return match && user && match->AddUser(index, user);
}

int CGWCSystem::InitializeMatch(int localUsn, int localCsn)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match || !m_current)
        return 0;
    try {
        // The engine receives a plain pointer, so m_current has to stay alive until Uninitialize.
        m_initState = match->SetMatch(m_current.get(), localUsn, localCsn);
        if (m_initState == GWC::kSessionConnecting) {
            // A connecting session gets its first poll at once. The answer is 1 whatever that poll
            // says; the caller learns the later state from InitUpdate.
            m_initState = match->UpdateInit();
            return 1;
        }
        return m_initState == GWC::kSessionReady ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int CGWCSystem::InitUpdate()
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    // Only a positive state is polled, so calling this without a session just returns the stored
    // value.
    if (match && m_initState > 0)
        m_initState = match->UpdateInit();
    LogInfo("[CGWCSystem::InitUpdate] state-%d", m_initState);
    return m_initState;
}

// Waits for the session, runs the match to its end and closes it. Returns 0 for a run with status
// 0, 1 for a run with another status, 2 when the session did not become ready or could not be
// prepared, and 3 without a match object.
int CGWCSystem::RunSimulation(int* resultKind, int* status)
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match)
        return 3;
    m_initState = PollWhileConnecting(*match, m_initState, nullptr);
    int result = 2;
    if (m_initState == GWC::kSessionReady && match->PrepareMatch()) {
        const std::int32_t runStatus = RunGuarded(*match);
        result = runStatus == 0 ? 0 : 1;
        if (status)
            *status = runStatus;
        // The caller's value matters on entry: 13 is kept as it is, any other is replaced by the
        // record's state. A state of 1 is turned into 7 when the session was aborted.
        if (resultKind && *resultKind != 13 && m_current) {
            *resultKind = m_current->eState;
            if (*resultKind == 1 && m_current->mGameSetup.sessionAborted)
                *resultKind = 7;
        }
    }
    // The engine lets go of the record before it moves to m_last. ReplayLastMatch and the report
    // read it there.
    match->Uninitialize();
    m_last = std::move(m_current);
    m_initState = 0;
    // What the engine left undone in the main-thread queue runs now.
    GetMainThreadCallQueue().Run();
    return result;
}

int CGWCSystem::OBStartMatch(int* resultKind, int* status, int* connectionState)
{
    LogInfo("[CGWCSystem::OBStartMatch]");
    UpdateCgtRelayAddress();
    CGameContext const& ctx = *CGameContext::GetInstance();
    // Has to be asked before the run, which ends the session and takes the record out of
    // m_current. A direct match with a room size other than 0 leaves the caller's value untouched.
    if (connectionState) {
        if (!ctx.directMatch)
            *connectionState = 0;
        else if (ctx.roomSize == 0)
            *connectionState = GetUserConnectionState(ctx.IsMyGroupLower() ? 1 : 0);
    }
    // MatchWindowCheck answers 1 for full screen and 0 for a window. If the present mode differs,
    // it is switched for the match and switched back afterwards.
    const bool toggled = m_fullscreen != MatchWindowCheck();
    if (toggled)
        ToggleWindowMode();
    const int result = RunSimulation(resultKind, status);
    CreatePlayerViews();
    m_host.RefreshTimeBenefitPane();
    if (Tarn::CParMatch const* last = m_last.get()) {
        Tarn::SGameSettings const& gs = last->mGameSettings;
        // The record's volumes are ten times the stored options, so 70 is saved as 7. The values
        // come from m_last because the run has moved the record there.
        m_host.StoreMatchOptions(gs.camera, gs.cameraHeight, gs.cameraZoom, gs.commentaryVolume / 10,
                                 gs.sfxVolume / 10);
    }
    if (toggled)
        ToggleWindowMode();
    m_host.OnMatchOver();
    return result;
}

// Polls until the state is no longer connecting or the limit is reached, in which case the
// connecting state itself is returned and callers treat it as not ready. The log format is
// optional and must take one integer.
std::int32_t CGWCSystem::PollWhileConnecting(GWC::IDakMatchFactory& match, std::int32_t state, char const* logFormat)
{
    for (int polls = 0; state == GWC::kSessionConnecting && polls < kMaxPolls; ++polls) {
        state = match.UpdateInit();
        if (logFormat)
            LogInfo(logFormat, state);
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return state;
}

std::int32_t CGWCSystem::RunGuarded(GWC::IDakMatchFactory& match)
{
    // While this is set, OnMatchTick calls the tick hook. The catch below makes sure it is cleared
    // after a failed run too, and it keeps the exception from skipping the caller's Uninitialize.
    m_running = 1;
    std::int32_t status;
    try {
        status = match.RunMatch();
    } catch (...) {
        LogError("Exception occurred during simulation");
        status = GWC::kRunFaulted;
    }
    m_running = 0;
    return status;
}

int CGWCSystem::ReplayLastMatch()
{
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    if (!match || !m_last)
        return GWC::kRunFaulted;
    SMatchSetupEnv env = m_host.SetupEnv();
    SetupLoadingScreen(*m_last, env, CGameContext::GetInstance(), 0, 0, true, false);
    // The replay runs on a copy held in a member, so it outlives the engine's use of it. The
    // replay flag is set on the copy alone, and m_last can be replayed again.
    m_replay = CParMatchRef::CopyOf(*m_last);
    m_replay->mGameSettings.bLoadHighlightsReplay = 1;
    const std::int32_t state = PollWhileConnecting(
        *match, match->SetMatch(m_replay.get(), 0, 0),
        "[CGWCBase::OBStartMatch] pMatchFactory->InitUpdate in ffstartmatch state-%d");
    std::int32_t runStatus = 0;
    // Remembered because the replay runs in full screen. The switch waits until the session is
    // prepared, so a replay that cannot start does not change the window.
    const bool wasWindowed = m_fullscreen == 0;
    if (state == GWC::kSessionReady && match->PrepareMatch()) {
        if (wasWindowed) {
            m_factory->SetFullscreen(true);
            m_fullscreen = 1;
        }
        runStatus = RunGuarded(*match);
    }
    match->Uninitialize();
    m_initState = 0;
    CreatePlayerViews();
    m_host.RefreshTimeBenefitPane();
    m_host.OnMatchOver();
    if (wasWindowed && m_fullscreen) {
        m_fullscreen = 0;
        m_factory->SetFullscreen(false);
    }
    return runStatus;
}

void CGWCSystem::SendAfterGameReport(bool useLastRecord, std::int32_t state, std::int32_t errorCode)
{
    // After a finished run the record is in m_last and m_current is empty, so the flag has to fit
    // the moment of the call. Without the chosen record nothing is sent.
    Tarn::CParMatch* record = useLastRecord ? m_last.get() : m_current.get();
    if (!record)
        return;
    LogInfo("aftergameplay(%d) eState(%d) pParMatch->eState(%d) errcode(%d)", int(useLastRecord), state,
            record->eState, errorCode);
    // The server never receives an address or an index of ours.
    Tarn::CParMatch copy = *record;
    copy.mismatchReport = 0;
    // The capacity is fixed; a record that does not fit when packed makes compress2 fail, and no
    // report goes out.
    std::vector<std::uint8_t> packed(kReportCapacity);
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, reinterpret_cast<Bytef const*>(&copy), uLong(sizeof copy), 9) != Z_OK) {
        LogError("[CGWCSystem::SendAfterGameReport] compress failed");
        return;
    }
    std::vector<std::uint8_t> body;
    // The body is one byte for the record chosen, then state, error code and packed size with four
    // bytes each, the packed record, and at the end the two memory figures.
    body.push_back(useLastRecord ? 1 : 0);
    PutU32(body, std::uint32_t(state));
    PutU32(body, std::uint32_t(errorCode));
    PutU32(body, std::uint32_t(packedSize));
    body.insert(body.end(), packed.begin(), packed.begin() + packedSize);
    // The machine's physical memory, total and available, in MiB (both 0
    // when the query gives nothing).
    MEMORYSTATUS memory {};
    // The call expects the structure's size to be filled in beforehand.
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    // Shifting by 20 divides by 1048576: 8 GiB becomes 8192.
    PutU32(body, std::uint32_t(std::uint64_t(memory.dwTotalPhys) >> 20));
    PutU32(body, std::uint32_t(std::uint64_t(memory.dwAvailPhys) >> 20));
    // Sent at once on the calling thread, unlike the callbacks' messages, which Send passes
    // through the main-thread queue.
    if (IClientConnection* c = m_host.Connection())
        c->SendMessage(82, body.data(), body.size());
}

void CGWCSystem::ResetState()
{
    LogInfo("[CGWCSystem::ResetState] state-%d, force-%d", m_initState, 1);
    GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr;
    // The engine is closed first and the record set aside after it, in the same order as at the
    // end of a run. With state 0 the current record is not touched.
    if (m_initState != 0 && match) {
        LogInfo("[CGWCSystem::ResetState] UnInitialize - %d. start.", m_initState);
        match->Uninitialize();
        LogInfo("[CGWCSystem::ResetState] UnInitialize - %d. end.", m_initState);
        if (m_current)
            m_last = std::move(m_current);
    }
    m_initState = 0;
}

// Closes the engine's session and rebuilds the player views. Unlike ResetState, it changes neither
// m_initState nor the current record.
bool CGWCSystem::OBUninitialize()
{
    if (GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr) {
        match->Uninitialize();
        LogInfo("[CGWCSystem::OBUninitialize]");
    }
    CreatePlayerViews();
    return true;
}

bool CGWCSystem::GetDisplayModes(std::vector<GWC::DakDisplayMode>& out, int* currentOut)
{
    if (!m_factory)
        return false;
    GWC::DakDisplayModes list {};
    std::int32_t current = 0;
    m_factory->GetDisplayModes(&list, &current);
    out.clear();
    // The count comes from the engine, so the copy is also limited to 20 entries.
    for (int i = 0; i < list.count && i < 20; ++i) out.push_back(list.modes[i]);
    if (currentOut)
        *currentOut = current;
    return true;
}

bool CGWCSystem::SelectDisplayMode(int index)
{
    return m_factory && m_factory->SelectDisplayMode(index);
}

void CGWCSystem::ToggleWindowMode()
{
    if (!m_factory)
        return;
    // Read before EndClientDrawing, which clears both fields. Drawing in mode 1 is interrupted for
    // the switch and taken up again afterwards; other modes are left running.
    const bool resume = m_clientDrawing && m_clientDrawingMode == 1;
    if (resume)
        EndClientDrawing();
    m_fullscreen = m_fullscreen ? 0 : 1;
    m_factory->SetFullscreen(m_fullscreen != 0);
    // Position, size and order stay; the call makes the system work out the window's frame again
    // for the new mode.
    if (m_window)
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (resume)
        BeginClientDrawing(1);
}

void CGWCSystem::ApplyScreenOption(int screenOption, bool feature31)
{
    DEVMODEW desktop {};
    // A failed query leaves a desktop of 0 by 0. That is too small for the window, so a change to
    // windowed mode is ignored, while a change to full screen still works.
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop))
        desktop = {};
    if (ScreenOptionSwitchesMode(screenOption, m_fullscreen != 0, feature31, int(desktop.dmPelsWidth),
                                 int(desktop.dmPelsHeight)))
        ToggleWindowMode();
}

void CGWCSystem::ApplyRegionalScreenOption(int screenOption)
{
    if (RegionalScreenOptionSwitchesMode(screenOption, m_fullscreen != 0))
        ToggleWindowMode();
}

void CGWCSystem::BeginClientDrawing(int mode)
{
    m_clientDrawing = 1;
    m_clientDrawingMode = mode;
    if (m_factory)
        m_factory->BeginDialogMode();
}

void CGWCSystem::EndClientDrawing()
{
    m_clientDrawing = 0;
    m_clientDrawingMode = 0;
    if (m_factory)
        m_factory->EndDialogMode();
}

// Builds the three views anew, hidden and parked. False means there is no render player, while a
// view that cannot be created raises an exception.
bool CGWCSystem::CreatePlayerViews()
{
    // The lock is recursive because AcquirePlayerView calls this method while holding it.
    std::lock_guard<std::recursive_mutex> g(m_viewLock);
    m_viewer = m_factory ? m_factory->GetRenderPlayer() : nullptr;
    if (!m_viewer)
        return false;
    m_viewer->ReleaseScene();
    const GWC::DakLight light {0, 0, 0, 0.44f, 0.44f, 0.44f, 1};
    for (int i = 0; i < 3; ++i) {
        const GWC::IDakRenderPlayer::PlayerView view = m_viewer->CreateView(&m_parkedViewport, &m_playerSetup);
        if (view == GWC::IDakRenderPlayer::kNoView)
            throw ZException(0x80004005u); // E_FAIL
        m_viewer->SetRotation(view, 0.0f, 1);
        m_viewer->SetFieldOfView(view, 10.5f);
        m_viewer->SetLight(0, &light);
        m_viewer->SetLight(1, &light);
        m_viewer->SetVisible(view, false);
    }
    // A rebuild frees all three, so a view number handed out earlier no longer reserves its view.
    for (bool& used : m_viewsInUse) used = false;
    return true;
}

int CGWCSystem::AcquirePlayerView()
{
    std::lock_guard<std::recursive_mutex> g(m_viewLock);
    for (int view = 0; view < 3; ++view) {
        if (m_viewsInUse[view])
            continue;
        // A view that cannot be shown leads to one rebuild and one more try. The number is
        // returned even if that fails too, so the caller gets kNoView only when all three are
        // taken.
        if (!m_viewer || !m_viewer->SetVisible(view, true)) {
            CreatePlayerViews();
            if (m_viewer)
                m_viewer->SetVisible(view, true);
        }
        // Marked after the possible rebuild, because CreatePlayerViews clears all the marks.
        m_viewsInUse[view] = true;
        if (m_viewer)
            m_viewer->SetRect(view, &m_shownViewport);
        return view;
    }
    return GWC::IDakRenderPlayer::kNoView;
}

void CGWCSystem::ReleasePlayerView(int view)
{
    std::lock_guard<std::recursive_mutex> g(m_viewLock);
    if (!m_viewer || view < 0 || view > 2)
        return;
    m_viewer->SetVisible(view, false);
    m_viewsInUse[view] = false;
    // Released views go back to the parked rectangle, the one they were created with, until the
    // next holder asks for the shown one.
    m_viewer->SetRect(view, &m_parkedViewport);
}

void CGWCSystem::BeginFrame(int clear)
{
    if (m_factory)
        m_factory->BeginFrame(clear != 0);
}

// A view a 3D player layer holds is drawn by that layer in the screens'
// drawing order; the visible views no layer holds are drawn here, after the
// screens.
void CGWCSystem::DrawUnacquiredPlayers()
{
    std::lock_guard<std::recursive_mutex> g(m_viewLock);
    for (int view = 0; view < 3; ++view)
        if (UnacquiredViewShown(view))
            m_viewer->RenderView(view);
}

// Takes no lock itself: its callers hold m_viewLock, so the viewer cannot be dropped between the
// test and the drawing.
bool CGWCSystem::UnacquiredViewShown(int view)
{
    return m_viewer && !m_viewsInUse[view] && m_viewer->IsVisible(view);
}

bool CGWCSystem::ShowsUnacquiredPlayers()
{
    std::lock_guard<std::recursive_mutex> g(m_viewLock);
    for (int view = 0; view < 3; ++view)
        if (UnacquiredViewShown(view))
            return true;
    return false;
}

void CGWCSystem::EndFrame()
{
    if (m_factory)
        m_factory->EndFrame();
}

void CGWCSystem::Send(std::uint16_t id, std::vector<std::uint8_t> body)
{
    // Reaches the connection on the main thread only: the engine runs the
    // client's callbacks on a thread of its own.
    IBridgeHost* host = &m_host;
    // The body is moved into the queued call, which outlives this one. The host's pointer is
    // captured in place of this, so the call does not depend on the bridge, but the host has to
    // live until the queue has run. The connection is looked up then, and without one the message
    // is dropped.
    GetMainThreadCallQueue().Post([host, id, body = std::move(body)] {
        if (IClientConnection* c = host->Connection())
            c->SendMessage(id, body.data(), body.size());
    });
}

// The engine waits for this call before its next tick and the client's
// main thread is parked inside the run meanwhile, so the queued main-thread
// calls and the connection are served here in its stead.
void CGWCSystem::OnMatchTick(std::int32_t const*)
{
    GetMainThreadCallQueue().Run();
    // The hook belongs to a running match, so ticks outside RunGuarded do not reach it.
    if (m_running && m_matchTickHook)
        m_matchTickHook();
    IClientConnection* c = m_host.Connection();
    if (!c)
        return;
    // A broken connection must not throw into the engine that made this call. The player sees a
    // message instead, for 600000 ms or 10 minutes.
    try {
        c->OnReceive(1);
    } catch (ZException const&) {
        if (GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr)
            match->ShowBoxMessage("서버와의 접속이 끊어졌습니다.", 600000);
    }
}

void CGWCSystem::OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t)
{
    // Checked before the index is used on the record's users.
    if ((side != 0 && side != 1) || userIndex < 0 || userIndex > 5)
        return;
    std::vector<std::uint8_t> body;
    PutU32(body, std::uint32_t(side));
    PutU32(body, std::uint32_t(userIndex));
    // The name takes 32 bytes whatever its length, zeros when there is no record, so the body is 4
    // + 4 + 32 = 40 bytes.
    char name[32] = {};
    if (m_current)
        std::memcpy(name, m_current->users[userIndex].name, sizeof name);
    body.insert(body.end(), name, name + sizeof name);
    Send(129, std::move(body));
}

void CGWCSystem::OnMatchEventReport(GWC::DakEventRecord event)
{
    std::vector<std::uint8_t> body;
    for (std::uint32_t w : event.words) PutU32(body, w);
    Send(111, std::move(body));
}

// Returns 1 when the text may be sent and 0 when it is refused; null is refused silently, other
// refusals with a notice in the match.
std::uint8_t CGWCSystem::OnCheckChatWord(char16_t const* text)
{
    if (!text)
        return 0;
    const std::u16string t(text);
    // A line break is refused like a forbidden word and spares the host's search. An empty result
    // means that nothing was found.
    std::string word = t.find_first_of(u"\r\n") != std::u16string::npos ? std::string("\n") : m_host.FindCurseWord(t);
    if (word.empty())
        return 1;
    if (GWC::IDakMatchFactory* match = m_factory ? m_factory->GetMatchFactory() : nullptr) {
        const std::string notice = "사용할 수 없는 단어[" + word + "] 입니다.";
        match->PostChatMessage(notice.c_str(), std::int32_t(0xFFFFFF00u));
    }
    return 0;
}

void* CGWCSystem::OnRequestAllocateIRData(std::uint32_t size)
{
    // There is one buffer at a time and the bridge owns it. The size is cleared along with it, so
    // a refused request leaves no size without a buffer.
    FreeInputReplay();
    m_irSize = 0;
    if (size > kMaxInputReplaySize) {
        OutputDebugStringA("DOVozuzeRuz - size is over MAX_INPUTREPLAY_SIZE");
        LogError("OnRequestAllocateIRData : size is over MAX_INPUTREPLAY_SIZE(%u)!", size);
        return nullptr;
    }
    // Allocation reports failure by null and not by an exception, which could otherwise leave
    // through the engine's call. A size of 0 still gets one byte.
    m_irBuffer = new (std::nothrow) std::uint8_t[size ? size : 1];
    if (!m_irBuffer) {
        OutputDebugStringA("DOVozuzeRuz - FAIL to Allocate IRData!");
        LogError("OnRequestAllocateIRData - fail to allocate! [ size: %u ]", size);
        return nullptr;
    }
    m_irSize = size;
    return m_irBuffer;
}

void CGWCSystem::OnReleaseIRData()
{
    // The buffer is sent only if the host has asked for it and it has content; it is freed in
    // either case.
    if (m_host.InputReplayRequests() > 0 && m_irBuffer && m_irSize > 0) {
        // A destination that cannot be had sends nothing.
        std::vector<std::uint8_t> packed;
        try {
            // Room for data that does not shrink: 1000000 bytes give 1001012 after the factor,
            // plus 1. If that were still too little, compress2 would fail and nothing would be
            // sent.
            packed.resize(std::size_t((m_irSize + 12) * 1.001) + 1);
        } catch (std::bad_alloc const&) {
            FreeInputReplay();
            return;
        }
        uLongf packedSize = uLongf(packed.size());
        if (compress2(packed.data(), &packedSize, m_irBuffer, m_irSize, 9) == Z_OK) {
            LogInfo("(%u)->after compress->(%lu)", m_irSize, static_cast<unsigned long>(packedSize));
            std::vector<std::uint8_t> body;
            // The unpacked size comes first, then the packed size, then the stream itself.
            PutU32(body, m_irSize);
            PutU32(body, std::uint32_t(packedSize));
            body.insert(body.end(), packed.begin(), packed.begin() + packedSize);
            Send(140, std::move(body));
        }
    }
    FreeInputReplay();
}

void CGWCSystem::FreeInputReplay()
{
    delete[] m_irBuffer;
    // Deleting null does nothing, so with the pointer cleared this can be called repeatedly, as
    // the allocation, the release and the destructor do.
    m_irBuffer = nullptr;
}

// The room's own addresses come first and the settings fill in for empty ones. The relay port is
// taken from the settings even when the room named the relay.
SServiceAddresses ChooseServiceAddresses(CGameContext const& ctx, int serviceNation, int serviceType)
{
    SBridgeSettings const& settings = BridgeSettings();
    SServiceAddresses a;
    a.cgt = platform::Utf16ToUtf8(
        std::u16string_view(ctx.natServiceName.c_str(), std::size_t(ctx.natServiceName.GetLength())));
    if (a.cgt.empty() || a.cgt[0] == 0) {
        // Service type 1 uses the first host of the pair, every other type the second.
        const int type = serviceType == 1 ? 0 : 1;
        a.cgt = serviceNation == 1 ? settings.natServiceHostsNation1[type] : settings.natServiceHosts[type];
    }
    a.relay = platform::Utf16ToUtf8(
        std::u16string_view(ctx.relayAddress.c_str(), std::size_t(ctx.relayAddress.GetLength())));
    if (a.relay.empty())
        a.relay = settings.relayHost;
    // Narrowed to what the engine's fields take, never inside a character.
    for (std::string* t : {&a.cgt, &a.relay}) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back to
        // where one begins. A three-byte character starting at byte 126 would be split at 127; the
        // text is cut to 126 bytes instead.
        std::size_t n = t->size() < 127 ? t->size() : 127;
        while (n > 0 && n < t->size() && (std::uint8_t((*t)[n]) & 0xC0) == 0x80) --n;
        t->resize(n);
    }
    a.port = settings.relayPort;
    return a;
}

// The session takes the addresses from the factory, so the methods here that start one call this
// before SetMatch.
void CGWCSystem::UpdateCgtRelayAddress()
{
    const SServiceAddresses a =
        ChooseServiceAddresses(*CGameContext::GetInstance(), m_host.ServiceNation(), m_host.NatServiceType());
    if (m_factory) {
        m_factory->SetCrossgateServerAddress(a.cgt.c_str());
        m_factory->SetRelayServer(a.relay.c_str(), a.port);
    }
    LogInfo("[CGWCSystem::UpdateCgtRelayAddress] cgt-%s, relay-%s, port-%d", a.cgt.c_str(), a.relay.c_str(), a.port);
}

void CGWCSystem::ApplyControllerMapping(bool force)
{
    if (m_inputAssigner)
        ApplyControllerMappingTo(*m_inputAssigner, m_host.ControlOptions(), force);
}

// Kind 2 maps the 17 keyboard keys and higher kinds the 8 pad buttons. Lower kinds change no
// mapping and go straight to the commit. The two layouts differ in the order of the third and
// fourth action.
void ApplyControllerMappingTo(GWC::IDakInputAssigner& assigner, SControlOptions const& o, bool force)
{
    static constexpr std::int32_t kKeyboard[2][17] = {
        {2, 0, 3, 1, 13, 10, 14, 11, 18, 16, 17, 19, 9, 20, 21, 22, 23},
        {2, 0, 1, 3, 13, 10, 14, 11, 18, 16, 17, 19, 9, 20, 21, 22, 23},
    };
    static constexpr std::int32_t kPad[2][8] = {{2, 0, 3, 1, 13, 10, 14, 11}, {2, 0, 1, 3, 13, 10, 14, 11}};
    // Layouts outside the two tables use the first.
    auto table = [](int layout) { return (layout == 0 || layout == 1) ? layout : 0; };
    if (o.controllerKind == 2) {
        const int option = o.keyboardLayoutOption;
        // Options 0 and 1 use the first stored layout, higher ones the second.
        const int layout = table(option <= 1 ? o.keyboardLayouts[0] : o.keyboardLayouts[1]);
        assigner.SelectDevice("Keyboard");
        const bool agree = (layout == 0 || layout == 1) && (option == 0 || option == 1);
        for (int k = 0; k < 17; ++k) {
            const std::int32_t logical = kKeyboard[layout][k];
            const std::int32_t index = assigner.FindLogical(logical);
            // Stays 0 when no source applies. Option 2 with layout 0 takes just positions 5 to 12
            // from the second set, so position 7 reads secondKeys[2]; force uses the main keys
            // whatever the option.
            std::uint8_t key = 0;
            if (agree || force)
                key = o.keys[k];
            else if (layout == 0 && option == 2 && k >= 5 && k <= 12)
                key = o.secondKeys[k - 5];
            const GWC::DakMappingIn m {key, {}, logical, 2, 0, {}};
            assigner.SetMapping(index, &m);
        }
    } else if (o.controllerKind > 2) {
        const int layout = table(o.padKeyConfig);
        assigner.SelectDevice(o.padDeviceName.c_str());
        for (int k = 0; k < 8; ++k) {
            const std::int32_t logical = kPad[layout][k];
            const std::int32_t index = assigner.FindLogical(logical);
            LogInfo("nLogical : %d, uMapping : %d", logical, int(o.padButtons[k]));
            const GWC::DakMappingIn m {o.padButtons[k], {}, logical, 2, 0, {}};
            assigner.SetMapping(index, &m);
        }
    }
    assigner.Commit();
}

// Answers 0, for a window, only if the feature and the check are on and the file's text equals the
// configured one. Every other outcome, an unreadable file included, gives 1.
std::uint32_t CGWCSystem::MatchWindowCheck()
{
    if (!m_host.Feature(41) || !m_audioCheckEnabled)
        return 1;
    const std::u16string path = platform::Utf8ToUtf16(m_host.ProgramFolder() + "/data2/audio/audiocheck.dat");
    if (!FileExists(path.c_str()))
        return 1;
    ZXStringW text;
    try {
        ReadTextFile(text, path.c_str());
    } catch (ZException const&) {
        return 1;
    }
    return platform::Utf16ToUtf8(ToU16String(text)) == BridgeSettings().windowCheckText ? 0 : 1;
}

std::uint32_t CGWCSystem::ReadMonitorSetting()
{
    HKEY key = nullptr;
    // Creates the key if it does not exist, so on a first start the query below finds no value and
    // the result is 0.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, BridgeSettings().stateKey.c_str(), &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG rc = RegQueryValueExW(key, u"monitor", &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The value is used only if it really is a four-byte number; another type or size counts as
    // not set.
    return (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value) ? value : 0;
}

void CGWCSystem::PlaceWindow()
{
    if (m_window)
        PlaceBridgeWindow(m_window, m_fullscreen != 0, ReadMonitorSetting());
}

namespace {

BOOL CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    // The vector's address travels through the enumeration as its data value. Returning TRUE asks
    // for the next monitor.
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

} // namespace

void PlaceBridgeWindow(HWND window, bool fullscreen, std::uint32_t setting)
{
    if (fullscreen) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    // Without monitors there is no index to choose, and the window stays where it is.
    if (monitors.empty())
        return;
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitors[MonitorIndexFor(setting, monitors.size())], &info))
        return;
    // Moves the window to the monitor's upper left corner in desktop coordinates; the two zeros
    // are ignored because the size is kept.
    SetWindowPos(window, HWND_TOP, info.rcMonitor.left, info.rcMonitor.top, 0, 0, SWP_NOSIZE);
    BringWindowToTop(window);
}

void ApplyBridgeWindowStyle(HWND window)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // The existing style bits are kept. The two added ones stop drawing in this window from
    // painting over its child and sibling windows.
    SetWindowLongW(window, GWL_STYLE, LONG(DWORD(style) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    // Windows applies changed style bits fully only after such a call, which leaves position, size
    // and order alone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Full screen is the rule. On a listed development machine the Scroll Lock key decides, and an
// unknown machine name counts as not listed.
bool InitialFullscreen(bool hostNameKnown, std::string const& hostName, std::vector<std::string> const& devHosts,
                       bool scrollLockOn)
{
    if (!hostNameKnown)
        return true;
    for (std::string const& h : devHosts)
        if (h == hostName)
            return scrollLockOn;
    return true;
}

int ReadScreenOption(std::string const& folder, std::u16string const& regionCode)
{
    // The options file is the client's own small text file; anything past
    // this size is not one.
    constexpr std::size_t kMaxIniBytes = 64 * 1024;
    std::ifstream in(folder + "/" + platform::Utf16ToUtf8(regionCode) + "2.ini", std::ios::binary);
    std::string bytes(kMaxIniBytes, '\0');
    if (in) {
        in.read(bytes.data(), std::streamsize(bytes.size()));
        // A file shorter than the buffer ends the read in a failed stream state, which is normal
        // here; the count tells how much arrived. Without the file, or without the entry, the
        // option is 1.
        bytes.resize(std::size_t(in.gcount()));
    } else {
        bytes.clear();
    }
    const std::u16string value = ReadIniValue(platform::Utf8ToUtf16(bytes), u"options", u"Screen");
    return value.empty() ? 1 : WStrToInt(value.c_str());
}

namespace {

// A desktop that can hold the 1024 x 768 window beside its frame: larger in
// both directions, or with feature 31 at least that size.
bool DesktopHoldsWindow(bool feature31, int w, int h)
{
    // A desktop of exactly 1024 x 768 is enough with feature 31 and too small without it, where
    // 1025 x 769 is the least.
    return feature31 ? (w >= 1024 && h >= 768) : (w > 1024 && h > 768);
}

} // namespace

bool StartsWindowed(bool feature31, int w, int h, int screenOption)
{
    return screenOption == 1 && DesktopHoldsWindow(feature31, w, h);
}

bool RegionalScreenOptionSwitchesMode(int screenOption, bool fullscreen)
{
    // A nonzero option asks for a window and 0 for full screen. Option 1 in full screen and option
    // 0 in a window both call for a switch; the other two pairs already agree.
    return (screenOption != 0) == fullscreen;
}

bool ScreenOptionSwitchesMode(int screenOption, bool fullscreen, bool feature31, int w, int h)
{
    // The desktop's size matters only on the way to a window; going back to full screen is
    // possible on any desktop.
    return RegionalScreenOptionSwitchesMode(screenOption, fullscreen) &&
           (screenOption == 0 || DesktopHoldsWindow(feature31, w, h));
}
