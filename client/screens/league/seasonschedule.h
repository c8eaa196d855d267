#pragma once
// The season schedule of the league play screen (the schedule block's
// child 0): how far the season has come, the next league match with both
// clubs' standing, and a scrolling strip of every day of the season -
// played matches with score and result, the current one with its start
// button, later ones with the opponent, cup days with the cup's trophy
// (a double click opens the cup's record) and days without a match.
#include "client/screens/lobby/afcseason.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class COBLeagueContext;
class CMyInfo;

constexpr char16_t kScheduleCupTip[] = u"더블 클릭으로 컵의 일정을 확인 합니다.";
constexpr char16_t kScheduleNoMatch[] = u"경기 없는 날";
// The list moves this many rows a step.
constexpr int kScheduleScrollRows = 5;

// The strip's records: every entry of the session's season schedule up to
// the first with a negative index; cup days only where the own team has a
// match with both teams set. `dayAgain` is the entry's place in the season
// schedule, which is what the current position counts.
std::vector<SScheduleItem> BuildSeasonScheduleItems(COBLeagueContext const& league, CMyInfo const& me);
// The result word of a row's state (0 "승", 1 "패", 2 "무"), translated.
std::u16string ScheduleResultWord(int state);

// The match panel of the schedules: both crests and names.
class PScheduleMatch : public CInrCtrl {
public:
    enum : int { kHomeCrest = 0, kAwayCrest = 1, kHomeName = 2, kAwayName = 3 };
};

class PScheduleListItem : public CInrCtrl {
public:
    enum : int { kMark = 0, kRow = 1, kNoMatch = 2, kStart = 3, kCrest = 4, kText = 5 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
};

class PScheduleList : public TScrollableSelCtrl<SScheduleItem> {
public:
    PScheduleList();
    void Fill();
    void OnUpdate() override;
};

class PSchedule : public TScrollParent<CInrCtrl, PScheduleList, 10, 11, 12, 9> {
    using Base = TScrollParent<CInrCtrl, PScheduleList, 10, 11, 12, 9>;

public:
    enum : int { kBack = 0, kTotal = 1, kNoMatchImage = 2, kNoMatchText = 3, kFrame = 4, kBar = 5, kMarker = 6,
                 kNumber = 7, kNext = 8, kList = 9, kUp = 10, kDown = 11, kThumb = 12 };
    PSchedule();
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void ShowNextMatch(std::int32_t home, std::int32_t away);

private:
    std::vector<PANERECT> m_layout; // marker and number as laid out
    int m_logged[3] = {-1, -1, -1}; // days, day index and entries last logged
};
