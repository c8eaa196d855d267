#pragma once
// The client's side of a channel move: what CChannelMigration reaches of
// the rest of the client (the session, the user state and the records the
// lobby entry fills, message boxes, screen switches), and the start of a
// move from team selection.
#include "client/net/channelmigration.h"

#include <cstdint>
#include <functional>

class CClientChannelHost : public IChannelMigrationHost {
public:
    // Null: the client's connection.
    explicit CClientChannelHost(CClientSocket* socket = nullptr) : m_socket(socket) {}

    // The arrival of a user without a team: the recommended-teams dialog
    // (by its registered name); false when the user has a team or no
    // dialog is registered.
    bool OfferTeamRecommendation();

    CClientSocket& Socket() override;
    int Nation() override;
    bool IsFeatureOn(int feature) override;
    std::u16string Localize(const std::u16string& text) override;
    void ShowMessage(const std::u16string& text) override;
    void Quit() override;
    void Log(const std::string& line) override;
    std::u16string LoginArgument() override;
    std::uint32_t LocalIPv4() override;
    // The user's team: the session's league context, when it has one.
    bool IsOwnTeam(std::uint32_t target) override;
    std::uint32_t OwnTeamFirstValue() override;
    bool HasTeamRecord() override;

    // The move request's return kind: the multi-play lobby as the calling
    // pane, and the game context's world-cup PvP room.
    bool IsMultiPlayLobby(const CPane* pane) override;
    bool InWorldCupPvpRoom() override;
    // The re-login answer's squad players replace the user's team record's.
    void ReadSquadPlayers(CInPacket& in, std::uint8_t count) override;
    // The lobby entry without a return: the main screen refreshed.
    void UpdateMainScreen() override;

    // The user's server region: the place the region selection chose,
    // as the channel list filters by it.
    std::uint32_t UserRegion() override;
    // The session's moving flag.
    void SetMoving(bool moving) override;
    void SetCurrentChannel(std::uint32_t id, std::uint32_t index, std::uint16_t kind) override;
    void SetChannelValues(std::uint16_t eSportsGrade, std::uint8_t roomFlag) override;
    void ReadUserData(CInPacket& in) override;
    void ReadWorldCupData(CInPacket& in) override;
    void ReadSuperTournamentHistories(CInPacket& in) override;
    void ReadNewsBoard(CInPacket& in) override;
    void ReadDailyStamp(CInPacket& in) override;
    std::uint32_t LocalOfflineChecksum() override;
    void SetServerTimeOffset(std::int64_t seconds) override;
    std::int64_t SecondsSince(const SYSTEMTIME& serverTime) override;
    void ReadWorldTourHistories(CInPacket& in) override;
    // The club model: the lobby entry's club values (my club id first).
    void SetClubValues(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
    void RefreshClubModel() override;
    void SetClubLastValue(std::uint32_t v) override;
    void ReadFormationRecords(CInPacket& in) override;
    // The refresh installed by SetSpecialEventRefresh, when there is one.
    void RefreshSpecialEvent() override;
    void AfterLobbyEntry() override;

    void SwitchToTeamSelection() override;
    void SwitchToKind(int kind) override;
    void SwitchToWorldTour(int mode) override;
    void SwitchToWaitingRoom() override;

private:
    CClientSocket* m_socket;
};

// The lobby entry's refresh of the special event (the mode's manager
// stands above this screen); empty: none.
void SetSpecialEventRefresh(std::function<void()> refresh);

// Installs the client's host and registers the move's three handlers
// (answer 6, re-login answer 5, lobby entry 11) with the connection.
void RegisterChannelMigration(CClientSocket& socket);

// Team selection's move to a channel once the chosen team is known (after
// reply 4): the user came from team selection, the move asks for a
// recommended server (kind -3) for the team and returns to a screen after
// the lobby entry.
void StartChannelMoveFromTeamSelection(std::uint32_t team);
