// The pushed messages' writers.
#include "tools/testserver/pushmessages.h"

namespace ob2test {

// Builds pushed messages from caller-supplied values; the definition is serialised first, then
// compressed as a whole.
OutMessage OfflineDefinitionMessage(const std::u16string& definition)
{
    Writer text;
    text.Str(definition);
    OutMessage m = OutMessage::Make(184);
    m.AppendCompressed(text.bytes());
    return m;
}

OutMessage LeagueNewsMessage(const std::vector<NewsItem>& items) { return OutMessage::Make(213, LeagueNewsBody(items)); }

OutMessage ServerClockMessage(const std::array<std::uint16_t, 8>& time)
{
    Writer w;
    // The values go out in array order, unchecked, so the caller must supply valid ones.
    for (std::uint16_t v : time) w.U16(v);
    return OutMessage::Make(338, w.bytes());
}

}  // namespace ob2test
