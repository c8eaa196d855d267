#include "movie/decoders/mjpeg.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
// jerror.h after jpeglib.h: its ERREXIT macros need the structures.
#include <jerror.h>

#include "movie/codec/allocator.h"
#include "movie/codec/yv12.h"
#include "movie/core/format.h"

namespace jx {

namespace {

constexpr char kBufferName[] = "JPEG Decoder Internal Buffer";
constexpr char kPlanarRefused[] = "Output to YV12 is not supported for this JPEG.";

// libjpeg reports a fatal error by calling error_exit, which must not
// return; the default one ends the process. Ours reports the text and jumps
// back into DecodeToBuffer, which destroys the decompression.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void OutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ReportDecoderMessage(text);
}

[[noreturn]] void ExitToDecoder(j_common_ptr cinfo)
{
    OutputMessage(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// A source over one buffer. Running out of data is a fatal "Empty input
// file": libjpeg's own memory source would pad with an end marker and turn
// a cut-off image into a success.
void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EMPTY);
    return FALSE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EMPTY);
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

struct VideoRangeTables {
    std::uint8_t luma[256];
    std::uint8_t chroma[256];
    constexpr VideoRangeTables() : luma{}, chroma{}
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = MjpegLumaToVideo(static_cast<std::uint8_t>(i));
            chroma[i] = MjpegChromaToVideo(static_cast<std::uint8_t>(i));
        }
    }
};
constexpr VideoRangeTables kVideoRange;

void MapRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t count, const std::uint8_t* table)
{
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = table[in[i]];
}

// The functions below run between setjmp and a possible longjmp: they hold
// no object with a destructor, and their scratch memory is libjpeg's own
// image pool, freed with the decompression.

bool ReadArgb(jpeg_decompress_struct* cinfo, std::uint8_t* buffer, std::uint32_t width)
{
    // Blue, green, red, 255 per pixel, written by libjpeg straight into the
    // buffer. Images it cannot give as RGB (CMYK, YCCK) fail in
    // jpeg_start_decompress.
    cinfo->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4 || cinfo->output_width != width)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        JDIMENSION count = cinfo->output_height - first;
        if (count > 16)
            count = 16;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = buffer + (first + i) * rowBytes;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0)
            return false;
    }
    return true;
}

bool ReadPlanar(jpeg_decompress_struct* cinfo, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height)
{
    const jpeg_component_info* c = cinfo->comp_info;
    if (cinfo->jpeg_color_space != JCS_YCbCr || cinfo->num_components != 3 || c[0].h_samp_factor != 2 ||
        c[0].v_samp_factor != 2 || c[1].h_samp_factor != 1 || c[1].v_samp_factor != 1 || c[2].h_samp_factor != 1 ||
        c[2].v_samp_factor != 1) {
        ReportDecoderMessage(kPlanarRefused);
        return false;
    }
    // Raw component data: libjpeg hands out whole iMCU rows (16 luma rows,
    // 8 of each chroma plane) of whole blocks; the visible part is copied
    // out with the video-range mapping.
    cinfo->raw_data_out = TRUE;
    cinfo->out_color_space = JCS_YCbCr;
    jpeg_start_decompress(cinfo);
    const JDIMENSION lumaRows = static_cast<JDIMENSION>(c[0].v_samp_factor * DCTSIZE);
    JSAMPARRAY scratch[3];
    for (int i = 0; i < 3; ++i) {
        const JDIMENSION rows = static_cast<JDIMENSION>(c[i].v_samp_factor * DCTSIZE);
        scratch[i] = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 c[i].width_in_blocks * DCTSIZE, rows);
    }
    const std::uint32_t chromaWidth = width / 2;
    const std::uint32_t chromaHeight = height / 2;
    std::uint8_t* y = buffer;
    std::uint8_t* cb = buffer + static_cast<std::size_t>(width) * height;
    std::uint8_t* cr = cb + static_cast<std::size_t>(chromaWidth) * chromaHeight;
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        if (jpeg_read_raw_data(cinfo, scratch, lumaRows) == 0)
            return false;
        for (JDIMENSION r = 0; r < lumaRows && first + r < height; ++r)
            MapRow(scratch[0][r], y + static_cast<std::size_t>(first + r) * width, width, kVideoRange.luma);
        const JDIMENSION chromaFirst = first / 2;
        for (JDIMENSION r = 0; r < lumaRows / 2 && chromaFirst + r < chromaHeight; ++r) {
            const std::size_t at = static_cast<std::size_t>(chromaFirst + r) * chromaWidth;
            MapRow(scratch[1][r], cb + at, chromaWidth, kVideoRange.chroma);
            MapRow(scratch[2][r], cr + at, chromaWidth, kVideoRange.chroma);
        }
    }
    return true;
}

}  // namespace

VideoDecoder_Mjpeg::~VideoDecoder_Mjpeg()
{
    // Callers release first; a buffer still held would otherwise be lost.
    Release();
}

bool VideoDecoder_Mjpeg::Init(Allocator* allocator, std::uint32_t width, std::uint32_t height)
{
    Release();
    allocator_ = allocator;
    width_ = width;
    height_ = height;
    if (!allocator || width == 0 || height == 0)
        return false;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    std::uint64_t bytes;
    if (format_ == kFormatArgb) {
        bytes = pixels * 4;
    } else if (format_ == kFormatPlanar) {
        // The planar layout has no room for an odd column or row.
        if (width % 2 != 0 || height % 2 != 0)
            return false;
        bytes = pixels * 3 / 2;
    } else {
        return false;
    }
    if (bytes > 0xFFFFFFFFu)
        return false;
    buffer_ = static_cast<std::uint8_t*>(allocator->Alloc(static_cast<std::uint32_t>(bytes), kBufferName, 0, 32, 0));
    return buffer_ != nullptr;
}

void VideoDecoder_Mjpeg::Release()
{
    if (buffer_ && allocator_)
        allocator_->Free(buffer_, 0);
    buffer_ = nullptr;
    allocator_ = nullptr;
}

bool VideoDecoder_Mjpeg::DecodeToBuffer(const void* data, std::uint32_t size)
{
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager errors;
    jpeg_source_mgr source;
    std::memset(&source, 0, sizeof source);

    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ExitToDecoder;
    errors.pub.output_message = OutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Checks the library's version and structure size against ours.
    jpeg_create_decompress(&cinfo);
    source.next_input_byte = static_cast<const JOCTET*>(data);
    source.bytes_in_buffer = size;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    cinfo.src = &source;
    jpeg_read_header(&cinfo, TRUE);

    // Refused before anything is written: a larger image would overrun the
    // buffer, a smaller one leave stale rows.
    bool ok = cinfo.image_width == width_ && cinfo.image_height == height_;
    if (!ok) {
        char text[160];
        core::FormatString(text, sizeof text, "JPEG image is %ux%u, the decoder's frame %ux%u.",
                           static_cast<unsigned>(cinfo.image_width), static_cast<unsigned>(cinfo.image_height), width_,
                           height_);
        ReportDecoderMessage(text);
    } else if (format_ == kFormatArgb) {
        ok = ReadArgb(&cinfo, buffer_, width_);
    } else {
        ok = ReadPlanar(&cinfo, buffer_, width_, height_);
    }
    if (ok)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

bool VideoDecoder_Mjpeg::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp,
                                GetFrameCallback getFrame, void* context1, void* context2, void*)
{
    timestamp_ = timestamp;
    if (!buffer_ || !data || !DecodeToBuffer(data, size))
        return false;
    DecodedFrame* frame = getFrame ? getFrame(context1, context2) : nullptr;
    if (!frame)
        return true;
    const std::size_t lumaBytes = static_cast<std::size_t>(width_) * height_;
    if (format_ == kFormatArgb) {
        std::memcpy(frame->planes[0], buffer_, lumaBytes * 4);
    } else {
        CopyPlanesToFrame(buffer_, buffer_ + lumaBytes, buffer_ + lumaBytes * 5 / 4, width_, height_, width_, frame);
    }
    frame->ready = 1;
    frame->pending = 0;
    frame->timestamp = timestamp;
    return true;
}

namespace {

std::uint32_t MjpegObjectSize() { return sizeof(VideoDecoder_Mjpeg); }
bool MjpegMatches(std::uint32_t code) { return code == fourcc::kMotionJpeg; }
// Parameters: allocator, width, height, output format.
bool MjpegCreate(void* memory, const std::uintptr_t* p)
{
    auto* decoder = new (memory) VideoDecoder_Mjpeg(static_cast<std::uint32_t>(p[3]));
    decoder->Init(reinterpret_cast<Allocator*>(p[0]), static_cast<std::uint32_t>(p[1]),
                  static_cast<std::uint32_t>(p[2]));
    return true;
}

}  // namespace

const CodecRegistration kMjpegDecoderRegistration = {&MjpegObjectSize, &MjpegMatches, &MjpegCreate, nullptr};

}  // namespace jx
