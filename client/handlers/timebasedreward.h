#pragma once
// The client side of the time-based rewards: the day's reward state sent by
// the server (message 337), the decision when to ask for the next reward,
// and the user's choice of a reward time (message 282).
//
// Main thread only.
#include "client/core/framework/zsingleton.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;
class CPane;
class CSendPacket;

// The day's reward state.
class CTimeBasedReward {
public:
    CTimeBasedReward() { Init(); }
    virtual ~CTimeBasedReward() = default;
    CTimeBasedReward(const CTimeBasedReward&) = default;
    CTimeBasedReward& operator=(const CTimeBasedReward&) = default;

    // The state record: with feature switch 39 on, u8 received, u8 chosen
    // slot, u8 further value and four 16-byte time records; with the switch
    // off nothing is read. A short record throws ZException 38 and leaves
    // this record as it was. 1 when the record was read, 0 with the switch
    // off.
    int Read(CInPacket& packet);
    // The created state: the three values 0, the four times the local time.
    void Init();

    std::uint8_t received = 0;    // rewards received today (0 to 4)
    std::uint8_t chosenSlot = 0;  // the reward time the user chose; 0 none
    std::uint8_t further = 0;
    // [0] next reward due, [2] reset timer runs out; [1] and [3] kept only.
    SYSTEMTIME times[4] {};
};

// What the feature reaches of screens that live elsewhere. The default
// shows the message box through the platform's box with the product title
// and only logs the popup and the bar refresh (as if they were absent).
class ITimeBasedRewardUi {
public:
    virtual ~ITimeBasedRewardUi() = default;
    // The client's message box with one OK button; the text is localised.
    virtual void ShowMessage(const std::u16string& text);
    // The reward popup with the item received.
    virtual void ShowRewardPopup(std::uint32_t itemCode, std::uint32_t count);
    // The reward bar's refresh.
    virtual void RefreshRewardBar();
    // The choice of the stage's play time (a deferred modal popup).
    virtual void ShowSelectPopup();
};

// Null restores the default.
void SetTimeBasedRewardUi(ITimeBasedRewardUi* ui);
ITimeBasedRewardUi& GetTimeBasedRewardUi();

class CTimeBasedRewardClientMgr : public CTimeBasedReward, public TAutoSingleton<CTimeBasedRewardClientMgr> {
public:
    static constexpr std::uint16_t kRequestId = 282;
    static constexpr std::uint16_t kReplyId = 337;
    static constexpr int kReplyTimeoutMs = 600000;
    static constexpr int kSlots = 4;
    static constexpr int kRewardsPerSlot = 3;
    static constexpr int kMaxRewardsPerDay = 4;
    // Reward requests that may go out without an answer.
    static constexpr std::int32_t kMaxUnansweredRequests = 6;

    // Request kinds of message 282.
    enum : std::uint8_t { REQ_INFO = 1, REQ_CHOOSE_SLOT = 2, REQ_REWARD = 3 };
    // Kinds of message 337.
    enum : std::uint8_t { MSG_TABLE = 0, MSG_STATE = 1, MSG_SLOT_ANSWER = 2, MSG_REWARD = 3 };

    // Window start and end are the local time now.
    CTimeBasedRewardClientMgr();
    ~CTimeBasedRewardClientMgr() override;

    // True when the last server time stamp lies within the window, both
    // edges included.
    bool IsInWindow() const;
    // The day's choice is open: in the window, a stage left today and no
    // play time chosen yet.
    bool IsChoiceOpen() const;
    // Slot 0 to 3 and index 0 to 2: that reward's item code and count, and
    // true; otherwise 0, 0 and false.
    bool GetReward(int slot, int index, std::uint32_t& itemCode, std::uint32_t& count) const;

    // Each sends through the pane (reply 337, time-out 600000 ms) or, with
    // a null pane, straight through the connection.
    void RequestInfo(CPane* pane);
    void RequestReward(CPane* pane);
    void ChooseSlot(CPane* pane, std::uint8_t slot);

    // Message 337 (read position after the id). A message too short for its
    // kind throws ZException 38 before anything changes.
    void OnPacket(CInPacket& packet);
    // The reward table (message 337 of kind 0 and the login reply's further
    // reward section): 4 x 3 pairs of u32 item code and count, three u32,
    // the window's start and end as 16-byte times. A short table throws
    // ZException 38 before anything changes.
    void ReadTable(CInPacket& packet);

    // State, for the screens that show it.
    std::uint32_t GetTableValue(int i) const { return (i >= 0 && i < 3) ? m_tableValues[i] : 0; }
    SYSTEMTIME const& GetWindowStart() const { return m_windowStart; }
    SYSTEMTIME const& GetWindowEnd() const { return m_windowEnd; }
    bool IsRewardRequestPending() const { return m_rewardPending != 0; }
    bool IsInfoRequestPending() const { return m_infoPending != 0; }
    std::int32_t GetRequestCount() const { return m_requestCount; }
    std::int32_t GetConfirmedSlot() const { return m_confirmedSlot; }

private:
    void Send(CPane* pane, const CSendPacket& packet);

    std::uint32_t m_tableValues[3] {};
    std::uint32_t m_items[kSlots * kRewardsPerSlot] {};
    std::uint32_t m_counts[kSlots * kRewardsPerSlot] {};
    SYSTEMTIME m_windowStart {};
    SYSTEMTIME m_windowEnd {};
    std::int32_t m_rewardPending = 0;
    std::int32_t m_infoPending = 0;
    std::int32_t m_requestCount = 0;
    std::int32_t m_confirmedSlot = 0;
};

// Message 337 of the main dispatcher goes to the reward manager (created on
// first use); the panes are offered it afterwards.
void RegisterTimeBasedRewardHandler(CClientSocket& socket);
