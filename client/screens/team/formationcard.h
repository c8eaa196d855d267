#pragma once
// The formation field's player card: the round marker with the position
// label, the name, and by display mode the overall, the uniform card, the
// stamina bar, the condition, warnings, injury, contract, attribute,
// set-piece, rental and deck marks, and the strip of icons cycling through
// the reasons the player cannot play. A row of the field list holds one
// card and stands on the pitch at its player's place.
#include "client/screens/team/formationdisplay.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/tmitemmarks.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

struct SFormationSlots;

// Children of the card.
enum : int {
    kCardMarker = 0,
    kCardStripBack = 1,
    kCardArrow = 2,
    kCardOverall = 3,
    kCardFrame = 4,
    kCardBonus = 5,
    kCardName = 6,
    kCardStamina = 7,
    kCardContract = 8,
    kCardCondition = 9,
    kCardLeagueWarning = 10,
    kCardWorldWarning = 11,
    kCardFatigue = 12,
    kCardInjury = 13,
    kCardAttribute = 14,
    kCardSetPiece = 15,
    kCardRental = 16,
    kCardDeck = 17,
};
// Children of the marker: the round button and the position label.
enum : int { kMarkerButton = 0, kMarkerLabel = 1 };

// The overall number's place, and the rental mark's, when a teammate stands
// close ahead and none behind (the number moves left of the marker).
constexpr int kCardOverallX = 71, kCardRentalX = 19, kCardOverallCrowdedX = -8, kCardRentalCrowdedX = 70;
// Warnings in management mode: both at 44 and 54, one at 49; the strip's
// two red cards at 45 and 55.
constexpr int kCardWarningX[3] = {44, 54, 49};
constexpr int kCardStripRedX[2] = {45, 55};
// The name's colours.
constexpr char16_t const* kCardNameUnavailable = u"red";
constexpr char16_t const* kCardNameDeckMark = u"vividblue";
constexpr char16_t const* kCardNameNormal = u"darkgray";
constexpr char16_t const* kCardCaptainPrefix = u"<img>teammanagement\\new\\captain1.tga</img> ";
// Label colours of the marker: a deck member's grey, else white.
constexpr std::uint32_t kMarkerLabelDeck = 0xFF666666u, kMarkerLabelNormal = 0xFFFFFFFFu;
// Layer alpha values the card uses: shown, dimmed and gone.
constexpr int kAlphaShown = 0, kAlphaDimmed = -119, kAlphaGone = -255, kAlphaFull = 255;

// What the card reads beside its row.
struct SCardFacts {
    int tacticSet = 0;
    // A league match is what the screen prepares: the news effects count.
    bool leagueSituation = false;
    int newsFatigue = 0, newsCondition = 0;
    // League news item 21 names this player (his growth is affected).
    bool newsGrowth = false;
    bool captain = false;
    STmTakers takers;
    // The squad record has three or more points to spend and room to raise.
    bool attributePoints = false;
    int trainingBonus = 0;
    std::u16string buffName;
    // Another starting outfield player stands close ahead of him (right,
    // in his lane), or close behind.
    bool teammateAhead = false, teammateBehind = false;
    // The player's entry of the deck the screen chose (none without one).
    bool deckMember = false;
    std::uint8_t deckMark = 0;
    std::u16string deckTooltip;
};

// The name: red when he cannot play, else blue for the chosen deck's mark,
// else grey; the captain's badge before it.
std::u16string CardNameMarkup(INSTANTPLAYER const& row, SCardFacts const& facts);

// The marker images of a natural position line (0 goalkeeper to 3
// forward): normal and pressed; a deck member's and the management mode's
// own pairs. Empty for a line outside 0-3.
struct SMarkerImages {
    std::u16string normal, pressed;
};
SMarkerImages CardMarkerImages(int line, bool deckMember, bool manageMode);

// The round marker of a card (its button and position label).
class CTeamFormationFieldListItemPos : public CInrCtrl {
public:
    void SetPlayer(std::int32_t id) { m_player = id; }
    std::int32_t PlayerId() const { return m_player; }
    void SetLabel(std::u16string const& text, std::uint32_t colour);
    // States 0 and 6 of the button the normal image, 1-5 the pressed one.
    void SetImages(SMarkerImages const& images);

private:
    std::int32_t m_player = -1;
};

class CTeamFormationFieldListItemMain : public CInrCtrl {
public:
    CTeamFormationFieldListItemMain();
    // Draws the row: stops the icon cycles and starts them afresh.
    void Fill(STeamFormationInfo const& row, SCardFacts const& facts);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnInitialUpdate() override;

    std::vector<int> const& Statuses() const { return m_statuses; }
    // The alpha value last given to a child (kAlphaFull when never set).
    int ChildAlpha(int child) const;

private:
    void ShowStatusStrip(STeamFormationInfo const& row, bool running);
    void ShowStatusAlphas();
    void StartConditionCycle();
    void SetChildAlpha(int child, int value, int ms);
    void StopTimers();

    std::vector<int> m_statuses;
    CStatusCycle m_cycle;
    int m_alpha[kCardDeck + 1];
};

// One row of the field list: holds the card, hidden for no player.
class CTeamFormationFieldListItem : public CInrCtrl {
public:
    CTeamFormationFieldListItem();
    int OnInitialUpdate() override;
    // Centres the row on (x, y) of the field and puts the card inside at the
    // slot's marker offset; hides the row for player id 0 or an off-pitch
    // place.
    void Place(STeamFormationInfo const& row, SCardFacts const& facts, SFormationSlots const& block, SFieldPoint at);
    CTeamFormationFieldListItemMain* Card();
    std::uint32_t PlayerId() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};

// Within this many pixels a teammate ahead or behind crowds a card; the
// same lane is a vertical distance below kCardCrowdedLane.
constexpr int kCardCrowdedDistance = 60, kCardCrowdedLane = 20;
struct SCrowding {
    bool ahead = false, behind = false;
};
// For each row's point on the field (the goalkeeper's ignored) whether
// another starting outfield player stands close ahead or behind.
std::vector<SCrowding> CardCrowding(std::vector<SFieldPoint> const& points, std::vector<bool> const& goalkeeper);
