#pragma once
// The three notices of an achieved quest (message 128, and message 130 with
// a badge): the reward notice, the small notice of a quest without rewards
// and the large notice of a basic quest. Each names the quest, shows its
// condition and rewards and, where the region's portal allows it, a share
// button. They run modally inside the message handler; the quest message
// seam (IQuestMessageUi) opens them.
#include "client/handlers/questhandlers.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <array>
#include <cstdint>
#include <string>

struct QUEST_INFO;

constexpr char16_t kQuestCompleteLayout[] = u"xml\\_quest_complete.xml";
constexpr char16_t kQuestCompleteSmallLayout[] = u"xml\\_quest_complete_small.xml";
// The large notice's layout keeps its file's spelling.
constexpr char16_t kQuestCompleteLargeLayout[] = u"xml\\_quest_complte_large.xml";

constexpr char16_t kQuestTitleFormat[] = u"<font color = 'green'>%s</font> 퀘스트 완료";
constexpr char16_t kQuestTicketLine[] = u"결선 토너먼트 티켓 한 장";
constexpr char16_t kQuestBadgeFormat[] = u"quest\\badge\\badge_%d.tga";
constexpr char16_t kQuestBadgeLine[] = u"%s (뱃지)";
constexpr char16_t kQuestShareTitle[] = u"%s 님이 %s 퀘스트를 달성했습니다.";
constexpr char16_t kQuestShareSmall[] = u"%s 퀘스트를 달성했습니다. 퀘스트 달성조건 - %s";
constexpr char16_t kQuestShareRewardHead[] = u"%s 퀘스트를 달성하여 ";
constexpr char16_t kQuestShareRewardTail[] = u" 보상을 획득했습니다. 퀘스트 달성조건 - %s";

// Feature switches of the share button: the social share (with a portal
// account) and the regional portal's popup.
constexpr int kQuestShareFeature = 21;
constexpr int kQuestPortalFeature = 48;
constexpr int kQuestShareKind = 2;

// The final-tournament ticket quests.
constexpr std::int32_t kTicketQuestA = 12002;
constexpr std::int32_t kTicketQuestB = 12003;
constexpr int kQuestRewardLines = 3;
constexpr int kQuestBadgeGrades = 9;
constexpr int kQuestFollowUpRows = 3;

// Where a notice keeps its parts; -1 where it has none.
struct SQuestNoticeLayout {
    char16_t const* layout;
    int close, share, shareImage, title, condition;
    std::array<int, kQuestRewardLines> rewardTexts, rewardImages;
    int badgeImage, gradeBox;
};

// The reward lines of a notice: LP, GP, (the reward notice only) the
// ticket, the known item, the badge, each in the next free line; what
// comes when three are used is dropped.
std::array<std::u16string, kQuestRewardLines> QuestRewardLines(QUEST_INFO const& quest, bool withTicket);
// The share post's body text of each notice kind.
std::u16string QuestShareBody(EQuestPopup kind, QUEST_INFO const& quest);

class PQuestNotice : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    EQuestPopup Kind() const { return m_kind; }
    SQuestNoticeLayout const& Layout() const;
    std::int32_t QuestId() const { return m_questId; }

    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Fills the notice for the quest; a quest without a definition leaves
    // it unfilled.
    void SetQuest(std::int32_t questId);
    void ShareQuestAchievement();

protected:
    explicit PQuestNotice(EQuestPopup kind);

private:
    void FillRewards(QUEST_INFO const& quest);
    void FillFollowUps(QUEST_INFO const& quest);

    EQuestPopup m_kind;
    std::int32_t m_questId = 0;
};

class PQuestCompleteMsg : public PQuestNotice {
public:
    PQuestCompleteMsg() : PQuestNotice(EQuestPopup::CompleteMessage) {}
};
class PQuestCompleteSmall : public PQuestNotice {
public:
    PQuestCompleteSmall() : PQuestNotice(EQuestPopup::Small) {}
};
class PQuestCompleteLarge : public PQuestNotice {
public:
    PQuestCompleteLarge() : PQuestNotice(EQuestPopup::Large) {}
};

// Creates the notice of the kind, fills it for the quest and runs it
// modally; false when its layout did not load.
bool ShowQuestNotice(EQuestPopup kind, std::int32_t questId);

// The quest message seam as the lobby fills it: the notices open for real.
class CLobbyQuestMessageUi : public IQuestMessageUi {
public:
    void ShowQuestPopup(EQuestPopup kind, std::int32_t questId) override;
};
