// The server's side of the lobby frame.
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/decks/deckroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/systemmessages.h"
#include "tools/testserver/quests/questroad.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <mutex>
#include <tuple>
#include <memory>

namespace ob2test {

namespace {

void Date(Writer& w)
{
    // SYSTEMTIME: year, month, weekday, day, hour, minute, second, ms.
    for (std::uint16_t v : {2026, 12, 5, 18, 9, 30, 0, 0})
        w.U16(v);
}

}  // namespace

std::optional<MemoRequest> ReadMemoRequest(const Bytes& fields)
{
    Reader r(fields);
    MemoRequest q;
    if (!r.U8(q.sub))
        return std::nullopt;
    switch (q.sub) {
    case 2:
        if (!r.Str(q.recipient) || !r.Str(q.text))
            return std::nullopt;
        break;
    case 4: break;
    case 6:
        if (!r.U32(q.id))
            return std::nullopt;
        break;
    case 8:
        if (!r.U32(q.id) || !r.U32(q.state))
            return std::nullopt;
        break;
    default: return std::nullopt;
    }
    return r.AtEnd() ? std::optional<MemoRequest>(q) : std::nullopt;
}

std::optional<QuickJoin> ReadQuickJoin(const Bytes& fields)
{
    Reader r(fields);
    QuickJoin q;
    std::uint8_t zero = 0;
    if (!r.U32(q.room))
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (!r.U8(zero))
            return std::nullopt;
    if (!r.U8(q.marker) || !r.U32(q.address) || !r.U16(q.roomNumber) || !r.Str(q.password) || !r.U8(q.matchSize) ||
        !r.U32(q.eight) ||
        !r.U32(q.later) || !r.U32(q.earlier) || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<std::uint32_t> ReadGiftPoll(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t user = 0;
    std::uint8_t one = 0;
    if (!r.U32(user) || !r.U8(one) || one != 1 || !r.AtEnd())
        return std::nullopt;
    return user;
}

OutMessage MakePushedMemo(const ServerMemo& m)
{
    Writer w;
    w.U8(10).U32(m.id).U32(m.value).Str(m.sender).Str(m.text);
    return OutMessage::Make(15, w.bytes());
}

OutMessage MakeOlderMemos(const std::vector<ServerMemo>& memos)
{
    Writer w;
    w.U8(7).U32(static_cast<std::uint32_t>(memos.size()));
    for (const ServerMemo& m : memos) {
        w.U32(m.id).U32(m.value).Str(m.sender);
        Date(w);
        w.U32(m.state).Str(m.text);
    }
    return OutMessage::Make(15, w.bytes());
}

OutMessage MakeMemoSendAnswer(std::int32_t result, const std::u16string& name)
{
    Writer w;
    w.U8(3).U32(static_cast<std::uint32_t>(result)).Str(name);
    return OutMessage::Make(15, w.bytes());
}

OutMessage MakeItemUseCounters(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& uses,
                               std::uint16_t premiumCount, std::uint16_t ticketLimit, std::uint16_t grade)
{
    Writer w;
    w.U8(1).U32(static_cast<std::uint32_t>(uses.size()));
    for (auto [code, n] : uses)
        w.U32(code).U32(n);
    w.U16(premiumCount).U16(ticketLimit).U16(grade);
    return OutMessage::Make(99, w.bytes());
}

OutMessage MakeUserInformation(std::uint32_t key, int nation)
{
    UserTeamInfo u;
    u.flag = 1;
    u.header = {key, 0};
    if (key == 2002 || key == 2003) {
        const bool lee = key == 2002;
        u.name = lee ? u"이감독" : u"최감독";
        u.profile.serial = lee ? 5002 : 5003;
        u.profile.teamId = lee ? 21 : 20;
        u.profile.nickname = u.name;
        u.profile.tour = {lee ? 12u : 3u, 0, lee ? 5u : 9u, lee ? 1u : 0u, 0, 0, lee ? 340u : 95u, lee ? 1520u : 1180u};
        u.profile.overall = {lee ? 30u : 8u, lee ? 14u : 20u, lee ? 2u : 1u};
        u.profile.bestDifficulty = lee ? 7 : 3;
        u.profile.difficulty = lee ? 5 : 2;
        u.profile.rating = lee ? 1520 : 1180;
    }
    if (key == 2002) {
        // Five star players; club 31 (mark 2, background 0), whose name
        // the client asks for (263); a full member (state 4) of
        // fellowship 77, whose team it asks for (157); three decks, one
        // active.
        u.word = 5;
        u.memberValues = {31, 2, 0};
        u.texts = {u"", u"1", u"2", u"바다"};
        u.member.id = 77;
        u.member.grade = 4;
        u.member.last = 120;
        u.member.groups[0][0] = 42;
        u.decks = {{9, 1, 301, 0, 1, 1, 0, 5, 1}, {12, 0, 302, 0, 1, 1, 0, 3, 1}, {3, 0, 303, 0, 1, 1, 0, 2, 1}};
        // The history feed: 120 league games and two recent multiplay
        // matches (a 1:3 world-tour win on 15 March, a 2:2 club-league
        // draw on 16 March).
        u.freeData = {{1004, 120, 0, 0, u"", 0}, {901, 20103, 603151200, 0, u"1|", 0}, {902, 202, 603161200, 0, u"3|", 0},
                      {1010, 501, 0, 0, u"", 0}};
        // Badges: two quest badges of the sample quest table (501, the
        // representative one, and 502) and one the table does not know.
        u.badges = {501, 502, 777};
        // The squad for the comparison page: the host's players of the
        // room, placed for formation 1, since the record carries no tactic
        // set and the client arranges a squad without one for formation 1;
        // uniform cards for the goalkeeper (grade 3, matches left) and the
        // first defender (grade 0, none left).
        u.players = SampleRoomSquad(1043, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 62);
        CardRecord keeper, defender;
        keeper.id = 801;
        keeper.serial = 9801;
        keeper.playerId = 1043;
        keeper.grade = 3;
        keeper.remaining = 12;
        defender.id = 802;
        defender.serial = 9802;
        defender.playerId = 1044;
        u.cards = {keeper, defender};
        // User information, the card view: eighteen more cards (53001 to
        // 53018) of players outside the host's squad, so that the list
        // runs over two pages of 17 and its team column holds three teams:
        // teams 20 (1029-1036) and 30 (1057-1066), levels 0 to 9.
        for (std::uint32_t i = 0; i < 18; ++i) {
            CardRecord c;
            c.id = 53001 + i;
            c.serial = 53101 + i;
            c.playerId = i < 8 ? 1029 + i : 1057 + (i - 8);
            c.grade = static_cast<std::uint8_t>((i * 7) % 10);
            c.remaining = i % 3 == 0 ? 0 : 5 + i;
            u.cards.push_back(c);
        }
    }
    return MakeUserTeamInfoForNation(u, nation);
}

OutMessage MakeLeagueFormationRecords(std::uint32_t user, std::uint32_t serial)
{
    Writer w;
    w.U32(user).U32(serial);
    // Two current-season records: formation 1 (3 wins, 1 draw, 2 losses,
    // two ratings) and formation 2 (4 wins, 3 draws, the last five ratings).
    w.U16(2);
    w.U16(1).U16(3).U16(1).U16(2).U32(10).U32(6);
    for (std::uint32_t bits : {0x41080000u, 0x40E00000u, 0x42280000u})  // best 8.5, average 7.0, sum 42.0
        w.U32(bits);
    w.U16(6).U32(0x42480000u).U32(4).U8(2).U32(0x40E00000u).U32(0x41080000u);
    w.U16(2).U16(4).U16(3).U16(0).U32(12).U32(4);
    for (std::uint32_t bits : {0x41100000u, 0x40F00000u, 0x42520000u})  // best 9.0, average 7.5, sum 52.5
        w.U32(bits);
    w.U16(7).U32(0x42649249u).U32(8).U8(5);  // win rate 57.14, difference 8
    for (std::uint32_t bits : {0x40D00000u, 0x40E00000u, 0x40F00000u, 0x41000000u, 0x41100000u})
        w.U32(bits);
    // Past seasons of both, in the record's 72-byte image: wins, draws and
    // losses at 4, goals at 10 and 14, best and average ratings at 18 and 22.
    w.U16(2);
    for (auto const& [formation, best, average] : {std::tuple {1, 0x41000000u, 0x40C00000u}, std::tuple {2, 0x41080000u, 0x40B00000u}}) {
        Bytes image(72, 0);
        const auto put = [&image](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(4, 10, 2), put(6, 5, 2), put(8, 7, 2), put(10, 31, 4), put(14, 25, 4);
        put(18, best, 4), put(22, average, 4), put(30, 22, 2);
        w.U16(static_cast<std::uint16_t>(formation)).Raw(image);
    }
    return OutMessage::Make(43, w.bytes());
}

OutMessage MakeWorldTourHistory(std::uint32_t user)
{
    Writer w;
    w.U32(user).U32(2);
    for (std::uint32_t season : {1u, 2u}) {
        w.U32(season).Str(season == 1 ? u"2026 시즌 1" : u"2026 시즌 2");
        // Grade (2nd), rank (5th) and points (11th) of the fourteen.
        for (int i = 0; i < 14; ++i)
            w.U32(i == 1 ? (season == 1 ? 3u : 2u) : i == 4 ? 5u + season : i == 10 ? 1400u + 100u * season : 0u);
    }
    return OutMessage::Make(275, w.bytes());
}

OutMessage MakeFellowshipTeam(std::uint32_t id, const std::u16string& name)
{
    Writer w;
    // Sub-code 1, ok; the team data: id, two u32, two u8, two u32, six
    // texts (the name fourth), two times, the score block, two u32.
    w.U8(1).U8(1).U32(id).U32(0).U32(0).U8(0).U8(0).U32(0).U32(0);
    for (const std::u16string& t : {std::u16string(u"김감독"), std::u16string(u"1"), std::u16string(u"2"), name,
                                    std::u16string(), std::u16string()})
        w.Str(t);
    w.Raw(Bytes(32, 0)).U32(0).Raw(Bytes(4 * 24, 0)).U32(0).U32(0);
    return OutMessage::Make(189, w.bytes());
}

OutMessage MakeGuideText(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return OutMessage::Make(12, w.bytes());
}

OutMessage MakeLevelBoxAnswer(std::uint8_t flag, std::uint32_t level)
{
    Writer w;
    w.U8(flag);
    if (flag)
        w.U32(level);
    return OutMessage::Make(354, w.bytes());
}

OutMessage MakeQuickMatchRefusal(std::uint8_t mode, const std::u16string& text)
{
    Writer w;
    // Result 0 refuses; the client shows the text.
    w.U8(mode).U8(0).Str(text);
    return OutMessage::Make(78, w.bytes());
}

std::optional<SearchRequest> ReadSearchRequest(const Bytes& fields)
{
    Reader r(fields);
    SearchRequest q;
    if (!r.U8(q.category) || !r.U8(q.operation) || !r.U32(q.kind))
        return std::nullopt;
    if (q.operation == 1)
        return r.AtEnd() ? std::optional<SearchRequest>(q) : std::nullopt;
    // The co-op search: set-up, room kind, the host byte, at least two
    // team-mate serials, the league word and the local address.
    if (q.category == 5 && q.operation == 0) {
        std::uint8_t host = 0;
        const std::size_t fixed = 2 + 4 + 3 + 4 + 4;
        if (fields.size() < fixed + 8 || (fields.size() - fixed) % 4 || !r.U8(q.setup) || !r.U8(q.roomKind) ||
            !r.U8(host))
            return std::nullopt;
        return q;
    }
    // The quick-match start: set-up, room kind, helper flag, helper target,
    // extra value, reserved word and the local address.
    std::uint8_t helper = 0;
    std::uint32_t extra = 0, reserved = 0;
    if (q.operation != 0 || !r.U8(q.setup) || !r.U8(q.roomKind) || !r.U8(helper) || !r.U32(q.helperTarget) ||
        !r.U32(extra) || !r.U32(reserved) || !r.U32(q.address) || !r.AtEnd())
        return std::nullopt;
    return q;
}

OutMessage MakeSearchAnswer(std::uint8_t retry, const std::u16string& reason)
{
    Writer w;
    w.U8(retry);
    if (!retry)
        w.Str(reason);
    return OutMessage::Make(77, w.bytes());
}

OutMessage MakeHelperInvitation(std::uint32_t inviter, const std::u16string& name, std::uint32_t region)
{
    Writer w;
    w.U32(inviter).Str(name).U32(region);
    return OutMessage::Make(75, w.bytes());
}

// The channel's users: one in the lobby with his fellowship's mark, one
// in a match with a quest badge, and the local user himself.
// The weekly leader board's running mission: the first of the sample
// table (data/sample/db/weeklyleaderboard.db).
constexpr std::uint32_t kSampleWeeklyMission = 1;

static std::vector<ChannelUser> SampleChannelUsers()
{
    return {{2002, 5002, 400, u"이감독", u"로비", 0, 1, 2, 1, u"바다"},
            {2003, 5003, 900, u"최감독", u"게임중", 0, 501},
            {1001, 1001, 250, u"박감독", u"로비", 0}};
}

std::optional<OutMessage> AnswerFriendAdd(const std::u16string& name)
{
    for (const ChannelUser& u : SampleChannelUsers())
        if (u.name == name) {
            Writer w;
            w.U32(u.serial).U32(u.userNo);
            return OutMessage::Make(22, w.bytes());
        }
    return std::nullopt;
}

Responder WithLobbyMessages(Responder inner, int nation, bool helperInvitation,
                            std::vector<std::uint32_t> expiredItems, bool guideText)
{
    auto expiredPushed = std::make_shared<std::atomic<bool>>(expiredItems.empty());
    auto welcomed = std::make_shared<std::atomic<bool>>(false);
    // The connections the lobby entry (11, after an accepted re-login 5)
    // went out on: only a full screen's 215 there is the lobby's, whose
    // answer the welcome is; one from a screen still on its way (before the
    // entry) neither gets nor uses it up.
    auto entered = std::make_shared<std::set<int>>();
    // Quick-match searches started: the first is answered "search again",
    // the next "nobody found" with the reason.
    auto searches = std::make_shared<std::atomic<int>>(0);
    auto invited = std::make_shared<std::atomic<bool>>(!helperInvitation);
    // Multi-play lobby entries by connection: a walk with two clients
    // enters once on each.
    auto lobbyEntries = std::make_shared<std::map<int, int>>();
    auto entriesLock = std::make_shared<std::mutex>();
    // League play screen: the play mode each connection's options last
    // carried (118; 1 the multi-play lobby, 0 the league play screen). The
    // two screens send the same entry messages: the mode tells whose they
    // are.
    auto playModes = std::make_shared<std::map<int, int>>();
    return [inner = std::move(inner), welcomed, entered, searches, invited, lobbyEntries, entriesLock, playModes,
            nation, expiredItems, expiredPushed, guideText](const InMessage& m,
                                                const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        switch (m.id) {
        case 5: {
            std::lock_guard<std::mutex> g(*entriesLock);
            entered->insert(m.connection);
            break;
        }
        case 215: {
            bool known = false;
            {
                std::lock_guard<std::mutex> g(*entriesLock);
                known = entered->count(m.connection) != 0;
            }
            if (!known) {
                log("[lobby] message 215 before the lobby entry: no welcome yet");
            } else if (!welcomed->exchange(true)) {
                out.push_back({MakeItemUseCounters({{610500, 1}}, 0, 3, 0)});
                out.push_back({MakePushedMemo({7001, 1, u"김감독", u"리그 경기 한 판 어때요?"})});
                // The user's decks: two active ones of the sample deck
                // tables (the formation screen's manage pane lists them),
                // a third put away, and the deck system screen's (the deck
                // road keeps them from here on).
                out.push_back({MakeDeckList(SampleUserDecks())});
                log("[lobby] lobby messages sent: item uses (99), a memo (15), the decks (345)");
                // The server's text balloon stays until its button: only
                // the walk that closes it is sent one.
                if (guideText) {
                    out.push_back({MakeGuideText(u"오르바온라인 로비에 오신 것을 환영합니다.")});
                    log("[lobby] the guide's text sent (12)");
                }
                // The quest screens: the user's quest records and today's daily
                // quests.
                for (OutMessage& q : QuestWelcomeMessages())
                    out.push_back({q});
                log("[lobby] quest messages sent: quest records (135), today's daily quests (130)");
                // Where the weekly leader board runs (its switch is the
                // nation's), its first sample mission runs this week and
                // another user leads it (185).
                if (SwitchesOfNation(nation).leaderBoard) {
                    out.push_back({MakeWeeklyLeaderBoard(1, kSampleWeeklyMission, 0, 0, u"weekly")});
                    log("[lobby] weekly leader board: mission " + std::to_string(kSampleWeeklyMission) +
                        " runs (185)");
                }
            }
            break;
        }
        case 136:
            if (auto user = ReadGiftPoll(m.fields))
                log("[lobby] message 136: gift list of user " + std::to_string(*user));
            else
                log("[lobby] message 136: malformed");
            break;
        case 14: log("[lobby] message 14: guide opened"); break;
        // The quest history's favourite toggle.
        case 11:
            if (auto answer = AnswerQuestFavourite(m.fields)) {
                out.push_back({*answer});
                log("[lobby] message 11: quest favourite answered (135)");
            } else {
                log("[lobby] message 11: malformed");
            }
            break;
        // The invitation panel's channel users: one in the lobby with his
        // fellowship's mark, one in a match with a quest badge, and the
        // local user's own row, which the panel leaves out.
        case 48:
            out.push_back({MakeChannelUserPage(3, 0, SampleChannelUsers())});
            log("[lobby] message 48: channel users sent (40)");
            break;
        // The relation panel's column buttons: the same users in the key's
        // order (3 and 4 the level, 5 and 6 the name, each way; the other
        // keys as they stand).
        case 45: {
            Reader r(m.fields);
            std::uint8_t key = 0;
            if (r.U8(key) && r.AtEnd() && key >= 1 && key <= 8) {
                std::vector<ChannelUser> users = SampleChannelUsers();
                std::stable_sort(users.begin(), users.end(), [key](const ChannelUser& a, const ChannelUser& b) {
                    switch (key) {
                    case 3: return a.experience > b.experience;
                    case 4: return a.experience < b.experience;
                    case 5: return a.name < b.name;
                    case 6: return b.name < a.name;
                    default: return false;
                    }
                });
                out.push_back({MakeChannelUserPage(3, 0, users)});
                log("[lobby] message 45: channel users sorted by key " + std::to_string(key) + " sent (40)");
            } else {
                log("[lobby] message 45: malformed");
            }
            break;
        }
        // A user-information request (u32 user, u16 kind, u8 0, u32 team,
        // u8), the manager information panel's for the user's own record
        // among them.
        case 49:
            if (auto q = ReadUserInfoQuery(m.fields)) {
                out.push_back({MakeUserInformation(q->key, nation)});
                log("[lobby] message 49: user information of user " + std::to_string(q->key) + " sent (41)");
            } else {
                log(m.fields.size() == 12 ? "[lobby] message 49: user information request"
                                          : "[lobby] message 49: malformed");
            }
            break;
        // The user information popup's asks: the league formation records
        // (50 {user, serial}), a club's name (263 {id}), a fellowship's
        // team (157 {1, id}) and a world-tour history (225 {user}).
        case 50: {
            Reader r(m.fields);
            std::uint32_t user = 0, serial = 0;
            if (r.U32(user) && r.U32(serial) && r.AtEnd()) {
                out.push_back({MakeLeagueFormationRecords(user, serial)});
                log("[lobby] message 50: league formation records of user " + std::to_string(user) + " sent (43)");
            } else {
                log("[lobby] message 50: malformed");
            }
            break;
        }
        case 263: {
            Reader r(m.fields);
            std::uint32_t club = 0;
            if (r.U32(club) && r.AtEnd()) {
                Writer w;
                w.Str(club == 31 ? u"번개 클럽" : u"");
                out.push_back({OutMessage::Make(315, w.bytes())});
                log("[lobby] message 263: name of club " + std::to_string(club) + " sent (315)");
            } else {
                log("[lobby] message 263: malformed");
            }
            break;
        }
        case 157: {
            Reader r(m.fields);
            std::uint8_t sub = 0;
            std::uint32_t team = 0;
            if (r.U8(sub) && sub == 1 && r.U32(team) && r.AtEnd()) {
                out.push_back({MakeFellowshipTeam(team, team == 77 ? u"바다" : u"파도")});
                log("[lobby] message 157: fellowship team " + std::to_string(team) + " sent (189)");
            } else {
                log("[lobby] message 157: sub-code " + std::to_string(sub));
            }
            break;
        }
        case 225: {
            Reader r(m.fields);
            std::uint32_t user = 0;
            if (r.U32(user) && r.AtEnd()) {
                out.push_back({MakeWorldTourHistory(user)});
                log("[lobby] message 225: world-tour history of user " + std::to_string(user) + " sent (275)");
            } else {
                log("[lobby] message 225: malformed");
            }
            break;
        }
        // The multi-play lobby's entry: 296 and 178 carry nothing, 95 the
        // pending report.
        // League play screen: its options carry play mode 0.
        case 118:
            if (auto o = ReadOptionsRecord(m.fields)) {
                std::lock_guard<std::mutex> hold(*entriesLock);
                (*playModes)[m.connection] = o->playMode;
            }
            break;
        case 296:
            if (m.fields.empty() && [&] {
                    std::lock_guard<std::mutex> hold(*entriesLock);
                    return (*playModes)[m.connection] != 1;
                }()) {
                log("[lobby] message 296: league play entry");
                break;
            }
            log(m.fields.empty() ? "[lobby] message 296: multi-play lobby entry" : "[lobby] message 296: malformed");
            // The first entry gets a world-tour helper invitation (region 8)
            // from the sample host.
            if (!invited->exchange(true)) {
                out.push_back({MakeHelperInvitation(2002, u"이감독", 8)});
                log("[lobby] helper invitation sent (75)");
            }
            // Back in the multi-play lobby after the match: the manager has
            // gone up a level, and the level's reward is an item (171, kind
            // 5, reward kind 0: three energy drinks, product 302).
            if (m.fields.empty() && [&] {
                    std::lock_guard<std::mutex> hold(*entriesLock);
                    return ++(*lobbyEntries)[m.connection] == 2;
                }()) {
                out.push_back({MakeRewardPopup(5, 0, 302, 3, 1)});
                log("[lobby] level-up reward sent (171): product 302 x3");
            }
            break;
        case 79: {
            Reader r(m.fields);
            std::uint32_t inviter = 0;
            std::uint8_t accepted = 0;
            if (r.U32(inviter) && r.U8(accepted))
                log("[lobby] message 79: helper invitation of user " + std::to_string(inviter) +
                    (accepted ? " accepted" : " refused"));
            else
                log("[lobby] message 79: malformed");
            break;
        }
        case 178: log(m.fields.empty() ? "[lobby] message 178" : "[lobby] message 178: malformed"); break;
        // Player exchange screen: the dream-team confirmation, u8 count, u8
        // position changes, then per swap from the last made u32 joining,
        // u32 leaving. The new squad's answer (104) is the dream-team road's
        // (attributeroad.cpp), which changes the squad the server holds.
        case 71: {
            Reader r(m.fields);
            std::uint8_t count = 0, changes = 0;
            std::string pairs;
            bool ok = r.U8(count) && r.U8(changes);
            for (int i = 0; ok && i < count; ++i) {
                std::uint32_t joining = 0, leaving = 0;
                ok = r.U32(joining) && r.U32(leaving);
                pairs += " " + std::to_string(joining) + "<-" + std::to_string(leaving);
            }
            log(ok && r.AtEnd() ? "[lobby] message 71: dream team, " + std::to_string(count) + " swaps, " +
                                      std::to_string(changes) + " position changes:" + pairs
                                : std::string("[lobby] message 71: malformed"));
            break;
        }
        // The multi-play lobby's own 89 {1}, on the channel connection (team
        // selection's goes to the login road).
        case 89:
            // An accessory worn or taken off (89/5, 89/6) is the formation
            // road's.
            if (m.fields.size() == 13 && (m.fields[0] == 5 || m.fields[0] == 6))
                break;
            // Player transfer (league play screen): the item use carries the
            // own manager, the receiving one and the player.
            if (m.fields.size() == 21) {
                Reader r(m.fields);
                std::uint8_t kind = 0;
                std::uint32_t code = 0, count = 0, own = 0, to = 0, player = 0;
                if (r.U8(kind) && r.U32(code) && r.U32(count) && r.U32(own) && r.U32(to) && r.U32(player) &&
                    code == 440500) {
                    log("[lobby] message 89: player transfer, player " + std::to_string(player) + " from manager " +
                        std::to_string(own) + " to " + std::to_string(to));
                    break;
                }
            }
            log(m.fields.size() == 1 ? "[lobby] message 89: " + std::to_string(m.fields[0])
                                     : std::string("[lobby] message 89: malformed"));
            if (m.fields.size() == 1 && m.fields[0] == 1 && !expiredPushed->exchange(true)) {
                Writer w;
                w.U16(static_cast<std::uint16_t>(expiredItems.size()));
                for (std::uint32_t code : expiredItems)
                    w.U32(code);
                out.push_back({OutMessage::Make(102, w.bytes())});
                log("[lobby] " + std::to_string(expiredItems.size()) + " expired items pushed (102)");
            }
            break;
        case 95: {
            Reader r(m.fields);
            std::uint32_t report = 0;
            log(r.U32(report) && r.AtEnd() ? "[lobby] message 95: report " + std::to_string(report)
                                           : std::string("[lobby] message 95: malformed"));
            break;
        }
        case 177:
            // The notice pane's card-auction request: two bytes, the list
            // and its page; the test server keeps no auctions to answer.
            if (m.fields.size() >= 2)
                log("[lobby] message 177: card auctions (" + std::to_string(m.fields[0]) + ", " +
                    std::to_string(m.fields[1]) + ")");
            else
                log("[lobby] message 177: malformed");
            break;
        case 122:
            if (auto q = ReadMemoRequest(m.fields)) {
                log("[lobby] message 122: sub-code " + std::to_string(q->sub) +
                    (q->sub == 6 ? ", older than " + std::to_string(q->id) : std::string()) +
                    (q->sub == 8 ? ", memo " + std::to_string(q->id) + " state " + std::to_string(q->state)
                                 : std::string()));
                if (q->sub == 6 && q->id > 7000)
                    out.push_back({MakeOlderMemos({{6001, 1, u"이감독", u"지난 주 경기 잘 봤습니다.", 2}})});
                if (q->sub == 2) {
                    log("[lobby] memo to " + ToUtf8(q->recipient) + ": " + std::to_string(q->text.size()) + " characters");
                    out.push_back({MakeMemoSendAnswer(0, q->recipient)});
                }
            } else {
                log("[lobby] message 122: malformed");
            }
            break;
        case 53:
            if (auto q = ReadQuickJoin(m.fields))
                log("[lobby] message 53: room " + std::to_string(q->room) + ", size " + std::to_string(q->matchSize));
            else
                log("[lobby] message 53: malformed");
            break;
        case 84:
            log("[lobby] message 84: next league match (" + std::to_string(m.fields.size()) + " bytes)");
            out.push_back({MakeQuickMatchRefusal(0, u"테스트 서버에서는 경기를 시작할 수 없습니다.")});
            break;
        case 300: {
            Reader r(m.fields);
            std::uint32_t query = 0, level = 0;
            if (r.U32(query) && r.U32(level) && r.AtEnd()) {
                log("[lobby] message 300: level box of level " + std::to_string(level));
                out.push_back({MakeLevelBoxAnswer(1, level)});
            } else {
                log("[lobby] message 300: malformed");
            }
            break;
        }
        case 218: log("[lobby] message 218: World Tour request"); break;
        case 78:
            if (auto q = ReadSearchRequest(m.fields)) {
                if (q->operation == 1) {
                    log("[lobby] message 78: search cancelled, category " + std::to_string(q->category) + ", kind " +
                        std::to_string(q->kind));
                    break;
                }
                if (q->category == 2) {
                    // The ultimate match's search (kinds 18 and 19): the
                    // server plays no match, so the search is answered by
                    // the match's LP report (146) at once, a win's reward of
                    // the nation.
                    const std::uint32_t reward = nation == 1 ? 54000 : nation == 4 ? 95000 : 18000;
                    Writer w;
                    w.U32(reward);
                    out.push_back({OutMessage::Make(146, w.bytes())});
                    log("[lobby] message 78: ultimate match search, kind " + std::to_string(q->kind) +
                        ": the match won (146: " + std::to_string(reward) + " LP)");
                    break;
                }
                const int n = ++*searches;
                log("[lobby] body 78: " + HexBytes(m.fields, "-"));
                log("[lobby] message 78: search " + std::to_string(n) + ", category " + std::to_string(q->category) +
                    ", kind " + std::to_string(q->kind) + ", set-up " + std::to_string(q->setup) + ", room kind " +
                    std::to_string(q->roomKind));
                out.push_back({MakeSearchAnswer(n % 2 ? 1 : 0, u"상대를 찾지 못했습니다.")});
            } else {
                log("[lobby] message 78: malformed");
            }
            break;
        case 52:
            if (auto c = ReadCreateRoom(m.fields))
                log("[lobby] message 52: room \"" + ToUtf8(c->title) + "\", mode " + std::to_string(c->b) + ", kind " +
                    std::to_string(c->g));
            else
                log("[lobby] message 52: malformed");
            break;
        case 82:
            if (auto a = ReadAfterGameReport(m.fields))
                log("[lobby] message 82: kind " + std::to_string(a->kind) + ", status " + std::to_string(a->status) +
                    ", error " + std::to_string(a->errorCode) + ", record of " + std::to_string(a->recordBytes) +
                    " bytes");
            else
                log("[lobby] message 82: malformed");
            break;
        case 81:
            if (auto t = ReadTutorialReport(m.fields)) {
                log("[lobby] message 81: stage " + std::to_string(t->stage) + ", result " + std::to_string(t->result) +
                    ", " + std::to_string(t->goalsFor) + ":" + std::to_string(t->goalsAgainst));
                // A mission's report updates its training record (133):
                // played, it counts as completed.
                if (t->stage >= 56 && t->stage <= 58) {
                    FreeDataFields f;
                    f.key = static_cast<std::int32_t>(t->stage);
                    f.arg1 = 1;
                    out.push_back({MakeTrainingRecord(f)});
                    log("[lobby] training record " + std::to_string(t->stage) + " completed (133)");
                }
            } else {
                log("[lobby] message 81: malformed");
            }
            break;
        default: break;
        }
        if (inner) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

}  // namespace ob2test
