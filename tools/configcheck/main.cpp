// ob2configdump FILE: reads an XML file into the engine's configuration and
// prints what it answers, one line per entry: "global NAME VALUE" for the
// path table, "group NAME" for each group in order and "key GROUP NAME
// VALUE" for its entries (fields separated by tabs). Exit code 1 when the
// file does not parse.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/xml/config.h"
#include "engine/platform/xml/scenexml.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ob2configdump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GWLAB::SceneXml doc;
  if (!doc.Parse(text.data(), text.size())) {
    std::fprintf(stderr, "ob2configdump: %s\n", doc.Error().c_str());
    return 1;
  }
  GWLAB::Config config;
  config.Read(doc.Root());
  GWLAB::ConfigPaths* global = config.GetGlobal();
  for (std::size_t i = 0; i < global->Count(); ++i)
    std::printf("global\t%s\t%s\n", global->At(i).name.c_str(), global->At(i).value.c_str());
  for (std::size_t g = 0; g < config.GroupCount(); ++g) {
    GWLAB::ConfigPaths* group = config.GroupAt(g);
    std::printf("group\t%s\n", group->Name());
    for (std::size_t i = 0; i < group->Count(); ++i) {
      // What Find answers for the name, not only what is stored.
      const char* found = group->Find(group->At(i).name.c_str());
      std::printf("key\t%s\t%s\t%s\n", group->Name(), group->At(i).name.c_str(), found ? found : "<not found>");
    }
  }
  return 0;
}
