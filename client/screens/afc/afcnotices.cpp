// The champions-league lobby's notice panel, its list and rows.
#include "client/screens/afc/afcnotices.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/rules/auctionrules.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/rooms/matchteamnotices.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <map>

namespace {

// Builds a shuffled list of notices from the league context and the match team's state, shows them
// as rows, and prints the selected one as marked-up text. The panel's refresh runs
// BuildAfcNotices, fills the list and selects its first row; a selection change runs AfcNoticeText
// on the current record. A row's button acts on its kind number, which also picks its title and
// text. Auction replies are parsed into two strings kept by the panel, and the notice of kind 12
// prints them. A time map shared by the whole process limits how often those auction lists are
// requested.
constexpr char16_t kAfnSeasonOverTitle[] = u"<font color='blue'>AFC 챔피언스리그</font> 시즌 <font color='red'> 종료!!</font>";
constexpr char16_t kAfnOutTitle[] = u"<font color='blue'>%s</font> 진출<font color='red'> 실패!!</font>";
constexpr char16_t kAfnCannotPlay[] = u"<font color='red'>다음 경기를 진행할 수 없습니다!!</font>\n";
constexpr char16_t kAfnInjured[] = u"팀에 부상당한 선수가 있습니다.";
constexpr char16_t kAfnCards[] = u"내 유니폼 카드/경매시장 정보 입니다.\n";
constexpr char16_t kAfnNextMatch[] = u"<font color='blue'>다음 경기를 진행하세요.</font>\n";
constexpr char16_t kAfnNewSeason[] = u"<font color='blue'>AFC 챔피언스리그</font> 새 시즌을 시작합니다.\n";
constexpr char16_t kAfnPcRoom[] = u"PC방 혜택";
constexpr char16_t kAfnCampOpponent[] = u"<font color='darkgray'>다음<font color='blue'> \"AFC 챔피언스리그\"</font> "
                                        u"전지훈련 상대는 <font color='green'> %s </font> 입니다.</font>";
constexpr char16_t kAfnCupOpponent[] = u"<font color='darkgray'>다음<font color='blue'> \"AFC 챔피언스리그\"</font> "
                                       u"경기 상대는 <font color='green'> %s </font> 입니다.</font>";
constexpr char16_t kAfnBidsHeader[] = u"<font color='green'>내 입찰 완료 목록</font>\n";
constexpr char16_t kAfnSalesHeader[] = u"<font color='green'>내 판매 완료 목록</font>\n";
// The remaining PC-room time, set off to the right of the welcome.
constexpr char16_t kAfnPcRoomTimeLeft[] = u"                                            %d시간 %d분 남음";
// The tips the next-match and new-season texts draw from: the first ones
// of their rows.
constexpr std::uint32_t kAfnNextMatchTips = 4, kAfnNewSeasonTips = 2;
constexpr char16_t kAfnNoMoreMatch[] = u"더 이상 경기를 진행 할 수 없습니다.\n다음 시즌 오픈 후 팀을 재 선택 해 주세요.";

std::u16string AfnWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The map lives in a function-local static, so the stored times outlast any single panel. Keys are
// std::string, so a lookup compares the characters and not the pointer.
std::map<std::string, DWORD>& AfnLimiter()
{
    static std::map<std::string, DWORD> last;
    return last;
}

// Due when nothing is stored or the interval has passed; a due check
// stores the time.
bool AfnIsDue(char const* key, DWORD now, DWORD interval)
{
    auto it = AfnLimiter().find(key);
    // The subtraction is unsigned and stays right when the millisecond counter wraps: stored
    // 0xFFFFFF00 and now 0x00000100 give 0x200, that is 512 ms.
    if (it != AfnLimiter().end() && now - it->second < interval)
        return false;
    // Only a due check gets here. A refused one leaves the old time in place, so frequent calls
    // cannot keep pushing the next due moment back.
    AfnLimiter()[key] = now;
    return true;
}

// The results come back through the three references, and more than one may be true for the same
// player. An injured player in slot code 36 is not reported as injured, but fatigue and warnings
// still count there. Fatigue of 80 and two warnings are already enough.
std::uint16_t AfnReasonOf(SNoticePlayer const& p, bool& injured, bool& tired, bool& red)
{
    injured = p.injuries > 0 && p.slotCode != 36;
    tired = p.fatigue >= 80;
    red = p.warnings >= 2;
    return 0;
}

} // namespace

// With the map empty, the next check of any key is due at once, whatever the interval.
void ResetAfcAuctionLimiter() { AfnLimiter().clear(); }

// Two records match when kind, tip and both player lists agree, in the same order. Players are
// compared by id alone; names and reasons play no part.
bool SameRecord(SAfcNoticeItem const& a, SAfcNoticeItem const& b)
{
    if (a.kind != b.kind || a.tip != b.tip || a.playerIds.GetCount() != b.playerIds.GetCount() ||
        a.notPlayable.size() != b.notPlayable.size())
        return false;
    // Only ib is tested against its end. The equal counts checked above are what keep ia in range.
    auto ia = a.playerIds.begin();
    for (auto ib = b.playerIds.begin(); ib != b.playerIds.end(); ++ia, ++ib)
        if (*ia != *ib)
            return false;
    for (std::size_t i = 0; i < a.notPlayable.size(); ++i)
        if (a.notPlayable[i].playerId != b.notPlayable[i].playerId)
            return false;
    return true;
}

// The order of the tests matters: a finished season wins over having no match ahead, and only when
// neither holds is the coming day named. That title takes day + 1, so a stored day of 2 asks for
// the name of day 3.
std::u16string AfcNoticeTitle(COBLeagueContext const& context)
{
    SAfcSeason const s = ReadAfcSeason(context);
    if (IsAFCSeasonOver(s))
        return LobbyText(kAfnSeasonOverTitle);
    if (HasNoAfcMatchAhead(context))
        return LobbyFormat(kAfnOutTitle, GetAFCStageName(s.stage, s.group, 0, true).c_str());
    return GetAFCStageName(s.stage, s.group, s.day + 1, s.inSeason);
}

std::u16string AfcNoticeKindTitle(int kind)
{
    switch (kind) {
    case 0: return LobbyText(kAfnPcRoom);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return LobbyText(kAfnCannotPlay);
    case 7: return LobbyText(kAfnInjured);
    case 12: return LobbyText(kAfnCards);
    case 13: return LobbyText(kAfnNextMatch);
    case 14: return LobbyText(kAfnNewSeason);
    // Kinds without a heading, such as 1 and the placeholder 17, get an empty string.
    default: return {};
    }
}

std::u16string AfcNextOpponentText(COBLeagueContext const& context)
{
    const std::int32_t other = AfcNextOpponent(context);
    COBPermanentData const* data = COBPermanentData::Published();
    // An opponent id of 0 means there is none. Callers get an empty string for that and for
    // unpublished static data, and must test for it before adding a line.
    if (!other || !data)
        return {};
    const std::u16string name = AfnWide(data->GetTeamName(other));
    // A non-zero state picks the match wording, zero the training camp wording. The name is held
    // in a local so that its c_str() stays valid during formatting.
    return LobbyFormat(context.m_afc.state ? kAfnCupOpponent : kAfnCampOpponent, name.c_str());
}

// Collects candidates in a fixed order, then draws them in random order. An empty team gives an
// empty result even if candidates were already collected, so the season notices depend on the team
// records too.
std::vector<SAfcNoticeItem> BuildAfcNotices(COBLeagueContext const& context, bool pcRoom)
{
    INoticeHost& h = GetNoticeHost();
    std::vector<SAfcNoticeItem> candidates;
    if (pcRoom) {
        candidates.emplace_back(0);
        candidates.emplace_back(1);
    }
    SAfcSeason const s = ReadAfcSeason(context);
    // Kinds 13 and 14 exclude each other: either a match is still ahead, or a new season may be
    // opened, or neither is listed.
    if (!IsAFCSeasonOver(s) && !HasNoAfcMatchAhead(context))
        candidates.emplace_back(13);
    else if (AfcNewSeasonAllowed(context))
        candidates.emplace_back(14);
    const std::vector<SNoticePlayer> team = h.MatchTeam();
    // Without the match team's records there is nothing to list.
    if (team.empty())
        return {};
    int failureKind = -1;
    // The codes do not map in numeric order: -3 gives kind 5, -4 gives 6 and -5 gives 4. Any other
    // result leaves failureKind at -1, meaning no failure notice.
    switch (h.ValidateLineup()) {
    case -1: failureKind = 2; break;
    case -2: failureKind = 3; break;
    case -3: failureKind = 5; break;
    case -4: failureKind = 6; break;
    case -5: failureKind = 4; break;
    default: break;
    }
    // Kind 17 is only a placeholder for a lineup without a failure; that record is never added to
    // the candidates, because adding it requires failureKind >= 0.
    SAfcNoticeItem failure(failureKind < 0 ? 17 : failureKind), injuries(7);
    for (SNoticePlayer const& p : team) {
        bool injured = false, tired = false, red = false;
        AfnReasonOf(p, injured, tired, red);
        // Injuries are gathered before the failure filter below, so the injury notice covers the
        // whole team, including players the failure notice skips. The slot limit of that filter
        // applies to kind 4 alone.
        if (injured)
            injuries.playerIds.AddTail(static_cast<long>(p.playerId));
        // A starting player who cannot play: only the starting slots count.
        if (failureKind < 0 || (failureKind == 4 && p.slotCode >= 32))
            continue;
        // A player is added once per condition that holds, so notPlayable and reasons stay
        // parallel by index. Someone injured with fatigue 85 fills two entries, the first with
        // kAfcInjured and the second with kAfcTired.
        for (auto [on, reason] : {std::pair {injured, kAfcInjured}, std::pair {tired, kAfcTired},
                                  std::pair {red, kAfcRedCard}})
            if (on) {
                failure.notPlayable.push_back(p);
                failure.reasons.push_back(reason);
            }
    }
    if (failureKind >= 0)
        candidates.push_back(failure);
    if (injuries.playerIds.GetCount() != 0)
        candidates.push_back(injuries);
    candidates.emplace_back(12);
    std::vector<SAfcNoticeItem> out;
    // Draws without replacement: each pass moves one candidate to the output, so every notice
    // appears exactly once and the loop ends. With four candidates the draws are made from 4, 3, 2
    // and then 1.
    while (!candidates.empty()) {
        const std::uint32_t pick = h.Random(static_cast<std::uint32_t>(candidates.size()));
        // A pick outside the range falls back to the first candidate, which keeps the index and
        // the erase valid.
        const std::size_t at = pick < candidates.size() ? pick : 0;
        out.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

// Parses one auction reply into the text of its kind. A false return leaves both strings as they
// were, so the caller need not redraw.
bool ReadAfcAuctionResults(CInPacket& in, std::uint32_t myUserNumber, std::u16string& bids, std::u16string& sales)
{
    const std::uint8_t kind = in.ReadU8();
    const std::uint8_t hasList = in.ReadU8();
    // These three fields are read only to move the position on to the record count; the reads must
    // stay in this order.
    in.ReadU32();
    in.ReadU32();
    in.ReadString();
    if (hasList == 0 || (kind != kAfcMyBids && kind != kAfcMySales))
        return false;
    // Each record is 44 bytes and its price 6 more.
    const std::uint32_t count = in.ReadBoundedCount(4, AuctionCardItem::kWireBytesWithPrice);
    std::vector<AuctionCardItem> records;
    records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        records.push_back(ReadAuctionCardItem(in));
    std::u16string& text = kind == kAfcMyBids ? bids : sales;
    // A reply replaces the earlier text of its own kind and leaves the other alone. If no finished
    // auction follows, the text stays empty and AfcNoticeText leaves out its header.
    text.clear();
    for (AuctionCardItem const& r : records) {
        // Auctions with time left are skipped, since the lists show finished ones only.
        if (r.remainingSeconds > 0)
            continue;
        // The grade is stored from zero: grade 0 is shown as +1.
        std::u16string line = LobbyFormat(u"+%d  %s  ", r.grade + 1,
                                          AfnWide(GetPlayerNameWithIcon(static_cast<int>(r.playerId))).c_str());
        const std::u16string price = AfnWide(FormatNumberWithCommas(static_cast<int>(r.currentBid)));
        if (kind == kAfcMyBids) {
            line += r.topBidderId == myUserNumber ? u"<font color='green'>낙찰자</font>" : u"<font color='red'>비낙찰자</font>";
            line += LobbyFormat(u"  <font color='red'>%s LP</font>\n", price.c_str());
        } else {
            // For a sale, a current bid of 0 counts as unsold; for a bid, the outcome depends on
            // whether the top bidder is this user.
            line += r.currentBid == 0 ? u"<font color='red'>유찰</font>" : u"<font color='green'>낙찰</font>";
            if (!price.empty())
                line += LobbyFormat(u"  <font color='red'>%s LP</font>\n", price.c_str());
        }
        text += line;
    }
    return true;
}

std::u16string AfcNoticeText(SAfcNoticeItem const& item, COBLeagueContext const& context, std::u16string const& bids,
                             std::u16string const& sales)
{
    INoticeHost& h = GetNoticeHost();
    std::u16string t;
    if (item.kind != 0)
        t = AfcNoticeKindTitle(item.kind) + u"\n";
    if (item.kind == 0) {
        if (h.IsPCRoomActive()) {
            // Room kind 2 takes its text from the host; the others use the tip number stored in
            // the record, so that text does not change between selections.
            t += AfnWide(h.PCRoomKind() == 2 ? h.PCRoomBenefitText() : NoticeTipText(0, item.tip));
            const std::int32_t left = h.PCRoomSecondsLeft();
            // Splits seconds into hours and minutes, dropping the rest: 5400 gives 5400 / 3600 = 1
            // and 5400 % 3600 / 60 = 30.
            if (left != 0 && h.IsKorea())
                t += LobbyFormat(kAfnPcRoomTimeLeft, left / 3600, left % 3600 / 60);
        }
    } else if (item.kind == 13) {
        const std::u16string next = AfcNextOpponentText(context);
        if (!next.empty())
            t += next + u"\n";
        // The tip is drawn each time the text is built, so selecting the same row again may show
        // another one.
        t += AfnWide(NoticeTipText(13, static_cast<int>(h.Random(kAfnNextMatchTips)))) + u"\n\n";
    } else if (item.kind == 14) {
        t += AfnWide(NoticeTipText(14, static_cast<int>(h.Random(kAfnNewSeasonTips)))) + u"\n\n";
    } else if (item.kind == 12) {
        if (!bids.empty())
            t += LobbyText(kAfnBidsHeader) + bids + u"\n\n";
        if (!sales.empty())
            t += LobbyText(kAfnSalesHeader) + sales;
    }
    for (std::size_t i = 0; i < item.notPlayable.size(); ++i) {
        std::u16string name;
        if (item.kind == 3 || item.kind == 4) {
            SNoticePlayer const& p = item.notPlayable[i];
            // The name carried by the record is preferred; the lookup by player id is used only
            // when that name is empty.
            name = p.nameWithIcon.GetLength() ? AfnWide(p.nameWithIcon)
                                              : AfnWide(GetPlayerNameWithIcon(static_cast<int>(p.playerId)));
            const std::uint16_t reason = i < item.reasons.size() ? item.reasons[i] : 0;
            name += reason == kAfcRedCard ? u" (레드카드)" : reason == kAfcInjured ? u" (부상)" : u" (피로도 누적)";
        }
        t += u"<font color='blue'>" + name + u"</font>\n";
    }
    return t;
}

// ---- rows and list

int PAFCNoticeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The integer must hold a CTRLDATA pointer, so it is turned back into that type first. The
    // dynamic_cast then yields null for records of another type, and the row is left as it was.
    auto* r = dynamic_cast<SAfcNoticeItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && r && r->kind >= 0 && r->kind <= 16) {
        SetPaneText(GetChildByIndex(kTitle), AfcNoticeKindTitle(r->kind));
        if (CPane* action = GetChildByIndex(kAction))
            action->Show(r->kind != 0 ? 1 : 0, 1);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PAFCNoticeListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only a path of exactly one element, the action button, is handled here; everything else goes
    // to the base class.
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kAction)
        return CInrCtrl::OnChildBtnClicked(id, param);
    SAfcNoticeItem const* r = GetItemData<SAfcNoticeItem>(this);
    std::shared_ptr<COBLeagueContext> context = GetMyLeagueContext();
    if (!r || !context)
        return 1;
    LogInfo("[PAFCNoticeList] action of kind %d", r->kind);
    switch (r->kind) {
    case 2:
    case 5: LobbyHost().ShowMessage(LobbyText(kAfnNoMoreMatch), 3); break;
    case 3:
    case 4:
    case 6:
    case 7: {
        // The team management opens on the first player the notice is about.
        bool (*about)(SNoticePlayer const&) = r->kind == 6   ? &IsKeeperUnavailable
                                              : r->kind == 7 ? &IsPlayerInjured
                                                             : &IsPlayerUnavailable;
        // The test is chosen before the screen changes, so the row's record is not needed after
        // the switch. If the switch yields another pane type or null, no player is selected.
        if (auto* screen = dynamic_cast<CAFCTeamMgmtPane*>(SwitchToAFCTeamMgmt()))
            screen->SelectFirstPlayerWhere(
                [about](INSTANTPLAYER const& p) { return about(NoticePlayerOf(p, ZXStringW())); });
        break;
    }
    case 12: LobbyHost().OpenScreen("card screen"); break;
    case 13:
        // The state is checked again at the click, because the league context may have changed
        // since the row was built. The same goes for the new season below.
        if (AfcActionOf(*context) == EAfcAction::Start && context->m_afc.id != 0)
            SendPacket(MakeAfcStart(*context), kAfcStartReply, kAfcReplyTimeoutMs);
        break;
    case 14:
        if (AfcNewSeasonAllowed(*context)) {
            CSendPacket p(kAfcNewSeasonMessage);
            p.WriteU8(1);
            SendPacket(p, kAfcGroupSelectMessage, kAfcReplyTimeoutMs);
        }
        break;
    default: break;
    }
    return 1;
}

PAFCNoticeList::PAFCNoticeList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PAFCNoticeListItem>, SStaticID {r});
}

// ---- panel

PAFCLobbyNotice::PAFCLobbyNotice()
{
    RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {kThumb});
    RegisterChildCreator(&NewPane<PAFCNoticeList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

void PAFCLobbyNotice::OnUpdate()
{
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    CTxtCtrl* text = GetContent();
    if (text)
        text->SetLineRange({0, 0});
    // The scroll controls appear only when there are more lines than kScrolledLines; a text of
    // exactly that many hides them.
    const bool scrolls = text && static_cast<int>(text->Lines().size()) > kScrolledLines;
    for (int c : {kUp, kDown, kThumb})
        if (CPane* p = GetChildByIndex(c))
            p->Show(scrolls ? 1 : 0, 0);
    PlaceThumb();
    Base::OnUpdate();
}

int PAFCLobbyNotice::OnInitialUpdate()
{
    // One key covers both requests, so bids and sales are asked for as a pair. Opening the panel
    // again within the interval sends neither.
    if (AfnIsDue("PAFCNotice", LobbyHost().Milliseconds(), kAfcAuctionIntervalMs))
        for (std::uint8_t kind : {kAfcMyBids, kAfcMySales}) {
            CSendPacket p(kAfcAuctionRequest);
            p.WriteU8(kind);
            p.WriteU8(0);
            LobbyHost().Send(p);
        }
    if (std::shared_ptr<COBLeagueContext> context = GetMyLeagueContext())
        SetPaneText(GetChildByIndex(kTitle), AfcNoticeTitle(*context));
    RefreshNotices();
    return Base::OnInitialUpdate();
}

// Rebuilds the whole list. The text is cleared first, even when the list or context is absent and
// nothing else happens. As the build shuffles, every refresh may change the row order and
// therefore which notice is selected.
void PAFCLobbyNotice::RefreshNotices()
{
    SetPaneText(GetChildByIndex(kText), u"");
    auto* list = GetChild<PAFCNoticeList>(kList);
    std::shared_ptr<COBLeagueContext> context = GetMyLeagueContext();
    if (!list || !context)
        return;
    list->Items().RemoveAll();
    // Each record is copied to the heap for the list to hold, because the built vector lasts only
    // as long as this loop.
    for (SAfcNoticeItem const& n : BuildAfcNotices(*context, LobbyHost().IsPCRoom()))
        list->Items().Add(ZRef<SAfcNoticeItem>(new SAfcNoticeItem(n)));
    list->RefreshItems(1);
    if (list->ItemCount() > 0)
        if (CPane* row = list->GetChildByIndex(0))
            list->SetSelection(row, 1, 0);
    LogInfo("[PAFCLobbyNotice] %d notices", list->ItemCount());
    UpdateAll();
}

int PAFCLobbyNotice::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    // Only the first path element is compared, so a deeper id beneath the list is accepted as
    // well. The text then comes from the list's current record, not from the id.
    if (!id || CPaneID::Length(id) < 1 || CPaneID::GetIndex(id, 0) != kList)
        return 0;
    auto* list = GetChild<PAFCNoticeList>(kList);
    std::shared_ptr<COBLeagueContext> context = GetMyLeagueContext();
    if (!list || !context)
        return 0;
    SetPaneText(GetChildByIndex(kText), AfcNoticeText(list->Current(), *context, m_bids, m_sales));
    LogInfo("[PAFCLobbyNotice] notice of kind %d shown", list->Current().kind);
    UpdateAll();
    return 0;
}

int PAFCLobbyNotice::OnPacket(int type, CInPacket& packet)
{
    // The position is saved because the base class may read from the packet before declining it.
    // Without the rewind below, parsing would start in the middle of the data.
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == kAfcAuctionReply) {
        // Bids and sales arrive in separate replies, so each one updates a single string and the
        // rebuilt list works with both.
        if (ReadAfcAuctionResults(packet, LobbyHost().MyUserNumber(), m_bids, m_sales))
            RefreshNotices();
    } else if (type == 116) {
        RefreshNotices();
    } else if (type == 195) {
        packet.ReadU8();
        RefreshNotices();
    }
    return 0;
}
