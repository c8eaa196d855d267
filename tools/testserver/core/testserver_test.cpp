// The test server's own behaviour: clients served side by side and a
// recording with a bound.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/login/regionalroad.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <stdlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using ob2test::Bytes;

// A client made by hand: connects to the server and reads what it is sent.
struct RawClient {
    int fd = -1;
    explicit RawClient(std::uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawClient()
    {
        if (fd >= 0) ::close(fd);
    }
    // Reads exactly n bytes, or what came within two seconds.
    Bytes Read(std::size_t n)
    {
        Bytes got;
        while (got.size() < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) != 1) break;
            std::uint8_t buf[4096];
            ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    void Send(const Bytes& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
};

Bytes Hello(const ob2test::ServerOptions& o)
{
    return ob2test::BuildHello(o.helloVersion, o.helloText, o.clientSendSeed, o.clientRecvSeed, o.helloEndMarker);
}

// A connection that never reads nor writes used to hold the server: the
// next client got no hello until it went.
TEST(TestServer, AnIdleConnectionBlocksNoOtherClient)
{
    ob2test::ServerOptions options;
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    RawClient idle(server.Port());
    ASSERT_GE(idle.fd, 0);
    ASSERT_TRUE(server.WaitForClient(10s));
    RawClient client(server.Port());
    ASSERT_GE(client.fd, 0);
    EXPECT_EQ(client.Read(Hello(options).size()), Hello(options));
    EXPECT_EQ(server.ClientsAccepted(), 2);

    // The newest connection is the current client: it is heard, and what the
    // server sends goes to it, framed with its own seed.
    client.Send(ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(0x0207, {4, 5})),
                                     options.clientSendSeed));
    auto m = server.WaitForMessage(0x0207, 10s);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->fields, (Bytes{4, 5}));
    const ob2test::OutMessage out = ob2test::OutMessage::Make(0x0309, {1});
    const Bytes wire = ob2test::FramePacket(ob2test::BuildBody(out), options.clientRecvSeed);
    server.Send(out);
    EXPECT_EQ(client.Read(wire.size()), wire);

    // The idle one got its hello too, and its leaving is not the current
    // client's leaving.
    EXPECT_EQ(idle.Read(Hello(options).size()), Hello(options));
    ::close(idle.fd);
    idle.fd = -1;
    EXPECT_FALSE(server.WaitForClientGone(300ms));
    ::close(client.fd);
    client.fd = -1;
    EXPECT_TRUE(server.WaitForClientGone(2s));
    server.Stop();
}

// With two clients on, an answer goes to the client that asked (not to the
// newest connection), or to the connection it names.
TEST(TestServer, AnswersGoToTheSenderOrToTheConnectionNamed)
{
    ob2test::ServerOptions options;
    options.respond = [](const ob2test::InMessage& m, const std::function<void(const std::string&)>&) {
        std::vector<ob2test::Answer> out {{ob2test::OutMessage::Make(0x0301, {static_cast<std::uint8_t>(m.connection)})}};
        // 0x0220 {serial}: a word for the connection of that serial.
        if (m.id == 0x0220 && m.fields.size() == 1)
            out.push_back({ob2test::OutMessage::Make(0x0302, {9}), ob2test::Fault::None, m.fields[0]});
        return out;
    };
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    RawClient first(server.Port());
    ASSERT_GE(first.fd, 0);
    ASSERT_EQ(first.Read(Hello(options).size()), Hello(options));
    RawClient second(server.Port());
    ASSERT_GE(second.fd, 0);
    ASSERT_EQ(second.Read(Hello(options).size()), Hello(options));
    ASSERT_EQ(server.ClientsAccepted(), 2);

    // The older connection asks: the answer is its own.
    first.Send(ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(0x0210)), options.clientSendSeed));
    auto asked = server.WaitForMessage(0x0210, 10s);
    ASSERT_TRUE(asked.has_value());
    const int firstSerial = asked->connection;
    std::uint32_t firstSeed = options.clientRecvSeed, secondSeed = options.clientRecvSeed;
    const Bytes own = ob2test::FramePacket(
        ob2test::BuildBody(ob2test::OutMessage::Make(0x0301, {static_cast<std::uint8_t>(firstSerial)})), firstSeed);
    firstSeed = ob2test::StepSeed(firstSeed);
    EXPECT_EQ(first.Read(own.size()), own);

    // The newer one names the older: its own answer, then the word on the
    // older connection, framed with that connection's seed.
    second.Send(ob2test::FramePacket(
        ob2test::BuildBody(ob2test::OutMessage::Make(0x0220, {static_cast<std::uint8_t>(firstSerial)})),
        options.clientSendSeed));
    auto named = server.WaitForMessage(0x0220, 10s);
    ASSERT_TRUE(named.has_value());
    ASSERT_NE(named->connection, firstSerial);
    const Bytes reply = ob2test::FramePacket(
        ob2test::BuildBody(ob2test::OutMessage::Make(0x0301, {static_cast<std::uint8_t>(named->connection)})),
        secondSeed);
    EXPECT_EQ(second.Read(reply.size()), reply);
    const Bytes word = ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(0x0302, {9})), firstSeed);
    EXPECT_EQ(first.Read(word.size()), word);
    server.Stop();
}

TEST(TestServer, RecordingKeepsTheNewestMessagesUpToItsCap)
{
    ob2test::ServerOptions options;
    options.maxRecorded = 3;
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    RawClient client(server.Port());
    ASSERT_GE(client.fd, 0);
    std::uint32_t seed = options.clientSendSeed;
    for (std::uint16_t id = 0x0210; id < 0x0215; ++id) {
        client.Send(ob2test::FramePacket(ob2test::BuildBody(ob2test::OutMessage::Make(id)), seed));
        seed = ob2test::StepSeed(seed);
    }
    ASSERT_TRUE(server.WaitForMessage(0x0214, 10s).has_value());
    std::vector<std::uint16_t> ids;
    for (const ob2test::InMessage& m : server.Received()) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0212, 0x0213, 0x0214}));
    EXPECT_EQ(server.ReceivedCount(), 3u);
    server.Stop();
}

}  // namespace

// The login road's reply: Python's zlib inflates the catalogue section the
// server compressed to the catalogue's plain blocks.
TEST(LoginRoad, PythonInflatesTheCatalogueSection)
{
    std::string error;
    auto account = ob2test::LoadAccount(std::string(std::getenv("OB2_SOURCE_DIR")) + "/data/sample/server/account.xml",
                                        error);
    ASSERT_TRUE(account) << error;
    const ob2test::OutMessage reply = ob2test::BuildLoginReply(*account, ob2test::SwitchesOfNation(0));
    ASSERT_EQ(reply.sections.size(), 1u);
    const auto& s = reply.sections[0];
    ASSERT_LE(std::size_t(s.at) + s.packed, reply.payload.size());
    char dir[] = "/tmp/ob2catalogueXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string packed = std::string(dir) + "/packed", plain = std::string(dir) + "/plain";
    {
        std::ofstream f(packed, std::ios::binary);
        f.write(reinterpret_cast<const char*>(reply.payload.data() + s.at), s.packed);
    }
    const std::string command = "/usr/bin/python3 -c 'import sys,zlib; open(sys.argv[2],\"wb\").write(zlib.decompress("
                                "open(sys.argv[1],\"rb\").read()))' " + packed + " " + plain;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(plain, std::ios::binary);
    const ob2test::Bytes inflated((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(inflated, ob2test::CatalogueSection(*account));
    EXPECT_EQ(inflated.size(), s.plain);
    // Every category of the sample (a tab's or a topic's) lists a product.
    for (const ob2test::CatalogueCategory& k : account->categories) {
        bool filed = false;
        for (const ob2test::CatalogueProduct& p : account->products)
            filed = filed || std::find(p.categories.begin(), p.categories.end(), k.id) != p.categories.end();
        EXPECT_TRUE(filed) << k.id;
    }
    std::filesystem::remove_all(dir);
}

// A client whose catalogue CRC is the account catalogue's is told to use
// its copy: flag 1 and no section; any other CRC gets the catalogue.
TEST(LoginRoad, ACurrentCatalogueIsNotSentAgain)
{
    std::string error;
    auto account = ob2test::LoadAccount(std::string(std::getenv("OB2_SOURCE_DIR")) + "/data/sample/server/account.xml",
                                        error);
    ASSERT_TRUE(account) << error;
    const ob2test::Bytes plain = ob2test::CatalogueSection(*account);
    const std::uint32_t current = ob2test::ShopSectionCrc(plain);
    const ob2test::OutMessage sent = ob2test::BuildLoginReply(*account, ob2test::SwitchesOfNation(0), nullptr, 0);
    ASSERT_EQ(sent.sections.size(), 1u);
    const ob2test::Bytes packed(sent.payload.begin() + sent.sections[0].at,
                                sent.payload.begin() + sent.sections[0].at + sent.sections[0].packed);
    const std::uint32_t packedOnly = ob2test::ShopCatalogueCrc(packed.data(), packed.size());
    for (std::uint32_t other : {0u, packedOnly, current ^ 1u}) {
        const ob2test::OutMessage m = ob2test::BuildLoginReply(*account, ob2test::SwitchesOfNation(0), nullptr, other);
        EXPECT_EQ(m.sections.size(), 1u) << other;
        EXPECT_EQ(m.payload, sent.payload) << other;
    }
    const ob2test::OutMessage m = ob2test::BuildLoginReply(*account, ob2test::SwitchesOfNation(0), nullptr, current);
    EXPECT_TRUE(m.sections.empty());
    ASSERT_LT(std::size_t(sent.sections[0].at), m.payload.size());
    EXPECT_EQ(m.payload[sent.sections[0].at - 1], 1) << "the flag before where the catalogue was";
    EXPECT_EQ(m.payload.size(), sent.payload.size() - sent.sections[0].packed);
}

// The region request (158) is answered with the account's cities (176: the
// count, then each city's id, region, province and name and its eight empty
// lists); an account without cities leaves it unanswered. The chosen city
// (159) is logged.
TEST(LoginRoad, TheRegionRequestIsAnsweredWithTheAccountsCities)
{
    std::string error;
    auto account = ob2test::LoadAccount(std::string(std::getenv("OB2_SOURCE_DIR")) + "/data/sample/server/account.xml",
                                        error);
    ASSERT_TRUE(account) << error;
    ASSERT_EQ(account->regionCities.size(), 5u);
    std::vector<std::string> lines;
    auto log = [&lines](const std::string& l) { lines.push_back(l); };
    ob2test::InMessage ask;
    ask.id = 158;
    const auto out = ob2test::AnswerLoginRoad(*account, {}, ask, log);
    ASSERT_EQ(out.size(), 1u);
    const ob2test::Bytes& b = out[0].message.payload;
    auto u16 = [&b](std::size_t at) { return unsigned(b.at(at) | b.at(at + 1) << 8); };
    auto u32 = [&b](std::size_t at) { return std::uint32_t(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | std::uint32_t(b.at(at + 3)) << 24); };
    EXPECT_EQ(u16(0), 176u);
    EXPECT_EQ(u32(2), 5u);
    EXPECT_EQ(u32(6), 1001u);
    // "서울특별시": five characters, the first U+C11C.
    EXPECT_EQ(u16(10), 5u);
    EXPECT_EQ(u16(12), 0xC11Cu);
    std::size_t at = 6;
    for (int city = 0; city < 5; ++city) {
        at += 4;
        for (int text = 0; text < 3; ++text)
            at += 2 + 2 * u16(at);
        for (int list = 0; list < 8; ++list) {
            EXPECT_EQ(u32(at), 0u);
            at += 4;
        }
    }
    EXPECT_EQ(at, b.size());
    ob2test::Account none = *account;
    none.regionCities.clear();
    EXPECT_TRUE(ob2test::AnswerLoginRoad(none, {}, ask, log).empty());
    ob2test::InMessage city;
    city.id = 159;
    city.fields = {0xB9, 0x0B, 0, 0};
    EXPECT_TRUE(ob2test::AnswerLoginRoad(*account, {}, city, log).empty());
    EXPECT_EQ(lines.back(), "[login] message 159: city 3001 chosen");
}

// The sample account's item codes are the catalogue's: every gift and item
// names an accessory of the catalogue (a gift may name a product), and every manager a team and league
// of the sample world.
TEST(LoginRoad, TheSampleAccountsIdsExist)
{
    std::string error;
    const std::string top = std::getenv("OB2_SOURCE_DIR");
    auto a = ob2test::LoadAccount(top + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(a) << error;
    std::set<std::uint32_t> codes;
    for (const auto& k : a->accessories) codes.insert(k.itemCode);
    // A gift may also give a product that is no accessory (the gift box's
    // LP envelope gives the LP product).
    std::set<std::uint32_t> giftProducts;
    for (const auto& p : a->products) giftProducts.insert(p.id);
    for (const auto& g : a->gifts) EXPECT_TRUE(giftProducts.count(g.productId)) << g.productId;
    for (const auto& i : a->items) EXPECT_TRUE(codes.count(i.itemCode)) << i.itemCode;
    auto ids = [&](const char* table) {
        std::set<std::uint32_t> out;
        std::ifstream f(top + "/data/sample/db/" + table);
        std::string line;
        while (std::getline(f, line)) {
            const std::size_t start = line.find_first_of("0123456789");
            if (start != std::string::npos) out.insert(static_cast<std::uint32_t>(std::stoul(line.substr(start))));
        }
        return out;
    };
    const auto teams = ids("team.db"), leagues = ids("league.db"), players = ids("player.db");
    for (const auto& m : a->managers) {
        SCOPED_TRACE(m.teamId);
        if (m.licensedTeamId) {
            EXPECT_TRUE(teams.count(m.licensedTeamId));
        }
        EXPECT_TRUE(leagues.count(m.leagueId));
        EXPECT_TRUE(players.count(m.shownPlayer.id));
    }
}

// Both sample accounts bring the same squad: 17 players, 16 of them on
// the team sheet (the line-up check wants both, else the formation screen
// warns), with contracts, and the same computer team.
TEST(LoginRoad, TheSampleAccountsHaveOneSquadShape)
{
    std::string error;
    const std::string top = std::getenv("OB2_SOURCE_DIR");
    auto a = ob2test::LoadAccount(top + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(a) << error;
    auto g = ob2test::LoadAccount(top + "/data/sample/server/guest.xml", error);
    ASSERT_TRUE(g) << error;
    for (const auto* account : {&*a, &*g}) {
        const auto& l = account->lobby.league;
        SCOPED_TRACE(account->userNumber);
        EXPECT_EQ(l.squad.size(), 17u);
        ASSERT_EQ(l.positions.size(), l.squad.size());
        EXPECT_EQ(std::count_if(l.positions.begin(), l.positions.end(), [](std::uint32_t p) { return p <= 32; }), 16);
        EXPECT_GT(l.contract, 0u);
    }
    const auto& al = a->lobby.league;
    const auto& gl = g->lobby.league;
    EXPECT_EQ(gl.squad, al.squad);
    EXPECT_EQ(gl.positions, al.positions);
    EXPECT_EQ(gl.comSquad, al.comSquad);
    EXPECT_EQ(gl.contract, al.contract);
}

// A super tournament history's value is the stage its user reached: 0 the
// round of 16, 1 the quarter-final, 2 the semi-final, 3 the final. The
// client plays the next stage after a won one, so anything above 3 sends
// it looking for a stage that does not exist.
TEST(LoginRoad, TheSampleAccountsSuperTournamentHistoriesNameAStage)
{
    constexpr std::uint32_t kStages = 4;
    const std::string top = std::getenv("OB2_SOURCE_DIR");
    for (const char* file : {"account.xml", "guest.xml", "training.xml", "quickstart.xml"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto a = ob2test::LoadAccount(top + "/data/sample/server/" + file, error);
        ASSERT_TRUE(a) << error;
        for (const auto& h : a->lobby.superTournament)
            EXPECT_LT(h.value, kStages) << "history " << h.key;
    }
}

// The shop tiles and the equip confirmation draw a product's icon as
// item\\<icon>.tga, and the reward lines show its quantity text after "x":
// every sample product sold names a picture the sample has (a product a
// shop tab lists names one), and one with an amount has its quantity text
// too.
TEST(LoginRoad, TheSampleProductsHaveTheirIconsAndQuantityTexts)
{
    const std::string top = std::getenv("OB2_SOURCE_DIR");
    for (const char* file : {"account.xml", "guest.xml", "training.xml", "quickstart.xml"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto a = ob2test::LoadAccount(top + "/data/sample/server/" + file, error);
        ASSERT_TRUE(a) << error;
        for (const auto& p : a->products) {
            if (!p.categories.empty() && p.saleState == u'O')
                EXPECT_FALSE(p.icon.empty()) << "product " << p.id << ", a shop tile";
            if (!p.icon.empty() && p.saleState != u'N')
                EXPECT_TRUE(std::filesystem::exists(top + "/data/sample/img/item/" +
                                                    std::string(p.icon.begin(), p.icon.end()) + ".tga.bmp"))
                    << "product " << p.id;
            if (!p.amount.empty())
                EXPECT_FALSE(p.quantityText.empty()) << "product " << p.id;
        }
    }
}

// The special event's achievements give the products of their rows
// (db/SpecialEvent.db: id|product|product|product), which the reward items
// draw by their small pictures, item\\<icon>_s.tga.
TEST(LoginRoad, TheSpecialEventsRewardsHaveTheirSmallPictures)
{
    const std::string top = std::getenv("OB2_SOURCE_DIR");
    std::string error;
    auto a = ob2test::LoadAccount(top + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(a) << error;
    std::ifstream db(top + "/data/sample/db/SpecialEvent.db");
    ASSERT_TRUE(db);
    std::string line;
    int rewards = 0;
    while (std::getline(db, line)) {
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, '|');  // the achievement
        while (std::getline(fields, field, '|')) {
            const unsigned long id = std::strtoul(field.c_str(), nullptr, 10);
            if (id == 0)
                continue;
            ++rewards;
            auto p = std::find_if(a->products.begin(), a->products.end(), [id](const auto& q) { return q.id == id; });
            ASSERT_NE(p, a->products.end()) << "product " << id;
            EXPECT_TRUE(std::filesystem::exists(top + "/data/sample/img/item/" +
                                                std::string(p->icon.begin(), p->icon.end()) + "_s.tga.bmp"))
                << "product " << id;
        }
    }
    EXPECT_GE(rewards, 3);
}

// The code a card gives: the asked cells' codes in order; a card whose code
// is not all digits (or too long for the pad) has no answer rather than
// stopping the server.
TEST(RegionalRoad, ExpectedMatrixCodeTakesDigitsOnly)
{
    struct Case {
        const char* name;
        std::u16string first, second; // the codes of cells (0, 0) and (1, 0)
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"digits", u"12", u"34", 1234u},
        {"leading zero", u"12", u"05", 1205u},
        {"letter", u"12", u"3x", std::nullopt},
        {"letters first", u"ab", u"12", std::nullopt},
        {"sign", u"-1", u"34", std::nullopt},
        {"space", u"12", u" 4", std::nullopt},
        {"wide digit", u"12", u"\uFF14", std::nullopt},
        {"character whose low byte is a digit", u"12", u"\u0134", std::nullopt},
        {"ten digits", u"12", u"34567890", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ob2test::Account::Regional r;
        r.card = {{c.first, c.second}};
        r.ask = {{0, 0}, {1, 0}};
        EXPECT_EQ(ob2test::ExpectedMatrixCode(r), c.expected);
    }
}
