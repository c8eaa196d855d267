// The replay of a fuzz target in the ordinary build: every file of the
// folders (or the files) named on the command line goes to the target's
// entry once, in name order, so that a target that stops compiling, or
// crashes on an input it once found, fails the tests at no fuzzing cost.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Every target says when an input got past its reader's first check
// (platform/testing/fuzzreach.h); it fails its replay unless one does.
bool g_reached = false;
// Set once every input went through: a target that ends the process on
// the way (exit, or a return from main's caller) ends the fuzzer's run too.
bool g_finished = false;

std::vector<std::filesystem::path> InputsOf(std::filesystem::path const& where)
{
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (std::filesystem::is_directory(where, ec)) {
        for (auto const& e : std::filesystem::directory_iterator(where, ec))
            if (e.is_regular_file(ec))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
    } else if (std::filesystem::is_regular_file(where, ec)) {
        out.push_back(where);
    }
    return out;
}

} // namespace

extern "C" void OB2FuzzReached() { g_reached = true; }

int main(int argc, char** argv)
{
    std::atexit([] {
        if (g_finished)
            return;
        std::fprintf(stderr, "fuzzreplay: the target ended the process\n");
        std::fflush(stderr);
        std::_Exit(1);
    });
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        auto more = InputsOf(argv[i]);
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    // A target leaves the process as it found it: libFuzzer saves what it
    // finds in the folders it was given, often by names relative to the
    // current folder.
    std::error_code ec;
    auto const folder = std::filesystem::current_path(ec);
    auto moved = [&folder] {
        std::error_code now;
        if (std::filesystem::current_path(now) == folder && !now)
            return false;
        std::fprintf(stderr, "fuzzreplay: the target changed the current folder\n");
        return true;
    };
    std::uint8_t const none = 0;
    std::size_t reached = 0;
    // A target without seeds still runs once, on the empty input.
    if (inputs.empty()) {
        LLVMFuzzerTestOneInput(&none, 0);
        reached += g_reached;
        if (moved())
            return 1;
    }
    for (auto const& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail()) {
            std::fprintf(stderr, "fuzzreplay: cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "fuzzreplay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        // A heap copy of exactly the input's size, as the fuzzer hands it,
        // so that sanitizer builds see a read past its end.
        std::vector<std::uint8_t> exact(bytes);
        g_reached = false;
        LLVMFuzzerTestOneInput(exact.empty() ? &none : exact.data(), exact.size());
        if (g_reached)
            std::fprintf(stderr, "fuzzreplay:   reached the code under test\n");
        reached += g_reached;
        if (moved())
            return 1;
    }
    g_finished = true;
    std::printf("fuzzreplay: %zu inputs replayed\n", inputs.size());
    std::printf("fuzzreplay: %zu of them reached the code under test\n", reached);
    if (reached == 0) {
        std::fprintf(stderr, "fuzzreplay: no input reached the code under test: the target exercises nothing\n");
        return 1;
    }
    return 0;
}
