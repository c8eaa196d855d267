#pragma once
// What the connection needs of the rest of the client, as one seam. The
// client's start-up installs an implementation that forwards to the match
// bridge, the string table, the pane manager, the game context, the random
// generator and the default log channel; tests install doubles.
#include <cstdint>
#include <string>

class CInPacket;

class INetHost {
public:
    virtual ~INetHost() = default;

    // Match bridge: the running flag, and a text shown inside the match.
    virtual bool IsMatchRunning() = 0;
    virtual void ShowTextInMatch(const std::u16string& text, std::uint32_t durationMs) = 0;

    // String table: the translation of a source text (the text itself when
    // there is none).
    virtual std::u16string Localize(const std::u16string& text) = 0;

    // Pane manager: whether it exists, and its DispatchPacket (id, packet, no
    // source pane): offers the message to the pane tree; the first non-zero
    // answer of a pane, or 0.
    virtual bool HasPaneManager() = 0;
    virtual int DispatchPacket(std::uint16_t id, CInPacket& packet) = 0;

    // Game context: its mode byte, and the removal of a room user by serial.
    virtual int GetGameContextMode() = 0;
    virtual void RemoveGameContextUser(std::uint32_t userSerial) = 0;

    // Client random generator: base + next value modulo range (base when range is 0).
    virtual int RandomInRange(int range, int base) = 0;

    // Default log channel; level 1 information, 2 error. The line is UTF-8.
    virtual void Log(int level, const std::string& line) = 0;
};

// The host used until one is installed: no match, no panes, no game
// context, a fixed random sequence, logs to standard error when OB2_TRACE
// is set.
class CDefaultNetHost : public INetHost {
public:
    bool IsMatchRunning() override { return false; }
    void ShowTextInMatch(const std::u16string&, std::uint32_t) override {}
    std::u16string Localize(const std::u16string& text) override;
    bool HasPaneManager() override { return false; }
    int DispatchPacket(std::uint16_t, CInPacket&) override { return 0; }
    int GetGameContextMode() override { return 0; }
    void RemoveGameContextUser(std::uint32_t) override {}
    int RandomInRange(int range, int base) override;
    void Log(int level, const std::string& line) override;

private:
    std::uint32_t m_random = 1;
};
