#pragma once
// The contract check every starting screen runs before a match: first the
// quick-start popup when server feature 38 is on and a contract has 1 to 5
// matches left, then, when a renewable player has one match left, the
// question whether to play on, not to play, or renew them all first (148/13,
// awaiting 167).
#include "client/data/rules/squadplayer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPane;
class CSendPacket;

// The check's results: stop (an LP shortage among them), no contract ends
// with the next match, play without renewing, the renewal was sent (wait
// for 167), the user declined to play.
enum EContractCheck : int {
    kContractsStop = 0,
    kContractsFine = 1,
    kContractsPlayAnyway = 2,
    kContractsRenewing = 3,
    kContractsDeclined = 4,
};
constexpr int kQuickStartFeature = 38;

// What the check reads and does; empty members take the process's own.
struct SContractCheckWorld {
    std::function<std::vector<OBMMPlayer>()> team;
    std::function<bool(int feature)> featureOn;
    // The quick-start matchmaking flag lets the popup be skipped.
    std::function<bool()> quickStartSkips;
    std::function<int(int checkContracts)> quickStartPopup;
    // A player's renewal fee for the team's tiers (before any discount).
    std::function<int(OBMMPlayer const&)> fee;
    // The renewal discount in percent (the low byte of the newest kind-11
    // event), the premium values, the LP balance.
    std::function<int()> discount;
    std::function<int()> reductionLevel, secondFlag;
    std::function<long long()> lp;
    // The item box: the clicked button (2, 6, 7), -1 when closed.
    std::function<int(std::u16string const& text)> question;
    std::function<void(std::u16string const& text)> notice;
    std::function<void(CPane* requester, CSendPacket const& packet, int reply, int timeoutMs)> send;
};
void SetContractCheckWorld(SContractCheckWorld world);

// The question's text with the total in LP.
std::u16string ContractQuestionText(long long total);
int CheckExpiringContracts(CPane* requester);
