#pragma once
// The dialogs that present an opened card: the large card face with its
// rolling and result states, the single-card dialog (optionally playing a
// kind effect and a grade bonus first; its variant reports the closing
// with 12) and the continued-open dialog that opens the next card of the
// same family. Every finished roll sends 179.
#include "client/data/rules/card.h"
#include "client/data/static/statblock.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>
#include <vector>

// The four-character timer ids, the first character in the top byte.
constexpr std::int32_t TimerId(char a, char b, char c, char d)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
                                     static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d));
}
constexpr std::int32_t kTimerKindEffect = TimerId('t', 'a', 'n', 'i'), kTimerGradeBonus = TimerId('g', 'a', 'n', 'i'),
                       kTimerGradeHold = TimerId('g', 'a', 'n', '2'), kTimerGradeFade = TimerId('g', 'a', 'f', 'o'),
                       kTimerRoll = TimerId('r', 'l', 'l', 'n');
constexpr int kKindEffectMs = 30, kKindEffectFrames = 32, kGradeBonusMs = 35, kGradeBonusFrames = 18,
              kGradeHoldMs = 500, kGradeFadeMs = 300, kCardFadeMs = 500;
constexpr int kRollMinMs = 30, kRollLastMs = 850;
constexpr int kRollSound = 18, kKindEffectSoundFrame = 2, kGradeBonusSoundFrame = 13;
constexpr std::uint16_t kRollDoneMessage = 179, kOpenDialogClosed = 12;

// A number from 1000 to 2276 that differs from the one shown.
int PickRollingNumber(int previous);
// One roll tick: the next interval, and false when the roll ends here.
struct SRollTick {
    int interval;
    std::uint32_t next;
    bool step;
};
SRollTick NextRollTick(std::uint32_t value);

// "cardauction\grade_<colour>_gradation.tga" of price grade 0 to 4 (blue,
// green, orange, purple, red); "" outside.
std::u16string PriceGradeBandPath(int priceGrade);

// The large card face: 0 the price band, 1 the card face (its 2 the stat
// total box, 2/0 the kind frame, 2/1 the rolling number), 2 the attribute
// tree, 3 the pentagon graph, 10-15 the player facts, 16 the gauge and 17
// the caption shown while rolling.
class PCardOpenDetail : public CInrCtrl {
public:
    enum : int { kBand = 0, kFace = 1, kAttrTree = 2, kPentagon = 3, kBirth = 10, kHeight = 11, kFoot = 12,
                 kNation = 13, kWeight = 14, kPosition = 15, kGauge = 16, kCaption = 17 };
    static constexpr int kStatBox = 2, kGaugeMax = 850, kGaugeMs = 5000, kRollBoxX = 20, kKindFrameState = 9;
    PCardOpenDetail();

    void SetCard(std::uint32_t player, std::uint32_t kind, int grade, int scaled);
    void FillStats(std::uint32_t player);
    void PrepareRoll(std::uint32_t kind, std::uint32_t player);
    void ShowResult(std::uint32_t kind, std::uint32_t player, int grade, int priceGrade);
    void ShowPlayer(std::uint32_t player, int grade, int scaled);
    // A conversion candidate: the card without its kind's frame, the price
    // band of its grade at once, no gauge or caption.
    void ShowCandidate(std::uint32_t player, int grade, int priceGrade);
    void SetPrefilled(bool on) { m_prefilled = on ? 1 : 0; }
    bool Prefilled() const { return m_prefilled != 0; }

    std::uint32_t Player() const { return m_player; }
    PlayerStatBlock const& Stats() const { return m_block; }
    // The rolling number's text (2/1 of the card face).
    CPane* RollingText();
    CPane* StatBox();

private:
    void ApplyKindFrame(std::uint32_t kind);
    void LoadStats(std::uint32_t player, int scaled);
    void GiveStatsToGraphs();
    void ShowBand(int priceGrade);

    std::uint32_t m_player = 0;
    int m_cardKind = 0;
    int m_boxX = 0, m_boxY = 0;
    PlayerStatBlock m_block;
    std::uint32_t m_prefilled = 0;
};

// The presentation record of a single-card open.
struct SCardOpenEffect {
    std::uint32_t kindEffect = 0;
    std::uint32_t gradeBonus = 0;
    std::uint32_t effectKind = 0;
    std::uint32_t bonusGrade = 0;
};

constexpr char16_t kCardOpenDetailLayout[] = u"xml\\_cardopendetaildialog.xml";
constexpr char16_t kCardContinueOpenLayout[] = u"xml\\_cardcontinueopendetaildialog.xml";

class CCardOpenDetailDlg : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kBack = 0, kFront = 1, kDetail = 2, kConfirm = 3, kShare = 4, kEffectFirst = 5, kEffectLast = 9,
                 kBonusImage = 10, kBonusLabel = 11, kShareImage = 12 };
    static constexpr int kStatusLine = 17;
    CCardOpenDetailDlg();
    // False when the layout did not load.
    bool Open(std::uint8_t index, SCardOpenEffect const* effect, SCard const& card);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    virtual int OnConfirm(CPane* clicked);
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    PCardOpenDetail* Detail() { return GetChild<PCardOpenDetail>(kDetail); }
    std::uint32_t Frame() const { return m_frame; }
    std::uint8_t Index() const { return m_index; }
    bool Rolled() const { return m_rolled; }
    // The effect image of an effect kind (2, 3, 4, 10, 11), -1 for none.
    static int EffectChild(std::uint32_t effectKind);

private:
    void StartRoll();
    void StartGradeBonus();
    void FinishRoll();

    std::uint8_t m_index = 0;
    SCard m_card;
    std::uint32_t m_frame = 0;
    SCardOpenEffect m_effect;
    bool m_rolled = false;
};

// Tells the server the dialog was closed (12 {index}) before it closes.
class CCardOpenDetailDlgEx : public CCardOpenDetailDlg {
public:
    int OnConfirm(CPane* clicked) override;
};

class CCardContinueOpenDetailDlg : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kBack = 0, kFront = 1, kDetail = 2, kNext = 3, kConfirm = 4, kRemaining = 5, kCaption = 6,
                 kShare = 7, kShareImage = 8 };
    static constexpr std::uint32_t kNoFamily = 7;
    CCardContinueOpenDetailDlg();
    int OnKeyDown(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    virtual bool Open(std::uint32_t family, std::uint8_t index, SCard const& card);
    virtual int OnConfirm(CPane* clicked);
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    PCardOpenDetail* Detail() { return GetChild<PCardOpenDetail>(kDetail); }
    std::uint32_t Family() const { return m_family; }
    bool Rolled() const { return m_rolled; }
    // "남은 %s 물음표 카드 : %d 장": the item cards count one less, the item
    // being still held while its card rolls.
    static std::u16string RemainingText(std::uint32_t family, std::uint8_t index);

private:
    void OpenNext();
    void FinishRoll();

    std::uint32_t m_family = kNoFamily;
    std::uint8_t m_index = 0;
    SCard m_card;
    bool m_rolled = false;
};

// The card fields the open answers hand the dialogs' openers: id, serial,
// player, grade, games and (when given) kind.
SCard CardFromOpenValues(std::vector<std::int64_t> const& values, std::size_t at);
// "CCardOpenDetailDlg" {index, effect given, [4 effect fields], card},
// "CCardOpenDetailDlgEx" the same, "CCardContinueOpenDetailDlg" {family,
// index, card}.
void RegisterCardOpenDialogs();

// ---- the player detail graph: the large face of one player in a popup,
// its legendary and world-eleven forms with the player's history text.
constexpr char16_t kDetailLegendaryLayout[] = u"xml\\_cardopendetaillegendary.xml";
constexpr char16_t kDetailWorldElevenLayout[] = u"xml\\_cardopendetailorbaworld11.xml";

class CPlayerDetailGraphDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kBack = 0, kFront = 1, kDetail = 2, kClose = 3, kShare = 4, kShareImage = 12 };
    CPlayerDetailGraphDialog();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PCardOpenDetail* Detail() { return GetChild<PCardOpenDetail>(kDetail); }
};

class PPlayerHistory;
// Children: 0 the frame, 1 the face, 2 the history, 3 close.
class CPlayerDetailHistoryDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kFrame = 0, kDetail = 1, kHistory = 2, kClose = 3 };
    static constexpr int kLegendaryGrowth = 70;
    CPlayerDetailHistoryDialog(std::u16string layout, bool legendary);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PCardOpenDetail* Detail() { return GetChild<PCardOpenDetail>(kDetail); }
    PPlayerHistory* History();
    bool Legendary() const { return m_legendary; }
    // The legendary form's history grows by 70 (its button moving down by
    // 70 less half its height); then the text.
    void Arrange(std::u16string const& text);

private:
    bool m_legendary;
};
class CPlayerDetailLegendaryGraphDialog : public CPlayerDetailHistoryDialog {
public:
    CPlayerDetailLegendaryGraphDialog() : CPlayerDetailHistoryDialog(kDetailLegendaryLayout, true) {}
};
class CPlayerDetailOrbaWorld11GraphDialog : public CPlayerDetailHistoryDialog {
public:
    CPlayerDetailOrbaWorld11GraphDialog() : CPlayerDetailHistoryDialog(kDetailWorldElevenLayout, false) {}
};

// Opens the detail dialog by the player's kind: 3 legendary, 4 world
// eleven, any other (or a player the data lacks) the plain one. A visible
// dialog of the same form already open is reused. The dialog shown, null
// when its layout did not load.
CPane* ShowPlayerDetailGraph(std::uint32_t player, std::uint32_t grade, int scaled);
