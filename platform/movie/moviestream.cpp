// The movie facility over libavformat, libavcodec, libswscale and
// libswresample, limited to the containers and decoders of the client's
// movie names.
#include "platform/movie/moviestream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The limit holds for each side on its own, and 4096 itself passes. A picture of 4096 x 4096 takes
// 64 MiB in the caller's pixel vector.
constexpr int kMaxSide = 4096;
constexpr int kIoBufferSize = 32768;
// A sound track longer than this is cut: intro movies last seconds.
constexpr int kMaxSoundSeconds = 600;

// Each set states its limits twice: the name lists go to libavformat as whitelists, and the id
// arrays are what FindStream picks streams by. A codec added to one must be added to the other.
// Spare array places hold AV_CODEC_ID_NONE.
struct SFilterSet {
    char const* formats;  // the demuxers allowed
    char const* codecs;   // the decoders allowed
    AVCodecID video[2];
    AVCodecID audio[3];
};

// The sets are function statics, so the pointer that SImpl keeps to one stays valid for as long as
// any movie is open.
SFilterSet const& FilterSet(EMovieFilters filters)
{
    static SFilterSet const mpeg{"mpeg", "mpeg1video,mp1,mp1float,mp2,mp2float,mp3,mp3float",
                                 {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_NONE},
                                 {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3}};
    static SFilterSet const avi{"avi", "msmpeg4v3,mp3,mp3float",
                                {AV_CODEC_ID_MSMPEG4V3, AV_CODEC_ID_NONE},
                                {AV_CODEC_ID_MP3, AV_CODEC_ID_NONE, AV_CODEC_ID_NONE}};
    // The comma in the format list matters: it is what makes SDemuxer::Open probe the content
    // instead of forcing a single demuxer.
    static SFilterSet const probed{"mpeg,avi", "mpeg1video,msmpeg4v3,mp1,mp1float,mp2,mp2float,mp3,mp3float",
                                   {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MSMPEG4V3},
                                   {AV_CODEC_ID_MP1, AV_CODEC_ID_MP2, AV_CODEC_ID_MP3}};
    switch (filters) {
    case EMovieFilters::kMpeg: return mpeg;
    case EMovieFilters::kAviMpeg4v3: return avi;
    default: return probed;
    }
}

template <size_t N>
bool Allowed(AVCodecID const (&ids)[N], AVCodecID id)
{
    // Without the first test, a stream of unknown codec would match the AV_CODEC_ID_NONE that pads
    // the short lists.
    return id != AV_CODEC_ID_NONE && std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Where the bytes come from: a file or memory the caller keeps.
struct SSource {
    std::string path;
    unsigned char const* data = nullptr;
    std::size_t size = 0;
};

// State behind the two IO callbacks. A non-null file selects the file branch; otherwise the reader
// walks a memory block it does not own. For memory, position stays within 0 to size, which keeps
// the subtraction in ReadBytes from wrapping.
struct SReader {
    std::FILE* file = nullptr;
    unsigned char const* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    ~SReader()
    {
        if (file)
            std::fclose(file);
    }
};

int ReadBytes(void* opaque, std::uint8_t* buffer, int size)
{
    auto& r = *static_cast<SReader*>(opaque);
    if (r.file) {
        size_t n = std::fread(buffer, 1, static_cast<size_t>(size), r.file);
        // libavformat expects AVERROR_EOF at the end, not 0. A read error that yields no bytes
        // ends the movie the same way.
        return n == 0 ? AVERROR_EOF : static_cast<int>(n);
    }
    size_t n = std::min(static_cast<size_t>(size), r.size - r.position);
    if (n == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, r.data + r.position, n);
    r.position += n;
    return static_cast<int>(n);
}

// Besides the stdio origins, libavformat passes AVSEEK_SIZE to ask for the total size, which must
// leave the position alone. Otherwise the new position is returned, or -1 when the seek is
// refused.
std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto& r = *static_cast<SReader*>(opaque);
    // AVSEEK_FORCE is a flag that can be or-ed into the origin; it is cleared so that the
    // comparisons below see the bare value.
    whence &= ~AVSEEK_FORCE;
    if (r.file) {
        if (whence == AVSEEK_SIZE) {
            // The size is found by going to the end, so the old position has to be put back: the
            // next read goes on from there.
            long here = std::ftell(r.file);
            std::fseek(r.file, 0, SEEK_END);
            long end = std::ftell(r.file);
            std::fseek(r.file, here, SEEK_SET);
            return end;
        }
        if (std::fseek(r.file, static_cast<long>(offset), whence) != 0)
            return -1;
        return std::ftell(r.file);
    }
    std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(r.position)
                        : whence == SEEK_END ? static_cast<std::int64_t>(r.size)
                                              : 0;
    if (whence == AVSEEK_SIZE)
        return static_cast<std::int64_t>(r.size);
    // A target equal to the size is allowed. With 100 bytes, SEEK_END and offset 0 give 100, and
    // the next read reports the end; 101 or -1 is refused and the position stays as it was.
    std::int64_t to = base + offset;
    if (to < 0 || to > static_cast<std::int64_t>(r.size))
        return -1;
    r.position = static_cast<size_t>(to);
    return to;
}

// One demuxer over one source, with its IO context.
struct SDemuxer {
    // The IO context holds the address of this member, so an SDemuxer must not be moved or copied
    // once Open has run.
    SReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    ~SDemuxer()
    {
        // The format context goes first because it reads through io. With custom IO it leaves io
        // to us, so both the buffer and the context are freed here. The buffer is taken from
        // io->buffer, since libavformat may have replaced the one Open allocated.
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // An empty path selects the memory source. A failure at any step returns false and leaves what
    // was built so far to the destructor.
    bool Open(SSource const& source, SFilterSet const& set)
    {
        // The libraries' own complaints about damaged movies go nowhere:
        // a movie that cannot be played is skipped, as the caller decides.
        static bool const quiet = [] {
            // The initialiser of a static runs once, so the environment is read at the first open
            // only.
            av_log_set_level(std::getenv("OB2_TRACE") ? AV_LOG_WARNING : AV_LOG_QUIET);
            return true;
        }();
        (void)quiet;
        if (!source.path.empty()) {
            reader.file = std::fopen(source.path.c_str(), "rb");
            if (!reader.file)
                return false;
        } else {
            reader.data = source.data;
            reader.size = source.size;
        }
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer)
            return false;
        io = avio_alloc_context(buffer, kIoBufferSize, 0, &reader, ReadBytes, nullptr, SeekBytes);
        if (!io) {
            // The buffer has no owner until the IO context exists, so this is the one failure that
            // must free it by hand.
            av_free(buffer);
            return false;
        }
        format = avformat_alloc_context();
        if (!format)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", set.formats, 0);
        av_dict_set(&options, "codec_whitelist", set.codecs, 0);
        // A set with one format names its demuxer outright: "avi" is forced and no probing takes
        // place. "mpeg,avi" leaves this null, and libavformat probes the content within the
        // whitelist.
        AVInputFormat const* forced = std::strchr(set.formats, ',') ? nullptr : av_find_input_format(set.formats);
        int rc = avformat_open_input(&format, nullptr, forced, &options);
        // The open leaves the entries it did not use in the dictionary, so it is freed on success
        // and failure alike.
        av_dict_free(&options);
        if (rc < 0)
            return false;  // the format context is freed by the failed open
        // Packets may have to be read before the codec parameters are known, so this must come
        // before FindStream looks at them.
        return avformat_find_stream_info(format, nullptr) >= 0;
    }

    // The first stream of `type` whose codec is in `ids`; -1 when none.
    template <size_t N>
    int FindStream(AVMediaType type, AVCodecID const (&ids)[N]) const
    {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVCodecParameters const* p = format->streams[i]->codecpar;
            if (p->codec_type == type && Allowed(ids, p->codec_id))
                return static_cast<int>(i);
        }
        return -1;
    }
};

// The caller owns the returned context. avcodec_free_context sets the pointer to null, so a failed
// open returns null as well.
AVCodecContext* OpenDecoder(AVStream const* stream)
{
    AVCodec const* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // One thread: playback is synchronous on the main thread.
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

} // namespace

EMovieFilters MovieFiltersForName(std::string_view name)
{
    // Only A to Z are folded, by arithmetic, so the result does not depend on the locale. A name
    // that holds both endings counts as ".mpg", which is tested first.
    std::string lower(name);
    for (auto& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.find(".mpg") != std::string::npos)
        return EMovieFilters::kMpeg;
    if (lower.find(".mp43") != std::string::npos)
        return EMovieFilters::kAviMpeg4v3;
    return EMovieFilters::kProbed;
}

// One open movie. The picture position lives in the demuxer and decoder, which Decode advances
// together. The source and set are kept after opening so that DecodeSound can open the same bytes
// a second time.
struct CMovieStream::SImpl {
    SSource source;
    SFilterSet const* set = nullptr;
    SDemuxer demuxer;
    int video = -1;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int width = 0, height = 0;
    double rate = 25;
    int frames = 0;
    bool draining = false;

    // This body runs before the demuxer member is destroyed. Each of these calls accepts null, so
    // a movie that failed halfway through Open is cleaned up the same way.
    ~SImpl()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }

    bool Open()
    {
        if (!demuxer.Open(source, *set))
            return false;
        video = demuxer.FindStream(AVMEDIA_TYPE_VIDEO, set->video);
        if (video < 0)
            return false;
        AVStream const* stream = demuxer.format->streams[video];
        width = stream->codecpar->width;
        height = stream->codecpar->height;
        // NextFrame sizes its output from these two values, so they are bounded here once and do
        // not change afterwards.
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
            return false;
        // The average rate is preferred, with the stream's base rate as the second choice. Only 1
        // to 120 is taken: 30000/1001 gives about 29.97, while 90000/1 is ignored and the rate
        // stays 25.
        AVRational r = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (r.num > 0 && r.den > 0 && av_q2d(r) >= 1 && av_q2d(r) <= 120)
            rate = av_q2d(r);
        decoder = OpenDecoder(stream);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return decoder && packet && frame;
    }

    // 1 with a frame in `frame`, 0 at the end, -1 on a decoding error.
    int Decode()
    {
        // Receiving comes before sending because one packet can give several frames or none. A new
        // packet is read only when the decoder asks for it with EAGAIN.
        for (;;) {
            int rc = avcodec_receive_frame(decoder, frame);
            if (rc == 0)
                return 1;
            if (rc == AVERROR_EOF)
                return 0;
            if (rc != AVERROR(EAGAIN))
                return -1;
            if (draining)
                return 0;
            rc = av_read_frame(demuxer.format, packet);
            if (rc == AVERROR_EOF) {
                draining = true;
                // A null packet tells the decoder that no more input follows. It then hands out
                // the frames it was holding back, and the loop goes on receiving until
                // AVERROR_EOF.
                if (avcodec_send_packet(decoder, nullptr) < 0)
                    return 0;
                continue;
            }
            if (rc < 0)
                return -1;
            if (packet->stream_index != video) {
                av_packet_unref(packet);
                continue;
            }
            rc = avcodec_send_packet(decoder, packet);
            // The decoder keeps its own reference to the data, so ours is dropped before the
            // result is looked at and the error return leaks nothing.
            av_packet_unref(packet);
            if (rc < 0 && rc != AVERROR(EAGAIN))
                return -1;
        }
    }
};

CMovieStream::CMovieStream(std::unique_ptr<SImpl> impl) : m_impl(std::move(impl)) {}
CMovieStream::~CMovieStream() = default;

std::unique_ptr<CMovieStream> CMovieStream::Open(std::string const& path, EMovieFilters filters)
{
    auto impl = std::make_unique<SImpl>();
    impl->source.path = path;
    impl->set = &FilterSet(filters);
    // An empty path is refused here because SDemuxer::Open would take it for a memory source.
    if (path.empty() || !impl->Open())
        return nullptr;
    return std::unique_ptr<CMovieStream>(new CMovieStream(std::move(impl)));
}

std::unique_ptr<CMovieStream> CMovieStream::OpenMemory(void const* data, std::size_t size, EMovieFilters filters)
{
    auto impl = std::make_unique<SImpl>();
    impl->source.data = static_cast<unsigned char const*>(data);
    // A null pointer counts as zero bytes whatever size says, so the first read reports the end
    // and the open fails.
    impl->source.size = data ? size : 0;
    impl->set = &FilterSet(filters);
    if (!impl->Open())
        return nullptr;
    return std::unique_ptr<CMovieStream>(new CMovieStream(std::move(impl)));
}

int CMovieStream::Width() const { return m_impl->width; }
int CMovieStream::Height() const { return m_impl->height; }
double CMovieStream::FrameRate() const { return m_impl->rate; }
int CMovieStream::FramesDecoded() const { return m_impl->frames; }

int CMovieStream::NextFrame(std::vector<std::uint32_t>& pixels)
{
    SImpl& m = *m_impl;
    int rc = m.Decode();
    // At the end or on a decoding error the caller's vector is left untouched and still holds the
    // last picture.
    if (rc <= 0)
        return rc;
    AVFrame const* f = m.frame;
    if (f->width <= 0 || f->height <= 0 || f->format < 0)
        return -1;
    // Pictures of another size than the stream's (a broken stream) are
    // scaled to the stream's size: the caller's surface keeps its size.
    m.scaler = sws_getCachedContext(m.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), m.width,
                                    m.height, AV_PIX_FMT_BGR0, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // The cached call keeps the scaler while sizes and format repeat and frees it when they
    // change, so the old pointer must be replaced by the result even when that is null.
    if (!m.scaler)
        return -1;
    pixels.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.height));
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    // The output is one packed plane without row padding: a width of 320 gives 1280 bytes a row.
    // The bytes B, G, R, 0 read as 0x00RRGGBB on a little-endian machine.
    int strides[4] = {m.width * 4, 0, 0, 0};
    if (sws_scale(m.scaler, f->data, f->linesize, 0, f->height, planes, strides) != m.height)
        return -1;
    ++m.frames;
    return 1;
}

// The second demuxer starts at the beginning of the source, so this works at any point of the
// picture playback. Once the decoder is opened there is no early return: errors clear ok, and the
// calls after the loop free everything.
bool CMovieStream::DecodeSound(int rate, std::vector<std::int16_t>& stereo)
{
    stereo.clear();
    if (rate < 8000 || rate > 192000)
        return false;
    SDemuxer demuxer;
    if (!demuxer.Open(m_impl->source, *m_impl->set))
        return false;
    int audio = demuxer.FindStream(AVMEDIA_TYPE_AUDIO, m_impl->set->audio);
    if (audio < 0)
        return false;
    AVCodecContext* decoder = OpenDecoder(demuxer.format->streams[audio]);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwrContext* resampler = nullptr;
    // What the resampler was made for: a broken stream can change its
    // layout, format or rate from one frame to the next, and a resampler
    // fed planes of another layout reads planes that are not there.
    AVChannelLayout inLayout {};
    int inFormat = -1, inRate = 0;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    // This counts single values, not pairs: 22050 Hz gives 22050 * 2 * 600 = 26,460,000. It is
    // even, so cutting there never splits a pair.
    size_t const maxSamples = static_cast<size_t>(rate) * 2 * kMaxSoundSeconds;
    bool ok = decoder && packet && frame;
    // Appends every frame the decoder has ready. True means the track is good so far, also when
    // the length limit is reached; false fails the whole track.
    auto drain = [&]() {
        for (;;) {
            int rc = avcodec_receive_frame(decoder, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0)
                return false;
            if (frame->nb_samples <= 0 || !frame->extended_data)
                continue;
            if (resampler && (frame->format != inFormat || frame->sample_rate != inRate ||
                              av_channel_layout_compare(&frame->ch_layout, &inLayout) != 0))
                swr_free(&resampler); // made again for the frame's own layout
            if (!resampler) {
                if (swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, rate, &frame->ch_layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                        nullptr) < 0 ||
                    swr_init(resampler) < 0)
                    return false;
                av_channel_layout_uninit(&inLayout);
                if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0)
                    return false;
                inFormat = frame->format;
                inRate = frame->sample_rate;
            }
            // This is an upper bound that counts samples still held in the resampler. The vector
            // is grown to it and then cut to the n pairs really written.
            int room = swr_get_out_samples(resampler, frame->nb_samples);
            if (room < 0)
                return false;
            size_t at = stereo.size();
            stereo.resize(at + static_cast<size_t>(room) * 2);
            // Taken after the resize, which can move the vector's storage.
            std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(stereo.data() + at)};
            int n = swr_convert(resampler, dst, room, const_cast<std::uint8_t const**>(frame->extended_data),
                                frame->nb_samples);
            if (n < 0)
                return false;
            stereo.resize(at + static_cast<size_t>(n) * 2);
            if (stereo.size() >= maxSamples) {
                stereo.resize(maxSamples);
                return true;
            }
        }
    };
    while (ok && stereo.size() < maxSamples) {
        int rc = av_read_frame(demuxer.format, packet);
        // At the end the decoder is flushed for its last frames. Any other read error just stops
        // here, and the sound decoded up to that point is kept.
        if (rc < 0) {
            if (rc == AVERROR_EOF && avcodec_send_packet(decoder, nullptr) >= 0)
                ok = drain();
            break;
        }
        if (packet->stream_index == audio) {
            // A damaged packet is dropped: the sound goes on after it.
            if (avcodec_send_packet(decoder, packet) >= 0)
                ok = drain();
        }
        av_packet_unref(packet);
    }
    swr_free(&resampler);
    av_channel_layout_uninit(&inLayout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    if (!ok)
        stereo.clear();
    return ok && !stereo.empty();
}

// Numbers are written byte by byte, low byte first, so the image is the same on any host. The
// header takes 44 bytes.
std::string MakeWaveImage(std::vector<std::int16_t> const& stereo, int rate)
{
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    std::uint32_t const bytes = static_cast<std::uint32_t>(stereo.size() * 2);
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. Two stereo pairs are 8
    // data bytes, so the field holds 44 and the image is 52 bytes long.
    put32(w, 36 + bytes);
    w += "WAVEfmt ";
    put32(w, 16);
    put16(w, 1);  // PCM
    put16(w, 2);
    put32(w, static_cast<std::uint32_t>(rate));
    // Bytes per second: a pair is 2 channels of 2 bytes, so 22050 Hz gives 88200. The pair size
    // and the 16 bits per sample follow.
    put32(w, static_cast<std::uint32_t>(rate) * 4);
    put16(w, 4);
    put16(w, 16);
    w += "data";
    put32(w, bytes);
    for (std::int16_t s : stereo)
        put16(w, static_cast<std::uint16_t>(s));
    return w;
}

} // namespace platform
