#pragma once
// The two views of the card transfer screen: the user's own cards with a
// card preview, and another team of the same user with a team chooser,
// two tabs (uniform cards, players) and the team's summary, filled from the
// team query's reply (49 / 41). Both lists sort by column buttons and page.
#include "client/data/managers/userinforesult.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class COBPermanentData;
struct SManagerSlot;

constexpr std::uint16_t kTeamQueryMessage = 49, kTeamQueryReply = 41;
constexpr std::uint16_t kTeamQueryKind = 11;
constexpr int kTeamQueryTimeoutMs = 600000;
// The uniform-card capacity before the received expansion value.
constexpr int kUniformCardBase = 30;
constexpr int kTransferPlayerCapacity = 29;
constexpr int kTransferMaxOtherTeams = 3;
constexpr int kTransferTabCards = 1, kTransferTabPlayers = 2;

// A row of the other team's list.
struct STransferData : CTRLDATA {
    std::uint32_t playerId = 0;
    std::int16_t position = 0;
    std::int32_t statTotal = 0;
    std::uint32_t cardLevel = 0;
    std::uint32_t cardType = 0;
    std::uint64_t cardId = 0;
    std::uint32_t cardFlag2 = 0;
    std::uint32_t cardGrade = 0;
    std::int32_t restricted = 0;
    std::int32_t locker = 0; // position code 36
    std::int32_t legend = 0; // static player kind 3
    std::int32_t isCard = 0; // 1 for uniform-card rows
};
SSortKey GetSortKey(STransferData const& row, int key);

// A row of the own-card list, as the card transfer screen fills it.
struct SCardTransferData : CTRLDATA {
    std::uint32_t playerId = 0;
    std::uint32_t cardLevel = 0;
    std::uint32_t cardType = 0;
    std::int32_t checked = 0;
    std::uint64_t cardId = 0;
    std::int32_t locked = 0;
    std::uint32_t grade = 0;
    std::int32_t further = 0;
    std::int32_t movable = 1;
};
SSortKey GetSortKey(SCardTransferData const& row, int key);
inline bool SameRecord(SCardTransferData const& a, SCardTransferData const& b)
{
    return a.cardId == b.cardId && a.cardLevel == b.cardLevel && a.checked == b.checked && a.movable == b.movable &&
           a.locked == b.locked && a.cardType == b.cardType && a.further == b.further;
}

// The uniform-card rows of a received card list (cards whose static player
// and base stat block exist), and the player rows of a received team.
std::vector<STransferData> TransferCardRows(ZList<SCard> const& cards, COBPermanentData const* data = nullptr);
std::vector<STransferData> TransferPlayerRows(SUserInfoResult const& team, COBPermanentData const* data = nullptr);

// The team query: u32 user, u16 11, u8 0, u32 team, u8 1.
CSendPacket MakeTeamQuery(std::uint32_t userId, std::uint32_t teamId);

// What the views read of the session; the defaults read the login's team
// list, the current team's number, the connection's user serial and the
// card pool, and send through the pane.
class ICardTransferHost {
public:
    virtual ~ICardTransferHost() = default;
    virtual std::vector<SManagerSlot> OwnTeams();
    virtual std::uint32_t CurrentTeam();
    virtual std::uint32_t UserId();
    virtual std::vector<SCard> OwnCards();
    virtual void SendAwaiting(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs);
};
void SetCardTransferHost(ICardTransferHost* host);
ICardTransferHost& CardTransferHost();

class PCardTransferLeftList : public TSelCtrl<SCardTransferData> {
};

class PCardTransfeList : public TSelCtrl<STransferData> {
};

enum : int {
    kLeftViewCard = 0,
    kLeftViewList = 8,
    kLeftViewPager = 9,
};

class PTransferLeftView
    : public TSelCtrlAutomatable<PCardTransferLeftList, CInrCtrl, 1, 2, 3, 4, 5, 6, 7, 254, 254, 254> {
public:
    PTransferLeftView();
    int OnInitialUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // The first ticked row, or null.
    SCardTransferData* GetCheckedCard();
    PCardTransferLeftList* List();
};

enum : int {
    kTransferViewList = 0,
    kTransferViewCombo = 1,
    kTransferViewTabs = 2,
    kTransferViewSummary = 7,
    kTransferViewPager = 8,
};
// The summary pane's children.
enum : int {
    kSummaryName = 0,
    kSummaryLevel = 1,
    kSummaryGaugeFirst = 2,
    kSummaryNumber = 6,
    kSummaryCount = 7,
    kSummaryBadge = 8,
};

class PTransferView : public TSelCtrlAutomatable<PCardTransfeList, CInrCtrl, 3, 4, 5, 6, 254, 254, 254, 254, 254, 254> {
public:
    PTransferView();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void SetTab(int kind);

    std::uint32_t ChosenTeam() const { return m_team; }
    int Tab() const { return m_tab; }
    SUserInfoResult const& Team() const { return m_data; }
    PCardTransfeList* List();

private:
    void SendQuery();
    void Rebuild();
    void RebuildSummary();
    void RebuildList();

    SUserInfoResult m_data;
    bool m_hasData = false;
    std::uint32_t m_team = 0;
    int m_tab = kTransferTabCards;
};
