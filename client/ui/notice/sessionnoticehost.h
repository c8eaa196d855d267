#pragma once
// The notices' host over the session: the PC-room and booster state of the
// application, the region, and the user's league context (season, match
// day, relative evaluation, daily quests). What the session does not hold
// (the match team's line-up check and player conditions, the free agents,
// the next schedule entry) keeps the defaults, which add no notice.
#include "client/ui/notice/noticeitems.h"

#include <memory>

class COBLeagueContext;
class COBPermanentData;
struct CDailyQuestSet;
struct FreeData;

class CSessionNoticeHost : public INoticeHost
{
public:
    // data: the static data the quest sets are looked up in (null: the
    // process's).
    explicit CSessionNoticeHost(const COBPermanentData* data = nullptr) : m_data(data) {}
    bool IsPCRoom() override;
    bool IsBoosterActive() override;
    std::int32_t BoosterSecondsLeft() override;
    bool InPromotionWindow() override;
    bool IsKorea() override;
    int PCRoomKind() override;
    bool IsPCRoomActive() override;
    std::int32_t PCRoomSecondsLeft() override;
    ZXStringW PCRoomBenefitText() override;
    bool HasLeagueContext() override;
    bool IsSeasonOver() override;
    int CurrentMatchDay() override;
    const std::uint8_t* RelativeEvaluation() override;
    bool HasDailyQuests() override;
    std::int32_t DailyQuestLP() override;
    std::vector<SNoticeDailyQuest> DailyQuests() override;
    int CurrentDailyQuest() override;
    void Send(CPane* pane, CSendPacket& packet, std::uint16_t reply) override;

private:
    // The context read last; the evaluation bytes point into it.
    std::shared_ptr<COBLeagueContext> m_league;
    const COBPermanentData* m_data;
    std::shared_ptr<COBLeagueContext>& League();
    // Today's daily quest set of free data 10001, or null (no context, no
    // record or a set the static data lacks); `record` takes the record.
    const CDailyQuestSet* DailySet(FreeData* record = nullptr);
};

// The daily quests' free data and the bytes of the relative evaluation.
constexpr std::int32_t kDailyQuestFreeData = 10001;
constexpr int kRelativeEvaluationAt = 74;
constexpr int kNextMatchTimeoutMs = 600000;
