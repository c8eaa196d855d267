#pragma once
// The test server's login road: the account it serves (read from an XML
// file), message 3 decoded field by field in the order of the client's
// nation, reply 3 written with the server's own writers, the region request
// (158) answered, the stats file (message 0) recorded, and the faults a test
// asks for.
#include "tools/testserver/core/gamebodies.h"
#include "tools/testserver/core/localdata.h"
#include "tools/testserver/shop/shopmessages.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ob2test {

struct AccountGift {
    std::uint64_t id = 0;
    std::uint32_t productId = 0, count = 0;
    std::u16string sender, message;
    std::string expiry;  // YYYYMMDDhhmmss or empty
    // The gift box's fields: the title (the sender text when empty), the
    // sender kind ('G' a manager, 'P' a promotion, else the operator) and
    // the manager's name, the sent date, 'Y' when taken, the LP given, the
    // receive key, and the answer to its receive request (89/2).
    std::u16string title, fromName;
    char16_t kind = u'O', state = u'N';
    std::string sent;
    std::uint32_t lp = 0, key = 0;
    std::int32_t receiveResult = 1;
};

struct AccountItem {
    std::int16_t slot = 0;
    std::uint32_t itemCode = 0, value = 0;
};

// An item in use: its 44-byte record with the fields a test sets.
struct AccountInUseItem {
    std::int16_t slot = 0;
    std::uint32_t itemCode = 0;
    std::array<std::uint16_t, 8> expiry {};  // year, month, weekday, day, h, m, s, ms
    std::int32_t count = 0;
};

struct CatalogueCategory {
    std::uint32_t id = 0;
    std::u16string name;  // Korean
    std::u16string nameEn;
    std::uint32_t parent = 0;  // 0: a tab's category; 11: a topic
    // A topic's manager levels (both 0: every level) and the letter that
    // orders its equal-scored entries.
    std::uint32_t lowLevel = 0, highLevel = 0;
    char16_t sortLetter = u'A';
};
// A shop advertisement: the tab it shows on, its caption, the product it
// advertises (0: none), its seconds on show, the manager levels it is for,
// whether it is on, its dates and its picture's address (empty: none).
struct CatalogueAd {
    std::uint32_t tab = 0, product = 0, seconds = 0, lowLevel = 0, highLevel = 0, enabled = 1;
    std::u16string caption, picture;
    std::array<std::uint16_t, 8> start {2026, 1, 4, 1, 0, 0, 0, 0}, end {2030, 12, 2, 31, 23, 59, 59, 0};
};

struct CatalogueAccessory {
    std::uint32_t itemCode = 0;
    std::array<std::uint16_t, 3> words {};  // model, variant, accessory kind
    std::uint8_t raise = 0;                  // the one-per-player flag
    std::array<std::int16_t, 34> values {};
};

// An item the user's pool holds on a player (a 64-byte player inventory).
struct AccountPlayerItem {
    std::uint32_t player = 0, serial = 0, itemCode = 0;
    std::array<std::uint16_t, 8> expiry {2030, 12, 2, 31, 23, 59, 59, 0};
};

struct PromotionEvent {
    std::uint32_t code = 0;
    std::u16string text;
    std::array<std::uint16_t, 8> start {}, end {};  // year, month, weekday, day, h, m, s, ms
    std::uint32_t tickets = 0;  // golden ticket (10001) only
};

struct CatalogueProduct {
    std::uint32_t id = 0, itemCode = 0, price = 0;
    std::uint32_t quantity = 0;  // units granted; non-zero: a count-based item
    std::uint32_t holdingLimit = 0; // no purchase while this many are held (0: none)
    char16_t useClass = 0;          // 'P': worn by players (tried on in the shop)
    std::u16string name;
    std::u16string icon, summary;  // text slots 5 and 1 (the description: shown in Korean beside the name)
    // The shop dialog's three description sections: what it does (slot 2),
    // how long it lasts and what to mind (slot 3), how to use it (slot 4,
    // also an item box's explanation).
    std::u16string function, period, explain;
    char16_t currency = u'C';
    std::u16string billing, amount;  // the billing code; the amount text (slot 11)
    std::u16string quantityText;     // the quantity text of reward labels (slot 6)
    std::u16string unit;             // the unit word after counts (slot 10)
    std::uint32_t accessoryKind = 0; // 1 to 14 for an accessory
    // The main bar's items: the screen letters where it is used (text slot
    // 14) and the item kind letter (block offset 162; 'Y' a package).
    std::u16string place;
    char16_t itemKind = 0;
    // 'O' on sale; any other letter: listed by no shop or bar, still found
    // by its id (the World Cup level rewards, the gift box's own products).
    char16_t saleState = u'O';
    // The shop categories the product is filed under (category="1 3"; none:
    // no shop tab lists it) and how many were sold, which ranks the best
    // sellers.
    std::vector<std::uint32_t> categories;
    std::uint32_t sold = 1;
    std::array<std::uint16_t, 8> saleStart {2026, 1, 4, 1, 0, 0, 0, 0};
};
// A package product and the products it holds.
struct AccountPackage {
    std::uint32_t id = 0;
    std::vector<std::uint32_t> products;
};

struct Account {
    std::uint32_t userNumber = 0;
    // The honour points the login data's user record carries (honour="").
    std::uint32_t honourPoints = 0;
    std::vector<std::u16string> loginFields;  // the portal's argument 1, token by token
    std::u16string argument2;
    std::vector<ManagerSlot> managers;
    struct SafetyLock { std::uint8_t enabled = 0, released = 0, failures = 0; std::uint32_t blockTime = 0, lockType = 0; std::uint8_t state = 1, serverFlag = 0, secondPassword = 0; } safetyLock;
    std::uint32_t cityId = 0, regionCrc = 0;
    // The region tree the request for it (158) is answered with (176):
    // <region city="" crc=""> with <city id="" region="" province=""
    // name=""/> children; none: the request goes unanswered.
    std::vector<RegionCity> regionCities;
    // The finished-auctions report (221) at the lobby's welcome, with one
    // more sale sold while the user was away (<auctions report="1"/>).
    std::uint8_t auctionReport = 0;
    // push="1": the market list (219) pushed after the user's first bid;
    // search="silent": searches go unanswered.
    std::uint8_t auctionPush = 0;
    bool auctionSilentSearch = false;
    std::uint32_t auctionAnsweredSearches = 0;  // answered before the silence
    // The options record's named values; keys as the client's defaults.
    struct Options { std::uint8_t camera = 1, expounder = 1, effect = 80, menu = 7, screen = 0; std::array<std::uint8_t, 17> keys {}; } options;
    std::vector<AccountGift> gifts;
    // The item boxes of the keyed section (switch 16): box code and its item codes.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> boxes;
    std::vector<AccountItem> items;
    // The card screen: the user's cards and the unopened question (243:
    // kinds 0-4, 6, 7) and league (244: kinds 0-7) card counts.
    std::vector<CardRecord> cards;
    std::array<std::uint32_t, 7> questionCards {};
    std::array<std::uint32_t, 8> leagueCards {};
    // The W group cards held (the W group card dialog).
    std::uint32_t wGroupCards = 0;
    // The national-team cards held (the national-team card dialog).
    std::uint32_t nationalCards = 0;
    // The question cards' chosen lists (199, answered by 222) by card
    // type: the list the server holds, its default, the ids it refuses.
    struct ChosenList {
        std::uint8_t type = 0;
        std::vector<std::uint32_t> players, defaults, refused;
    };
    std::vector<ChosenList> chosenLists;
    // The W black question cards held (182 {1, 1}).
    std::uint32_t wBlackCards = 0;
    // The bingo cards (248) the card screen's bingo page shows.
    std::vector<BingoBoard> bingoBoards;
    // A bingo card waits for the user: with the most cards a user may hold
    // (3) already held, the welcome brings the offer (250); a refusal (202)
    // drops it.
    bool bingoOffer = false;
    // Items in use and the equipped skills (item code, slot from 1).
    std::vector<AccountInUseItem> inUse;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> skills;
    struct SessionRecord { std::uint16_t value = 0; std::u16string first, second; std::uint8_t flag = 0; } session;
    // The event menu's text (the session's `eventMenu`): the login reply's
    // switch-24 string when the server is told to send it.
    std::u16string eventMenuText;
    std::uint8_t bridgeFlag = 0;
    std::vector<CatalogueProduct> products;
    std::vector<AccountPackage> packages;
    std::vector<CatalogueCategory> categories;
    std::vector<CatalogueAd> ads;
    std::vector<CatalogueAccessory> accessories;
    // The shop's recommendations by manager level: item codes, cash (the
    // catalogue's first list) and LP (its second).
    std::map<std::uint32_t, std::vector<std::uint32_t>> cashRecommendations, lpRecommendations;
    std::vector<AccountPlayerItem> playerItems;
    std::vector<PromotionEvent> promotions;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> pcRoomBonus;  // bonus id, grade
    std::array<std::uint16_t, 8> serverTime {2026, 12, 4, 17, 12, 0, 0, 0};
    // What the lobby entry (message 11) carries for the account after a
    // channel move; the channel road writes it (accountlobby.h).
    struct Lobby {
        std::uint32_t value2 = 0;  // 7: the entry returns to the fellowship screen
        // Items whose time ran out, pushed (102) on the first league play
        // entry (89 {1}).
        std::vector<std::uint32_t> expiredItems;
        // The running events the event list (151) names on the first lobby
        // entry (296), none when empty (the super tournament's 10, the
        // special event's 17), and a special-event result (351/2) waiting
        // for the event's first state request (298/0), 0 for none.
        std::vector<std::uint32_t> events;
        std::uint32_t eventResult = 0;
        std::array<std::int32_t, 6> worldCup {};
        struct History {
            std::uint32_t key = 0;
            std::u16string name;
            std::uint32_t value = 0;
            // A World Tour season's fourteen values (its value the first
            // when none are given).
            std::vector<std::uint32_t> values;
        };
        std::vector<History> pvp, superTournament, worldTour;
        // The World Cup single-player season's squads by national team
        // (key): the season's 204 carries the chosen team's players, each
        // pair of values a player and his line-up position code, the value
        // every attribute of theirs.
        std::vector<History> worldCupSquads;
        std::vector<NewsItem> news;
        std::array<std::uint16_t, 8> stampStart {};
        std::array<std::uint8_t, 14> stamps {};
        // Stamp card: the mission kind, the two rewards' products and counts,
        // and (daysAgo >= 0) a start that many days before the local today.
        std::uint8_t stampKind = 1;
        std::array<std::uint32_t, 2> stampRewards {}, stampCounts {};
        std::int32_t stampDaysAgo = -1;
        std::uint32_t offlineChecksum = 0;
        std::u16string offlineDefinition;  // sent as 184 when the client's checksum differs
        std::array<std::uint32_t, 4> club {};
        // A world-tour record by formation: the formation, the opposing
        // formation and its counters (wins, other results, then the
        // statistics; missing ones are 0).
        struct FormationRecord {
            std::uint32_t formation = 0, against = 0;
            std::vector<std::uint32_t> stats;
        };
        std::vector<FormationRecord> formations;
        // The league context of the user data: the user's team (0: none),
        // its squad and the league's computer teams, sent without players but
        // the first one's.
        struct League {
            std::uint32_t team = 0;
            // comSquad: the players of the first computer team (the
            // trade road's seller must keep more than 17).
            std::vector<std::uint32_t> squad, comTeams, comSquad;
            std::array<std::uint8_t, 5> evaluation {};  // the relative-evaluation grades
            // The squad's position codes in the current tactic sets, in
            // squad order (38 for players past the list), and the main
            // tactic's formation (0: none).
            std::vector<std::uint32_t> positions;
            std::uint32_t formation = 0;
            // The team block's star points (in halves; the World Cup
            // single-player matches ask for 8).
            std::uint16_t starPoints = 0;
            // Every base attribute of the squad's players (0: a zero block).
            std::int16_t stat = 0;
            // Matches left on every squad player's contract.
            std::uint32_t contract = 0;
            // The first value of the league's record 10011, which lets the
            // formation screen's guide start (none: no record).
            std::optional<std::int32_t> guide;
            // The league day the season has reached: past the league's
            // last day the season is over (the client asks for its end).
            std::int16_t round = 0;
            // The cup that runs beside the season (1 the cup, 2 the
            // international cup; 0 none), also in the next season's.
            std::int16_t cupKind = 0;
            // How far the cup has come (the team block's cup round and cup
            // day, both 1-based; 0 before it starts): with a cup day the
            // client rebuilds the cup's schedule from the round teams.
            std::int16_t cupRounds = 0, cupDay = 0;
            // The user's group in that cup round (1-based; 0 none).
            std::int16_t cupGroup = 0;
            // The team the league's own start of a cup day's match seats
            // against the user in the cup match's room (0: no room).
            std::uint32_t cupOpponent = 0;
            // The captain the first tactic block names (0: none).
            std::uint32_t captain = 0;
            // The cup's rounds: each round's groups by key with their team
            // ids as sent (round 0 keyed by the static table's sources),
            // and the played results, every listed group of a round taking
            // the same goals (home, away for each match of each day).
            struct CupRound {
                std::uint32_t round = 0, key = 0;
                std::vector<std::uint32_t> teams;
            };
            std::vector<CupRound> cupRoundTeams;
            struct CupResults {
                std::uint32_t round = 0;
                std::vector<std::uint32_t> groups;
                std::uint32_t matchesADay = 0;
                std::vector<std::uint32_t> goals;
            };
            std::vector<CupResults> cupResults;
            // The game type of the room the automatic match seats the user
            // in (2: the champions league, whose room leaves for its lobby).
            std::uint8_t roomGameType = 0;
            // The team points the user has to choose a side with.
            std::uint32_t teamPoints = 0;
            // The co-op runs of the user's own career (coopRuns=""): each a
            // run of the second area's three matches, won.
            std::uint32_t coopRuns = 0;
            // A champions-league season already played with this club (0:
            // none), its group, stage and day; the squad plays it.
            std::uint32_t afcClub = 0;
            std::array<std::int16_t, 3> afcValues {};
            // The league's played days (<leagueplayed day match goals="home
            // away">): the context's match records, from which the client
            // rebuilds the standings.
            std::vector<std::array<std::int32_t, 4>> played;
            // A room match against the computer plays the league's current
            // day (leagueDay="home" or "away", the user's side on it): its
            // result becomes the day's record and the season moves on a day.
            enum class LeagueDay { None, Home, Away } leagueDay = LeagueDay::None;
            // The league's further free-data records (key, three values):
            // the special match offer (10007) among them.
            std::vector<std::array<std::int32_t, 4>> freeData;
            // A squad player away in training: player, region and option
            // of his current (match-based) training (player 0: none).
            std::array<std::uint32_t, 3> training {};
            // The training camp: a squad player's training record (28
            // bytes as the client reads it) in a region, his current one
            // when `current` is set (the camp's players in training and
            // the counts its reset dialog lists).
            struct TrainingRecord {
                std::uint32_t player = 0;
                std::uint8_t region = 0, option = 0, kind = 0, count = 0;
                std::uint32_t left = 0, state = 0;
                std::array<std::uint16_t, 8> end {};
                bool current = false;
            };
            std::vector<TrainingRecord> trainingRecords;
            // Squad players with stat points to spend (message 19): the
            // points, the base values of the static data that set what a
            // point costs, the attributes' ceiling and the accessories
            // they wear.
            struct Raisable {
                std::uint32_t player = 0;
                std::int16_t points = 0, ceiling = 99;
                std::array<std::int16_t, 23> base {};
                std::array<std::uint32_t, 14> worn {};
            };
            std::vector<Raisable> raisable;
        } league;
    } lobby;
    // Squad care (the player management panel, the quick-start popup, the
    // contract check): the league team's LP, players whose contract,
    // cautions, fatigue, injury or level differ from the squad's, and the
    // fellowship season the server tells (its serial and one region's
    // first-ranked fellowship).
    struct SquadCare {
        std::uint32_t lp = 0;
        struct Player {
            std::uint32_t id = 0;
            std::optional<std::uint32_t> contract;
            std::uint8_t cautions = 0;
            std::int16_t fatigue = 0, injury = 0;
            std::uint32_t level = 0;
        };
        std::vector<Player> players;
        std::uint32_t season = 0;
        int fellowshipRegion = -1;
        std::uint32_t fellowshipId = 0;
        std::u16string fellowshipName;
    } squadCare;
    // The training camp's road: what 339 answers to the session's starts in
    // turn (the last repeats; none: 0 every time) and the region table it
    // reads the trainings' lengths from (relative to the account's file).
    struct TrainingCamp {
        std::vector<std::uint8_t> startResults;
        std::string table;
    } trainingCamp;
    // The server cash service's balance and coupons (each five texts:
    // number, name, kind, value, expiry); none: the service's sample.
    struct Cash { bool given = false; std::int32_t balance = 0; std::vector<std::array<std::u16string, 5>> coupons; } cash;
    // The regional road's account (nations 1 and 4 to 7): its matrix card
    // as rows of the codes of columns A, B, ...; the cells the server asks
    // as (column, row).
    struct Regional {
        std::u16string account, password, salt;
        std::uint32_t userNumber = 0;
        std::vector<std::vector<std::u16string>> card;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ask;
    } regional;
    // The login's fellowship member record (the fellowship leader's walk);
    // none: no fellowship.
    std::optional<Bytes> fellowshipMember;
    // The login's friend list (<friend serial user name experience wins
    // losses/>): each friend's keys, name, manager experience and his
    // record against the user.
    struct Friend {
        std::uint32_t serial = 0, user = 0, experience = 0, wins = 0, losses = 0;
        std::u16string name;
        // The record's seven numbers: points, world-tour rank, badge code,
        // badge back, badge mark, extra value, extra limit.
        std::array<std::int32_t, 7> values {-1, -1, -1, 0, 0, 0, 0};
        // Where the friend is connected; empty: offline.
        std::u16string location;
    };
    std::vector<Friend> friends;
};

std::string ToUtf8(const std::u16string& s);

// A gift record, and the user item section (the two pools' lists and the
// skill items), as the login reply and message 89 carry them.
void PutGift(Writer& w, const AccountGift& g);
void PutUserItemSection(Writer& w, const std::vector<AccountItem>& items,
                        const std::vector<AccountInUseItem>& inUse = {},
                        const std::vector<AccountPlayerItem>& onPlayers = {},
                        const std::vector<std::pair<std::uint32_t, std::uint16_t>>& skills = {});

// Reads the account file; nullopt with the reason in `error`.
std::optional<Account> LoadAccount(const std::string& path, std::string& error);
std::optional<Account> ParseAccount(const std::string& xml, std::string& error);
// Argument 1 as the portal gives it: the login tokens joined with '|'.
std::u16string LoginArgument(const Account& a);

// Message 3 as the server reads it for a nation.
struct LoginRequest {
    std::uint32_t userNumber = 0;
    std::u16string field2;
    std::uint32_t loginTime = 0;
    std::u16string sessionText;  // Korea
    std::u16string field6, field8, field9;
    std::u16string field4;  // Korea
    std::u16string field14; // switch 15
    std::u16string field15, field16, field17;  // Korea
    std::u16string field18, argument2, field7;
    std::uint32_t catalogueCrc = 0;
    std::u16string field10, field11, field12, field13;
    std::uint32_t programCrc = 0;
    std::u16string localAddress;
};
std::optional<LoginRequest> ReadLoginRequest(const Bytes& fields, int nation, bool feature15);
// One line of the decoded fields; field 18 and the portal values as lengths.
std::string DescribeLoginRequest(const LoginRequest& r);

// The reply's switches of the road's nation.
struct LoginSwitches {
    bool regional = false;   // 3 or 4
    bool pcRoomKind2 = false;
    bool keyed = false;      // 16
    bool leaderBoard = false;// 35
    bool reward = false;     // 39
    bool webNotice = false;  // 22
    bool text24 = false;     // 24
    // The switch-24 string itself (empty: the main bar keeps its guide
    // button).
    std::u16string eventMenuText;
};
LoginSwitches SwitchesOfNation(int nation);

// Reply 3 for the account; `sections` receives the payload offset at which
// each section starts (after the result byte), in the reply's order. When
// the client's catalogue CRC (message 3) is the account catalogue's, the
// catalogue flag tells it to use its own copy and no catalogue follows.
OutMessage BuildLoginReply(const Account& a, const LoginSwitches& s, std::vector<std::size_t>* sections = nullptr,
                           std::uint32_t clientCatalogueCrc = 0);
// The options record of the login replies (the gift and the user item
// section are above).
void PutOptions(Writer& w, const Account::Options& o);

// The account's catalogue as the shop writer takes it, and its plain bytes
// (blocks 1 to 8).
ShopCatalogue AccountCatalogue(const Account& a);
Bytes CatalogueSection(const Account& a);

enum class LoginFault {
    None,
    Result,      // reply 3 with only the result byte `result`
    Silence,     // no reply to message 3
    CutAt,       // the reply's payload cut where section `cutAt` starts
    ByteByByte,  // the reply in one write per byte
};

struct LoginRoadOptions {
    int nation = 0;
    // Reply 3 carries the account's event-menu text (where switch 24 is on).
    bool eventMenu = false;
    LoginFault fault = LoginFault::None;
    std::uint8_t result = 0;
    std::size_t cutAt = 0;
    bool log = true;
};

// What the road answers to a message; empty: nothing. Lines to log go to
// `log`.
std::vector<Answer> AnswerLoginRoad(const Account& a, const LoginRoadOptions& o, const InMessage& m,
                                         const std::function<void(const std::string&)>& log);

}  // namespace ob2test
