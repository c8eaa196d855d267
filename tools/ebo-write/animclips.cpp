// Lays out clip records, their tracks, channel maps and key-time tables as
// one entry per record.
#include "tools/ebo-write/animclips.h"

#include <sstream>

#include "tools/track-encode/trackenc.h"

namespace ebowrite {
namespace {

// Type indexes of the description's type table, in the order the
// description lists them.
enum : int {
  // Each value is a position in the list of type lines that Description prints, so both must
  // change together.
  kBytes = 0,
  kTrack = 1,
  kDelta = 2,
  kSkeleton = 3,
  kPose = 4,
  kDofMap = 5,
  kEvaluatorData = 6,
  kObjectInfo = 7,
  kEvalInit = 8,
  kNodeGraph = 9
};

// A text of the description: blanks and line feeds escaped.
std::string Text(const std::string& t) {
  // Blanks separate the fields of a record, so a name holding one has to be escaped to stay a
  // single field: "a b" becomes a\sb. Backslashes are doubled so that a literal \s in a name stays
  // distinct.
  std::string out;
  for (char c : t) out += c == ' ' ? "\\s" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : std::string(1, c);
  return out;
}

// These match the fields TemplateFields writes: six of four bytes for the header, then five of
// four bytes (three strings, two integers) for each slot.
constexpr std::uint32_t kEvaluatorHeaderBytes = 24;
constexpr std::uint32_t kSlotBytes = 20;

std::vector<std::uint8_t> U16s(const std::vector<std::uint16_t>& v) {
  std::vector<std::uint8_t> b;
  for (std::uint16_t x : v) {
    b.push_back(static_cast<std::uint8_t>(x));
    b.push_back(static_cast<std::uint8_t>(x >> 8));
  }
  return b;
}

}  // namespace

std::string AnimDataWriter::Blob(const std::string& label, const std::vector<std::uint8_t>& bytes, bool leadingLink,
                                 const std::string& link) const {
  std::ostringstream o;
  // Rounded up to a multiple of four: 5 bytes give a stride of 8 with three zero bytes added. An
  // empty blob still gets one zero word, so its label has something to stand on.
  std::size_t size = (bytes.size() + 3) & ~std::size_t{3};
  o << "entry " << (leadingLink ? kTrack : kBytes) << " stride=" << (size ? size : 4) << "\nrecord @" << label;
  std::size_t from = 0;
  if (leadingLink) {
    o << " ptr=@" << link;
    // The pointer takes the place of the first four bytes, which are therefore not printed.
    from = 4;
  }
  // Without the cast a byte would be printed as a character instead of a number.
  for (std::size_t i = from; i < bytes.size(); ++i) o << " i8=" << static_cast<int>(bytes[i]);
  for (std::size_t i = bytes.size(); i < size; ++i) o << " i8=0";
  if (!size) o << " i32=0";
  o << "\n";
  return o.str();
}

// Writes the time data, then a channel map and track for each kind of channel present, and last
// the clip record that refers to them by label.
void AnimDataWriter::AddDeltaClip(const DeltaClip& c) {
  // The Add methods share this counter, so labels stay unique within a writer.
  std::string id = "c" + std::to_string(next_++);
  std::string q = "0", f = "0";
  entries_.push_back(Blob(id + "_td", trackenc::TimeData(c.looping, false, c.keyTimes), false, ""));
  // Without key times there is one key per frame, frame 0 included: a last frame of 30 gives 31
  // keys. Otherwise there is one key more than the times listed.
  std::size_t keys = c.keyTimes.empty() ? c.lastFrame + 1u : c.keyTimes.size() + 1;
  if (!c.rotations.empty()) {
    std::vector<std::vector<std::array<float, 4>>> quats(keys);
    // The map opens with a zero ahead of the destinations: channels for 3 and 7 give 0, 3, 7.
    std::vector<std::uint16_t> map{0};
    for (const auto& [dest, values] : c.rotations) {
      map.push_back(dest);
      // Turns values listed by channel into lists by key. A channel with fewer values than keys
      // repeats its last one (two values over four keys give v0, v1, v1, v1), so each channel
      // needs at least one value.
      for (std::size_t k = 0; k < keys; ++k) quats[k].push_back(values[k < values.size() ? k : values.size() - 1]);
    }
    entries_.push_back(Blob(id + "_qm", U16s(map), false, ""));
    entries_.push_back(Blob(id + "_q", trackenc::DeltaQ(quats, c.blockShift, c.nibbleChannels), true, id + "_qm"));
    q = "@" + id + "_q";
  }
  if (!c.floats.empty()) {
    std::vector<std::vector<float>> values(keys);
    std::vector<std::uint16_t> map{0};
    for (const auto& [dest, v] : c.floats) {
      map.push_back(dest);
      for (std::size_t k = 0; k < keys; ++k) values[k].push_back(v[k < v.size() ? k : v.size() - 1]);
    }
    entries_.push_back(Blob(id + "_fm", U16s(map), false, ""));
    entries_.push_back(Blob(id + "_f", trackenc::DeltaF1(values, c.blockShift), true, id + "_fm"));
    f = "@" + id + "_f";
  }
  std::ostringstream o;
  // A clip without rotations or floats keeps "0" for that track and so gets a null pointer there.
  o << "entry " << kDelta << "\nrecord @" << id << " str=GwglAnim::SkelDeltaAnimation_0 ptr=0 i16=0 i16="
    << c.lastFrame << " ptr=@" << id << "_td ptr=" << (q == "0" ? "0" : q) << " ptr=" << (f == "0" ? "0" : f)
    << " ptr=0 ptr=0 ptr=0 ptr=0\n";
  entries_.push_back(o.str());
  exports_.push_back("export " + c.name + " GwglAnim::Clip @" + id + "\n");
}

// The track arrives already encoded, so the blob itself is exported as the clip, with no record
// around it.
void AnimDataWriter::AddRootClip(const std::string& name, const std::vector<std::uint8_t>& track) {
  std::string id = "r" + std::to_string(next_++);
  entries_.push_back(Blob(id, track, false, ""));
  exports_.push_back("export " + name + " GwglAnim::Clip @" + id + "\n");
}

void AnimDataWriter::AddSkeleton(const std::vector<std::int16_t>& parents,
                                 const std::vector<std::array<float, 16>>& inverseBinds) {
  std::string id = "s" + std::to_string(next_++);
  std::vector<std::uint8_t> table;
  for (std::int16_t p : parents) {
    // Parents are stored as 16-bit two's complement, low byte first, so -1 becomes FF FF.
    table.push_back(static_cast<std::uint8_t>(p));
    table.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(p) >> 8));
  }
  entries_.push_back(Blob(id + "_p", table, false, ""));
  std::ostringstream o;
  // 16 bytes of fields and 48 of padding come before the matrices, each of 16 floats: two matrices
  // give 192 bytes. The stride follows inverseBinds while the stored count is that of parents.
  std::size_t size = 64 + 64 * inverseBinds.size();
  o << "entry " << kSkeleton << " stride=" << size << "\nrecord @" << id << " i32=0 i32=0 i16=0 i16=" << parents.size()
    << " ptr=@" << id << "_p pad=48";
  for (const auto& m : inverseBinds)
    for (float v : m) o << " f32=" << v;
  o << "\n";
  entries_.push_back(o.str());
  exports_.push_back("export Skeleton GwglAnim::Object @" + id + "\n");
}

// Builds a chain of three records: the pose points to its map record, which points to the mirror
// table. The export name is fixed, so a second call would export the same name again.
void AnimDataWriter::AddPose(const std::vector<std::uint16_t>& mirrorTable) {
  std::string id = "p" + std::to_string(next_++);
  entries_.push_back(Blob(id + "_m", U16s(mirrorTable), false, ""));
  entries_.push_back("entry " + std::to_string(kDofMap) + "\nrecord @" + id +
                     "_d i32=0 i16=0 i16=0 ptr=0 ptr=0 ptr=@" + id + "_m ptr=0 ptr=0\n");
  entries_.push_back("entry " + std::to_string(kPose) + "\nrecord @" + id + " i32=0 ptr=0 i32=0 ptr=@" + id + "_d\n");
  exports_.push_back("export Pose GwglAnim::Object @" + id + "\n");
}

// Gathers the labels that need the same import under one key, so that Description prints one line
// for them, in the order the keys were first seen.
void AnimDataWriter::Import(const std::string& nameAndNs, const std::string& label) {
  for (auto& [key, labels] : imports_)
    if (key == nameAndNs) {
      labels.push_back(label);
      return;
    }
  imports_.push_back({nameAndNs, {label}});
}

// The object without its children. Three params and 10 instance bytes give 24 + 60 + 12 = 96.
std::uint32_t AnimDataWriter::ObjectBytes(const EvaluatorGraph& g) {
  return kEvaluatorHeaderBytes + kSlotBytes * static_cast<std::uint32_t>(g.params.size()) +
         ((g.instanceBytes + 3) & ~3u);
}

std::uint32_t AnimDataWriter::InstanceBytes(const EvaluatorGraph& g) {
  std::uint32_t total = ObjectBytes(g);
  for (const EvaluatorGraph& c : g.children) total += InstanceBytes(c);
  return total;
}

// Returns the template's fields as text for the caller to place behind a label, and meanwhile adds
// the records they point to to entries_. Children's templates are nested in the returned text,
// while their data records become entries of their own.
std::string AnimDataWriter::TemplateFields(const EvaluatorGraph& g, const std::string& id) {
  const auto n = static_cast<std::uint32_t>(g.params.size());
  const std::uint32_t size = ObjectBytes(g);
  std::ostringstream d;
  // The labels inside the record mark the zero fields right after them, which the two Import calls
  // below name as their targets.
  d << "entry " << kEvaluatorData << "\nrecord @" << id << "_d i32=0 ptr=0 i32=" << n << " @" << id
    << "_gp i32=0 @" << id << "_ev i32=0 i32=0";
  for (const auto& [type, name] : g.params) d << " str=" << Text(type) << " str=" << Text(name) << " str=- i32=0 i32=0";
  if (size > kEvaluatorHeaderBytes + kSlotBytes * n) d << " pad=" << size - kEvaluatorHeaderBytes - kSlotBytes * n;
  d << "\n";
  entries_.push_back(d.str());
  Import("ptr GwglAnim::Evaluator::GetExternalVariable", id + "_gp");
  Import("ptr " + Text(g.pluginType + "_Evaluate"), id + "_ev");
  // The template: the block present and a switch table, empty or not (the
  // records' rule always holds its count, and a child's template follows
  // its parent's switch table); the slots' type and name fields are its
  // String fields, then one offset per child where its address is stored
  // (65535: nowhere), padded to an even count so that the switch table
  // follows the offset tables at once. The instance size covers the
  // children, placed one after the other behind the object.
  std::vector<std::uint16_t> childOffsets;
  for (const EvaluatorGraph& c : g.children) childOffsets.push_back(c.storedAt);
  // One child stored at 40 gives 40, 65535. The count written below is the padded 2, while the
  // number of children is written separately as 1.
  if (childOffsets.size() % 2) childOffsets.push_back(0xFFFF);
  std::ostringstream t;
  t << " i16=3 i16=" << g.children.size() << " ptr=@" << id << "_d i32=0 i32=" << InstanceBytes(g) << " i16=" << size
    << " i16=" << size << " i16=0 i16=0 i16=" << 2 * n << " i16=0 i16=0 i16=" << childOffsets.size();
  // Offsets of the type and name strings in each slot: 24 and 28 for the first, 44 and 48 for the
  // second. That is two per slot, hence the count 2 * n above.
  for (std::uint32_t i = 0; i < n; ++i)
    t << " i16=" << kEvaluatorHeaderBytes + kSlotBytes * i << " i16=" << kEvaluatorHeaderBytes + kSlotBytes * i + 4;
  for (std::uint16_t o : childOffsets) t << " i16=" << o;
  t << " i32=" << g.switches.size();
  for (std::size_t k = 0; k < g.switches.size(); ++k)
    t << " str=" << Text(g.switches[k].animationType) << " ptr=@" << id << "_i" << k;
  for (std::size_t k = 0; k < g.children.size(); ++k) {
    // The child's number is added to its parent's label, so nested labels stay unique: g0c1 is the
    // second child of g0, and g0c1c0 is the first child of that one.
    const std::string child = id + "c" + std::to_string(k);
    t << " @" << child << TemplateFields(g.children[k], child);
  }
  // The switch table above already points to these records by label; they become entries of their
  // own because the template text is still being built.
  for (std::size_t k = 0; k < g.switches.size(); ++k) {
    const auto& c = g.switches[k].counts;
    std::ostringstream r;
    r << "entry " << kEvalInit << "\nrecord @" << id << "_i" << k << " i32=0 @" << id << "_ip" << k << " i32=0 i16="
      << c[0] << " i16=" << c[1] << " i16=" << c[2] << " i16=" << c[3] << "\n";
    entries_.push_back(r.str());
    Import("GwglAnim::EvalPlugin_0 " + Text(g.switches[k].pluginType), id + "_ip" + std::to_string(k));
  }
  return t.str();
}

void AnimDataWriter::AddEvaluatorGraph(const EvaluatorGraph& g) {
  const std::string id = "g" + std::to_string(next_++);
  // This call adds the supporting records of the whole graph, so the object's own entry follows
  // them.
  const std::string fields = TemplateFields(g, id);
  entries_.push_back("entry " + std::to_string(kObjectInfo) + "\nrecord @" + id + fields + "\n");
  exports_.push_back("export " + Text(g.name) + " GwglAnim::Object @" + id + "\n");
}

void AnimDataWriter::AddNodeGraph(std::uint32_t bodyEvaluators) {
  const std::string id = "n" + std::to_string(next_++);
  entries_.push_back("entry " + std::to_string(kNodeGraph) + "\nrecord @" + id + " i32=" +
                     std::to_string(bodyEvaluators) + "\n");
  exports_.push_back("export AnimNodeCg GwglAnim::Object @" + id + "\n");
}

// Entries come out in the order they were added, then exports, then imports. Nothing is changed,
// so it can be called again after more has been added.
std::string AnimDataWriter::Description() const {
  std::ostringstream o;
  o << "type GwglAnim::Bytes_0\ntype GwglAnim::Track_0\ntype GwglAnim::DeltaAnimation_0\n"
       "type GwglAnim::Skeleton_0\ntype GwglAnim::Pose_0\ntype GwglAnim::PoseDofMap_0\n"
       "type GwglAnim::EvaluatorData_0\ntype GwglAnim::ObjectInfo_0\ntype GwglAnim::EvalInitData_0\n"
       "type GwglAnim::AnimNodeCg_0\nblock\n";
  for (const std::string& e : entries_) o << e;
  for (const std::string& x : exports_) o << x;
  for (const auto& [key, labels] : imports_) {
    o << "import " << key;
    for (const std::string& l : labels) o << " @" << l;
    o << "\n";
  }
  return o.str();
}

bool BuildAnimationData(const AnimDataWriter& writer, Output* out, std::string* error) {
  return Build(writer.Description(), out, error);
}

}  // namespace ebowrite
