// The request bodies of the team management commands, item use and
// accessories, decoded by Python's struct (check_tmbodies.py) rather than
// by our own readers.
#include "client/screens/team/parts/accessory.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/tm_test_support.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmitems.h"

#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Checks the byte layout of the team command bodies against an independent decoder. The test
// builds a small team and a few records with easily told values, runs the body builders over them,
// and writes each result as a name and its bytes in hex to a temporary file. A Python script reads
// that file and prints one decoded line per body, which is compared with the expected text. Bodies
// and expected lines are matched by position alone, so a new case must go into both lists at the
// same place.
std::string Hex(std::vector<std::uint8_t> const& b)
{
    // The dash keeps a second field on the line when a body has no bytes.
    if (b.empty())
        return "-";
    std::string s;
    // Two hex digits and the terminator that snprintf writes.
    char two[3];
    for (std::uint8_t v : b) {
        std::snprintf(two, sizeof two, "%02x", v);
        s += two;
    }
    return s;
}

TEST(tmcommands_Wire, PythonStructDecodesEveryBody)
{
    ZRef<INSTANTTEAM> t = TmTestTeam({{11, 0, 0}, {12, 7}, {13, 32}});
    t->TacticSets[0].formationId = 5;
    t->TacticSets[1].formationId = 6;
    // Only the third of player 12's four codes differs, giving 7/7/33/7 in the expected lines, so
    // a builder that repeats one code for every set is caught.
    t->GetPlayer(12)->PositionCodes[2] = 33;
    SKickTakers takers;
    // The fields left unset come out as 0: the captain is first and the penalty taker fifth in
    // 11,0,0,0,12.
    takers.captain = 11;
    takers.penalty = 12;
    takers.markers = {{12, 901}};
    SFormationData a, b;
    a.slot = 0;
    b.slot = 3;
    // The swap gets a team of its own, so nothing it does there can reach t, which later bodies
    // still read. Its Coop part is never made active, so it also serves for the "flag=0 absent"
    // case.
    ZRef<INSTANTTEAM> swapTeam = TmTestTeam({{11, 0, 0}});
    ZRef<INSTANTTEAM> coop = TmTestTeam({{11, 0, 0}});
    coop->Coop.active = 1;
    for (int i = 0; i < 5; ++i)
        coop->Coop.values[i] = 301 + static_cast<std::uint32_t>(i);
    coop->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {11, 5001});
    coop->Coop.players.SetAt(1, SCoopCareerMatchInstantPlayer {12, 5002});
    // Only the third entry is filled, and it reads 7:abcd; the untouched ones read 4:-, a value of
    // 4 with no bytes.
    coop->Coop.entries[2].value = 7;
    coop->Coop.entries[2].bytes.Add(0xAB);
    coop->Coop.entries[2].bytes.Add(0xCD);
    // The item-use arguments are raw little-endian bytes. In item-name, 12,0,0,0 is the player,
    // 2,0 the number of characters, and 40 AE and A0 CC the UTF-16 units AE40 and CCA0, which
    // print as the two syllables expected below.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bodies = {
        {"swap", BuildSwapBody(6, 0, 12, 13, 501, 502)},
        {"formation", BuildSetFormationBody(6, 1, 9, 0, {{11, 0}, {12, 7}})},
        {"takers", BuildKickTakersBody(6, 0, takers)},
        {"saveteam", BuildSaveTeamBody(*t, 2)},
        {"roomtactics", BuildRoomTacticsBody(*t)},
        {"swaptactics", SwapTacticSlots(a, b, swapTeam.get(), 6)},
        {"loadset", BuildLoadSetBody(6, false, false)},
        {"recovery", BuildRecoveryBody(6, false, 4455, 0, 10001)},
        {"item-name", BuildItemUseBody(88000, 77, false, {12, 0, 0, 0, 2, 0, 0x40, 0xAE, 0xA0, 0xCC})},
        {"item-locker", BuildItemUseBody(110100, 78, false, {12, 0, 0, 0, 36, 0})},
        {"item-uniform", BuildItemUseBody(470200, 79, false, {12, 0, 0, 0, 1, 0, 0, 0})},
        {"item-rest", BuildItemUseBody(610500, 80, true, {})},
        {"item-treat", BuildItemUseBody(610200, 81, false, {12, 0, 0, 0})},
        {"equip", BuildEquipBody({500001, 31, 0, kAccessoryPoolState, true}, 12)},
        {"unequip", BuildUnequipBody({500001, 31, 12, kAccessoryPoolState, true}, 12)},
        {"setposition", BuildSetPositionBody(6, 1, 12, 36)},
        {"condition", BuildConditionBody(6, 0, {{11, 4}, {12, 2}})},
        {"outer12", BuildOuterTripleBody(6, 1, 7, 8, 9)},
        {"outer20", BuildOuterRecordBody(6, 1, 70000, 513, 80000, 1027, 200)},
        {"roomplayers", BuildRoomPlayersBody(6, {11, 12, 13})},
        {"bonus", BuildSideBonusBody(6)},
        {"copytactic", BuildCopyTacticBody(6, 1, 2, 0)},
        {"slotoffset", BuildSlotOffsetBody(6, 1, 1, 4, 12, -30, 25)},
        {"slotoffset", BuildSlotOffsetBody(6, 1, 2, kEverySlot, 12, -30, 25)},
        {"slotinstruction", BuildSlotInstructionBody(6, 1, 0, 7, -2, 1)},
        {"slotinstruction", BuildSlotInstructionBody(6, 1, 3, kEverySlot, -2, 1)},
        {"deletetactic", BuildDeleteTacticBody(6, 1, 3)},
        {"storeset", BuildStoreSetBody(6, 1, 1)},
        {"resend", BuildTeamResendBody(*t)},
        {"coopentry", BuildCoopEntryBody(1, *coop)},
        {"coopentry", BuildCoopEntryBody(0, *swapTeam)},
        {"training", BuildTrainingReturnBody(4242)},
    };
    const std::filesystem::path in = UniqueTempPath("tmbodies_input", ".txt");
    {
        // The inner block closes the stream, and so flushes it, before the script opens the file.
        std::ofstream f(in);
        for (auto const& [name, body] : bodies)
            f << name << ' ' << Hex(body) << '\n';
    }
    // Starts as a failure, so a status that is never filled in cannot pass for success.
    int status = -1;
    const std::string script = (TestSourceDir() / "client/screens/team/parts/check_tmbodies.py").string();
    // Error output is merged into the captured text, so a Python traceback shows up in the
    // assertion message.
    const std::string out = CommandOutput("/usr/bin/python3 '" + script + "' < '" + in.string() + "' 2>&1", &status);
    // Removed before the assertion, because a failing ASSERT_EQ leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(in);
    ASSERT_EQ(status, 0) << out;
    // A body for kEverySlot decodes to slot=11 and ends there, while one for a single slot goes on
    // with its own values, such as player=12 dx=-30 dy=25.
    const std::vector<std::string> want = {
        "swap kind=6 apply=0 a=12 b=13 set=0 owners=501,502\n",
        "formation kind=6 apply=1 formation=9 set=0 11:0 12:7\n",
        "takers kind=6 apply=0 takers=11,0,0,0,12 12>901\n",
        "saveteam kind=2 apply=1 11:0/0/0/0 12:7/7/33/7 13:32/32/32/32 set0=5\n",
        "roomtactics kind=0 apply=0 sets=5,6,0,0 11:0/0/0/0 12:7/7/33/7 13:32/32/32/32\n",
        "swaptactics kind=6 apply=0 a=0 b=3\n",
        "loadset kind=6 apply=0 stored=2\n",
        "recovery kind=6 standalone=0 serial=4455 player=0 team=10001\n",
        "item-name use=7 code=88000 serial=77 player=12 name=김철\n",
        "item-locker use=7 code=110100 serial=78 player=12 value=36\n",
        "item-uniform use=7 code=470200 serial=79 player=12 value=1\n",
        "item-rest use=15 code=610500 serial=80\n",
        "item-treat use=7 code=610200 serial=81 arg=12\n",
        "equip kind=5 code=500001 player=12 serial=31\n",
        "unequip kind=6 code=500001 player=12 serial=31\n",
        "setposition kind=6 apply=1 player=12 code=36\n",
        "condition kind=6 apply=0 11:4 12:2\n",
        "outer12 kind=6 apply=1 7,8,9\n",
        "outer20 kind=6 apply=1 70000,513,80000,1027,200\n",
        "roomplayers kind=6 apply=0 11 12 13\n",
        "bonus kind=6 apply=0\n",
        "copytactic kind=6 apply=1 target=2 source=0\n",
        "slotoffset kind=6 apply=1 set=1 slot=4 player=12 dx=-30 dy=25\n",
        "slotoffset kind=6 apply=1 set=2 slot=11\n",
        "slotinstruction kind=6 apply=1 set=0 slot=7 a=-2 b=1\n",
        "slotinstruction kind=6 apply=1 set=3 slot=11\n",
        "deletetactic kind=6 apply=1 set=3\n",
        "storeset kind=6 apply=1 stored=1\n",
        "resend 11:0/0/0/0 12:7/7/33/7 13:32/32/32/32 set0=5\n",
        "coopentry flag=1 takers=301,302,303,304,305 11:5001 12:5002 entries=4:-,4:-,7:abcd,4:-\n",
        "coopentry flag=0 absent\n",
        "training player=4242\n",
    };
    // Comparing the whole lists makes a missing, extra or reordered line fail as well as a wrong
    // value.
    EXPECT_EQ(OutputLines(out), want);
}

} // namespace
