// ob2testserver: the local game server for the main job and manual runs.
//   ob2testserver [--port N] [--keepalive MS] [--max-recorded N] [--script FILE]
//                 [--account FILE [--account FILE ...] [--nation N] [--login-fault KIND[:N]] [--team-result KIND:N]
//                  [--print-login-argument]] [--quiet]
// Serves its clients side by side on 127.0.0.1 until SIGINT or SIGTERM,
// keeping the newest N messages received (4096 by default). With a script
// (screenmessages.h gives its form) each client is sent its messages once
// its hello went out. With an account its login road answers message 3
// (faults: result:N, silence, cut:N for the reply cut where its N-th section
// starts, bytewise) and its team-selection road answers 89, 8, 9 and 4
// (--team-result create:N, delete:N or select:N sets a reply's result)
// and its safety lock answers 144 and 142;
// nations 1 and 4 to 7 answer the regional road (206, 205 with the
// account's matrix card, 47); --print-login-argument prints the portal's
// argument 1 and 2 for the account, one a line, and ends;
// --print-launch-argument KEYFILE prints the regional launcher's argument 4
// for the account under the key in the file, and ends. With an account
// a second listener serves channel moves: message 6 names it, and after
// the re-login it sends the account's lobby entry (message 11). Further
// accounts log in beside the first (moreaccounts.h); the channel listener
// carries invitations between the users' clients. --notice FILE serves the
// file on a port of its own as the portal's notice page (GET /notice), the
// start-up notice of the Korean edition; its port is printed.
// --tournament-channel KIND[:GRADE] makes every lobby entry name a channel of
// that kind and e-Sports grade. --parent PID
// (the process that started it) ends the server with that process however
// it ends, a SIGKILL included.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process/process.h"
#include "tools/testserver/shop/capsulemessages.h"
#include "tools/testserver/league/leagueroad.h"
#include "tools/testserver/league/leaguerecordroad.h"
#include "tools/testserver/league/battleroad.h"
#include "tools/testserver/team/squadcare.h"
#include "tools/testserver/cards/auctionmarket.h"
#include "tools/testserver/cards/cardscreen.h"
#include "tools/testserver/cards/questioncards.h"
#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/lobby/rewardroad.h"
#include "tools/testserver/worldcup/worldcuproad.h"
#include "tools/testserver/worldcup/worldcuppvproom.h"
#include "tools/testserver/tournaments/tournamentroad.h"
#include "tools/testserver/rooms/bracketroad.h"
#include "tools/testserver/worldcup/worldcuppveroad.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
// The champions-league lobby and the special match.
#include "tools/testserver/afc/afcroad.h"
#include "tools/testserver/afc/afcseasonroad.h"
// The gift box.
#include "tools/testserver/lobby/giftroad.h"
#include "tools/testserver/core/helditems.h"
// The item boxes.
#include "tools/testserver/lobby/boxroad.h"
// The training camp.
#include "tools/testserver/team/trainingroad.h"
// Co-op league screen.
#include "tools/testserver/coop/cooproad.h"
#include "tools/testserver/coop/cooprecordroad.h"
// The World Tour lobby.
#include "tools/testserver/worldtour/worldtourroad.h"
// The deck system screen.
#include "tools/testserver/decks/deckroad.h"
// The fellowship channel.
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "tools/testserver/core/moreaccounts.h"
#include "tools/testserver/rooms/onlineroad.h"
#include "tools/testserver/core/noticehttp.h"
#include "tools/testserver/trade/trademessages.h"
#include "tools/testserver/shop/shoproad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/lobby/mainbarmessages.h"
#include "tools/testserver/login/regionalroad.h"
#include "tools/testserver/login/safetylockserver.h"
#include "tools/testserver/core/screenmessages.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/team/skillmessages.h"
#include "tools/testserver/shop/cashmessages.h"
#include "tools/testserver/chat/chatroad.h"
#include "tools/testserver/chat/messengerroad.h"
#include "tools/testserver/core/systemmessages.h"
// The club road.
#include "tools/testserver/club/clubroad.h"
#include "tools/testserver/club/clublobbyroad.h"
#include "tools/testserver/login/teamselectroad.h"
#include "tools/testserver/lobby/timebasedroad.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/rooms/quickmatchroad.h"
#include "tools/testserver/lobby/lobbydialogsroad.h"
#include "tools/testserver/lobby/friendpresence.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The room road's league day, for an account whose room match against the
// computer plays the league's current day (none otherwise).
ob2test::PlayLeagueDay LeagueDayOf(const ob2test::Account& account, std::shared_ptr<ob2test::ServerSquad> squad)
{
    using Day = ob2test::Account::Lobby::League::LeagueDay;
    const Day day = account.lobby.league.leagueDay;
    if (day == Day::None)
        return {};
    return [squad, home = day == Day::Home](std::uint8_t own, std::uint8_t other) {
        return ob2test::PlaySquadLeagueDay(*squad, home, own, other);
    };
}
}  // namespace

int main(int argc, char** argv)
{
    ob2test::ServerOptions options;
    options.log = true;
    options.keepAliveMs = 20000;
    std::string scriptPath, accountPath;
    std::vector<std::string> moreAccountPaths;
    ob2test::LoginRoadOptions road;
    ob2test::TeamSelectRoadOptions teamRoad;
    bool printArgument = false;
    // The club lobby's road: the club walk's world (off for the other walks,
    // whose club requests the club road only logs).
    bool clubLobby = false;
    bool clubTourRecordAtStart = false;
    // The online match's set-up (71) sends the engines through the relay.
    ob2test::OnlineRoadOptions onlineRoad;
    // The user's grade in the club lobby's club (3 a full member, 1 the
    // master).
    std::int32_t clubGrade = 3;
    std::uint32_t clubLeaguePlace = 0;
    std::uint32_t clubDaysAfterLeaving = 0;
    // The fellowship leader's walk: the user leads the road's fellowship.
    bool fellowshipLeader = false;
    // The fellowship member's walk: the user is a plain member (grade 3).
    bool fellowshipMember = false;
    // The lobby's welcome carries the server's text balloon (12).
    bool guideText = false;
    // The regional road's proven log-in answered with reply 3 (`--regional-reply 3`).
    bool regionalReply3 = false;
    // The lobby entry's channel: a tournament channel's kind and e-Sports
    // grade (the e-Sports walks).
    std::optional<ob2test::ChannelRoadOptions::TournamentChannel> tournamentChannel;
    std::string launchKeyPath, noticePath;
    long long parent = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc)
            options.port = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--keepalive" && i + 1 < argc)
            options.keepAliveMs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--max-recorded" && i + 1 < argc)
            options.maxRecorded = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        else if (a == "--script" && i + 1 < argc)
            scriptPath = argv[++i];
        else if (a == "--account" && i + 1 < argc && accountPath.empty())
            accountPath = argv[++i];
        else if (a == "--account" && i + 1 < argc)
            moreAccountPaths.push_back(argv[++i]);
        else if (a == "--nation" && i + 1 < argc)
            road.nation = std::atoi(argv[++i]);
        else if (a == "--print-login-argument")
            printArgument = true;
        else if (a == "--print-launch-argument" && i + 1 < argc)
            launchKeyPath = argv[++i];
        else if (a == "--login-fault" && i + 1 < argc) {
            const std::string f = argv[++i];
            const std::size_t colon = f.find(':');
            const std::string kind = f.substr(0, colon);
            const int n = colon == std::string::npos ? 0 : std::atoi(f.c_str() + colon + 1);
            if (kind == "result") { road.fault = ob2test::LoginFault::Result; road.result = static_cast<std::uint8_t>(n); }
            else if (kind == "silence") road.fault = ob2test::LoginFault::Silence;
            else if (kind == "cut") { road.fault = ob2test::LoginFault::CutAt; road.cutAt = static_cast<std::size_t>(n); }
            else if (kind == "bytewise") road.fault = ob2test::LoginFault::ByteByByte;
            else { std::fprintf(stderr, "ob2testserver: unknown login fault %s\n", f.c_str()); return 2; }
        }
        else if (a == "--team-result" && i + 1 < argc) {
            const std::string f = argv[++i];
            const std::size_t colon = f.find(':');
            const std::string kind = f.substr(0, colon);
            const auto n = static_cast<std::uint8_t>(colon == std::string::npos ? 0 : std::atoi(f.c_str() + colon + 1));
            if (kind == "create") teamRoad.createResult = n;
            else if (kind == "delete") teamRoad.deleteResult = n;
            else if (kind == "select") teamRoad.selectResult = n;
            else { std::fprintf(stderr, "ob2testserver: unknown team result %s\n", f.c_str()); return 2; }
        }
        else if (a == "--notice" && i + 1 < argc)
            noticePath = argv[++i];
        else if (a == "--quiet")
            options.log = false;
        else if (a == "--club-lobby")
            clubLobby = true;
        else if (a == "--club-tour-record-at-start")
            clubTourRecordAtStart = true;
        else if (a == "--force-relay")
            onlineRoad.forceRelay = 1;
        else if (a == "--club-grade" && i + 1 < argc)
            clubGrade = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
        else if (a == "--club-league-place" && i + 1 < argc)
            clubLeaguePlace = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--club-days-after-leaving" && i + 1 < argc)
            clubDaysAfterLeaving = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--fellowship-leader")
            fellowshipLeader = true;
        else if (a == "--fellowship-member")
            fellowshipMember = true;
        else if (a == "--guide-text")
            guideText = true;
        else if (a == "--event-menu")
            road.eventMenu = true;
        else if (a == "--regional-reply" && i + 1 < argc) {
            const std::string n = argv[++i];
            if (n != "2" && n != "3") { std::fprintf(stderr, "ob2testserver: the regional reply is 2 or 3, not %s\n", n.c_str()); return 2; }
            regionalReply3 = n == "3";
        }
        else if (a == "--tournament-channel" && i + 1 < argc) {
            tournamentChannel = ob2test::ParseTournamentChannel(argv[++i]);
            if (!tournamentChannel) {
                std::fprintf(stderr, "ob2testserver: --tournament-channel wants KIND[:GRADE], not %s\n", argv[i]);
                return 2;
            }
        }
        else if (a == "--parent" && i + 1 < argc)
            parent = std::strtoll(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: %s [--port N] [--keepalive MS] [--max-recorded N] [--script FILE] [--account FILE] "
                                 "[--account FILE ...] [--nation N] [--login-fault KIND[:N]] [--team-result KIND:N] [--print-login-argument] [--print-launch-argument KEYFILE] [--notice FILE] [--quiet] [--club-lobby] [--club-tour-record-at-start] [--force-relay] [--club-grade N] [--fellowship-leader] [--fellowship-member] [--guide-text] [--event-menu] [--regional-reply 2|3] [--tournament-channel KIND[:GRADE]] [--parent PID]\n", argv[0]);
            return 2;
        }
    }
    std::vector<ob2test::ScriptStep> script;
    if (!scriptPath.empty()) {
        std::ifstream f(scriptPath, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        std::string error;
        auto steps = f ? ob2test::ParseScript(text.str(), error) : std::nullopt;
        if (!steps) {
            std::fprintf(stderr, "ob2testserver: script %s: %s\n", scriptPath.c_str(), f ? error.c_str() : "cannot read");
            return 2;
        }
        script = std::move(*steps);
    }
    std::optional<ob2test::Account> account;
    std::vector<ob2test::Account> moreAccounts;
    if (!accountPath.empty()) {
        std::string error;
        account = ob2test::LoadAccount(accountPath, error);
        if (!account) {
            std::fprintf(stderr, "ob2testserver: account %s: %s\n", accountPath.c_str(), error.c_str());
            return 2;
        }
        ob2test::SetServerClock(account->serverTime);
        if (fellowshipLeader || fellowshipMember)
            account->fellowshipMember = ob2test::LeaderCaseMemberBytes(
                {account->userNumber, account->userNumber,
                 account->managers.empty() ? u"" : account->managers.front().managerName, road.nation,
                 static_cast<std::uint8_t>(fellowshipLeader ? 5 : 3)});
        for (const std::string& path : moreAccountPaths) {
            auto more = ob2test::LoadAccount(path, error);
            if (!more) {
                std::fprintf(stderr, "ob2testserver: account %s: %s\n", path.c_str(), error.c_str());
                return 2;
            }
            moreAccounts.push_back(std::move(*more));
        }
        if (!launchKeyPath.empty()) {
            // Argument 4 of the regional launcher: the account's regional
            // name and password and the time now, under the key in the file.
            std::ifstream keyFile(launchKeyPath, std::ios::binary);
            std::string key;
            std::getline(keyFile, key);
            if (!key.empty() && key.back() == '\r') key.pop_back();
            const std::string argument = ob2test::EncipherLaunchArgument(
                ob2test::ToUtf8(account->regional.account) + "|" + ob2test::ToUtf8(account->regional.password) + "|" +
                    std::to_string(std::time(nullptr)),
                key);
            if (argument.empty()) {
                std::fprintf(stderr, "ob2testserver: no launch argument (a key of 32 characters is needed)\n");
                return 1;
            }
            std::printf("%s\n", argument.c_str());
            return 0;
        }
        if (printArgument) {
            std::printf("%s\n%s\n", ob2test::ToUtf8(ob2test::LoginArgument(*account)).c_str(),
                        ob2test::ToUtf8(account->argument2).c_str());
            return 0;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (parent != 0 && !StopWhenParentEnds(parent)) {
        std::fprintf(stderr, "ob2testserver: process %lld that started it has ended\n", parent);
        return 1;
    }
    // With an account the login road answers on the first listener and a
    // second one stands for the channel server that message 6 names.
    std::unique_ptr<ob2test::TestServer> plain;
    std::unique_ptr<ob2test::ChannelRoad> channel;
    bool started = false;
    if (account) {
        ob2test::ChannelRoadOptions ro = ob2test::AccountChannelRoad(*account, road);
        ro.server = options;
        ro.tournamentChannel = tournamentChannel;
        // The team-selection road answers what the login road leaves.
        auto teams = std::make_shared<ob2test::TeamSelectRoad>(account->managers, teamRoad);
        ro.firstRespond = [login = ro.firstRespond, teams](const ob2test::InMessage& m,
                                                           const std::function<void(const std::string&)>& log) {
            std::vector<ob2test::Answer> out = login ? login(m, log) : std::vector<ob2test::Answer> {};
            if (out.empty())
                out = teams->Respond(m, log);
            return out;
        };
        // The safety lock answers 144 and 142 from the account's lock.
        ro.firstRespond = ob2test::WithSafetyLockRoad(
            std::move(ro.firstRespond),
            std::make_shared<ob2test::SafetyLockRoad>(ob2test::AccountSafetyLock(*account)));
        // Nations 1 and 4 to 7 log in on the regional road (206, 205, 47).
        if (road.nation == 1 || (road.nation >= 4 && road.nation <= 7)) {
            ob2test::RegionalRoadOptions regional;
            regional.nation = road.nation;
            regional.reply3 = regionalReply3;
            regional.eventMenu = road.eventMenu;
            auto record = std::make_shared<ob2test::RegionalRoadRecord>();
            ro.firstRespond = [account = *account, regional, record, login = ro.firstRespond](
                                  const ob2test::InMessage& m, const std::function<void(const std::string&)>& log) {
                if (m.id == 206 || m.id == 205 || m.id == 47)
                    return ob2test::AnswerRegionalRoad(account, regional, *record, m, log);
                return login(m, log);
            };
        }
        // Both listeners log the options, quit and team-screen messages.
        ro.firstRespond = ob2test::WithSystemMessages(std::move(ro.firstRespond));
        // The channel server seats the user in the sample room (as the first
        // manager) once the lobby's guide was opened a second time.
        const ob2test::ManagerSlot* first = account->managers.empty() ? nullptr : &account->managers.front();
        // The skill slots' requests are answered ahead of the lobby road's 89.
        // The user's squad as the server holds it: the attribute raises
        // (19) change it, and the own team (116) carries it.
        std::shared_ptr<ob2test::ServerSquad> squad = ob2test::MakeServerSquad(*account, road.nation);
        // The items in use as the server counts them: the purchases and the
        // gift box add to them, the card screen's protection coupons and the
        // main bar's uses spend them, the shop's item pools show them.
        std::shared_ptr<ob2test::HeldItems> held = ob2test::MakeHeldItems(*account);
        // An account naming running events gets no helper invitation: its
        // multi-play lobby opens the event's screen on its own.
        ro.secondRespond = ob2test::WithSkillMessages(ob2test::WithSystemMessages(ob2test::WithTradeMessages(ob2test::WithLobbyMessages(
            ob2test::WithFormationMessages(ob2test::WithRoomRoad(nullptr, account->userNumber,
                                                                 first ? first->managerName : u"",
                                                                 first ? first->teamId : 0,
                                                                 first ? first->managerExperience : 0,
                                                                 [squad] { return squad->OwnTeamBody(); },
                                                                 account->lobby.league.roomGameType,
                                                                 LeagueDayOf(*account, squad)), account->userNumber),
            road.nation, moreAccounts.empty() && account->lobby.events.empty(), account->lobby.expiredItems, guideText), road.nation)), ob2test::AccountSkillSlots(*account));
        ro.secondRespond = ob2test::WithAttributeRaises(std::move(ro.secondRespond), squad);
        // Player exchange screen: the dream-team coupon's swaps (71) change the
        // same squad, and 104 carries it.
        ro.secondRespond = ob2test::WithDreamTeamSwaps(std::move(ro.secondRespond), squad);
        // League play screen: the season road (105, 106, 107, 109, 70); the
        // league jump (70) moves the squad to the new side.
        ro.secondRespond = ob2test::WithLeagueRoad(std::move(ro.secondRespond),
                                                   ob2test::AccountLeagueContext(*account, road.nation), {}, squad);
        // League record screens: the user-count panel's 153, answered by 183.
        ro.secondRespond = ob2test::WithLeagueRecordRoad(std::move(ro.secondRespond));
        // Battle board game: 99 and 101 answered with the opponent's 112 and
        // 110, the board game's 65 with the result 70.
        ro.secondRespond = ob2test::WithBattleRoad(std::move(ro.secondRespond), nullptr, account->userNumber);
        // The main bar's item uses, its package purchase and the panel's own
        // record are answered before every other road.
        ro.secondRespond = ob2test::WithMainBarMessages(std::move(ro.secondRespond), *account, road.nation, squad, held);
        // The reward screens' pushes on cue (stamp card).
        ro.secondRespond = ob2test::WithRewardRoad(std::move(ro.secondRespond), ob2test::PCRoomGradeFromEnvironment());
        // The World Cup lobby: the sample tournament, the ranking, the pushes.
        ro.secondRespond = ob2test::WithWorldCupRoad(std::move(ro.secondRespond), account->lobby.worldCup);
        // The World Cup PVP tournament room: the match found after the
        // preliminary entry, the room's entry and its messages.
        ro.secondRespond = ob2test::WithWorldCupPvpRoomRoad(std::move(ro.secondRespond), account->userNumber,
                                                             first ? first->managerName : u"");
        // The super tournament's search and the special event's requests.
        ro.secondRespond = ob2test::WithTournamentRoad(
            std::move(ro.secondRespond), account->userNumber, first ? first->managerName : u"",
            {account->lobby.events, static_cast<std::uint8_t>(account->lobby.eventResult)});
        // A tournament room of four made in the multi-play lobby: its
        // bracket's results, the final won on the user's ready.
        ro.secondRespond = ob2test::WithBracketRoomRoad(std::move(ro.secondRespond), account->userNumber,
                                                        first ? first->managerName : u"", first ? first->teamId : 0);
        // The World Cup single-player season: its start and the lobby's messages.
        ro.secondRespond = ob2test::WithWorldCupPveRoad(std::move(ro.secondRespond), account->lobby.worldCup,
                                                         account->serverTime, account->lobby.worldCupSquads);
        // The champions-league lobby and the special match: 85, 161, 162, 163.
        ro.secondRespond = ob2test::WithAfcRoad(std::move(ro.secondRespond), squad);
        // The champions-league season set-up (160) and the next-match bodies (84).
        ro.secondRespond = ob2test::WithAfcSeasonRoad(std::move(ro.secondRespond), squad);
        // The card screen: the account's cards and unopened counts.
        ro.secondRespond = ob2test::WithCardScreenMessages(std::move(ro.secondRespond), *account, held);
        // The question cards' chosen lists (199, 222) and the W black card.
        ro.secondRespond = ob2test::WithQuestionCardMessages(std::move(ro.secondRespond), *account);
        // The card screen's bingo page (248 with the welcome, 201, 203, 204).
        ro.secondRespond = ob2test::WithBingoMessages(std::move(ro.secondRespond), *account);
        // The card auction market: the sample economy's answers to 177.
        ro.secondRespond = ob2test::WithAuctionMarket(
            std::move(ro.secondRespond), account->userNumber,
            {account->auctionReport != 0, account->auctionPush != 0, account->auctionSilentSearch,
             account->auctionAnsweredSearches},
            account->cards);
        // The server cash service's requests and its purchase report (86
        // kind 1), ahead of the shop's 86.
        auto cash = std::make_shared<ob2test::CashService>(ob2test::AccountCashService(*account, held));
        ro.secondRespond = ob2test::WithCashMessages(std::move(ro.secondRespond), cash);
        ro.firstRespond = ob2test::WithCashBalance(std::move(ro.firstRespond), cash);
        // The squad care requests (renewals, releases, recovery and cure
        // outside rooms, the squad asked again) ahead of the other roads.
        ro.secondRespond = ob2test::WithSquadCareMessages(std::move(ro.secondRespond),
                                                          ob2test::MakeSquadCareState(*account, squad));
        // The probability capsule screen: 145 with the machines (96), 146
        // with its result (97) and the prizes' item update (89/10).
        ro.secondRespond = ob2test::WithCapsuleMessages(std::move(ro.secondRespond), ob2test::SampleCapsuleOptions());
        // The item shop screen: 87, the catalogue's 86 kind 0 and its 89 {1}.
        ro.secondRespond = ob2test::WithShopScreen(std::move(ro.secondRespond), *account, held);
        // The club model: the account's club (3) pushed once after the lobby
        // entry, the club requests logged.
        {
            ob2test::ClubRoadOptions club;
            club.userName = first ? first->managerName : u"";
            club.clubServer = clubLobby;
            ro.secondRespond = ob2test::WithClubRoad(std::move(ro.secondRespond), club);
        }
        // The club lobby: the all-club lists, joins, the locker room's posts.
        if (clubLobby) {
            ob2test::ClubLobbyOptions lobby;
            lobby.userNumber = account->userNumber;
            lobby.myGrade = clubGrade;
            lobby.leaguePlace = clubLeaguePlace;
            lobby.daysAfterLeaving = clubDaysAfterLeaving;
            lobby.tourRecordAtStart = clubTourRecordAtStart;
            lobby.nation = road.nation;
            if (first)
                lobby.userName = first->managerName;
            ro.secondRespond = ob2test::WithClubLobbyRoad(std::move(ro.secondRespond), lobby);
        }
        // The lobby chat box's lines and the channel popup's list.
        ro.secondRespond = ob2test::WithChatRoad(std::move(ro.secondRespond));
        ro.secondRespond = ob2test::WithChannelList(std::move(ro.secondRespond));
        // The instant messenger's partner, the second sample user.
        ro.secondRespond = ob2test::WithMessengerRoad(std::move(ro.secondRespond));
        // The login list's friends the account places somewhere: their
        // flag (20) and user information (41) on the client's asks.
        {
            std::vector<ob2test::PresentFriend> present;
            for (const ob2test::Account::Friend& f : account->friends)
                if (!f.location.empty())
                    present.push_back({f.serial, f.user, f.name, f.location});
            ro.secondRespond = ob2test::WithFriendPresence(std::move(ro.secondRespond), std::move(present), road.nation);
        }
        // The gift box: its list, units, receive requests and expired
        // gifts, and the arrival (152) on cue.
        ro.secondRespond = ob2test::WithGiftRoad(std::move(ro.secondRespond), *account, held);
        // The item boxes: 127 answered by 181 (OB2_BOX_OPEN=fail or five on cue).
        ro.secondRespond = ob2test::WithBoxRoad(std::move(ro.secondRespond), *account, ob2test::BoxRoadCuesFromEnvironment());
        // The training camp: its start (285) and count reset (288); an
        // accepted start sends the trainees away in the shared squad.
        {
            ob2test::TrainingRoadOptions training;
            if (!account->trainingCamp.startResults.empty())
                training.startResults = account->trainingCamp.startResults;
            if (!account->trainingCamp.table.empty()) {
                const std::filesystem::path table =
                    std::filesystem::path(accountPath).parent_path() / account->trainingCamp.table;
                std::ifstream in(table, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                auto regions = ob2test::ReadTrainingRegionLengths(text.str());
                if (!in || !regions) {
                    std::fprintf(stderr, "ob2testserver: the training region table %s does not read\n",
                                 table.string().c_str());
                    return 2;
                }
                training.regions = std::move(*regions);
                training.squad = squad;
            }
            ro.secondRespond = ob2test::WithTrainingRoad(std::move(ro.secondRespond), std::move(training));
        }
        // The users of every account, whose clients share the channel.
        std::shared_ptr<ob2test::InvitationDesk> desk = ob2test::MakeAccountsDesk(ro, *account, moreAccounts, road);
        // Co-op league screen: the co-op room's road, ahead of the room and
        // lobby roads that answer the same ids outside it; with further
        // accounts the partner's seat is a client's.
        // The coin spin's amounts: the sample instance games beside the
        // account (../db), the table the client reads too.
        ob2test::CoopRewardTable coopRewards;
        {
            const std::filesystem::path table =
                std::filesystem::path(accountPath).parent_path() / ".." / "db" / "CoopInstanceGame.db";
            std::ifstream in(table, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            auto read = ob2test::ReadCoopRewardTable(text.str());
            if (in && !read)
                std::fprintf(stderr, "ob2testserver: the co-op instance games %s do not read\n", table.string().c_str());
            if (read)
                coopRewards = std::move(*read);
        }
        ro.secondRespond = ob2test::WithCoopRoad(std::move(ro.secondRespond), account->userNumber,
                                                 first ? first->managerName : u"",
                                                 moreAccounts.empty() ? nullptr : desk, std::move(coopRewards));
        // Co-op record popup and co-op reward: the partners' records (49)
        // and the coin spin (64), ahead of the co-op and lobby roads.
        ro.secondRespond = ob2test::WithCoopRecordRoad(std::move(ro.secondRespond), road.nation);
        // The World Tour lobby: its entry, season, rankings, bonus tables,
        // graph and start, and its pushes on cue.
        ro.secondRespond = ob2test::WithWorldTourRoad(std::move(ro.secondRespond), road.nation);
        // The deck system screen: activation, delete, recharge, recycle,
        // and the mystery deck on cue.
        ro.secondRespond = ob2test::WithDeckRoad(std::move(ro.secondRespond));
        // The time-based reward (switch 39): the day's table and state with
        // the lobby entry, the play-time choice and the claim (282, 337).
        ro.secondRespond = ob2test::WithTimeBasedRewardRoad(std::move(ro.secondRespond), road.nation);
        // The fellowship channel's server: the fellowship world answers the
        // fellowship queries and commands once the user moved there.
        ro.fellowshipChannel = std::make_shared<std::atomic<bool>>(false);
        std::optional<ob2test::FellowshipLeaderCase> leader;
        if (fellowshipLeader || fellowshipMember)
            leader = ob2test::FellowshipLeaderCase {account->userNumber, account->userNumber,
                                                    first ? first->managerName : u"", road.nation,
                                                    static_cast<std::uint8_t>(fellowshipLeader ? 5 : 3)};
        ro.secondRespond = ob2test::WithFellowshipRoad(std::move(ro.secondRespond), account->userNumber,
                                                       account->userNumber,
                                                       [flag = ro.fellowshipChannel] { return flag->load(); }, leader);
        // The quick match: the league's next match (84), the room against
        // the computer (76) and its messages to the kick-off; on a cup day
        // with a cup opponent, the cup match's room.
        ro.secondRespond = ob2test::WithQuickMatchRoad(std::move(ro.secondRespond), account->userNumber,
                                                       first ? first->managerName : u"", first ? first->teamId : 0,
                                                       account->lobby.league.cupOpponent);
        // The lobby's small dialogs: the introduction (152), the friend
        // requests it cues (24, answered with 22 and 23) and the shout (143).
        ro.secondRespond = ob2test::WithLobbyDialogsRoad(std::move(ro.secondRespond), account->userNumber,
                                                         first ? first->managerName : u"");
        ro.secondRespond = ob2test::WithInvitationRoad(std::move(ro.secondRespond), desk);
        // The online match of a desk room of two humans.
        if (!moreAccounts.empty())
            ro.secondRespond = ob2test::WithOnlineRoad(std::move(ro.secondRespond), desk, onlineRoad);
        channel = std::make_unique<ob2test::ChannelRoad>(std::move(ro));
        started = channel->Start();
    } else {
        plain = std::make_unique<ob2test::TestServer>(options);
        started = plain->Start();
    }
    if (!started) {
        std::fprintf(stderr, "ob2testserver: cannot listen on port %u\n", unsigned(options.port));
        return 1;
    }
    ob2test::TestServer& server = channel ? channel->First() : *plain;
    std::unique_ptr<ob2test::NoticeHttp> notice;
    if (!noticePath.empty()) {
        std::ifstream f(noticePath, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        // The portal's page is in the Korean edition's ANSI code page (949),
        // which the client reads it with; the sample's source is UTF-8.
        const std::u16string wide = platform::Utf8ToUtf16(text.str());
        std::string page(wide.size() * 2 + 1, '\0');
        const int n = wide.empty() ? 0
                                   : WideCharToMultiByte(949, 0, wide.data(), static_cast<int>(wide.size()), page.data(),
                                                         static_cast<int>(page.size()), nullptr, nullptr);
        page.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        notice = std::make_unique<ob2test::NoticeHttp>(page);
        if (!f || !notice->Start()) {
            std::fprintf(stderr, "ob2testserver: cannot serve the notice %s\n", noticePath.c_str());
            return 1;
        }
    }
    // Before the port line, which the caller waits for.
    if (notice) std::printf("ob2testserver: notice port %u\n", unsigned(notice->Port()));
    std::printf("ob2testserver: port %u\n", unsigned(server.Port()));
    if (channel) std::printf("ob2testserver: channel port %u\n", unsigned(channel->Second().Port()));
    std::fflush(stdout);
    int hellos = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (script.empty() || server.HellosDelivered() == hellos) continue;
        hellos = server.HellosDelivered();
        for (const ob2test::ScriptStep& step : script) {
            if (step.sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(step.sleepMs));
            if (step.message) server.Send(*step.message);
        }
        std::printf("[testserver] script sent (%zu steps)\n", script.size());
        std::fflush(stdout);
    }
    if (channel)
        channel->Stop();
    else
        plain->Stop();
    return 0;
}
