// The team, crest-free and player name functions.
#include "client/data/managers/names.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/namecheck.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"

namespace {

// A store passed in wins over the published one. The result is null when there is neither, so
// callers test it before use.
const COBPermanentData* Store(const COBPermanentData* data) { return data ? data : COBPermanentData::Published(); }

// Null stands both for no store and for no such player; callers treat the two alike.
const OBPlayer* FindPlayerIn(int playerId, const COBPermanentData* data)
{
    const COBPermanentData* s = Store(data);
    return s ? s->FindPlayer(playerId) : nullptr;
}

// The editions that write player names in a local script.
bool LocalScriptEdition(int nation) { return nation == 0 || nation == 1 || nation == 3; }
// Without a store this is -1, which LocalScriptEdition matches to none of its nations.
int NationOf(const COBPermanentData* data)
{
    const COBPermanentData* s = Store(data);
    return s ? s->Nation() : -1;
}

ZXStringW FullNameOf(const OBPlayer& p, int nation)
{
    // One filled local part is enough to choose the local form. With only the family name 김 set,
    // the result is 김 alone and not the Latin name.
    const bool local = LocalScriptEdition(nation) && !(p.localFirstName.IsEmpty() && p.localLastName.IsEmpty());
    // The order follows the player's nationality, not the edition, and applies to the Latin names
    // too: Minsu and Kim with 166 give KimMinsu.
    const bool familyFirst = p.nationality == 166 || p.nationality == 167;
    return local ? FormatGivenFamily(p.localFirstName, p.localLastName, familyFirst)
                 : FormatGivenFamily(p.firstName, p.lastName, familyFirst);
}

} // namespace

ZXStringW GetTeamNameOrCustom(int teamId, const char16_t* customName, const COBPermanentData* data)
{
    // Only negative ids use customName. An id of 0 or more without a record gives an empty text
    // even when the caller passed a name.
    if (teamId < 0)
        return customName ? ZXStringW(customName) : ZXStringW();
    const COBPermanentData* s = Store(data);
    return s ? s->GetTeamName(teamId) : ZXStringW();
}

int GetTeamStadiumId(int teamId, const COBPermanentData* data)
{
    const COBPermanentData* s = Store(data);
    const OBTeam* t = s ? s->FindTeam(teamId < 0 ? kStadiumTeamOfUserTeams : teamId) : nullptr;
    return t ? t->homeStadium : kNoTeamStadium;
}

ZXStringW GetCareerLeagueLogoPath(int leagueId)
{
    return ZXStringW::Formatted(u"career_lobby\\leaguelogo\\l%d.tga", leagueId);
}

ZXStringW GetAttributeName(int index)
{
    // Translated once, on the first call; a later string-table transfer
    // leaves the names already built as they are.
    static SLocalizedText names[kAttributeNames] = {
        {u"가속력"}, {u"적극성"},   {u"속력"},        {u"지구력"},   {u"체력"},     {u"마킹"},
        {u"태클"},   {u"개인기"},   {u"드리블"},      {u"크로스"},   {u"헤딩"},     {u"패스"},
        {u"롱패스"}, {u"장거리 슛"}, {u"슈팅 정확도"}, {u"슈팅 파워"}, {u"반응속도"}, {u"반사신경"},
        {u"핸들링"}, {u"다이빙"},   {u"위치선정"},    {u"침착성"},   {u"프리킥"}};
    // Declared after the array and so destroyed before it, while the texts it refers to still
    // exist.
    static CLocalizedTextRelease const release(names);
    // A static's initialiser runs once, so the first call builds all the names together. It stands
    // before the range check, so even a first call with a bad index builds them.
    static bool const built = [] {
        for (SLocalizedText& n : names)
            n.Get();
        return true;
    }();
    (void)built;
    if (index < 0 || index >= kAttributeNames)
        return {};
    return names[index].Get();
}

ZXStringW GetPlayerTeamName(int playerId, const COBPermanentData* data)
{
    const COBPermanentData* s = Store(data);
    if (!s)
        return {};
    // A result of 0 is read as having no team.
    const std::int32_t team = s->FindTeamOfPlayer(playerId, 1);
    return team ? s->GetTeamName(team) : ZXStringW();
}

ZXStringW GetPlayerDisplayName(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    return p ? p->displayName : ZXStringW();
}

ZXStringW GetCardKindIcon(const int* cardKind)
{
    // A null pointer counts as kind 0, which has no icon.
    const int kind = cardKind ? *cardKind : 0;
    switch (kind) {
    case 2:
        return u"<img>worldcup\\common\\_worldcup_icon.tga</img>";
    case 3:
        return u"<img>teammanagement\\_legendaryplayer_icon.tga</img>";
    case 4:
        return u"<img>teammanagement\\_orbaworld11_icon.tga</img>";
    case 10:
        return u"<img>teammanagement\\season_icon.tga</img>";
    default:
        // Kinds from 11 up carry their own number in the file name, so 12 gives season12_icon.tga.
        // Kind 10 has a file without a number and needs its own case above; what is left, such as
        // 1, 5 to 9 and negative kinds, has no icon.
        if (kind >= 11)
            return ZXStringW::Formatted(u"<img>teammanagement\\season%d_icon.tga</img>", kind);
        return {};
    }
}

ZXStringW PrefixCardKindIcon(const ZXStringW& name, const int* cardKind)
{
    return GetCardKindIcon(cardKind) + u" " + name;
}

ZXStringW GetPlayerNameWithIcon(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    // Leaving here matters because PrefixCardKindIcon adds its space even to an empty name; a
    // missing player would otherwise show as a single space.
    if (!p)
        return {};
    const int kind = p->playerClass;
    return PrefixCardKindIcon(p->displayName, &kind);
}

ZXStringW GetPlayerFullNameWithIcon(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    if (!p)
        return {};
    const int kind = p->playerClass;
    // Uses the record already found instead of GetPlayerFullName, which would look the player up
    // again.
    return PrefixCardKindIcon(FullNameOf(*p, NationOf(data)), &kind);
}

ZXStringW GetPlayerNameWithLatin(int playerId, const COBPermanentData* data)
{
    const ZXStringW full = GetPlayerFullName(playerId, data);
    // A missing player has an empty full name, which holds no Hangul, so it leaves here without
    // brackets. A local name in another script, such as 伟 李, leaves here as well; 박지성 goes on to
    // become 박지성 (Ji Park).
    if (!LocalScriptEdition(NationOf(data)) || !ContainsHangul(full))
        return full;
    return ZXStringW::Formatted(u"%s (%s)", full, GetPlayerLatinName(playerId, data));
}

ZXStringW GetPlayerLatinName(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    // The order is fixed to given name first, so nationality 166 still gives Minsu Kim here where
    // the full name is KimMinsu.
    return p ? FormatGivenFamily(p->firstName, p->lastName, false) : ZXStringW();
}

ZXStringW GetPlayerFullName(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    return p ? FullNameOf(*p, NationOf(data)) : ZXStringW();
}

ZXStringW FormatGivenFamily(const ZXStringW& given, const ZXStringW& family, bool familyFirst)
{
    if (given.IsEmpty())
        return family;
    return familyFirst ? family + given : given + u" " + family;
}

ZXStringW GetFirstWord(const ZXStringW& text)
{
    std::u16string word;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c == u' ' || c == u'\n')
            break;
        // Skipped before the length test, so carriage returns take none of the room: Ki, a return
        // and m give Kim.
        if (c == u'\r')
            continue;
        // Tested before the character is added, so 127 are kept and the 128th ends the word.
        if (static_cast<int>(word.size()) == kFirstWordChars)
            break;
        word.push_back(c);
    }
    return ToZ(word);
}

ZXStringW GetPlayerSurname(int playerId, const COBPermanentData* data)
{
    const OBPlayer* p = FindPlayerIn(playerId, data);
    if (!p)
        return {};
    // The nation is not asked here, unlike in the full name: nation 4 shows Ji Park in full but
    // still gives 박 as the surname.
    return p->localLastName.IsEmpty() ? p->lastName : p->localLastName;
}

ZXStringW AbbreviateName(const ZXStringW& text) { return MakeInitialsName(View(text)); }
