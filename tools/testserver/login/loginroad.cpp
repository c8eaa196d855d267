// The test server's login road.
#include "tools/testserver/login/loginroad.h"

#include "client/data/static/features.h"
#include "tools/testserver/core/fieldreader.h"
#include "platform/base/utf.h"

#include <expat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace ob2test {

namespace {

// ---- a small element tree over expat

struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::vector<std::unique_ptr<Element>> children;
    std::string text;
    const std::string* Attr(const char* n) const
    {
        auto it = attrs.find(n);
        return it == attrs.end() ? nullptr : &it->second;
    }
};

struct TreeBuilder {
    std::unique_ptr<Element> root;
    std::vector<Element*> stack;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    auto* b = static_cast<TreeBuilder*>(data);
    auto e = std::make_unique<Element>();
    e->name = name;
    for (int i = 0; atts[i]; i += 2) e->attrs[atts[i]] = atts[i + 1];
    Element* raw = e.get();
    if (b->stack.empty())
        b->root = std::move(e);
    else
        b->stack.back()->children.push_back(std::move(e));
    b->stack.push_back(raw);
}

void OnEnd(void* data, const XML_Char*) { static_cast<TreeBuilder*>(data)->stack.pop_back(); }

void OnText(void* data, const XML_Char* s, int n)
{
    auto* b = static_cast<TreeBuilder*>(data);
    if (!b->stack.empty()) b->stack.back()->text.append(s, static_cast<std::size_t>(n));
}

std::u16string U16(const std::string& s) { return platform::Utf8ToUtf16(s); }

}  // namespace

std::string ToUtf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

namespace {

// A number attribute; `ok` turns false when present and not a number.
std::uint64_t Num(const Element& e, const char* name, bool& ok, std::uint64_t fallback = 0)
{
    const std::string* v = e.Attr(name);
    if (!v) return fallback;
    try {
        std::size_t used = 0;
        long long n = std::stoll(*v, &used, 0);
        if (used != v->size()) ok = false;
        return static_cast<std::uint64_t>(n);
    } catch (...) {
        ok = false;
        return 0;
    }
}

std::u16string Text(const Element& e, const char* name)
{
    const std::string* v = e.Attr(name);
    return v ? U16(*v) : std::u16string();
}

// A date attribute "year month day [hour minute second]" into a SYSTEMTIME's
// eight words (the weekday left 0); absent: `into` stays. `ok` turns false
// when it holds fewer than three numbers or anything else.
void DateAttr(const Element& e, const char* name, std::array<std::uint16_t, 8>& into, bool& ok)
{
    const std::string* v = e.Attr(name);
    if (!v) return;
    std::istringstream in(*v);
    std::array<std::uint16_t, 8> t {};
    static constexpr int kAt[] = {0, 1, 3, 4, 5, 6};
    int n = 0, got = 0;
    while (got < 6 && in >> n) t[kAt[got++]] = static_cast<std::uint16_t>(n);
    std::string rest;
    if (got < 3 || (in >> rest)) {
        ok = false;
        return;
    }
    into = t;
}

// A list of numbers ("1 3").
std::vector<std::uint32_t> NumList(const Element& e, const char* name)
{
    std::vector<std::uint32_t> out;
    std::istringstream in(e.Attr(name) ? *e.Attr(name) : std::string());
    for (std::uint32_t n = 0; in >> n;) out.push_back(n);
    return out;
}

}  // namespace

void PutOptions(Writer& w, const Account::Options& o)
{
    // Keyboard and mouse blocks: two sets of 17 keys, the switch level, a
    // padding byte, the key config.
    for (int block = 0; block < 2; ++block) {
        for (int set = 0; set < 2; ++set) w.Raw(o.keys.data(), o.keys.size());
        w.U8(0).U8(0).U32(0);
    }
    // Pad block: two sets of 8 buttons, the switch level, 3 padding bytes,
    // player switch, vibration, key config.
    for (int i = 0; i < 16; ++i) w.U8(static_cast<std::uint8_t>(i % 8 + 1));
    w.U8(0).U8(0).U8(0).U8(0).U32(0).U32(1).U32(0);
    w.U8(o.camera).U8(o.expounder).U8(o.effect).U8(o.menu).U32(0);
    // skin, screen, game chat mode, game and chat invitations, messages
    w.U8(0).U8(o.screen).U8(0).U8(1).U8(1).U8(1);
    // five chat filters, chat option, two match options, play mode, club
    // chat, control scheme, the two automatic cures
    for (std::uint8_t f : {0, 1, 0, 0, 0}) w.U8(f);
    for (int i = 0; i < 8; ++i) w.U8(0);
}

// Space-separated numbers of an attribute into a fixed array; missing
// numbers stay as they are.
template <class T, std::size_t N>
void Numbers(const Element& e, const char* name, std::array<T, N>& out)
{
    std::istringstream t(e.Attr(name) ? *e.Attr(name) : std::string());
    for (T& v : out) {
        long long n = 0;
        if (t >> n) v = static_cast<T>(n);
    }
}

// Space-separated numbers of an attribute, as many as it holds; `ok` turns
// false on anything else.
void NumberList(const Element& e, const char* name, std::vector<std::uint32_t>& out, bool& ok)
{
    std::istringstream t(e.Attr(name) ? *e.Attr(name) : std::string());
    std::uint32_t n = 0;
    while (t >> n) out.push_back(n);
    if (!t.eof()) ok = false;
}

void ParseLobby(const Element& e, Account::Lobby& l, bool& ok)
{
    l.value2 = static_cast<std::uint32_t>(Num(e, "value2", ok));
    l.offlineChecksum = static_cast<std::uint32_t>(Num(e, "offlineChecksum", ok));
    l.offlineDefinition = Text(e, "offlineDefinition");
    Numbers(e, "worldCup", l.worldCup);
    Numbers(e, "club", l.club);
    if (e.Attr("expiredItems"))
        NumberList(e, "expiredItems", l.expiredItems, ok);
    if (e.Attr("events"))
        NumberList(e, "events", l.events, ok);
    if (e.Attr("eventResult"))
        l.eventResult = static_cast<std::uint32_t>(Num(e, "eventResult", ok));
    for (const auto& c : e.children) {
        const Element& x = *c;
        Account::Lobby::History h;
        h.key = static_cast<std::uint32_t>(Num(x, "key", ok));
        h.name = Text(x, "name");
        h.value = static_cast<std::uint32_t>(Num(x, "value", ok));
        NumberList(x, "values", h.values, ok);
        if (x.name == "pvp") l.pvp.push_back(h);
        else if (x.name == "supertournament") l.superTournament.push_back(h);
        else if (x.name == "worldtour") l.worldTour.push_back(h);
        else if (x.name == "worldcupsquad") {
            if (h.values.size() % 2 != 0) ok = false;
            l.worldCupSquads.push_back(h);
        }
        else if (x.name == "news") {
            NewsItem n;
            n.id = static_cast<std::uint32_t>(Num(x, "id", ok));
            n.published = static_cast<std::uint8_t>(Num(x, "published", ok));
            n.age = static_cast<std::uint32_t>(Num(x, "age", ok));
            n.parameter = Text(x, "parameter");
            // League news popup: the client reads record i as item i, so a
            // record lies at the slot of its id, and the slots the file
            // leaves out before it go unpublished.
            constexpr std::uint32_t kNewsSlots = 70;
            while (n.id < kNewsSlots && l.news.size() < n.id) {
                NewsItem gap;
                gap.id = static_cast<std::uint32_t>(l.news.size());
                l.news.push_back(gap);
            }
            if (n.id < l.news.size())
                l.news[n.id] = n;
            else
                l.news.push_back(n);
        } else if (x.name == "dailystamp") {
            Numbers(x, "start", l.stampStart);
            Numbers(x, "stamps", l.stamps);
            // The stamp card screen's sample: a card started days ago.
            if (x.Attr("kind"))
                l.stampKind = static_cast<std::uint8_t>(Num(x, "kind", ok));
            if (x.Attr("rewards"))
                Numbers(x, "rewards", l.stampRewards);
            if (x.Attr("counts"))
                Numbers(x, "counts", l.stampCounts);
            if (x.Attr("daysAgo"))
                l.stampDaysAgo = static_cast<std::int32_t>(Num(x, "daysAgo", ok));
        } else if (x.name == "league") {
            l.league.team = static_cast<std::uint32_t>(Num(x, "team", ok));
            NumberList(x, "squad", l.league.squad, ok);
            NumberList(x, "comTeams", l.league.comTeams, ok);
            if (x.Attr("comSquad"))
                NumberList(x, "comSquad", l.league.comSquad, ok);
            Numbers(x, "evaluation", l.league.evaluation);
            NumberList(x, "positions", l.league.positions, ok);
            if (x.Attr("formation"))
                l.league.formation = static_cast<std::uint32_t>(Num(x, "formation", ok));
            if (x.Attr("stat"))
                l.league.stat = static_cast<std::int16_t>(Num(x, "stat", ok));
            if (x.Attr("coopRuns"))
                l.league.coopRuns = static_cast<std::uint32_t>(Num(x, "coopRuns", ok));
            if (x.Attr("starPoints"))
                l.league.starPoints = static_cast<std::uint16_t>(Num(x, "starPoints", ok));
            if (x.Attr("contract"))
                l.league.contract = static_cast<std::uint32_t>(Num(x, "contract", ok));
            if (x.Attr("guide"))
                l.league.guide = static_cast<std::int32_t>(Num(x, "guide", ok));
            if (x.Attr("round"))
                l.league.round = static_cast<std::int16_t>(Num(x, "round", ok));
            if (x.Attr("cupKind"))
                l.league.cupKind = static_cast<std::int16_t>(Num(x, "cupKind", ok));
            if (x.Attr("cupRounds"))
                l.league.cupRounds = static_cast<std::int16_t>(Num(x, "cupRounds", ok));
            if (x.Attr("cupDay"))
                l.league.cupDay = static_cast<std::int16_t>(Num(x, "cupDay", ok));
            if (x.Attr("cupGroup"))
                l.league.cupGroup = static_cast<std::int16_t>(Num(x, "cupGroup", ok));
            if (x.Attr("cupOpponent"))
                l.league.cupOpponent = static_cast<std::uint32_t>(Num(x, "cupOpponent", ok));
            if (x.Attr("captain"))
                l.league.captain = static_cast<std::uint32_t>(Num(x, "captain", ok));
            if (x.Attr("roomGameType"))
                l.league.roomGameType = static_cast<std::uint8_t>(Num(x, "roomGameType", ok));
            if (const std::string* day = x.Attr("leagueDay")) {
                const std::string& side = *day;
                if (side == "home")
                    l.league.leagueDay = Account::Lobby::League::LeagueDay::Home;
                else if (side == "away")
                    l.league.leagueDay = Account::Lobby::League::LeagueDay::Away;
                else
                    ok = false;
            }
            if (x.Attr("teamPoints"))
                l.league.teamPoints = static_cast<std::uint32_t>(Num(x, "teamPoints", ok));
            if (x.Attr("afcClub")) {
                l.league.afcClub = static_cast<std::uint32_t>(Num(x, "afcClub", ok));
                std::vector<std::uint32_t> v;
                NumberList(x, "afcSeason", v, ok);
                if (v.size() != l.league.afcValues.size())
                    ok = false;
                for (std::size_t i = 0; i < v.size() && i < l.league.afcValues.size(); ++i)
                    l.league.afcValues[i] = static_cast<std::int16_t>(v[i]);
            }
            if (x.Attr("training")) {
                std::vector<std::uint32_t> t;
                NumberList(x, "training", t, ok);
                if (t.size() == 3)
                    std::copy(t.begin(), t.end(), l.league.training.begin());
                else
                    ok = false;
            }
        } else if (x.name == "cupround") {
            // One group of a cup round: its key and its teams in order.
            Account::Lobby::League::CupRound c;
            c.round = static_cast<std::uint32_t>(Num(x, "round", ok));
            c.key = static_cast<std::uint32_t>(Num(x, "key", ok));
            NumberList(x, "teams", c.teams, ok);
            l.league.cupRoundTeams.push_back(std::move(c));
        } else if (x.name == "cupresults") {
            // The played days of a cup round's groups: the goals of each
            // day's matches in the schedule's order, two a match.
            Account::Lobby::League::CupResults c;
            c.round = static_cast<std::uint32_t>(Num(x, "round", ok));
            NumberList(x, "groups", c.groups, ok);
            c.matchesADay = static_cast<std::uint32_t>(Num(x, "matchesADay", ok));
            NumberList(x, "goals", c.goals, ok);
            if (c.matchesADay == 0 || c.goals.size() % (2 * c.matchesADay) != 0)
                ok = false;
            l.league.cupResults.push_back(std::move(c));
        } else if (x.name == "leagueplayed") {
            std::vector<std::uint32_t> goals;
            NumberList(x, "goals", goals, ok);
            if (goals.size() != 2)
                ok = false;
            else
                l.league.played.push_back({static_cast<std::int32_t>(Num(x, "day", ok)),
                                           static_cast<std::int32_t>(Num(x, "match", ok)),
                                           static_cast<std::int32_t>(goals[0]), static_cast<std::int32_t>(goals[1])});
        } else if (x.name == "leaguefreedata") {
            // A free-data record of the league context (the special match
            // offer among them).
            l.league.freeData.push_back({static_cast<std::int32_t>(Num(x, "key", ok)),
                                         x.Attr("a") ? static_cast<std::int32_t>(Num(x, "a", ok)) : 0,
                                         x.Attr("b") ? static_cast<std::int32_t>(Num(x, "b", ok)) : 0,
                                         x.Attr("c") ? static_cast<std::int32_t>(Num(x, "c", ok)) : 0});
        } else if (x.name == "formation") {
            Account::Lobby::FormationRecord f;
            f.formation = static_cast<std::uint32_t>(Num(x, "id", ok));
            f.against = static_cast<std::uint32_t>(Num(x, "against", ok));
            NumberList(x, "stats", f.stats, ok);
            l.formations.push_back(std::move(f));
        } else if (x.name == "trainingrecord") {
            // The training camp's records of a squad player.
            Account::Lobby::League::TrainingRecord t;
            t.player = static_cast<std::uint32_t>(Num(x, "player", ok));
            t.region = static_cast<std::uint8_t>(Num(x, "region", ok));
            if (x.Attr("option"))
                t.option = static_cast<std::uint8_t>(Num(x, "option", ok));
            if (x.Attr("kind"))
                t.kind = static_cast<std::uint8_t>(Num(x, "kind", ok));
            if (x.Attr("count"))
                t.count = static_cast<std::uint8_t>(Num(x, "count", ok));
            if (x.Attr("left"))
                t.left = static_cast<std::uint32_t>(Num(x, "left", ok));
            if (x.Attr("state"))
                t.state = static_cast<std::uint32_t>(Num(x, "state", ok));
            if (x.Attr("end")) {
                std::vector<std::uint32_t> end;
                NumberList(x, "end", end, ok);
                if (end.size() != t.end.size())
                    ok = false;
                for (std::size_t i = 0; i < end.size() && i < t.end.size(); ++i)
                    t.end[i] = static_cast<std::uint16_t>(end[i]);
            }
            t.current = x.Attr("current") && Num(x, "current", ok) != 0;
            l.league.trainingRecords.push_back(t);
        } else if (x.name == "raisable") {
            // The attribute screens' player: points to spend and a worn
            // accessory.
            Account::Lobby::League::Raisable r;
            r.player = static_cast<std::uint32_t>(Num(x, "player", ok));
            r.points = static_cast<std::int16_t>(Num(x, "points", ok));
            if (x.Attr("ceiling"))
                r.ceiling = static_cast<std::int16_t>(Num(x, "ceiling", ok));
            std::vector<std::uint32_t> base, worn;
            NumberList(x, "base", base, ok);
            if (x.Attr("worn"))
                NumberList(x, "worn", worn, ok);
            if (base.size() != r.base.size() || worn.size() > r.worn.size())
                ok = false;
            for (std::size_t i = 0; i < base.size() && i < r.base.size(); ++i)
                r.base[i] = static_cast<std::int16_t>(base[i]);
            for (std::size_t i = 0; i < worn.size() && i < r.worn.size(); ++i)
                r.worn[i] = worn[i];
            l.league.raisable.push_back(r);
        }
    }
}

void PutGift(Writer& w, const AccountGift& g)
{
    // A fixed field of UTF-16 characters, NUL-padded (cut to the field).
    auto fixed = [](const std::u16string& text, std::size_t bytes) {
        Bytes b(bytes, 0);
        for (std::size_t i = 0; i < text.size() && 2 * i + 1 < bytes; ++i) {
            b[2 * i] = static_cast<std::uint8_t>(text[i]);
            b[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
        }
        return b;
    };
    w.U64(g.id).U32(g.productId).U32(g.count);
    w.Raw(fixed(std::u16string(g.sent.begin(), g.sent.end()), 30));
    w.U16(g.state).U16(0);
    Bytes zero30(30, 0);
    w.Raw(zero30).Raw(zero30);
    w.U16(g.kind).U16(0);
    w.U32(0).U32(0);
    w.Raw(fixed(g.fromName, 42));
    w.U32(g.lp);
    w.Str(g.title.empty() ? g.sender : g.title).Str(g.message);
    w.U32(g.key);
    w.Raw(fixed(std::u16string(g.expiry.begin(), g.expiry.end()), 30));
}

void PutUserItemSection(Writer& w, const std::vector<AccountItem>& items, const std::vector<AccountInUseItem>& inUse,
                        const std::vector<AccountPlayerItem>& onPlayers,
                        const std::vector<std::pair<std::uint32_t, std::uint16_t>>& skills)
{
    // Own pool (held items, items in use, items on players, no fellowship
    // items), the shared pool's four empty lists, the skill items.
    w.U16(static_cast<std::uint16_t>(items.size()));
    for (const AccountItem& i : items) w.U16(static_cast<std::uint16_t>(i.slot)).U16(0).U32(i.itemCode).U32(i.value);
    w.U16(static_cast<std::uint16_t>(inUse.size()));
    for (const AccountInUseItem& i : inUse) {
        w.U16(static_cast<std::uint16_t>(i.slot)).U16(0).U32(i.itemCode);
        w.Raw(Bytes(16, 0));  // the time it was taken into use
        for (std::uint16_t v : i.expiry) w.U16(v);
        w.U32(static_cast<std::uint32_t>(i.count));
    }
    // 64 bytes each: player, serial, code, three times (the expiry second),
    // the remaining count.
    w.U16(static_cast<std::uint16_t>(onPlayers.size()));
    for (const AccountPlayerItem& i : onPlayers) {
        w.U32(i.player).U32(i.serial).U32(i.itemCode);
        w.Raw(Bytes(16, 0));
        for (std::uint16_t v : i.expiry) w.U16(v);
        w.Raw(Bytes(16, 0));
        w.U32(1);
    }
    for (int i = 0; i < 5; ++i) w.U16(0);
    // 8 bytes each: the code, the slot, two bytes kept as they are.
    w.U16(static_cast<std::uint16_t>(skills.size()));
    for (const auto& [code, place] : skills) w.U32(code).U16(place).U16(0);
}

std::optional<Account> ParseAccount(const std::string& xml, std::string& error)
{
    TreeBuilder b;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &b);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnText);
    const bool parsed = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!parsed) error = std::string("XML: ") + XML_ErrorString(XML_GetErrorCode(p)) + " at line " +
                         std::to_string(XML_GetCurrentLineNumber(p));
    XML_ParserFree(p);
    if (!parsed) return std::nullopt;
    if (!b.root || b.root->name != "account") {
        error = "the root element is not <account>";
        return std::nullopt;
    }
    Account a;
    bool ok = true;
    const Element& r = *b.root;
    a.userNumber = static_cast<std::uint32_t>(Num(r, "user", ok));
    a.argument2 = Text(r, "argument2");
    if (r.Attr("honour")) a.honourPoints = static_cast<std::uint32_t>(Num(r, "honour", ok));
    for (const auto& c : r.children) {
        const Element& e = *c;
        if (e.name == "login") {
            for (const auto& f : e.children)
                if (f->name == "field") a.loginFields.push_back(Text(*f, "value"));
        } else if (e.name == "manager") {
            ManagerSlot m;
            m.teamId = static_cast<std::uint32_t>(Num(e, "team", ok));
            m.managerName = Text(e, "name");
            m.licensedTeamId = static_cast<std::uint32_t>(Num(e, "licensedTeam", ok));
            m.leagueId = static_cast<std::uint32_t>(Num(e, "league", ok));
            m.managerExperience = static_cast<std::uint32_t>(Num(e, "experience", ok));
            m.customTeamName = Text(e, "customName");
            m.crest = static_cast<std::uint32_t>(Num(e, "crest", ok));
            m.emblem = static_cast<std::uint32_t>(Num(e, "emblem", ok));
            m.shownPlayer.id = static_cast<std::uint32_t>(Num(e, "player", ok));
            m.shownPlayer.displayName = Text(e, "playerName");
            a.managers.push_back(m);
        } else if (e.name == "safetylock") {
            a.safetyLock.enabled = static_cast<std::uint8_t>(Num(e, "enabled", ok));
            a.safetyLock.lockType = static_cast<std::uint32_t>(Num(e, "type", ok));
            a.safetyLock.secondPassword = static_cast<std::uint8_t>(Num(e, "secondPassword", ok, 0));
            // A lock that five wrong passwords restrict: the count and the
            // seconds left.
            a.safetyLock.failures = static_cast<std::uint8_t>(Num(e, "failures", ok, 0));
            a.safetyLock.blockTime = static_cast<std::uint32_t>(Num(e, "blockTime", ok, 0));
            a.safetyLock.state = static_cast<std::uint8_t>(Num(e, "state", ok, 1));
        } else if (e.name == "auctions") {
            a.auctionReport = static_cast<std::uint8_t>(Num(e, "report", ok, 0));
            a.auctionPush = static_cast<std::uint8_t>(Num(e, "push", ok, 0));
            a.auctionSilentSearch = Text(e, "search") == u"silent";
            a.auctionAnsweredSearches = static_cast<std::uint32_t>(Num(e, "answered", ok, 0));
        } else if (e.name == "region") {
            a.cityId = static_cast<std::uint32_t>(Num(e, "city", ok));
            a.regionCrc = static_cast<std::uint32_t>(Num(e, "crc", ok));
            for (const auto& c : e.children)
                if (c->name == "city") {
                    RegionCity city;
                    city.id = static_cast<std::int32_t>(Num(*c, "id", ok));
                    city.region = Text(*c, "region");
                    city.province = Text(*c, "province");
                    city.city = Text(*c, "name");
                    a.regionCities.push_back(city);
                }
        } else if (e.name == "options") {
            a.options.camera = static_cast<std::uint8_t>(Num(e, "camera", ok, a.options.camera));
            a.options.expounder = static_cast<std::uint8_t>(Num(e, "expounder", ok, a.options.expounder));
            a.options.effect = static_cast<std::uint8_t>(Num(e, "effect", ok, a.options.effect));
            a.options.menu = static_cast<std::uint8_t>(Num(e, "menu", ok, a.options.menu));
            a.options.screen = static_cast<std::uint8_t>(Num(e, "screen", ok, a.options.screen));
            std::istringstream keys(e.Attr("keys") ? *e.Attr("keys") : std::string());
            for (std::uint8_t& k : a.options.keys) {
                int v = 0;
                if (keys >> v) k = static_cast<std::uint8_t>(v);
            }
        } else if (e.name == "gift") {
            AccountGift g;
            g.id = Num(e, "id", ok);
            g.productId = static_cast<std::uint32_t>(Num(e, "product", ok));
            g.count = static_cast<std::uint32_t>(Num(e, "count", ok, 1));
            g.sender = Text(e, "sender");
            g.message = Text(e, "message");
            if (const std::string* x = e.Attr("expiry")) g.expiry = *x;
            // The gift box's fields.
            g.title = Text(e, "title");
            g.fromName = Text(e, "from");
            if (const std::string* x = e.Attr("kind"); x && !x->empty()) g.kind = static_cast<char16_t>((*x)[0]);
            if (const std::string* x = e.Attr("state"); x && !x->empty()) g.state = static_cast<char16_t>((*x)[0]);
            if (const std::string* x = e.Attr("sent")) g.sent = *x;
            g.lp = static_cast<std::uint32_t>(Num(e, "lp", ok, 0));
            g.key = static_cast<std::uint32_t>(Num(e, "key", ok, 0));
            g.receiveResult = static_cast<std::int32_t>(Num(e, "result", ok, 1));
            a.gifts.push_back(g);
        } else if (e.name == "card") {
            // The card screen's cards.
            CardRecord c;
            c.id = static_cast<std::uint32_t>(Num(e, "id", ok));
            c.serial = static_cast<std::uint32_t>(Num(e, "serial", ok, 1));
            c.playerId = static_cast<std::uint32_t>(Num(e, "player", ok));
            c.grade = static_cast<std::uint8_t>(Num(e, "grade", ok, 0));
            c.remaining = static_cast<std::uint32_t>(Num(e, "games", ok, 30));
            c.flag1 = static_cast<std::uint8_t>(Num(e, "highlighted", ok, 0));
            c.inUse = static_cast<std::uint8_t>(Num(e, "locked", ok, 0));
            c.kind = static_cast<std::uint8_t>(Num(e, "kind", ok, 0));
            c.price = static_cast<std::uint32_t>(Num(e, "price", ok, 0));
            c.rate = static_cast<std::uint16_t>(Num(e, "rate", ok, 50));
            c.failsStrengthening = Num(e, "fails", ok, 0) != 0;
            a.cards.push_back(c);
        } else if (e.name == "cardcounts") {
            std::istringstream question(e.Attr("question") ? *e.Attr("question") : std::string());
            for (std::uint32_t& n : a.questionCards) question >> n;
            std::istringstream league(e.Attr("league") ? *e.Attr("league") : std::string());
            for (std::uint32_t& n : a.leagueCards) league >> n;
        } else if (e.name == "wgroupcards") {
            // The W group card dialog: the cards held.
            a.wGroupCards = static_cast<std::uint32_t>(Num(e, "count", ok, 0));
        } else if (e.name == "chosenlist") {
            // The question cards' chosen lists.
            Account::ChosenList l;
            l.type = static_cast<std::uint8_t>(Num(e, "type", ok));
            NumberList(e, "players", l.players, ok);
            NumberList(e, "default", l.defaults, ok);
            NumberList(e, "refused", l.refused, ok);
            a.chosenLists.push_back(l);
        } else if (e.name == "bingoboard") {
            // A bingo card: its marker, formation, eleven players (0 a
            // cleared cell), cell values, completed and closed flags.
            BingoBoard b;
            b.slot = static_cast<std::uint8_t>(Num(e, "slot", ok));
            b.id = static_cast<std::uint32_t>(Num(e, "formation", ok));
            Numbers(e, "players", b.players);
            Numbers(e, "squares", b.squares);
            b.state = static_cast<std::uint32_t>(Num(e, "completed", ok, 0));
            b.done = static_cast<std::uint8_t>(Num(e, "closed", ok, 0));
            a.bingoBoards.push_back(b);
        } else if (e.name == "bingooffer") {
            a.bingoOffer = true;
        } else if (e.name == "wblackcards") {
            a.wBlackCards = static_cast<std::uint32_t>(Num(e, "count", ok, 0));
        } else if (e.name == "nationalcards") {
            // The national-team card dialog: the cards held.
            a.nationalCards = static_cast<std::uint32_t>(Num(e, "count", ok, 0));
        } else if (e.name == "item") {
            AccountItem i;
            i.slot = static_cast<std::int16_t>(Num(e, "slot", ok));
            i.itemCode = static_cast<std::uint32_t>(Num(e, "code", ok));
            i.value = static_cast<std::uint32_t>(Num(e, "value", ok));
            a.items.push_back(i);
        } else if (e.name == "inuse") {
            AccountInUseItem i;
            i.slot = static_cast<std::int16_t>(Num(e, "slot", ok));
            i.itemCode = static_cast<std::uint32_t>(Num(e, "code", ok));
            i.count = static_cast<std::int32_t>(Num(e, "count", ok));
            i.expiry = {2030, 12, 2, 31, 23, 59, 59, 0};
            // A term item's expiry: "year month day hour minute second".
            if (const std::string* x = e.Attr("expiry")) {
                std::istringstream in(*x);
                unsigned v[6] = {};
                if (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])
                    i.expiry = {static_cast<std::uint16_t>(v[0]), static_cast<std::uint16_t>(v[1]), 0,
                                static_cast<std::uint16_t>(v[2]), static_cast<std::uint16_t>(v[3]),
                                static_cast<std::uint16_t>(v[4]), static_cast<std::uint16_t>(v[5]), 0};
            }
            a.inUse.push_back(i);
        } else if (e.name == "skill") {
            a.skills.emplace_back(static_cast<std::uint32_t>(Num(e, "code", ok)),
                                  static_cast<std::uint16_t>(Num(e, "slot", ok)));
        } else if (e.name == "session") {
            a.session.value = static_cast<std::uint16_t>(Num(e, "value", ok));
            a.session.first = Text(e, "first");
            a.session.second = Text(e, "second");
            a.session.flag = static_cast<std::uint8_t>(Num(e, "flag", ok));
            a.bridgeFlag = static_cast<std::uint8_t>(Num(e, "bridge", ok));
            a.eventMenuText = Text(e, "eventMenu");
        } else if (e.name == "product") {
            CatalogueProduct pr;
            pr.id = static_cast<std::uint32_t>(Num(e, "id", ok));
            pr.itemCode = static_cast<std::uint32_t>(Num(e, "code", ok));
            pr.price = static_cast<std::uint32_t>(Num(e, "price", ok));
            pr.name = Text(e, "name");
            if (const std::u16string c = Text(e, "currency"); !c.empty())
                pr.currency = c[0];
            pr.billing = Text(e, "billing");
            pr.amount = Text(e, "amount");
            pr.quantityText = Text(e, "quantityText");
            pr.icon = Text(e, "icon");
            pr.unit = Text(e, "unit");
            pr.summary = Text(e, "summary");
            pr.function = Text(e, "function");
            pr.period = Text(e, "period");
            pr.explain = Text(e, "explain");
            pr.quantity = static_cast<std::uint32_t>(Num(e, "quantity", ok));
            if (e.Attr("kind")) pr.accessoryKind = static_cast<std::uint32_t>(Num(e, "kind", ok));
            pr.place = Text(e, "place");
            if (const std::u16string sale = Text(e, "sale"); !sale.empty())
                pr.saleState = sale[0];
            if (const std::u16string k = Text(e, "itemkind"); !k.empty())
                pr.itemKind = k[0];
            if (e.Attr("hold")) pr.holdingLimit = static_cast<std::uint32_t>(Num(e, "hold", ok));
            if (const std::u16string u = Text(e, "use"); !u.empty())
                pr.useClass = u[0];
            pr.categories = NumList(e, "category");
            pr.sold = static_cast<std::uint32_t>(Num(e, "sold", ok, 1));
            DateAttr(e, "start", pr.saleStart, ok);
            a.products.push_back(pr);
        } else if (e.name == "box") {
            // An item box and the keys that open it, in the table's order.
            std::vector<std::uint32_t> keys;
            std::istringstream ids(e.Attr("keys") ? *e.Attr("keys") : std::string());
            for (std::uint32_t k = 0; ids >> k;) keys.push_back(k);
            a.boxes.emplace_back(static_cast<std::uint32_t>(Num(e, "code", ok)), keys);
        } else if (e.name == "package") {
            AccountPackage pk;
            pk.id = static_cast<std::uint32_t>(Num(e, "id", ok));
            std::istringstream ids(e.Attr("products") ? *e.Attr("products") : std::string());
            for (std::uint32_t id = 0; ids >> id;) pk.products.push_back(id);
            a.packages.push_back(pk);
        } else if (e.name == "category") {
            CatalogueCategory k;
            k.id = static_cast<std::uint32_t>(Num(e, "id", ok));
            k.name = Text(e, "name");
            k.nameEn = Text(e, "nameEn");
            k.parent = static_cast<std::uint32_t>(Num(e, "parent", ok));
            k.lowLevel = static_cast<std::uint32_t>(Num(e, "low", ok));
            k.highLevel = static_cast<std::uint32_t>(Num(e, "high", ok));
            if (const std::u16string l = Text(e, "letter"); !l.empty())
                k.sortLetter = l[0];
            a.categories.push_back(k);
        } else if (e.name == "shopad") {
            CatalogueAd ad;
            ad.tab = static_cast<std::uint32_t>(Num(e, "tab", ok));
            ad.product = static_cast<std::uint32_t>(Num(e, "product", ok));
            ad.seconds = static_cast<std::uint32_t>(Num(e, "seconds", ok));
            ad.lowLevel = static_cast<std::uint32_t>(Num(e, "low", ok));
            ad.highLevel = static_cast<std::uint32_t>(Num(e, "high", ok, 999));
            ad.enabled = static_cast<std::uint32_t>(Num(e, "on", ok, 1));
            ad.caption = Text(e, "caption");
            ad.picture = Text(e, "picture");
            DateAttr(e, "start", ad.start, ok);
            DateAttr(e, "end", ad.end, ok);
            a.ads.push_back(ad);
        } else if (e.name == "shoprecommend") {
            const std::u16string list = Text(e, "list");
            auto& lists = list == u"lp" ? a.lpRecommendations : a.cashRecommendations;
            std::vector<std::uint32_t>& codes = lists[static_cast<std::uint32_t>(Num(e, "level", ok))];
            std::istringstream ids(e.Attr("codes") ? *e.Attr("codes") : std::string());
            for (std::uint32_t code = 0; ids >> code;) codes.push_back(code);
            ok = ok && (list == u"lp" || list == u"cash");
        } else if (e.name == "accessory") {
            CatalogueAccessory k;
            k.itemCode = static_cast<std::uint32_t>(Num(e, "code", ok));
            std::istringstream words(e.Attr("words") ? *e.Attr("words") : std::string());
            for (std::uint16_t& v : k.words) {
                int n = 0;
                if (words >> n) v = static_cast<std::uint16_t>(n);
            }
            if (e.Attr("once")) k.raise = static_cast<std::uint8_t>(Num(e, "once", ok));
            std::istringstream vals(e.Attr("values") ? *e.Attr("values") : std::string());
            for (std::int16_t& v : k.values) {
                int n = 0;
                if (vals >> n) v = static_cast<std::int16_t>(n);
            }
            a.accessories.push_back(k);
        } else if (e.name == "playeritem") {
            AccountPlayerItem i;
            i.player = static_cast<std::uint32_t>(Num(e, "player", ok));
            i.serial = static_cast<std::uint32_t>(Num(e, "serial", ok));
            i.itemCode = static_cast<std::uint32_t>(Num(e, "code", ok));
            a.playerItems.push_back(i);
        } else if (e.name == "promotion") {
            PromotionEvent pe;
            pe.code = static_cast<std::uint32_t>(Num(e, "code", ok));
            pe.text = Text(e, "text");
            for (auto [attr, field] : {std::pair{"start", &pe.start}, std::pair{"end", &pe.end}}) {
                std::istringstream t(e.Attr(attr) ? *e.Attr(attr) : std::string());
                for (std::uint16_t& v : *field) {
                    int n = 0;
                    if (t >> n) v = static_cast<std::uint16_t>(n);
                }
            }
            pe.tickets = static_cast<std::uint32_t>(Num(e, "tickets", ok));
            a.promotions.push_back(pe);
        } else if (e.name == "regional") {
            Account::Regional& g = a.regional;
            g.account = Text(e, "account");
            g.password = Text(e, "password");
            g.salt = Text(e, "salt");
            g.userNumber = static_cast<std::uint32_t>(Num(e, "user", ok));
            std::istringstream ask(e.Attr("ask") ? *e.Attr("ask") : std::string());
            for (std::uint32_t c = 0, r = 0; ask >> c >> r;) g.ask.emplace_back(c, r);
            for (const auto& row : e.children)
                if (row->name == "cardrow") {
                    std::istringstream codes(row->Attr("codes") ? *row->Attr("codes") : std::string());
                    g.card.emplace_back();
                    for (std::string code; codes >> code;) g.card.back().push_back(U16(code));
                }
        } else if (e.name == "pcroombonus") {
            a.pcRoomBonus.emplace_back(static_cast<std::uint8_t>(Num(e, "id", ok)),
                                       static_cast<std::uint8_t>(Num(e, "grade", ok)));
        } else if (e.name == "lobbyentry") {
            ParseLobby(e, a.lobby, ok);
        } else if (e.name == "cash") {
            a.cash.given = true;
            a.cash.balance = static_cast<std::int32_t>(Num(e, "balance", ok));
            for (const auto& c : e.children)
                if (c->name == "coupon") {
                    std::array<std::u16string, 5> t;
                    const char* names[5] = {"number", "name", "kind", "value", "expiry"};
                    for (int i = 0; i < 5; ++i)
                        t[i] = c->Attr(names[i]) ? U16(*c->Attr(names[i])) : std::u16string();
                    a.cash.coupons.push_back(t);
                }
        } else if (e.name == "trainingcamp") {
            std::vector<std::uint32_t> results;
            if (e.Attr("startresults"))
                NumberList(e, "startresults", results, ok);
            for (std::uint32_t r : results)
                a.trainingCamp.startResults.push_back(static_cast<std::uint8_t>(r));
            if (e.Attr("table"))
                a.trainingCamp.table = *e.Attr("table");
        } else if (e.name == "squadcare") {
            if (e.Attr("lp"))
                a.squadCare.lp = static_cast<std::uint32_t>(Num(e, "lp", ok));
            for (const auto& c : e.children) {
                const Element& x = *c;
                if (x.name == "player") {
                    Account::SquadCare::Player p;
                    p.id = static_cast<std::uint32_t>(Num(x, "id", ok));
                    if (x.Attr("contract"))
                        p.contract = static_cast<std::uint32_t>(Num(x, "contract", ok));
                    if (x.Attr("cautions"))
                        p.cautions = static_cast<std::uint8_t>(Num(x, "cautions", ok));
                    if (x.Attr("fatigue"))
                        p.fatigue = static_cast<std::int16_t>(Num(x, "fatigue", ok));
                    if (x.Attr("injury"))
                        p.injury = static_cast<std::int16_t>(Num(x, "injury", ok));
                    if (x.Attr("level"))
                        p.level = static_cast<std::uint32_t>(Num(x, "level", ok));
                    a.squadCare.players.push_back(p);
                } else if (x.name == "fellowship") {
                    a.squadCare.season = static_cast<std::uint32_t>(Num(x, "season", ok));
                    a.squadCare.fellowshipRegion = static_cast<int>(Num(x, "region", ok));
                    a.squadCare.fellowshipId = static_cast<std::uint32_t>(Num(x, "id", ok));
                    a.squadCare.fellowshipName = Text(x, "name");
                }
            }
        } else if (e.name == "friend") {
            Account::Friend f;
            f.serial = static_cast<std::uint32_t>(Num(e, "serial", ok));
            f.user = static_cast<std::uint32_t>(Num(e, "user", ok));
            f.name = Text(e, "name");
            f.location = Text(e, "location");
            if (e.Attr("experience"))
                f.experience = static_cast<std::uint32_t>(Num(e, "experience", ok));
            if (e.Attr("wins"))
                f.wins = static_cast<std::uint32_t>(Num(e, "wins", ok));
            if (e.Attr("losses"))
                f.losses = static_cast<std::uint32_t>(Num(e, "losses", ok));
            static const char* const kValues[] = {"points", "rank", "badge", "badgeback", "badgemark", "extra", "extralimit"};
            for (std::size_t i = 0; i < f.values.size(); ++i)
                if (e.Attr(kValues[i]))
                    f.values[i] = static_cast<std::int32_t>(Num(e, kValues[i], ok));
            a.friends.push_back(f);
        } else if (e.name == "servertime") {
            std::istringstream t(e.Attr("value") ? *e.Attr("value") : std::string());
            for (std::uint16_t& v : a.serverTime) {
                int n = 0;
                if (t >> n) v = static_cast<std::uint16_t>(n);
            }
        }
        if (!ok) {
            error = "a number attribute of <" + e.name + "> does not parse";
            return std::nullopt;
        }
    }
    if (!ok || a.userNumber == 0) {
        error = "the account has no user number";
        return std::nullopt;
    }
    return a;
}

std::optional<Account> LoadAccount(const std::string& path, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream s;
    s << f.rdbuf();
    return ParseAccount(s.str(), error);
}

std::u16string LoginArgument(const Account& a)
{
    std::u16string out;
    for (std::size_t i = 0; i < a.loginFields.size(); ++i) {
        if (i) out += u'|';
        out += a.loginFields[i];
    }
    return out;
}

std::optional<LoginRequest> ReadLoginRequest(const Bytes& fields, int nation, bool feature15)
{
    Reader r(fields);
    LoginRequest q;
    const bool korea = nation == 0;
    bool ok = r.U32(q.userNumber) && r.Str(q.field2) && r.U32(q.loginTime);
    if (ok && korea) ok = r.Str(q.sessionText);
    ok = ok && r.Str(q.field6) && r.Str(q.field8) && r.Str(q.field9);
    if (ok && korea) ok = r.Str(q.field4);
    if (ok && feature15) ok = r.Str(q.field14);
    if (ok && korea) ok = r.Str(q.field15) && r.Str(q.field16) && r.Str(q.field17);
    ok = ok && r.Str(q.field18) && r.Str(q.argument2) && r.Str(q.field7) && r.U32(q.catalogueCrc) &&
         r.Str(q.field10) && r.Str(q.field11) && r.Str(q.field12) && r.Str(q.field13) && r.U32(q.programCrc) &&
         r.Str(q.localAddress) && r.AtEnd();
    if (!ok) return std::nullopt;
    return q;
}

std::string DescribeLoginRequest(const LoginRequest& q)
{
    std::ostringstream s;
    s << "user " << q.userNumber << ", field 2 (" << q.field2.size() << " chars), time " << q.loginTime
      << ", field 6 \"" << ToUtf8(q.field6) << "\", field 9 (" << q.field9.size() << " chars), field 18 ("
      << q.field18.size() << " chars), argument 2 (" << q.argument2.size() << " chars), field 7 (" << q.field7.size()
      << " chars), catalogue CRC " << q.catalogueCrc << ", field 13 \"" << ToUtf8(q.field13) << "\", program CRC "
      << q.programCrc << ", address " << ToUtf8(q.localAddress);
    return s.str();
}

LoginSwitches SwitchesOfNation(int nation)
{
    ZMap<eFeatures, int, eFeatures> map;
    FillFeatureMap(map, nation);
    LoginSwitches s;
    s.regional = IsFeatureOn(map, 3) || IsFeatureOn(map, 4);
    s.pcRoomKind2 = nation == 1 || (nation >= 4 && nation <= 7);
    s.keyed = map.GetValue(static_cast<eFeatures>(16)) == 1;
    s.leaderBoard = IsFeatureOn(map, 35);
    s.reward = IsFeatureOn(map, 39);
    s.webNotice = IsFeatureOn(map, 22);
    s.text24 = IsFeatureOn(map, 24);
    return s;
}

namespace {

// The product's category text (slot 8): the tab categories (parent 0) it is
// filed under, in its own order, each in decimal, comma-separated. The
// client's lists match a tab by its number occurring in the text, so a
// topic's long number (48101 holds a 1 and a 4) is left out.
std::u16string TabCategoryText(const Account& a, const CatalogueProduct& p)
{
    std::u16string text;
    for (std::uint32_t id : p.categories) {
        const bool tab = std::any_of(a.categories.begin(), a.categories.end(),
                                     [id](const CatalogueCategory& k) { return k.id == id && k.parent == 0; });
        if (!tab)
            continue;
        if (!text.empty())
            text += u',';
        for (char c : std::to_string(id)) text += static_cast<char16_t>(c);
    }
    return text;
}

} // namespace

ShopCatalogue AccountCatalogue(const Account& a)
{
    ShopCatalogue c;
    for (const CatalogueProduct& p : a.products) {
        ShopProduct sp;
        sp.id = p.id;
        sp.itemCode = p.itemCode;
        sp.price = p.price;
        sp.saleStart = p.saleStart;
        sp.saleEnd = {2030, 12, 2, 31, 23, 59, 59, 0};
        sp.texts[0] = p.name;
        sp.texts[1] = p.summary;
        sp.texts[5] = p.icon;
        sp.texts[2] = p.function;
        sp.texts[3] = p.period;
        sp.texts[4] = p.explain;
        sp.quantity = p.quantity;
        sp.currency = p.currency;
        sp.billing = p.billing;
        sp.texts[9] = p.unit;     // slot 10: the wire leaves slot 9 out
        sp.texts[10] = p.amount;  // slot 11
        if (!p.quantityText.empty())
            sp.texts[6] = p.quantityText;
        sp.accessoryKind = p.accessoryKind;
        sp.texts[13] = p.place;   // slot 14
        sp.texts[8] = TabCategoryText(a, p);
        sp.itemKind = p.itemKind;
        sp.saleState = p.saleState;
        sp.holdingLimit = p.holdingLimit;
        sp.useClass = p.useClass;
        c.products.push_back(sp);
    }
    for (const AccountPackage& pk : a.packages)
        c.packages.push_back({pk.id, pk.products});
    for (const CatalogueAccessory& k : a.accessories) {
        ShopAccessory sa;
        sa.itemCode = k.itemCode;
        sa.words = k.words;
        sa.raise = k.raise;
        sa.values = k.values;
        c.accessories.push_back(sa);
    }
    for (const CatalogueCategory& k : a.categories) {
        ShopCategory sc;
        sc.id = k.id;
        sc.name = k.name;
        sc.parent = k.parent;
        sc.sortLetter = k.sortLetter;
        sc.values = {k.lowLevel, k.highLevel, 0, 0};
        c.categories.push_back(sc);
    }
    // One group a category (the client keys its groups by their entries'
    // category): its products in the account's order, each ranked by what
    // it sold.
    for (const CatalogueCategory& k : a.categories) {
        std::vector<ShopCategoryEntry> group;
        for (const CatalogueProduct& p : a.products)
            if (std::find(p.categories.begin(), p.categories.end(), k.id) != p.categories.end())
                group.push_back({k.id, p.id, 1, 1, p.sold});
        if (!group.empty()) c.groups.push_back(std::move(group));
    }
    for (const CatalogueAd& ad : a.ads) {
        ShopAd sa;
        sa.a = static_cast<std::uint32_t>(c.ads.size() + 1);
        sa.b = ad.tab;
        sa.text = ad.caption;
        sa.c = ad.product;
        sa.d = ad.seconds;
        for (std::size_t i = 0; i < 8; ++i) {
            sa.date1[2 * i] = static_cast<std::uint8_t>(ad.start[i]);
            sa.date1[2 * i + 1] = static_cast<std::uint8_t>(ad.start[i] >> 8);
            sa.date2[2 * i] = static_cast<std::uint8_t>(ad.end[i]);
            sa.date2[2 * i + 1] = static_cast<std::uint8_t>(ad.end[i] >> 8);
        }
        sa.values = {ad.lowLevel, ad.highLevel, ad.enabled, 0};
        sa.text2 = ad.picture;
        c.ads.push_back(sa);
    }
    // One list per level up to the highest named; the second word of an
    // entry is its rank.
    auto lists = [](const std::map<std::uint32_t, std::vector<std::uint32_t>>& byLevel) {
        std::vector<ShopRecommendList> out;
        for (const auto& [level, codes] : byLevel) {
            if (level >= 1000) continue;
            if (out.size() <= level) out.resize(level + 1);
            for (std::size_t i = 0; i < codes.size(); ++i)
                out[level].push_back({codes[i], static_cast<std::uint32_t>(i + 1)});
        }
        return out;
    };
    c.recommendA = lists(a.cashRecommendations);
    c.recommendB = lists(a.lpRecommendations);
    return c;
}

Bytes CatalogueSection(const Account& a) { return WriteShopCatalogue(AccountCatalogue(a)); }

OutMessage BuildLoginReply(const Account& a, const LoginSwitches& s, std::vector<std::size_t>* sections,
                           std::uint32_t clientCatalogueCrc)
{
    Writer w;
    w.U16(3);  // the message id
    w.U8(0);   // result
    auto mark = [&]() {
        if (sections) sections->push_back(w.bytes().size());
    };
    mark();
    w.U8(static_cast<std::uint8_t>(a.managers.size()));
    for (const ManagerSlot& m : a.managers) WriteManagerSlot(w, m);
    mark();
    w.U8(a.safetyLock.enabled).U8(a.safetyLock.released).U8(a.safetyLock.failures).U32(a.safetyLock.blockTime)
        .U32(a.safetyLock.lockType).U8(a.safetyLock.state).U8(a.safetyLock.serverFlag);
    if (s.regional) {
        mark();
        w.U32(a.cityId).U32(a.regionCrc);
    }
    if (s.pcRoomKind2) {
        mark();
        for (int i = 0; i < 6; ++i) w.U8(0);
        w.Raw(Bytes(32, 0));
    }
    mark();
    PutOptions(w, a.options);
    mark();
    w.U16(static_cast<std::uint16_t>(a.gifts.size()));
    for (const AccountGift& g : a.gifts) PutGift(w, g);
    mark();
    PutUserItemSection(w, a.items, a.inUse, a.playerItems, a.skills);
    mark();
    w.U16(a.session.value).Str(a.session.first).Str(a.session.second).U8(a.session.flag);
    if (s.keyed) {
        mark();
        w.U32(static_cast<std::uint32_t>(a.boxes.size()));
        for (const auto& [code, items] : a.boxes) {
            w.U32(code).U8(static_cast<std::uint8_t>(items.size()));
            for (std::uint32_t item : items) w.U32(item);
        }
    }
    if (s.leaderBoard) {
        mark();
        w.U8(1).U32(2).U32(3).U8(4).Str(u"weekly");
    }
    if (s.reward) {
        mark();
        w.U8(0).U8(0).U8(0);
        w.Raw(Bytes(64, 0));
    }
    mark();
    w.U8(a.bridgeFlag);
    mark();
    const Bytes catalogue = CatalogueSection(a);
    const bool current = clientCatalogueCrc != 0 && clientCatalogueCrc == ShopSectionCrc(catalogue);
    w.U8(current ? 1 : 0);  // 1: the client's copy is current; 0: the catalogue follows
    OutMessage m;
    m.payload = w.bytes();
    if (!current)
        m.AppendCompressed(catalogue);
    Writer rest;
    rest.U32(static_cast<std::uint32_t>(a.promotions.size()));
    for (const PromotionEvent& p : a.promotions) {
        rest.U32(p.code).Str(p.text);
        for (std::uint16_t v : p.start) rest.U16(v);
        for (std::uint16_t v : p.end) rest.U16(v);
        if (p.code == 10001) rest.U32(p.tickets);
    }
    std::size_t base = m.payload.size();
    if (sections) sections->push_back(base);
    rest.U8(0);  // no further reward section
    if (sections) sections->push_back(base + rest.bytes().size());
    rest.U32(static_cast<std::uint32_t>(a.pcRoomBonus.size()));
    for (const auto& [id, grade] : a.pcRoomBonus) rest.U8(id).U8(grade);
    if (s.webNotice) {
        if (sections) sections->push_back(base + rest.bytes().size());
        rest.Str(u"https://example.org/notice");
    }
    if (s.text24) {
        if (sections) sections->push_back(base + rest.bytes().size());
        rest.Str(s.eventMenuText);
    }
    if (sections) sections->push_back(base + rest.bytes().size());
    for (std::uint16_t v : a.serverTime) rest.U16(v);
    m.payload.insert(m.payload.end(), rest.bytes().begin(), rest.bytes().end());
    return m;
}

std::vector<Answer> AnswerLoginRoad(const Account& a, const LoginRoadOptions& o, const InMessage& m,
                                         const std::function<void(const std::string&)>& log)
{
    std::vector<Answer> out;
    ZMap<eFeatures, int, eFeatures> map;
    FillFeatureMap(map, o.nation);
    if (m.id == 3) {
        auto q = ReadLoginRequest(m.fields, o.nation, IsFeatureOn(map, 15));
        if (!q) {
            log("[login] message 3 does not read in the order of nation " + std::to_string(o.nation));
            return out;
        }
        log("[login] message 3: " + DescribeLoginRequest(*q));
        switch (o.fault) {
        case LoginFault::Silence:
            log("[login] fault: no reply");
            return out;
        case LoginFault::Result: {
            log("[login] fault: result " + std::to_string(o.result));
            out.push_back({OutMessage::Make(3, Bytes{o.result}), Fault::None});
            return out;
        }
        default:
            break;
        }
        std::vector<std::size_t> sections;
        LoginSwitches switches = SwitchesOfNation(o.nation);
        if (o.eventMenu) switches.eventMenuText = a.eventMenuText;
        OutMessage reply = BuildLoginReply(a, switches, &sections, q->catalogueCrc);
        log(q->catalogueCrc != 0 && q->catalogueCrc == ShopSectionCrc(CatalogueSection(a))
                ? "[login] the client's catalogue is current"
                : "[login] the catalogue is sent");
        if (o.fault == LoginFault::CutAt && o.cutAt < sections.size()) {
            const std::size_t at = sections[o.cutAt];
            reply.payload.resize(at);
            // A section past the cut is gone with it.
            std::erase_if(reply.sections, [&](const OutMessage::PayloadSection& s) { return s.at >= at; });
            log("[login] fault: reply cut at section " + std::to_string(o.cutAt) + " (byte " + std::to_string(at) + ")");
        }
        log("[login] reply 3: result 0, " + std::to_string(a.managers.size()) + " managers");
        out.push_back({std::move(reply), o.fault == LoginFault::ByteByByte ? Fault::ByteByByte : Fault::None});
    } else if (m.id == 0) {
        log("[login] message 0: stats file of " + std::to_string(m.fields.size() >= 2 ? m.fields[0] | m.fields[1] << 8 : 0) +
            " bytes");
    } else if (m.id == 158) {
        if (a.regionCities.empty()) {
            log("[login] message 158: region information asked, none held");
        } else {
            log("[login] message 158: region information asked: " + std::to_string(a.regionCities.size()) +
                " cities sent (176)");
            out.push_back({RegionInfo(a.regionCities), Fault::None});
        }
    } else if (m.id == 159 && m.fields.size() == 4) {
        log("[login] message 159: city " +
            std::to_string(m.fields[0] | m.fields[1] << 8 | m.fields[2] << 16 | std::uint32_t(m.fields[3]) << 24) +
            " chosen");
    }
    return out;
}

}  // namespace ob2test
