// The scene renderer: reads the scene and its sources, starts an engine on
// the file output, and applies the scene's events pass by pass.
#include "tools/mixrender/mixrender.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/floatsource.h"
#include "engine/audio/offline.h"
#include "engine/audio/voice.h"
#include "tools/sndbank/wav.h"

namespace {

namespace fs = std::filesystem;

struct Source {
  std::vector<float> samples;
  int rate = 0;
};

// A bank file, held 16-byte aligned while it is registered.
struct Bank {
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> memory;
  std::size_t bytes = 0;
  int slot = -1;
};

bool ReadBank(const fs::path& path, Bank& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  out.bytes = b.size();
  out.memory.assign(b.size() / 16 + 1, {});
  std::memcpy(out.memory.data(), b.data(), b.size());
  return true;
}

struct Event {
  std::int64_t ms = 0;
  std::string verb, id, source;
  bool loop = false;
  std::map<std::string, long> values;
};

// A mono WAV of 8- or 16-bit PCM as floats.
bool ReadWav(const fs::path& path, Source& out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  WavData wav;
  if (!ParseWav(bytes, wav, *error)) {
    *error = path.string() + ": " + *error;
    return false;
  }
  if (wav.channels != 1 || wav.rate <= 0 || wav.rate > 65535) {
    *error = path.string() + ": only mono sources up to 65535 Hz are played";
    return false;
  }
  out.rate = wav.rate;
  out.samples.assign(wav.samples.begin(), wav.samples.end());
  return true;
}

// A source file named by the scene stays in the scene's folder.
bool Confined(const std::string& name) {
  const fs::path p(name);
  if (name.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// A bank beside the scene, else the one of that name that the build made
// from the sample data (the sample bank is built, not kept beside its demo).
fs::path BankPath(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path beside = folder / name;
#ifdef MIXRENDER_BUILT_BANKS
  if (!fs::exists(beside, ec) && fs::exists(fs::path(MIXRENDER_BUILT_BANKS) / name, ec))
    return fs::path(MIXRENDER_BUILT_BANKS) / name;
#endif
  return beside;
}

bool ParseValue(const std::string& word, std::map<std::string, long>& values) {
  const auto eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  char* end = nullptr;
  const std::string number = word.substr(eq + 1);
  const long v = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end) return false;
  values[word.substr(0, eq)] = v;
  return true;
}

struct Scene {
  OfflineOptions options;
  long lengthMs = 1000;
  std::map<std::string, Source> sources;
  std::map<std::string, Bank> banks;
  std::vector<Event> events;
};

bool Parse(const std::string& path, Scene& scene, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  const fs::path folder = fs::path(path).parent_path();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    if (w.empty()) continue;
    auto number1 = [&](long& v) {
      char* end = nullptr;
      if (w.size() != 2) return false;
      v = std::strtol(w[1].c_str(), &end, 10);
      return !*end;
    };
    long v = 0;
    if (w[0] == "rate" && number1(v) && v >= 8000 && v <= 48000) {
      scene.options.rate = int(v);
    } else if (w[0] == "channels" && number1(v) && (v == 1 || v == 2 || v == 4 || v == 6)) {
      scene.options.channels = int(v);
    } else if (w[0] == "voices" && number1(v) && v >= 1 && v <= 255) {
      scene.options.voices = int(v);
    } else if (w[0] == "quality" && number1(v) && v >= 0 && v <= 255) {
      scene.options.resamplerQuality = int(v);
    } else if (w[0] == "seed" && number1(v)) {
      scene.options.randomSeed = std::int32_t(v);
    } else if (w[0] == "length" && number1(v) && v > 0 && v <= 3600000) {
      scene.lengthMs = v;
    } else if (w[0] == "wav" && w.size() == 3) {
      if (!Confined(w[2])) {
        *error = where + "a source must lie in the scene's folder";
        return false;
      }
      if (!ReadWav(folder / w[2], scene.sources[w[1]], error)) return false;
    } else if (w[0] == "bank" && w.size() == 3) {
      if (!Confined(w[2])) {
        *error = where + "a bank must lie in the scene's folder";
        return false;
      }
      if (!ReadBank(BankPath(folder, w[2]), scene.banks[w[1]], error)) return false;
    } else if (w[0] == "at" && w.size() >= 4) {
      Event e;
      char* end = nullptr;
      e.ms = std::strtoll(w[1].c_str(), &end, 10);
      if (*end || e.ms < 0) {
        *error = where + "bad time";
        return false;
      }
      e.verb = w[2];
      e.id = w[3];
      std::size_t next = 4;
      if (e.verb == "play") {
        if (w.size() < 5 || (!scene.sources.count(w[4]) && !scene.banks.count(w[4]))) {
          *error = where + "play needs a known source or bank";
          return false;
        }
        e.source = w[4];
        next = 5;
      } else if (e.verb != "set" && e.verb != "stop") {
        *error = where + "unknown event " + e.verb;
        return false;
      }
      for (; next < w.size(); ++next) {
        if (w[next] == "loop" && e.verb == "play") {
          e.loop = true;
        } else if (!ParseValue(w[next], e.values)) {
          *error = where + "bad value " + w[next];
          return false;
        }
      }
      scene.events.push_back(e);
    } else {
      *error = where + "cannot read \"" + line + "\"";
      return false;
    }
  }
  // Events of one time keep the scene's order.
  std::stable_sort(scene.events.begin(), scene.events.end(),
                   [](const Event& a, const Event& b) { return a.ms < b.ms; });
  return true;
}

std::uint16_t Degrees(long d) { return std::uint16_t(((d % 360) + 360) % 360 * 65536 / 360); }

void Apply(const Event& e, const Scene& scene, std::map<std::string, std::int32_t>& handles) {
  auto value = [&](const char* name, long fallback) {
    const auto it = e.values.find(name);
    return it == e.values.end() ? fallback : it->second;
  };
  if (e.verb == "play") {
    SndPlayParams p;
    SND_initPlayParams(&p);
    p.key = std::uint8_t(std::clamp(value("key", 60), 0L, 127L));
    p.volume = std::uint8_t(std::clamp(value("volume", 127), 0L, 127L));
    p.velocity = std::uint8_t(std::clamp(value("velocity", 127), 0L, 127L));
    p.channelVolume = std::uint8_t(std::clamp(value("channelvolume", 127), 0L, 127L));
    p.sendLevel = std::uint8_t(std::clamp(value("send", 0), 0L, 127L));
    p.panAngle = Degrees(value("pan", 0));
    p.pitch = std::uint16_t(std::clamp(value("pitch", 4096), 0L, 65535L));
    p.tempo = std::uint16_t(std::clamp(value("tempo", 4096), 0L, 65535L));
    p.lowPass = std::uint16_t(std::clamp(value("lowpass", 0xFFFF), 0L, 65535L));
    p.highPass = std::uint16_t(std::clamp(value("highpass", 0), 0L, 65535L));
    if (const auto bank = scene.banks.find(e.source); bank != scene.banks.end()) {
      handles[e.id] = BANK_play(bank->second.slot, int(value("sound", 0)), &p);
      return;
    }
    const Source& s = scene.sources.at(e.source);
    const int priority = int(std::clamp(value("priority", 50), 0L, 255L));
    handles[e.id] = SND_playFloatSource(s.samples.data(), std::int32_t(s.samples.size()), s.rate, e.loop, p, priority);
    return;
  }
  const auto it = handles.find(e.id);
  if (it == handles.end()) return;
  if (e.verb == "stop") {
    VOICE_stop(it->second);
    return;
  }
  const int slot = VOICE_fromHandle(it->second);
  if (slot < 0) return;
  for (const auto& [name, v] : e.values) {
    if (name == "volume") VOICE_setVolume(slot, int(v));
    if (name == "pan") VOICE_setPanAngle(slot, Degrees(v));
    if (name == "pitch") VOICE_setPitch(slot, int(v));
    if (name == "lowpass") VOICE_setLowPass(slot, int(v));
    if (name == "highpass") VOICE_setHighPass(slot, int(v));
    if (name == "channelvolume") VOICE_setChannelVolume(slot, int(v));
  }
}

}  // namespace

bool MixRender(const std::string& scenePath, const std::string& wav, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  // The scene holds the banks: the engine, stopped first, lets go of them.
  Scene scene;
  if (!Parse(scenePath, scene, error)) return false;
  std::error_code ec;
  fs::remove(wav, ec);  // the file output appends to a WAV of the same format
  scene.options.wav = wav;
  OfflineEngine engine;
  if (!engine.Start(scene.options)) {
    *error = "the audio engine did not start";
    return false;
  }
  for (auto& [name, bank] : scene.banks)
    if (BANK_add(&bank.slot, bank.memory.data(), bank.bytes) < 0) {
      *error = "bank " + name + " is refused";
      return false;
    }
  std::map<std::string, std::int32_t> handles;
  const std::int64_t passes = (scene.lengthMs + 9) / 10;
  std::size_t next = 0;
  for (std::int64_t pass = 0; pass < passes; ++pass) {
    const std::uint64_t mixedMs = engine.Mixed() * 1000 / std::uint64_t(scene.options.rate);
    for (; next < scene.events.size() && std::uint64_t(scene.events[next].ms) <= mixedMs; ++next)
      Apply(scene.events[next], scene, handles);
    engine.Pass();
  }
  return true;
}
