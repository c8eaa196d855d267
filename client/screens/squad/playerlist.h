#pragma once
// The squad player list: the own team instance's players as list rows,
// most experienced first, then most unspent stat points; and the trade
// screen's paged frame around two such lists.
#include "client/ui/common/bufftooltip.h"
#include "client/data/managers/instantplayer.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <vector>

class OBMMPlayer;

// A row's record: a copy of one match instance.
struct SPlayerRow : CTRLDATA {
    INSTANTPLAYER player;
};
// Column 3 the position code, 4 the family name, 5 the base stats' sum.
SSortKey GetSortKey(SPlayerRow const& row, int column);

constexpr int kPlayerListRows = 11;
constexpr std::uint16_t kSquadRequestMessage = 108;
constexpr std::uint16_t kPlayerChangedMessage = 116, kPlayerChangedMessage2 = 117, kSquadRefreshMessage = 223;

// Children of a row, and the attribute sums of its two badges.
enum : int {
    kRowBadge = 0,
    kRowButton = 1,
    kRowBuffMark = 2,
    kRowPosition = 4,
    kRowPlayerName = 5,
    kRowBonusExperience = 7,
    kRowExperience = 8,
    kRowPointsMark = 9,
    kRowTopBadge = 10,
};
constexpr int kRowBadgeSum = 1400, kRowTopBadgeSum = 1500;
constexpr int kRowExperienceMs = 500;
// The row backgrounds of legendary and world-eleven players.
constexpr char16_t kRowLegendaryImage[] = u"career_lobby\\_starplayer_bg_legendary.tga";
constexpr char16_t kRowWorldElevenImage[] = u"career_lobby\\_starplayer_bg_orbaworld11.tga";
constexpr int kRowPositionFontNation1 = 10;

// One row: 3 the position line (state line + 1), 4 the position's short
// name (the long one as tooltip), 5 the name with its card-kind icon, 6 the
// attribute sum (own block, with the unspent points); the badge (0, state
// 1 from 1500 on, none for a legendary player), the top badge (10) and the
// training bonus mark (2); the row button's look for legendary and
// world-eleven players; the experience bar (8, in percent of a level) with
// the experience as the row's tooltip, on the match result screen the
// match's gain on it and the premium or PC-room part on the bonus bar (7);
// and the mark of unspent points (9). A record with player id 0 hides the
// row.
class PPlayerListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PPlayerListItem();
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // The row button's first double click with a player opens the team
    // formation screen (not off the league); later ones until the next
    // initial update do nothing.
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // On the league play screen the row says a double click opens the team
    // management; elsewhere it shows what the fill set.
    std::u16string GetTooltipText() override;

private:
    std::uint32_t m_player = 0;
    bool m_doubleClicked = false;
    bool m_buttonLookKept = false;
    std::u16string m_buttonImage;
    std::uint32_t m_buttonColour = 0;
    void ShowBadges(std::uint32_t playerId, int sum);
    void ShowKindBackground(std::uint32_t playerId);
    void ShowExperience(std::uint32_t playerId);
    void ShowMatchExperience(std::uint32_t playerId, int experience, int perLevel);
};

class PPlayerList : public TSelCtrl<SPlayerRow> {
public:
    PPlayerList();
    int OnInitialUpdate() override;
    // The pointer on a row's name (5): its buff tooltip takes the row's
    // texts.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // Rebuilds the rows from the game context's own team instance; asks for
    // the squad (108) unless a player change was heard since the last ask.
    void Refresh();
    int LastRequest() const { return m_lastRequest; }

private:
    int m_lastRequest = 0;
};

enum : int {
    kLeagueFirstImage = 1,
    kLeagueSecondImage = 2,
    kLeagueStateImage = 6,
    kLeagueCrest = 7,
    kLeagueFirstList = 8,
    kLeagueSecondList = 9,
    kLeaguePager = 10,
};

class PPlayerLeague : public TSelCtrlAutomatable<PPlayerList, CInrCtrl, 3, 4, 5> {
public:
    PPlayerLeague();
    int OnInitialUpdate() override;
    // Mode 0 shows list 8 with image 1, another list 9 with image 2; the
    // shown list is refreshed.
    void ShowList();
    void SetMode(int mode) { m_mode = mode; }
    void Refresh() { ShowList(); }
    PPlayerList* List() { return GetChild<PPlayerList>(m_mode == 0 ? kLeagueFirstList : kLeagueSecondList); }
    // The crest face (7) shows the player with the user's current team:
    // the first listed player once, then the row pointed at.
    void ShowInCrest(std::uint32_t playerId);
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

private:
    int m_mode = 0;
    bool m_faceSet = false;
};

// The result screen's player panel: the squad list (2) under three sort
// buttons (position 3, surname 4, attribute sum 5) with its pager (6).
enum : int {
    kPanelList = 2,
    kPanelPager = 6,
};
class PPlayer : public TSelCtrlAutomatable<PPlayerList, CInrCtrl, 3, 4, 5> {
public:
    PPlayer();
    PPlayerList* List() { return GetChild<PPlayerList>(kPanelList); }
};

// Where the list finds a player's entry in the user's league squad; the
// default asks the session's league context (null: no entry).
using SquadEntryLookup = std::function<OBMMPlayer const*(std::uint32_t playerId)>;
void SetSquadEntryLookup(SquadEntryLookup lookup);

// In co-op play the list is built from the user's league squad itself,
// ordered by a per-player co-op key, larger first. The defaults read the
// session's league squad and the sum of the first two 16-bit values of
// the player's league record (0 without one).
struct SCoopSquadSource {
    std::function<std::vector<OBMMPlayer const*>()> squad;
    std::function<int(std::uint32_t playerId)> key;
};
void SetCoopSquadSource(SCoopSquadSource source);

// What a row's double click opens: the team formation screen, which the
// screens above this module set.
void SetPlayerRowFormationOpener(std::function<void()> open);

// The team whose face a player's crest shows: in the league the league's
// team, in the modes played off the league the user's current one.
std::int32_t CurrentCrestTeam();

// The squad-news flag that the list's player-changed messages set and
// its next refresh consumes (shared by every list).
bool& SquadNewsFlag();
