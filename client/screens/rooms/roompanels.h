#pragma once
// The waiting room's side panels that only some rooms show: the web banner
// panels (which panel, and the banner's address as it is navigated) and
// the club-league-tour progress marker.
#include "client/bridge/gamecontext.h"
#include "client/core/framework/zxstring.h"
#include "client/ui/controls/inrctrl.h"
#include "platform/base/wintypes.h"

#include <optional>
#include <string>

class CInPacket;
class COBPermanentData;

// Message 57: reads a fresh room record and copies it into the context's
// room record and, seen as the co-op information (the first entry value
// is the team), into its co-op information. A short body throws the
// packet's read error and leaves the context as it was.
SCoopInfo const& ReadCoopInfo(CInPacket& in, CGameContext& ctx);
// Bytes of one entry of the co-op information.
constexpr std::uint32_t kCoopEntryBytes = 21;

// Addresses longer than this are not navigated.
constexpr std::size_t kBannerAddressMax = 2084;

// The banner address in the code page, percent-encoded: bytes outside the
// address characters (letters, digits, "-._~" and the reserved
// ":/?#[]@!$&'()*+,;=") become %XX. Nothing for an empty address, one that
// is not http or https, or one longer than kBannerAddressMax once encoded.
std::optional<std::string> BannerUrl(ZXStringW const& address, UINT codePage);

// Which web panel a room shows: only for nation codes 4 to 7; panel 5 with
// banner 1 in a multi-play room or a co-op match, else panel 4 with banner 2.
struct SWebPanelChoice {
    int panel = -1; // -1: both hidden
    int banner = 0;
    bool operator==(SWebPanelChoice const&) const = default;
};
SWebPanelChoice ChooseWebPanels(int nation, bool multiPlay, bool coopMatch);
// The nations (4 to 7) whose room has the two web panels.
bool IsWebPanelNation(int nation);

// The tour panel's marker along its bar: left-hand below 50 %, right-hand
// from 50 %. A step total of 0 hides the panel.
struct STourMarker {
    bool shown = false;
    int percent = 0;
    int state = 0;
    int markerX = 0;
    // The progress count's alignment code (2 below 50 %, else 0).
    int countAlign = 0;
    bool operator==(STourMarker const&) const = default;
};
STourMarker PlaceTourMarker(int progress, int total, int barLeft, int barWidth, int markerWidth);

// The co-op league texts of the opposing card in a room of game type 6:
// the co-op game of (league, players) gives the picture its difficulty as
// its state, and the league that holds the current entry's team names
// itself; the four widgets show only then. players: the room's capacity
// for its kind and set-up, one less for kinds 6 and 7.
struct SCoopLeagueView {
    bool shown = false;
    int pictureState = -1; // -1: left as it is
    std::u16string leagueName;
    bool operator==(SCoopLeagueView const&) const = default;
};
SCoopLeagueView ChooseCoopLeagueView(SCoopInfo const& info, int gameType, int roomKind, int setup,
                                     COBPermanentData const* data);
// The people of a co-op room (the room's seats, less one for kinds 6 and
// 7) and the instance game of its run's area for them; null without one.
int CoopRunPeople(int roomKind, int setup);
struct SCoopInstanceGame;
SCoopInstanceGame const* FindCoopRunGame(CGameContext const& ctx, COBPermanentData const* data, int* people = nullptr);

// The club-league-tour panel of a room of kind 6: the club's current tour
// league with its badge and name, the points it has towards the league's
// points to conquer, as "<red>points</red>/needed".
struct STourPanel {
    enum EShow { kHidden, kUnchanged, kShown } show = kHidden;
    std::u16string badge; // empty: no image
    std::u16string leagueName;
    int progress = 0, total = 0;
    std::u16string count;
};
STourPanel ChooseTourPanel(int roomKind, std::int32_t leagueId, int progress, COBPermanentData const* data);

// The panel ({7} of the room): 0 image, 1 progress bar, 2 league name, 3
// text, 4 progress count, 5 marker, 6 text beside the marker, 7 badge.
class PWaitingRoomClubLeagueTourInfo : public CInrCtrl {
public:
    enum : int { kBar = 1, kLeague = 2, kCount = 4, kMarker = 5, kMarkerText = 6, kBadge = 7 };
    int OnInitialUpdate() override;
    // Shows the panel for the room's kind and the club's tour.
    void Refresh();
};
