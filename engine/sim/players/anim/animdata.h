#pragma once
// Animation data images: the record types of clips, root tracks, skeletons
// and DOF maps as data definitions (so that registering an image turns
// their pointer fields into links and their type names into symbols), and
// the clips an image exports by name.
//
// Each record type below starts with the fields that hold links or names;
// the bytes after them are the record's own (the entry's stride gives its
// length). Clips are exported in the namespace kClipNamespace.
#include <cstdint>
#include <functional>
#include <string_view>

class EboManager;

namespace GwglAnim {

inline constexpr const char* kClipNamespace = "GwglAnim::Clip";
// The graph's own objects ("Skeleton", "Pose") are exported in this one.
inline constexpr const char* kObjectNamespace = "GwglAnim::Object";

// Adds the record types (once per manager).
void AddAnimationDataRules(EboManager& manager);
extern const char* const kAnimationDataRules;

// Calls fn(name, record) for every export of a registered image in the clip
// namespace. The image has passed the manager's check.
void ForEachClip(const std::uint8_t* image, std::uint32_t size,
                 const std::function<void(std::string_view, const std::uint8_t*)>& fn);
// The export of that name in a namespace, or null.
const std::uint8_t* FindExport(const std::uint8_t* image, std::uint32_t size, std::string_view ns,
                               std::string_view name);

}  // namespace GwglAnim
