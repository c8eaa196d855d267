// The card, bingo, deck, club, notice and fellowship handlers on arbitrary
// message fields: each reads or throws ZException, never past its bytes,
// and the models they fill stay usable.
#include "client/core/framework/zexception.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/rules/decksystem.h"
#include "client/net/packet.h"
#include "client/handlers/cardmessages.h"
#include "client/handlers/clubmessages.h"
#include "client/handlers/deckmessages.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/handlers/noticemessages.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// Agrees to every question and names one fixed nation, so handlers go on past a question, and code
// that depends on the nation takes the same branch in each run.
struct QuietCards : ICardMessageUi
{
    void ShowMessage(const std::u16string&) override {}
    void ShowModelessMessage(const std::u16string&) override {}
    bool AskTwoButtons(const std::u16string&, const std::u16string&, const std::u16string&) override { return true; }
    void OpenDialog(const SDialogRequest&) override {}
    void Send(const CSendPacket&) override {}
    int NationCode() override { return kExtendedRandomLPNation; }
    void ShowBingoPage() override {}
};
struct QuietDecks : IDeckMessageUi
{
    void ShowMessage(const std::u16string&) override {}
    void ShowMysteryDeckPopup(std::uint32_t) override {}
};
// Every feature is on, because the chat handler, for one, returns without reading its message when
// its feature is off. The own user number is 1, so a field with that value leads to the code for
// the user himself. Free data is never found and the times are all zero, which the club code has
// to cope with.
struct QuietClubs : IClubMessageUi
{
    void Send(const CSendPacket&) override {}
    void RefreshMainBar() override {}
    void RefreshClubScreen() override {}
    bool IsFeatureOn(int) override { return true; }
    std::uint32_t OwnUserNumber() override { return 1; }
    SYSTEMTIME LocalTime() override { return {}; }
    const FreeData* FindFreeData(std::int32_t) override { return nullptr; }
    void ShowMessage(const std::u16string&) override {}
    void ShowModelessMessage(const std::u16string&) override {}
    SYSTEMTIME ServerTime() override { return {}; }
    void SetServerTime(const SYSTEMTIME&) override {}
    void SwitchToClub() override {}
    void RefreshAllPanes() override {}
    void RefreshTourPanes() override {}
    void ShowTourRoomList(const ZList<Club::SClubLeagueTourRoom>&) override {}
    bool CloseFindMatchDialog() override { return true; }
    void StoreFreeData(const FreeData&) override {}
    void SendAwaiting(CPane*, const CSendPacket&, int, int) override {}
    void Tell(const std::u16string&) override {}
    bool Ask(const std::u16string&) override { return true; }
    SYSTEMTIME ServerClock() override { return {}; }
    std::uint32_t CurrentChannel() override { return 1; }
    // Joining or moving to a tour room ends here, so a run neither builds a request nor leaves an
    // invitation behind.
    void JoinTourRoom(const Club::SClubLeagueTourRoom&, const std::u16string&) override {}
    void MoveToTourRoom(const Club::SClubLeagueTourRoom&, const std::u16string&) override {}
    std::u16string TourStageName(std::int32_t) override { return u"stage"; }
};
struct QuietNotices : INoticeMessageUi
{
    void ShowMessage(const std::u16string&) override {}
    void ShowMatchText(const std::u16string&, std::uint32_t) override {}
    void ShowMatchChatLine(const std::u16string&, const std::u16string&) override {}
    void RefreshMainBar() override {}
    void ShowBigSpeakerResult(const std::u16string&) override {}
    void CloseTopBigSpeaker() override {}
    void ShowBigSpeakerLine(const std::u16string&) override {}
    std::uint32_t OwnUserNumber() override { return 1; }
    std::uint32_t OwnAccountId() override { return 1; }
};
// No match is ever running, and the own account and user are both 1, so small field values reach
// the code for the own user.
struct QuietFellowship : IFellowshipMessageUi
{
    void ShowMessage(const std::u16string&) override {}
    bool IsMatchRunning() override { return false; }
    void ShowMatchText(const std::u16string&, std::uint32_t) override {}
    void Send(const CSendPacket&) override {}
    std::uint32_t OwnAccountId() override { return 1; }
    std::uint32_t OwnUserNumber() override { return 1; }
    std::u16string OwnNickname() override { return u"me"; }
    // Returning true promises that both outputs are filled, so they are set to 1 before the
    // return.
    bool FindBuffItem(std::uint32_t, std::int32_t& m, std::int32_t& h) override
    {
        m = 1;
        h = 1;
        return true;
    }
};

} // namespace

// Runs one handler per input: the first byte picks it and the rest is the message body. Afterwards
// the limits of the models are checked and their reading operations are called on whatever is
// stored. The club and fellowship models are single instances that live across inputs, so later
// messages meet what earlier ones left, and a failure can depend on the inputs before it.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // Static, because the setters below hand out pointers that are still in use after this call
    // returns.
    static QuietCards cards;
    static QuietDecks decks;
    static QuietClubs clubs;
    static QuietNotices notices;
    static QuietFellowship fellowship;
    static CDeckSystemBase deckModel;
    SetCardMessageUi(&cards);
    SetDeckMessageUi(&decks);
    SetClubMessageUi(&clubs);
    SetNoticeMessageUi(&notices);
    SetFellowshipMessageUi(&fellowship);
    // Without a first byte there is no handler to choose, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    // The position in this table is what the first byte means. Adding, removing or moving an entry
    // makes stored inputs reach other handlers.
    static int (*const handlers[])(CInPacket&) = {
        OnRandomLP,          OnTreasureChest,        OnRandomItemResult,     OnAuctionFinished,
        OnBingoBoards,       OnServerPopupText,      OnBingoCardOffer,       OnBingoComplete,
        OnBuyItemResult,     OnGiftItemResult,       OnBillingBuyResult,     OnBillingGiftResult,
        OnOpenMysteryDeck,   OnDecksCombined,        OnDeckReplaced,         OnDeckRemoved,
        OnClubChat,          OnClubServerConnect,    OnClubList,             OnClubMemberList,
        OnClubMemberUpdate,  OnMyClubInfo,           OnClubLeaveResult,      OnClubIntroChanged,
        OnClubMarkChanged,   OnClubSettingChanged,   OnClubNoticeChanged,    OnClubInviteResult,
        OnClubNotify,        OnClubNotifyInMatch,    OnClubMessage,          OnClubCommentDeleted,
        OnClubInfoUpdate,    OnClubJoinAnswer,       OnClubDissolved,        OnClubExpelled,
        OnClubLeagueRecord,  OnClubLeagueOpened,     OnClubLeagueEntry,      OnClubLeagueMatch,
        OnClubLeagueScores,  OnClubLeagueRecordUpdate, OnClubChatState,      OnMyClubTourRoomList,
        OnClubLeagueTourRooms, OnClubMemberStates,   OnMatchNotice,
        OnServerMessage,     OnBigSpeaker,           OnBigSpeakerInMatch,    OnManagerIntro,
        OnChatEvent,         OnFellowshipReply,      OnFellowshipReplyInMatch, OnFellowshipMatchResult,
        OnFellowshipBuff};
    // The payload has no message id in front, so the handler starts at the body, as it does in
    // normal use. An input of one byte gives an empty body.
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        // The remainder keeps the index inside the table whatever the byte is. With 56 entries,
        // both 16 and 72 pick OnClubChat. A ZException is the expected end of a body that is too
        // short; any other exception leaves the function and stops the fuzzer.
        handlers[data[0] % (sizeof handlers / sizeof handlers[0])](in);
        // The handler read its message whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    // The models stay bounded across runs.
    CClubManager_Client* club = CClubManager_Client::GetInstance();
    // The trap ends the process, which makes the fuzzer keep the input. The limit has to hold
    // after each input, since chat lines pile up over many of them.
    if (club->ChatLines().size() > static_cast<std::size_t>(CClubManager_Client::kMaxChatLines))
        __builtin_trap();
    if (CFellowshipClient::GetInstance()->PendingChat().size() > CFellowshipClient::kMaxPendingChat)
        __builtin_trap();
    // The reading operations over whatever the messages left.
    if (club->CountDazuriMembers() > club->CountActiveMembers() ||
        static_cast<std::size_t>(club->CountActiveMembers()) > club->Members().GetCount())
        __builtin_trap();
    // Two links that have to hold after any message: the cursor for list 1 equals the number of
    // ids in list 0, and the notice filter uses no more than its low 12 bits.
    if (club->GetListCursor(1) != club->ClubIds(0).size() || club->GetNoticeFilter() > 0xFFFu)
        __builtin_trap();
    // Valid kinds are 0 to 9, so the last round asks for one past the range.
    for (int kind = 0; kind < 11; ++kind)
        if (const Club::SClubLeagueTourRoom* room = club->FindLeagueTourRoom(kind)) {
            // The kind is tested first because it indexes the limit table; with the tests swapped,
            // a bad kind would read outside it. A room that is found must also have a place left,
            // so its users stay below the limit and do not equal it.
            if (room->kind >= 10 ||
                room->users >= static_cast<std::uint32_t>(CClubManager_Client::kTourRoomLimits[room->kind]))
                __builtin_trap();
            club->EnterLeagueTourRoom(*room);
        }
    for (int which = 0; which < 2; ++which) {
        const Club::SClubLeague& league = club->League(which);
        // Ranking may reorder the entries but must not lose or repeat any, so the sizes have to
        // agree.
        if (RankedStandings(league).size() != league.entries.GetCount())
            __builtin_trap();
        // The results are not used. These calls are made so that names, numbers and records taken
        // from arbitrary messages pass through the code that reads them.
        club->GetChampionText(league);
        club->GetTopScorerText(league);
        club->RequestLeagueResult(nullptr, league);
    }
    club->GetTopLevelMemberName();
    club->GetTopSquadMemberName();
    // The text may grow by a limited number of marks, so its length has a fixed bound however many
    // messages came before.
    if (club->GetTourPlaceText().size() > 6 + CClubManager_Client::kMaxTourPlaceMarks)
        __builtin_trap();
    // Members add up over the inputs, so a large list is dropped here to keep memory and the time
    // per input from growing without end.
    if (club->Members().GetCount() > 10000)
        club->Reset(false, false);
    return 0;
}
