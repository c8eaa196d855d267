#pragma once
// The formation field's player card: the round marker with the position
// label, the name, and by display mode the overall, the uniform card, the
// stamina bar, the condition, warnings, injury, contract, attribute,
// set-piece, rental and deck marks, and the strip of icons cycling through
// the reasons the player cannot play. A row of the field list holds one
// card and stands on the pitch at its player's place.
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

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
// A list row's name colours.
constexpr std::uint32_t kRowNameUnavailable = 0xFFDD2217u, kRowNameDeckMark = 0xFF2660C5u, kRowNameNormal = 0xFF333333u;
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
    // Another starting outfield player stands close ahead of him (right,
    // in his lane), or close behind.
    bool teammateAhead = false, teammateBehind = false;
    // The player's entry of the deck the screen chose (none without one).
    bool deckMember = false;
    std::uint8_t deckMark = 0;
    std::u16string deckTooltip;
};

// The name: red when he cannot play, else blue for the chosen deck's mark,
// else grey; the captain's badge before it. Not coloured: the name with
// its card kind's icon alone (a list row colours its text control).
std::u16string CardNameMarkup(INSTANTPLAYER const& row, SCardFacts const& facts, bool coloured = true);

// The marker images of a natural position line (0 goalkeeper to 3
// forward): normal and pressed; a deck member's and the management mode's
// own pairs. Empty for a line outside 0-3.
struct SMarkerImages {
    std::u16string normal, pressed;
};
SMarkerImages CardMarkerImages(int line, bool deckMember, bool manageMode);

// What a marker's drag carries: the dragged marker as its source.
class CTeamFormationDragData : public CDragData {
public:
    using CDragData::CDragData;
};

// The marker's round button: a press goes to its marker first (which
// focuses the player and may start a drag), a release clears the focus.
class CFormationListItemBtn : public CRawBtnCtrl {
public:
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
};

// A pressed pane drawn over its siblings: its layer's depth becomes the
// number of panes, and those above its old depth come down one (the panes
// without a layer are not counted).
void RaisePaneAmong(CPane* pressed, std::vector<CPane*> const& panes);

// The cursor over a marker that takes a drag.
constexpr int kMarkerDropCursor = 8;
// The scale the marker's position label is drawn at.
constexpr float kMarkerLabelZoom = 0.93f;

// The round marker of a card or list row (its button and position label).
// As a drop target it hands a marker dropped on it to the formation
// screen's swap rules: those of a pitch marker when it stands in a card,
// else a list marker's.
class CTeamFormationFieldListItemPos : public CInrCtrl, public IDropCursor {
public:
    CTeamFormationFieldListItemPos();
    // The position label is drawn a little smaller (kMarkerLabelZoom).
    int OnInitialUpdate() override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    // Pointing at the button offers the swap popup.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // Leaving it clears the panel the player went to.
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // A click of the button picks the player.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int GetDropCursor() override { return kMarkerDropCursor; }
    // Whether the marker stands in a pitch card (else in a list row).
    bool OnPitch();
    void SetPlayer(std::int32_t id) { m_player = id; }
    std::int32_t PlayerId() const { return m_player; }
    void SetLabel(std::u16string const& text, std::uint32_t colour);
    // States 0 and 6 of the button the normal image, 1-5 the pressed one.
    void SetImages(SMarkerImages const& images);
    // A player in training is not dragged from a list.
    void EnableDrag(bool on) { m_drag = on; }
    bool DragEnabled() const { return m_drag; }

private:
    std::int32_t m_player = -1;
    bool m_drag = true;
};

// The marker as cards and rows make it: dragged with the left button.
class CTeamFormationFieldListItemPosDrag
    : public TDraggedPane<TGreedyCapturePane<CTeamFormationFieldListItemPos>, CTeamFormationDragData> {
public:
    // The press takes no capture: the drag copy takes the mouse once the
    // drag starts, and the source is given a press of its own then.
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    // A pitch marker's drag is told to the screen's substitute and reserve
    // panes too, wherever the copy is.
    void BeforeDrag() override;
};

// The screen's substitute and reserve panes: told of every drag of a pitch
// marker, they mark the players who suit its place while it hovers.
class CTeamFormationSub : public CInrCtrl {
public:
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
};
class CTeamFormationReserve : public CTeamFormationSub {
public:
    // The wheel over the reserves scrolls them a row a notch (up: the
    // rows before).
    int OnMouseWheel(SInputEvent& e) override;
};

// The field's drop area for moving the focused player's marker: sized to
// his position's range around his place; a pitch marker dropped on it
// asks the screen to move the marker by the drag's delta.
class CTeamFormationFieldListItemBoundary : public CInrCtrl, public IDropCursor {
public:
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    int GetDropCursor() override { return 0; }
    // range: the position's extents left, up, right and down of (x, y),
    // the player's place on the field.
    void SetUpForPlayer(std::uint32_t player, int left, int top, int right, int bottom, int x, int y);
    std::uint32_t PlayerId() const { return m_player; }

private:
    std::uint32_t m_player = 0;
};
// The area's place: its range's top left moved by these from the place.
constexpr int kBoundaryShiftX = 62, kBoundaryShiftY = 67;

// Where a card or a list row keeps each element (-1: it has none), and
// the places of its warnings.
struct SPlayerPanes {
    bool list = false;
    int marker = 0, stripBack = 1, arrow = 2, overall = 3, frame = 4, bonus = 5, name = 6, nameAlone = -1;
    int stamina = 7, contract = 8, condition = 9, league = 10, world = 11, fatigue = 12, injury = 13;
    int attribute = 14, setPiece = 15, rental = 16, deck = 17;
    // Both warnings (management mode) side by side, one alone; the strip's
    // two red cards side by side.
    int warningX[3] = {44, 54, 49};
    int stripRedX[2] = {45, 55};
};
constexpr int kPlayerPanesChildren = 21;

// What the card and the list row share: the elements by display mode and
// the icon cycles of the status strip and of the condition.
class CFormationPlayerPanes : public CInrCtrl {
public:
    CFormationPlayerPanes();
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnInitialUpdate() override;
    std::vector<int> const& Statuses() const { return m_statuses; }
    // The alpha value last given to a child (255 when never set).
    int ChildAlpha(int child) const;

protected:
    void FillPlayer(STeamFormationInfo const& row, SCardFacts const& facts, SPlayerPanes const& at);

private:
    void ShowStatusStrip(STeamFormationInfo const& row, bool running);
    void ShowStatusAlphas();
    void StartConditionCycle();
    void ConditionTurn(std::int32_t fired, int warnings, int condition, std::int32_t next, int ms);
    void SetChildAlpha(int child, int value, int ms);
    void StopTimers();
    std::vector<int> StatusChildren(int status) const;
    CPane* Child(int index);

    SPlayerPanes m_at;
    std::vector<int> m_statuses;
    CStatusCycle m_cycle;
    int m_alpha[kPlayerPanesChildren];
};

class CTeamFormationFieldListItemMain : public CFormationPlayerPanes {
public:
    CTeamFormationFieldListItemMain();
    // Draws the row: stops the icon cycles and starts them afresh.
    void Fill(STeamFormationInfo const& row, SCardFacts const& facts);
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
    // The formation place the row shows (0 the goalkeeper's; 11 none).
    int SlotIndex() const { return m_slot; }
    // The card's alpha value (-128 dims it, 0 restores it) and its
    // overall's at 255 more, as a list row marks its player.
    void MarkPlayer(int value);

private:
    std::uint32_t m_player = 0;
    int m_slot = 11;
};

// Children of a substitute or reserve list row.
enum : int {
    kRowHighlight = 0,
    kRowMarker = 1,
    kRowName = 3,
    kRowNameAlone = 4,
    kRowOverall = 5,
    kRowTrainingIcon = 8,
    kRowTrainingText = 9,
    kRowMenu = 10,
};
// The names' and the overall's heights for a player in training and for
// the others.
constexpr int kRowNameYTraining = 7, kRowOverallYTraining = 18, kRowNameY = 0, kRowOverallY = 11;
// A wheel in the marker's corner of a row is kept from the list.
constexpr int kRowWheelRight = 72, kRowWheelBottom = 47;

// A room slot code: 'M' (77) is not in a room; above 100 none of the
// room's; otherwise codes 1, 2 and 3 modulo 5 are a side's secondary
// slots.
constexpr int kNotInRoomSlot = 77;
bool IsSecondaryRoomSlot(int code);

// A row of the substitute or reserve list: the card's elements in a line,
// with the training state of a player in training.
// Over the reserve list's first or last shown row a dragged marker scrolls
// the list (after 500 ms, then a row every 200 ms while the drag stays on
// the row); those rows show cursors 9 and 10.
constexpr int kRowFirstCursor = 9, kRowLastCursor = 10;
class CTeamFormationListItem : public CFormationPlayerPanes, public IDropCursor {
public:
    CTeamFormationListItem();
    int OnInitialUpdate() override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    int GetDropCursor() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The row's place in the reserve list (0-4), -1 in another list.
    int ReserveRow();
    // Hidden for player id 0; `now` is the server's time.
    void Fill(STeamFormationInfo const& row, SCardFacts const& facts, SYSTEMTIME const& now);
    std::uint32_t PlayerId() const { return m_player; }
    // The row's alpha value (-128 dims it, 0 restores it) and its overall's
    // at 255 more.
    void MarkPlayer(int value);

private:
    std::uint32_t m_player = 0;
    CReserveAutoScroll m_scroll;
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
