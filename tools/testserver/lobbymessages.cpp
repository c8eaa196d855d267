#include "tools/testserver/lobbymessages.h"

namespace ob2test {

OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name)
{
    Writer w;
    w.U32(unused).U32(static_cast<std::uint32_t>(sender)).Str(name);
    return OutMessage::Make(24, w.bytes());
}

OutMessage MakeTextList(const std::vector<std::u16string>& texts)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(texts.size()));
    for (const auto& t : texts)
        w.Str(t);
    return OutMessage::Make(164, w.bytes());
}

} // namespace ob2test
