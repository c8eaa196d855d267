// The server's side of the lobby's small dialogs.
#include "tools/testserver/lobby/lobbydialogsroad.h"
#include "tools/testserver/quests/questroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <mutex>

namespace ob2test {

// Reads the small dialogs' messages, builds their answers and ties them into a scripted chain. The
// first introduction pushes the friend requests, declining them all opens an LP box, and the box's
// report 44 releases a shout and three grants. The steps are remembered in a mutex-guarded state
// shared by the returned lambda. Messages handled here do not reach the inner responder, except
// 11, which it answers first; a body that does not parse, or a message of another kind, is passed
// on to it.
std::optional<std::u16string> ReadIntroductionSet(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t kind = 0;
    std::u16string text;
    if (!r.U8(kind) || kind != 0 || !r.Str(text) || !r.AtEnd())
        return std::nullopt;
    return text;
}

OutMessage MakeIntroductionResult(const std::u16string& result)
{
    Writer w;
    w.U8(0).Str(result);
    return OutMessage::Make(182, w.bytes());
}

OutMessage MakeIntroductionText(std::uint32_t user, const std::u16string& text)
{
    Writer w;
    w.U8(1).U32(user).Str(text);
    return OutMessage::Make(182, w.bytes());
}

// The id is returned as it came, including 0xFFFFFFFF, which the road takes as every request at
// once. A longer or shorter body gives nothing, so it is not taken for a decline.
std::optional<std::uint32_t> ReadFriendDecline(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t id = 0;
    if (!r.U32(id) || !r.AtEnd())
        return std::nullopt;
    return id;
}

std::optional<std::u16string> ReadShout(const Bytes& fields)
{
    Reader r(fields);
    std::u16string line;
    if (!r.Str(line) || !r.AtEnd())
        return std::nullopt;
    return line;
}

// Results other than 2 make a body of one byte, and any sender or line passed with them is
// dropped.
OutMessage MakeShoutResult(std::uint8_t result, const std::u16string& sender, const std::u16string& line)
{
    Writer w;
    w.U8(result);
    if (result == 2)
        w.Str(sender).Str(line);
    return OutMessage::Make(106, w.bytes());
}

// The candidates are preceded by their number; the road's six make 16 + 24 + 1 = 41 bytes. The won
// amount is written as given, without a check that it is among them.
OutMessage MakeRandomLPBox(std::uint32_t won, const std::vector<std::uint32_t>& candidates)
{
    Writer w;
    w.U32(won).U32(kLPBoxValue).U32(kLPBoxItem).U32(static_cast<std::uint32_t>(candidates.size()));
    for (std::uint32_t c : candidates)
        w.U32(c);
    w.U8(0);
    return OutMessage::Make(98, w.bytes());
}

Responder WithLobbyDialogsRoad(Responder inner, std::uint32_t localUser, std::u16string localName)
{
    struct State {
        std::mutex lock;
        // Set by the first introduction and not cleared again, so the friend requests are pushed
        // once for this responder.
        bool cued = false;
        // The LP box pushed after the requests were declined, until its
        // roll's report (44).
        bool boxOpen = false;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state, localUser, localName](const InMessage& m,
                                                                  const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // Called only after a body has parsed, so a message that is passed on for a bad body is
        // not logged here.
        auto body = [&] { log("[dialogs] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-")); };
        switch (m.id) {
        case 152: {
            auto text = ReadIntroductionSet(m.fields);
            if (!text)
                break;
            body();
            log("[dialogs] introduction (152) of " + std::to_string(text->size()) + " characters: 182 kinds 0 and 1");
            // The result goes before the text; a repeated introduction gets both answers again but
            // no new requests.
            out.push_back({MakeIntroductionResult(u"")});
            out.push_back({MakeIntroductionText(localUser, *text)});
            std::lock_guard<std::mutex> hold(state->lock);
            if (!state->cued) {
                state->cued = true;
                for (const FriendRequestCue& c : kFriendRequestCues)
                    out.push_back({MakeUserNotice(0, c.id, c.name)});
                log("[dialogs] three friend requests pushed (24)");
            }
            return out;
        }
        case 22:
            if (auto add = ReadFriendAdd(m.fields)) {
                body();
                log("[dialogs] friend added (22): " + ToUtf8(add->name));
                // Only a name for which AnswerFriendAdd gives a message is answered; otherwise the
                // request is logged and consumed without a reply.
                if (auto added = AnswerFriendAdd(add->name)) {
                    out.push_back({*added});
                    log("[dialogs] " + ToUtf8(add->name) + " is a channel user: answered (22)");
                }
                return out;
            }
            break;
        case 23:
            if (auto id = ReadFriendDecline(m.fields)) {
                body();
                log(*id == 0xFFFFFFFFu ? std::string("[dialogs] every friend request declined (23)")
                                       : "[dialogs] friend request " + std::to_string(*id) + " declined (23)");
                // Declining them all is this server's cue for an LP box.
                std::lock_guard<std::mutex> hold(state->lock);
                // While a box is open, declining them all again pushes no second one; after its 44
                // the next such decline can.
                if (*id == 0xFFFFFFFFu && !state->boxOpen) {
                    state->boxOpen = true;
                    out.push_back({MakeRandomLPBox(kLPBoxWon, kLPBoxCandidates)});
                    log("[dialogs] an LP box of " + std::to_string(kLPBoxWon) + " LP pushed (98)");
                }
                return out;
            }
            break;
        case 143:
            if (auto line = ReadShout(m.fields)) {
                body();
                // The word counts anywhere in the line, also inside a longer word, and the line is
                // then not broadcast.
                if (line->find(kShoutQueueFullWord) != std::u16string::npos) {
                    log("[dialogs] shout (143) of " + std::to_string(line->size()) + " characters: the queue is full (106 {0})");
                    out.push_back({MakeShoutResult(0)});
                } else {
                    log("[dialogs] shout (143) of " + std::to_string(line->size()) +
                        " characters: queued (106 {1}) and broadcast (106 {2})");
                    out.push_back({MakeShoutResult(1)});
                    out.push_back({MakeShoutResult(2, localName, *line)});
                }
                return out;
            }
            break;
        case 44: {
            // The lock lives in this case's braces, so a break releases it before the inner
            // responder is called below.
            std::lock_guard<std::mutex> hold(state->lock);
            // A 44 without an open box, or with any fields, is not taken as the box's report and
            // goes to the inner responder.
            if (state->boxOpen && m.fields.empty()) {
                state->boxOpen = false;
                log("[dialogs] the LP box's roll stopped (44)");
                // And another user's shout goes out to everybody (106 {2}).
                out.push_back({MakeShoutResult(2, kBroadcastSender, kBroadcastLine)});
                log("[dialogs] a shout broadcast (106 {2})");
                // Then three grants the server announces wherever the user
                // is: the letter event's second letter (150), the beginner
                // reward of manager level 3 (174) and a special match's
                // reward of two energy drinks (171 kind 5, reward kind 2).
                out.push_back({MakeEventStep(kGrantedLetter)});
                out.push_back({MakeBeginnerLevelUpReward(3)});
                out.push_back({MakeRewardPopup(5, 2, kSpecialMatchProduct, 2, 1)});
                log("[dialogs] letter " + std::to_string(kGrantedLetter) +
                    " (150), the level 3 reward (174) and a special match's reward (171) pushed");
                return out;
            }
            break;
        }
        // The quest history's favourite let go on the cue quest: the
        // record's answer (135) and then its completion (128).
        case 11:
            if (auto done = QuestCompletionCue(m.fields)) {
                // The inner responder runs first so that its own answers stand ahead of the
                // completion; without one, out is still empty here.
                out = inner ? inner(m, log) : out;
                out.push_back({*done});
                log("[dialogs] quest " + std::to_string(kCompletionCueQuest) + " let go (11): its completion pushed (128)");
                return out;
            }
            break;
        default: break;
        }
        return inner ? inner(m, log) : out;
    };
}

}  // namespace ob2test
