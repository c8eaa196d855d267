#pragma once
// Writes animation data images: skeletal delta clips, root clips and the
// records they link to, as an Ebo image description (ebowrite::Build) whose
// record types are the animation data rules of the runtime.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ebo-write/ebowriter.h"

namespace ebowrite {

struct DeltaClip {
  std::string name;
  std::uint16_t lastFrame = 0;
  bool looping = true;
  std::vector<std::uint16_t> keyTimes;  // empty: one key per frame
  std::uint8_t blockShift = 2;
  // Rotation channels: destination float index and one quaternion per key.
  std::vector<std::pair<std::uint16_t, std::vector<std::array<float, 4>>>> rotations;
  std::uint16_t nibbleChannels = 0;
  // Float channels written with the mirroring rule: destination and one value per key.
  std::vector<std::pair<std::uint16_t, std::vector<float>>> floats;
};

// An evaluator graph: the template of one evaluator of a plug-in, exported
// by name in the object namespace. Its object is the evaluator's block (a
// cleared loader word, the template link, the slot count, the slot
// accessor and the plug-in's evaluate function as imports of their
// published names, the flags, one ExternalVariable per parameter with its
// type and name, and instanceBytes of instance memory); its switch table
// names, per animation type, the plug-in that plays it and its init counts.
struct EvaluatorGraph {
  std::string name;
  std::string pluginType;
  std::vector<std::pair<std::string, std::string>> params;  // (type, name) in slot order
  struct Switch {
    std::string animationType;
    std::string pluginType;
    std::array<std::uint16_t, 4> counts{};
  };
  std::vector<Switch> switches;
  std::uint32_t instanceBytes = 0;
  // Sub-evaluators (a blend's), instantiated behind the object; each one's
  // address is stored at its storedAt offset of the parent (65535: nowhere).
  std::vector<EvaluatorGraph> children;
  std::uint16_t storedAt = 0xFFFF;
};

class AnimDataWriter {
 public:
  void AddEvaluatorGraph(const EvaluatorGraph& graph);
  // The node graph's object "AnimNodeCg": its presence says the data
  // provides the graph's evaluators.
  void AddNodeGraph(std::uint32_t bodyEvaluators);
  void AddDeltaClip(const DeltaClip& clip);
  // A root-motion track exported under name (conventionally clip + ".root").
  void AddRootClip(const std::string& name, const std::vector<std::uint8_t>& track);
  // The graph's "Skeleton": parents and, when given, one inverse bind
  // matrix (16 floats, row vectors) per bone.
  void AddSkeleton(const std::vector<std::int16_t>& parents, const std::vector<std::array<float, 16>>& inverseBinds);
  // The graph's "Pose": its DOF map with the mirror table (the float index
  // of each DOF's mirror DOF), no runs.
  void AddPose(const std::vector<std::uint16_t>& mirrorTable);
  std::string Description() const;

 private:
  std::string Blob(const std::string& label, const std::vector<std::uint8_t>& bytes, bool leadingLink,
                   const std::string& link) const;
  std::vector<std::string> entries_;  // "entry" blocks of the description
  std::vector<std::string> exports_;
  // Imports by (name, namespace): the patch words of each.
  std::vector<std::pair<std::string, std::vector<std::string>>> imports_;
  void Import(const std::string& nameAndNs, const std::string& label);
  // The template's fields (its children's inline), its block's and init
  // records' entries and imports pushed on the way.
  std::string TemplateFields(const EvaluatorGraph& g, const std::string& id);
  static std::uint32_t ObjectBytes(const EvaluatorGraph& g);
  static std::uint32_t InstanceBytes(const EvaluatorGraph& g);
  int next_ = 0;
};

// Builds the image; false with a message when the description is refused.
bool BuildAnimationData(const AnimDataWriter& writer, Output* out, std::string* error);

}  // namespace ebowrite
