#pragma once
// The champions-league lobby's notice panel (PAFCLobbyNotice): its title,
// the notices it lists (the PC-room welcome, line-up failures, injuries,
// the next match or the new season, the user's card auctions) in the
// order the client's generator draws, the selected notice's text, the
// finished auction lists (177, answered by 218), and the list's rows with
// their actions (PAFCNoticeList, PAFCNoticeListItem).
#include "client/screens/lobby/afcseason.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/notice/noticeitems.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t kAfcAuctionRequest = 177, kAfcAuctionReply = 218;
constexpr std::uint8_t kAfcMyBids = 8, kAfcMySales = 7;
// The auction lists are asked at most once in this time.
constexpr DWORD kAfcAuctionIntervalMs = 300000;

// Why a player of a failure notice cannot play.
enum : std::uint16_t { kAfcRedCard = 1, kAfcInjured = 2, kAfcTired = 3 };

// A notice of the list: the shared record with the reason of each player
// that cannot play.
struct SAfcNoticeItem : SNoticeListItem {
    SAfcNoticeItem() = default;
    explicit SAfcNoticeItem(std::int32_t k) : SNoticeListItem(k) {}
    std::vector<std::uint16_t> reasons; // one per notPlayable entry
};
// Equal kinds, variants, id lists and players (by id): the list keeps the
// selection on an equal notice when its order changes.
bool SameRecord(SAfcNoticeItem const& a, SAfcNoticeItem const& b);

// The panel's title: the season's end, the stage the club failed to reach,
// or the current stage.
std::u16string AfcNoticeTitle(COBLeagueContext const& context);
// The title of a notice kind (empty for kinds without one).
std::u16string AfcNoticeKindTitle(int kind);
// The next-opponent sentence of the next-match notice; empty without one.
std::u16string AfcNextOpponentText(COBLeagueContext const& context);

// The notices in the order the generator drew (INoticeHost::Random): the
// PC-room pair, the next match or the new season, the line-up failure,
// the injuries, the auctions. Without a match team nothing is listed.
std::vector<SAfcNoticeItem> BuildAfcNotices(COBLeagueContext const& context, bool pcRoom);

// The finished auctions of one list (218). False, with nothing changed,
// for a message without a list or of another kind; the count is checked
// against the body before anything is read.
bool ReadAfcAuctionResults(CInPacket& in, std::uint32_t myUserNumber, std::u16string& bids, std::u16string& sales);

// The text of a selected notice.
std::u16string AfcNoticeText(SAfcNoticeItem const& item, COBLeagueContext const& context, std::u16string const& bids,
                             std::u16string const& sales);

// A row: the notice's title (0) and its action button (1).
class PAFCNoticeListItem : public CInrCtrl {
public:
    enum : int { kTitle = 0, kAction = 1 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PAFCNoticeList : public TSelCtrl<SAfcNoticeItem> {
public:
    static constexpr int kRows = 7;
    PAFCNoticeList();
};

// The panel scrolls the selected notice's text (buttons 4 and 5, thumb 6)
// and pages the list (page control 8).
class PAFCLobbyNotice : public TScrollPane<TAutoPrevNextCtrl<PAFCNoticeList, CInrCtrl>> {
    using Base = TScrollPane<TAutoPrevNextCtrl<PAFCNoticeList, CInrCtrl>>;

public:
    enum : int { kTitle = 2, kText = 3, kUp = 4, kDown = 5, kThumb = 6, kList = 7, kPager = 8 };
    // The scroll controls show only for a longer text.
    static constexpr int kScrolledLines = 10;
    PAFCLobbyNotice();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void RefreshNotices();
    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return GetChild<CTxtCtrl>(kText); }
    bool IsHorizontal() override { return false; }
    std::u16string const& BidResults() const { return m_bids; }
    std::u16string const& SaleResults() const { return m_sales; }

private:
    std::u16string m_bids, m_sales;
};

// Forgets when the auction lists were last asked (tests).
void ResetAfcAuctionLimiter();
