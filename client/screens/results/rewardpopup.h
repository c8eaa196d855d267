#pragma once
// The popups of rewards the server granted: the beginner rewards for
// manager levels 3 and 10 (174) and the one-item reward of a level-up, a
// super tournament, a special match or a count of matches (171). Each is
// opened without waiting and closed by its OK button.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kBeginnerRewardLayout[] = u"xml\\_rewardbeginnerdialog.xml";
constexpr char16_t kBeginnerReward2Layout[] = u"xml\\_rewardbeginnerdialog2.xml";
constexpr char16_t kRewardPopupLayout[] = u"xml\\_rewardpopup.xml";
constexpr char16_t kLevelRewardPopupLayout[] = u"xml\\_rewardpopup3.xml";
// From this manager level on the next-level part gives way to its notice.
constexpr int kTopManagerLevel = 999;
// A next reward's level of this many digits is set smaller.
constexpr int kLevelRewardSmallFrom = 100;
constexpr int kLevelRewardSmallFont = 33;
// The free-data record whose second number is the matches a reward counts.
constexpr std::int32_t kRewardMatchesFreeData = 10008;

// The fixed rewards of the two beginner levels, in display order.
inline constexpr std::int32_t kLevel3Rewards[] = {610504, 610204, 610604};
inline constexpr std::int32_t kLevel10Rewards[] = {300102, 630103, 220101, 260101};

enum : int {
    kBeginnerOk = 1,
    kBeginnerTitle = 2,
    kBeginnerItems = 3,
    kBeginnerGreeting = 4,
    kBeginnerFirstImage = 5,
};
enum : int {
    kRewardPopupImage = 2,
    kRewardPopupMessage = 4,
    kRewardPopupOk = 5,
};

enum : int {
    kLevelRewardBackground = 0,
    kLevelRewardReceivedFrame = 1,
    kLevelRewardFrameA = 2,
    kLevelRewardFrameB = 3,
    kLevelRewardNextLabel = 4,
    kLevelRewardLevelLabel = 5,
    kLevelRewardNextLabel2 = 6,
    kLevelRewardReceivedText = 8,
    kLevelRewardLevelText = 9,
    kLevelRewardNextLevel = 10,
    kLevelRewardLevelIcon = 11,
    kLevelRewardReceivedIcon = 12,
    kLevelRewardNextIcon = 13,
    kLevelRewardNextText = 14,
    kLevelRewardClose = 15,
    kLevelRewardTopNotice = 16,
};

class CRewardBeginnerLevelUpDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    // level: 3 or 10.
    explicit CRewardBeginnerLevelUpDialog(int level);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Level() const { return m_level; }

private:
    int m_level;
};

// The level-10 dialog: the same with four items.
class CRewardBeginnerLevelUpDialog2 : public CRewardBeginnerLevelUpDialog {
public:
    CRewardBeginnerLevelUpDialog2() : CRewardBeginnerLevelUpDialog(10) {}
};

class CRewardPopup : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    // kind: 0 level-up, 1 super tournament, 2 special match, 3 matches.
    CRewardPopup(int kind, std::int32_t itemCode, std::int32_t count);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_kind;
    std::int32_t m_item, m_count;
};

// The level-up reward (171, kind 0): the item received, the reward of the
// level reached when the level table has one, and the next level's reward.
class CRewardPopUp3 : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CRewardPopUp3(int kind, std::uint32_t product, std::uint32_t count);
    // Tells the main bar the popup was seen.
    ~CRewardPopUp3() override;
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_kind;
    std::uint32_t m_product, m_count;
};

// The message of a reward popup for the item text (empty for other kinds).
std::u16string RewardPopupMessage(int kind, std::u16string const& itemText, std::int32_t matches);

// Opens a level dialog (3 or 10; others nothing) or a reward popup; null
// when nothing opened.
CPane* OpenBeginnerLevelUpReward(int level);
CPane* OpenRewardPopup(int kind, std::int32_t itemCode, std::int32_t count);
CPane* OpenLevelRewardPopup(int kind, std::uint32_t product, std::uint32_t count);
// Lets the reward messages (174, 171), the event letter (150), the bingo
// completion (251) and the treasure chest (105) open these popups.
void RegisterRewardPopups();
