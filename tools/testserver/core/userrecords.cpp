// The server's writers of the user records.
#include "tools/testserver/core/userrecords.h"

#include "client/core/framework/crypto/passwordkeys.h"
#include "tools/testserver/core/fieldreader.h"

#include <openssl/evp.h>

#include <algorithm>

namespace ob2test {

// The fixed layout is 4 × 4 bytes of counters and then 5 × 9 × 4 bytes of history. Signed values
// go out as their two's complement bits, so -1 is written as FF FF FF FF.
void PutResultTally(Writer& w, const ResultTally& t)
{
    w.U32(t.kind0).U32(t.kind2).U32(t.sum1).U32(t.sum2);
    for (const ResultEntry& e : t.history)
        for (std::int32_t v : e) w.U32(static_cast<std::uint32_t>(v));
}

// Only the name varies in length here. The profile is built as a full block first and appended
// whole, so any change to its bytes has to come before the Raw call.
void PutFriendRecord(Writer& w, const FriendRecord& f)
{
    w.U32(f.first).U32(f.second).Str(f.name);
    for (std::int32_t v : f.values) w.U32(static_cast<std::uint32_t>(v));
    Bytes profile(1236, f.profileFill);
    // The experience overlays the fill in little-endian order: 0x01020304 puts 04 03 02 01 at
    // bytes 34 to 37. A value of 0 leaves the fill bytes there, so a zero experience with a
    // non-zero fill does not read back as 0.
    if (f.experience != 0)
        for (int i = 0; i < 4; ++i)
            profile[34 + i] = static_cast<std::uint8_t>(f.experience >> (8 * i));
    w.Raw(profile).U16(f.p1).U32(f.p2).U32(f.p3).U16(f.p4).U32(f.p5);
    PutResultTally(w, f.tally);
}

void PutFriendRequest(Writer& w, const FriendRequest& r)
{
    w.U32(r.key).Str(r.name);
    for (std::uint16_t v : r.time) w.U16(v);
}

void PutMatchIncident(Writer& w, const MatchIncident& m)
{
    w.U8(m.a).U8(m.b).U8(m.winner).U8(m.pad);
    for (std::int32_t v : m.values) w.U32(static_cast<std::uint32_t>(v));
}

Bytes DefaultPackedBlock()
{
    Writer w;
    // These come to 15 bytes, with the single 2 at offset 6. The widths matter as much as the
    // values, since nothing in the block names or delimits its fields.
    w.U16(0).U16(0).U8(0).U8(0).U8(2).U16(0).U16(0).U32(0);
    return w.bytes();
}

// Each card takes exactly 58 bytes: 20 up to the kind, 32 for the two times, 6 for the price and
// rate. A pool carries no per-card length, so a changed width here shifts every card after the
// first.
void PutCard(Writer& w, const CardRecord& c)
{
    w.U32(c.id).U32(c.serial).U32(c.playerId).U8(c.grade).U32(c.remaining).U8(c.flag1).U8(c.inUse).U8(c.kind);
    for (std::uint16_t v : c.first) w.U16(v);
    for (std::uint16_t v : c.expiry) w.U16(v);
    w.U32(c.price).U16(c.rate);
}

void PutCardPool(Writer& w, const std::vector<CardRecord>& cards)
{
    w.U32(static_cast<std::uint32_t>(cards.size()));
    for (const CardRecord& c : cards)
        PutCard(w, c);
}

OutMessage MakeCardPool(const std::vector<CardRecord>& cards)
{
    Writer w;
    PutCardPool(w, cards);
    return OutMessage::Make(223, w.bytes());
}

void PutBingoBoards(Writer& w, const std::vector<BingoBoard>& boards)
{
    // An empty list still writes its count, four zero bytes. Each board then takes 98 bytes: 5 for
    // slot and id, 44 for the players, 44 for the squares and 5 for state and done.
    w.U32(static_cast<std::uint32_t>(boards.size()));
    for (const BingoBoard& b : boards) {
        w.U8(b.slot).U32(b.id);
        for (std::uint32_t v : b.players) w.U32(v);
        for (std::uint32_t v : b.squares) w.U32(v);
        w.U32(b.state).U8(b.done);
    }
}

void PutFriendList(Writer& w, const std::vector<KeyedFriend>& friends, const std::vector<FriendRequest>& requests)
{
    // Both counts in this list are one byte, unlike the u32 counts of cards and boards, so each
    // list must hold at most 255 entries for its count to match what follows.
    w.U8(static_cast<std::uint8_t>(friends.size()));
    for (const KeyedFriend& f : friends) {
        // The key pair is written in addition to the record, which starts with a first and second
        // of its own. The two pairs are separate fields and may differ.
        w.U32(f.first).U32(f.second);
        PutFriendRecord(w, f.body);
    }
    w.U8(static_cast<std::uint8_t>(requests.size()));
    for (const FriendRequest& r : requests) PutFriendRequest(w, r);
}

void PutFellowshipMember(Writer& w, const FellowshipMember& m)
{
    w.U32(m.id).U32(m.values[0]).U32(m.values[1]).U8(m.grade).U32(m.value).Str(m.name).U32(m.statsValue);
    for (const auto& group : m.groups)
        for (std::uint32_t v : group) w.U32(v);
    for (std::uint16_t v : m.time) w.U16(v);
    w.U32(m.last);
}

std::array<std::uint8_t, 40> LoginUserRecord(std::uint32_t userId, const std::u16string& nickname,
                                             std::int32_t experience, std::int16_t bestDifficulty)
{
    // The record must come to exactly 40 bytes: 4 for the id, 30 for the nickname, 4 and 2 for the
    // numbers. The copy into the array below does not check its bounds, so a larger unit count
    // needs a larger array.
    constexpr std::size_t kNicknameUnits = 15;
    Writer w;
    w.U32(userId);
    // The loop runs over the field's units, not the name's: "ab" is followed by 13 zero units,
    // while a 20-unit name loses its last five. A name of 15 units or more leaves no terminating
    // zero.
    for (std::size_t i = 0; i < kNicknameUnits; ++i)
        w.U16(i < nickname.size() ? static_cast<std::uint16_t>(nickname[i]) : 0);
    w.U32(static_cast<std::uint32_t>(experience)).U16(static_cast<std::uint16_t>(bestDifficulty));
    std::array<std::uint8_t, 40> out {};
    std::copy(w.bytes().begin(), w.bytes().end(), out.begin());
    return out;
}

Bytes WriteLoginData(const LoginData& d)
{
    Writer w;
    // Raw bytes replace the tag without any length before them, so they must already be in the
    // form the reader expects. Presence decides, not size: an optional holding an empty Bytes
    // writes nothing at all, not even the tag.
    const auto section = [&w](const std::optional<Bytes>& bytes, int tag) {
        if (bytes)
            w.Raw(*bytes);
        else
            w.U32(kLoginSectionTags[tag]);
    };
    w.Raw(d.blockA.data(), d.blockA.size()).U32(d.value).Raw(d.blockB.data(), d.blockB.size());
    section(d.options, 0);
    section(d.cardPool, 1);
    section(d.managerList, 2);
    // Pairs keep the order of the vector, and repeated keys are written as they stand. Nothing
    // sorts or merges them.
    for (const auto* map : {&d.firstMap, &d.secondMap}) {
        w.U32(static_cast<std::uint32_t>(map->size()));
        for (const auto& [k, v] : *map) w.U32(k).U32(v);
    }
    for (std::uint16_t v : d.words) w.U16(v);
    section(d.friendList, 3);
    section(d.leagueContext, 4);
    section(d.tradeRecord, 5);
    w.U8(d.fellowship ? 1 : 0);
    // The flag byte before this tells the reader whether a section follows. With the flag at 0,
    // fellowshipMember is ignored even when it has bytes.
    if (d.fellowship) section(d.fellowshipMember, 6);
    w.U16(static_cast<std::uint16_t>(d.changes.size()));
    for (const auto& c : d.changes) w.U16(c.before).Str(c.name).U16(c.after);
    // No flag or count announces these 36 bytes. The reader has to know from elsewhere whether to
    // expect them.
    if (d.extraValues)
        for (std::uint32_t v : d.extra) w.U32(v);
    return w.bytes();
}

std::optional<FriendAdd> ReadFriendAdd(const Bytes& f)
{
    Reader r(f);
    std::uint8_t one = 0;
    FriendAdd a;
    // The checks run left to right and stop at the first failure, so the marker is compared only
    // after it has been read. AtEnd comes last and refuses a message with bytes left over.
    if (!r.U8(one) || one != 1 || !r.Str(a.name) || !r.AtEnd()) return std::nullopt;
    return a;
}

std::optional<FriendDelete> ReadFriendDelete(const Bytes& f)
{
    Reader r(f);
    std::uint8_t zero = 1;
    FriendDelete d;
    if (!r.U8(zero) || zero != 0 || !r.U32(d.key) || !r.U32(d.number) || !r.Str(d.name) || !r.AtEnd())
        return std::nullopt;
    return d;
}

std::optional<OperatorCommand> ReadOperatorCommand(const Bytes& f)
{
    Reader r(f);
    OperatorCommand c;
    if (!r.U32(c.key) || !r.Str(c.blank) || !r.Str(c.command) || !r.AtEnd()) return std::nullopt;
    return c;
}

std::optional<UserInfoQuery> ReadUserInfoQuery(const Bytes& f)
{
    Reader r(f);
    UserInfoQuery q;
    std::uint16_t eleven = 0;
    std::uint8_t one = 0, one2 = 0;
    // The accepted form is exactly 12 bytes: key, u16 11, u8 1, number, u8 1. The three constants
    // are checked and then dropped, so the result holds just the key and the number.
    if (!r.U32(q.key) || !r.U16(eleven) || eleven != 11 || !r.U8(one) || one != 1 || !r.U32(q.number) ||
        !r.U8(one2) || one2 != 1 || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::optional<std::uint8_t> ReadOneByte(const Bytes& f)
{
    Reader r(f);
    std::uint8_t v = 0;
    // A byte of 0 is a valid result, so callers must test whether the optional holds a value and
    // not the value itself.
    if (!r.U8(v) || !r.AtEnd()) return std::nullopt;
    return v;
}

std::optional<std::uint32_t> ReadSelectedValue(const Bytes& f)
{
    Reader r(f);
    std::uint32_t v = 0;
    if (!r.U32(v) || !r.AtEnd()) return std::nullopt;
    return v;
}

std::optional<std::u16string> ReadRoomText(const Bytes& f)
{
    Reader r(f);
    std::u16string t;
    // An empty text is refused here, although it is well formed on the wire.
    if (!r.Str(t) || t.empty() || !r.AtEnd()) return std::nullopt;
    return t;
}

std::optional<RoomCreate> ReadRoomCreate(const Bytes& f)
{
    Reader r(f);
    RoomCreate c;
    // The two strings are followed by 12 bytes of fixed fields. Empty strings pass, and no ranges
    // are checked here, so the caller has to judge the values.
    if (!r.Str(c.title) || !r.Str(c.password) || !r.U8(c.a) || !r.U8(c.b) || !r.U8(c.c) || !r.U8(c.d) ||
        !r.U32(c.e) || !r.U8(c.f) || !r.U16(c.g) || !r.U8(c.h) || !r.AtEnd())
        return std::nullopt;
    return c;
}

bool ReadNoFields(const Bytes& f) { return f.empty(); }

std::optional<SafetyLockRequest> ReadSafetyLockRequest(const Bytes& f)
{
    Reader r(f);
    SafetyLockRequest q;
    if (!r.U8(q.kind)) return std::nullopt;
    // Each case only records whether its fields could be read, which leaves the end check below
    // shared by all kinds. Fields that a kind does not carry keep their defaults.
    bool ok = true;
    switch (q.kind) {
    case 0:
    case 10:
        ok = r.Raw(q.block.data(), 8) && r.U32(q.length) && r.U32(q.value);
        break;
    case 2:
        ok = r.Raw(q.block.data(), 8) && r.U32(q.length) && r.U8(q.flag) && q.flag <= 1;
        break;
    case 3:
        ok = r.Raw(q.block.data(), 8) && r.Raw(q.newBlock.data(), 8) && r.U32(q.length) && r.U32(q.newLength);
        break;
    // These kinds carry nothing after the kind byte, so the whole message is one byte long.
    case 4:
    case 5:
        break;
    case 6:
    case 7:
        ok = r.Str(q.text);
        break;
    case 11:
        ok = r.U8(q.flag) && q.flag == 2;
        break;
    default:
        return std::nullopt;
    }
    if (!ok || !r.AtEnd()) return std::nullopt;
    return q;
}

std::optional<std::string> DecipherPasswordBlock(const std::array<std::uint8_t, 8>& block, std::uint32_t length,
                                                 std::uint32_t selector)
{
    const SPasswordKeySettings& s = CurrentPasswordKeySettings();
    // The length is a factor of the modulus below, and a zero would divide by zero.
    if (length == 0) return std::nullopt;
    std::uint8_t key[24];
    for (int i = 0; i < 3; ++i) {
        // Each of the three 8-byte keys is picked by its own multiple. With a multiple of 3,
        // length 8 and selector 50, the position is 50 % 24 = 2. The 64-bit product keeps a large
        // length from wrapping, and the remainder may still lie past the table.
        const std::uint64_t position = selector % (std::uint64_t(s.multiples[i]) * length);
        if (position >= SPasswordKeySettings::kKeys) return std::nullopt;
        std::copy(s.keys[position].begin(), s.keys[position].end(), key + 8 * i);
    }
    std::uint8_t plain[8] = {};
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding has to be off: otherwise OpenSSL holds back the last block while decrypting, and n
    // would be 0 instead of 8.
    const bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_DecryptUpdate(ctx, plain, &n, block.data(), 8) == 1 &&
                    n == 8;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    // The password's bytes (at least one per character, at most 8), then
    // zeros.
    std::size_t used = 0;
    while (used < 8 && plain[used] != 0) ++used;
    // A character may take more than one byte, so the length is only a lower bound: length 4
    // refuses "abc", length 3 accepts four bytes. Lengths above 8 require all eight bytes to be
    // used.
    if (used < std::min<std::size_t>(length, 8)) return std::nullopt;
    for (std::size_t i = used; i < 8; ++i)
        if (plain[i] != 0) return std::nullopt;
    return std::string(plain, plain + used);
}

} // namespace ob2test
