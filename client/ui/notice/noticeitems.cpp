// The notice items: list build, texts and actions.
#include "client/ui/notice/noticeitems.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/zutil.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"

#include <algorithm>

namespace {

// Not owned. While it is null, GetNoticeHost answers with a fallback object.
INoticeHost* g_host = nullptr;

ZXStringW C(std::uint32_t colour) { return ColorToNameW(colour); }

// A translated literal used as a format.
template <class... A>
ZXStringW L(const char16_t* text, const A&... args)
{
    // The texts passed here are formats, so a literal per cent sign in them is written twice, as
    // in the 40%% of the PC-room text.
    return FormatLocalized(text, args...);
}

// Makes one coloured row. The trailing newline lets callers join rows by plain appending.
ZXStringW Wrapped(std::uint32_t colour, const ZXStringW& line)
{
    return L(u"<font color='%s'>%s</font>\n", C(colour), line);
}

// Number of tips for each kind, indexed by kind 0 to 16. HasNoticeTip checks entries against it
// and NoticeTipText then indexes its tables without a further test, so a count must not exceed the
// tips its case can serve. Kinds 15 and 16 have none.
constexpr int kTipCounts[kNoticeKinds] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 3, 6, 2, 0, 0};

SLocalizedText g_nextMatchTips[kNextMatchTips] = {
    {u"다음 경기를 성공적으로 진행해 팀을 리그 우승으로 이끄십시오.\n리그에서 우승하면 [내 정보]창의 걸어온 길에 발자취가 남습니다."},
    {u"경기 후 받은 유니폼카드로 선수의 능력에 힘을 실어주세요."},
    {u"경기 후 받은 감독 경험치로 감독 레벨업하고, 다양한 아이템 선물도 받으세요."},
    {u"경기 후 받은 LP는 트레이드, 재계약, 유니폼카드, 아이템 구입 등에 사용할 수 있습니다."},
    {u"리그경기를 계속 진행해서 한 시즌을 완료하시면 유니폼카드를 아이템으로 교환할 수 있는 빙고카드가 지급됩니다."},
    {u"팀포인트가 쌓이면 원하시는 팀으로 언제든지 변경할 수 있습니다.\n팀포인트는 한 경기를 완료할 때마다 하나씩 주어집니다."},
    {u"경기 후 받은 선수 경험치로 선수 레벨업하고, 스탯포인트를 이용해 선수의 능력을 향상시키세요."},
};
// Declared after the array, so at program end it is destroyed first, while the array still exists.
// The other release objects follow the same order.
CLocalizedTextRelease const g_nextMatchRelease(g_nextMatchTips);
SLocalizedText g_uniformTips[kUniformCardTips] = {
    {u"유니폼 카드는 경매 시장에 등록 하여 판매 할 수 있습니다."},
    {u"유니폼 카드는 선수의 능력치를 높여 줍니다."},
    {u"유니폼 카드는 빙고 카드를 완성 시킬 수 있습니다."},
};
CLocalizedTextRelease const g_uniformRelease(g_uniformTips);
// The order is that of the host's evaluation bytes: byte i belongs to category i in
// BuildRelativeRankLines.
SLocalizedText g_categories[5] = {{u"리그 승률"}, {u"팀 득점"}, {u"팀 실점"}, {u"선수 개인 득점"}, {u"평균 평점"}};
CLocalizedTextRelease const g_categoriesRelease(g_categories);
// Indexed by a grade digit from 0 to 6; a larger digit must be refused before the lookup.
constexpr const char16_t* kGrades[7] = {u"-", u"C", u"B", u"A", u"S", u"SS", u"SSS"};

const char16_t kCannotPlayTitle[] = u"<font color='%s'>다음 경기를 진행할 수 없습니다!!</font>";

// Kinds 2 to 6 share their title; the description takes the colour as
// often as its text names it.
class CNoticeCanNotPlayable : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override { return L(kCannotPlayTitle, C(c)); }
    std::vector<SNoticePlayer> notPlayable;
};

// The line-up notices' "Go": the trade screen (kinds 2 and 5) or team
// management with the first player the test picks (3, 4, 6).
void GoToTrade()
{
    // Only two screens react. The league screen switches to the trade view, while the champions
    // lobby just shows a message saying to choose a team again next season.
    INoticeHost& h = GetNoticeHost();
    switch (h.MainScreen()) {
    case ENoticeScreen::LeaguePlay:
        h.SwitchToTrade();
        break;
    case ENoticeScreen::ChampionsLobby:
        h.ShowMessage(L(u"더 이상 경기를 진행 할 수 없습니다.\n다음 시즌 오픈 후 팀을 재 선택 해 주세요."), 3);
        break;
    default:
        break;
    }
}
// The pick is used only in the champions lobby, where it is handed to team management. The league
// screen opens the formation and ignores it.
void GoToTeam(bool (*pick)(const SNoticePlayer&))
{
    INoticeHost& h = GetNoticeHost();
    switch (h.MainScreen()) {
    case ENoticeScreen::LeaguePlay:
        h.OpenLeagueFormation();
        break;
    case ENoticeScreen::ChampionsLobby:
        h.OpenTeamManagement(pick);
        break;
    default:
        break;
    }
}
// Unlike GoToTeam, this does nothing in the champions lobby, because the notices that use it have
// no action there.
void GoToFormation()
{
    INoticeHost& h = GetNoticeHost();
    if (h.MainScreen() == ENoticeScreen::LeaguePlay)
        h.OpenLeagueFormation();
}

// The PC-room welcome (normal and in the promotion window); both colours
// are the caller's.
constexpr char16_t kPcRoomNormal[] =
    u"\n\n\n<img>common\\pc1.tga</img>에 오신 것을 환영합니다!\n\n\n<font color='%s'>접속시간에 따라서,\n\t경매수수료 40%%할인쿠폰 지급\n\t레인보우카드 지급\n\tLP캡슐코인 지급\n\tLP 보너스 혜택 증가(100%%부터 최대 200%%)\n경매수수료 10%% 기본 할인\n매 11경기마다 오렌지색 유니폼 카드 1장 지급\n매 1경기마다 빨간색 유니폼 카드 1장 지급</font>\n<font color='%s'>LP 지급 아이템 구매 시 LP 10%% 추가 지급\n컨디션업 드링크 하루 5개 지급\n에너지 드링크 하루 5개 지급\n구급상자 하루 5개 지급\n경매수수료 40%%할인쿠폰 하루 3개 지급\n감독 경험치 +20%%, 선수 경험치 +20%% 추가 지급\n멀티플레이 리그팀 선택시 기본 체력 100%%\n스타포인트 소진 없음\nPC방 전용감독</font>";
constexpr char16_t kPcRoomPromotion[] =
    u"\n\n\n<img>common\\pc1.tga</img>에 오신 것을 환영합니다!\n\n\n<font color='%s'>접속시간에 따라서,\n\t경매수수료 40%%할인쿠폰 지급\n\t레인보우카드 지급\n\tLP캡슐코인 지급\n\tLP 보너스 혜택 증가(100%%부터 최대 200%%)\n경매수수료 10%% 기본 할인\n매 11경기마다 오렌지색 유니폼 카드 1장 지급\n매 1경기마다 빨간색 유니폼 카드 1장 지급</font>\n<font color='%s'>LP 지급 아이템 구매 시 LP 10%% 추가 지급\n컨디션업 드링크 하루 10개 지급\n에너지 드링크 하루 10개 지급\n구급상자 하루 10개 지급\n경매수수료 40%%할인쿠폰 하루 3개 지급\n감독 경험치 +40%%, 선수 경험치 +20%% 추가 지급\n멀티플레이 리그팀 선택시 기본 체력 100%%\n스타포인트 소진 없음\nPC방 전용감독</font>";

// PC-room welcome, with no Go button. The texts are built from the host's state on each call, so
// they follow changes made after the list was built.
class CNoticePCBang : public CNoticeItemBase
{
public:
    bool HasGoButton() override { return false; }
    ZXStringW GetTitle(std::uint32_t c) override
    {
        return L(u"<font color=%s>전용 구장 PC방</font>에 오신 것을 환영합니다.\n", C(c));
    }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        INoticeHost& h = GetNoticeHost();
        // Room kind 2 brings its own benefit text from the host, used without the caller's colour.
        // Other kinds get one of the two fixed texts, chosen by the promotion window.
        ZXStringW d = h.PCRoomKind() == 2 ? h.PCRoomBenefitText()
                                          : L(h.InPromotionWindow() ? kPcRoomPromotion : kPcRoomNormal, C(c), C(c));
        const std::int32_t s = h.PCRoomSecondsLeft();
        // The remaining time is added only in Korea and only when it isn't zero. For example, 5400
        // seconds give 1 hour and 5400 % 3600 / 60 = 30 minutes.
        if (s != 0 && h.IsKorea())
            d += L(u"\n%d시간 %d분 남음", s / 3600, s % 3600 / 60);
        return d;
    }
};

class CNoticePCBangBooster : public CNoticeItemBase
{
public:
    bool HasGoButton() override { return false; }
    ZXStringW GetTitle(std::uint32_t c) override
    {
        // Yellow and white take the "in effect" wording without asking the host. For other colours
        // the host decides, and the blue or orange is then fixed in the text itself.
        if (c == kNoticeYellow || c == kNoticeWhite)
            return L(u"<font color='%s'>전용 구장 부스터 카드</font>효과를 받고 있습니다.", C(c));
        if (GetNoticeHost().IsBoosterActive())
            return L(u"<font color='blue'>전용 구장 부스터 카드</font>효과를 받고 있습니다.");
        return L(u"<font color='orange'>전용 구장 부스터 카드</font>가 등록되지 않았습니다.");
    }
    ZXStringW GetDescription(std::uint32_t) override
    {
        INoticeHost& h = GetNoticeHost();
        const bool promotion = h.InPromotionWindow();
        // A negative remainder counts as run out, so it selects the same pictures as zero.
        const std::int32_t s = std::max<std::int32_t>(0, h.BoosterSecondsLeft());
        if (s == 0)
            return promotion ? ZXStringW(u"\n\n\n\n\n<img>common\\pc26_promotion.tga</img>")
                             : ZXStringW(u"\n\n\n\n\n<img>common\\pc26.tga</img>");
        ZXStringW d = promotion ? ZXStringW(u"\n\n\n\n\n<img>common\\pc27_promotion.tga</img>")
                                : ZXStringW(u"\n\n\n\n\n<img>common\\pc27.tga</img>");
        d += u"\n\n\n\n\n";
        // Whole minutes, rounded down: 125 seconds show as 2 minutes. Below 60 the division would
        // give 0, so a "less than a minute" text takes over. The 68 spaces push the line to the
        // right, beside the picture.
        if (s >= 60)
            d += L((std::u16string(68, u' ') + u"남은시간: %d분 남음").c_str(), s / 60);
        else
            d += L((std::u16string(68, u' ') + u"남은시간: 1분 미만").c_str());
        return d;
    }
};

// The line-up failures' descriptions; each %s is a highlight colour.
constexpr char16_t kUnder17Text[] =
    u"보유선수가 <font color='%s'> 17명 이상</font>이어야 경기 가능합니다.\n이 상태로는 다음 경기를 진행할 수 없으니 <font color='%s'> 선수이적 시장</font>에서 선수를 영입해야 합니다.";
// These failure texts serve both the notice classes and NoticeTipText. Each caller must pass as
// many colours as the text has %s: two in this one, three in the goalkeeper texts.
constexpr char16_t kNotEnoughPlayableText[] =
    u"경기에 뛸 수 있는 선수가 <font color='%s'> 16명 이상</font>이어야 합니다.\n이 상태로는 다음 경기를 진행할 수 없습니다. 경기를 계속하려면 <font color='%s'> 팀관리</font>로 이동해 부상 선수를 치료하고 체력이 낮은 선수를 회복해주세요.";
constexpr char16_t kNotEnoughStartingText[] =
    u"<font color='%s'> 주전 선수 중</font> 경기에 뛸 수 없는 선수가 있습니다.\n이 상태로는 다음 경기를 진행할 수 없습니다.\n경기를 계속하려면 <font color='%s'> 팀관리</font>로 이동해 주전 선수를 다시 선택 해 주세요.";
constexpr char16_t kNoGoalkeeperText[] =
    u"정상적인 게임 진행을 위해선\n<font color='%s'>골키퍼</font>를 영입해야 합니다.\n<font color='%s'>이적 시장</font>을 통해서 선수를 영입하거나\n원하는 선수의  <font color='%s'>유니폼 카드</font>를 구입해서\n선수로 전환하시기 바랍니다.";
constexpr char16_t kGoalkeepersOutText[] =
    u"보유 중인 <font color='%s'>골키퍼</font>가 모두 부상이거나 체력 부족 혹은 경고 누적으로 경기를 뛸 수 없습니다.\n이 상태로는 다음 경기를 진행할 수 없습니다. <font color='%s'>팀관리</font>로 이동해 골키퍼의 체력을 회복, 부상을 치료하거나 <font color='%s'>트레이드 시장</font>에서 다른 골키퍼를 영입해야 합니다.";

class CNoticeUnder17 : public CNoticeCanNotPlayable
{
public:
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(kUnder17Text,
                 C(c), C(c)) +
               u"\n\n";
    }
    // Too few players can only be cured by signing more, so Go leads to the trade screen rather
    // than to team management.
    void OnGo(CPane*) override { GoToTrade(); }
};

class CNoticeNotEnoughPlayable : public CNoticeCanNotPlayable
{
public:
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(kNotEnoughPlayableText,
                 C(c), C(c)) +
               u"\n\n";
    }
    void OnGo(CPane*) override { GoToTeam(IsPlayerUnavailable); }
};

class CNoticeNotEnoughStarting : public CNoticeCanNotPlayable
{
public:
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(kNotEnoughStartingText,
                 C(c), C(c)) +
               u"\n\n";
    }
    // Uses the same test as the kind for too few playable players. It knows nothing of the
    // starting line-up, so the player picked may be a reserve.
    void OnGo(CPane*) override { GoToTeam(IsPlayerUnavailable); }
};

class CNoticeNoGK : public CNoticeCanNotPlayable
{
public:
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(kNoGoalkeeperText,
                 C(c), C(c), C(c)) +
               u"\n\n";
    }
    void OnGo(CPane*) override { GoToTrade(); }
};

class CNoticeGKInjury : public CNoticeCanNotPlayable
{
public:
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(kGoalkeepersOutText,
                 C(c), C(c), C(c)) +
               u"\n\n";
    }
    // Narrows the pick to goalkeepers, since an unavailable outfield player is not what blocks the
    // match here.
    void OnGo(CPane*) override { GoToTeam(IsKeeperUnavailable); }
};

class CNoticeInjury : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t) override { return L(u"팀에 부상당한 선수가 있습니다."); }
    ZXStringW GetDescription(std::uint32_t) override { return L(u"팀관리에서 부상 선수를 치료해주세요.") + u"\n\n"; }
    void OnGo(CPane*) override { GoToTeam(IsPlayerInjured); }
};

class CNoticeContractRenewal : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override
    {
        return L(u"팀에 <font color='%s'>계약기간이 곧 만료되는 선수</font>가 있습니다.", C(c));
    }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        ZXStringW d = L(u"팀관리에서 계약기간이 곧 만료되는 선수들을 재계약해 주세요.") + u"\n\n";
        // Walks the same team with the same test as BuildNoticeItems, so the rows name the players
        // that caused the notice. An empty walk leaves just the opening sentence.
        for (const SNoticePlayer& p : GetNoticeHost().MatchTeam()) {
            if (!IsContractEnding(p))
                continue;
            if (p.nameWithIcon.IsEmpty())
                break; // no league-context entry: the walk stops
            // The count is padded to two digits, so 5 matches left appear as 05.
            d += Wrapped(c, L(u"%s (남은경기:%02d)", p.nameWithIcon, p.matchesLeft));
        }
        return d;
    }
    void OnGo(CPane*) override { GoToFormation(); }
};

class CNoticePointsLeft : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override
    {
        return L(u"선수의<font color='%s'> 스탯포인트</font>를 찍어서 능력치를 올려주세요.", C(c));
    }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        ZXStringW d = L(u"팀관리에서 레벨업한 선수가 받은 스탯포인트를 배분해주세요.") + u"\n\n";
        for (const SNoticePlayer& p : GetNoticeHost().MatchTeam()) {
            if (!HasStatPointsLeft(p))
                continue;
            // As with the contract rows, a player without a name ends the walk instead of being
            // skipped, so later players aren't listed either.
            if (p.nameWithIcon.IsEmpty())
                break;
            d += Wrapped(c, L(u"%s (포인트:%02d)", p.nameWithIcon, p.statPoints));
        }
        return d;
    }
    void OnGo(CPane*) override { GoToFormation(); }
};

class CNoticeTradeMarket : public CNoticeItemBase
{
public:
    // An agent is listed if it scores at least 1500 or is among the best three.
    static constexpr int kListedScore = 1500, kAlwaysListed = 3;
    ZXStringW GetTitle(std::uint32_t) override { return L(u"선수이적시장 정보입니다."); }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        INoticeHost& h = GetNoticeHost();
        ZXStringW d = L(u"선수이적시장에 가서 자유 계약 선수들을 확인하고 영입해보세요.") + u"\n\n";
        std::vector<SFreeAgent> agents = h.FreeAgents();
        // The stable sort keeps agents of equal score in the host's order. It works on a local
        // copy, and the descending order is what allows the loop below to stop at the first
        // refusal.
        std::stable_sort(agents.begin(), agents.end(), [](const SFreeAgent& a, const SFreeAgent& b) { return a.score > b.score; });
        int listed = 0;
        for (const SFreeAgent& a : agents) {
            // Scores 1700, 1600, 1550, 1520, 1400 list four agents: the fourth passes by its
            // score, and 1400 fails both tests. Scores 1600, 1400, 1300, 1200 list three, because
            // the first three pass whatever they score.
            if (!(a.score >= kListedScore || listed < kAlwaysListed))
                break;
            // Counted before the name is looked up, so an agent without a name still uses up one
            // of the three guaranteed rows.
            ++listed;
            const ZXStringW name = h.PlayerDisplayName(a.playerId);
            if (name.IsEmpty())
                continue;
            d += Wrapped(c, L(u"(%s)  %s (%d)", h.PositionName(a.position), name, a.score));
        }
        return d;
    }
    void OnGo(CPane*) override { GetNoticeHost().SwitchToTrade(); }
};

class CNoticeNextMatch : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override { return L(u"<font color='%s'>다음 경기를 진행하세요.</font>", C(c)); }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        INoticeHost& h = GetNoticeHost();
        ZXStringW d;
        // Without a league context, or once the season is over, no opponent is named and only the
        // tip appears.
        if (h.HasLeagueContext() && !h.IsSeasonOver()) {
            if (std::optional<SNextMatch> m = h.NextMatch()) {
                // Kind 1 is the cup line, which needs no standing. Any other kind gets the league
                // line, and only if the opponent's standing is known; otherwise the line stays
                // blank.
                if (m->kind == 1)
                    d = L(u"다음<font color='%s'> \"컵\"</font> 경기 상대는 <font color='%s'> %s (%s)</font> 입니다.", C(c), C(c),
                          m->opponentName, m->opponentLeague);
                else if (m->hasStanding)
                    d = L(u"다음<font color='%s'> \"리그\"</font> 경기 상대는 <font color='%s'> %s</font>(%d위 %d점 <font color='%s'> %d-%d-%d</font>) 입니다.",
                          C(c), C(c), m->opponentName, m->rank, 3 * m->wins + m->draws, C(c), m->wins, m->draws, m->losses);
            }
        }
        // Added whether or not an opponent was named, so the tip stays apart from what is above
        // it.
        d += u"\n";
        d += u"\n\n";
        if (tip >= 0 && tip < kNextMatchTips)
            d += g_nextMatchTips[tip].Get();
        return d;
    }
    void OnGo(CPane* pane) override
    {
        INoticeHost& h = GetNoticeHost();
        // A result of 0 from the invite check ends the action before anything is sent.
        if (h.CheckPendingInvites() == 0)
            return;
        const std::optional<SNextMatch> m = h.NextMatch();
        // Needs a next match with a first number that isn't negative, and a pane to send on behalf
        // of. The match is asked for afresh, as it may have changed since the text was built.
        if (!m || m->a < 0 || !pane)
            return;
        CSendPacket p(84);
        // The order and widths of these writes are the message format: three 16-bit values, then
        // one 8-bit kind, 7 bytes in all. They can't be changed on this side alone.
        p.WriteU16(static_cast<std::uint16_t>(m->a));
        p.WriteU16(static_cast<std::uint16_t>(m->b));
        p.WriteU16(static_cast<std::uint16_t>(m->c));
        p.WriteU8(m->kind);
        h.Send(pane, p, 78);
    }
};

class CNoticeUniformCard : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t) override { return L(u"내 유니폼 카드/경매시장 정보 입니다."); }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        INoticeHost& h = GetNoticeHost();
        ZXStringW d;
        // The tip was drawn when the list was built and is kept in the item, so reading the
        // description again shows the same one.
        if (tip >= 0 && tip < kUniformCardTips)
            d = g_uniformTips[tip].Get();
        d += u"\n\n";
        const SAuctionResults& r = GetAuctionResults();
        ZXStringW bids, sales;
        // Only bids whose state is below 1 are listed; the sales below have no such filter.
        for (const SAuctionResult& b : r.bids) {
            if (b.state >= 1)
                continue;
            // Levels are stored from zero and shown from one, so level 0 reads +1.
            bids += L(u"+%d  %s  ", b.level + 1, h.PlayerDisplayName(b.playerId));
            bids += L(u"<font color='%s'>%s</font>", C(c), L(b.wonByUser ? u"낙찰자" : u"비낙찰자"));
            bids += L(u"  <font color='%s'>%s LP</font>\n", C(c), FormatNumberWithCommas(b.price));
        }
        for (const SAuctionResult& s : r.sales) {
            sales += L(u"+%d  %s  ", s.level + 1, h.PlayerDisplayName(s.playerId));
            // A sale price of zero means the card found no buyer, and that chooses the wording.
            sales += L(u"<font color='%s'>%s</font>", C(c), L(s.price != 0 ? u"낙찰" : u"유찰"));
            const ZXStringW price = FormatNumberWithCommas(s.price);
            if (!price.IsEmpty())
                sales += L(u"  <font color='%s'>%s LP</font>\n", C(c), price);
        }
        // Each heading is added only if it has rows, so with no results the description ends after
        // the tip.
        if (!bids.IsEmpty())
            d += L(u"<font color='%s'>내 입찰 완료 목록</font>\n", C(c)) + bids + u"\n\n";
        if (!sales.IsEmpty())
            d += L(u"<font color='%s'>내 판매 완료 목록</font>\n", C(c)) + sales;
        return d;
    }
    void OnGo(CPane*) override { GetNoticeHost().OpenCardScreen(); }
};

class CNoticeDailyQuest : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override
    {
        return L(u"오늘의 퀘스트를 모두 진행하고<font color='%s'> %s LP </font>를 받으세요.", C(c),
                 FormatNumberWithCommas(GetNoticeHost().DailyQuestLP()));
    }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        return L(u"오늘의 퀘스트를 진행하세요~!!") + u"\n\n" + DailyQuestLines(c) + u"\n" +
               L(u"(진행중인 퀘스트를 완료하면 다음 퀘스트를 진행할 수 있습니다.)");
    }
    // One line a listed quest, numbered by its place in the set; the
    // current one in the colour.
    static ZXStringW DailyQuestLines(std::uint32_t c)
    {
        INoticeHost& h = GetNoticeHost();
        const int current = h.CurrentDailyQuest();
        const std::vector<SNoticeDailyQuest> quests = h.DailyQuests();
        ZXStringW lines;
        // The index runs over the whole set, unlisted quests included, because it also gives the
        // shown number and is compared with the current quest. If the second of three is unlisted,
        // the rows are numbered 1 and 3.
        for (int i = 0; i < static_cast<int>(quests.size()); ++i) {
            const SNoticeDailyQuest& q = quests[static_cast<std::size_t>(i)];
            if (!q.listed)
                continue;
            ZXStringW rewards;
            // Joins the parts with a plus sign and puts none before the first. A quest with 500 LP
            // and 30 GP yields "(500 LP + 30 GP)" once the brackets are added; one without rewards
            // gets no brackets.
            const auto add = [&rewards](const ZXStringW& part) {
                rewards += rewards.IsEmpty() ? part : u" + " + part;
            };
            if (q.lp != 0)
                add(L(u"%s LP", FormatNumberWithCommas(q.lp)));
            if (q.gp != 0)
                add(L(u"%s GP", FormatNumberWithCommas(q.gp)));
            if (!q.itemName.IsEmpty())
                add(q.itemName);
            if (!rewards.IsEmpty())
                rewards = ZXStringW::Formatted(u"(%s)", rewards.c_str());
            // Quests run in order: those before the current index are done, the one at it is in
            // progress, and later ones carry no mark.
            const ZXStringW state = i < current ? L(u"[완료]") : i == current ? L(u"[진행중]") : ZXStringW();
            // Prefix and suffix share one condition, so the font tag is opened and closed on the
            // current row or left out altogether.
            const ZXStringW prefix = i == current ? ZXStringW::Formatted(u"<font color='%s'>", C(c).c_str()) : ZXStringW();
            const ZXStringW suffix = i == current ? ZXStringW(u"</font>") : ZXStringW();
            lines += L(u"%s%d. %s %s %s%s\n", prefix, i + 1, state, q.name, rewards, suffix);
        }
        return lines;
    }
    void OnGo(CPane*) override { GetNoticeHost().OpenQuestScreen(); }
};

class CNoticeRelativeRank : public CNoticeItemBase
{
public:
    ZXStringW GetTitle(std::uint32_t c) override
    {
        const std::vector<ZXStringW> lines = BuildRelativeRankLines(c);
        // Several changes get a summary title, a single change is its own title, and none gives an
        // empty title. The lines are computed anew on each call, so the last case can occur if the
        // host's data changes after the list was built.
        if (lines.size() > 1)
            return L(u"<font color = '%s'>리그 상대 평가</font>에 변동이 생겼습니다.", C(c));
        return lines.empty() ? ZXStringW() : lines[0];
    }
    ZXStringW GetDescription(std::uint32_t c) override
    {
        ZXStringW d;
        for (const ZXStringW& line : BuildRelativeRankLines(c))
            d += line + u"\n";
        return d + L(u"\n상대평가는 리그의 전체 유저들과 비교하여 산정됩니다.\nGo 버튼을 누르시면 자세한 내용을 확인할 수 있습니다.");
    }
    void OnGo(CPane*) override { GetNoticeHost().OpenLeagueRecord(2); }
};

template <class T>
void Append(int kind, int tip = 0)
{
    // The list takes its own reference, so the item lives on after this local one is gone. Kind
    // and tip are set before the item is added.
    ZRef<CNoticeItemBase> item(new T);
    item->kind = kind;
    item->tip = tip;
    GetNoticeItems().AddTail(item);
}

} // namespace

// Slot code 36 is left out here and in IsContractEnding, although IsPlayerUnavailable counts it as
// unavailable. The injury notice can therefore be absent while such a player still blocks a match.
bool IsPlayerInjured(const SNoticePlayer& p) { return p.slotCode != 36 && p.injuries > 0; }
bool IsPlayerUnavailable(const SNoticePlayer& p)
{
    // Any one reason is enough: two warnings, an injury, fatigue of 80 or more, or slot code 36 or
    // 37. An uninjured player with one warning and fatigue 79 is available in any other slot.
    return p.warnings >= 2 || p.injuries > 0 || p.fatigue >= 80 || p.slotCode == 36 || p.slotCode == 37;
}
// Position group 0 stands for goalkeepers.
bool IsKeeperUnavailable(const SNoticePlayer& p) { return p.positionGroup == 0 && IsPlayerUnavailable(p); }
// Exactly ten matches left already counts as ending.
bool IsContractEnding(const SNoticePlayer& p) { return p.slotCode != 36 && p.matchesLeft <= 10; }
// One or two leftover points raise no notice; it takes at least three.
bool HasStatPointsLeft(const SNoticePlayer& p) { return p.statPoints > 2; }

// One shared, changeable object for the whole program, created on first use. The uniform-card
// notice reads it each time its text is asked for.
SAuctionResults& GetAuctionResults()
{
    static SAuctionResults results;
    return results;
}

std::uint32_t INoticeHost::Random(std::uint32_t range) { return static_cast<std::uint32_t>(RandomInRange(range, 0)); }

INoticeHost& GetNoticeHost()
{
    // Stands in until a host is set. Callers thus get a usable reference and need no null test;
    // its answers are the base class's defaults.
    static INoticeHost none;
    return g_host ? *g_host : none;
}
// The pointer is kept as it is, without ownership. Pass null before the host is destroyed, or
// later calls would reach a dead object.
void SetNoticeHost(INoticeHost* host) { g_host = host; }

ZList<ZRef<CNoticeItemBase>>& GetNoticeItems()
{
    static ZList<ZRef<CNoticeItemBase>> items;
    return items;
}

// Counts through the list from the head and gives null for a negative position or one past the
// end. The pointer is borrowed from the list: after BuildNoticeItems clears it, the item survives
// only if someone else holds a reference.
CNoticeItemBase* GetNoticeItemAt(int position)
{
    if (position < 0)
        return nullptr;
    int i = 0;
    for (const ZRef<CNoticeItemBase>& item : GetNoticeItems())
        if (i++ == position)
            return item.get();
    return nullptr;
}

std::vector<ZXStringW> BuildRelativeRankLines(std::uint32_t colour)
{
    std::vector<ZXStringW> lines;
    // Null means no evaluation and gives no lines. Otherwise five bytes must be readable, one for
    // each category.
    const std::uint8_t* bytes = GetNoticeHost().RelativeEvaluation();
    if (!bytes)
        return lines;
    for (int i = 0; i < 5; ++i) {
        // Each byte packs two grades as decimal digits, the earlier one in the tens. 34 means from
        // 3 to 4, so the line says the category rose to S; 43 says it fell to A.
        const int before = bytes[i] / 10, now = bytes[i] % 10;
        // Skips a category without an earlier grade, one that didn't change, and a digit past the
        // end of kGrades. A fall to 0 is still reported and shows as a dash.
        if (before == 0 || before == now || now > 6)
            continue;
        const char16_t* direction = before > now ? u"내려갔습니다." : u"올라갔습니다.";
        lines.push_back(L(u"<font color='%s'>%s 평가</font>가 <font color='%s'> %s</font>로 %s", C(colour),
                          g_categories[i].Get(), C(colour), ZXStringW(kGrades[now]), L(direction)));
    }
    return lines;
}

void BuildNoticeItems()
{
    INoticeHost& h = GetNoticeHost();
    // The list is rebuilt from nothing, so calling this again makes no duplicates. The order of
    // the Append calls below is the order of the items in the list.
    GetNoticeItems().RemoveAll();
    if (h.IsPCRoom()) {
        Append<CNoticePCBang>(0);
        if (h.IsBoosterActive())
            Append<CNoticePCBangBooster>(1);
    }
    // The line-up check yields one code, so at most one of these notices appears, and the
    // next-match notice never stands beside a line-up failure. The kinds don't follow the order of
    // the codes: -4 gives kind 6, but -3 gives kind 5. Any other code adds nothing.
    switch (h.ValidateLineup()) {
    case -5:
        Append<CNoticeNotEnoughStarting>(4);
        break;
    case -4:
        Append<CNoticeGKInjury>(6);
        break;
    case -3:
        Append<CNoticeNoGK>(5);
        break;
    case -2:
        Append<CNoticeNotEnoughPlayable>(3);
        break;
    case -1:
        Append<CNoticeUnder17>(2);
        break;
    case 1:
        Append<CNoticeNextMatch>(11, static_cast<int>(h.Random(kNextMatchTips)));
        break;
    default:
        break;
    }
    // One pass gathers all three conditions, so each notice is added once, however many players it
    // concerns. The flags stay false for an empty team.
    bool injured = false, contracts = false, points = false;
    for (const SNoticePlayer& p : h.MatchTeam()) {
        injured = injured || IsPlayerInjured(p);
        contracts = contracts || IsContractEnding(p);
        points = points || HasStatPointsLeft(p);
    }
    if (injured)
        Append<CNoticeInjury>(7);
    if (contracts)
        Append<CNoticeContractRenewal>(8);
    // Only whether there are lines matters here, so the colour has no effect on the outcome.
    if (!BuildRelativeRankLines(kNoticeBlue).empty())
        Append<CNoticeRelativeRank>(16);
    if (points)
        Append<CNoticePointsLeft>(9);
    if (!h.FreeAgents().empty() && h.CurrentMatchDay() != 0)
        Append<CNoticeTradeMarket>(10);
    // Added without any condition, so the list holds at least this item after each build.
    Append<CNoticeUniformCard>(12, static_cast<int>(h.Random(kUniformCardTips)));
    if (h.HasLeagueContext() && h.HasDailyQuests())
        Append<CNoticeDailyQuest>(15);
}

// Gives the other side of a match: with home 5 and away 9, team 5 yields 9 and team 9 yields 5. A
// team that is in neither place yields 0.
std::int32_t GetOpponentTeam(std::int32_t teamId, std::int32_t home, std::int32_t away)
{
    if (teamId == home)
        return away;
    if (teamId == away)
        return home;
    return 0;
}

// The range of kind is tested first, because it is used as the index into kTipCounts.
bool HasNoticeTip(int kind, int entry)
{
    return kind >= 0 && kind < kNoticeKinds && entry >= 0 && entry < kTipCounts[kind];
}

ZXStringW NoticeTipText(int kind, int entry)
{
    // The cases below index their tables directly by entry and rely on this test having refused
    // anything out of range.
    if (!HasNoticeTip(kind, entry))
        return {};
    const ZXStringW green(u"green"), blue(u"blue"), orange(u"orange");
    // Rows 11 and 13 share two tips; row 14 shares one of row 13's.
    static SLocalizedText nextMatch[kNextMatchTips] = {
        {u"다음 경기를 성공적으로 진행해 팀을 리그 우승으로 이끄십시오.\n리그에서 우승하면 [내 정보]창의 <font color='green'> 걸어온 길</font>에 발자취가 남습니다."},
        {u"경기 후 받은 <font color='green'> 유니폼카드</font>로 선수의 능력에 힘을 실어주세요."},
        {u"경기 후 받은 <font color='green'> 감독 경험치로 감독 레벨업</font>하고, 다양한 <font color='green'> 아이템 선물</font>도 받으세요."},
        {u"경기 후 받은 <font color='green'> LP</font>는 트레이드, 재계약, 유니폼카드, 아이템 구입 등에 사용할 수 있습니다."},
        {u"리그경기를 계속 진행해서 한 시즌을 완료하시면 유니폼카드를 아이템으로 교환할 수 있는 <font color='green'> 빙고카드</font>가 지급됩니다."},
        {u"<font color='green'>팀포인트</font>가 쌓이면 원하시는 팀으로 언제든지 변경할 수 있습니다.\n팀포인트는 한 경기를 완료할 때마다 하나씩 주어집니다."},
        {u"경기 후 받은 <font color='green'> 선수 경험치로 선수 레벨업</font>하고, <font color='green'> 스탯포인트</font>를 이용해 선수의 능력을 향상시키세요."},
    };
    // The tables are local statics, built on the first call that passes the test above. Their
    // colours are written into the texts, so these tips take no arguments.
    static SLocalizedText uniform[kUniformCardTips] = {
        {u"유니폼 카드는 <font color='blue'> 경매 시장</font>에 등록 하여 <font color='blue'> 판매</font> 할 수 있습니다."},
        {u"유니폼 카드는 선수의 <font color='blue'> 능력치</font>를 높여 줍니다."},
        {u"유니폼 카드는 <font color='blue'> 빙고 카드</font>를 완성 시킬 수 있습니다."},
    };
    static SLocalizedText afc[5] = {
        {u"다음 경기를 성공적으로 진행해 팀을 AFC 챔피언스리그 우승으로 이끄십시오."},
        {u"AFC 챔피언스리그 경기에서 좋은 성적으로 시즌을 종료하여 <font color='blue'> AFC 챔피언스리그 카드</font>를 받으세요."},
        {u"AFC 챔피언스리그는 <font color='red'> 3일</font>마다 새 시즌을 <font color='green'> 시작</font> 할 수 있습니다."},
        {u"경기 후 받은 <font color='green'> LP</font>는 유니폼카드, 아이템 구입 등에 사용할 수 있습니다."},
        {u"<font color='blue'> AFC 챔피언스리그</font> 시즌을<font color='green'> 시작</font> 합니다."},
    };
    // Built after the three tables, hence destroyed before them.
    static CLocalizedTextRelease const nextMatchRelease(nextMatch), uniformRelease(uniform), afcRelease(afc);
    switch (kind) {
    // Entry 0 is the normal text and entry 1 the promotion text, matching the tip that
    // SNoticeListItem sets for kind 0.
    case 0: return L(entry == 0 ? kPcRoomNormal : kPcRoomPromotion, orange, blue);
    case 1: return entry == 0 ? ZXStringW(u"\n\n\n\n\n<img>common\\pc26.tga</img>")
                              : ZXStringW(u"\n\n\n\n\n<img>common\\pc27.tga</img>");
    case 2: return L(kUnder17Text, green, green) + u"\n\n";
    case 3: return L(kNotEnoughPlayableText, green, green) + u"\n\n";
    case 4: return L(kNotEnoughStartingText, blue, green) + u"\n\n";
    case 5: return L(kNoGoalkeeperText, green, green, green) + u"\n\n";
    case 6: return L(kGoalkeepersOutText, green, green, green) + u"\n\n";
    case 7: return L(u"팀관리에서 부상 선수를 치료해주세요.");
    case 8: return L(u"팀관리에서 계약기간이 곧 만료되는 선수들을 재계약해 주세요.");
    case 9: return L(u"팀관리에서 레벨업한 선수가 받은 스탯포인트를 배분해주세요.");
    case 10: return L(u"선수이적시장에 가서 자유 계약 선수들을 확인하고 영입해보세요.");
    case 11: return nextMatch[entry].Get();
    case 12: return uniform[entry].Get();
    case 13: {
        // Maps the six entries onto two tables: zero or more is an index into afc, a negative
        // value is a negated index into nextMatch. Entry 3 holds -1 and so shows nextMatch[1];
        // entry 5 shows afc[3]. The first next-match tip can't be written this way, since its
        // index is 0.
        static constexpr int rows[6] = {0, 1, 2, -1, -2, 3};
        const int r = rows[entry];
        return r >= 0 ? afc[r].Get() : nextMatch[-r].Get();
    }
    case 14: return entry == 0 ? afc[4].Get() : afc[2].Get();
    default: return {};
    }
}

SNoticeListItem::SNoticeListItem(std::int32_t k) : kind(k)
{
    if (kind == 0) {
        // For the PC-room kind the tip follows the promotion window instead of chance, so that the
        // text fits the benefits currently in force.
        tip = GetNoticeHost().InPromotionWindow() ? 1 : 0;
        return;
    }
    // Kinds outside the table count as having no tips, just like 15 and 16. The tip then keeps its
    // initial value and no random number is drawn.
    const int present = kind >= 0 && kind < kNoticeKinds ? kTipCounts[kind] : 0;
    if (present > 0)
        tip = static_cast<int>(GetNoticeHost().Random(static_cast<std::uint32_t>(present)));
}
