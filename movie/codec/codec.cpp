/*
 * Implements what the audio codecs share: encoder callbacks, rates derived from the sample format,
 * and how a decoder takes chunks from its stream and gives them back. It also keeps one
 * process-wide message sink, guarded by a mutex.
 */
#include "movie/codec/codec.h"

#include <mutex>

#include "movie/codec/allocator.h"

namespace jx {

void AudioEncoder::SetErrorCallback(ErrorCallback callback, void* user)
{
    errorCallback_ = callback;
    errorUser_ = user;
}

void AudioEncoder::SetDataCallback(AudioDataCallback callback, void* user)
{
    dataCallback_ = callback;
    dataUser_ = user;
}

std::uint32_t AudioEncoder::GetBitRate() { return GetBitsPerSample() * channels_ * sampleRate_; }

// Bytes per sample frame: 16 bits in stereo give 4.
std::uint32_t AudioEncoder::GetBlockSize() { return GetBitsPerSample() * channels_ / 8; }

int AudioEncoder::ReportError(const char* text)
{
    if (!errorCallback_)
        return 0;
    errorCallback_(text, errorUser_);
    return 0;
}

AudioDecoder::AudioDecoder() { mutex_.Create(nullptr, true); }

AudioDecoder::~AudioDecoder() { mutex_.Destroy(); }

// A later call leaves the current stream in place and records just the id; TakeNextChunk makes the
// switch.
void AudioDecoder::AttachInput(ChunkStream* stream, std::uint32_t streamId)
{
    if (!stream_) {
        stream_ = stream;
        streamId_ = streamId;
        return;
    }
    mutex_.Lock();
    waitingId_ = streamId;
    mutex_.Unlock();
}

// Overwrites the chunk in hand without returning it, so call ReturnCurrentChunk first. The chunk
// stays null when the stream is at an id that is neither current nor waiting.
void AudioDecoder::TakeNextChunk()
{
    chunk_ = nullptr;
    offset_ = 0;
    if (!stream_)
        return;
    const std::uint32_t current = stream_->CurrentStreamId();
    if (current == streamId_) {
        chunk_ = stream_->TakeChunk();
        return;
    }
    mutex_.Lock();
    // Zero means no switch is pending. Reading 3 with 5 waiting, a stream at 5 makes 5 the current
    // id and clears the waiting one.
    if (waitingId_ != 0 && current == waitingId_) {
        streamId_ = waitingId_;
        waitingId_ = 0;
        chunk_ = stream_->TakeChunk();
    }
    mutex_.Unlock();
}

void AudioDecoder::FreeBlock(const void* block) { allocator_->Free(const_cast<void*>(block), 0); }

void AudioDecoder::ReturnCurrentChunk()
{
    if (chunk_ && stream_)
        stream_->ReturnChunk(chunk_);
    chunk_ = nullptr;
}

namespace {
std::mutex gMessageMutex;
ErrorCallback gMessageSink = nullptr;
void* gMessageUser = nullptr;
}  // namespace

void SetDecoderMessageSink(ErrorCallback sink, void* user)
{
    std::lock_guard<std::mutex> lock(gMessageMutex);
    gMessageSink = sink;
    gMessageUser = user;
}

void ReportDecoderMessage(const char* text)
{
    // Held while the sink runs, so a sink being replaced is never called
    // after SetDecoderMessageSink returns.
    std::lock_guard<std::mutex> lock(gMessageMutex);
    if (gMessageSink)
        gMessageSink(text, gMessageUser);
}

}  // namespace jx
