#pragma once
// The name functions every screen shows teams and players through: team
// names and stadiums, league logos, the attribute names, the card-kind
// icons and the player name forms. Each looks its record up in the static
// data (the published store unless one is given) and gives "" when the
// record is missing.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class COBPermanentData;

// A negative id is a user-made team whose name the caller holds: a copy of
// customName. Otherwise the team's name, "" without its record.
ZXStringW GetTeamNameOrCustom(int teamId, const char16_t* customName, const COBPermanentData* data = nullptr);
// The home stadium of the team; a negative id reads the stadium of the
// stand-in team kStadiumTeamOfUserTeams; kNoTeamStadium without a record.
constexpr int kStadiumTeamOfUserTeams = 111685;
constexpr int kNoTeamStadium = 108;
int GetTeamStadiumId(int teamId, const COBPermanentData* data = nullptr);
// "career_lobby\leaguelogo\l%d.tga".
ZXStringW GetCareerLeagueLogoPath(int leagueId);
// The translated name of attribute 0..22 of the stat block; "" outside.
constexpr int kAttributeNames = 23;
ZXStringW GetAttributeName(int index);
// The name of the player's team (kind 1), "" when he has none.
ZXStringW GetPlayerTeamName(int playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerDisplayName(int playerId, const COBPermanentData* data = nullptr);
// The rich-text image of the card kinds that carry one, "" for the others.
ZXStringW GetCardKindIcon(const int* cardKind);
// The icon, one space (always), then the name.
ZXStringW PrefixCardKindIcon(const ZXStringW& name, const int* cardKind);
ZXStringW GetPlayerNameWithIcon(int playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerFullNameWithIcon(int playerId, const COBPermanentData* data = nullptr);
// The full name, followed by the Latin name in brackets when the edition
// writes local scripts and the full name holds Hangul.
ZXStringW GetPlayerNameWithLatin(int playerId, const COBPermanentData* data = nullptr);
ZXStringW GetPlayerLatinName(int playerId, const COBPermanentData* data = nullptr);
// The local-script names in the editions that write them (unless both are
// empty), else the Latin names; family name first for nationalities 166
// and 167.
ZXStringW GetPlayerFullName(int playerId, const COBPermanentData* data = nullptr);
// family alone when given is empty; "familygiven" or "given family".
ZXStringW FormatGivenFamily(const ZXStringW& given, const ZXStringW& family, bool familyFirst);
// The characters before the first space or line feed (carriage returns
// skipped), at most kFirstWordChars.
constexpr int kFirstWordChars = 127;
ZXStringW GetFirstWord(const ZXStringW& text);
// The local-script family name, else the Latin one.
ZXStringW GetPlayerSurname(int playerId, const COBPermanentData* data = nullptr);
// A name written family name first: "family given" -> "G. family",
// "family given more..." -> "G. M. family"; " " for an empty text and the
// word itself for a single word.
ZXStringW AbbreviateName(const ZXStringW& text);
