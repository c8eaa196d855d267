// The configuration reader on arbitrary bytes: the element tree, then the
// configuration's groups and lookups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/xml/config.h"
#include "engine/platform/xml/scenexml.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GWLAB::SceneXml doc;
  if (!doc.Parse(reinterpret_cast<const char*>(data), size)) return 0;
  FuzzReached();
  // A local configuration keeps groups of one input from reaching the next.
  GWLAB::Config config;
  config.Read(doc.Root());
  for (std::size_t g = 0; g < config.GroupCount(); ++g) {
    GWLAB::ConfigPaths* group = config.GroupAt(g);
    for (std::size_t i = 0; i < group->Count(); ++i) {
      const std::string name = group->At(i).name;
      // A stored name must be found again in its own group; a failed lookup traps, so the fuzzer
      // reports it.
      if (!group->Find(name.c_str())) __builtin_trap();
    }
  }
  // Works without such a group, because GetGroup then answers with the empty dummy.
  config.GetGroup("bigfiles")->Find("motion.big");
  // Runs number parsing over arbitrary attribute text.
  for (auto* e = doc.Root()->FirstChild(); e; e = e->NextSibling()) e->AttributeFloat("value", 0.0f);
  return 0;
}
