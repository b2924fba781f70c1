#pragma once

#include <cstdint>
#include <cstring>

namespace Pelko {
namespace IO {

// Mixes the bits of two words into all bits of the result: the hash of places, cells and faces.
inline std::uint64_t mixed(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return h ^ h >> 29 ^ h >> 47;
}

// The bits of a coordinate, -0 taken as 0 (they compare equal).
inline std::uint64_t bitsOf(double value)
{
    value += 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace IO
} // namespace Pelko
