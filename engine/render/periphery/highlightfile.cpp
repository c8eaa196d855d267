// Saved-highlights files.
#include "engine/render/periphery/highlightfile.h"

#include "engine/platform/settings/settings.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/periphery/savedhighlight.h"
#include "engine/vectorui/flow/guiflow.h"

#include <cstdint>
#include <vector>

// Saves the match's highlights behind a world header and loads such a file back. Saving takes the
// header from the current world and the data from the highlight buffer. Loading checks everything
// before it touches the world, then hands the data to GuiSavedHighlightsBuffer. Both functions
// write failures through error, which must not be null. These asserts keep the file layer and the
// header writer agreed on size, magic and version.
static_assert(kGuiHighlightHeaderBytes == kSavedHighlightHeaderBytes);
static_assert(kGuiHighlightMagic == kSavedHighlightMagic && kGuiHighlightVersion == kSavedHighlightVersion);

bool HIGHLIGHT_saveFile(const char* name, std::string* error)
{
    HighlightBuffer const* buffer = HIGHLIGHTS_buffer();
    if (!buffer || buffer->Count() == 0) {
        *error = "no saved highlights in this match";
        return false;
    }
    std::string header(kSavedHighlightHeaderBytes, '\0');
    WV_writeSavedHighlight(reinterpret_cast<std::uint8_t*>(header.data()), header.size());
    std::vector<std::uint8_t> data;
    buffer->Serialize(&data);
    if (!name || !SaveHighlights(name, header, std::string(data.begin(), data.end()))) {
        *error = "cannot write the highlights file";
        return false;
    }
    return true;
}

bool HIGHLIGHT_loadFile(const char* name, std::string* error)
{
    Settings& s = Settings::Instance();
    // LoadHighlights already changes this setting when it succeeds, so a header refused afterwards
    // needs the old value put back.
    std::int32_t const before = s.GetInt("PLAYING_SAVED_HIGHLIGHTS");
    std::string header, data;
    // The file layer checks the size, magic and version (and on success
    // marks the saved highlights as playing); the header's own check then
    // refuses more people than the world holds.
    if (!name || !LoadHighlights(name, &header, &data)) {
        *error = std::string(kSavedHighlightRejected) + ": " + (name ? name : "(no name)");
        return false;
    }
    if (!WV_checkSavedHighlight(reinterpret_cast<std::uint8_t const*>(header.data()), header.size(), error)) {
        s.SetInt("PLAYING_SAVED_HIGHLIGHTS", before);
        return false;
    }
    s.SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
    WV_initFromSavedHighlight(reinterpret_cast<std::uint8_t const*>(header.data()), header.size());
    // Moved last, so a refused file leaves the earlier highlight data in place.
    GuiSavedHighlightsBuffer() = std::move(data);
    return true;
}
