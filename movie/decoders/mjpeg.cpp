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

// libjpeg's memory manager, replaced right after the decompression is
// created: every block libjpeg asks for from then on (its tables, sample
// rows, coefficient buffers, the whole-image arrays of progressive images)
// comes from the decoder's allocator and goes back to it with its pool.
// What the creation itself took (libjpeg's own manager and a few small
// records) stays with libjpeg's manager, which is chained behind ours.
// Whole-image arrays are held in memory: there is no backing store.
struct Block {
    Block* next;
};

// The rows of every array are kept 32-byte aligned, as libjpeg's own
// manager keeps them for its vector routines.
constexpr std::size_t kAlign = 32;
constexpr std::size_t kBlockHead = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;
constexpr const char kNoName[] = "";

struct AllocatorMemory {
    jpeg_memory_mgr pub;
    jpeg_memory_mgr* original;
    Allocator* allocator;
    Block* pools[JPOOL_NUMPOOLS];
    jvirt_sarray_ptr sarrays;
    jvirt_barray_ptr barrays;
};

AllocatorMemory* MemoryOf(j_common_ptr cinfo) { return reinterpret_cast<AllocatorMemory*>(cinfo->mem); }

void* TakeBlock(j_common_ptr cinfo, int pool, std::size_t size)
{
    AllocatorMemory* m = MemoryOf(cinfo);
    if (pool < 0 || pool >= JPOOL_NUMPOOLS)
        ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
    if (size > 0xFFFFFFFFu - kBlockHead)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    void* raw = m->allocator->Alloc(static_cast<std::uint32_t>(size + kBlockHead), kNoName, 1,
                                    static_cast<std::uint32_t>(kAlign), 0);
    if (!raw)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
    auto* b = static_cast<Block*>(raw);
    b->next = m->pools[pool];
    m->pools[pool] = b;
    return static_cast<std::uint8_t*>(raw) + kBlockHead;
}

void* AllocSmall(j_common_ptr cinfo, int pool, std::size_t size) { return TakeBlock(cinfo, pool, size); }

template <typename Row>
Row* AllocRows(j_common_ptr cinfo, int pool, std::size_t rowBytes, JDIMENSION rows)
{
    rowBytes = (rowBytes + kAlign - 1) / kAlign * kAlign;
    if (rows != 0 && rowBytes > (0xFFFFFFFFu - kAlign) / rows)
        ERREXIT(cinfo, JERR_WIDTH_OVERFLOW);
    auto* array = static_cast<Row*>(TakeBlock(cinfo, pool, sizeof(Row) * (rows ? rows : 1)));
    auto* data = static_cast<std::uint8_t*>(TakeBlock(cinfo, pool, rowBytes * rows));
    for (JDIMENSION r = 0; r < rows; ++r)
        array[r] = reinterpret_cast<Row>(data + r * rowBytes);
    return array;
}

JSAMPARRAY AllocSarray(j_common_ptr cinfo, int pool, JDIMENSION samples, JDIMENSION rows)
{
    return AllocRows<JSAMPROW>(cinfo, pool, static_cast<std::size_t>(samples) * sizeof(JSAMPLE), rows);
}

JBLOCKARRAY AllocBarray(j_common_ptr cinfo, int pool, JDIMENSION blocks, JDIMENSION rows)
{
    return AllocRows<JBLOCKROW>(cinfo, pool, static_cast<std::size_t>(blocks) * sizeof(JBLOCK), rows);
}

}  // namespace
}  // namespace jx

// Whole-image arrays, held in memory. (libjpeg leaves these records to the
// memory manager; its header only names them.)
struct jvirt_sarray_control {
    JSAMPARRAY rows;
    JDIMENSION height;
    JDIMENSION width;
    boolean preZero;
    jvirt_sarray_ptr next;
};
struct jvirt_barray_control {
    JBLOCKARRAY rows;
    JDIMENSION height;
    JDIMENSION width;
    boolean preZero;
    jvirt_barray_ptr next;
};

namespace jx {
namespace {

template <typename Control>
Control* RequestVirtual(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION width, JDIMENSION height,
                        Control*& list)
{
    if (pool != JPOOL_IMAGE)
        ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
    auto* c = static_cast<Control*>(TakeBlock(cinfo, pool, sizeof(Control)));
    c->rows = nullptr;
    c->height = height;
    c->width = width;
    c->preZero = preZero;
    c->next = list;
    list = c;
    return c;
}

jvirt_sarray_ptr RequestVirtSarray(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION samples,
                                   JDIMENSION rows, JDIMENSION)
{
    return RequestVirtual(cinfo, pool, preZero, samples, rows, MemoryOf(cinfo)->sarrays);
}

jvirt_barray_ptr RequestVirtBarray(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocks,
                                   JDIMENSION rows, JDIMENSION)
{
    return RequestVirtual(cinfo, pool, preZero, blocks, rows, MemoryOf(cinfo)->barrays);
}

void RealizeVirtArrays(j_common_ptr cinfo)
{
    AllocatorMemory* m = MemoryOf(cinfo);
    for (jvirt_sarray_ptr c = m->sarrays; c; c = c->next)
        if (!c->rows) {
            c->rows = AllocSarray(cinfo, JPOOL_IMAGE, c->width, c->height);
            // The rows are one block: the first row's start is the block's.
            if (c->preZero && c->height)
                std::memset(c->rows[0], 0, static_cast<std::size_t>(c->rows[c->height - 1] - c->rows[0]) +
                                               static_cast<std::size_t>(c->width) * sizeof(JSAMPLE));
        }
    for (jvirt_barray_ptr c = m->barrays; c; c = c->next)
        if (!c->rows) {
            c->rows = AllocBarray(cinfo, JPOOL_IMAGE, c->width, c->height);
            if (c->preZero && c->height)
                std::memset(c->rows[0], 0,
                            reinterpret_cast<std::uint8_t*>(c->rows[c->height - 1]) -
                                reinterpret_cast<std::uint8_t*>(c->rows[0]) +
                                static_cast<std::size_t>(c->width) * sizeof(JBLOCK));
        }
}

template <typename Control>
auto AccessVirtual(j_common_ptr cinfo, Control* c, JDIMENSION first, JDIMENSION count)
{
    if (!c->rows)
        ERREXIT(cinfo, JERR_VIRTUAL_BUG);
    if (first > c->height || count > c->height - first)
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    return c->rows + first;
}

JSAMPARRAY AccessVirtSarray(j_common_ptr cinfo, jvirt_sarray_ptr c, JDIMENSION first, JDIMENSION count, boolean)
{
    return AccessVirtual(cinfo, c, first, count);
}

JBLOCKARRAY AccessVirtBarray(j_common_ptr cinfo, jvirt_barray_ptr c, JDIMENSION first, JDIMENSION count, boolean)
{
    return AccessVirtual(cinfo, c, first, count);
}

void FreeOurPool(AllocatorMemory* m, int pool)
{
    for (Block* b = m->pools[pool]; b;) {
        Block* next = b->next;
        m->allocator->Free(b, 0);
        b = next;
    }
    m->pools[pool] = nullptr;
}

// libjpeg's own manager finds its state through cinfo->mem: it is put back
// there while it runs.
void FreePool(j_common_ptr cinfo, int pool)
{
    AllocatorMemory* m = MemoryOf(cinfo);
    if (pool < 0 || pool >= JPOOL_NUMPOOLS)
        ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
    if (pool == JPOOL_IMAGE)
        m->sarrays = nullptr, m->barrays = nullptr;
    FreeOurPool(m, pool);
    cinfo->mem = m->original;
    (*m->original->free_pool)(cinfo, pool);
    cinfo->mem = &m->pub;
}

void SelfDestruct(j_common_ptr cinfo)
{
    AllocatorMemory* m = MemoryOf(cinfo);
    for (int pool = JPOOL_NUMPOOLS - 1; pool >= JPOOL_PERMANENT; --pool)
        FreeOurPool(m, pool);
    jpeg_memory_mgr* original = m->original;
    Allocator* allocator = m->allocator;
    allocator->Free(m, 0);
    cinfo->mem = original;
    (*original->self_destruct)(cinfo);
}

// Puts the allocator's manager in front of libjpeg's own. Called right after
// jpeg_create_decompress, before anything else asks for memory.
void UseAllocator(j_common_ptr cinfo, Allocator* allocator)
{
    void* raw = allocator->Alloc(sizeof(AllocatorMemory), kNoName, 1, alignof(AllocatorMemory), 0);
    if (!raw)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 3);
    auto* m = static_cast<AllocatorMemory*>(raw);
    std::memset(m, 0, sizeof *m);
    m->original = cinfo->mem;
    m->allocator = allocator;
    m->pub.alloc_small = AllocSmall;
    m->pub.alloc_large = AllocSmall;
    m->pub.alloc_sarray = AllocSarray;
    m->pub.alloc_barray = AllocBarray;
    m->pub.request_virt_sarray = RequestVirtSarray;
    m->pub.request_virt_barray = RequestVirtBarray;
    m->pub.realize_virt_arrays = RealizeVirtArrays;
    m->pub.access_virt_sarray = AccessVirtSarray;
    m->pub.access_virt_barray = AccessVirtBarray;
    m->pub.free_pool = FreePool;
    m->pub.self_destruct = SelfDestruct;
    m->pub.max_memory_to_use = m->original->max_memory_to_use;
    m->pub.max_alloc_chunk = m->original->max_alloc_chunk;
    cinfo->mem = &m->pub;
}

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
    UseAllocator(reinterpret_cast<j_common_ptr>(&cinfo), allocator_);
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
