#pragma once
// Client utility functions: the system-information texts, the character
// rules behind names, the SHA-1 text, the request throttle, club grade and
// placement texts, and small tables and tests over team, item, room and
// player codes.
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"
#include "client/data/rules/squadplayer.h"

#include <cstdint>
#include <functional>
#include <string>

// "OS %d %d", "CPU C:%d T:%d S:%d", "RAM %d", "VIDEO %s"; a query that
// fails leaves its text empty.
ZXStringW GetOsInfoText();
ZXStringW GetCpuInfoText();
ZXStringW GetRamInfoText();
ZXStringW GetVideoInfoText();

// The text's form in a code page (no default character: a code page without
// the character gives its own replacement).
std::string ToCodePage(const ZXStringW& text, UINT codePage);
bool IsAllDigits(const ZXStringW& text);
bool IsAsciiLetter(char16_t ch);
// A Hangul syllable whose form in the ANSI code page has only lead bytes
// 0xB0-0xC8 with trail bytes 0xA1-0xFE (single-byte forms pass).
bool IsKsHangulSyllable(char16_t ch);
bool ContainsKsHangul(const ZXStringW& text);
// A Chinese character of GB2312's hanzi rows (lead bytes 0xB0-0xF7, trail
// bytes 0xA1-0xFE in code page 936).
bool IsGb2312Hanzi(char16_t ch);
bool IsJapaneseKana(char16_t ch);
// The character rule of the nation (the client's when none is given).
bool IsNameTextAllowedForNation(const ZXStringW& text);
bool IsNameTextAllowedForNation(const ZXStringW& text, int nation);
// SHA-1 of the text's ANSI form, 40 upper-case hexadecimal digits.
ZXStringW GetSha1HexText(const ZXStringW& text);

// The request throttle: an interval per key, in seconds.
void SetRequestInterval(const ZXStringW& key, long seconds);
// 1 when a request may be sent now (and now is recorded), else 0.
int CheckRequestAllowed(const ZXStringW& key);
// Tests: the seconds clock the throttle reads (null: the monotonic clock);
// empties both maps.
void SetRequestClockForTesting(std::function<std::int64_t()> clock);

// 1 "클럽장" to 4 "준멤버"; other grades an empty text (translated).
ZXStringW GetClubGradeName(int grade);
// 0 "우승", 1 "준우승", 2 "3위", 3 "4위", 4 on "%d위" with place + 1.
ZXStringW GetPlacementText(int place);

bool IsSpecialTeamEnabled(std::int32_t teamId);
bool IsSpecialTeamEnabled(std::int32_t teamId, bool feature34);
bool IsDoublePriceItem(std::int32_t itemCode);
bool IsBelowLeagueLimit(int count, int leagueKind);
// Slots of a room of mode 0-7 and variant 0-4 (modes 6 and 7 one fewer);
// 0 outside the table.
int GetRoomSlotCount(int mode, int variant);

// The unavailability tests of the squad check: counter 4 (A) or 5 (B) at 2
// or more, injured, fatigue 80 or more, or locked or in training in set 0.
bool IsPlayerUnavailableA(const OBMMPlayer& player);
bool IsPlayerUnavailableB(const OBMMPlayer& player);
