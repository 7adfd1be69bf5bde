#pragma once
// The local service's demo replay: a short class written with the recording tap's writer, so a past
// course has a recording to download and play without a class being held first.
#include <cstdint>
#include <string>

// Writes the class of room `room` that started at startMs: the teacher and two students enter, the
// students' states change, one student leaves and comes back, and everyone leaves at the end
// (durationMs). False when the file cannot be written.
bool writeDemoRecording(const std::string& path, uint32_t room, int64_t startMs, uint32_t durationMs);
