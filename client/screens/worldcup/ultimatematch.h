#pragma once
// The ultimate match: the entry dialog (fee and reward by nation, the star
// point check of the world-cup kind, opening the opponent search) and the
// popup that reports the LP of a finished ultimate match (message 146).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>

constexpr char16_t kUltimateEntryLayout[] = u"xml\\_ultimatematch_multi_dialog.xml";
constexpr char16_t kUltimateResultLayout[] = u"xml\\_ultimatematch_result.xml";
constexpr int kUltimateCareer = 0, kUltimateWorldCup = 1;
// The opponent search's kinds of the two entry kinds.
constexpr int kUltimateSearchCareer = 18, kUltimateSearchWorldCup = 19;
constexpr int kUltimateWorldCupStarPoints = 10;
// The nation that lays the dialog out for its longer texts.
constexpr int kUltimateWideNation = 7;

enum : int {
    kUltimateOk = 1,
    kUltimateCancel = 2,
    kUltimateGreeting = 3,
    kUltimateTitle = 4,
    kUltimateDescription = 5,
    kUltimateWarning = 6,
    kUltimateQuestion = 7,
    kUltimateResultClose = 1,
    kUltimateResultTitle = 2,
    kUltimateResultWord = 3,
    kUltimateResultSentence = 4,
    kUltimateResultAmount = 5,
};

struct SUltimateFees {
    std::uint32_t fee = 0, reward = 0;
};
SUltimateFees UltimateFees(int nation);

// The opponent search the dialog hands over to: whether one is open under
// the current main screen, and opening one of a search kind. The defaults
// look for nothing and log the opening; tests and the search dialog's
// owner install their own.
struct SFindMatchSeam {
    std::function<bool()> isOpen;
    std::function<void(int kind)> open;
};
void SetUltimateFindMatchSeam(SFindMatchSeam seam);

class CUltimateMatchMultiDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CUltimateMatchMultiDialog(int kind);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Kind() const { return m_kind; }

private:
    void RunOk();
    const int m_kind;
};

class CUltimateMatchResultPane : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    explicit CUltimateMatchResultPane(std::uint32_t amount);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t Amount() const { return m_amount; }

private:
    std::uint32_t m_amount;
};

// The lobby's entry panel of the ultimate match (the multi-play screen's
// child 5, no layout of its own): 1 the entry button, 2 the title, 3 the
// subtitle. The button opens the career entry dialog once the user has the
// entry LP (the fee), a squad that may play and no fatigue penalty; on the
// World Cup PvP lobby (its child 6) the world-cup entry dialog, without the
// squad check.
enum : int {
    kUltimatePanelButton = 1,
    kUltimatePanelTitle = 2,
    kUltimatePanelSubtitle = 3,
};
inline constexpr char16_t kUltimateNoLpText[] = u"LP가 부족하여 Ultimate Match에 입장할 수 없습니다.";
inline constexpr char16_t kUltimateNoPlayersText[] = u"선수가 부족하여 Ultimate Match에 입장할 수 없습니다.";
inline constexpr char16_t kUltimateFatigueText[] = u"피로도가 적용되어 ULTIMATE MATCH에 참여하실 수 없습니다.";
// The server feature that offers the quick-start check in place of the
// squad refusal.
constexpr int kUltimateQuickStartFeature = 38;

// What the entry button's click finds, and what it does.
struct SUltimateEntryCheck {
    bool dialogOpen = false;
    bool hasLeague = false;
    std::uint32_t lp = 0;
    int nation = 0;
    // The panel stands on the multi-play screen.
    bool inMultiPlay = false;
    // The squad check's result (1: the squad may play).
    int squadCheck = 1;
    bool quickStartFeature = false;
    float fatigue = 1.0f;
    // Off the multi-play screen: the panel stands on the World Cup PvP
    // lobby, which enters without a squad check.
    bool inWorldCupPvp = false;
};
struct SUltimateEntryStep {
    bool consumed = true;
    bool openDialog = false;
    // The entry dialog's kind (kUltimateCareer or kUltimateWorldCup).
    int dialogKind = kUltimateCareer;
    bool quickStart = false;
    // The refusal box's text; null for none.
    char16_t const* refusal = nullptr;
};
SUltimateEntryStep DecideUltimateEntry(SUltimateEntryCheck const& check);

class CUltimateMatchMultiPane : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// The result popup over the current screen; false when it did not open.
bool OpenUltimateMatchResult(std::uint32_t amount);
// Message 146's handler (the world-cup messages) opens the popup through
// this registration.
void RegisterUltimateMatchPopup();
