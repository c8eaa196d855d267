#pragma once
// The after-match formation board: one side's players at the spots of their
// position codes with line icon, rating and name, three share arrows, the
// flashing highlight on the marked player and the right click that opens a
// player's details.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The evaluation field's three counts of a side.
struct SFormationBoardSummary {
    std::uint32_t first = 0, second = 0, third = 0;
};
// One player of the side's result list.
struct SFormationBoardEntry {
    std::uint32_t playerId = 0;
    std::uint16_t position = 0;
    float rating = 0;
    std::uint32_t marked = 0;
};

enum : int {
    kBoardArrowFirst = 1,
    kBoardArrowCount = 3,
    kBoardPositionFirst = 4,
    kBoardPositionCount = 11,
    kBoardHighlight = 15,
    kBoardEntryButton = 16,
};
constexpr int kBoardSpotCodes = 32;
constexpr int kBoardFlashPeriodMs = 1000;
constexpr int kBoardArrowMs = 1000;
constexpr char16_t kBoardRatingFormat[] = u"%2.1f";
constexpr char16_t kBoardRightClickTip[] = u"우클릭 : 선수정보";

// share1 = first, share2 = third (each * 100 / n), share3 the rest; all 0
// when the counts are all 0.
struct SFormationBoardShares {
    std::uint32_t share1 = 0, share2 = 0, share3 = 0;
};
SFormationBoardShares FormationBoardShares(SFormationBoardSummary const& s);
// The spot of a position code; false for codes the table has no spot for.
bool FormationBoardSpot(int code, int* x, int* y);
// The line icon of a position code (goalkeeper, defence, midfield, attack).
std::u16string const& FormationBoardIcon(int code);

// What the board asks of the room and the match: the defaults read the game
// context and open the player detail dialog.
class IFormationBoardHost {
public:
    virtual ~IFormationBoardHost() = default;
    virtual bool IsMatchEntryMode();
    // The room user of the local user's base slot: false when absent, else
    // its team-kind word.
    virtual bool BaseSlotUser(std::int32_t* teamKind);
    virtual bool IsPresetTeamSet();
    // Whether team record 0 holds the player.
    virtual bool TeamRecordHasPlayer(std::uint32_t playerId);
    // Whether team record 0 exists, and whether its owner map gives the
    // local user for the player.
    virtual bool HasTeamRecord();
    virtual bool IsLocalUsersPlayer(std::uint32_t playerId);
    virtual void OpenPlayerDetail(std::uint32_t playerId);
};
void SetFormationBoardHost(IFormationBoardHost* host);
IFormationBoardHost& FormationBoardHost();

// The pane whose own-side state gates the player details (the evaluation
// field).
class IFormationBoardOwner {
public:
    virtual ~IFormationBoardOwner() = default;
    virtual bool IsOwnSideState() const = 0;
};

class CFormationBoardArrow : public CInrCtrl {
public:
    ~CFormationBoardArrow() override;
    void SetShare(std::uint32_t percent, bool ownSide);
    std::uint32_t Share() const { return m_share; }

private:
    std::uint32_t m_share = 0;
};

class CFormationBoardPosition : public CInrCtrl {
public:
    void SetPlayer(float rating, std::u16string const& name, std::u16string const& icon, std::uint32_t playerId,
                   bool ownPlayer, int x, int y);
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t PlayerId() const { return m_playerId; }
    int RightClick() const { return m_rightClick; }

private:
    std::uint32_t m_playerId = 0;
    int m_rightClick = 0;
};

class CFormationBoard : public CInrCtrl {
public:
    CFormationBoard();
    ~CFormationBoard() override;
    // Nothing for an absent list.
    void Show(SFormationBoardSummary const& summary, std::vector<SFormationBoardEntry> const* players, bool ownSide);

    // A static child path of up to 8 indexes (254 ends it), cast to the
    // class; the arrows and the first position are cached on first use.
    CFormationBoardArrow* FindArrow(std::uint8_t const (&path)[8]);
    CFormationBoardPosition* FindPosition(std::uint8_t const (&path)[8]);
    // The highlighted entry's position control index (-1 when none).
    int Highlighted() const { return m_highlighted; }

private:
    CPane* FindPath(std::uint8_t const (&path)[8]);
    CFormationBoardArrow* m_arrows[kBoardArrowCount] = {};
    CFormationBoardPosition* m_firstPosition = nullptr;
    int m_highlighted = -1;
};
