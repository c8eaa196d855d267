#pragma once
// The goal net: a box-shaped cloth mesh (two sides, back and roof) pinned
// along posts, crossbar, ground and the two top back corners, whose free
// vertices follow damped Verlet integration with distance constraints while
// a ball hit shakes it. One simulated net serves both goals: it is drawn
// twice, the second time mirrored. The net nodes call SetupNet, UpdateNet
// and FreeNet; what the net reads of the match and the replays comes through
// NetNeighbours. Render thread only.
#include <cstdint>
#include <vector>

namespace GWLAB {
class SGRDA_StaticTexObj;
class TextureBase;
}  // namespace GWLAB

namespace RenderManager::Effects {

// The mesh's scale factors (adjustable).
extern float g_netScaleWidth, g_netScaleHeight, g_netScaleDepth;

struct NetParams {
    float originX = 0.0f, originY = 0.0f;
    float width = 0.0f, lowerHeight = 0.0f, upperHeight = 0.0f, depth = 0.0f;
    int nW = 18, nL = 2, nU = 4, nD = 6;
    float mass = 3.0f;
    float restFactor = 0.91f;
    float repeatU = 63.0f, repeatV = 12.0f;
};
// The parameters with the current scale factors.
NetParams BuildNetParams();

struct NetConstraint {
    std::uint16_t a, b;
    float rest;  // the rest length, squared by InitNetSimulation
};

// Where a quad lies, for its texture coordinates.
enum class NetFace : std::uint8_t { Side, Back, Roof };

struct NetMesh {
    int vertexCount = 0;
    int perVertexColumn = 0;  // e
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<std::uint8_t> movable;
    int quadCount = 0;
    std::vector<std::uint16_t> indices;  // 6 per quad: two triangles
    std::vector<float> texCoords;        // u, v per triangle vertex
    std::vector<NetFace> faces;          // per quad
    std::vector<NetConstraint> constraints;
    int maxConstraints = 0;
};

// Vertex count, quad count and the constraint bound of a parameter set.
int NetVertexCount(const NetParams& p);
int NetQuadCount(const NetParams& p);
int NetConstraintBound(const NetParams& p);

void BuildNetMesh(const NetParams& p, NetMesh* mesh);
void PinNetVertices(const NetParams& p, NetMesh* mesh);
void BuildNetConstraints(const NetParams& p, NetMesh* mesh);

struct NetSimulation {
    const NetMesh* mesh = nullptr;
    std::vector<float> current, previous;
    std::vector<float> restLengthSq;
    int grabbed = -1;
    float held[3] = {};
    int lastNearest = -1;
    float lastNearestSq = 0.0f;
    float damping = 0.86f;
    int iterations = 6;
    float boxMin[3] = {}, boxMax[3] = {};
};

void InitNetSimulation(NetSimulation* sim, const NetMesh* mesh);
void ResetNetPositions(NetSimulation* sim);
void StepNet(NetSimulation* sim, float dt, int iterations);
// The vertex moved (or, when the one to move is pinned, named), or -1.
int CollideNetBall(NetSimulation* sim, const float point[3], float radius, float search);

// The drawing data: 2·Q triangles expanded from the index list.
struct NetDrawData {
    std::vector<float> positions;  // x, y, z, 1 per triangle vertex
    std::vector<float> texCoords;  // u, v, 0, 0 per triangle vertex
    std::vector<std::uint32_t> colours;
    GWLAB::SGRDA_StaticTexObj* object = nullptr;
    GWLAB::TextureBase* texture = nullptr;
};
// The grey level of a rest point (the colour's low byte).
std::uint32_t NetGreyLevel(const NetParams& p, float y, float z);
void BuildNetDrawData(const NetParams& p, const NetMesh& mesh, NetDrawData* draw);
void CopyNetPositions(const NetMesh& mesh, const std::vector<float>& positions, NetDrawData* draw);

// What the net reads of its neighbours. The defaults answer as a match at
// clock 0 with no replay, no cut-scene and the ball at the centre spot.
class NetNeighbours {
public:
    virtual ~NetNeighbours() = default;
    virtual float MatchClock() { return 0.0f; }
    virtual bool CutScenePlaying() { return false; }
    // While a replay is shown: its time, and the time and hit type of the
    // net hit it recorded (false when it recorded none).
    virtual bool ReplayShown() { return false; }
    virtual float ReplayTime() { return 0.0f; }
    virtual bool ReplayNetHit(float* time, std::int32_t* type) { return false; }
    virtual void BallPosition(float out[3]) { out[0] = out[1] = out[2] = 0.0f; }
    virtual float BallRadius() { return 11.0f; }
    // L and G: the two pitch dimensions that place the goal's frame.
    virtual float PitchLength() { return 5250.0f; }
    virtual float GoalDepthOffset() { return 0.0f; }
    // The goal's z (world set-up) and the stadium's net colour.
    virtual float GoalZ() { return 5250.0f; }
    virtual std::int32_t NetColour() { return 0; }
    virtual bool SphereVisible(const float centre[3], float radius);
    // Draws the net object with a world matrix (row vectors).
    virtual void DrawNet(GWLAB::SGRDA_StaticTexObj* object, const float world[16], int triangles);
};
void SetNetNeighbours(NetNeighbours* neighbours);

// The net's process-wide state (tests read it).
struct NetState {
    bool disabled = false;  // "RMCONFIG_DATA/DISABLE_NET_PHYSICS"
    bool live = false;      // set up and not freed
    NetParams params;
    NetMesh mesh;
    NetSimulation sim;
    NetDrawData draw;
    float shakeTimer = 0.0f;
    std::int32_t hitType = 0;
    float hitTime = 0.0f;
    bool hitReplayed = false;
    bool collisionArmed = false;
    float lastClock = 0.0f;
    bool positionsChanged = false;
    // The scene variables net[WV_TEAM_HOME].bEnable and net[WV_TEAM_AWAY].bEnable.
    std::int32_t* netEnable[2] = {};
    std::int32_t draws = 0;  // draws made since set-up
};
NetState& Net();

// Event 65 payload: the hit type (1 to 8) in its first word; a type outside
// that range is ignored.
void OnNetHitEvent(std::int32_t id, const void* payload);

void SetupNet();
void UpdateNet();
void FreeNet();

// The seconds a hit shakes the net, and the clock span past which the net
// restarts from rest.
constexpr float kNetShakeSeconds = 5.0f;
constexpr float kNetClockJump = 300.0f;
constexpr float kNetMaxDt = 0.5f;
constexpr float kNetSphereRadius = 240.0f;

}  // namespace RenderManager::Effects
