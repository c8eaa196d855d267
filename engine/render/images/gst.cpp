// The GST block-palette encoder, decoder and split quantiser.
#include "engine/render/images/gst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/bridge/support/support.h"
#include "engine/platform/shape/quant.h"

namespace GW::Gst {

namespace {

// Turns 32-bit images into a small palette plus a level, which holds one base index per block
// followed by packed per-pixel selectors, and turns such levels back into palette indices. The
// encoder groups blocks with MedianCut over six features, runs MedianCut again over the pixels of
// each group to get a colour ramp, refines the groups and then writes the result. ParamsOf,
// LevelBytes and the two tile address functions fix the layout for both directions, so a change
// there affects encoder and decoder together. Static construction hands the entry points to
// QUANT_install.
Allocator::IAllocator* g_allocator = nullptr;

// Working buffers come from the allocator the platform handed over (the C
// heap until it has).
template <class T>
struct WorkAllocator {
  using value_type = T;
  WorkAllocator() = default;
  template <class U>
  WorkAllocator(const WorkAllocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = g_allocator ? g_allocator->Alloc(n * sizeof(T), nullptr) : std::malloc(n * sizeof(T));
    // Failure surfaces as std::bad_alloc, as a standard container expects, and nothing below
    // catches it.
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  // The choice between Free and free is made by the current g_allocator, not by the one that
  // supplied the block.
  void deallocate(T* p, std::size_t) {
    if (g_allocator)
      g_allocator->Free(p);
    else
      std::free(p);
  }
  // The allocator has no state of its own, so containers may take over each other's buffers when
  // moved or swapped.
  template <class U>
  bool operator==(const WorkAllocator<U>&) const { return true; }
};
template <class T>
using Work = std::vector<T, WorkAllocator<T>>;

// d² for d in -256..255 at index d + 256.
const int* Squares() {
  // Two bytes differ by -255 to 255, so any channel difference finds its entry.
  static int table[512];
  static bool made = false;
  if (!made) {
    for (int d = -256; d < 256; ++d) table[d + 256] = d * d;
    made = true;
  }
  return table;
}

// Rounds up to a multiple of 16: 17 becomes 32, while 0 and 16 stay.
std::size_t Round16(std::size_t v) { return (v + 15) & ~std::size_t(15); }

// Sums the squared channel differences without weights. The table pointer is moved to its middle
// so that negative differences index it directly. The largest sum, 4 × 65025, fits easily in an
// int.
int Distance(std::uint32_t a, std::uint32_t b, bool alpha) {
  const int* sq = Squares() + 256;
  int d = sq[int(a & 255) - int(b & 255)] + sq[int(a >> 8 & 255) - int(b >> 8 & 255)] +
          sq[int(a >> 16 & 255) - int(b >> 16 & 255)];
  if (alpha) d += sq[int(a >> 24) - int(b >> 24)];
  return d;
}

// The ramp colour nearest to a pixel, the later colour winning ties.
int Nearest(std::uint32_t p, const std::uint32_t* ramp, int size, bool alpha, int* distance) {
  int best = 0, bestD = Distance(p, ramp[0], alpha);
  for (int i = 1; i < size; ++i) {
    int d = Distance(p, ramp[i], alpha);
    if (d <= bestD) best = i, bestD = d;
  }
  if (distance) *distance = bestD;
  return best;
}

// A view of the caller's pixels, which must outlive it. Coordinates are not checked, and the pitch
// counts pixels where the public entry takes bytes.
struct Image {
  const std::uint32_t* pixels;
  int pitch;  // in pixels
  int width, height;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * pitch + x]; }
};

// A group of blocks sharing one ramp. Worst starts at -1 so that even a block with error 0 is
// recorded as worstBlock; a worstBlock of -1 means there is none to split off.
struct Cluster {
  int size = 0;
  std::uint32_t ramp[4] = {};
  std::uint32_t saved[4] = {};
  int blocks = 0;
  long long error = 0, worst = -1;
  int worstBlock = -1;
};

// Where the tile order keeps the byte of the block whose top-left pixel is
// (x, y), and the bit address of pixel (x, y)'s selector.
std::size_t TileBlockByte(int x, int y, int blockWidth, int blockHeight, int blocksPerRow) {
  // Removes bit 1 and closes the gap: 6 becomes 2 and 5 becomes 3.
  auto fold = [](int v) { return ((v >> 1) & ~1) | (v & 1); };
  // Keeps the low three bits of x, drops bit 3 and moves the higher bits down by one. Bit 2 is
  // flipped when bits 1 and 2 of y differ.
  int c = ((((2 * y ^ y) & ~3) ^ x) & 7) + ((x >> 1) & ~7);
  // The dropped bits, bit 3 of x and bit 1 of y, return as the low two bits of the address. With 4
  // × 2 blocks and 8 blocks a row, the block at (8, 0) gets byte 2 and the one at (0, 2) gets byte
  // 5.
  return std::size_t(4 * ((c / blockWidth) + (fold(y) / blockHeight * blocksPerRow) / 2) + ((x >> 2) & 2) +
                     ((y >> 1) & 1));
}

std::size_t TileSelectorBit(int x, int y, int width, int selectorBits) {
  auto fold = [](int v) { return ((v >> 1) & ~1) | (v & 1); };
  int c = ((((2 * y ^ y) & ~3) ^ x) & 7) + ((x >> 1) & ~7);
  // The coordinates are folded a second time, because selectors lie one level deeper than block
  // bytes: each step multiplies the address by four and puts the bits it dropped into the low two
  // places.
  int y1 = fold(y), y2 = fold(y1);
  long t0 = long(y2) * width / 4 + ((((2 * y1 ^ y1) & ~3) ^ c) & 7) + ((c >> 1) & ~7);
  long t1 = 4 * t0 + ((c >> 2) & 2) + ((y1 >> 1) & 1);
  long t = 4 * t1 + ((x >> 2) & 2) + ((y >> 1) & 1);
  // With width 32 and 2-bit selectors, pixel (0, 2) gives c = 4, t0 = 4, t1 = 16 and t = 65, hence
  // bit 130.
  return std::size_t(t) * std::size_t(selectorBits);
}

}  // namespace

// For types 8 to 15 the low two bits give the block width as a power of two, and bit 2 chooses two
// selector bits over one. Type 13 gives 2 × 2 blocks, 2 bits and 4 colours; types outside the
// range get the same values as 14.
TypeParams ParamsOf(int type) {
  if (type < 8 || type > 15) return {4, 2, 2, 4};
  int sb = (type & 4) ? 2 : 1;
  return {1 << (type & 3), 2, sb, 1 << sb};
}

// Besides whole blocks, the selectors must fill whole bytes: type 8 uses one bit a pixel, so 4 × 2
// fits but 2 × 2 does not. The product is taken in 64 bits so that large sizes do not overflow an
// int.
bool SizeFits(int type, int width, int height) {
  TypeParams p = ParamsOf(type);
  return width > 0 && height > 0 && width % p.blockWidth == 0 && height % p.blockHeight == 0 &&
         (std::int64_t(width) * height * p.selectorBits) % 8 == 0;
}

// Block bytes, padded to 16, come before the selectors. Type 14 at 32 × 32 has 128 blocks and 1024
// selectors of 2 bits: 128 + 256 = 384 bytes.
std::size_t LevelBytes(int type, int width, int height) {
  TypeParams p = ParamsOf(type);
  std::size_t pixels = std::size_t(width) * height;
  return Round16(pixels / std::size_t(p.blockWidth * p.blockHeight)) + pixels * std::size_t(p.selectorBits) / 8;
}

void GstSetAllocator(Allocator::IAllocator* allocator) { g_allocator = allocator; }

// Repeatedly splits the box with the largest error and returns how many boxes exist, which may be
// fewer than wanted. On entry perm must list the record numbers; on return each box owns a
// contiguous range of it. The records do not move. There must be room for wanted boxes, and at
// most 6 channels.
int MedianCut(const std::uint8_t* records, int* perm, int stride, int count, int channels, Box* boxes, int wanted) {
  if (count <= 0 || wanted <= 0) return 0;
  auto value = [&](int record, int c) { return double(records[std::size_t(record) * stride + c]); };
  auto stats = [&](Box& b) {
    double sum[6] = {}, sq = 0;
    for (int i = b.first; i < b.first + b.count; ++i)
      for (int c = 0; c < channels; ++c) {
        double v = value(perm[i], c);
        sum[c] += v;
        sq += v * v;
      }
    double s2 = 0;
    for (int c = 0; c < channels; ++c) {
      b.mean[c] = std::floor(sum[c] / b.count + 0.5);
      s2 += sum[c] * sum[c];
    }
    // This is the total squared deviation from the exact mean, not the rounded one. For the values
    // 10 and 20 it is 500 - 900 / 2 = 50.
    b.error = sq - s2 / b.count;
    // Removes rounding residue, so that a box of identical records counts as finished.
    if (b.error < 1e-9) b.error = 0;
  };
  int made = 1;
  boxes[0].first = 0;
  boxes[0].count = count;
  stats(boxes[0]);
  while (made < wanted) {
    int pick = 0;
    for (int i = 1; i < made; ++i)
      if (boxes[i].error > boxes[pick].error) pick = i;
    Box& b = boxes[pick];
    // The picked box has the largest error, so if it is 0 no box is worth splitting.
    if (b.error <= 0 || b.count < 2) break;
    // The principal axis: power iteration from the widest channel.
    double mean[6] = {}, cov[6][6] = {}, lo[6], hi[6];
    for (int c = 0; c < channels; ++c) lo[c] = 1e9, hi[c] = -1e9;
    for (int i = b.first; i < b.first + b.count; ++i)
      for (int c = 0; c < channels; ++c) {
        double v = value(perm[i], c);
        mean[c] += v;
        lo[c] = std::min(lo[c], v);
        hi[c] = std::max(hi[c], v);
      }
    for (int c = 0; c < channels; ++c) mean[c] /= b.count;
    for (int i = b.first; i < b.first + b.count; ++i)
      for (int r = 0; r < channels; ++r)
        for (int c = 0; c < channels; ++c) cov[r][c] += (value(perm[i], r) - mean[r]) * (value(perm[i], c) - mean[c]);
    int widest = 0;
    for (int c = 1; c < channels; ++c)
      if (hi[c] - lo[c] > hi[widest] - lo[widest]) widest = c;
    double axis[6] = {};
    axis[widest] = 1;
    // Each multiplication by the covariance turns the axis further towards the direction of
    // greatest spread. If the product vanishes, the axis reached so far is kept.
    for (int it = 0; it < 20; ++it) {
      double next[6] = {}, norm = 0;
      for (int r = 0; r < channels; ++r) {
        for (int c = 0; c < channels; ++c) next[r] += cov[r][c] * axis[c];
        norm += next[r] * next[r];
      }
      if (norm <= 0) break;
      norm = std::sqrt(norm);
      for (int r = 0; r < channels; ++r) axis[r] = next[r] / norm;
    }
    // Projections onto 64 bins between the projections of the box's two
    // extreme corners (each channel's minimum or maximum, by the sign of
    // the axis there).
    double pmin = 0, pmax = 0;
    for (int c = 0; c < channels; ++c) {
      pmin += (axis[c] >= 0 ? lo[c] : hi[c]) * axis[c];
      pmax += (axis[c] >= 0 ? hi[c] : lo[c]) * axis[c];
    }
    if (pmax - pmin <= 1e-9) break;  // no spread: nothing can be split
    Work<double> proj(static_cast<std::size_t>(b.count));
    for (int i = 0; i < b.count; ++i) {
      double p = 0;
      for (int c = 0; c < channels; ++c) p += value(perm[b.first + i], c) * axis[c];
      proj[std::size_t(i)] = p;
    }
    int binCount[64] = {};
    double binSum[64][6] = {};
    Work<int> bin(static_cast<std::size_t>(b.count));
    for (int i = 0; i < b.count; ++i) {
      // Rounds to the nearest bin, with pmin in bin 0 and pmax in bin 63; the clamp catches
      // floating-point overshoot at the ends.
      int k = int(std::floor((proj[std::size_t(i)] - pmin) / (pmax - pmin) * 63 + 0.5));
      k = std::clamp(k, 0, 63);
      bin[std::size_t(i)] = k;
      ++binCount[k];
      for (int c = 0; c < channels; ++c) binSum[k][c] += value(perm[b.first + i], c);
    }
    double total[6] = {};
    for (int k = 0; k < 64; ++k)
      for (int c = 0; c < channels; ++c) total[c] += binSum[k][c];
    double left[6] = {}, best = -1;
    int leftCount = 0, split = -1;
    for (int k = 0; k < 63; ++k) {
      leftCount += binCount[k];
      for (int c = 0; c < channels; ++c) left[c] += binSum[k][c];
      // A split with nothing on one side would create an empty box, and stats divides by the
      // count.
      if (leftCount == 0 || leftCount == b.count) continue;
      double l2 = 0, r2 = 0;
      for (int c = 0; c < channels; ++c) {
        l2 += left[c] * left[c];
        r2 += (total[c] - left[c]) * (total[c] - left[c]);
      }
      // The sum of squares is the same for every split, so the largest score means the least
      // remaining error. For 10, 12, 20, cutting after 12 scores 242 + 400 = 642 and cutting after
      // 10 scores 100 + 512 = 612. The small constants hardly shift this.
      double score = l2 / (leftCount + 0.00001) + r2 / (b.count - leftCount + 0.00001);
      if (score > best) best = score, split = k;
    }
    // All records share one bin, so the box cannot be divided, and the boxes made so far are the
    // result.
    if (split < 0) break;
    // Records of bins up to the split first, in their order.
    Work<int> lower, upper;
    for (int i = 0; i < b.count; ++i) (bin[std::size_t(i)] <= split ? lower : upper).push_back(perm[b.first + i]);
    std::copy(lower.begin(), lower.end(), perm + b.first);
    std::copy(upper.begin(), upper.end(), perm + b.first + int(lower.size()));
    Box& n = boxes[made++];
    n.first = b.first + int(lower.size());
    n.count = int(upper.size());
    // The count shrinks only after partitioning has used the old one, and both stats calls need
    // perm already in its new order.
    b.count = int(lower.size());
    stats(b);
    stats(n);
  }
  return made;
}

namespace {

// Working state of one GstEncodeImage call. assign maps each block to an index in clusters, and
// BuildRamp gathers its pixels through assign, so assign has to be up to date before a ramp is
// built.
struct Encoder {
  Image im;
  TypeParams p;
  int nbx, nby, blocks;
  bool alphaVaries = false;
  std::uint32_t minAlpha = 255;
  Work<int> assign;
  Work<Cluster> clusters;
  int quality;

  // Blocks are numbered row by row, as are the pixels inside a block. With 4 × 2 blocks and 8 a
  // row, pixel 5 of block 9 is (5, 3).
  std::uint32_t Pixel(int block, int i) const {
    int bx = block % nbx, by = block / nbx;
    return im.At(bx * p.blockWidth + i % p.blockWidth, by * p.blockHeight + i / p.blockWidth);
  }
  int BlockPixels() const { return p.blockWidth * p.blockHeight; }

  long long BlockError(int block, const Cluster& c) const {
    long long e = 0;
    for (int i = 0; i < BlockPixels(); ++i) {
      int d = 0;
      Nearest(Pixel(block, i), c.ramp, c.size, alphaVaries, &d);
      e += d;
    }
    return e;
  }

  void BuildRamp(Cluster& c, int index) {
    Work<std::uint8_t> rec;
    // Quality 0 samples only the first blocks of a cluster: for 64 × 64 pixels in 4 × 2 blocks at
    // most 4096 / 64 / 8 = 8 of them, and at least one for small images. Other qualities use all.
    int limit = quality == 0 ? std::max(1, im.width * im.height / 64 / BlockPixels()) : blocks;
    int used = 0;
    // Each block's pixels as red, green, blue, alpha records; without alpha
    // variation the ramp takes the smallest alpha of the last block copied
    // (every block has the same one then).
    std::uint32_t smallest = 255;
    for (int b = 0; b < blocks && used < limit; ++b) {
      if (assign[std::size_t(b)] != index) continue;
      ++used;
      const std::size_t at = rec.size();
      rec.resize(at + std::size_t(BlockPixels()) * 4);
      const std::uint32_t* first = im.pixels + std::size_t(b / nbx * p.blockHeight) * std::size_t(im.pitch) +
                                   std::size_t(b % nbx * p.blockWidth);
      CopyPixelsSwapRB(reinterpret_cast<const std::uint8_t*>(first), rec.data() + at, p.blockHeight, p.blockWidth,
                       im.pitch * 4, &smallest);
    }
    std::memset(c.ramp, 0, sizeof c.ramp);
    // The size is the full ramp even if MedianCut makes fewer colours. The remaining entries stay
    // 0 and still take part in Nearest.
    c.size = p.rampSize;
    int n = int(rec.size() / 4);
    if (!n) return;
    Work<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[std::size_t(i)] = i;
    Box boxes[4];
    int made = MedianCut(rec.data(), perm.data(), 4, n, alphaVaries ? 4 : 3, boxes, p.rampSize);
    for (int i = 0; i < made; ++i) {
      // Means are rounded averages of bytes, so each lies in 0..255 and fits its eight bits.
      std::uint32_t a = alphaVaries ? std::uint32_t(boxes[i].mean[3]) : smallest;
      c.ramp[i] = a << 24 | std::uint32_t(boxes[i].mean[0]) << 16 | std::uint32_t(boxes[i].mean[1]) << 8 |
                  std::uint32_t(boxes[i].mean[2]);
    }
  }
};

}  // namespace

// The pitch is in bytes. On entry paletteCount gives the room in the palette, on return the
// entries used. Unsuitable arguments return false before any output is written.
bool GstEncodeImage(const std::uint32_t* source, int pitch, int width, int height, int type, std::uint32_t* palette,
                    int* paletteCount, std::uint8_t* level, int quality, bool tileOrder) {
  if (!source || !palette || !level || !SizeFits(type, width, height) || pitch < width * 4) return false;
  Encoder e;
  e.im = {source, pitch / 4, width, height};
  e.p = ParamsOf(type);
  e.quality = std::clamp(quality, 0, 100);
  e.nbx = width / e.p.blockWidth;
  e.nby = height / e.p.blockHeight;
  e.blocks = e.nbx * e.nby;
  // A missing or non-positive count means room for 256 entries, and larger counts are cut to 256
  // because a base index is one byte.
  int room = paletteCount && *paletteCount > 0 ? std::min(*paletteCount, 256) : 256;
  // With 2-bit selectors 256 entries hold 64 ramps of 4, with 1-bit selectors 128 ramps of 2.
  int maxClusters = std::min(1 << (8 - e.p.selectorBits), room >> e.p.selectorBits);
  // The extra passes are added only once the cluster table is full: quality 75 then runs 3 passes
  // and quality 100 runs 13, while below 25 there are none.
  int extra = e.quality >= 100 ? 12 : e.quality >= 75 ? 2 : 0;
  int passes = e.quality >= 25 ? 1 : 0;

  // Block features.
  Work<std::uint8_t> features(static_cast<std::size_t>(e.blocks) * 6);
  std::uint32_t lowAlpha = 255, highAlpha = 0;
  for (int b = 0; b < e.blocks; ++b) {
    double sa = 0, sb = 0, w = 0;
    int minI = 765, maxI = 0, minA = 255, maxA = 0;
    for (int i = 0; i < e.BlockPixels(); ++i) {
      std::uint32_t px = e.Pixel(b, i);
      int B = int(px & 255), G = int(px >> 8 & 255), R = int(px >> 16 & 255), A = int(px >> 24);
      int I = R + G + B;
      // Two colour differences that are 0 for greys, so the first two features describe tint apart
      // from brightness.
      sa += 2 * R - G - B;
      sb += G - B;
      w += I * (765 - I) * 0.0000153787;
      minI = std::min(minI, I), maxI = std::max(maxI, I), minA = std::min(minA, A), maxA = std::max(maxA, A);
    }
    // The weight is 0 when every pixel is pure black or pure white. The differences are 0 as well
    // then, so dividing by 1 gives a neutral tint.
    if (w == 0) w = 1.0;
    std::uint8_t* f = &features[std::size_t(b) * 6];
    // Taking away 128 and narrowing to a byte places the neutral value 0 at 128.
    f[0] = std::uint8_t(int(std::lround(sa * 0.5 / w)) - 128);
    f[1] = std::uint8_t(int(std::lround(sb * 0.866 / w)) - 128);
    // Brightness reaches 765 and is divided by 6, alpha is halved; both then end at 128, a range
    // comparable to the other features.
    f[2] = std::uint8_t(std::lround(minI / 6.0));
    f[3] = std::uint8_t(std::lround(maxI / 6.0));
    f[4] = std::uint8_t(std::lround(minA / 2.0));
    f[5] = std::uint8_t(std::lround(maxA / 2.0));
    lowAlpha = std::min<std::uint32_t>(lowAlpha, f[4]);
    highAlpha = std::max<std::uint32_t>(highAlpha, f[5]);
    e.minAlpha = std::min<std::uint32_t>(e.minAlpha, std::uint32_t(minA));
  }
  // The comparison uses the halved, rounded values: alphas of 253 and 254 both become 127 and
  // count as equal.
  e.alphaVaries = lowAlpha != highAlpha;
  if (!e.alphaVaries)
    for (int b = 0; b < e.blocks; ++b) features[std::size_t(b) * 6 + 4] = features[std::size_t(b) * 6 + 5] = std::uint8_t(lowAlpha);

  // Initial clusters from the features.
  int wanted = std::max(1, maxClusters - (e.quality > 74 ? 16 : e.quality >= 50 ? 8 : 0));
  Work<int> perm(static_cast<std::size_t>(e.blocks));
  for (int b = 0; b < e.blocks; ++b) perm[std::size_t(b)] = b;
  Work<Box> boxes(static_cast<std::size_t>(wanted));
  int made = MedianCut(features.data(), perm.data(), 6, e.blocks, e.alphaVaries ? 6 : 4, boxes.data(), wanted);
  // Without alpha variation the quantiser saw four channels; the two alpha
  // features, equal in every block, are every mean's as well.
  if (!e.alphaVaries)
    for (int k = 0; k < made; ++k) boxes[std::size_t(k)].mean[4] = boxes[std::size_t(k)].mean[5] = lowAlpha;
  e.assign.assign(std::size_t(e.blocks), 0);
  double errorSum = 0;
  for (int k = 0; k < made; ++k) {
    errorSum += boxes[std::size_t(k)].error;
    for (int i = boxes[std::size_t(k)].first; i < boxes[std::size_t(k)].first + boxes[std::size_t(k)].count; ++i)
      e.assign[std::size_t(perm[std::size_t(i)])] = k;
  }
  // Four times the mean squared distance of a block from its box mean, used as the limit beyond
  // which a block looks for a better box.
  const double average = e.blocks ? 4 * errorSum / e.blocks : 0;
  auto featureDistance = [&](int b, const Box& box) {
    double d = 0;
    for (int c = 0; c < 6; ++c) {
      double v = features[std::size_t(b) * 6 + c] - box.mean[c];
      d += v * v;
    }
    return d;
  };
  for (int b = 0; b < e.blocks; ++b) {
    // Blocks near their own mean keep it, which saves comparing them with every box.
    if (featureDistance(b, boxes[std::size_t(e.assign[std::size_t(b)])]) < average) continue;
    int best = 0;
    for (int k = 1; k < made; ++k)
      if (featureDistance(b, boxes[std::size_t(k)]) < featureDistance(b, boxes[std::size_t(best)])) best = k;
    e.assign[std::size_t(b)] = best;
  }
  e.clusters.assign(std::size_t(made), {});
  for (int k = 0; k < made; ++k) e.BuildRamp(e.clusters[std::size_t(k)], k);

  // Refinement rounds: reassign by block error, drop empty clusters,
  // rebuild changed ramps; then split the worst clusters.
  int droppingRounds = 0;
  for (int round = 0;; ++round) {
    // The total is worked out anew each round, because splitting may have filled the table since
    // the last one.
    int total = passes + (int(e.clusters.size()) == maxClusters ? extra : 0);
    for (int pass = 0; pass < total; ++pass) {
      // New choices are collected apart, because the old assignment is still needed to see what
      // changed and the cluster numbers may shift afterwards.
      Work<int> next(static_cast<std::size_t>(e.blocks));
      for (Cluster& c : e.clusters) c.blocks = 0, c.error = 0, c.worst = -1, c.worstBlock = -1;
      bool changed = false;
      Work<bool> touched(e.clusters.size(), false);
      for (int b = 0; b < e.blocks; ++b) {
        int best = 0;
        long long bestE = e.BlockError(b, e.clusters[0]);
        for (std::size_t k = 1; k < e.clusters.size(); ++k) {
          long long v = e.BlockError(b, e.clusters[k]);
          if (v < bestE) best = int(k), bestE = v;
        }
        next[std::size_t(b)] = best;
        Cluster& c = e.clusters[std::size_t(best)];
        ++c.blocks;
        c.error += bestE;
        if (bestE > c.worst) c.worst = bestE, c.worstBlock = b;
        if (best != e.assign[std::size_t(b)]) {
          changed = true;
          // Both the cluster that gained the block and the one that lost it need a new ramp.
          touched[std::size_t(best)] = touched[std::size_t(e.assign[std::size_t(b)])] = true;
        }
      }
      // Drop the clusters no block chose.
      Work<int> renumber(e.clusters.size(), -1);
      Work<Cluster> kept;
      Work<bool> keptTouched;
      for (std::size_t k = 0; k < e.clusters.size(); ++k)
        if (e.clusters[k].blocks) {
          renumber[k] = int(kept.size());
          kept.push_back(e.clusters[k]);
          keptTouched.push_back(touched[k]);
        }
      // Splitting can create clusters that a later pass empties again; after four such passes no
      // more splits are made, which keeps the two from chasing each other.
      if (kept.size() != e.clusters.size()) ++droppingRounds;
      e.clusters = kept;
      for (int b = 0; b < e.blocks; ++b) e.assign[std::size_t(b)] = renumber[std::size_t(next[std::size_t(b)])];
      if (!changed) break;
      bool rampChanged = false;
      for (std::size_t k = 0; k < e.clusters.size(); ++k) {
        if (!keptTouched[k]) continue;
        Cluster& c = e.clusters[k];
        std::memcpy(c.saved, c.ramp, sizeof c.ramp);
        e.BuildRamp(c, int(k));
        rampChanged = rampChanged || std::memcmp(c.saved, c.ramp, sizeof c.ramp) != 0;
      }
      // With unchanged ramps another pass would make the same choices.
      if (!rampChanged) break;
    }
    bool kept = false;
    if (total == 0) {
      // Without passes the clusters' errors and worst blocks come from the
      // assignment as it stands: splitting does not depend on the quality.
      for (Cluster& c : e.clusters) c.blocks = 0, c.error = 0, c.worst = -1, c.worstBlock = -1;
      for (int b = 0; b < e.blocks; ++b) {
        Cluster& c = e.clusters[std::size_t(e.assign[std::size_t(b)])];
        long long v = e.BlockError(b, c);
        ++c.blocks;
        c.error += v;
        if (v > c.worst) c.worst = v, c.worstBlock = b;
      }
    }
    if (round < maxClusters && droppingRounds < 4 && int(e.clusters.size()) < maxClusters) {
      for (int s = 0; s < 16 && int(e.clusters.size()) < maxClusters; ++s) {
        int pick = -1;
        for (std::size_t k = 0; k < e.clusters.size(); ++k)
          if (e.clusters[k].blocks > 1 && e.clusters[k].worstBlock >= 0 &&
              (pick < 0 || e.clusters[k].error > e.clusters[std::size_t(pick)].error))
            pick = int(k);
        if (pick < 0) break;
        int block = e.clusters[std::size_t(pick)].worstBlock;
        int index = int(e.clusters.size());
        // The block moves before either ramp is rebuilt, because BuildRamp selects its pixels by
        // assign.
        e.assign[std::size_t(block)] = index;
        // push_back may move the clusters in memory, so they are reached by index afterwards and
        // no reference is held across it.
        e.clusters.push_back({});
        e.BuildRamp(e.clusters.back(), index);
        e.BuildRamp(e.clusters[std::size_t(pick)], pick);
        e.clusters[std::size_t(pick)].blocks -= 1;
        e.clusters[std::size_t(pick)].worstBlock = -1;
        e.clusters.back().blocks = 1;
        bool differs = std::memcmp(e.clusters.back().ramp, e.clusters[std::size_t(pick)].ramp, 16) != 0;
        // Equal ramps mean the split gained nothing: the block goes back, the old ramp is rebuilt
        // and splitting ends for this round.
        if (!differs) {
          e.clusters.pop_back();
          e.assign[std::size_t(block)] = pick;
          e.BuildRamp(e.clusters[std::size_t(pick)], pick);
          break;
        }
        kept = true;
      }
    }
    // Only a split that was kept calls for another round of passes.
    if (!kept) break;
  }

  // The palette and the final choice of bases and selectors.
  const int ramp = e.p.rampSize;
  const int count = int(e.clusters.size()) * ramp;
  std::memset(palette, 0, std::size_t(room) * 4);
  for (std::size_t k = 0; k < e.clusters.size(); ++k)
    for (int i = 0; i < ramp; ++i) palette[k * std::size_t(ramp) + std::size_t(i)] = e.clusters[k].ramp[i];
  if (paletteCount) *paletteCount = count;
  const std::size_t selectorStart = Round16(std::size_t(e.blocks));
  const std::size_t levelBytes = LevelBytes(type, width, height);
  std::memset(level, 0, levelBytes);
  for (int b = 0; b < e.blocks; ++b) {
    int base = count ? e.assign[std::size_t(b)] * ramp : 0;
    if (e.quality >= 75 && count) {
      long long best = -1;
      int bx = (b % e.nbx) * e.p.blockWidth, by = (b / e.nbx) * e.p.blockHeight;
      // Most blocks may start at any palette entry, even across two clusters' ramps. Blocks with
      // bit 3 of x set, except in the top row, try only ramp starts: with 4 colours the block at
      // (8, 2) tries 0, 4, 8 and so on.
      int step = ((bx & 8) && by != 0) ? ramp : 1;
      for (int candidate = 0; candidate + ramp <= count; candidate += step) {
        long long sum = 0;
        // Stops adding once the sum reaches the best so far, since such a candidate cannot win.
        for (int i = 0; i < e.BlockPixels() && (best < 0 || sum < best); ++i) {
          int d = 0;
          Nearest(e.Pixel(b, i), palette + candidate, ramp, e.alphaVaries, &d);
          sum += d;
        }
        if (best < 0 || sum < best) best = sum, base = candidate;
        if (best == 0) break;
      }
    }
    const int bx = (b % e.nbx) * e.p.blockWidth, by = (b / e.nbx) * e.p.blockHeight;
    // Tile addresses of sizes the order was not made for fall outside the
    // level: those blocks and selectors are not written.
    const std::size_t blockAt = tileOrder ? TileBlockByte(bx, by, e.p.blockWidth, e.p.blockHeight, e.nbx)
                                          : std::size_t(b);
    if (blockAt < std::size_t(e.blocks)) level[blockAt] = std::uint8_t(base);
    for (int i = 0; i < e.BlockPixels(); ++i) {
      int px = bx + i % e.p.blockWidth;
      int py = by + i / e.p.blockWidth;
      int sel = count ? Nearest(e.Pixel(b, i), palette + base, ramp, e.alphaVaries, nullptr) : 0;
      std::size_t bit = tileOrder ? TileSelectorBit(px, py, width, e.p.selectorBits)
                                  : (std::size_t(py) * width + px) * std::size_t(e.p.selectorBits);
      // Selectors are merged with OR, which relies on the level having been cleared. Their bit
      // address is a multiple of their size, so none crosses a byte: in linear order pixel (5, 0)
      // with 2 bits starts at bit 10, bit 2 of byte 1.
      if (selectorStart + bit / 8 < levelBytes) level[selectorStart + bit / 8] |= std::uint8_t(sel << (bit % 8));
    }
  }
  return true;
}

void GstDecodeIndices(std::uint8_t* out, const std::uint8_t* level, std::size_t levelSize, int type, int width,
                      int height, bool tileOrder) {
  if (!out || width <= 0 || height <= 0) return;
  // Clearing first means that a missing level, an unsuitable size or a short buffer yields index 0
  // everywhere.
  std::memset(out, 0, std::size_t(width) * height);
  if (!level || !SizeFits(type, width, height) || levelSize < LevelBytes(type, width, height)) return;
  TypeParams p = ParamsOf(type);
  const int bpr = width / p.blockWidth;
  const std::size_t blocks = std::size_t(bpr) * (height / p.blockHeight);
  const std::size_t selectorStart = Round16(blocks);
  const std::size_t size = LevelBytes(type, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::size_t blockAt, bit;
      if (!tileOrder) {
        // Every type has blocks two pixels high, hence the plain 2. With 4-pixel blocks and 8 a
        // row, pixel (5, 3) reads block 9.
        blockAt = std::size_t(y / 2) * bpr + std::size_t(x / p.blockWidth);
        bit = (std::size_t(y) * width + x) * std::size_t(p.selectorBits);
      } else {
        // The block's top-left pixel names its byte.
        blockAt = TileBlockByte(x - x % p.blockWidth, y - y % p.blockHeight, p.blockWidth, p.blockHeight, bpr);
        bit = TileSelectorBit(x, y, width, p.selectorBits);
      }
      // Tile addresses of sizes the order was not made for fall outside:
      // such pixels read index 0.
      if (blockAt >= blocks || selectorStart + bit / 8 >= size) continue;
      int sel = (level[selectorStart + bit / 8] >> (bit % 8)) & ((1 << p.selectorBits) - 1);
      // The selector counts on from the block's base, and the sum is cut to a byte: base 254 with
      // selector 3 gives index 1.
      out[std::size_t(y) * width + x] = std::uint8_t(level[blockAt] + sel);
    }
}

namespace {

bool Quantise(const QUANT_Image& image, int mode, std::uint32_t* palette, int colours, std::uint8_t* data) {
  // The encoder overwrites the count, so it gets a local copy; the number of entries used is not
  // passed on.
  int count = colours;
  return GstEncodeImage(image.pixels, image.rowBytes, image.width, image.height, mode, palette, &count, data, 0,
                        false);
}

// The size passed on is computed, not measured, so data must really hold LevelBytes for this mode
// and size.
void Expand(std::uint8_t* out, const std::uint8_t* data, int mode, int width, int height, bool swizzled) {
  GstDecodeIndices(out, data, LevelBytes(mode, width, height), mode, width, height, swizzled);
}

// The table is registered by address and therefore has static lifetime.
const QUANT_Entries kEntries{Quantise, Expand, GstSetAllocator};

// The renderer is the quantiser of every program that links it.
struct Installer {
  // Runs during static initialisation, before main in a normally linked program.
  Installer() { QUANT_install(&kEntries); }
} g_installer;

}  // namespace

// Passes the same table as the static installer, for callers that want to install it explicitly.
void GstInstall() { QUANT_install(&kEntries); }

}  // namespace GW::Gst
