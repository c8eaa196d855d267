#pragma once
// CMultiPlayPane: the multi-play lobby's full screen. Each entry resets the
// game context, reports the lobby's state to the server (95, 89, 83, 122,
// 178 once, 118 through the options, 296), catches up with the league
// season (season end, cup result, roster updates), builds the music
// playlist once per process and tells a user put out of a room why; the
// main bar's action opens the mode menu.
#include "client/screens/league/leagueseason.h"
#include "client/ui/common/partedpane.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CInPacket;
class CStateRegistry;

constexpr char16_t kMultiPlayLayout[] = u"xml\\_multiplay.xml";
// Timer 'chpp': the pending notices, polled every 100 ms until one shows.
constexpr std::int32_t kMultiPlayNoticeTimer = 0x63687070;
constexpr int kMultiPlayNoticeTickMs = 100;
// The main bar's mode button.
constexpr int kMultiPlayModeButton = 12;
// The manager information and the room list panels.
constexpr int kMultiPlayInfoPane = 1;
constexpr int kMultiPlayRoomList = 2;
// The lobby chat box.
constexpr int kMultiPlayChat = 3;
// The user panel (NewLobbyUserPanel).
constexpr int kMultiPlayUserPanel = 4;
// The ultimate match entry panel and the server feature that shows it.
constexpr int kMultiPlayUltimateChild = 5;
constexpr int kMultiPlayEventBanner = 6;
constexpr int kMultiPlayUltimateFeature = 14;

// The lobby's process-wide values: the pending report (sent in 95, -1 none),
// the cup record popup flag, the roster-update bits and whether the
// once-per-process steps ran.
struct SMultiPlayState {
    std::int32_t pendingReport = -1;
    bool cupRecordPopup = false;
    std::uint8_t rosterBits = 0;
    // A further notice of the user's state; every entry clears it.
    bool furtherNotice = false;
    bool sent178 = false;
    bool playlistBuilt = false;
};
SMultiPlayState& MultiPlayState();

// What the lobby asks of the session and the screens around it. The default
// answers from the client's managers; tests record.
// What the lobby asks of the session and the screens around it beyond the
// season's steps. The default answers from the client's managers; tests
// record.
class IMultiPlayHost : public ILeagueSeasonHost {
public:
    // Copies the saved options over the live ones with the lobby mode 1 and
    // commits them (118 when they changed).
    virtual void CommitLobbyOptions();
    virtual std::vector<std::u16string> MusicTitles();
    virtual std::u16string FeaturedTrack();
    virtual void SetPlaylist(std::list<std::u16string> const& files);
    virtual CStateRegistry* Registry();
};
void SetMultiPlayHost(IMultiPlayHost* host);
IMultiPlayHost& MultiPlayHost();

// The tracks "MP3List" selects out of `count`: all for an empty value;
// otherwise each three-digit index at an offset that is a multiple of three
// ("000003007" selects 0, 3 and 7, never 30), or the "|%03d" entries the
// music list screen writes; "NONE" selects none.
std::vector<int> SelectMusicTracks(std::u16string const& stored, int count);
// Reads and repairs "MP3List" and "MP3ListDefaultCnt" for `titles` and
// returns the playlist: the selected tracks' files in order, the featured
// track first outside nation 1.
std::list<std::u16string> BuildMusicPlaylist(CStateRegistry* registry, std::vector<std::u16string> const& titles,
                                             std::u16string const& featured, int nation);

class CMultiPlayPane : public CPartedPane {
public:
    CMultiPlayPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The main bar's back (league screen) and action (mode menu).
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
};

// Once per process, on the first entry of a lobby home screen (the
// multi-play or the league play screen): the music list setting of the
// per-user key brought in line with the music files, and the playlist
// built from it.
void SyncMusicListOnce();
// Registers the manager information panel (and its marks' second layers)
// as the screen's child at that index: the league play and multi-play
// screens hold one.
void RegisterInfoPaneCreators(CPane& screen, int child);

// True when the user's league team no longer exists in the static data.
bool IsOwnTeamRemoved();

void RegisterMultiPlay();
