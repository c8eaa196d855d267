// The user information popup's friendship page.
#include "client/screens/lobby/userinforelationship.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <cstdio>

namespace {

void RelText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}

std::u16string RelAscii(char const* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

// The formats are translated outside Korea only.
std::u16string RelLocal(std::u16string const& s) { return GetNationCode() == 0 ? s : Localized(s); }

std::u16string RelCount(std::int32_t n, char16_t const* unit)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(n));
    std::u16string format = RelLocal(std::u16string(u"%d ") + unit);
    return RelAscii(buf) + format.substr(2);
}

void MoveBar(CPane* parent, int child, int to)
{
    if (auto* bar = parent ? dynamic_cast<CPrgCtrl*>(parent->GetChildByIndex(child)) : nullptr) {
        bar->SetPos(bar->GetMax() / 2, 0, 0);
        bar->SetPos(to, PUserInfoRelationship::kBarMs, 0);
    }
}

} // namespace

int RelationshipShare(std::int32_t mine, std::int32_t theirs)
{
    return static_cast<int>(static_cast<double>(mine) * 100.0 / (static_cast<double>(mine) + theirs) + 0.5);
}

PUserInfoRelationship::PUserInfoRelationship()
{
    RegisterChildCreator(&NewPane<PUserInfoRelationShipBoardList>, SStaticID {kBoard});
}

void PUserInfoRelationship::SetFriend(OBMyFriend const& f, SRelationshipLocal const& local)
{
    if (static_cast<std::int32_t>(f.profile.GetUserId()) <= 0)
        return;
    const SResultTally& t = f.tally;
    m_wins = static_cast<std::int32_t>(t.kind0Count);
    m_losses = static_cast<std::int32_t>(t.kind2Count);
    m_goalsFor = static_cast<std::int32_t>(t.firstSum);
    m_goalsAgainst = static_cast<std::int32_t>(t.secondSum);
    RelText(this, kMyWins, RelCount(m_wins, u"승"));
    RelText(this, kFriendWins, RelCount(m_losses, u"승"));
    RelText(this, kMyGoals, RelCount(m_goalsFor, u"점"));
    RelText(this, kFriendGoals, RelCount(m_goalsAgainst, u"점"));
    if (CPane* crest = GetChildByIndex(kMyCrest))
        crest->SetBkImage(ToU16String(GetTeamCrestImagePath(local.teamId, 1)), 0, 0);
    if (CPane* crest = GetChildByIndex(kFriendCrest))
        crest->SetBkImage(ToU16String(GetTeamCrestImagePath(f.profile.GetTeamId(), 1)), 0, 0);
    const std::u16string mine = EscapeMarkupText(local.nickname), theirs = EscapeMarkupText(ToU16String(f.GetName()));
    for (int child : {kMyName, kMyName2})
        RelText(this, child, mine);
    for (int child : {kFriendName, kFriendName2})
        RelText(this, child, theirs);
    // The board: the newest entries into the rows from the last used one
    // up; empty entries take no row.
    const int n = std::min(m_wins + m_losses, 5);
    CPane* board = GetChildByIndex(kBoard);
    if (n <= 0 || !board)
        return;
    int row = n - 1;
    for (int e = SResultTally::kHistory - 1; e >= 0 && row >= 0; --e) {
        const std::int32_t* v = t.history[e].values;
        if (v[0] <= 0 && v[1] <= 0 && v[2] <= 0 && v[3] <= 0)
            continue;
        CPane* r = board->GetChildByIndex(row--);
        if (!r)
            continue;
        RelText(r, 0, v[4] == 0 ? RelLocal(u"<font color=yellow>Win</font>") : v[4] == 2 ? RelLocal(u"Lose") : u"");
        char left[32], right[32], when[40];
        if (v[0] == v[1]) {
            std::snprintf(left, sizeof left, "(%d) %d", v[2], v[0]);
            std::snprintf(right, sizeof right, "%d (%d)", v[1], v[3]);
        } else {
            std::snprintf(left, sizeof left, "%d", v[0]);
            std::snprintf(right, sizeof right, "%d", v[1]);
        }
        // The played time: eight 16-bit fields over values 5 to 8.
        const auto half = [v](int field) {
            const std::uint32_t word = static_cast<std::uint32_t>(v[5 + field / 2]);
            return static_cast<int>(field % 2 ? word >> 16 : word & 0xFFFF);
        };
        std::snprintf(when, sizeof when, "%04d/%02d/%02d %02d:%02d", half(0), half(1), half(3), half(4), half(5));
        RelText(r, 1, RelAscii(left));
        RelText(r, 2, u":");
        RelText(r, 3, RelAscii(right));
        RelText(r, 4, RelAscii(when));
    }
}

void PUserInfoRelationship::OnUpdate()
{
    if (m_wins + m_losses > 0) {
        const int p = RelationshipShare(m_wins, m_losses);
        MoveBar(this, kMyWinsBar, p);
        MoveBar(this, kFriendWinsBar, 100 - p);
        if (m_goalsFor + m_goalsAgainst > 0) {
            const int q = RelationshipShare(m_goalsFor, m_goalsAgainst);
            MoveBar(this, kMyGoalsBar, q);
            MoveBar(this, kFriendGoalsBar, 100 - q);
        }
    }
    CInrCtrl::OnUpdate();
}
