#pragma once
// Saving the last match's highlights as a movie from the evaluation page:
// the replay file must exist inside the replay folder, the file system
// that holds it must have 500 MiB free for the user, the user confirms,
// then the bridge replays the match (blocking) with music paused around it.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Tarn {
struct CParMatch;
}

constexpr std::uint64_t kMovieSaveFreeBytes = 524288000;

// The boxes' texts (through the string table).
constexpr char16_t kMovieNoHighlightsText[] = u"경기 주요장면이 없습니다.";
constexpr char16_t kMovieNoSpaceText[] =
    u"하드디스크 공간이 부족하여 동영상을 저장할 수 없습니다.\n(500Mbyte 이상의 공간이 필요합니다.)";
constexpr char16_t kMovieConfirmText[] = u"경기 주요장면을 동영상 파일로 저장하시겠습니까?";
constexpr char16_t kMovieSavedText[] = u"경기 주요장면이 저장되었습니다.\n%s";
constexpr char16_t kMovieFailedText[] = u"잘못된 파일입니다.";

enum class EMovieSave { NoHighlights, NoSpace, Cancelled, Saved, Failed };

// What the movie save reaches; the defaults use the file system, the
// message boxes of the lobby host, the sound manager and the bridge.
class IMovieSaveHost {
public:
    virtual ~IMovieSaveHost() = default;
    virtual std::filesystem::path ReplayFolder();
    virtual bool IsRegularFile(std::filesystem::path const& path);
    // Bytes free for the user on the file system that holds `path`; 0 when
    // it cannot be told.
    virtual std::uint64_t FreeBytes(std::filesystem::path const& path);
    // A box with OK (kind 1) or OK and Cancel (kind 3); true for OK.
    virtual bool Box(std::u16string const& text, int kind);
    // Pauses the music when it plays; true when it did (only then is it
    // resumed after the replay).
    virtual bool PauseMusic();
    virtual void ResumeMusic();
    // The bridge's blocking replay run; its status word.
    virtual int Replay();
};

// The whole save; `match` null when the bridge holds no record.
EMovieSave SaveHighlightsMovie(IMovieSaveHost& host, Tarn::CParMatch const* match);
