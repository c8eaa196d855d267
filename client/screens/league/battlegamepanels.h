#pragma once
// The panels of the battle game screen around the boards: the reward
// gauges of both sides (PBattleBoardGauge), the game info with the time and
// the battle points (PBattleGameInfo), the combo popup and the key guide,
// each side's attribute and formation panels and the team info panel with
// the star gauges and levels (PBattleTeamInfo), and the point tooltips and
// the hint panel. They read and change the battle context and the sides'
// squads; the battle screen calls them.
#include "client/screens/league/battlegauges.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class INSTANTTEAM;

// Where the panels find the two sides' squads (side 0 the user's). The
// battle screen sets it; by default the game context's side teams.
using BattleSideTeam = INSTANTTEAM* (*)(int side);
void SetBattleSideTeams(BattleSideTeam source);
INSTANTTEAM* BattleSideTeamOf(int side);

class PBattleBoardGauge : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    // 1 when the block fills the gauge (the reward is due), else 0; the
    // gauge bar moves over 500 ms.
    int Add(int kind, int side);
    SBattleGauges const& Gauges() const { return m_gauges; }

private:
    SBattleGauges m_gauges;
};

class PBattleGameInfo : public CInrCtrl {
public:
    // Kind 7: the battle points + 50 (at most 3000) shown, 0 returned;
    // other kinds go to the gauges.
    int AddBlock(int side, int kind);
    // "%d 초" in opaque yellow.
    void SetTime(int seconds);
    PBattleBoardGauge* Gauge() { return GetChild<PBattleBoardGauge>(1); }
    PBattleGameInfo();
};

class PBattleBoardCombo : public CInrCtrl {
public:
    // The number control shows n - 1.
    void SetCombo(int n);
};

class PBattleKeyGuide : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerKill = PaneTimerId("kill");
    int OnInitialUpdate() override;
    void ShowFor(int ms);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
};

class PBattleAttr : public CInrCtrl {
public:
    // The stat total of the side's players on the pitch (codes below 32)
    // and the averages of its attack, midfield and defence groups.
    void ShowSide(int side);
    struct SShown {
        int total = 0, attack = 0, midfield = 0, defence = 0;
    };
    SShown const& Shown() const { return m_shown; }

private:
    SShown m_shown;
};

class PBattleFormation : public CInrCtrl {
public:
    PBattleFormation();
    // The side's players on the small pitch (the opponent's mirrored), the
    // formation's name; the two buttons only for the user's side.
    void ShowSide(int side);
};

class PBattleTeamInfo : public CInrCtrl {
public:
    PBattleTeamInfo();
    int OnInitialUpdate() override;
    // 0 side 0, 1 side 1, 2 both; other values nothing.
    void RefreshFormations(int which);
    void RefreshAttributes(int which);
    // Star gauge points for a side; a flag above 1 does nothing.
    void AddGauge(int side, std::int64_t amount, int flag);
};

class PBattlePointTooltip : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void SetUsedPoints(float used);
};

class PBattlePointTooltip2 : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerBob = PaneTimerId("sina");
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    bool Raised() const { return m_raised; }

private:
    bool m_raised = false;
    bool m_based = false;
    int m_baseX = 0, m_baseY = 0;
};

class PBattlePuzzleHint : public CInrCtrl {
public:
    void SetHints(int n);
};

// The texts the panels show.
std::u16string BattleTimeText(int seconds);
std::u16string BattlePointsLeftText(float used);
std::u16string BattleHintsText(int n);
