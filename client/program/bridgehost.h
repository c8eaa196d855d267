#pragma once
// What the match bridge reaches of the rest of the client, as the program
// connects it: the server connection, the nation, the room match's sides,
// the saved options and controls, the session's serials, the static data's
// banned words, the texts' translation and the feature switches.
#include "client/bridge/gwcsystem.h"

class CAppBridgeHost : public IBridgeHost {
public:
    IClientConnection* Connection() override;
    // The installation's nation: the engine reads its locale file (and so
    // its regional font) by it, and the match set-up its regional rules.
    int ServiceNation() override;
    // The session's count of the server's input-record requests.
    int InputReplayRequests() override;
    // The room match's sides from the game context's side assembly.
    IMatchServices& MatchServices() override;
    // The game context's view of the coming match with the own league's
    // day to play (the match name of a league room counts it).
    SRoomMatchInfo RoomMatchInfo() override;
    // Windowed or full-screen start, from the user's options file.
    int ScreenOption() override;
    // The saved options as the engine's input assigner takes them.
    SControlOptions ControlOptions() override;
    // After a match: the camera and the volumes the engine wrote back.
    void StoreMatchOptions(int camera, int cameraHeight, int cameraZoom, int expounder, int effect) override;
    // The in-match chat's check: the first banned word of the static data
    // the text holds (empty for none, and without static data).
    std::string FindCurseWord(std::u16string const& text) override;
    // The session's user serial and the own
    // team's serial (the league context's; 0 without a team), which the
    // engine's match session and its telemetry take.
    int LocalUsn() override;
    int LocalCsn() override;
    // The client's string table.
    std::u16string Localize(std::u16string const& text) override;
    // The feature switches of the static data (31 the window size rule, 41
    // the audio check).
    bool Feature(int feature) override;
    // The program file's folder (the audio check's file lies under it).
    std::string ProgramFolder() override;
    // Development machines follow the Scroll Lock key's toggle.
    bool ScrollLockOn() override;
    // After a match the root's PC-room benefit pane (child 34), when there
    // is one, refreshes its countdown and rewards at once.
    void RefreshTimeBenefitPane() override;
    // The graphics layer takes the device back for the client's 2D drawing:
    // its states set again, and the next frame drawn whole.
    void OnMatchOver() override;
};
