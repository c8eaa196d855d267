// The goal net: mesh, pins, constraints, the Verlet step, the ball
// collision, the drawing data and the net nodes' load, frame and unload.
#include "engine/render/effects/goalnet.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/prim/texture.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/sim/match/eventbus.h"

#include <cstdio>
#include <cstring>

namespace RenderManager::Effects {

// These factors take effect the next time BuildNetParams runs, which SetupNet does; a net already
// set up keeps its size.
float g_netScaleWidth = 1.0763177f;
float g_netScaleHeight = 1.07f;
float g_netScaleDepth = 1.0f;

// The scaled total height is split so the two bands still add up to it: 128 * 1.07 = 136.96, of
// which 34.24 is the lower band and 102.72 the upper.
NetParams BuildNetParams()
{
    NetParams p;
    p.width = 384.0f * g_netScaleWidth;
    p.lowerHeight = 32.0f * g_netScaleHeight;
    p.upperHeight = 128.0f * g_netScaleHeight - p.lowerHeight;
    p.depth = 128.0f * g_netScaleDepth;
    return p;
}

// A perimeter column has e vertices, one more than its height divisions, and the roof adds its
// interior points, since its side and back edges reuse the column tops. With 18, 2, 4 and 6
// divisions: 7 * 31 + 6 * 17 = 319.
int NetVertexCount(const NetParams& p)
{
    const int e = p.nL + p.nU + 1;
    return e * (p.nW + 2 * p.nD + 1) + p.nD * (p.nW - 1);
}

// Roof cells plus perimeter cells: 6 * 18 + 30 * 6 = 288 with the default divisions.
int NetQuadCount(const NetParams& p)
{
    return p.nD * p.nW + (p.nW + 2 * p.nD) * (p.nL + p.nU);
}

// An upper limit that BuildNetConstraints stops at, not the number it makes. The default divisions
// give 102 + 138 + 90 + 216 + 2 = 548.
int NetConstraintBound(const NetParams& p)
{
    const int h = p.nL + p.nU;
    return p.nD * (p.nW - 1) + h * (4 * p.nD - 1) + p.nW * (p.nD - 1) + 2 * p.nW * h + 2;
}

namespace {

// The perimeter columns: left side, back, right side.
int PerimeterColumns(const NetParams& p) { return p.nW + 2 * p.nD + 1; }

// The vertex at roof grid point (i across the width, j along the depth):
// the edges are the tops of the side and back columns.
int RoofVertex(const NetParams& p, int i, int j)
{
    const int e = p.nL + p.nU + 1;
    const int top = e - 1;
    if (j == p.nD) return (p.nD + i) * e + top;                          // back
    if (i == 0) return j * e + top;                                      // left side
    if (i == p.nW) return (p.nD + p.nW + 1 + (p.nD - 1 - j)) * e + top;  // right side
    return PerimeterColumns(p) * e + j * (p.nW - 1) + (p.nW - 1 - i);
}

// The corners go round the quad, split along a-c. BuildNetConstraints reads a, b and d back from
// slots 0, 1 and 5, so this order must not change on its own. Indices are 16 bits wide, which
// limits a mesh to 65536 vertices.
void AddQuad(NetMesh* m, int a, int b, int c, int d, NetFace face)
{
    const std::uint16_t q[6] = {std::uint16_t(a), std::uint16_t(b), std::uint16_t(c),
                                std::uint16_t(a), std::uint16_t(c), std::uint16_t(d)};
    m->indices.insert(m->indices.end(), q, q + 6);
    m->faces.push_back(face);
}

float Dist2(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Builds the rest shape in the net's own frame: x across the goal, y up from the ground, z from
// the goal line at 0 to the back at depth. It must run before PinNetVertices and
// BuildNetConstraints, which use its sizes and quad order. The divisions must not be zero, as the
// spacings divide by them.
void BuildNetMesh(const NetParams& p, NetMesh* m)
{
    const int e = p.nL + p.nU + 1;
    m->perVertexColumn = e;
    m->vertexCount = NetVertexCount(p);
    m->positions.assign(std::size_t(m->vertexCount) * 3, 0.0f);
    // All vertices start as movable; PinNetVertices writes the real flags.
    m->movable.assign(std::size_t(m->vertexCount), 1);
    m->indices.clear();
    m->faces.clear();
    m->texCoords.clear();
    m->constraints.clear();
    const float ox = p.width / float(p.nW), oyL = p.lowerHeight / float(p.nL), oyU = p.upperHeight / float(p.nU);
    const float oz = p.depth / float(p.nD);
    const float x0 = p.originX - p.width / 2.0f;
    float* out = m->positions.data();
    // Writes one column from the ground up: nL levels in the lower band, then nU + 1 from the
    // band's edge to the top. The bands may have different spacing, by default 17.12 and 25.68.
    // Vertex k + 1 of a column therefore lies directly above vertex k.
    auto column = [&](float x, float z) {
        for (int k = 0; k < p.nL; ++k) *out++ = x, *out++ = oyL * float(k), *out++ = z;
        for (int k = 0; k <= p.nU; ++k) *out++ = x, *out++ = p.lowerHeight + oyU * float(k), *out++ = z;
    };
    // The columns go round the net without repeating a corner: the left side stops before the
    // back, the back owns both corner columns, and the right side starts one step in front of the
    // back.
    for (int j = 0; j < p.nD; ++j) column(x0, float(j) * oz);
    for (int j = 0; j <= p.nW; ++j) column(x0 + float(j) * ox, p.depth);
    for (int j = 0; j < p.nD; ++j) column(x0 + p.width, p.depth - float(j + 1) * oz);
    for (int j = 0; j < p.nD; ++j)
        for (int k = 0; k <= p.nW - 2; ++k)
            *out++ = x0 + p.width - float(k + 1) * ox, *out++ = p.lowerHeight + p.upperHeight, *out++ = float(j) * oz;

    // Perimeter quads row by row (one height band at a time), then the roof
    // row by row from the crossbar back.
    const int columns = PerimeterColumns(p);
    // This row order is a contract with BuildNetConstraints, which works out a quad's place in its
    // row from the quad's number alone.
    for (int k = 0; k < e - 1; ++k)
        for (int c = 0; c + 1 < columns; ++c) {
            const int a = c * e + k, b = (c + 1) * e + k;
            // The back lies between columns nD and nD + nW, so by default the quads that start at
            // columns 6 to 23 are back quads.
            const bool back = c >= p.nD && c + 1 <= p.nD + p.nW;
            AddQuad(m, a, b, b + 1, a + 1, back ? NetFace::Back : NetFace::Side);
        }
    for (int j = 0; j < p.nD; ++j)
        for (int i = 0; i < p.nW; ++i)
            AddQuad(m, RoofVertex(p, i, j), RoofVertex(p, i + 1, j), RoofVertex(p, i + 1, j + 1), RoofVertex(p, i, j + 1),
                    NetFace::Roof);
    m->quadCount = int(m->faces.size());

    // One scale per direction spreads repeatU over the whole perimeter and repeatV over the full
    // height, so the texture has the same density on sides, back and roof.
    const float J = p.repeatU / (2.0f * p.depth + p.width);
    const float K = p.repeatV / (p.lowerHeight + p.upperHeight);
    m->texCoords.reserve(m->indices.size() * 2);
    // Coordinates are made per triangle vertex, not per mesh vertex, because a vertex on an edge
    // between two faces needs a different pair for each: a corner column takes u from z on the
    // side and from x on the back.
    for (std::size_t n = 0; n < m->indices.size(); ++n) {
        const float* v = &m->positions[std::size_t(m->indices[n]) * 3];
        switch (m->faces[n / 6]) {
        case NetFace::Side: m->texCoords.push_back(J * v[2]), m->texCoords.push_back(K * v[1]); break;
        case NetFace::Back: m->texCoords.push_back(J * v[0]), m->texCoords.push_back(K * v[1]); break;
        case NetFace::Roof: m->texCoords.push_back(J * v[0]), m->texCoords.push_back(K * v[2]); break;
        }
    }
}

// Needs the vertex count from BuildNetMesh and must run before BuildNetConstraints, which leaves
// out edges between pinned vertices.
void PinNetVertices(const NetParams& p, NetMesh* m)
{
    const int e = p.nL + p.nU + 1;
    const int columns = PerimeterColumns(p);
    // A zero mass, or one so large that its inverse is zero, pins the whole net.
    m->movable.assign(std::size_t(m->vertexCount), p.mass != 0.0f && 1.0f / p.mass != 0.0f ? 1 : 0);
    // The first and last columns are the two posts, pinned over their full height.
    for (int k = 0; k < e; ++k) m->movable[std::size_t(k)] = 0, m->movable[std::size_t((columns - 1) * e + k)] = 0;
    // Roof row 0 is the crossbar; its two ends are the post tops, already pinned above.
    for (int i = 0; i <= p.nW; ++i) m->movable[std::size_t(RoofVertex(p, i, 0))] = 0;
    // The tops of the two back corner columns hold the roof up: with the defaults, vertices 48 and
    // 174.
    m->movable[std::size_t(p.nD * e + e - 1)] = 0;
    m->movable[std::size_t((p.nD + p.nW) * e + e - 1)] = 0;
    for (int c = 0; c < columns; ++c) m->movable[std::size_t(c * e)] = 0;
}

// Walks the quads and takes up to two edges from each, so that neighbouring quads don't add the
// same edge twice. Needs the final pin flags.
void BuildNetConstraints(const NetParams& p, NetMesh* m)
{
    m->constraints.clear();
    m->maxConstraints = NetConstraintBound(p);
    auto edge = [&](int a, int b) {
        // The solver could move neither end of such an edge, so it would cost time in each pass
        // for nothing.
        if (!m->movable[std::size_t(a)] && !m->movable[std::size_t(b)]) return;
        if (int(m->constraints.size()) >= m->maxConstraints) return;
        // restFactor is below 1 by default, so the threads want to be shorter than they are drawn
        // and pull the net taut between its pins.
        const float len = MATH_sqrt(Dist2(&m->positions[std::size_t(a) * 3], &m->positions[std::size_t(b) * 3]));
        m->constraints.push_back({std::uint16_t(a), std::uint16_t(b), p.restFactor * len});
    };
    // A row of quads is one height band of the perimeter or one roof row;
    // corner a's edge to the next row (a-d) and to the next column (a-b).
    const int perimeterRow = PerimeterColumns(p) - 1;
    for (int q = 0; q < m->quadCount; ++q) {
        const std::uint16_t* t = &m->indices[std::size_t(q) * 6];
        const int a = t[0], b = t[1], d = t[5];
        const int rowLength = m->faces[std::size_t(q)] == NetFace::Roof ? p.nW : perimeterRow;
        // The perimeter quads come first. With the defaults, 30 per row and 6 rows make quads 0 to
        // 179; quad 180 starts the first roof row and quad 198 the second.
        const int inRow = q < perimeterRow * (p.nL + p.nU) ? q % perimeterRow : (q - perimeterRow * (p.nL + p.nU)) % p.nW;
        edge(a, d);
        if (inRow != rowLength - 1) edge(a, b);
    }
}

// Keeps a pointer to the mesh, so the mesh must outlive the simulation. After the constraints are
// rebuilt this must run again, because restLengthSq is matched to them by index.
void InitNetSimulation(NetSimulation* sim, const NetMesh* mesh)
{
    sim->mesh = mesh;
    ResetNetPositions(sim);
    // Squares are stored because the solver works without a square root.
    sim->restLengthSq.resize(mesh->constraints.size());
    for (std::size_t i = 0; i < mesh->constraints.size(); ++i)
        sim->restLengthSq[i] = mesh->constraints[i].rest * mesh->constraints[i].rest;
    sim->grabbed = -1;
}

// Setting both position sets to rest also removes all motion, since a vertex's velocity is the
// difference between them.
void ResetNetPositions(NetSimulation* sim)
{
    sim->current = sim->mesh->positions;
    sim->previous = sim->mesh->positions;
}

// Integrates once, then runs the constraint passes. With dt at zero the integration is skipped but
// the passes still run.
void StepNet(NetSimulation* sim, float dt, int iterations)
{
    const NetMesh& m = *sim->mesh;
    float* cur = sim->current.data();
    float* prev = sim->previous.data();
    // The grabbed vertex's place is saved before integration, so the caller must have moved it and
    // set grabbed before this call.
    if (sim->grabbed >= 0) std::memcpy(sim->held, &cur[std::size_t(sim->grabbed) * 3], sizeof sim->held);
    if (dt > 0.0f) {
        const float k = sim->damping, g = dt * dt;
        for (int v = 0; v < m.vertexCount; ++v) {
            const bool free = m.movable[std::size_t(v)] != 0;
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = std::size_t(v) * 3 + std::size_t(c);
                // The same as cur + k * (cur - prev): a share k of the last step's movement
                // carries on. A vertex whose two positions agree stays put, apart from the dt²
                // added to each axis of a free one, 0.25 at dt 0.5.
                float next = (1.0f + k) * cur[i] - k * prev[i];
                if (free) next += g;
                prev[i] = cur[i];
                cur[i] = next;
            }
        }
    }
    const std::size_t n = m.constraints.size();
    for (int it = 0; it < iterations; ++it) {
        for (std::size_t c = 0; c < n; ++c) {
            const NetConstraint& k = m.constraints[c];
            float* pa = &cur[std::size_t(k.a) * 3];
            float* pb = &cur[std::size_t(k.b) * 3];
            const float d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
            const float r2 = sim->restLengthSq[c];
            // A correction without a square root, zero when the distance equals the rest length.
            // For rest 10 and distance 12, f = 100 / 244 - 0.5 = -0.09, so each free end moves
            // about 1.08 inward and the distance becomes 9.84. Later constraints see these moved
            // ends, which is why several passes are needed.
            const float f = r2 / (r2 + d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - 0.5f;
            if (m.movable[k.a]) pa[0] -= f * d[0], pa[1] -= f * d[1], pa[2] -= f * d[2];
            if (m.movable[k.b]) pb[0] += f * d[0], pb[1] += f * d[1], pb[2] += f * d[2];
        }
        // Each pass may drag the grabbed vertex away, so it is put back before the next one and
        // its neighbours settle around it. Writing the previous position too leaves it without
        // velocity.
        if (sim->grabbed >= 0) {
            std::memcpy(&cur[std::size_t(sim->grabbed) * 3], sim->held, sizeof sim->held);
            std::memcpy(&prev[std::size_t(sim->grabbed) * 3], sim->held, sizeof sim->held);
        }
    }
    // A grab lasts for one step; UpdateNet must set it again while the ball still touches.
    sim->grabbed = -1;
}

// Finds the vertex whose rest position, not its simulated one, is nearest to the point, and places
// it on the far side of the ball. It changes just the current positions; holding the vertex there
// is up to the caller, through grabbed.
int CollideNetBall(NetSimulation* sim, const float point[3], float radius, float search)
{
    const NetMesh& m = *sim->mesh;
    int v = -1;
    float best = search * search;
    for (int i = 0; i < m.vertexCount; ++i) {
        const float s = Dist2(&m.positions[std::size_t(i) * 3], point);
        // A vertex exactly at the search distance still counts, and between equally near ones the
        // lowest index wins.
        if (s <= best && (v < 0 || s < best)) v = i, best = s;
    }
    sim->lastNearest = v;
    sim->lastNearestSq = v < 0 ? 0.0f : best;
    if (v < 0) return -1;
    // A ground vertex can't give way, so the one above it in the column takes the push. If that is
    // pinned too, as on a post, its index is returned and nothing moves.
    if (!m.movable[std::size_t(v)] && m.positions[std::size_t(v) * 3 + 1] == 0.0f) {
        ++v;
        if (!m.movable[std::size_t(v)]) return v;
    }
    // The push is scaled by the nearest vertex's distance, also when the
    // vertex above a ground vertex is the one pushed.
    const float* rest = &m.positions[std::size_t(v) * 3];
    const float s = sim->lastNearestSq;
    // With the point exactly on the nearest rest position there is no direction to push in, so the
    // vertex stays but is still returned.
    if (s > 0.0f) {
        const float f = radius / MATH_sqrt(s);
        float* c = &sim->current[std::size_t(v) * 3];
        // For the nearest vertex itself this ends one radius beyond the point: rest at x = 0,
        // point at x = 2 and radius 11 give 2 + 2 * 11 / 2 = 13.
        for (int i = 0; i < 3; ++i) c[i] = point[i] + (point[i] - rest[i]) * f;
    }
    return v;
}

// Grey rises from 150 at the ground to 255 at 0.3 of the height. Near the goal line a second ramp
// over the first quarter of the depth replaces that value rather than combining with it; the y < T
// test keeps the roof out of it. At 0.15 of the height, 202.5 is cut to 202.
std::uint32_t NetGreyLevel(const NetParams& p, float y, float z)
{
    const float T = p.lowerHeight + p.upperHeight;
    float g = y < 0.3f * T ? y * 105.0f / (0.3f * T) + 150.0f : 255.0f;
    if (z < 0.25f * p.depth && y < T) g = z * 105.0f / (0.25f * p.depth) + 150.0f;
    if (g < 0.0f) g = 0.0f;
    if (g > 255.0f) g = 255.0f;
    return std::uint32_t(g);
}

void BuildNetDrawData(const NetParams& p, const NetMesh& mesh, NetDrawData* draw)
{
    const std::size_t n = mesh.indices.size();
    // Filling with 1 sets the fourth component for good, as CopyNetPositions writes x, y and z
    // alone.
    draw->positions.assign(n * 4, 1.0f);
    draw->texCoords.assign(n * 4, 0.0f);
    draw->colours.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float* v = &mesh.positions[std::size_t(mesh.indices[i]) * 3];
        // Shading uses rest positions, so it does not change while the net moves.
        const std::uint32_t g = NetGreyLevel(p, v[1], v[2]);
        draw->colours[i] = 0xff000000u | g << 16 | g << 8 | g;
        draw->texCoords[i * 4] = mesh.texCoords[i * 2];
        draw->texCoords[i * 4 + 1] = mesh.texCoords[i * 2 + 1];
    }
    CopyNetPositions(mesh, mesh.positions, draw);
}

// Expands vertex positions through the index list. The draw arrays must already have been sized by
// BuildNetDrawData for the same mesh.
void CopyNetPositions(const NetMesh& mesh, const std::vector<float>& positions, NetDrawData* draw)
{
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        std::memcpy(&draw->positions[i * 4], &positions[std::size_t(mesh.indices[i]) * 3], 3 * sizeof(float));
}

bool NetNeighbours::SphereVisible(const float centre[3], float radius)
{
    return SGR_isSphereVisible(centre, radius);
}

void NetNeighbours::DrawNet(GWLAB::SGRDA_StaticTexObj* object, const float world[16], int triangles)
{
    if (!object) return;
    // The matrix is stored in the object just before its draw, which lets one object serve both
    // goals in a frame.
    std::memcpy(object->world, world, sizeof object->world);
    GWLAB::Draw(object, triangles);
}

namespace {
NetNeighbours g_netDefaultNeighbours;
NetNeighbours* g_netNeighbours = &g_netDefaultNeighbours;
// Stands in for scene flags that have not been linked, so the code below need not test for null
// each time.
std::int32_t g_netOwnEnable[2] = {1, 1};
}  // namespace

// The pointer is kept without ownership: the object must stay alive until it is replaced. Null
// brings the defaults back.
void SetNetNeighbours(NetNeighbours* neighbours) { g_netNeighbours = neighbours ? neighbours : &g_netDefaultNeighbours; }

NetState& Net()
{
    static NetState state;
    return state;
}

namespace {

// 1 shows the static nets; 0 hides them and lets UpdateNet simulate and draw.
void SetNetFlags(std::int32_t value)
{
    NetState& s = Net();
    for (std::int32_t* f : s.netEnable) *(f ? f : &g_netOwnEnable[0]) = value;
}

// One cleared flag is enough to keep the simulated net running for both goals.
bool NetFlagsSet()
{
    const NetState& s = Net();
    for (std::int32_t* f : s.netEnable)
        if (!*(f ? f : &g_netOwnEnable[0])) return false;
    return true;
}

// A new hit during a shake starts the full time again; it does not add to what is left.
void StartShake(std::int32_t type)
{
    NetState& s = Net();
    s.shakeTimer = kNetShakeSeconds;
    s.hitType = type;
}

}  // namespace

void OnNetHitEvent(std::int32_t, const void* payload)
{
    NetState& s = Net();
    // The live test turns away events that arrive after FreeNet, which does not take the handler
    // off the bus.
    if (!payload || !s.live) return;
    std::int32_t type = 0;
    // The type is read at byte 24, so a payload must hold at least 28 bytes.
    std::memcpy(&type, static_cast<const std::uint8_t*>(payload) + 24, sizeof type);
    if (type < 1 || type > 8) return;
    StartShake(type);
    s.hitTime = g_netNeighbours->MatchClock();
    SetNetFlags(0);
    s.collisionArmed = false;
}

// Builds everything in dependency order: parameters, mesh, pins, constraints, simulation, drawing
// data. With physics disabled it stops before any of that and live stays as it was.
void SetupNet()
{
    NetState& s = Net();
    s.disabled = Settings::Instance().GetInt("RMCONFIG_DATA/DISABLE_NET_PHYSICS") != 0;
    if (s.disabled) return;
    GWLAB::TextureManager* manager = GWLAB::GetTextureManager();
    // The texture is fetched if none is held yet, and FreeNet releases it. Net colour 3 selects
    // net_03.dds.
    if (manager && !s.draw.texture) {
        GWLAB::TextureDesc desc;
        char file[64];
        std::snprintf(file, sizeof file, "data2/net/textures/net_%02d.dds", int(g_netNeighbours->NetColour()));
        desc.SetName(file);
        desc.SetFile(file);
        s.draw.texture = manager->GetTexture(desc);
    }
    s.params = BuildNetParams();
    BuildNetMesh(s.params, &s.mesh);
    PinNetVertices(s.params, &s.mesh);
    BuildNetConstraints(s.params, &s.mesh);
    InitNetSimulation(&s.sim, &s.mesh);
    // The damping applies per step, whatever dt is: 86 percent of a vertex's movement carries into
    // the next step.
    s.sim.damping = 0.86f;
    s.sim.iterations = 6;
    // The net's bounds at rest, minimum corner first, in the same frame as the mesh; UpdateNet
    // tests the ball against them.
    const float box[6] = {-s.params.width / 2.0f, 0.0f, 0.0f, s.params.width / 2.0f,
                          s.params.lowerHeight + s.params.upperHeight, s.params.depth};
    std::memcpy(s.sim.boxMin, box, sizeof s.sim.boxMin);
    std::memcpy(s.sim.boxMax, box + 3, sizeof s.sim.boxMax);
    BuildNetDrawData(s.params, s.mesh, &s.draw);
    // Without a device there is nothing to draw into (and a render method
    // made now would lack its device program).
    if (!s.draw.object && GWGL::GetDeviceHolder().Device())
        s.draw.object = GWLAB::CreateTextured(dynamic_cast<GWLAB::Texture*>(s.draw.texture), s.draw.texCoords.data(),
                                              s.draw.positions.data(), s.draw.colours.data());
    if (s.draw.object) {
        // The arrays may have moved since an earlier set-up. The object's
        // own states blend by source alpha and inverse source alpha.
        s.draw.object->texCoords = s.draw.texCoords.data();
        s.draw.object->positions = s.draw.positions.data();
        s.draw.object->colours = s.draw.colours.data();
        GWLAB::SetPrimitiveKind(s.draw.object, 2);
        // The mesh is in the net's own frame: drawn through the world
        // matrix of each goal.
        s.draw.object->daPrim.screenSpace = true;
    }
    for (int i = 0; i < 60; ++i) StepNet(&s.sim, 0.0125f, 6);
    // Back to rest with no velocity, and the copy below must follow so that the first frame draws
    // this shape.
    ResetNetPositions(&s.sim);
    CopyNetPositions(s.mesh, s.sim.current, &s.draw);
    EVENTBUS_register(65, 28, &OnNetHitEvent);
    // At rest the static nets show: a match that ended while its net shook
    // (the flags cleared) would else draw this one's first frame through
    // the simulated net.
    SetNetFlags(1);
    s.shakeTimer = 0.0f;
    s.lastClock = 0.0f;
    s.hitType = 0;
    s.hitReplayed = false;
    s.collisionArmed = false;
    s.positionsChanged = true;
    s.draws = 0;
    // Set last, since UpdateNet and the hit handler rely on everything above once it is true.
    s.live = true;
}

namespace {

// Is the ball (in the net's frame, widened by its radius) inside the box?
bool BallInsideBox(const NetSimulation& sim, const float* b, float r)
{
    for (int i = 0; i < 3; ++i)
        if (b[i] + r < sim.boxMin[i] || b[i] - r > sim.boxMax[i]) return false;
    return true;
}

// Outside the box: above the top, beyond a side or behind the back.
bool BallOutsideBox(const NetSimulation& sim, const float* b)
{
    return b[1] > sim.boxMax[1] || b[0] < sim.boxMin[0] || b[0] > sim.boxMax[0] || b[2] > sim.boxMax[2];
}

}  // namespace

// One frame: choose the clock, handle replay jumps, derive dt, then collide, step, copy and draw
// if the simulated net is showing.
void UpdateNet()
{
    NetState& s = Net();
    if (s.disabled) {
        SetNetFlags(1);
        return;
    }
    // lastClock is not advanced here, so the first frame after a cut-scene may see a large gap,
    // which the dt limit absorbs.
    if (!s.live || g_netNeighbours->CutScenePlaying()) return;
    const bool replay = g_netNeighbours->ReplayShown();
    float t = g_netNeighbours->MatchClock();
    if (replay) {
        SetNetFlags(0);
        t = g_netNeighbours->ReplayTime();
        float hitTime = 0.0f;
        std::int32_t hitType = 0;
        const bool recorded = g_netNeighbours->ReplayNetHit(&hitTime, &hitType);
        // With the hit more than 300 units in the past, this makes the test below see a jump, so
        // the net is held at rest instead of shaking on.
        if (recorded && hitTime < t - kNetClockJump) s.lastClock = 0.0f;
        // A rewind or a long skip can't be simulated through, so the net restarts from rest. From
        // 500 back to 400, for example, lastClock becomes 400 and dt 0.
        if (t < s.lastClock || t > s.lastClock + kNetClockJump) {
            ResetNetPositions(&s.sim);
            s.shakeTimer = 0.0f;
            s.lastClock = t;
            s.hitReplayed = false;
            s.positionsChanged = true;
        }
        // hitReplayed keeps the hit from restarting the shake in each frame of its window; the
        // reset above clears it, so a rewound replay shakes again.
        if (recorded && hitType >= 1 && hitType <= 8 && t >= hitTime && t - hitTime < kNetClockJump && !s.hitReplayed) {
            StartShake(hitType);
            s.collisionArmed = true;
            // The step counts from the hit, not from the last frame: a hit at 420 seen at 425
            // gives dt 5 / 60 = 0.083.
            s.lastClock = hitTime;
            s.hitReplayed = true;
        }
    }
    // The clock runs at 60 units a second. 6 units give 0.1; 31 would give 0.517 and are cut to
    // 0.5. A clock that went back gives 0.
    float dt = (t - s.lastClock) / 60.0f;
    if (dt < 0.0f) dt = 0.0f;
    if (dt > kNetMaxDt) dt = kNetMaxDt;
    // Advanced even when nothing is simulated, so a hit after a quiet spell doesn't begin with a
    // huge step.
    s.lastClock = t;
    if (NetFlagsSet()) return;
    if (s.shakeTimer > 0.0f) {
        float ball[3];
        g_netNeighbours->BallPosition(ball);
        const float r = g_netNeighbours->BallRadius();
        // Turns a ball at the negative-z goal half round the vertical axis, matching the second
        // world matrix below. With the default placement, (-50, 40, -5260) becomes (50, 40, 5260),
        // then z = 10 in the net's frame.
        if (ball[2] < 0.0f) ball[0] = -ball[0], ball[2] = -ball[2];
        const float shift = g_netNeighbours->PitchLength() - g_netNeighbours->GoalDepthOffset() / 2.0f;
        ball[2] -= shift;
        // Types 5 to 8 push from inside and 1 to 4 from outside. The side is tested anew each
        // frame, so a ball on the wrong side leaves the net alone.
        if (s.hitType >= 5 && s.hitType <= 8)
            s.collisionArmed = BallInsideBox(s.sim, ball, r);
        else if (s.hitType >= 1 && s.hitType <= 4)
            s.collisionArmed = BallOutsideBox(s.sim, ball);
        else
            s.collisionArmed = false;
        if (s.collisionArmed) {
            const int v = CollideNetBall(&s.sim, ball, r, 10.0f * r);
            // Must come before StepNet, which saves the vertex's pushed position and holds it
            // there.
            if (v >= 0) s.sim.grabbed = v;
        }
        StepNet(&s.sim, dt, 6);
        s.positionsChanged = true;
        s.shakeTimer -= dt;
    }
    if (s.positionsChanged) {
        CopyNetPositions(s.mesh, s.sim.current, &s.draw);
        s.positionsChanged = false;
    }
    // The flags come back on, yet the simulated net is still drawn this once; from the next frame
    // NetFlagsSet ends the update early. During a replay they stay off.
    if (!replay && s.shakeTimer <= 0.0f) SetNetFlags(1);
    const float z = g_netNeighbours->GoalZ();
    const int triangles = s.mesh.quadCount * 2;
    const float centre[3] = {0.0f, 0.0f, z};
    if (g_netNeighbours->SphereVisible(centre, kNetSphereRadius)) {
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
        g_netNeighbours->DrawNet(s.draw.object, world, triangles);
        ++s.draws;
    }
    const float mirrored[3] = {0.0f, 0.0f, -z};
    if (g_netNeighbours->SphereVisible(mirrored, kNetSphereRadius)) {
        // A half turn about y, not a reflection: x and z are both negated, so the triangles keep
        // their winding.
        const float world[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -z, 1};
        g_netNeighbours->DrawNet(s.draw.object, world, triangles);
        ++s.draws;
    }
}

// Does nothing unless a net is live, so calling it twice is harmless.
void FreeNet()
{
    NetState& s = Net();
    if (s.disabled || !s.live) return;
    // Dropped together with the mesh it points into, so no stale pointer remains.
    s.sim = NetSimulation{};
    s.mesh = NetMesh{};
    s.draw.positions.clear();
    s.draw.texCoords.clear();
    s.draw.colours.clear();
    // The direct-access table owns the object; with no arrays it is not drawn.
    s.draw.object = nullptr;
    if (s.draw.texture) {
        // Without a manager there is nothing to release to, but the pointer is cleared all the
        // same, so the next SetupNet fetches the texture again.
        if (GWLAB::TextureManager* manager = GWLAB::GetTextureManager()) manager->ReleaseTexture(s.draw.texture);
        s.draw.texture = nullptr;
    }
    s.live = false;
}

}  // namespace RenderManager::Effects
