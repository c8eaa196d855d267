#pragma once
// The reward dialog with the slot-machine roll: the receive button rolls
// item pictures with a slowing pace, then the reward won is shown. The
// bingo completion (251) and the treasure chest (105) open it.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kRewardRollLayout[] = u"xml\\_rewarddialog.xml";
constexpr std::int32_t kRewardRollTimer = 0x6B6C6C72; // 'kllr'
// The roll ends after the pace passes this step; the progress bar runs to
// it over the bar's time.
constexpr std::uint32_t kRewardRollEnd = 870;
constexpr int kRewardRollBarMs = 3000;
// The shortest pause between pictures.
constexpr std::uint32_t kRewardRollFastestMs = 30;
// The reply the shown LP reward sends.
constexpr std::uint16_t kRewardLPShown = 44;

enum : int {
    kRollDecoration = 0,
    kRollReceive = 1,
    kRollClose = 2,
    kRollCaption = 3,
    kRollBar = 4,
    kRollImage = 5,
    kRollText1 = 6,
    kRollText3 = 8,
    kRollReward = 9,
    kRollGreeting = 10,
};

// The next tick's pause and value after a tick with value v; false when the
// roll ends at v.
struct SRollTick {
    std::uint32_t intervalMs = 0, next = 0;
};
bool NextRollTick(std::uint32_t v, SRollTick& out);

// 0: rolls random bingo-tier items; 1: rolls the list, and a reward code
// the catalogue does not know is an LP amount.
class CRewardDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CRewardDialog(std::int32_t code, std::int32_t amount, std::vector<std::u16string> texts, int kind);
    // Marks the main bar for its refresh.
    ~CRewardDialog() override;
    void SetRollList(std::vector<std::int32_t> codes) { m_list = std::move(codes); }
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The ticks the roll has shown so far.
    int Ticks() const { return m_ticks; }

    // The list position all roll dialogs share.
    static void ResetRollPosition();

private:
    void ShowResult();

    std::int32_t m_code, m_amount;
    std::vector<std::u16string> m_texts;
    int m_kind;
    std::vector<std::int32_t> m_list;
    int m_ticks = 0;
};

// A draw from 0 to n - 1 (tests set their own; null restores the default).
void SetRewardRollRandom(std::function<int(int n)> random);
