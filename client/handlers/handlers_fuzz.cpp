// The quest, event, stamp card, team, squad, league, room, peer,
// formation-record and offline-definition handlers on arbitrary message
// fields: each reads or throws ZException, never past its bytes.
#include "client/core/framework/zexception.h"
#include "client/data/static/offlineresults.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/questhandlers.h"
#include "client/handlers/teamhandlers.h"
#include "client/net/packet.h"
#include "tools/testserver/core/wire.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// No screens and no connection: what would be shown or sent is dropped.
struct QuietQuests : IQuestMessageUi {
    void ShowMessage(const std::u16string&) override {}
    void Send(const CSendPacket&) override {}
    void ShowQuestPopup(EQuestPopup, std::int32_t) override {}
    void RefreshMainScreen() override {}
    void CheckCoopLockout() override {}
    void OpenCollectWordEvent(const SCollectWordEvent&) override {}
    void OpenEventPopup() override {}
    bool ReplaceOwnBadges(const std::vector<std::uint32_t>&) override { return true; }
    std::uint32_t OwnUserNumber() override { return 1; }
    void ShowWeeklyLeaderMark(bool) override {}
    // No registry: the card is never hidden.
    bool IsDailyStampHiddenToday() override { return false; }
    void DailyStampCardReceived() override {}
    void DailyStampResult(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void DailyStampRefresh() override {}
    void DailyStampClose() override {}
    void ShowStampCardBox(const std::u16string&) override {}
};

// The own team is one u32 here; every check passes so the handlers go
// their longest way.
struct QuietTeams : ITeamMessageUi {
    std::int32_t team = 0;
    void ShowMessage(const std::u16string&) override {}
    void ShowModelessMessage(const std::u16string&) override {}
    bool AskTwoButtons(const std::u16string&, const std::u16string&, const std::u16string&) override { return true; }
    void Send(const CSendPacket&) override {}
    void SendAndWait(const CSendPacket&, int, int) override {}
    // Only the switch that lets message 335 read its records.
    bool IsFeatureOn(int f) override { return f == kFormationRecordsFeature; }
    bool HasPortalAccount() override { return false; }
    void ShowPortalShare(int, const std::u16string&, const std::u16string&, const std::u16string&) override {}
    void NotifyPeerDisconnect(std::uint32_t, std::uint32_t) override {}
    int GameContextState() override { return kSlotSwapState; }
    void LeaveRoomScreen() override {}
    std::int32_t OwnTeamId() override { return team; }
    void ReadOwnTeam(CInPacket& in) override { team = std::int32_t(in.ReadU32()); }
    void SetOwnTeamGrade(std::uint8_t) override {}
    void OpenGradePopup(EGradePopup) override {}
    void ClearMakeTeamMarker() override {}
    void SwitchMainView(EMainView) override {}
    void OpenQuickStartPopup() override {}
    bool IsLeagueScreen() override { return true; }
    int CheckExpiringContracts() override { return 1; }
    bool ScheduleDay(std::int32_t& day, std::int32_t& days) override
    {
        day = 0;
        days = 1;
        return true;
    }
    bool SimulationFlag() override { return false; }
    void StartMatchSimulation(int) override {}
    bool HasOwnMatchOnDay(std::int32_t) override { return true; }
    void CancelQuickStart() override {}
    std::uint32_t LocalIPv4() override { return 0; }
    // A record of its own, so that 136 and 170 read their fields.
    SUserTeamRecord record;
    SUserTeamRecord* LocalUserRecord() override { return &record; }
    int GameContextMode() override { return 2; }
    void RebuildLocalUser(ELocalUserBuild) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static QuietQuests quests;
    static QuietTeams teams;
    // An empty static store, and offline results whose file folder does not
    // exist, so nothing is ever written.
    static COBPermanentData* store = [] {
        COBPermanentData* s = MakeEmptyStaticData().release();
        // Two known formations, so that some records of 335 are kept.
        s->m_formations.GetOrAdd(1);
        s->m_formations.GetOrAdd(2);
        return s;
    }();
    static COfflineGameResultMgr* results = new COfflineGameResultMgr(store, u"/nonexistent/ob2-fuzz-state");
    (void)results;
    SetQuestMessageUi(&quests);
    SetTeamMessageUi(&teams);
    if (size == 0)
        return 0;
    static int (*const handlers[])(CInPacket&) = {
        OnBadgeList,       OnQuestComplete,    OnDailyQuestStart,   OnFreeData,          OnCollectWordEvent,
        OnEventPopup,      OnWeeklyLeaderBoard, OnWeeklyLeaderSelected, OnDailyStamp,     OnPeerDisconnect,
        OnSwapSlotsInMatch, OnLeaveRoom,        OnQuickMatchStart,   OnTeamChange,        OnDreamTeamCoupon,
        OnNewLeagueResult, OnLeagueGradeChange, OnFormationRecords, OnMyTeamUpdate,
        OnTeamCounterUpdate};
    constexpr std::size_t kHandlers = sizeof handlers / sizeof handlers[0];
    const std::size_t pick = data[0] % (kHandlers + 1);
    try {
        if (pick == kHandlers) {
            // The offline definitions travel in a compressed section: the
            // bytes become its plain text, framed as the server frames it.
            ob2test::OutMessage m = ob2test::OutMessage::Make(kOfflineResultMessage);
            m.AppendCompressed(ob2test::Bytes(data + 1, data + size));
            const ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
            CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
            in.ReadCompressedTable();
            in.ReadU16();
            OnOfflineGameResult(in);
        } else {
            CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
            handlers[pick](in);
        }
        // The handler read its message whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    return 0;
}
