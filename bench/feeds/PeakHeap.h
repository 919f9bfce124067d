#pragma once
#include <cstddef>

// Heap held through malloc and friends, by every part of the process (our tree and lists, expat,
// zlib, the C library), while tracking is on: the peak above the amount held when it began. Off
// by default so that timings carry no counting.
void StartHeapTracking();
std::size_t StopHeapTracking();  // returns the peak
