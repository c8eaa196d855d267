// The look's data files read through the configuration's path templates.
#include "engine/render/lights/lookfiles.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/sys/print.h"
#include "engine/render/scene/intformat.h"

#include <cstring>

namespace GWLAB {

// Turns a path template from the configuration into a file path and reads that file whole into a
// string. LOOK_readTemplated joins both steps for integer values; for a text code,
// LOOK_formatCodePath builds the path and LOOK_readFile can then take it. Both formatters search
// the named group, or the global paths when the group is null or empty.
bool LOOK_formatPath(char* out, std::size_t size, char const* group, char const* key, std::int32_t const* values,
                     int count)
{
    Config& config = Config::Instance();
    ConfigPaths* paths = group && *group ? config.FindGroup(group) : config.GetGlobal();
    char const* pattern = paths ? paths->Find(key) : nullptr;
    if (!pattern) {
        if (size)
            out[0] = 0;
        return false;
    }
    return FormatIntPattern(out, size, pattern, values, count);
}

bool LOOK_formatCodePath(char* out, std::size_t size, char const* group, char const* key, char const* code)
{
    Config& config = Config::Instance();
    ConfigPaths* paths = group && *group ? config.FindGroup(group) : config.GetGlobal();
    char const* pattern = paths ? paths->Find(key) : nullptr;
    // Emptied first, so the refusals below leave an empty string and not an old path.
    if (size)
        out[0] = 0;
    if (!pattern || !code || size == 0)
        return false;
    std::string result;
    bool used = false;
    for (char const* p = pattern; *p; ++p) {
        if (*p != '%') {
            result += *p;
            continue;
        }
        // A pattern ending in a single % lands on the terminating zero here and is refused below,
        // before the loop could step past the end.
        ++p;
        if (*p == '%') {
            result += '%';
        } else if (*p == 's' && !used) {
            result += code;
            used = true;
        } else {
            PRINT_printf(PRINT_GRAPHICS, "path template \"%s\" of \"%s\" is not one text conversion; not used\n",
                         pattern, key);
            return false;
        }
    }
    // Equal length is refused too, since the terminating zero needs a byte.
    if (result.size() >= size)
        return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

bool LOOK_readFile(std::string& text, char const* path)
{
    char const* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), path);
    if (!resolved)
        return false;
    std::uint64_t size = 0;
    void* data = DATAFILE_read("SGSM", resolved, 0, &size, nullptr, 0, false, 0, 0);
    if (!data)
        return false;
    // Copies by length, because the data is freed next. On the failures above, text keeps its
    // earlier content.
    text.assign(static_cast<char const*>(data), static_cast<std::size_t>(size));
    SHELL_freeFile(data);
    return true;
}

bool LOOK_readTemplated(std::string& text, char const* group, char const* key, std::int32_t const* values,
                        int count)
{
    char path[260];
    return LOOK_formatPath(path, sizeof path, group, key, values, count) && LOOK_readFile(text, path);
}

}  // namespace GWLAB
