#pragma once

// Designed lengths in the tests' own terms: 15 twips to a logical pixel.
// Every length the windows were designed with is a multiple of 15, so the
// expected pixels need no rounding rule of their own.

namespace testsupport {

constexpr int px(int twips) { return twips / 15; }

}  // namespace testsupport
