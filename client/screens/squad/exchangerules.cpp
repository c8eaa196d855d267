#include "client/screens/squad/exchangerules.h"

#include "client/core/framework/zxstring.h"
#include "client/data/managers/clientutil.h"
#include "client/net/packet.h"
#include "platform/base/codepage.h"

#include <algorithm>

int ExchangeLevelAllowance(int managerLevel)
{
    if (managerLevel >= 40)
        return 3;
    if (managerLevel >= 10)
        return 2;
    return 1;
}

void CExchangeLedger::Reset(bool teamMove, int limit)
{
    m_entries.clear();
    m_positionChanges = 0;
    m_teamMove = teamMove;
    m_limit = limit;
}

EExchange CExchangeLedger::Exchange(SExchangeSide const& a, SExchangeSide const& b, ReleaseCheck release,
                                    void* owner, bool* releaseNotice)
{
    if (releaseNotice)
        *releaseNotice = false;
    const bool sameLine = a.line == b.line;
    bool undo = false;
    if (m_teamMove) {
        for (auto i = m_entries.size(); i-- > 0;) {
            SExchangeEntry const& e = m_entries[i];
            if (e.leaving == b.player && e.joining == a.player) {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                undo = true;
                break;
            }
            if (e.leaving == b.player || e.joining == a.player)
                return EExchange::AlreadySwapped;
        }
    }
    if (undo) {
        if (!sameLine && m_positionChanges > 0)
            --m_positionChanges;
        return EExchange::Undone;
    }
    // Dream-team mode has no limit of its own, but 71 counts its entries in
    // one byte: the 256th would wrap the count.
    if (m_teamMove ? static_cast<int>(m_entries.size()) >= m_limit : m_entries.size() >= kMaxDreamTeamSwaps)
        return EExchange::UsedUp;
    if (a.team == b.team && a.player != b.player)
        return EExchange::SameTeam;
    if (!sameLine) {
        if (a.line == 0 || b.line == 0)
            return EExchange::Goalkeeper;
        ++m_positionChanges;
        if (!release || !release(owner, m_positionChanges)) {
            --m_positionChanges;
            return EExchange::NoReleaseCard;
        }
        if (releaseNotice)
            *releaseNotice = true;
    }
    m_entries.push_back({a.player, b.player, b.squadPosition});
    return EExchange::Swapped;
}

std::u16string ExchangeRefusalText(EExchange result)
{
    switch (result) {
    case EExchange::AlreadySwapped:
        return kAlreadySwappedText;
    case EExchange::UsedUp:
        return kSwapsUsedUpText;
    case EExchange::SameTeam:
        return kSameTeamSwapText;
    case EExchange::Goalkeeper:
        return kGoalkeeperSwapText;
    case EExchange::NoReleaseCard:
        return kLineSwapText;
    default:
        return {};
    }
}

SExchangeCards ExchangeCardsUsed(int swaps, int levelAllowance, int specialHeld, int extensionHeld)
{
    SExchangeCards used;
    const int extra = swaps - levelAllowance;
    if (extra <= 0)
        return used;
    used.special = std::min(extra, std::max(specialHeld, 0));
    used.extension = extra - used.special;
    used.covered = used.extension <= std::max(extensionHeld, 0);
    return used;
}

CSendPacket MakeDreamTeamRequest(CExchangeLedger const& ledger)
{
    CSendPacket p(kDreamTeamMessage);
    auto const& entries = ledger.Entries();
    p.WriteU8(static_cast<std::uint8_t>(entries.size()));
    p.WriteU8(ledger.PositionChanges());
    for (auto i = entries.size(); i-- > 0;) {
        p.WriteU32(entries[i].joining);
        p.WriteU32(entries[i].leaving);
    }
    return p;
}

bool IsSearchTextLongEnough(std::u16string const& text, int nation)
{
    if (text.size() >= 2)
        return true;
    if (text.size() != 1)
        return false;
    const char16_t ch = text[0];
    if (nation == 1) {
        const std::string form = ToCodePage(ZXStringW(&ch, 1), CP_ACP);
        if (form.size() != 2)
            return false;
        const auto lead = static_cast<unsigned char>(form[0]), trail = static_cast<unsigned char>(form[1]);
        return lead >= 176 && lead <= 254 && trail > 160;
    }
    return ch >= 0x80 && IsNameTextAllowedForNation(ZXStringW(&ch, 1), nation);
}
