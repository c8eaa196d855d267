// The highlights movie save.
#include "client/screens/results/moviesave.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/soundman.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/results/resultpane.h"
#include "engine/interface/parmatch.h"
#include "engine/platform/data/shellpaths.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cstring>

namespace {

// Saves the last match's highlights as a movie by playing their replay. SaveHighlightsMovie makes
// the decisions and reaches folders, disk, message boxes, music and the replay only through the
// host it is given. It checks the paths first, then the free space, then asks the user, and each
// refusal returns before the music is touched.
std::string MovieSaveText(char const* s, std::size_t n) { return std::string(s, strnlen(s, n)); }

std::u16string MovieSaveFormat(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

}  // namespace

std::filesystem::path IMovieSaveHost::ReplayFolder()
{
    // The engine saves the highlights under its own save folder (the
    // product's folder in the user's documents), at the record's relative
    // name: that folder holds them.
    char16_t docs[260] = {};
    if (!SHGetSpecialFolderPathW(nullptr, docs, CSIDL_PERSONAL, FALSE))
        return {};
    return std::filesystem::path(platform::Utf16ToUtf8(docs)) / SHELL_PRODUCT_TITLE;
}

bool IMovieSaveHost::IsRegularFile(std::filesystem::path const& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a file does not count as one. An error
    // gives false instead of an exception.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

std::uint64_t IMovieSaveHost::FreeBytes(std::filesystem::path const& path)
{
    // The question is put to the file's folder, because the call expects a directory.
    const std::u16string folder = platform::Utf8ToUtf16(path.parent_path().string());
    ULARGE_INTEGER available {}, total {}, free {};
    if (!GetDiskFreeSpaceExW(reinterpret_cast<LPCWSTR>(folder.c_str()), &available, &total, &free))
        return 0;
    // This is the amount the current user may still use, which a quota can make smaller than the
    // disk's free space. A failed query gives 0 and so counts as no space.
    return available.QuadPart;
}

bool IMovieSaveHost::Box(std::u16string const& text, int kind) { return LobbyHost().ShowMessage(text, kind); }

bool IMovieSaveHost::PauseMusic()
{
    CSoundMan* s = CSoundMan::Published();
    // True is returned only when music was really stopped here, so the caller knows whether to
    // start it again.
    if (!s || !s->IsMusicPlaying())
        return false;
    s->PauseMusic();
    return true;
}

void IMovieSaveHost::ResumeMusic()
{
    if (CSoundMan* s = CSoundMan::Published())
        s->ResumeMusic();
}

int IMovieSaveHost::Replay()
{
    CGWCSystem* bridge = CGWCSystem::GetInstance();
    // Without the bridge the result is 7, and anything but 0 counts as a failed replay.
    return bridge ? bridge->ReplayLastMatch() : 7;
}

EMovieSave SaveHighlightsMovie(IMovieSaveHost& host, Tarn::CParMatch const* match)
{
    std::string replay, movie;
    // Without a match both paths stay empty, which ends in the no-highlights message.
    if (match) {
        replay = MovieSaveText(match->mGameSettings.replayFilePath, sizeof match->mGameSettings.replayFilePath);
        movie = MovieSaveText(match->mGameSettings.movieFilePath, sizeof match->mGameSettings.movieFilePath);
    }
    std::replace(replay.begin(), replay.end(), '\\', '/');
    // Copied before the separators change, so the user later sees the path as the record wrote it.
    const std::string movieShown = movie;
    std::replace(movie.begin(), movie.end(), '\\', '/');
    // The paths come from the match record: both stay inside the replay
    // folder before anything is measured or run.
    std::error_code ec;
    // The folder is resolved before the comparison. An error lands in ec and makes the paths count
    // as outside.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(host.ReplayFolder(), ec);
    // The movie path may be empty, but the replay path gets no such exception.
    const bool confined = !ec && ResultPathInside(folder, replay) && (movie.empty() || ResultPathInside(folder, movie));
    const std::filesystem::path path = std::filesystem::path(replay).is_absolute() ? std::filesystem::path(replay)
                                                                                 : folder / replay;
    if (!confined || !host.IsRegularFile(path)) {
        // The user gets the same message in both cases; only the log tells a path outside the
        // folder from a missing file.
        if (!replay.empty() && !confined)
            LogInfo("[SaveHighlightsMovie] replay or movie path outside the replay folder");
        host.Box(MovieSaveFormat(FormatLocalized(kMovieNoHighlightsText)), 1);
        return EMovieSave::NoHighlights;
    }
    // Exactly the minimum is still enough.
    if (host.FreeBytes(path) < kMovieSaveFreeBytes) {
        host.Box(MovieSaveFormat(FormatLocalized(kMovieNoSpaceText)),
                 1);
        return EMovieSave::NoSpace;
    }
    if (!host.Box(MovieSaveFormat(FormatLocalized(kMovieConfirmText)), 3))
        return EMovieSave::Cancelled;
    // Paused only after the user has agreed, so a cancelled save never interrupts the music.
    const bool paused = host.PauseMusic();
    const int status = host.Replay();
    LogInfo("[SaveHighlightsMovie] the highlights replay ended with status %d", status);
    EMovieSave outcome;
    if (status == 0) {
        host.Box(MovieSaveFormat(FormatLocalized(kMovieSavedText,
                                                 platform::Utf8ToUtf16(movieShown).c_str())),
                 1);
        outcome = EMovieSave::Saved;
    } else {
        host.Box(MovieSaveFormat(FormatLocalized(kMovieFailedText)), 1);
        outcome = EMovieSave::Failed;
    }
    // Resumed after the result box, and only if it was paused here; music that was silent before
    // stays silent.
    if (paused)
        host.ResumeMusic();
    return outcome;
}
