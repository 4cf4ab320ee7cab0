// The headless runner's command line (see headless_runner.h for what each
// option does). Every number is checked against its range before anything
// runs: a value that is not a whole number, does not fit, or lies outside
// its range is an error naming the option's range, and so is a capture
// frame beyond the last frame of the run. Numbers are decimal or 0x hex.
//
// Ranges: --frames 1 to kMaxHeadlessFrames; --capture-at 1 to the run's frame count;
// the frames of --press 1 to kMaxHeadlessFrames, FIRST not after LAST; the key a
// code 0 to 255 or a key-table name; --quality-lines 0 to 3; --quality-dots
// 0 to 4; --size 2 to 8192 pixels each way; --frame-skip 0 to 10;
// --capture-at-slice 1 to kMaxHeadlessSlices; --rewind-at SLICE:SECONDS the
// slice 1 to kMaxHeadlessSlices, the seconds 1 to kMaxHeadlessRewindSeconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The most frames one run may draw: over 19 days of a 60 Hz picture.
inline constexpr int64_t kMaxHeadlessFrames = 100000000;
inline constexpr int kMaxHeadlessLineQuality = 3;
inline constexpr int kMaxHeadlessDotQuality = 4;
inline constexpr int kMinHeadlessPictureSide = 2;
inline constexpr int kMaxHeadlessPictureSide = 8192;
inline constexpr int kMaxHeadlessFrameSkip = 10;
// The most slices a demo's run may reach: over 46 days at 250 a second.
inline constexpr int64_t kMaxHeadlessSlices = 1000000000;

// The most seconds one scripted rewind goes back (what the history holds).
inline constexpr int kMaxHeadlessRewindSeconds = 60;

// After the slice `slice` (counted from the cold start, the first time the
// run reaches it) the machine goes back `seconds` and plays on.
struct HeadlessRewind {
    int64_t slice;
    int seconds;
};

// A key held down while drawn frames first to last are made.
struct HeadlessKeyPress {
    int code;
    int64_t first;
    int64_t last;
};

struct HeadlessOptions {
    std::string machine;
    std::optional<std::string> romDir;
    int64_t frames = 600;
    bool framesGiven = false;
    std::optional<int> frameSkip;
    std::vector<int64_t> sliceCaptures;
    std::vector<HeadlessRewind> rewinds;
    std::optional<std::string> recordPath;
    std::optional<std::string> playbackPath;
    bool throttle = true;
    bool pngCaptures = false;  // --png: captures as PNG files
    std::vector<HeadlessKeyPress> presses;
    std::vector<int64_t> captures;
    std::optional<int> lineQuality;
    std::optional<int> dotQuality;
    int width = 1024;
    int height = 768;
};

// Reads the options of argv[1..] ("--headless" itself is passed over).
// False with a one-line message in `error` when an option is unknown,
// lacks its value or has a bad one, or no machine is named.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error);
