// The league news board.
#include "client/data/managers/newsboard.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/static/dbtable.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Turns the server's news records into item objects and answers what they mean for players, texts
// and the popup. SLeagueNewsBoard::Read builds its items through MakeLeagueNews, which looks up
// the creators kept here, so a creator must be registered before the read that should use it. The
// effect queries then parse each published item's parameter on demand, either to total the changes
// for one player or to write them into a team. The popup path filters the same items and hands the
// kind to the installed host. Creators and host are shared by the whole program, while the items
// belong to the board.
std::array<LeagueNewsCreator, kLeagueNewsCount> g_creators {};
// A plain pointer that owns nothing: whoever installs a host must replace it or set null before
// the host is destroyed.
INewsPopupHost* g_popupHost = nullptr;

// An id whose own class is not registered: no texts, no effects.
class CUnbuiltLeagueNews : public CLeagueNews
{
public:
    using CLeagueNews::CLeagueNews;
    // The base would give the table's raw format with its conversions unfilled. Emptying out also
    // removes whatever text the caller's string held before.
    void GetTitle(ZXStringW& out, std::uint32_t) override { out.Empty(); }
    void GetText(ZXStringW& out, std::uint32_t) override { out.Empty(); }
    void GetThirdText(ZXStringW& out, std::uint32_t) override { out.Empty(); }
};

// An item's record: u32, u8, u8, u32 and a string of at least its count.
constexpr std::uint32_t kNewsRecordBytes = 4 + 1 + 1 + 4 + 2;

// The effect of one item on the listed players: value, then the ids the
// parameter lists (all players when it lists none).
struct SEffect
{
    int value = 0;
    bool everyone = false;
    std::vector<std::int32_t> ids;
    bool Covers(std::int32_t playerId) const
    {
        return everyone || std::find(ids.begin(), ids.end(), playerId) != ids.end();
    }
};

// The parameter reads as value, count, ids. "1|2|10|11" gives value 1 for players 10 and 11, and
// "2|0" gives value 2 for everyone.
SEffect ParseEffect(const CLeagueNews& item, bool fatigue)
{
    SEffect e;
    const std::vector<std::int32_t> p = item.ParameterValues();
    e.value = p.empty() ? 0 : p[0];
    // The code becomes -99, which takes any fatigue in 0..99 down to 0. For a condition item the
    // caller passes fatigue as false, and a 4 stays a plain +4.
    if (fatigue && e.value == kFullRecoveryCode)
        e.value = -kFatigueLimit;
    // A missing count works like 0 and covers everyone. A negative count covers nobody, since
    // everyone stays false and the loop below does not run.
    const std::int32_t n = p.size() > 1 ? p[1] : 0;
    e.everyone = n == 0;
    // A count beyond the tokens present lists the ids that are there.
    for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) + 2 < p.size(); ++i)
        e.ids.push_back(p[static_cast<std::size_t>(i) + 2]);
    return e;
}

// marker is a pointer to one of the item's marker members. Only its being set matters, so one loop
// serves both condition and fatigue.
template <class Marker>
int SumEffect(const ZArray<ZRef<CLeagueNews>>& news, std::int32_t playerId, Marker marker, bool fatigue, int limit)
{
    if (playerId <= 0)
        return 0;
    int sum = 0;
    for (const ZRef<CLeagueNews>& item : news) {
        if (!item || !item->published || !((*item).*marker))
            continue;
        const SEffect e = ParseEffect(*item, fatigue);
        if (e.value != 0 && e.Covers(playerId))
            sum += e.value;
    }
    // The limit applies to the finished total, so +3, +3 and -3 give 3. ApplyEffect clamps after
    // each item instead and can end elsewhere.
    return std::clamp(sum, -limit, limit);
}

// field (player, change, limit) moves the player's field by the change
// within 0 and the limit; it writes the field itself because the status
// record is packed and its fields cannot be handed out by reference.
template <class Marker, class Field>
void ApplyEffect(const ZArray<ZRef<CLeagueNews>>& news, NewsTeamPlayers& players, Marker marker, bool fatigue,
                 int limit, Field field)
{
    // List order matters here because field clamps at every step. Starting at 3 with limit 4, +2
    // then -3 gives 1, while -3 then +2 gives 2.
    for (const ZRef<CLeagueNews>& item : news) {
        if (!item || !item->published || !((*item).*marker))
            continue;
        const SEffect e = ParseEffect(*item, fatigue);
        if (e.value == 0)
            continue;
        for (auto& pair : players) {
            if (!pair.value || !e.Covers(pair.key))
                continue;
            field(pair.value->value, e.value, limit);
        }
    }
}

// NewsEffectLines picks these by index: condition, fatigue, growth. Reordering the entries would
// show the wrong line.
SLocalizedText g_effectLines[] = {
    u"\n<font color=blue>ㆍ뉴스 효과가 선수 컨디션에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
    u"\n<font color=blue>ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
    u"\n<font color=blue>ㆍ뉴스 효과가 선수 성장 속도에 영향을 주고 있습니다.(리그 경기 진행 시)</font>",
};
CLocalizedTextRelease g_effectLinesRelease(g_effectLines);

// The growth item: the player named by its first token.
constexpr CLeagueNews::EID kGrowthNews = 21;

} // namespace

CLeagueNews::CLeagueNews(EID newsId) : advice(newsId == 61 || newsId == 62 ? 1 : 0), id(newsId) {}

const SLeagueNewsInfo* CLeagueNews::Info() const
{
    const COBPermanentData* data = COBPermanentData::Published();
    return data ? data->FindLeagueNewsInfo(id) : nullptr;
}

void CLeagueNews::GetTitle(ZXStringW& out, std::uint32_t)
{
    const SLeagueNewsInfo* info = Info();
    out = info ? info->title : ZXStringW();
}

void CLeagueNews::GetText(ZXStringW& out, std::uint32_t)
{
    const SLeagueNewsInfo* info = Info();
    out = info ? info->text : ZXStringW();
}

void CLeagueNews::GetThirdText(ZXStringW& out, std::uint32_t)
{
    const SLeagueNewsInfo* info = Info();
    out = info ? info->thirdText : ZXStringW();
}

// The reads must keep the wire order. The record's id replaces the one set by the constructor, but
// the board finds items by their place in the list, not by this field.
void CLeagueNews::Read(CInPacket& in)
{
    id = static_cast<EID>(in.ReadU32());
    published = in.ReadU8();
    secondFlag = in.ReadU8();
    age = in.ReadU32();
    parameter = in.ReadString();
}

std::vector<std::int32_t> CLeagueNews::ParameterValues() const
{
    std::vector<std::int32_t> values;
    const char16_t* cursor = parameter.c_str();
    // Room for the whole parameter and its terminator, so a parameter without any separator still
    // fits as one token.
    std::vector<char16_t> token(static_cast<std::size_t>(parameter.GetLength()) + 1);
    while (*cursor) {
        int length = 0;
        bool cut = false;
        cursor = DbReadToken(cursor, token.data(), parameter.GetLength(), u'|', &length, &cut);
        values.push_back(WStrToInt(token.data()));
    }
    return values;
}

namespace {

// Casting NaN or a value outside the 64-bit range is undefined, so both are dealt with first. The
// bound 9.2e18 lies just below 2^63. The cast drops the fraction: 3.75 gives 3 and -3.75 gives -3.
std::int64_t TruncatedDouble(double d)
{
    if (std::isnan(d))
        return 0;
    return static_cast<std::int64_t>(std::clamp(d, -9.2e18, 9.2e18));
}

} // namespace

ZXStringW ComposeNewsText(const ZXStringW& format, std::vector<ZFormatArg> given)
{
    // One letter per argument, in order. The format comes from table data, so it is checked
    // against these letters before anything is formatted with it.
    std::string kinds;
    for (const ZFormatArg& a : given)
        kinds += FormatKindLetter(a);
    ZXStringW out;
    if (ZFormatCheck(format.c_str(), kinds.c_str()))
        return out.FormatArgs(format.c_str(), given.data(), given.size());
    // Decimals under integer conversions.
    std::string asIntegers = kinds;
    // All decimals are switched together. For "%s %d" with a text and 3.75, the first check fails,
    // the f becomes i, the second check passes and 3 is printed.
    std::replace(asIntegers.begin(), asIntegers.end(), 'f', 'i');
    if (asIntegers != kinds && ZFormatCheck(format.c_str(), asIntegers.c_str())) {
        for (ZFormatArg& a : given)
            if (a.kind() == ZFormatArg::kDouble)
                a = ZFormatArg(TruncatedDouble(a.AsDouble()));
        return out.FormatArgs(format.c_str(), given.data(), given.size());
    }
    return format;
}

void RegisterLeagueNewsCreator(CLeagueNews::EID id, LeagueNewsCreator creator)
{
    // Ids out of range are ignored. Registering null clears the slot, and later reads then build
    // the item without texts or effects.
    if (id >= 0 && id < kLeagueNewsCount)
        g_creators[static_cast<std::size_t>(id)] = creator;
}

ZRef<CLeagueNews> MakeLeagueNews(CLeagueNews::EID id)
{
    LeagueNewsCreator make = id >= 0 && id < kLeagueNewsCount ? g_creators[static_cast<std::size_t>(id)] : nullptr;
    // A creator that returns null falls through to the plain item, so callers get an object for
    // every id, even one out of range.
    if (make)
        if (CLeagueNews* item = make(id))
            return item;
    return new CUnbuiltLeagueNews(id);
}

void SetNewsPopupHost(INewsPopupHost* host)
{
    g_popupHost = host;
}

bool SLeagueNewsBoard::Read(CInPacket& in)
{
    // The old items go before the count is checked, so a count that throws leaves the board empty.
    news.RemoveAll();
    // The smallest record takes 12 bytes, the size of one with an empty string. A count whose
    // records could not fit in the bytes left is refused before any item is built.
    const std::uint32_t n = in.ReadBoundedCount(4, kNewsRecordBytes);
    news.SetSize(kLeagueNewsCount);
    for (int id = 0; id < kLeagueNewsCount; ++id) {
        ZRef<CLeagueNews> item = MakeLeagueNews(id);
        // The item is stored before it is read. If a record ends early and Read throws, the fields
        // read so far stay on the board, and the slots after it have not been filled by this loop.
        news[id] = item;
        if (static_cast<std::uint32_t>(id) < n)
            item->Read(in);
    }
    // Records vary in length with their string, so the extra ones must be parsed to find where
    // they end.
    for (std::uint32_t extra = kLeagueNewsCount; extra < n; ++extra) {
        CLeagueNews dropped(static_cast<CLeagueNews::EID>(extra));
        dropped.Read(in);
    }
    return n == kLeagueNewsCount;
}

bool SLeagueNewsBoard::IsValidNewsId(CLeagueNews::EID id) const
{
    // The unsigned cast folds both range tests into one: -1 becomes 4294967295 and fails. On a
    // board never read the count is 0, so no id is valid.
    return static_cast<std::uint32_t>(id) < static_cast<std::uint32_t>(news.GetCount());
}

ZRef<CLeagueNews> SLeagueNewsBoard::GetNews(CLeagueNews::EID id) const
{
    return IsValidNewsId(id) ? news[id] : ZRef<CLeagueNews>();
}

void SLeagueNewsBoard::GetNewsTitle(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const
{
    if (ZRef<CLeagueNews> item = GetNews(id))
        item->GetTitle(out, colour);
    else
        out.Empty();
}

void SLeagueNewsBoard::GetNewsText(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const
{
    if (ZRef<CLeagueNews> item = GetNews(id))
        item->GetText(out, colour);
    else
        out.Empty();
}

void SLeagueNewsBoard::GetNewsThirdText(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const
{
    if (ZRef<CLeagueNews> item = GetNews(id))
        item->GetThirdText(out, colour);
    else
        out.Empty();
}

int SLeagueNewsBoard::SumConditionEffect(std::int32_t playerId) const
{
    return SumEffect(news, playerId, &CLeagueNews::condition, false, kConditionLimit);
}

int SLeagueNewsBoard::SumFatigueEffect(std::int32_t playerId) const
{
    return SumEffect(news, playerId, &CLeagueNews::fatigue, true, kFatigueLimit);
}

bool SLeagueNewsBoard::HasGrowthEffect(std::int32_t playerId) const
{
    ZRef<CLeagueNews> item = GetNews(kGrowthNews);
    if (!item || !item->published || item->parameter.IsEmpty())
        return false;
    const std::vector<std::int32_t> p = item->ParameterValues();
    // Only the first token counts, as a player id and not as a value: "8" names player 8.
    return !p.empty() && p[0] == playerId;
}

void ApplySideRules(NewsTeamPlayers players)
{
    SLeagueNewsBoard const& board = *SLeagueNewsBoard::GetInstance();
    board.ApplyConditionEffects(players);
    board.ApplyFatigueEffects(players);
}

void SLeagueNewsBoard::ApplyConditionEffects(NewsTeamPlayers& players) const
{
    ApplyEffect(news, players, &CLeagueNews::condition, false, kConditionLimit,
                [](INSTANTPLAYER& p, int delta, int top) {
                    // The sum is taken as int and may go below 0 before the clamp: 1 with -3 gives
                    // -2, stored as 0. Narrowing to the field's type comes last.
                    p.Status.condition = static_cast<std::uint8_t>(std::clamp(p.Status.condition + delta, 0, top));
                });
}

void SLeagueNewsBoard::ApplyFatigueEffects(NewsTeamPlayers& players) const
{
    ApplyEffect(news, players, &CLeagueNews::fatigue, true, kFatigueLimit,
                [](INSTANTPLAYER& p, int delta, int top) {
                    p.Status.fatigue = static_cast<std::int16_t>(std::clamp(p.Status.fatigue + delta, 0, top));
                });
}

std::vector<CLeagueNews::EID> SLeagueNewsBoard::PopupItems(int kind) const
{
    std::vector<CLeagueNews::EID> ids;
    for (int id = 0; id < news.GetCount(); ++id) {
        const ZRef<CLeagueNews>& item = news[id];
        // Any kind other than kAfterMatchNews lists all published items, whatever their age. The
        // kind is not itself a filter.
        if (item && item->published && (kind != kAfterMatchNews || item->age == 1))
            ids.push_back(id);
    }
    return ids;
}

void SLeagueNewsBoard::ShowNewsPopup(int kind)
{
    if (kind == kAfterMatchNews && !returnedFromMatch)
        return;
    if (g_popupHost && g_popupHost->IsNewsPopupOpen())
        return;
    // Tested before the missing host, so the error is logged only when there was something to
    // show.
    if (PopupItems(kind).empty())
        return;
    if (!g_popupHost) {
        LogError("[SLeagueNewsBoard::ShowNewsPopup] no news popup is installed; kind %d is not shown\n", kind);
        return;
    }
    g_popupHost->OpenNewsPopup(kind);
}

int CupRoundSize(int round)
{
    // Round 0 gives 32 and round 4 gives 2. Round 5 gives 1, and later rounds fall below 1 and
    // truncate to 0.
    return static_cast<int>(std::pow(2.0, 5 - round));
}

int AsianCupRoundSize(int round)
{
    return static_cast<int>(std::pow(2.0, 3 - round));
}

ZXStringW NewsEffectLines(const SLeagueNewsBoard& board, std::int32_t playerId)
{
    ZXStringW out;
    // The line follows the total, so a +2 and a -2 on the same player cancel out and show nothing.
    if (board.SumConditionEffect(playerId) != 0)
        out += g_effectLines[0].Get();
    if (board.SumFatigueEffect(playerId) != 0)
        out += g_effectLines[1].Get();
    if (board.HasGrowthEffect(playerId))
        out += g_effectLines[2].Get();
    return out;
}

void RegisterNewsBoardHandler(CClientSocket& socket)
{
    socket.SetHandler(kLeagueNewsMessage, [](CInPacket& packet) {
        SLeagueNewsBoard::GetInstance()->Read(packet);
        return 0;
    });
}
