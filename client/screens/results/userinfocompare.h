#pragma once
// The comparison page of the user information popup: the local user's team
// on the left, the shown user's on the right, each a paged, sortable squad
// list with its formation, crest and manager; below them the details and
// the pentagon of the player selected or pointed at. Both sides are team
// instances built from user records, so the players carry the bonuses a
// match would give them.
#include "client/core/framework/zref.h"
#include "client/screens/squad/playerlist.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/statemachine.h"

#include <cstdint>
#include <functional>
#include <string>

struct SUserInfoResult;
class INSTANTTEAM;
class COBPermanentData;
class PPlayerInfo2;
class PPlayerPentagonGraph;
class PPositionList;

// The page's children.
enum : int {
    kCompareBackground = 0,
    kCompareLeft = 1,
    kCompareRight = 2,
    kCompareInfo = 3,
    kComparePentagon = 4,
};
// A team pane's children.
enum : int {
    kTeamMark = 0,
    kTeamManager = 1,
    kTeamFormationName = 2,
    kTeamSortPosition = 3,
    kTeamSortName = 4,
    kTeamSortRating = 5,
    kTeamList = 6,
    kTeamPager = 7,
    kTeamCrest = 8,
    kTeamFace = 9,
    kTeamPitch = 10,
    kTeamHiddenText = 11,
};
// A squad row's children.
enum : int {
    kCompareRowGoalkeeperBg = 0,
    kCompareRowAttackBg = 3,
    kCompareRowBuffMark = 4,
    kCompareRowLine = 5,
    kCompareRowPosition = 6,
    kCompareRowName = 7,
    kCompareRowRating = 8,
    kCompareRowCardFrame = 9,
    kCompareRowCardLevel = 10,
};
// The squad players of a record: positions up to the substitutes (32);
// reserves (33) and the rest do not count for the full card set.
constexpr int kCompareSquadLastCode = 32;
// The record's player attribute block offset that the shown user's side
// hides (its unspent stat points).
constexpr int kCompareHiddenBlockOffset = 60;
// Decks of a record that reach the team: the active ones, at most two.
constexpr int kCompareDeckSlots = 2;
// A row's look: the name text white in the checked and pressed states
// (2 to 5), dark grey otherwise.
constexpr std::uint32_t kCompareRowLitColour = 0xffffffffu, kCompareRowDimColour = 0xff333333u;

// The team instance a side shows: the record's cards, owner, team, tactic
// set 0, its active decks and every player filled with the record's cards
// (the full card set when every squad player has a usable one), arranged
// for set 0. The shown user's side has the players' unspent points zeroed.
// Whether every squad player of the record (up to the substitutes) has a
// usable card of the record's cards.
bool UserHasFullCardSet(SUserInfoResult const& user);
struct SCompareTeam {
    ZRef<INSTANTTEAM> team;
    bool fullCardSet = false;
};
SCompareTeam BuildCompareTeam(SUserInfoResult const& user, bool rightSide, COBPermanentData const* data = nullptr);

// One squad row: the line's background (0-3), buff mark (4), line image
// (5, state line + 1), position (6), name (7), attribute sum (8), card
// frame (9) and card level (10).
class PUserInfoPlayerListitem : public CInrCtrl, public TStateMachine<BTN_STATE>, public SpecialPlayerBuffInfo {
public:
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
};

class PUserInfoPlayerList : public TSelCtrl<SPlayerRow> {
public:
    PUserInfoPlayerList();
    // A row's name hands its buff texts to its tooltip.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

// One side of the page.
class PUserInfoTeam : public TSelCtrlAutomatable<PUserInfoPlayerList, CInrCtrl, kTeamSortPosition, kTeamSortName,
                                                 kTeamSortRating> {
    using Base = TSelCtrlAutomatable<PUserInfoPlayerList, CInrCtrl, kTeamSortPosition, kTeamSortName, kTeamSortRating>;

public:
    PUserInfoTeam();
    int OnInitialUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

    // Level 0 hides the mark; another shows it in state level - 1.
    void SetMarkLevel(std::int32_t level);
    void SetTeam(ZRef<INSTANTTEAM> team, bool rightSide);
    void SetManagerName(std::u16string const& name);
    void SetCrestImage(std::u16string const& path);
    void ShowFace(std::uint32_t playerId);
    void FillPlayerList();
    void SetTeamInfo(bool rightSide);

    PUserInfoPlayerList* List() { return GetChild<PUserInfoPlayerList>(kTeamList); }
    INSTANTTEAM const* Team() const { return m_team.get(); }
    std::int32_t FormationId() const { return m_formationId; }
    std::int32_t MarkLevel() const { return m_markLevel; }
    std::uint32_t FacePlayer() const { return m_facePlayer; }

private:
    PPositionList* Pitch();

    std::int32_t m_formationId = 0;
    std::int32_t m_markLevel = 0;
    ZRef<INSTANTTEAM> m_team;
    bool m_rightSide = true;
    std::uint32_t m_facePlayer = 0;
};

class CUserInfoCompare : public CInrCtrl {
public:
    CUserInfoCompare();
    // The left side from the local user's own record.
    void RefreshMySide();
    // Where that record comes from (the session's by default).
    using MySideSource = std::function<void(SUserInfoResult&)>;
    void SetMySideSource(MySideSource source) { m_mySide = std::move(source); }
    // The record on that side (the right one is child 2).
    void SetTeamSide(SUserInfoResult const& user, PUserInfoTeam* side);
    // A selection in either list shows its player and clears the other list.
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    // A row pointed at shows its player, or with a row selected draws him
    // over the selected one.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // 136 (the own team changed) rebuilds the left side and selects the same
    // row again; not consumed.
    int OnPacket(int type, CInPacket& packet) override;

    PUserInfoTeam* Side(int child) { return GetChild<PUserInfoTeam>(child); }
    PPlayerInfo2* Info();
    PPlayerPentagonGraph* Pentagon();

private:
    void ShowPlayer(int side, INSTANTPLAYER const& player);

    MySideSource m_mySide;
};
