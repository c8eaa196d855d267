// ob2_scenewrite DESCRIPTION OUTDIR: writes the sample scene's models and
// textures from a description (one item a line):
//   model PATH KIND [numbers...]   a model of a built-in shape kind
//   kit PATH SHIRT SHORTS SOCKS    a kit texture (colours as RRGGBB)
//   pitchtexture PATH              the grass texture with its mow stripes
//   jersey PATH COLOUR             a small JPEG jersey picture of one colour
//   flattexture PATH COLOUR        a small Targa image of one colour
//   fxtexture PATH SHAPE           an effect's texture (fxtextures.h)
//   copy SOURCE PATH               a text file copied as it is (relative to
//                                  the description's folder)
//   shadowtexture PATH ALPHA       the stadium shadow's shade (black)
// Kinds: pitch LENGTH WIDTH; stand LENGTH DEPTH HEIGHT (one side of the
// ring); goal WIDTH HEIGHT DEPTH LINE DIRECTION; ball RADIUS; player HEIGHT;
// ballshadow RADIUS; playershadow HEIGHT; stadiumshadow LENGTH WIDTH
// ACROSS.
#include "tools/modelwriter/modelwriter.h"
#include "tools/modelwriter/fxtextures.h"

#include "engine/render/world/kittexture.h"

#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace modelfile;

namespace {

bool WriteFile(fs::path const& path, std::vector<std::uint8_t> const& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// The pitch's surround, the ground around the lines where the ball goes
// out of play and the players run off (the match's pitch constants: the
// length grows by 2 592 and the width by 2 112). The grass covers it and the
// stands begin at its edge: a camera the set-piece framing backs off behind
// a goal line then stands over the lowest rows, not behind the stand.
float SurroundHalfLength(float length)
{
    return (length + 2592.0f) / 2;
}

float SurroundHalfWidth(float width)
{
    return (width + 2112.0f) / 2;
}

Vertex V(float x, float y, float z, std::uint32_t colour, float u, float v, float nx = 0, float ny = 1, float nz = 0)
{
    return MakeVertex(x, y, z, colour, u, v, nx, ny, nz);
}

Model OneMesh(std::string const& name, Builder const& b, Primitive p)
{
    Model m;
    m.name = name;
    b.Sphere(m.sphere);
    m.meshes.push_back(Mesh {name, {}, {std::move(p)}});
    return m;
}

// The pitch: a grid of quads over the playing area and its surround; the
// second and third coordinates are the line and wear maps' (the whole
// pitch once).
Model Pitch(float length, float width)
{
    Builder b;
    float const hl = SurroundHalfLength(length), hw = SurroundHalfWidth(width);
    int const n = 8;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float const x0 = -hw + 2 * hw * i / n, x1 = -hw + 2 * hw * (i + 1) / n;
            float const z0 = -hl + 2 * hl * j / n, z1 = -hl + 2 * hl * (j + 1) / n;
            auto P = [&](float x, float z) {
                Vertex v = V(x, 0, z, 0xFFFFFFFFu, (x + hw) / (2 * hw), (z + hl) / (2 * hl));
                return v;
            };
            b.Quad(P(x0, z0), P(x0, z1), P(x1, z1), P(x1, z0));
        }
    return OneMesh("pitch", b, b.Make("PitchLitMow", Layout::PositionColourTex3, {"diffuseTexture"}));
}

// The stadium ring: four stands of stepped seating around the pitch.
Model Stadium(float length, float width, float depth, float height)
{
    Builder b;
    float const hl = SurroundHalfLength(length), hw = SurroundHalfWidth(width);
    int const steps = 6;
    std::uint32_t const seat[2] = {0xFF2F4A8Au, 0xFF3C5AA6u};
    for (int s = 0; s < steps; ++s) {
        float const d0 = depth * s / steps, d1 = depth * (s + 1) / steps;
        float const h = height * (s + 1) / steps;
        std::uint32_t const c = seat[s & 1];
        b.Box(-hw - d1, 0, -hl - d1, hw + d1, h, -hl - d0, c, 0.5f, 0.5f);
        b.Box(-hw - d1, 0, hl + d0, hw + d1, h, hl + d1, c, 0.5f, 0.5f);
        b.Box(-hw - d1, 0, -hl - d0, -hw - d0, h, hl + d0, c, 0.5f, 0.5f);
        b.Box(hw + d0, 0, -hl - d0, hw + d1, h, hl + d0, c, 0.5f, 0.5f);
    }
    // The roof edge.
    b.Box(-hw - depth, height, -hl - depth, hw + depth, height + 40, -hl - depth + 60, 0xFFB0B0B0u, 0.5f, 0.5f);
    b.Box(-hw - depth, height, hl + depth - 60, hw + depth, height + 40, hl + depth, 0xFFB0B0B0u, 0.5f, 0.5f);
    // Textured as the stadium's model states expect ("Texture2x", then the
    // blended clip-texture pass that gives the final colour).
    return OneMesh("stadium", b, b.Make("Texture2x", Layout::PositionColourTex, {"diffuseTexture"}));
}

// A goal on the goal line at z = line * dir, its back frame behind it: two
// posts and a bar, white, with a grey back frame.
Model Goal(float width, float height, float depth, float line, float dir)
{
    Builder b;
    float const t = 7.0f, hw = width / 2;
    std::uint32_t const white = 0xFFF4F4F4u, grey = 0xFF9A9A9Au;
    b.Box(-hw - t, 0, -t, -hw, height, 0, white, 0, 0);
    b.Box(hw, 0, -t, hw + t, height, 0, white, 0, 0);
    b.Box(-hw - t, height, -t, hw + t, height + t, 0, white, 0, 0);
    b.Box(-hw - t, 0, depth, -hw, height * 0.6f, depth + 3, grey, 0, 0);
    b.Box(hw, 0, depth, hw + t, height * 0.6f, depth + 3, grey, 0, 0);
    b.Box(-hw, height * 0.6f, depth, hw, height * 0.6f + 3, depth + 3, grey, 0, 0);
    for (Vertex& v : b.vertices) {
        v.p[2] = line * dir + v.p[2] * dir;
        v.n[2] *= dir;
    }
    if (dir < 0)
        for (std::size_t i = 0; i + 2 < b.indices.size(); i += 3)
            std::swap(b.indices[i + 1], b.indices[i + 2]);
    return OneMesh("goal", b, b.Make("Gouraud", Layout::PositionColour));
}

// The ball: a sphere of white and dark patches.
Builder BallSphere(float r)
{
    Builder b;
    int const rings = 8, segments = 12;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            auto P = [&](int a, int c) {
                float const th = 3.14159265f * float(a) / rings, ph = 6.2831853f * float(c) / segments;
                float const x = std::sin(th) * std::cos(ph), y = std::cos(th), z = std::sin(th) * std::sin(ph);
                std::uint32_t const colour = ((i + j) % 3 == 0) ? 0xFF202020u : 0xFFF8F8F8u;
                return V(r * x, r * y + r, r * z, colour, 0, 0, x, y, z);
            };
            b.Quad(P(i, j), P(i, j + 1), P(i + 1, j + 1), P(i + 1, j));
        }
    return b;
}

Model Ball(float r)
{
    Builder const b = BallSphere(r);
    return OneMesh("ball", b, b.Make("Gouraud", Layout::PositionColour));
}

// The ball's hard shadow: the sphere flattened by its shadow matrix.
Model BallShadow(float r)
{
    Builder const b = BallSphere(r);
    return OneMesh("ball_shadow", b, b.Make("PlanarShadow", Layout::Position));
}

// A player: boots, socks, legs, shorts, shirt, arms, neck and head, each
// part mapped to its band of the kit texture (shirt, shorts, socks, skin,
// hair, boots from the top down) and weighted to the bone of the match
// skeleton it hangs from (the sample animation data's body: pelvis 1,
// chest 3, neck 4, head 5, the arms 6-17, the legs 18-25; the side at -z
// takes the first of each pair), so that the player moves as his pose
// does. The parts are given facing +z; in the skeleton's frame (which faces
// +x, as the animation's body does) they are turned a quarter turn to
// face +x, so that each box lies around its bone. Units: the player stands
// on y = 0 and is height tall.
Builder PlayerBody(float height, bool skeletonFrame)
{
    Builder b;
    float const s = height / 188.0f;
    auto Part = [&](float x0, float y0, float z0, float x1, float y1, float z1, int band, int bone) {
        std::size_t const first = b.vertices.size();
        if (skeletonFrame)  // (x, y, z) -> (z, y, -x)
            b.Box(z0 * s, y0 * s, -x1 * s, z1 * s, y1 * s, -x0 * s, 0xFFFFFFFFu, 0.5f, GWLAB::KitBandV(band));
        else
            b.Box(x0 * s, y0 * s, z0 * s, x1 * s, y1 * s, z1 * s, 0xFFFFFFFFu, 0.5f, GWLAB::KitBandV(band));
        for (std::size_t i = first; i < b.vertices.size(); ++i)
            b.vertices[i].bone = std::uint8_t(bone);
    };
    for (float side : {-1.0f, 1.0f}) {
        int const leg = side > 0 ? 18 : 22, arm = side > 0 ? 6 : 12;
        float const a = 3.0f * side, c = 16.0f * side;
        float const lo = a < c ? a : c, hi = a < c ? c : a;
        Part(lo - 1, 0, -7, hi + 1, 6, 13, GWLAB::kKitBoots, leg + 2);
        Part(lo, 6, -6, hi, 38, 6, GWLAB::kKitSocks, leg + 1);
        Part(lo, 38, -6, hi, 56, 6, GWLAB::kKitSkin, leg);  // legs
        float const ao = 24.0f * side, ai = 33.0f * side;
        float const alo = ao < ai ? ao : ai, ahi = ao < ai ? ai : ao;
        Part(alo, 126, -6, ahi, 150, 6, GWLAB::kKitShirt, arm + 1);  // sleeves
        Part(alo + 0.5f, 94, -5, ahi - 0.5f, 126, 5, GWLAB::kKitSkin, arm + 3);  // arms
    }
    Part(-20, 56, -10, 20, 94, 10, GWLAB::kKitShorts, 1);
    Part(-24, 94, -11, 24, 152, 11, GWLAB::kKitShirt, 3);
    Part(-6, 152, -6, 6, 158, 6, GWLAB::kKitSkin, 4);  // neck
    Part(-10, 158, -11, 10, 184, 11, GWLAB::kKitSkin, 5);  // head
    Part(-11, 180, -12, 11, 188, 12, GWLAB::kKitHair, 5);
    return b;
}

Model Player(float height)
{
    Builder const b = PlayerBody(height, true);
    return OneMesh("hibody", b, b.Make("LitTexture2x_Skin", Layout::PositionNormalColourTexSkinned, {"kit"}));
}

// The player's hard shadow: the same body, posed as the body is, flattened
// onto the pitch by the shadow matrix it is drawn with. The skinned
// shadow's vertices name an entry of the renderer's fixed table of 18 bone
// combinations, not a bone: each part takes the entry of its bone, and the
// two bones the table lacks take their parent's (the pelvis the spine's,
// the head the neck's). Its file name starts "m41__.tagged", which is what
// makes the renderer hand the player's bones to the shadow's palette.
Model PlayerShadow(float height)
{
    // Skeleton bone -> combination entry (bones 0, 2, 3, 4, 7, 9, 11, 13,
    // 15, 17, 18, 19, 20, 22, 23, 24 are entries 2 to 17).
    static constexpr int kSingles[16] = {0, 2, 3, 4, 7, 9, 11, 13, 15, 17, 18, 19, 20, 22, 23, 24};
    auto entry = [](int bone) {
        if (bone == 1) bone = 2;
        if (bone == 5) bone = 4;
        for (int i = 0; i < 16; ++i)
            if (kSingles[i] == bone) return 2 + i;
        return 2;  // the root
    };
    Builder b = PlayerBody(height, true);
    for (Vertex& v : b.vertices)
        v.bone = std::uint8_t(entry(v.bone));
    return OneMesh("hibody_shadow", b, b.Make("PlanarShadow_Skin", Layout::PositionBlendIndex));
}

// The stadium's shadow over the pitch: a band along the touchline at x =
// -width / 2, `across` wide into the pitch (from the stand's foot), lying
// just above the grass; its texture's alpha says where the shade falls.
Model StadiumShadow(float length, float width, float across)
{
    Builder b;
    float const hl = SurroundHalfLength(length), x0 = -SurroundHalfWidth(width), x1 = -width / 2 + across;
    auto P = [&](float x, float z, float u) { return V(x, 1.0f, z, 0xFFFFFFFFu, u, 0.5f); };
    b.Quad(P(x0, -hl, 0), P(x0, hl, 0), P(x1, hl, 1), P(x1, -hl, 1));
    return OneMesh("stadium_shadow", b, b.Make("ClipTextureNodepthwrite", Layout::PositionColourTex, {"diffuseTexture"}));
}

// The stadium shadow's texture: black, its alpha `dark` (0 to 255) across
// the band's first three quarters, falling to 0 at its inner edge.
std::vector<std::uint8_t> ShadowTexture(int dark)
{
    int const w = 64, h = 4;
    std::vector<std::uint32_t> px(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int const edge = w * 3 / 4;
            int const a = x < edge ? dark : dark * (w - 1 - x) / (w - 1 - edge);
            px[std::size_t(y * w + x)] = std::uint32_t(a & 255) << 24;
        }
    return GWLAB::TargaFile(w, h, px);
}

std::uint32_t Hex(std::string const& s)
{
    return 0xFF000000u | std::uint32_t(std::strtoul(s.c_str(), nullptr, 16));
}

// Mow stripes across the length and the white lines of the markings, over
// the pitch and its surround (the pitch model's first coordinates).
// The goal net's cloth: white threads on a see-through ground, a mesh of
// `cells` squares across the picture.
std::vector<std::uint8_t> NetTexture(int cells)
{
    int const n = 64;
    int const step = cells > 0 && cells <= n / 2 ? n / cells : 8;
    std::vector<std::uint32_t> px(std::size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            px[std::size_t(y * n + x)] = (x % step == 0 || y % step == 0) ? 0xFFF4F4F4u : 0x00F4F4F4u;
    return GWLAB::TargaFile(n, n, px);
}

std::vector<std::uint8_t> PitchTexture(float length, float width)
{
    int const n = 512;
    std::vector<std::uint32_t> px(std::size_t(n * n));
    float const hl = SurroundHalfLength(length), hw = SurroundHalfWidth(width);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float const wx = -hw + 2 * hw * (float(x) + 0.5f) / n, wz = -hl + 2 * hl * (float(y) + 0.5f) / n;
            bool const inside = std::fabs(wx) <= width / 2 && std::fabs(wz) <= length / 2;
            int const stripe = int(std::floor((wz + length / 2) / (length / 12)));
            std::uint32_t c = (stripe & 1) ? 0xFF2E7D32u : 0xFF388E3Cu;
            if (!inside)
                c = 0xFF2A6B2Du;
            float const lw = 2.0f * hw / n * 1.2f;
            bool line = inside && (std::fabs(std::fabs(wx) - width / 2) < lw || std::fabs(std::fabs(wz) - length / 2) < lw ||
                                   std::fabs(wz) < lw);
            float const r = std::sqrt(wx * wx + wz * wz);
            line = line || std::fabs(r - 500.0f) < lw;
            // Penalty areas.
            float const pz = length / 2 - 900.0f;
            line = line || (std::fabs(std::fabs(wz) - pz) < lw && std::fabs(wx) < 1100.0f);
            line = line || (std::fabs(std::fabs(wx) - 1100.0f) < lw && std::fabs(wz) > pz && std::fabs(wz) <= length / 2);
            px[std::size_t(y * n + x)] = line ? 0xFFF0F0F0u : c;
        }
    return GWLAB::TargaFile(n, n, px);
}

// A small Targa image of one colour.
std::vector<std::uint8_t> FlatTexture(std::uint32_t colour)
{
    int const n = 4;
    std::vector<std::uint32_t> px(std::size_t(n * n), 0xFF000000u | colour);
    return GWLAB::TargaFile(n, n, px);
}

// A 64 x 64 baseline JPEG of one colour.
std::vector<std::uint8_t> Jersey(std::uint32_t colour)
{
    jpeg_compress_struct c {};
    jpeg_error_mgr e {};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 64;
    c.image_height = 64;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(64 * 3);
    for (int x = 0; x < 64; ++x) {
        row[std::size_t(3 * x)] = std::uint8_t(colour >> 16);
        row[std::size_t(3 * x + 1)] = std::uint8_t(colour >> 8);
        row[std::size_t(3 * x + 2)] = std::uint8_t(colour);
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ob2_scenewrite DESCRIPTION OUTDIR\n");
        return 2;
    }
    fs::path const description(argv[1]), out(argv[2]);
    std::ifstream in(description);
    if (!in) {
        std::fprintf(stderr, "ob2_scenewrite: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string verb, path;
        words >> verb >> path;
        std::vector<std::string> rest;
        for (std::string w; words >> w;)
            rest.push_back(w);
        auto num = [&](std::size_t i) { return i < rest.size() ? std::strtof(rest[i].c_str(), nullptr) : 0.0f; };
        std::vector<std::uint8_t> bytes;
        if (verb == "model" && !rest.empty()) {
            std::string const& kind = rest[0];
            Model m;
            if (kind == "pitch")
                m = Pitch(num(1), num(2));
            else if (kind == "stadium")
                m = Stadium(num(1), num(2), num(3), num(4));
            else if (kind == "goal")
                m = Goal(num(1), num(2), num(3), num(4), num(5));
            else if (kind == "ball")
                m = Ball(num(1));
            else if (kind == "player")
                m = Player(num(1));
            else if (kind == "ballshadow")
                m = BallShadow(num(1));
            else if (kind == "playershadow")
                m = PlayerShadow(num(1));
            else if (kind == "stadiumshadow")
                m = StadiumShadow(num(1), num(2), num(3));
            else {
                std::fprintf(stderr, "ob2_scenewrite: line %d: unknown kind %s\n", lineNo, kind.c_str());
                return 1;
            }
            bytes = Write(m);
        } else if (verb == "kit" && rest.size() == 3) {
            bytes = GWLAB::KitTextureFile(Hex(rest[0]), Hex(rest[1]), Hex(rest[2]));
        } else if (verb == "jersey" && rest.size() == 1) {
            bytes = Jersey(Hex(rest[0]));
        } else if (verb == "nettexture" && rest.size() == 1) {
            bytes = NetTexture(int(num(0)));
        } else if (verb == "shadowtexture" && rest.size() == 1) {
            bytes = ShadowTexture(int(num(0)));
        } else if (verb == "flattexture" && rest.size() == 1) {
            bytes = FlatTexture(Hex(rest[0]));
        } else if (verb == "fxtexture" && rest.size() == 1) {
            bytes = EffectTexture(rest[0]);
            if (bytes.empty()) {
                std::fprintf(stderr, "ob2_scenewrite: line %d: unknown shape %s\n", lineNo, rest[0].c_str());
                return 1;
            }
        } else if (verb == "pitchtexture" && rest.size() == 2) {
            bytes = PitchTexture(num(0), num(1));
        } else if (verb == "copy" && rest.size() == 1) {
            std::ifstream src(description.parent_path() / path, std::ios::binary);
            if (!src) {
                std::fprintf(stderr, "ob2_scenewrite: line %d: cannot read %s\n", lineNo, path.c_str());
                return 1;
            }
            bytes.assign(std::istreambuf_iterator<char>(src), std::istreambuf_iterator<char>());
            path = rest[0];
        } else {
            std::fprintf(stderr, "ob2_scenewrite: line %d: cannot read \"%s\"\n", lineNo, line.c_str());
            return 1;
        }
        if (!WriteFile(out / path, bytes)) {
            std::fprintf(stderr, "ob2_scenewrite: cannot write %s\n", (out / path).string().c_str());
            return 1;
        }
    }
    return 0;
}
