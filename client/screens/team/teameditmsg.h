#pragma once
// The team-edit requests (message 68) of the sub-codes the command rules
// do not build themselves, and the other team messages: the whole team
// re-sent after a release (18), the co-op entry block (62) and the return
// from training (286). Every body starts with u8 game kind, u8 apply, u8
// sub-code (68 only); all integers little-endian. The swap (2), formation
// (3), takers (4), team save (9), room tactics (19), tactic swap (24) and
// stored-set load (27) are built beside their commands (tmcommands.h,
// teammgmtpane.h, tacticslot.h).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class INSTANTTEAM;

constexpr std::uint8_t kSetPositionSubCode = 1, kConditionSubCode = 11, kOuterTripleSubCode = 12,
                       kRoomPlayersSubCode = 14, kSideBonusSubCode = 15, kCopyTacticSubCode = 17,
                       kOuterRecordSubCode = 20, kSlotOffsetSubCode = 22, kSlotInstructionSubCode = 23,
                       kDeleteTacticSubCode = 25, kStoreSetSubCode = 26;
constexpr std::uint16_t kTeamResendMessage = 18, kCoopEntryMessage = 62, kTrainingReturnRequest = 286;
// The slot index that names every slot in 22 and 23.
constexpr std::uint8_t kEverySlot = 11;

// 1: u32 player, u16 code (the player takes it in every stored position).
std::vector<std::uint8_t> BuildSetPositionBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t player,
                                               std::uint16_t code);
// 11: u16 n, n x (u32 player, u8 condition); empty (not sent) when n is 0.
std::vector<std::uint8_t> BuildConditionBody(std::uint8_t gameKind, std::uint8_t apply,
                                             std::vector<std::pair<std::uint32_t, std::uint8_t>> const& players);
// 12 and 20 belong to screens outside team management; only their layout
// is ours: u32 x 3, and u32, u16, u32, u16, u8.
std::vector<std::uint8_t> BuildOuterTripleBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t a,
                                               std::uint32_t b, std::uint32_t c);
std::vector<std::uint8_t> BuildOuterRecordBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t a,
                                               std::uint16_t b, std::uint32_t c, std::uint16_t d, std::uint8_t e);
// 14 (apply 0): u16 n, n x u32, the side's players.
std::vector<std::uint8_t> BuildRoomPlayersBody(std::uint8_t gameKind, std::vector<std::uint32_t> const& ids);
// What the server value 197 asks of a room's group leader at team
// management (rooms of the excluded kinds ask nothing): 1 and 2 rest the
// side (fatigue 0, condition 4) and send 14; 1 to 3 set the own bonus and
// send 15, once (the server's 64/15 sets the side's flag whatever the
// count).
struct SRoomRestAsk {
    bool rest = false, bonus = false;
};
SRoomRestAsk RoomRestAsk(std::optional<std::int32_t> value197, bool excludedRoom);
// 15 (apply 0): no body.
std::vector<std::uint8_t> BuildSideBonusBody(std::uint8_t gameKind);
// 17: u8 target set, u8 source set.
std::vector<std::uint8_t> BuildCopyTacticBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t target,
                                              std::uint8_t source);
// 22: u8 set, u8 slot; for one slot (0-10) u32 player, i32 dx, i32 dy (the
// change of the marker's offset); for slot 11 nothing more.
std::vector<std::uint8_t> BuildSlotOffsetBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set,
                                              std::uint8_t slot, std::uint32_t player = 0, std::int32_t dx = 0,
                                              std::int32_t dy = 0);
// 23: u8 set, u8 slot; for one slot i8 instruction A, i8 instruction B.
std::vector<std::uint8_t> BuildSlotInstructionBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set,
                                                   std::uint8_t slot, std::int8_t a = 0, std::int8_t b = 0);
// 25: u8 tactic set (1-3).
std::vector<std::uint8_t> BuildDeleteTacticBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t set);
// 26: u8 stored set (1 A, 2 B).
std::vector<std::uint8_t> BuildStoreSetBody(std::uint8_t gameKind, std::uint8_t apply, std::uint8_t stored);

// 18: u16 n, n x (u32 player, u8 set-0 code, the four u16 codes), set 0's
// 134-byte block: the team as it stands (the caller arranges it first).
std::vector<std::uint8_t> BuildTeamResendBody(INSTANTTEAM const& team);
// 62: u8 flag, then the team's co-op entry block as the team writes it.
std::vector<std::uint8_t> BuildCoopEntryBody(std::uint8_t flag, INSTANTTEAM const& team);
// 286: u32 player.
std::vector<std::uint8_t> BuildTrainingReturnBody(std::uint32_t player);
