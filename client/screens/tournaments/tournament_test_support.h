#pragma once
// Shared by the super tournament's and the special event's tests: a
// child's text (a text control's or a button's caption), a click on a
// direct child, and the client's requests written out as the test server
// logs them and decoded by the body checker (Python's struct, apart from
// the client's writer).
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "platform/testing/tempname.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A modal loop that keeps its end request until a run takes it, as the
// application's escape event does: a popup that starts its loop right
// after another was ended inside the same step returns at once.
class EscapeModalLoop {
public:
    void Install()
    {
        SetModalLoop({[this] {
                          while (!escape) {
                              if (steps.empty()) {
                                  ADD_FAILURE() << "a run waits with nothing to do";
                                  return -99;
                              }
                              auto s = std::move(steps.front());
                              steps.pop_front();
                              s();
                          }
                          escape = false;
                          return result;
                      },
                      [this](int r) {
                          escape = true;
                          result = r;
                      }});
    }
    std::deque<std::function<void()>> steps;
    bool escape = false;
    int result = 0;
};

inline std::u16string TournamentText(CPane* parent, int child)
{
    if (auto* b = parent ? dynamic_cast<CRawBtnCtrl*>(parent->GetChildByIndex(child)) : nullptr)
        return b->GetText();
    return ChildText(parent, child);
}

inline bool TournamentHas(std::u16string const& text, std::u16string const& part)
{
    return text.find(part) != std::u16string::npos;
}

inline void TournamentClick(CPane* p, int child) { p->OnChildBtnClicked(CPaneID::Make({child}).get(), 0); }

// The checker's exit code over the sent 78, 126 and 298 (kind 3 on the
// super road, the rest on the event road), `extra` appended as one more
// line; `required` as its arguments. With `room` ("super" or "event") the
// tournament room's requests go on that road too.
inline int RunTournamentBodyCheck(CAllMessagesConnection const& connection, std::string const& required,
                                  std::string const& extra = "", std::string const& room = "")
{
    const std::filesystem::path log = UniqueTempPath("tournamentbodies", ".txt");
    {
        std::ofstream out(log);
        static char const digits[] = "0123456789abcdef";
        for (auto const& m : connection.sent) {
            const bool roomId = m.id == 175 || m.id == 299 || m.id == 54 || m.id == 57 || m.id == 58 || m.id == 80;
            if (m.id != 78 && m.id != 126 && m.id != 298 && !(roomId && !room.empty()))
                continue;
            std::string hex;
            for (std::uint8_t b : m.fields) {
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
            const bool super = roomId ? room == "super" : m.id == 126 || (m.id == 78 && !m.fields.empty() && m.fields[0] == 3);
            out << "  [testserver] [" << (super ? "super" : "event") << "] body " << m.id << ": "
                << (hex.empty() ? "-" : hex) << "\n";
        }
        if (!extra.empty())
            out << extra << "\n";
    }
    const std::string command = "/usr/bin/python3 '" +
                                (TestSourceDir() / "tools/testserver/walks/check_tournamentbodies.py").string() + "' '" +
                                log.string() + "' " + required + " >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    std::filesystem::remove(log);
    return rc;
}
