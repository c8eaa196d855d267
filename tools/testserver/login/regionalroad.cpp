/*
 * Plays the server's half of the regional log-in: it parses client messages, checks a proof or a
 * matrix code against the account and returns the replies. AnswerRegionalRoad drives it: message
 * 206 fetches the salt, 205 carries either a password proof or a matrix answer, and 47 is only
 * recorded. The proofs are recomputed from the account and compared exactly, down to the case of
 * the hex digits. Between messages the flow depends on awaitingMatrix in the caller's
 * RegionalRoadRecord, so a matrix answer is accepted only after a log-in has raised that flag.
 * EncipherLaunchArgument stands apart from this message flow.
 */
#include "tools/testserver/login/regionalroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <iconv.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include <cstring>

namespace ob2test {

namespace {

// Bytes as two hex digits each, upper or lower case.
std::string Hex(const unsigned char* bytes, std::size_t n, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Moves only A to Z, by 32 ('A' 65 becomes 'a' 97). Letters outside ASCII stay as they are, so the
// result does not depend on a locale.
void LowerAscii(std::u16string& s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
}

} // namespace

std::string EncipherLaunchArgument(std::string const& plain, std::string const& key)
{
    constexpr std::size_t kBlock = 32;
    // 64 bytes of text still fit, 65 do not; the key must be exactly 32 bytes, as nothing here
    // pads or cuts it.
    if (plain.size() > 2 * kBlock || key.size() != kBlock)
        return {};
    MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
    if (td == MCRYPT_FAILED)
        return {};
    std::string out;
    // mcrypt_generic_init takes a non-const key pointer, so it gets a copy of its own.
    std::vector<char> k(key.begin(), key.end());
    // The buffer below is sized from kBlock, so the module's own block size has to agree before
    // anything is enciphered.
    if (mcrypt_enc_get_block_size(td) == static_cast<int>(kBlock) &&
        mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), nullptr) >= 0) {
        // The zero fill is the padding. Both blocks are enciphered however short the text is, so a
        // success gives 128 hex digits.
        char buffer[2 * kBlock] = {};
        std::memcpy(buffer, plain.data(), plain.size());
        if (mcrypt_generic(td, buffer, sizeof buffer) == 0)
            out = Hex(reinterpret_cast<const unsigned char*>(buffer), sizeof buffer, true);
        // Belongs to a successful init only, while the module is closed on either path.
        mcrypt_generic_deinit(td);
    }
    mcrypt_module_close(td);
    return out;
}

std::optional<SRegionalLoginRequest> ReadRegionalLoginRequest(std::vector<std::uint8_t> const& body)
{
    Reader r(body);
    SRegionalLoginRequest q;
    // Each read runs only if the ones before it succeeded, so a short body ends the chain. The
    // order of the reads is the wire order, which is why r3 comes last, after argument2.
    bool ok = r.U8(q.kind);
    if (ok && q.kind == 1)
        ok = r.U32(q.matrixCode);
    else if (ok && q.kind == 0)
        ok = r.U32(q.userNumber) && r.Str(q.credential) && r.U32(q.r1) && r.Str(q.r2) && r.Str(q.r4) && r.Str(q.r5) &&
             r.Str(q.argument2) && r.Str(q.r3);
    else
        ok = false;
    // Left-over bytes reject the message as firmly as missing ones, which catches a body whose
    // layout differs from the one read here.
    if (!ok || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::vector<std::uint8_t> BuildInitCodeReply(std::uint8_t result, std::uint32_t userNumber, std::u16string const& salt)
{
    Writer w;
    w.U8(result);
    // A refusal is the result byte alone; the user number and the salt follow only a result of 0.
    if (result == 0)
        w.U32(userNumber).Str(salt);
    return w.bytes();
}

std::vector<std::uint8_t> BuildMatrixCardReply(std::uint8_t result, std::uint8_t kind,
                                               std::vector<std::pair<std::uint32_t, std::uint32_t>> const& cells)
{
    Writer w;
    w.U8(result);
    if (result == 0) {
        w.U8(kind);
        // Only kind 1 lists cells. Two asked cells give the count 2 and then four numbers, the
        // first and second of each pair in turn.
        if (kind == 1) {
            w.U32(static_cast<std::uint32_t>(cells.size()));
            for (auto [c, r] : cells)
                w.U32(c).U32(r);
        }
    }
    return w.bytes();
}

namespace {

// The nation's ANSI code page as iconv names it.
const char* CodePageOfNation(int nation)
{
    switch (nation) {
    case 1: return "CP936";
    case 5: return "CP874";
    case 6: return "CP1258";
    default: return "CP1252";
    }
}

// UTF-16 to the code page; empty when a character has no form there.
std::string Encode(const std::u16string& text, const char* page)
{
    iconv_t cd = iconv_open(page, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in;
    for (char16_t c : text) {
        // The low byte goes first to match the "UTF-16LE" named above, whatever the host's byte
        // order: U+4E2D is pushed as 2D, 4E.
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    // Leaves four output bytes for each UTF-16 unit and 8 to spare: 3 units are 6 input bytes and
    // get 20 bytes of room.
    std::string out(in.size() * 2 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return {};
    // iconv lowers ol by what it writes, so the size less ol is the length produced. Without the
    // cut the trailing zeros would be hashed too.
    out.resize(out.size() - ol);
    return out;
}

// Widens the hex digits to UTF-16 so that they compare directly with the credential from the
// message: 40 characters for SHA-1, 32 for MD5.
std::u16string Digest(const std::string& bytes, const EVP_MD* md, bool upper)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), d, &n, md, nullptr) != 1) return {};
    const std::string hex = Hex(d, n, upper);
    return std::u16string(hex.begin(), hex.end());
}

// Takes copies on purpose, since both names are lowered in place before the comparison.
bool SameAccount(std::u16string a, std::u16string b)
{
    LowerAscii(a);
    LowerAscii(b);
    return a == b;
}

} // namespace

std::u16string ExpectedChinaProof(const std::u16string& password, const std::u16string& salt)
{
    std::u16string plain = password;
    LowerAscii(plain);
    // The salt is appended after the lowering and keeps its case: "AbC" with the salt "X1" hashes
    // "abcX1".
    return Digest(Encode(plain + salt, "CP936"), EVP_sha1(), true);
}

std::u16string ExpectedMd5Proof(const std::u16string& password, int nation)
{
    // Unlike the China proof, this one keeps the password's case and takes no salt.
    return Digest(Encode(password, CodePageOfNation(nation)), EVP_md5(), false);
}

std::optional<std::uint32_t> ExpectedMatrixCode(const Account::Regional& r)
{
    std::string digits;
    for (auto [column, row] : r.ask) {
        // The pairs hold the column first, but the card is indexed by row first. A cell outside
        // the card gives no code instead of a partial one.
        if (row >= r.card.size() || column >= r.card[row].size()) return std::nullopt;
        for (char16_t c : r.card[row][column]) {
            // A card code is digits only; anything else cannot be typed on the pad.
            if (c < u'0' || c > u'9') return std::nullopt;
            digits.push_back(static_cast<char>(c));
        }
    }
    // Nine digits are at most 999999999, which fits 32 bits; ten might not. The codes are joined
    // before conversion, so "07" and "12" become "0712" and then 712.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(digits));
}

OutMessage BuildRegionalLoginReply(const Account& a, int nation)
{
    LoginSwitches s = SwitchesOfNation(nation);
    Writer w;
    w.U16(2).U8(0);
    // The count travels in one byte, so it holds for up to 255 managers.
    w.U8(static_cast<std::uint8_t>(a.managers.size()));
    for (const ManagerSlot& m : a.managers) WriteManagerSlot(w, m);
    PutOptions(w, a.options);
    w.U8(0);  // the catalogue follows in the message
    OutMessage m;
    m.payload = w.bytes();
    // The head must already be in the payload here. What follows the compressed catalogue is
    // collected in a second Writer and appended at the end.
    m.AppendCompressed(CatalogueSection(a));
    Writer rest;
    rest.U16(static_cast<std::uint16_t>(a.gifts.size()));
    for (const AccountGift& g : a.gifts) PutGift(rest, g);
    PutUserItemSection(rest, a.items, a.inUse, a.playerItems, a.skills);
    // From here on the fields present depend on the nation and its switches, so a change to
    // SwitchesOfNation also changes this layout.
    if (s.regional) rest.U32(a.cityId).U32(a.regionCrc);
    if (s.pcRoomKind2) {
        for (int i = 0; i < 6; ++i) rest.U8(0);
        rest.Raw(Bytes(32, 0));
        rest.U32(static_cast<std::uint32_t>(a.pcRoomBonus.size()));
        for (const auto& [id, grade] : a.pcRoomBonus) rest.U8(id).U8(grade);
    }
    if (nation != 0) rest.U32(0);
    m.payload.insert(m.payload.end(), rest.bytes().begin(), rest.bytes().end());
    return m;
}

std::vector<Answer> AnswerRegionalRoad(const Account& a, const RegionalRoadOptions& o, RegionalRoadRecord& record,
                                       const InMessage& m, const std::function<void(const std::string&)>& log)
{
    std::vector<Answer> out;
    const Account::Regional& g = a.regional;
    auto say = [&](const std::string& line) {
        if (o.log) log("[regional] " + line);
    };
    // Sends a bare result with no challenge cells; a forced result of 0 goes out with kind 0 and
    // so has no cell list either.
    auto matrixReply = [&](std::uint8_t result) {
        say("reply 260: result " + std::to_string(result));
        out.push_back({OutMessage::Make(260, BuildMatrixCardReply(result, 0, {})), Fault::None});
    };
    // Ends both ways in, with or without the card. Dropping the flag makes a repeated matrix
    // answer fail with result 4.
    auto loggedIn = [&] {
        record.awaitingMatrix = false;
        if (o.reply3) {
            LoginSwitches s = SwitchesOfNation(o.nation);
            if (o.eventMenu) s.eventMenuText = a.eventMenuText;
            say("reply 3: result 0, " + std::to_string(a.managers.size()) + " managers, event-menu text of " +
                std::to_string(s.text24 ? s.eventMenuText.size() : 0) + " characters");
            out.push_back({BuildLoginReply(a, s), Fault::None});
            return;
        }
        say("reply 2: result 0, " + std::to_string(a.managers.size()) + " managers");
        out.push_back({BuildRegionalLoginReply(a, o.nation), Fault::None});
    };
    if (m.id == 206) {
        Reader r(m.fields);
        std::u16string name;
        if (!r.Str(name) || !r.AtEnd()) {
            say("message 206 does not read");
            return out;
        }
        ++record.accountMessages;
        record.lastAccount = name;
        std::uint8_t result = SameAccount(name, g.account) ? 0 : 1;
        // The forced result wins over the comparison, so a forced 0 hands out the user number and
        // salt even for another name.
        if (o.initCodeResult) result = *o.initCodeResult;
        say("message 206 (" + std::to_string(name.size()) + " chars): reply 259 result " + std::to_string(result));
        out.push_back({OutMessage::Make(259, BuildInitCodeReply(result, g.userNumber, g.salt)), Fault::None});
    } else if (m.id == 47) {
        Reader r(m.fields);
        std::u16string texts;
        // An unreadable report is still counted, and lastReport then keeps the earlier text.
        if (r.Str(texts)) record.lastReport = texts;
        ++record.systemReports;
        say("message 47: system report " + ToUtf8(texts));
    } else if (m.id == 205) {
        auto q = ReadRegionalLoginRequest(m.fields);
        if (!q) {
            say("message 205 does not read");
            return out;
        }
        if (q->kind == 1) {
            ++record.matrixAnswers;
            const auto expected = ExpectedMatrixCode(g);
            if (!record.awaitingMatrix) {
                say("matrix answer without a challenge");
                matrixReply(4);
            } else if (!expected || *expected != q->matrixCode) {
                say("wrong matrix code");
                // One try for each challenge: after a wrong code the next matrix answer gets 4
                // until a new log-in raises the flag again.
                record.awaitingMatrix = false;
                matrixReply(10);
            } else {
                loggedIn();
            }
            return out;
        }
        ++record.logins;
        if (q->userNumber != g.userNumber) {
            say("message 205 for an unknown user number");
            matrixReply(4);
            return out;
        }
        // Nation 1 uses the salted SHA-1 proof and the others MD5; nation 6 also accepts the
        // password as plain text.
        const bool right = o.nation == 1 ? q->credential == ExpectedChinaProof(g.password, g.salt)
                                         : q->credential == ExpectedMd5Proof(g.password, o.nation) ||
                                               (o.nation == 6 && q->credential == g.password);
        // The proof itself is a secret: its length only.
        say("message 205: user " + std::to_string(q->userNumber) + ", proof (" + std::to_string(q->credential.size()) +
            " chars) " + (right ? "right" : "wrong") + ", login number " + std::to_string(q->r1));
        // The order decides the outcome: a wrong proof gets 9 whatever the options say, a forced
        // result replaces the challenge, and only with both matrix options off does a right proof
        // log in at once.
        if (!right) {
            matrixReply(9);
        } else if (o.matrixResult) {
            matrixReply(*o.matrixResult);
        } else if (o.matrix) {
            record.awaitingMatrix = true;
            say("reply 260: matrix challenge of " + std::to_string(g.ask.size()) + " cells");
            out.push_back({OutMessage::Make(260, BuildMatrixCardReply(0, o.matrixKind, g.ask)), Fault::None});
        } else {
            loggedIn();
        }
    }
    return out;
}

} // namespace ob2test
