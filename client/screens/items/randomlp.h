#pragma once
// The random LP box: the server has decided the amount (98); the dialog
// shows the box, rolls over the candidate amounts slower and slower until
// it stops on the won amount, reports the stop (44) and, with a regional
// LP event, names the event's extra when it closes.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kRandomLPLayout[] = u"xml\\_random_lp.xml";
constexpr std::uint16_t kRandomLPStopMessage = 44;
constexpr int kRandomLPSteps = 45;
constexpr int kRandomLPRollMs = 100;
constexpr std::int32_t kRandomLPRollTimer = PaneTimerId("anim");
constexpr std::int32_t kRandomLPStopTimer = PaneTimerId("rdlp");
// The stop schedule: values above this many ten-thousands stop the roll;
// the interval is value / 10 000 ms, at least the floor.
constexpr std::uint32_t kRandomLPStopLimit = 850;
constexpr std::uint32_t kRandomLPIntervalFloorMs = 30;
// The region whose LP event adds a share on top.
constexpr int kRandomLPEventNation = 5;

enum : int {
    kRandomLPOpen = 3,
    kRandomLPClose = 4,
    kRandomLPCongrats = 5,
    kRandomLPProgress = 6,
    kRandomLPResult = 7,
    kRandomLPAmount = 8,
    kRandomLPItemName = 9,
    kRandomLPRoll = 11,
    kRandomLPIcon = 12,
};

// The 45 amounts the roll shows: the won amount at steps 1 and 44, the
// candidates in between, the index advancing every step at first and every
// 2, 4, 6 and 8 steps later. Indexes are held inside the candidates given
// (none: every step shows the won amount).
std::array<std::uint32_t, kRandomLPSteps> BuildRandomLPRoll(std::vector<std::uint32_t> const& candidates,
                                                            std::uint32_t won);
// One run of the stop timer with its value: the next interval and value,
// or the stop.
struct SRandomLPStop {
    bool stop = false;
    std::uint32_t intervalMs = 0, next = 0;
};
SRandomLPStop RandomLPStopStep(std::uint32_t value);
// The amount the result shows: the won amount less an event's extra, 0
// when the extra exceeds it.
std::uint32_t RandomLPShownAmount(std::uint32_t won, std::uint32_t extra);

struct SRandomLPBox {
    std::uint32_t boxValue = 0, itemCode = 0, won = 0;
    std::vector<std::uint32_t> candidates;
    bool event = false;
    std::u16string eventName;
    std::uint32_t extraLP = 0, extraPercent = 0;
};

class CRandomLPDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    explicit CRandomLPDialog(SRandomLPBox box);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int RollStep() const { return m_step; }
    bool Stopped() const { return m_stopped; }
    std::array<std::uint32_t, kRandomLPSteps> const& Roll() const { return m_roll; }

private:
    void Open();
    void Stop();
    SRandomLPBox m_box;
    std::array<std::uint32_t, kRandomLPSteps> m_roll {};
    int m_step = 0;
    bool m_stopped = false;
};

// Message 98 opens the dialog by name (with the event fields in region 5).
void RegisterRandomLPDialog();
