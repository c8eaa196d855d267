// A fuzz target made to pass or to fail the replay's own checks, as the
// environment's OB2_FUZZREPLAY_FIXTURE says: "reach" reaches the code under
// test, "none" never does, "move" reaches it and changes the current folder,
// "exit" reaches it and ends the process.
#include "platform/testing/fuzzreach.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const*, std::size_t)
{
    char const* mode = std::getenv("OB2_FUZZREPLAY_FIXTURE");
    if (!mode || std::strcmp(mode, "none") == 0)
        return 0;
    FuzzReached();
    if (std::strcmp(mode, "exit") == 0)
        std::exit(0);
    if (std::strcmp(mode, "move") == 0)
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    return 0;
}
