#pragma once
// The evaluation page's three gift boxes (its child 3): the pane that runs
// the exchange with the server (opening 191, the result 235, 113 and 179
// after it, turning a won card into a squad player 193 / 237, the auction
// notice 177, the refusals) and one box row: the closed box, the refused
// box, the opening and uncovering animations and the uncovered card.
#include "client/data/rules/card.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <optional>
#include <string>

class CInPacket;

constexpr int kEvaluationRewardChild = 3;
constexpr int kRewardBoxCount = 3;
constexpr std::uint16_t kRewardOpenRequest = 191;
constexpr std::uint16_t kRewardBoxResult = 235;
constexpr std::uint16_t kRewardExtraRequest = 113;
constexpr std::uint16_t kRewardAfterResult = 179;
constexpr std::uint16_t kRewardConvertRequest = 193;
constexpr std::uint16_t kRewardConverted = 237;
constexpr std::uint16_t kRewardAuctionListed = 177;
constexpr std::uint16_t kRewardItemUsed = 89;
constexpr std::uint16_t kRewardEventReward = 236;
constexpr std::uint16_t kRewardPriceList = 218;
constexpr std::uint16_t kRewardSwallowed = 343;
constexpr std::uint32_t kRewardExtraConstant = 10001;
constexpr std::uint32_t kDoubleOpenItem = 622000;
// The item-use kind of the double-open item's answer (89) and the price
// list kind (218) this pane takes.
constexpr std::uint8_t kRewardItemUseKind = 7;
constexpr std::uint8_t kRewardPriceKind = 7;

// Box states: an ordinary box, an event box, refused for unhealthy play
// time, refused because the match was not completed.
constexpr int kBoxOrdinary = 0, kBoxEvent = 2, kBoxUnhealthy = 4, kBoxNotCompleted = 5;
// Result codes of 235.
constexpr int kBoxResultCard = 0, kBoxResultUndone = 4, kBoxResultUnhealthy = 5, kBoxResultSpecial = 6;

// The reward pane's children and the row's.
constexpr int kRewardList = 0, kRewardNotice = 1, kRewardBuyButton = 2;
constexpr int kRowFrame = 0, kRowClosed = 1, kRowOpening = 2, kRowUncovering = 3, kRowTicket = 4, kRowCrest = 5,
              kRowFace = 6, kRowName = 7, kRowStats = 8, kRowConvert = 9, kRowOpen = 10, kRowAuction = 11,
              kRowRefusal = 12;
// 'gomt' (the own box opening, 1500 ms) and 'domt' (uncovering, 1000 ms).
constexpr std::int32_t kRowOpeningTimer = 0x746D6F67;
constexpr std::int32_t kRowUncoverTimer = 0x746D6F64;
constexpr std::uint32_t kRowOpeningMs = 1500, kRowUncoverMs = 1000;
// Refused and uncovered-but-not-opened boxes are dimmed: their layers'
// alpha offset moves to -144 over 2 s.
constexpr int kRowDimOffset = -144, kRowDimMs = 2000;
// Of an uncovered box's card, the crest and the face move to these.
constexpr int kRowCrestDimOffset = -56, kRowFaceDimOffset = 64;
// The game's test-server switch: no auction there.
constexpr int kRewardTestServerFeature = 27;

constexpr char16_t kRewardNoticeText[] =
    u"더블오픈아이템을 사용하시면 2개의 선물상자를 오픈하실 수 있습니다.\n<font color=red>(%d회 남음)</font>";
constexpr char16_t kRewardUnhealthyText[] =
    u"Sorry, You've already been in unhealthy game\nplaying time, we can't issue you a card";
constexpr char16_t kRewardNotCompletedText[] = u"경기를 완료하지 않아 선물상자를\n받지 못하였습니다.";
constexpr char16_t kRewardCardLineFormat[] = u"%s\n%s\n<font color=blue>%s</font>";
constexpr char16_t kRewardTicketFormat[] = u"%s\n응모권  <font color = red>%d장</font>";
constexpr char16_t kRewardCardTipTitle[] = u"카드정보";
constexpr char16_t kRewardConvertQuestion[] = u"카드를 선수로 바꿔 내 팀에 합류 시키시겠습니까?";
constexpr char16_t kRewardCardGoneText[] = u"이미 해당 카드를 소진했습니다.";
constexpr char16_t kRewardTestServerText[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";
constexpr char16_t kRewardJoinedFormat[] = u"%s 선수가 팀에 합류하였습니다.";

// One box row's data.
struct SResultEvaluationRewardInfo : CTRLDATA {
    int index = -1;
    int state = -1;
    SCard card;
    bool hasCard = false;
    int extra = 0;
    int tickets = 0;
};
bool SameRecord(SResultEvaluationRewardInfo const& a, SResultEvaluationRewardInfo const& b);
bool IsBoxState(int state);

// The server-pushed event of kind 9 (an event box run): its ticket name,
// notice, ticket maximum per box and box theme.
struct SRewardBoxEvent {
    std::u16string ticketName, notice;
    int ticketMax = 1;
    int theme = 0;
};
// The animation variant a box look uses: 0 for look 0; for look 2 the
// event theme 0-3 gives 2-5, any other 0.
int RewardBoxVariant(int look, int theme);
// The grade frame's picture of a price grade 0-4 ("blue" ... "red").
std::u16string RewardGradeFrame(int grade);
// The closed box's picture a refused box shows: the gift box for the
// ordinary look, the event theme's box for look 2.
std::u16string RewardBoxImage(int look, int theme);

class CResultEvaluationReward;

class CResultEvaluationRewardListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool Opened() const { return m_opened; }
    void SetOpened(bool opened) { m_opened = opened; }
    int Index() const { return m_index; }
    bool HasCard() const { return m_hasCard; }
    SCard const& Card() const { return m_card; }
    // A closed box again, for the next match.
    void Reset();
    // Shows the open button again (when the box is still closed).
    void ShowOpenButton(bool show);
    // The card has left the row (turned into a player or listed).
    void HideCardDetails();

private:
    CResultEvaluationReward* Pane();
    void Redraw(SResultEvaluationRewardInfo const& info);
    // Shows and plays the look's image of an animation container; the image.
    CImgCtrl* PlayVariant(int child);
    int EventTheme();
    void Uncovered();

    int m_look = 0;
    int m_index = -1;
    bool m_opened = false;
    SCard m_card;
    bool m_hasCard = false;
    int m_tickets = 0;
};

class CResultEvaluationRewardList : public TSelCtrl<SResultEvaluationRewardInfo> {
public:
    CResultEvaluationRewardList();
};

class CResultEvaluationReward : public CInrCtrl {
public:
    CResultEvaluationReward();

    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    // With double open available another box may be opened while fewer
    // than two are open; without it only while none is.
    bool MayOpen();
    // A row's open button: the chosen box, the count, 191 or the item use.
    void OpenBox(CResultEvaluationRewardListItem& row);
    // A row's convert button, after the question: 193 for its card.
    void ConvertCard(CResultEvaluationRewardListItem& row);

    int Mode() const { return m_mode; }
    int Chosen() const { return m_chosen; }
    int OpenedCount() const { return m_opened; }
    std::optional<SRewardBoxEvent> const& Event() const { return m_event; }
    CResultEvaluationRewardListItem* Row(int index);

private:
    void Fill(int state);
    void ShowNotice();
    void SendOpen(bool second);
    void Undo();
    void OnBoxResult(CInPacket& packet);
    void OnConverted(CInPacket& packet);
    void Replace(int row, SResultEvaluationRewardInfo const& info);

    int m_mode = -1;
    int m_chosen = 0;
    int m_converting = -1;
    int m_opened = 0;
    std::optional<SRewardBoxEvent> m_event;
};
