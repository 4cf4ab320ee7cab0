/*
 * Turns the command line into a HeadlessOptions and stops at the first argument it can't accept.
 * Number text goes through ParseInteger, and ParseInRange adds the limits from the header; key
 * presses and sizes have small parsers of their own that report only success or failure, leaving
 * the wording of the message to the main loop. Checks that involve two options wait until the loop
 * has ended, because options may come in any order. The caller's options are filled along the way,
 * so after a failure they may be partly set.
 */
#include "headless/headless_options.h"

#include <cerrno>
#include <cstdlib>

#include "machine/key_names.h"

namespace {

// A whole number, decimal or 0x hex, that fits 64 bits.
bool ParseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    int base = 10;
    // Base 16 needs at least one character after the prefix: a bare "0x" stays decimal and fails
    // on the leftover x. A leading zero doesn't mean octal, so "010" is ten.
    if (text.size() > start + 2 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X')) base = 16;
    // A sign with nothing after it ends here, and so does a leading space, which strtoll would
    // skip without complaint.
    if (start >= text.size() || text[start] == ' ') return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but doesn't clear it on success, so an old ERANGE
    // would make a good number fail.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, base);
    if (errno == ERANGE || *end != 0 || end == text.c_str()) return false;
    value = v;
    return true;
}

bool ParseInRange(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    return ParseInteger(text, value) && value >= low && value <= high;
}

std::string Range(int64_t low, int64_t high) { return std::to_string(low) + " to " + std::to_string(high); }

// A single character is looked up as a key name even when it is a digit: "5" goes to the name
// table, while "05" and "0x05" both mean code 5. A number outside 0 to 255, such as "300", gives
// -1 and isn't tried as a name.
int ParseKey(const std::string& text) {
    int64_t code = 0;
    if (text.size() > 1 && ParseInteger(text, code)) return code >= 0 && code < 256 ? static_cast<int>(code) : -1;
    return KeyCodeForName(text);
}

// KEY@FIRST-LAST
std::optional<HeadlessKeyPress> ParsePress(const std::string& text) {
    // The last @ splits key from frames, and the dash is sought only after it, so a key name may
    // itself contain either character.
    const size_t at = text.rfind('@');
    if (at == std::string::npos) return std::nullopt;
    const size_t dash = text.find('-', at);
    if (dash == std::string::npos) return std::nullopt;
    HeadlessKeyPress press{ParseKey(text.substr(0, at)), 0, 0};
    // The order matters: press.first is filled by the first range check and then serves as the
    // lower limit for press.last. "65@10-20" gives code 65 and frames 10 to 20; "65@20-10" fails
    // because 10 is below 20.
    if (press.code < 0 || !ParseInRange(text.substr(at + 1, dash - at - 1), 1, kMaxHeadlessFrames, press.first) ||
        !ParseInRange(text.substr(dash + 1), press.first, kMaxHeadlessFrames, press.last)) {
        return std::nullopt;
    }
    return press;
}

bool ParseSize(const std::string& text, HeadlessOptions& options) {
    const size_t x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseInRange(text.substr(0, x), kMinHeadlessPictureSide, kMaxHeadlessPictureSide, w) ||
        !ParseInRange(text.substr(x + 1), kMinHeadlessPictureSide, kMaxHeadlessPictureSide, h)) {
        return false;
    }
    // Stored only once both sides have passed, so a bad height doesn't leave a new width behind.
    options.width = static_cast<int>(w);
    options.height = static_cast<int>(h);
    return true;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--headless") continue;
        if (option == "--no-throttle") {
            options.throttle = false;
            continue;
        }
        if (option == "--png") {
            options.pngCaptures = true;
            continue;
        }
        // This list and the chain of branches below must agree. The chain ends in --size without
        // testing its name, so an option added here without its own branch would have its value
        // read as a size.
        const bool takesValue = option == "--machine" || option == "--romdir" || option == "--frames" ||
                                option == "--press" || option == "--capture-at" || option == "--quality-lines" ||
                                option == "--quality-dots" || option == "--size" || option == "--frame-skip" ||
                                option == "--capture-at-slice" || option == "--record" || option == "--playback" ||
                                option == "--rewind-at";
        if (!takesValue) return Fail(error, "Unknown option: " + option);
        if (i + 1 >= argc) return Fail(error, "Missing value for " + option);
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes. When an option is repeated, single values keep the last one given, while
        // presses, captures, slice captures and rewinds accumulate.
        const std::string value = argv[++i];
        int64_t number = 0;
        if (option == "--machine") {
            options.machine = value;
        } else if (option == "--romdir") {
            // The runner passes an empty string on when --romdir is absent, so an empty value
            // given here would be indistinguishable from no option.
            if (value.empty()) return Fail(error, "Empty ROM directory for --romdir");
            options.romDir = value;
        } else if (option == "--frames") {
            if (!ParseInRange(value, 1, kMaxHeadlessFrames, number)) {
                return Fail(error, "Bad frame count (" + Range(1, kMaxHeadlessFrames) + "): " + value);
            }
            options.frames = number;
            options.framesGiven = true;
        } else if (option == "--frame-skip") {
            if (!ParseInRange(value, 0, kMaxHeadlessFrameSkip, number)) {
                return Fail(error, "Bad frame skip (" + Range(0, kMaxHeadlessFrameSkip) + "): " + value);
            }
            options.frameSkip = static_cast<int>(number);
        } else if (option == "--capture-at-slice") {
            if (!ParseInRange(value, 1, kMaxHeadlessSlices, number)) {
                return Fail(error, "Bad capture slice (" + Range(1, kMaxHeadlessSlices) + "): " + value);
            }
            options.sliceCaptures.push_back(number);
        } else if (option == "--rewind-at") {
            const size_t colon = value.find(':');
            int64_t seconds = 0;
            if (colon == std::string::npos || !ParseInRange(value.substr(0, colon), 1, kMaxHeadlessSlices, number) ||
                !ParseInRange(value.substr(colon + 1), 1, kMaxHeadlessRewindSeconds, seconds)) {
                return Fail(error, "Bad rewind (SLICE:SECONDS, slices " + Range(1, kMaxHeadlessSlices) + ", seconds " +
                                       Range(1, kMaxHeadlessRewindSeconds) + "): " + value);
            }
            options.rewinds.push_back({number, static_cast<int>(seconds)});
        } else if (option == "--record" || option == "--playback") {
            if (value.empty()) return Fail(error, "Empty demo file name for " + option);
            (option == "--record" ? options.recordPath : options.playbackPath) = value;
        } else if (option == "--press") {
            const std::optional<HeadlessKeyPress> press = ParsePress(value);
            if (!press) {
                return Fail(error, "Bad key press (KEY@FIRST-LAST, frames " + Range(1, kMaxHeadlessFrames) + "): " + value);
            }
            options.presses.push_back(*press);
        } else if (option == "--capture-at") {
            if (!ParseInRange(value, 1, kMaxHeadlessFrames, number)) {
                return Fail(error, "Bad capture frame (" + Range(1, kMaxHeadlessFrames) + "): " + value);
            }
            options.captures.push_back(number);
        } else if (option == "--quality-lines") {
            if (!ParseInRange(value, 0, kMaxHeadlessLineQuality, number)) {
                return Fail(error, "Bad line quality (" + Range(0, kMaxHeadlessLineQuality) + "): " + value);
            }
            options.lineQuality = static_cast<int>(number);
        } else if (option == "--quality-dots") {
            if (!ParseInRange(value, 0, kMaxHeadlessDotQuality, number)) {
                return Fail(error, "Bad dot quality (" + Range(0, kMaxHeadlessDotQuality) + "): " + value);
            }
            options.dotQuality = static_cast<int>(number);
        } else if (!ParseSize(value, options)) {
            return Fail(error, "Bad size (WxH, " + Range(kMinHeadlessPictureSide, kMaxHeadlessPictureSide) + " each): " + value);
        }
    }
    if (options.machine.empty()) return Fail(error, "No machine given (--machine NAME)");
    if (options.recordPath && options.playbackPath) return Fail(error, "--record and --playback exclude each other");
    // Done after the loop because --frames may follow --capture-at. Without --frames the limit is
    // the default 600, so capturing frame 700 needs --frames 700 or more.
    for (int64_t capture : options.captures) {
        if (capture > options.frames) {
            return Fail(error, "Capture frame " + std::to_string(capture) + " is beyond the last frame (--frames " +
                                   std::to_string(options.frames) + ")");
        }
    }
    return true;
}

