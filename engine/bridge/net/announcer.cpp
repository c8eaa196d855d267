/*
 * Keeps cut copies of an advertisement's kind and name beside its advertiser, so that the
 * destructor or an earlier Withdraw can take the advertisement back.
 */
#include "engine/bridge/net/announcer.h"

#include <cstring>

namespace SoccerNet {
namespace {

template <std::size_t N>
void CopyText(char (&to)[N], char const* from)
{
    if (!from)
        return;
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

} // namespace

Announcer::Announcer(ProtoAdvt* advertiser, std::int32_t word, char const* kind, char const* name)
    : m_advertiser(advertiser), m_word(word)
{
    CopyText(m_kind, kind);
    CopyText(m_name, name);
}

Announcer::~Announcer()
{
    Withdraw();
}

void Announcer::Withdraw()
{
    if (!m_advertiser)
        return;
    // The withdrawal needs the advertiser still open.
    ProtoAdvtWithdraw(m_advertiser, m_kind, m_name);
    ProtoAdvtClose(m_advertiser);
    m_advertiser = nullptr;
}

} // namespace SoccerNet
