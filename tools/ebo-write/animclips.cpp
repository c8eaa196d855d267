// Lays out clip records, their tracks, channel maps and key-time tables as
// one entry per record.
#include "tools/ebo-write/animclips.h"

#include <sstream>

#include "tools/track-encode/trackenc.h"

namespace ebowrite {
namespace {

// Type indexes of the description's type table, in the order the
// description lists them.
enum : int { kBytes = 0, kTrack = 1, kDelta = 2, kSkeleton = 3, kPose = 4, kDofMap = 5 };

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
  std::size_t size = (bytes.size() + 3) & ~std::size_t{3};
  o << "entry " << (leadingLink ? kTrack : kBytes) << " stride=" << (size ? size : 4) << "\nrecord @" << label;
  std::size_t from = 0;
  if (leadingLink) {
    o << " ptr=@" << link;
    from = 4;
  }
  for (std::size_t i = from; i < bytes.size(); ++i) o << " i8=" << static_cast<int>(bytes[i]);
  for (std::size_t i = bytes.size(); i < size; ++i) o << " i8=0";
  if (!size) o << " i32=0";
  o << "\n";
  return o.str();
}

void AnimDataWriter::AddDeltaClip(const DeltaClip& c) {
  std::string id = "c" + std::to_string(next_++);
  std::string q = "0", f = "0";
  entries_.push_back(Blob(id + "_td", trackenc::TimeData(c.looping, false, c.keyTimes), false, ""));
  std::size_t keys = c.keyTimes.empty() ? c.lastFrame + 1u : c.keyTimes.size() + 1;
  if (!c.rotations.empty()) {
    std::vector<std::vector<std::array<float, 4>>> quats(keys);
    std::vector<std::uint16_t> map{0};
    for (const auto& [dest, values] : c.rotations) {
      map.push_back(dest);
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
  o << "entry " << kDelta << "\nrecord @" << id << " str=GwglAnim::SkelDeltaAnimation_0 ptr=0 i16=0 i16="
    << c.lastFrame << " ptr=@" << id << "_td ptr=" << (q == "0" ? "0" : q) << " ptr=" << (f == "0" ? "0" : f)
    << " ptr=0 ptr=0 ptr=0 ptr=0\n";
  entries_.push_back(o.str());
  exports_.push_back("export " + c.name + " GwglAnim::Clip @" + id + "\n");
}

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
    table.push_back(static_cast<std::uint8_t>(p));
    table.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(p) >> 8));
  }
  entries_.push_back(Blob(id + "_p", table, false, ""));
  std::ostringstream o;
  std::size_t size = 64 + 64 * inverseBinds.size();
  o << "entry " << kSkeleton << " stride=" << size << "\nrecord @" << id << " i32=0 i32=0 i16=0 i16=" << parents.size()
    << " ptr=@" << id << "_p pad=48";
  for (const auto& m : inverseBinds)
    for (float v : m) o << " f32=" << v;
  o << "\n";
  entries_.push_back(o.str());
  exports_.push_back("export Skeleton GwglAnim::Object @" + id + "\n");
}

void AnimDataWriter::AddPose(const std::vector<std::uint16_t>& mirrorTable) {
  std::string id = "p" + std::to_string(next_++);
  entries_.push_back(Blob(id + "_m", U16s(mirrorTable), false, ""));
  entries_.push_back("entry " + std::to_string(kDofMap) + "\nrecord @" + id +
                     "_d i32=0 i16=0 i16=0 ptr=0 ptr=0 ptr=@" + id + "_m ptr=0 ptr=0\n");
  entries_.push_back("entry " + std::to_string(kPose) + "\nrecord @" + id + " i32=0 ptr=0 i32=0 ptr=@" + id + "_d\n");
  exports_.push_back("export Pose GwglAnim::Object @" + id + "\n");
}

std::string AnimDataWriter::Description() const {
  std::ostringstream o;
  o << "type GwglAnim::Bytes_0\ntype GwglAnim::Track_0\ntype GwglAnim::DeltaAnimation_0\n"
       "type GwglAnim::Skeleton_0\ntype GwglAnim::Pose_0\ntype GwglAnim::PoseDofMap_0\nblock\n";
  for (const std::string& e : entries_) o << e;
  for (const std::string& x : exports_) o << x;
  return o.str();
}

bool BuildAnimationData(const AnimDataWriter& writer, Output* out, std::string* error) {
  return Build(writer.Description(), out, error);
}

}  // namespace ebowrite
