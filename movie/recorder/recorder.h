#pragma once
// The recorder behind the library's four exports: one recording at a time,
// an AVI file with VP6 video and, once audio was given, 16-bit PCM audio.
//
// An error reported by a codec (a frame of the wrong size, a frame size the
// encoder cannot code) or by the recorder itself (a file that cannot be
// opened or written, bad arguments) prints its message to standard output
// and ends the recording: the file is finished with what was recorded before
// the error and everything is released. The call that met the error returns
// non-zero, and so does every later call up to and including Shutdown; the
// host process keeps running.
#include <cstdint>
#include <cstdio>

namespace jx {
class TrackingAllocator;
class MovieEncoder_Avi;
class AudioEncoder_Pcm;
namespace vp6 {
class VideoEncoder_Vp6;
}
}  // namespace jx

namespace jx::recorder {

// Where a write of the movie writer starts: mode 1 at `offset` from the
// start, 2 at `offset` from the end, 3 `offset` on from `position`, any
// other mode at `position`.
std::int64_t WritePosition(int mode, std::int64_t offset, std::int64_t position, std::int64_t end);

// The user data of the writer's write callback.
struct FileSinkState {
    std::int32_t busy;  // while 0 the writer's stopwatch is paused around each file write
    MovieEncoder_Avi* writer;
    std::FILE* file;
    std::int64_t position;
    std::int64_t largest;  // the file's size
    bool writeFailed;
};

class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // False when the recording could not be opened (its message printed).
    bool Open(int width, int height, const char* path, int dataRate, float frameRate, float quality, int speed);
    // False when the recording failed during this call.
    bool AddFrame(const void* pixels, int width, int height, int pitchInPixels);
    bool AddAudio(const short* samples, int channels, int count, int sampleRate);
    // Finishes the file and releases everything in the teardown order.
    void Close();

    bool Failed() const { return failed_; }
    void Fail(const char* text);

    vp6::VideoEncoder_Vp6* Video() const { return video_; }
    MovieEncoder_Avi* Writer() const { return writer_; }
    AudioEncoder_Pcm* Audio() const { return audio_; }

    static void ErrorCallback(const char* text, void* user);
    static int WriteCallback(const void* data, int size, int offset, int mode, void* user);

private:
    // Fails the recording when a file write went wrong.
    void CheckWrites();

    MovieEncoder_Avi* writer_ = nullptr;
    vp6::VideoEncoder_Vp6* video_ = nullptr;
    AudioEncoder_Pcm* audio_ = nullptr;
    TrackingAllocator* vp6Allocator_;
    TrackingAllocator* classesAllocator_;
    TrackingAllocator* videoAllocator_;
    TrackingAllocator* audioAllocator_;
    TrackingAllocator* movieAllocator_;
    TrackingAllocator* clientAllocator_;
    std::FILE* file_ = nullptr;
    FileSinkState sink_{};
    int width_ = 0;
    int height_ = 0;
    bool videoPrepared_ = false;
    bool failed_ = false;
    bool closed_ = false;
};

// What the exports do. Results: 0 on success; non-zero when the recording
// failed (in this call or earlier, until Shutdown). With no recording open
// the frame, audio and shutdown calls do nothing and return 0.
int Initialize(int width, int height, const char* path, int dataRate, float frameRate, float quality, int speed);
int AddFrameData(const void* pixels, int width, int height, int pitchInPixels);
int AddAudioSamples(const short* samples, int channels, int count, int sampleRate);
int Shutdown();

// The open recording, or null.
Recorder* Current();

}  // namespace jx::recorder
