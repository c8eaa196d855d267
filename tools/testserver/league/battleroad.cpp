// The battle board game's road of the local test server.
#include "tools/testserver/league/battleroad.h"

#include <cstdlib>
#include <string>

namespace ob2test {

namespace {

std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::size_t kBoardBytes = 256;

}  // namespace

std::optional<BoardBreak> ReadBoardBreak(const Bytes& f)
{
    if (f.size() < 8)
        return std::nullopt;
    BoardBreak b;
    b.combo = U32At(f, 0);
    const std::uint32_t n = U32At(f, 4);
    if (n > (f.size() - 8) / 12 || f.size() != 8 + 12 * static_cast<std::size_t>(n))
        return std::nullopt;
    for (std::uint32_t i = 0; i < n; ++i)
        b.cells.push_back({U32At(f, 8 + 12 * i), U32At(f, 12 + 12 * i), U32At(f, 16 + 12 * i)});
    return b;
}

OutMessage MakeOpponentBoards(const Bytes& refill, int n)
{
    Writer w;
    w.U32(0);
    Bytes board(refill.begin(), refill.begin() + kBoardBytes);
    // One row down (y + 1 mod 8) in the x * 8 + y order.
    Bytes turned(kBoardBytes);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) Put32(turned, 4 * (x * 8 + (y + 1) % 8), U32At(board, 4 * (x * 8 + y)));
    if (n % 3 == 0)
        Put32(turned, 4 * 27, 9);
    w.Raw(turned).Raw(refill.data() + kBoardBytes, kBoardBytes);
    return OutMessage::Make(112, w.bytes());
}

OutMessage MakeOpponentBreak(const BoardBreak& b, std::uint32_t serial)
{
    Writer w;
    w.U32(serial).U32(1).U32(static_cast<std::uint32_t>(b.cells.size()));
    for (auto const& c : b.cells) w.U32(c[0]).U32(7 - (c[1] & 7)).U32(c[2]);
    return OutMessage::Make(110, w.bytes());
}

Bytes BattleResultBody()
{
    Writer w;
    w.U32(1).U32(2).U8(0).U8(0).U8(6);
    for (int side = 0; side < 2; ++side) {
        w.U32(20 + side).U32(7).U32(7);
        for (int s = 0; s < 25; ++s) w.U32(s == 4 ? (side == 0 ? 2u : 1u) : 0u);
        w.U8(0).U8(0);
    }
    Bytes block(76, 0);
    w.Raw(block);
    // Goals (28 bytes: side bit, player, u16 time), one at 5400 s.
    struct Goal {
        std::uint8_t side;
        std::uint32_t player;
        std::uint16_t time;
    } goals[] = {{0, 1001, 700}, {1, 1002, 2500}, {0, 1003, 4100}, {1, 1004, 5400}};
    w.U8(4);
    for (Goal g : goals) {
        Bytes e(28, 0);
        e[0] = g.side;
        Put32(e, 4, g.player);
        e[8] = static_cast<std::uint8_t>(g.time);
        e[9] = static_cast<std::uint8_t>(g.time >> 8);
        w.Raw(e);
    }
    Bytes booking(12, 0);
    booking[0] = 1;
    Put32(booking, 4, 1005);
    booking[8] = static_cast<std::uint8_t>(1200 & 0xff);
    booking[9] = static_cast<std::uint8_t>(1200 >> 8);
    w.U8(1).Raw(booking);
    Bytes injury(8, 0);
    injury[2] = static_cast<std::uint8_t>(1900 & 0xff);
    injury[3] = static_cast<std::uint8_t>(1900 >> 8);
    Put32(injury, 4, 1006);
    w.U8(1).Raw(injury);
    Bytes sub(12, 0);
    Put32(sub, 0, 3100u | 0x80000000u);
    Put32(sub, 4, 1007);
    Put32(sub, 8, 1008);
    w.U8(1).Raw(sub);
    return w.bytes();
}

std::optional<BattleSetup> ReadBattleSetup(const Bytes& f)
{
    if (f.size() < 12)
        return std::nullopt;
    BattleSetup s;
    s.league = U32At(f, 0);
    s.team = U32At(f, 4);
    const std::uint32_t n = U32At(f, 8);
    if (n > (f.size() - 12) / 16 || f.size() != 12 + 16 * static_cast<std::size_t>(n) + kBoardBytes)
        return std::nullopt;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = 12 + 16 * static_cast<std::size_t>(i);
        s.players.emplace_back(U32At(f, at), Bytes(f.begin() + static_cast<long>(at) + 4, f.begin() + static_cast<long>(at) + 16));
    }
    s.board.assign(f.end() - static_cast<long>(kBoardBytes), f.end());
    return s;
}

OutMessage MakeBattleSetupAnswer(const BattleSetup& s)
{
    Writer w;
    w.U32(kBattleLeague).U32(kBattleTeam).U32(kBattleSquad);
    for (std::uint32_t i = 0; i < kBattleSquad; ++i) {
        const std::uint32_t id = kBattleFirstPlayer + i;
        // status, level, position 38, a byte, u16 stamina spent, u16, u32 playable.
        Writer stats;
        stats.U8(0).U8(2).U8(38).U8(0).U16(static_cast<std::uint16_t>(30 + i)).U16(0).U32(id == kBattleBenchedPlayer ? 0 : 1);
        w.U32(id).Raw(stats.bytes());
    }
    w.Raw(s.board);
    return OutMessage::Make(69, w.bytes());
}

Bytes BattleStartBoard()
{
    static const char* const rows[8] = {"01230123", "20012301", "00230123", "23012301",
                                        "01230123", "23012301", "01230123", "23012301"};
    Bytes b(kBoardBytes);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) Put32(b, 4 * (x * 8 + y), static_cast<std::uint32_t>(rows[y][x] - '0'));
    return b;
}

OutMessage MakeBoardStart(std::uint32_t serial, const Bytes& board)
{
    Writer w;
    w.U32(serial).Raw(board);
    return OutMessage::Make(109, w.bytes());
}

std::optional<OutMessage> MakeBattleEditEcho(const Bytes& f, std::uint32_t user)
{
    if (f.size() < 3 || f[0] != 0 || f[1] != 0)
        return std::nullopt;
    Writer w;
    w.U8(f[2]).U32(user);
    switch (f[2]) {
    case 3:
        // The formation, then u8 n and n x (u32 player, u8 position).
        if (f.size() < 8 || f.size() != 8 + 5 * static_cast<std::size_t>(f[7]))
            return std::nullopt;
        w.U32(U32At(f, 3));
        break;
    case 12:
        if (f.size() != 15)
            return std::nullopt;
        w.U32(U32At(f, 7));
        break;
    case 20:
        if (f.size() != 16)
            return std::nullopt;
        w.Raw(Bytes(f.begin() + 3, f.end()));
        break;
    default: return std::nullopt;
    }
    return OutMessage::Make(64, w.bytes());
}

Responder WithBattleRoad(Responder inner, std::shared_ptr<BattleRoadState> state, std::uint32_t user)
{
    if (!state) {
        state = std::make_shared<BattleRoadState>();
        const char* on = std::getenv("OB2_BATTLE_ROOM");
        state->battleRooms = on && std::string(on) == "1";
    }
    if (user)
        state->user = user;
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // The battle screen's requests as they came, for the walk's own
        // decoding (mainjob_battle.sh).
        if (m.id == 74 || m.id == 100 || m.id == 73 || (m.id == 68 && state->running))
            log("[battle] body " + std::to_string(m.id) + ": " + HexBytes(m.fields));
        switch (m.id) {
        case 52: {
            if (!state->battleRooms)
                break;
            out = inner ? inner(m, log) : out;
            if (!out.empty()) {
                Writer w;
                w.U8(1).Str(u"");
                out.push_back({OutMessage::Make(68, w.bytes())});
                log("[battle] the room made is a battle room: 68 {1} to the room");
            }
            return out;
        }
        case 74:
            if (auto setup = ReadBattleSetup(m.fields)) {
                state->board = setup->board;
                state->running = true;
                state->refills = state->breaks = 0;
                state->ended = false;
                log("[battle] message 74: league " + std::to_string(setup->league) + ", team " +
                    std::to_string(setup->team) + ", " + std::to_string(setup->players.size()) + " players; 69 back");
                out.push_back({MakeBattleSetupAnswer(*setup)});
            } else {
                log("[battle] message 74: malformed");
            }
            return out;
        case 100:
            if (m.fields.size() == 4 && state->board.size() == kBoardBytes) {
                const std::uint32_t serial = U32At(m.fields, 0);
                log("[battle] message 100: user " + std::to_string(serial) + " starts; 109 for both boards");
                // The road's own start board with its known move (the set-up's
                // board is the client's draw; the server decides).
                out.push_back({MakeBoardStart(serial, BattleStartBoard())});
                // The opponent's board: the computer's seat.
                out.push_back({MakeBoardStart(0xffffffffu, BattleStartBoard())});
            } else {
                log("[battle] message 100: malformed or no set-up");
            }
            return out;
        case 68:
            if (!state->running)
                break;
            if (auto echo = MakeBattleEditEcho(m.fields, state->user)) {
                log("[battle] message 68/" + std::to_string(m.fields[2]) + ": 64 back");
                out.push_back({*echo});
                return out;
            }
            break;
        case 75:
            log("[battle] message 75: " + std::to_string(m.fields.size()) + " bytes");
            return out;
        case 73:
            // The simulation's report: u8 0, u8 0, u32 battle points, the result.
            if (m.fields.size() >= 6)
                log("[battle] message 73: " + std::to_string(U32At(m.fields, 2)) + " battle points, " +
                    std::to_string(m.fields.size()) + " bytes");
            else
                log("[battle] message 73: malformed");
            break;
        case 99:
            if (m.fields.size() != 2 * kBoardBytes) {
                log("[battle] message 99: malformed");
                return out;
            }
            ++state->refills;
            log("[battle] message 99: refill " + std::to_string(state->refills) + "; 112 back" +
                (state->refills % 3 == 0 ? " with a bad cell" : ""));
            out.push_back({MakeOpponentBoards(m.fields, state->refills)});
            return out;
        case 101:
            if (auto b = ReadBoardBreak(m.fields)) {
                ++state->breaks;
                log("[battle] message 101: combo " + std::to_string(b->combo) + ", " +
                    std::to_string(b->cells.size()) + " cells; 110 back");
                out.push_back({MakeOpponentBreak(*b, 0)});
            } else {
                log("[battle] message 101: malformed");
            }
            return out;
        case 65:
            // The room's team upload is another road's: only after a board game.
            if (state->refills + state->breaks == 0 || state->ended)
                break;
            state->ended = true;
            state->running = false;
            log("[battle] message 65: squad of " + std::to_string(m.fields.size()) + " bytes; 70 back");
            out.push_back({OutMessage::Make(70, BattleResultBody())});
            return out;
        default: break;
        }
        return inner ? inner(m, log) : out;
    };
}

}  // namespace ob2test
