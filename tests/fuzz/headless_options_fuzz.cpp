// The headless runner's options: the input, split at NUL bytes, is the
// argument list. Parsing either refuses it with a message or gives options
// a run can use, every number within its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless/headless_runner.h"
#include "tests/fuzz/fuzz_arguments.h"

// Builds an argv from the input, passes it to ParseHeadlessOptions and aborts, which the fuzzer
// reports as a crash, when a refusal has no message or accepted options break a rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = FuzzArguments("lumenfold-headless", data, size);
    std::vector<char*> argv;
    // The pointers lead into the strings in `words`, so that vector must stay unchanged until
    // parsing ends.
    for (std::string& w : words) argv.push_back(w.data());
    // Ends the list with null as main's argv does; the count passed below leaves it out.
    argv.push_back(nullptr);

    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(static_cast<int>(words.size()), argv.data(), options, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (options.machine.empty() || options.frames < 1 || options.frames > kMaxHeadlessFrames) std::abort();
    // An option left unset passes; only a given value is checked.
    if (options.lineQuality && (*options.lineQuality < 0 || *options.lineQuality > kMaxHeadlessLineQuality)) {
        std::abort();
    }
    if (options.dotQuality && (*options.dotQuality < 0 || *options.dotQuality > kMaxHeadlessDotQuality)) std::abort();
    if (options.width < 2 || options.height < 2 || options.width > 8192 || options.height > 8192) std::abort();
    for (const HeadlessKeyPress& press : options.presses) {
        // A one-frame press (first equal to last) passes. The last frame is held to the overall
        // limit, not to options.frames.
        if (press.code < 0 || press.code > 255 || press.first < 1 || press.first > press.last ||
            press.last > kMaxHeadlessFrames) {
            std::abort();
        }
    }
    for (int64_t frame : options.captures) {
        // Captures are held to this run's length: with 150 frames, 151 aborts.
        if (frame < 1 || frame > options.frames) std::abort();
    }
    if (options.frameSkip && (*options.frameSkip < 0 || *options.frameSkip > kMaxHeadlessFrameSkip)) std::abort();
    for (int64_t slice : options.sliceCaptures) {
        if (slice < 1 || slice > kMaxHeadlessSlices) std::abort();
    }
    if (options.recordPath && options.playbackPath) std::abort();
    if ((options.recordPath && options.recordPath->empty()) || (options.playbackPath && options.playbackPath->empty())) {
        std::abort();
    }
    return 0;
}
