#pragma once
// The care and management steps that the formation screen's player menus
// and the team management screen's player management panel share, one
// implementation of each: the renewal question and request, the all-squad
// re-contract and stamina recovery, the squad warnings of keeping and
// releasing, the release's item offer, the experience transfer's checks and
// the use-or-buy of an item. Everything they read or do outside goes
// through the player menu's services (SPlayerMenuServices).
#include "client/screens/squad/playermenu.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CPane;
struct SFormationSlots;

// A squad check's warning line: -1 the 17-player line, -2 and -5 the
// 16-able-player line, -3 no goalkeeper, -4 no fit goalkeeper; empty for
// the others. (-5 is the check's answer for too few able or field players,
// the commonest way a release breaks the squad.)
std::u16string SquadCheckWarning(int result);
// The squad check of the league squad without the player (with the tactic
// sets when given), as the check answers it.
int SquadCheckWithout(std::uint32_t player, SFormationSlots const* tactics);
// The warning of taking the player out, with its prefix ("이 선수를
// 보관하면\n" or "...방출하면\n"), empty when the check passes. A release
// of a field player from a squad without a goalkeeper changes nothing, so
// it warns of nothing.
std::u16string RemovalWarning(int result, std::u16string const& prefix, bool release, bool fieldPlayer);

// The LP balance covers the fee (a fee of 0 or less needs none); else
// "LP가 부족합니다." is told.
bool BalanceCovers(long long fee);
// The renewal question: the premium renewal box with the full fee and the
// saving while a membership runs, else the OK/Cancel box.
bool AskRenewal(std::u16string const& text, bool premium, int fullFee, int saving);
// 148/13 through the owner, awaiting 167: the players from the last of the
// list to the first, each with the all-flag.
void SendRenewal(CPane* owner, std::vector<std::uint32_t> const& players, std::uint8_t allFlag);
// 148/17 through the owner, awaiting 167.
void SendRelease(CPane* owner, std::uint32_t player);

// The fee of one player's renewal before the membership's discount: the
// base fee cut by the event discount, then the loan grade's factor.
int RenewalCostOf(SRenewalFacts const& facts, std::uint8_t loanGrade);
// The league squad's players that may be re-contracted from the team
// screens (1 to 10 games left, not kept, not on loan), in squad order.
bool CanRecontract(OBMMPlayer const& p);
// Re-contract everyone CanRecontract takes: the total (each fee cut by the
// event discount), the membership's discount, the question, the LP check
// and 148/13 with the all-flag through the owner.
void RecontractAll(CPane* owner);
// Recover everyone's stamina: asks, then item 610500 by the first free,
// membership, premium or held use, else pays in LP (135 for all); without
// the item's product the feature is unavailable.
void RecoverAllStamina(CPane* owner, bool pcRoomOrFeature);
// One player's recovery in LP from the local team instance (135).
void RecoverPlayerStamina(CPane* owner, std::uint32_t player);
// Asks, then uses the item when a free, membership or held use allows,
// else opens its purchase; without a product the feature is not open.
// featureFreeUses opens the PC-room free path outside a PC room too.
void UseOrBuyByTheRule(std::uint32_t item, std::u16string const& question, int recoveryCap,
                       bool featureFreeUses = false);
// Uses the item when held and usable, else opens its purchase.
void UseOrBuy(std::uint32_t item);

// The release: the squad warning, then (without one, for an ordinary or W
// player not on loan) the offer of the conversion or experience item; the
// item box with "사용" (the last held of `heldItems`) or "구매", or the
// plain question; 148/17 on OK.
void RunRelease(CPane* owner, std::uint32_t player, SFormationSlots const* tactics,
                std::initializer_list<std::uint32_t> heldItems);
// The keep: the squad warning, the question, then the storage item used or
// bought.
void RunKeep(std::uint32_t player, SFormationSlots const* tactics);
// The experience transfer's refusal for the item (470100, 470110 or
// 470120), empty when the player may pass his experience on.
std::u16string ExperienceTransferRefusal(std::uint32_t item, OBMMPlayer const& p, int kind);
// The loan's end with the full transfer fee: the question, the LP check
// and 98.
void RunFullTransfer(CPane* owner, std::uint32_t player, int fee);
// Back to the card: the question and 97.
void RunReturnLoan(CPane* owner, std::uint32_t player);

// The uses of an item a source gives: 0 the free PC-room uses left today,
// 1 the membership's uses left, 2 the items held.
int ItemUsesOfSource(std::uint32_t item, int source);

// An LP amount with a comma before every group of three digits.
std::u16string LpText(long long v);
