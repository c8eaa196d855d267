#pragma once
// CResultTeamRecord: the team record tab of the result tabs: the field
// zones of both teams with their crests, the match statistics with the
// score header and three gauges, and the two teams' event lists, all from
// the match result record of message 328 (and, after an engine match, the
// engine's record). The user's team is always shown first.
#include "client/screens/results/resultrecord.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTeamRecordField = 1, kTeamRecordStat = 2, kTeamRecordEvent = 3;

// Statistics of a team block the pages read.
enum ETeamStat : int {
    kStatCorners = 0, kStatOffsides = 1, kStatShots = 2, kStatShotsOnTarget = 3, kStatPasses = 5,
    kStatPassesDone = 6, kStatFouls = 7, kStatYellow = 8, kStatRed = 9, kStatTackles = 10, kStatTacklesWon = 11,
    kStatSaves = 13, kStatDefenceZone = 18, kStatAttackZone = 19, kStatMidfieldZone = 23, kStatGauges = 24
};

// ------------------------------------------------------------ field zones

constexpr char16_t kZoneAttackText[] = u"공격지역";
constexpr char16_t kZoneMidfieldText[] = u"중앙지역";
constexpr char16_t kZoneDefenceText[] = u"수비지역";
constexpr char16_t kPercentFormat[] = u"%d%%";
// The two shares of a zone in percent; the side the user does not play
// takes the rest of 100 (0 when its own value is 0).
std::pair<int, int> ZoneShares(std::int32_t v1, std::int32_t v2, bool userFirstSide);

class CResultTeamRecordFieldArea : public CInrCtrl {
public:
    void ShowShares(std::u16string const& name, std::int32_t v1, std::int32_t v2, bool userFirstSide);
};

class CResultTeamRecordField : public CInrCtrl {
public:
    CResultTeamRecordField();
    int OnPacket(int type, CInPacket& packet) override;
    void OnUpdate() override;
    void ShowCrests(std::int32_t first, std::int32_t second);

private:
    std::int32_t m_first[kTeamStatValues] = {}, m_second[kTeamStatValues] = {};
};

// ------------------------------------------------------------ statistics

struct SResultTeamRecordStatInfo : CTRLDATA {
    std::u16string first, second, name;
};
bool SameRecord(SResultTeamRecordStatInfo const& a, SResultTeamRecordStatInfo const& b);
constexpr int kStatRows = 10;
constexpr int kStatListRows = 8;
// The ten statistic rows of both blocks; penalties are counted from the
// record's goals (flag bit 2) by side.
std::vector<SResultTeamRecordStatInfo> TeamStatRows(SMatchResultRecord const& record);
// A gauge's share: a * 100 / b, 0 when b is 0.
int GaugeShare(std::int32_t a, std::int32_t b);
// The header's font size: 24, 22 from 10, 18 from 100.
int StatHeaderFontSize(int goals1, int goals2);

class CResultTeamRecordStatListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CResultTeamRecordStatList : public TSelCtrl<SResultTeamRecordStatInfo> {
public:
    CResultTeamRecordStatList();
};
class CResultTeamRecordStatGauge : public CInrCtrl {
public:
    void ShowGauge(std::u16string const& name, int first, int second);
};
class CResultTeamRecordStat : public TAutoPrevNextCtrl<CResultTeamRecordStatList, CInrCtrl> {
public:
    CResultTeamRecordStat();
    int OnPacket(int type, CInPacket& packet) override;
    void OnUpdate() override;
    void ShowHeader(std::u16string const& name1, std::u16string const& name2, int goals1, int goals2, int so1, int so2);

private:
    std::int32_t m_first[kTeamStatValues] = {}, m_second[kTeamStatValues] = {};
};

// ------------------------------------------------------------ events

struct SResultTeamRecordEventInfo : CTRLDATA {
    std::int32_t kind = -1;  // 0 goal, 1 yellow, 2 red, 3 substitution, 4 the fourth kind
    std::int32_t time = 0;   // seconds
    std::u16string name, note;
};
bool SameRecord(SResultTeamRecordEventInfo const& a, SResultTeamRecordEventInfo const& b);
constexpr int kEventListRows = 5;
// Both teams' events (the user's first), each sorted by time.
void TeamEventRows(SMatchResultRecord const& record, std::vector<SResultTeamRecordEventInfo>& first,
                   std::vector<SResultTeamRecordEventInfo>& second);
// Filter 0 all, 1 goals, 2 cards, 3 substitutions.
bool EventPasses(SResultTeamRecordEventInfo const& row, int filter);

class CResultTeamRecordEventListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class CResultTeamRecordEventList : public TSelCtrl<SResultTeamRecordEventInfo> {
public:
    CResultTeamRecordEventList();
};
class CResultTeamRecordEvent : public CInrCtrl {
public:
    CResultTeamRecordEvent();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Fill(int filter);
    // The pager's text.
    std::u16string PageText() const;

private:
    void Page(bool next);
    std::vector<SResultTeamRecordEventInfo> m_first, m_second;
};

class CResultTeamRecord : public CInrCtrl {
public:
    CResultTeamRecord();
};
