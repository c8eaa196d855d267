#pragma once
// The probability capsule screen: four capsule machines (two paid with
// capsule coins, two with LP or free LP coins), the draw count of each, a
// press-and-hold on a machine that charges its gauge, the pot's shake and
// the rolling ball, the draw request (146) and its reply (97), the centre
// that uncovers the prizes one by one, and the prize-table and best-prize
// dialogs. The card screen opens a variant whose leave goes back to it.
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;

constexpr char16_t kCapsuleLayout[] = u"xml\\_probabilitycapsule.xml";
constexpr char16_t kCapsuleRewardListLayout[] = u"xml\\_probabilitycapsulerewardinvenlistdlg.xml";
constexpr char16_t kCapsuleRewardBestLayout[] = u"xml\\_probabilitycapsulerewardbestdlg.xml";

constexpr std::uint16_t kCapsuleMachinesRequest = 145;
constexpr std::uint16_t kCapsuleMachinesMessage = 96;
constexpr std::uint16_t kCapsuleDrawRequest = 146;
constexpr std::uint16_t kCapsuleDrawReply = 97;
constexpr std::uint16_t kCapsuleItemUpdate = 89;
constexpr std::uint8_t kCapsuleOpening = 1, kCapsuleRefresh = 0;
// The item update that delivers a draw's prizes.
constexpr std::uint8_t kCapsuleItemsDelivered = 10;
// A failed reply whose first byte is this ends the busy state at once.
constexpr std::uint8_t kCapsuleRefusedByte = 76;
constexpr int kCapsuleReplyTimeoutMs = 600000;
constexpr int kCapsuleRefreshMs = 10000;
constexpr int kCapsuleIdleAnimMs = 4000;
constexpr int kCapsuleBarRefillMs = 5000;
constexpr int kCapsulePrizeStepMs = 400;
constexpr int kCapsuleGaugeRange = 400;
constexpr int kCapsuleChargeMs = 2400;
constexpr int kCapsuleStrengthPerUnit = 6;
constexpr int kCapsuleMachines = 4;
constexpr int kCapsuleMaxDraw = 10;
constexpr int kCapsulePrizeRows = 10;
constexpr int kCapsuleLastPrize = 11;
constexpr std::uint32_t kCapsuleCoinItem = 700000;
constexpr std::uint32_t kCapsuleFreeCoinItems[kCapsuleMachines] = {0, 0, 700100, 700200};
constexpr int kCapsuleBallFrames = 23, kCapsuleBallFrameMs = 100;
constexpr int kCapsulePotFrameMs = 100, kCapsulePotRestMs = 400, kCapsulePotSize = 3;
constexpr int kCapsulePotOpenMs = 1400;
constexpr int kCapsuleTopPrizeIcons = 10;
constexpr float kCapsuleTopPrizeScale = 0.8f;
constexpr int kCapsuleBestSound = 9;

constexpr std::int32_t kCapsuleRefreshTimer = PaneTimerId("naps");
constexpr std::int32_t kCapsuleIdleAnimTimer = PaneTimerId("hstb");
constexpr std::int32_t kCapsuleShakeEndTimer = PaneTimerId("mbrg");
constexpr std::int32_t kCapsulePotEndTimer = PaneTimerId("cpcd");
constexpr std::int32_t kCapsuleBallEndTimer = PaneTimerId("efly");
constexpr std::int32_t kCapsulePrizeTimer = PaneTimerId("tspc");

// Children of the machine view.
enum : int {
    kCapsuleLayerHost = 0,
    kCapsuleFirstPot = 2,
    kCapsuleFirstBody = 6,
    kCapsuleFirstTopPrize = 10,
    kCapsuleFirstGauge = 26,
    kCapsuleFirstReleaseEffect = 30,
    kCapsuleFirstCount = 34,
    kCapsuleFirstOpenEffect = 38,
    kCapsuleFirstTableButton = 42,
    kCapsuleBuyCoins = 46,
    kCapsuleCoinText = 47,
    kCapsuleLpTitle = 49,
    kCapsuleBlueButton = 50,
    kCapsuleGreenButton = 51,
    kCapsuleIdleAnimA = 52,
    kCapsuleIdleAnimB = 53,
};

// The LP a draw of the machine costs: 5000 for colour 2, 10000 for 3, else 0.
int GetCapsulePrice(int colour);
// "shop\capsule\<colour>_s<size+1>[_<frame+1> | (8) | _a (9)].tga"; empty for
// a colour outside 0-3.
std::u16string GetPotFramePath(int colour, int size, int frame);
// "shop\capsule\<colour><frame+1>.tga"; empty for a negative frame or a
// colour outside 0-3.
std::u16string GetBallFramePath(int colour, int frame);

struct SCapsuleFrame {
    int frame;
    int ms;
};
// The pot's frames for a strength: open, strength / 200 shakes, close, the
// rest and two blinks of the open lid.
std::vector<SCapsuleFrame> CapsulePotFrames(int strength);
// When the shaking ends and the lid image shows: strength + 600 ms.
int CapsuleShakeEndMs(int strength);

// Why a draw may not start.
enum class ECapsuleDraw {
    Allowed,
    BadColour,
    Invitation,  // a pending invitation was answered instead
    BadCount,
    NoLp,
    NoCoins,
};
// The rules alone: LP machines take free coins first and LP for the rest;
// coin machines need the coins the pool holds usable for the count.
ECapsuleDraw CheckCapsuleDraw(int colour, int count, std::uint32_t freeCoins, std::int64_t lp, bool coinsUsable);

// The last draw's result, as reply 97 carries it after its result code.
struct SCapsuleDrawResult {
    std::uint32_t count = 0;
    int colour = -1;
    std::uint32_t value1 = 0, value2 = 0, value3 = 0;
    std::vector<std::uint32_t> prizeIndexes;  // ascending
    std::u16string text;
    // A count beyond 10 or beyond what the body holds, and a short body,
    // throw 38 and leave the result as it was.
    void Read(CInPacket& in);
};

// What the screen reaches outside the shop: the invitation check, the
// user's LP, the main frame's exit and shop-menu buttons and the main
// bar's item refresh. The lobby installs them; without them invitations
// pass, the LP is the league context's and the bar is left alone.
struct SCapsuleHooks {
    std::function<bool()> invitesPass;
    std::function<std::int64_t()> lp;
    std::function<void(bool enabled)> enableFrameButtons;
    std::function<void(bool on)> setItemRefresh;
    std::function<void()> startBarRefill;
    // Today's counted uses of a free coin item, while the session counts
    // them (the item counters' flag); none: 0.
    std::function<std::uint32_t(std::uint32_t code)> freeCoinsUsed;
    // The variant's leave: back to the card screen.
    std::function<void()> backToCards;
};
void SetCapsuleHooks(SCapsuleHooks hooks);
SCapsuleHooks& CapsuleHooks();

class CProbabilityCapsuleView;

// One prize of a machine. The five kinds of cell differ in their children
// and small details (the style).
class CCapsulePrizeCell : public CInrCtrl {
public:
    enum EStyle { kInven, kBestInven, kRewardBest, kRewardBestShort, kReward };
    explicit CCapsulePrizeCell(EStyle style) : m_style(style) {}
    void ShowPrize(int colour, int index);
    EStyle Style() const { return m_style; }

private:
    void ShowLarge(int colour, int index);
    void ShowShort(int colour, int index);
    void ShowSmall(int colour, int index);
    void ShowRow(int colour, int index);
    EStyle m_style;
};
class CProbabilityCapsulePrizeInven : public CCapsulePrizeCell {
public:
    CProbabilityCapsulePrizeInven() : CCapsulePrizeCell(kInven) {}
};
class CProbabilityCapsulePrizeBestInven : public CCapsulePrizeCell {
public:
    CProbabilityCapsulePrizeBestInven() : CCapsulePrizeCell(kBestInven) {}
};
class CProbabilityCapsuleRewardinvenBest : public CCapsulePrizeCell {
public:
    CProbabilityCapsuleRewardinvenBest() : CCapsulePrizeCell(kRewardBest) {}
};
class CProbabilityCapsuleRewardinvenBestShort : public CCapsulePrizeCell {
public:
    CProbabilityCapsuleRewardinvenBestShort() : CCapsulePrizeCell(kRewardBestShort) {}
};
class CProbabilityCapsuleRewardinven : public CCapsulePrizeCell {
public:
    CProbabilityCapsuleRewardinven() : CCapsulePrizeCell(kReward) {}
};

// The reward panel: prize cells 1-9 and the best cell 10, filled one by
// one every 400 ms, lowest prizes first.
class PProbabilityCapsuleCenterReward : public CInrCtrl {
public:
    PProbabilityCapsuleCenterReward();
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void Start(SCapsuleDrawResult* result);
    bool ShowNextPrize();
    CCapsulePrizeCell* FindPrizeCell(int n);
    int Skipped() const { return m_skipped; }

private:
    SCapsuleDrawResult* m_result = nullptr;
    int m_skipped = 0;
};

class PProbabilityCapsuleCenter : public CInrCtrl {
public:
    PProbabilityCapsuleCenter();
    int OnInitialUpdate() override;
    void ShowInformation();
    void ShowRewardPanel();
    void ShowRewardList(int colour);
    void ShowDrawResult(SCapsuleDrawResult* result);
    PProbabilityCapsuleCenterReward* Reward();
};

// A machine's clickable body: press and release go to the view.
class CCapsuleMachineBody : public CImgCtrl {
public:
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
};

// The pot shake and the rolling ball. Each draws on a layer of its own
// under the view's child 0, drives its steps with pane timers and closes
// itself when done; one that cannot start closes at once and hands on.
class CCapsulePotAniCtrl : public CCtrl {
public:
    bool Start(CProbabilityCapsuleView* view, int colour, int strength, int size, CPane* host);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int Colour() const { return m_colour; }
    int FramesShown() const { return m_frames; }

private:
    int m_colour = -1;
    int m_frames = 0;
    CProbabilityCapsuleView* m_view = nullptr;
};
class CCapsuleBallCtrl : public CCtrl {
public:
    bool Start(CProbabilityCapsuleView* view, int colour, CPane* host);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int FramesShown() const { return m_frames; }
    // The ball's place on the screen by colour.
    static PANERECT RectOf(int colour);

private:
    int m_colour = -1;
    int m_frames = 0;
    CProbabilityCapsuleView* m_view = nullptr;
};

class CProbabilityCapsuleView : public CInrCtrl {
public:
    CProbabilityCapsuleView();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // A press anywhere on the machines while no draw runs takes the
    // pointer's tooltip away (a machine's body starts its draw as well).
    int OnLButtonDown(SInputEvent& e) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void OnReplyTimeout(int replyId) override;

    bool CanDraw(int colour);
    // A press on machine c's body; false when no draw starts.
    bool Press(int colour);
    // The release (on the body or by leaving it) of a pressed machine.
    void Release(int colour);
    void BeginBusy();
    void EndBusy();
    void ReleaseMachine(int colour);
    void StartPotAnimation(int colour, int strength);
    void StartBallAnimation(int colour);
    bool SendDrawRequest(int colour);
    void SetCoinCount(std::uint32_t count);
    void SetFreeCoins(std::uint32_t green, std::uint32_t blue);
    void RefreshTopPrizes();
    int SelectedCount(int colour);

    bool Busy() const { return m_busy; }
    bool AwaitingItemUpdate() const { return m_awaitingItems; }
    bool Pressed(int colour) const { return colour >= 0 && colour < kCapsuleMachines && m_pressed[colour]; }

private:
    bool m_pressed[kCapsuleMachines] = {};
    bool m_busy = false;
    bool m_awaitingItems = false;
};

class CProbabilityCapsulePane : public CPartedPane {
public:
    CProbabilityCapsulePane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The main bar's leave command; refused while a draw runs.
    int OnAppEvent2049(std::uint32_t) override;
    int OnLeave();

    void SendMachineRequest(std::uint8_t flag);
    CProbabilityCapsuleView* View();
    PProbabilityCapsuleCenter* Center();
    SCapsuleDrawResult const& Result() const { return m_result; }

protected:
    // Where leaving goes: the screen before (the card screen in the variant).
    virtual void LeaveScreen();

private:
    void OnItemUpdate(CInPacket& packet);
    void OnDrawResult(CInPacket& packet);
    SCapsuleDrawResult m_result;
};

// The card screen's variant: the same screen whose leave goes back there.
class CCardPane;
template <class Back>
class TProbabilityCapsulePaneTemp : public CProbabilityCapsulePane {
protected:
    // Back to the screen before, the card screen that opened it; the card
    // screen is opened anew when none precedes.
    void LeaveScreen() override
    {
        if (!ChangeMainScreen(this, SlideInMainScreen) && CapsuleHooks().backToCards)
            CapsuleHooks().backToCards();
    }
};
using CCardCapsulePane = TProbabilityCapsulePaneTemp<CCardPane>;

class CProbabilityCapsuleRewardbestDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CProbabilityCapsuleRewardbestDlg(int colour, int index);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    int m_colour, m_index;
};

class CProbabilityCapsuleRewardListDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CProbabilityCapsuleRewardListDlg(int colour);
    int OnInitialUpdate() override;
    int Colour() const { return m_colour; }

private:
    int m_colour;
};

// Registers the main-screen switch (EMainScreen::ProbabilityCapsule) and
// the screen kinds.
void RegisterCapsuleScreens();
// Opens the card screen's variant as the main screen.
CPane* OpenCardCapsuleScreen();
