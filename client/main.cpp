// OB2Client: hands the command line over and runs the client's entry.
#include "client/core/app/clientapp.h"
#include "platform/cmdline/cmdline.h"
#include "platform/library/library.h"

namespace {
// What exists of the client's higher subsystems. The match bridge loads
// the engine by file name and binds its one export; a library that is
// missing or has no factory fails the start-up, as the engine's own
// refusal does.
class CProgramServices : public CClientServices {
public:
    bool InitMatchBridge(HINSTANCE) override
    {
        m_engine = LoadLibraryW(u"Orba_z");
        if (!m_engine)
            return false;
        using GetDakFactoryFn = void* (*)(unsigned version);
        auto getFactory = reinterpret_cast<GetDakFactoryFn>(GetProcAddress(m_engine, "GetDakFactory"));
        if (!getFactory || !getFactory(7)) {
            FreeLibrary(m_engine);
            m_engine = nullptr;
            return false;
        }
        return true;
    }
    void DeleteMatchBridge() override
    {
        if (m_engine)
            FreeLibrary(m_engine);
        m_engine = nullptr;
    }

private:
    HMODULE m_engine = nullptr;
};
} // namespace

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    static CProgramServices services;
    SetClientServices(&services);
    return WinMain(nullptr, nullptr, GetCommandLineW().c_str(), 1);
}
