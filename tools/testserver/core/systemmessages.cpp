// Readers of the options, exit and team-screen messages of the client.
#include "tools/testserver/core/systemmessages.h"

#include <string>

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"

#include <memory>

namespace ob2test {

namespace {

// Reads one 40-byte device block: two sets of 17 bytes, the level, a padding byte that is read and
// dropped, and the u32 config. The && chain runs left to right and stops at the first failed read,
// so the operand order is the wire order.
bool KeyBlock(Reader& r, std::uint8_t (&sets)[2][17], std::uint8_t& level, std::uint32_t& config)
{
    std::uint8_t padding = 0;
    return r.Raw(sets[0], 17) && r.Raw(sets[1], 17) && r.U8(level) && r.U8(padding) && r.U32(config);
}

}  // namespace

// The keyboard block starts at byte 0, the mouse block at 40 and the pad data at 80; with the
// padding bytes, padLevel falls at 96 and camera at 112. Reordering the reads would shift fields
// silently, since the total stays 139.
std::optional<OptionsRecord> ReadOptionsRecord(const Bytes& fields)
{
    if (fields.size() != kOptionsRecordBytes) return std::nullopt;
    OptionsRecord o;
    Reader r(fields);
    std::uint8_t padding[3];
    const bool ok = KeyBlock(r, o.keyboard, o.keyboardLevel, o.keyboardConfig) &&
                    KeyBlock(r, o.mouse, o.mouseLevel, o.mouseConfig) && r.Raw(o.pad[0], 8) && r.Raw(o.pad[1], 8) &&
                    r.U8(o.padLevel) && r.Raw(padding, 3) && r.U32(o.padPlayerSwitch) && r.U32(o.padVibration) &&
                    r.U32(o.padConfig) && r.U8(o.camera) && r.U8(o.expounder) && r.U8(o.effect) && r.U8(o.menu) &&
                    r.U32(o.controllerHash) && r.U8(o.skin) && r.U8(o.screen) && r.U8(o.gameChatMode) &&
                    r.U8(o.inviteGame) && r.U8(o.inviteChat) && r.U8(o.viewMessage) && r.Raw(o.chatFilters, 5) &&
                    r.U8(o.chatOption) && r.U8(o.matchOptions[0]) && r.U8(o.matchOptions[1]) && r.U8(o.playMode) &&
                    r.U8(o.clubChat) && r.U8(o.controlScheme) && r.U8(o.autoCureInjury) && r.U8(o.autoFullCondition);
    // The size was checked up front, so this guards the reads themselves: it refuses the record if
    // they stop adding up to kOptionsRecordBytes.
    if (!ok || !r.AtEnd()) return std::nullopt;
    return o;
}

// The body must be exactly four bytes, low byte first: {2, 0, 0, 0} gives 2, while {2, 0, 0} is
// refused.
std::optional<std::uint32_t> ReadMessageFilter(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t v = 0;
    if (!r.U32(v) || !r.AtEnd()) return std::nullopt;
    return v;
}

// Only the length is checked; the value of the byte is handed on as it came.
std::optional<std::uint8_t> ReadQuitNotice(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t v = 0;
    if (!r.U8(v) || !r.AtEnd()) return std::nullopt;
    return v;
}

// The fixed part takes 23 bytes: three single bytes and five u32 takers. With the closing 0 the
// shortest accepted body is 27 bytes, and each marker pair adds 8.
std::optional<KickTakers> ReadKickTakers(const Bytes& fields)
{
    Reader r(fields);
    KickTakers t;
    std::uint8_t sub = 0;
    if (!r.U8(t.gameKind) || !r.U8(t.apply) || !r.U8(sub) || sub != 4) return std::nullopt;
    if (!r.U32(t.captain) || !r.U32(t.leftCorner) || !r.U32(t.rightCorner) || !r.U32(t.freeKick) || !r.U32(t.penalty))
        return std::nullopt;
    // At most one pair per player of a squad; the list ends with a 0.
    for (int pairs = 0; pairs <= 64; ++pairs) {
        std::uint32_t player = 0, target = 0;
        if (!r.U32(player)) return std::nullopt;
        // A player id of 0 is the end mark, so it can't appear as a marker. Bytes left after it
        // refuse the whole message, not just the tail.
        if (player == 0) return r.AtEnd() ? std::optional<KickTakers>(t) : std::nullopt;
        if (!r.U32(target)) return std::nullopt;
        t.markers.push_back({player, target});
    }
    // Reached when 65 passes found no end mark. The last pass exists to read the 0 after a full
    // list, so 64 pairs are accepted and 65 are not.
    return std::nullopt;
}

// Five bytes of head, then five per entry, so two entries make a 15-byte body.
std::optional<AwayAdjustment> ReadAwayAdjustment(const Bytes& fields)
{
    Reader r(fields);
    AwayAdjustment a;
    std::uint8_t kind = 0;
    std::uint16_t count = 0;
    if (!r.U8(a.mode) || !r.U8(a.request) || !r.U8(kind) || kind != 11 || a.request > 1 || !r.U16(count))
        return std::nullopt;
    // The list grows as entries are read and isn't sized from the count. A count of 65535 over a
    // short body therefore ends at the first missing entry.
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t player = 0;
        std::uint8_t away = 0;
        if (!r.U32(player) || !r.U8(away) || away > 4) return std::nullopt;
        a.entries.emplace_back(player, away);
    }
    return r.AtEnd() ? std::optional<AwayAdjustment>(a) : std::nullopt;
}

// Five bytes of head, then six per player. The count is bounded before the loop, and `how` is kept
// without a range check.
std::optional<ContractRenewal> ReadContractRenewal(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t kind = 0;
    std::uint32_t count = 0;
    // A squad holds far fewer than 256 players.
    if (!r.U8(kind) || kind != 13 || !r.U32(count) || count > 255) return std::nullopt;
    ContractRenewal c;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t player = 0;
        std::uint8_t zero = 0, how = 0;
        if (!r.U32(player) || !r.U8(zero) || zero != 0 || !r.U8(how)) return std::nullopt;
        c.players.emplace_back(player, how);
    }
    return r.AtEnd() ? std::optional<ContractRenewal>(c) : std::nullopt;
}

std::optional<std::uint64_t> ReadUniformCardRenewal(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t low = 0, high = 0;
    if (!r.U32(low) || !r.U32(high) || !r.AtEnd()) return std::nullopt;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // Low 5 and high 1 give 4294967301.
    return std::uint64_t(high) << 32 | low;
}

// Sixteen bytes of numbers, the text, then the flag. The text has its own length, so the flag's
// offset varies and the end check is what catches extra bytes.
std::optional<FreeDataRecord> ReadFreeDataRecord(const Bytes& fields)
{
    Reader r(fields);
    FreeDataRecord f;
    if (!r.U32(f.id) || !r.U32(f.args[0]) || !r.U32(f.args[1]) || !r.U32(f.args[2]) || !r.Str(f.text) ||
        !r.U8(f.flag) || !r.AtEnd())
        return std::nullopt;
    return f;
}

// The body length depends on the answer: {2} stands alone, while {1, 1} and {3, 0} carry the flag.
// For answer 2 raiseFlag keeps its default of 0.
std::optional<GradeAnswer> ReadGradeAnswer(const Bytes& fields)
{
    Reader r(fields);
    GradeAnswer a;
    if (!r.U8(a.answer)) return std::nullopt;
    if (a.answer == 2) return r.AtEnd() ? std::optional<GradeAnswer>(a) : std::nullopt;
    // The flag must be the popup's own: raise from the raise popup, lower
    // from the lower one.
    if ((a.answer != 1 && a.answer != 3) || !r.U8(a.raiseFlag) || a.raiseFlag != (a.answer == 1 ? 1 : 0) || !r.AtEnd())
        return std::nullopt;
    return a;
}

// The grade is created once per call of this function and held through a shared pointer, so the
// returned responder can change it from a const call and its copies see the same value. Messages
// from different connections through one responder step the same grade.
Responder WithSystemMessages(Responder inner)
{
    // The grade the server keeps for the connection's account.
    auto grade = std::make_shared<std::uint8_t>(kSampleLeagueGrade);
    return [inner = std::move(inner), grade](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> extra;
        switch (m.id) {
        case 110:
            if (auto a = ReadGradeAnswer(m.fields)) {
                const int step = a->answer == 1 ? 1 : a->answer == 3 ? -1 : 0;
                // Computed as int so that a step down from 0 gives -1 and fails the range test,
                // where a byte would wrap to 255.
                const int next = int(*grade) + step;
                log("[system] message 110: league grade " +
                    std::string(step > 0 ? "raise" : step < 0 ? "lower" : "kept") + " from " + std::to_string(*grade));
                // A change past either end is refused: the grade stays.
                if (step != 0 && next >= 0 && next <= 3) {
                    *grade = std::uint8_t(next);
                    // Sent after the grade is stored, so the client is told the new value: a raise
                    // from 1 stores 2 and sends 2. A refused step sends nothing from here.
                    extra.push_back({MakeLeagueGradeChange(*grade, 0)});
                }
            } else {
                log("[system] message 110: malformed");
            }
            break;
        case 118:
            if (auto o = ReadOptionsRecord(m.fields))
                log("[system] message 118: menu " + std::to_string(o->menu) + ", effect " + std::to_string(o->effect) +
                    ", skin " + std::to_string(o->skin) + ", camera " + std::to_string(o->camera) + ", key pass " +
                    std::to_string(o->keyboard[0][0]));
            else
                log("[system] message 118: malformed (" + std::to_string(m.fields.size()) + " bytes)");
            break;
        case 123:
            if (auto v = ReadMessageFilter(m.fields))
                log("[system] message 123: message filter " + std::to_string(*v));
            else
                log("[system] message 123: malformed");
            break;
        case 10:
            if (auto v = ReadQuitNotice(m.fields))
                log("[system] message 10: quit notice " + std::to_string(*v));
            else
                log("[system] message 10: malformed");
            break;
        // The third byte selects the sub-code, and the readers check it again. Other sub-codes go
        // on to `inner` without a log line here.
        case 68:
            if (!m.fields.empty() && m.fields.size() >= 3 && m.fields[2] == 4) {
                if (auto t = ReadKickTakers(m.fields))
                    log("[system] message 68: set-piece takers, captain " + std::to_string(t->captain) + ", " +
                        std::to_string(t->markers.size()) + " markers");
                else
                    log("[system] message 68: malformed set-piece takers");
            } else if (m.fields.size() >= 3 && m.fields[2] == 11) {
                if (auto a = ReadAwayAdjustment(m.fields))
                    log("[system] message 68: away adjustment, " + std::to_string(a->entries.size()) + " players");
                else
                    log("[system] message 68: malformed away adjustment");
            }
            break;
        case 148:
            if (!m.fields.empty() && m.fields[0] == 13) {
                if (auto c = ReadContractRenewal(m.fields))
                    log("[system] message 148: contract renewal of " + std::to_string(c->players.size()) + " players");
                else
                    log("[system] message 148: malformed contract renewal");
            }
            break;
        case 197:
            // This tests whether a value was read, not the value itself, so a well-formed renewal
            // of 0 still counts as renewed.
            log(ReadUniformCardRenewal(m.fields) ? "[system] message 197: expired uniform cards renewed"
                                                 : "[system] message 197: malformed");
            break;
        case 284:
            if (auto f = ReadFreeDataRecord(m.fields))
                log("[system] message 284: free data " + std::to_string(f->id));
            else
                log("[system] message 284: malformed");
            break;
        default:
            break;
        }
        // `inner` sees each message, including those logged as malformed, and may be empty. Its
        // answers come first; the grade change follows them.
        std::vector<Answer> answers = inner ? inner(m, log) : std::vector<Answer> {};
        answers.insert(answers.end(), extra.begin(), extra.end());
        return answers;
    };
}

}  // namespace ob2test
