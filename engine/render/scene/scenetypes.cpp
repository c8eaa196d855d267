// Pattern formatting and parameter bookkeeping of the scene records.
#include "engine/render/scene/scenetypes.h"

#include "engine/platform/xml/config.h"
#include "engine/render/scene/intformat.h"
#include "engine/render/world/assetpath.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {

std::int32_t const g_sceneMinusOne = -1;
float const g_sceneMinusOneFloat = -1.0f;

void FormatPattern(std::vector<SceneParameter*> const& params, char const* pattern, std::size_t size, char* output)
{
    // The terminator goes in before any other exit, so a null pattern leaves an empty string in
    // the output and not its old contents.
    if (!output || size == 0)
        return;
    output[0] = 0;
    if (!pattern)
        return;
    if (params.empty()) {
        std::snprintf(output, size, "%s", pattern);
    } else {
        std::int32_t values[kMaxPatternValues] = {};
        int const n = static_cast<int>(params.size());
        // The copy stops at the end of the array, while n carries the full count to
        // FormatIntPattern. When that call fails, the output is not made an asset path.
        for (int i = 0; i < n && i < kMaxPatternValues; ++i)
            values[i] = *params[std::size_t(i)]->variable;
        if (!FormatIntPattern(output, size, pattern, values, n))
            return;
    }
    ResolveAssetPath(output, size);
}

// Values 3, -1 and 12 give the text "3_-1_12" before the path step. Parameters past
// kMaxPatternValues are left out, so lists that differ only there share a key.
std::uint32_t ParameterKey(std::vector<SceneParameter*> const& params)
{
    char text[64] = {};
    std::size_t const n = params.size() > std::size_t(kMaxPatternValues) ? std::size_t(kMaxPatternValues) : params.size();
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            s += '_';
        s += std::to_string(*params[i]->variable);
    }
    std::snprintf(text, sizeof text, "%s", s.c_str());
    ResolveAssetPath(text, sizeof text);
    return ConfigHash(text);
}

bool ParametersChanged(std::vector<SceneParameter*> const& params)
{
    // Reading does not update last, so a change keeps being reported until SnapshotParameters
    // takes the current values.
    for (SceneParameter const* p : params)
        if (*p->variable != p->last)
            return true;
    return false;
}

void SnapshotParameters(std::vector<SceneParameter*> const& params)
{
    for (SceneParameter* p : params)
        p->last = *p->variable;
}

}  // namespace GWLAB
