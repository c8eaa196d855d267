#pragma once
// The sample stadium effects' textures: white pictures whose alpha gives
// the shape (the effects draw them additively, tinted by their colours).
#include <cstdint>
#include <string>
#include <vector>

namespace modelfile {

// A 64 x 64 Targa picture of a shape: "disc" (the sun), "halo" (a quarter
// of the sun's glow, brightest at the texture's far corner), "point" (a pin
// light), "glow" (a floodlight's haze), "flash" (a flash with its spikes)
// or "splash" (a streak of water across the picture). Empty for any other
// name.
std::vector<std::uint8_t> EffectTexture(std::string const& kind);

}  // namespace modelfile
