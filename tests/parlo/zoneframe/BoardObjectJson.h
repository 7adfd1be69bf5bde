#pragma once
// Board-object JSON of a chosen size, as the whiteboard stores its objects in the room's key-value store
// (a stroke with its points, colour and width), for the facade's tests and benchmark.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zoneframe_test {

// A JSON object of exactly `size` bytes (at least 120), the same for the same seed. `prefix` members
// (such as a sequence number and a send time) come first.
std::string boardObjectJson(size_t size, uint32_t seed, const std::string& prefix = std::string());

}  // namespace zoneframe_test
