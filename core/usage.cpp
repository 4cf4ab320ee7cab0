/*
 * Holds the program's usage as one table and prints it in two forms, so the terminal help and the
 * manual page can't drift apart. ProgramUsage builds the table; UsageText wraps it into plain
 * lines through Fill and ItemText, while ManualPage writes troff requests and leaves most line
 * filling to troff. AnswerHelpOrVersion is the command line's way in. Wording changes belong in
 * the table, and layout changes in the two writers.
 */
#include "core/usage.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#ifndef LUMENFOLD_VERSION
#error "LUMENFOLD_VERSION comes from the build (the project's version)"
#endif

namespace core {
namespace {

// Counts characters without the line break, which keeps a full line inside an 80-column terminal.
constexpr size_t kLineWidth = 79;
constexpr size_t kItemIndent = 2;
// The column where item descriptions start, counted from 0; ItemText pads terms up to it.
constexpr size_t kTextIndent = 26;

// Words of `text` filled into lines of kLineWidth, each starting with
// `indent` blanks; the first line continues `first` when that is not empty.
std::string Fill(const std::string& text, size_t indent, std::string first = {}) {
    // Reading by words folds runs of blanks and line breaks into one blank, so the spacing inside
    // a table text doesn't matter here.
    std::istringstream words(text);
    std::string out;
    std::string line = first.empty() ? std::string(indent, ' ') : first;
    bool lineHasWord = false;
    std::string word;
    while (words >> word) {
        // The 1 is the blank before the word: a line of 74 takes a word of 4 letters (79) but not
        // one of 5. A line without a word is never broken, so a word longer than the width stands
        // on a line of its own instead of looping or leaving an empty line.
        if (lineHasWord && line.size() + 1 + word.size() > kLineWidth) {
            out += line + "\n";
            line = std::string(indent, ' ');
            lineHasWord = false;
        }
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
    }
    // Writes the last line, which the loop leaves pending. A text without words gives nothing,
    // unless `first` holds something that must still appear.
    if (lineHasWord || !first.empty()) out += line + "\n";
    return out;
}

// Puts the description beside the term when at least two blanks fit between them. "--press
// KEY@FIRST-LAST" has 22 characters, 24 with its indent, and just fits the 26 columns;
// "--capture-at-slice SLICE" reaches 26 by itself, so its description starts on the next line.
std::string ItemText(const UsageItem& item) {
    std::string term = std::string(kItemIndent, ' ') + item.term;
    if (term.size() + 2 > kTextIndent) return term + "\n" + Fill(item.text, kTextIndent);
    // Pads the term with blanks to the text column; Fill then sets the first word there without
    // adding another blank.
    term.resize(kTextIndent, ' ');
    return Fill(item.text, kTextIndent, term);
}

// Text for troff: backslashes and hyphens escaped, a leading dot or quote
// kept from being read as a request.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            // "\e" makes troff print a backslash; a bare one would start an escape sequence.
            out += "\\e";
        } else if (c == '-') {
            // Keeps option names typeable: "--png" becomes "\-\-png", which troff sets as minus
            // signs rather than as hyphens.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // "\&" has no width but moves the dot or quote off the start of the line. Only the start of
    // the whole string is checked, so text with line breaks has to be passed one line at a time.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out = "\\&" + out;
    return out;
}

// Changes ASCII letters only and doesn't depend on the locale; "ROM audit" becomes "ROM AUDIT".
std::string Upper(const char* text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference. The
// texts must stay free of line breaks: Fill would fold them, but Roff would let a later line
// starting with a dot through as a request. An empty section text is allowed, and both writers
// then go straight to the items.
const Usage& ProgramUsage() {
    static const Usage kUsage{
        "emulator of six Atari vector arcade machines",
        {
            "lumenfold [--rom-path DIR] [\"MACHINE NAME\"] [-fullscreen|-windowed] [-panel|-nopanel] "
            "[-sound|-nosound] [-dotquality1..5] [-vectorquality1..4] [-frameskip0..10]",
            "lumenfold --headless --machine NAME [--romdir DIR] [--frames N] [--no-throttle] "
            "[--press KEY@FIRST-LAST]... [--capture-at FRAME]... [--png] [--quality-lines Q] [--quality-dots Q] "
            "[--size WxH] [--frame-skip N] [--capture-at-slice SLICE]... [--record FILE | --playback FILE]",
            "lumenfold --audit [--romdir DIR]",
            "lumenfold --help | --version",
        },
        {
            {"Description",
             "Lumenfold emulates Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone, Red Baron and Tempest: "
             "it runs the machines' own 6502 programs and draws their vector pictures in a window. Without "
             "options it opens the window with no machine loaded; F1 chooses one. A demo ROM set of our own "
             "programs for all six machines comes with it, so every machine can be tried at once.",
             {}},
            {"The window",
             "Options may stand in any order and in any case. A machine name (in quotes when it has a blank) "
             "loads and starts that machine at once. The options below set the global settings, which are "
             "kept at exit.",
             {
                 {"\"MACHINE NAME\"",
                  "Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone, Red Baron or Tempest."},
                 {"--rom-path DIR",
                  "The folder of the ROM image files (relative to the current directory). It is stored as "
                  "the ROM directory setting."},
                 {"-fullscreen, -windowed", "Full screen or a window."},
                 {"-panel, -nopanel", "Show or hide the control panel strip."},
                 {"-sound, -nosound", "Sound on or off."},
                 {"-dotquality1..5", "Dots: normal, enlarged, anti-aliased, anti-aliased and translucent, glowing."},
                 {"-vectorquality1..4", "Lines: normal, anti-aliased, translucent, anti-aliased and translucent."},
                 {"-frameskip0..10", "Frames skipped between drawn frames."},
             }},
            {"Keys",
             "F1 chooses a machine, F2 runs it, F3 stops, F4 pauses and F5 resets it, F6 turns sound on and "
             "off, F8 writes a screen capture, F9 shows the statistics, F10 turns the Vadoda! mode, F11 the "
             "control panel, F12 switches full screen, Escape leaves (while a Tempest game holds the mouse pointer, "
             "it first lets the pointer go). The right mouse button opens the menu. "
             "Help > About lists each machine's game keys.",
             {}},
            {"Headless",
             "lumenfold --headless runs one machine without a window or sound, for scripts and tests, and "
             "ends with the line \"frames=N emulated_s=X host_s=Y speed=Z% rss_mb=M cpu_mhz=C\". It exits with 0 when "
             "the run is complete, 1 when the machine cannot run, a capture fails or 10 emulated seconds pass "
             "without a drawn frame, and 2 for a bad command line.",
             {
                 {"--machine NAME", "The machine, by its name (\"Red Baron\")."},
                 {"--romdir DIR",
                  "The folder of the ROM image files (relative to the current directory); otherwise the "
                  "stored ROM directory, or the demo ROM set."},
                 {"--frames N", "Ends after N drawn frames, 1 to 100000000 (600)."},
                 {"--no-throttle", "Runs as fast as the host allows instead of at the machine's speed."},
                 {"--press KEY@FIRST-LAST",
                  "Holds KEY down while drawn frames FIRST to LAST (1 to 100000000) are made. KEY is a key "
                  "name as the machine settings list it (SPACEBAR, 1, LEFT) or a Windows virtual-key code, "
                  "decimal or 0x hex."},
                 {"--capture-at FRAME",
                  "Writes a screen capture into Captures/ after drawn frame FRAME, 1 to N."},
                 {"--png", "Writes the captures as PNG files (CaptureNNNN.png) instead of BMP files."},
                 {"--quality-lines Q", "Line quality 0 to 3, as -vectorquality1..4."},
                 {"--quality-dots Q", "Dot quality 0 to 4, as -dotquality1..5."},
                 {"--size WxH", "The picture's size in pixels, 2 to 8192 each (1024x768)."},
                 {"--frame-skip N", "The frame-skip setting for the run, 0 to 10."},
                 {"--capture-at-slice SLICE",
                  "Draws the first frame after interrupt slice SLICE (1 to 1000000000, 250 a second from the "
                  "cold start) whatever the frame skip and speed, and captures it into Captures/."},
                 {"--record FILE", "Records a demo of the run from its cold start into FILE."},
                 {"--playback FILE",
                  "Plays the demo in FILE back from a cold start; the run ends with the demo unless --frames "
                  "is given. A demo of another machine or ROM set is refused."},
             }},
            {"ROM audit",
             "lumenfold --audit looks for every machine's ROM set as loading it would, without running any "
             "machine, and prints one line per machine (\"Asteroids: Asteroids (rev 4): good\", "
             "\"Battlezone: missing: 036414.01 (036414-02.e1)\"), then one \"skipped: ...\" line for each file "
             "passed over. It exits with 0 only when every machine has a good set.",
             {
                 {"--romdir DIR",
                  "The folder or single .zip file to look in (relative to the current directory); otherwise "
                  "the stored ROM directory, or the demo ROM set."},
             }},
            {"Other options",
             "",
             {
                 {"-h, --help", "Prints the usage and exits."},
                 {"-V, --version", "Prints the version and exits."},
             }},
            {"Environment",
             "The program directory holds every file the program reads and writes. Both the window and the "
             "headless runner choose it the same way:",
             {
                 {"LUMENFOLD_HOME", "The program directory, when set; it must name an existing folder."},
                 {"XDG_DATA_HOME",
                  "An installed program keeps its files in $XDG_DATA_HOME/Lumenfold, by default "
                  "~/.local/share/Lumenfold, and copies the shipped panels, backdrops and demo ROM set "
                  "into it."},
                 {"(neither)", "Run from its build tree, the program directory is the current directory."},
                 {"SDL_AUDIODRIVER", "The sound library's audio driver (for example pulseaudio, alsa or dummy)."},
                 {"LUMENFOLD_AUDIO_LOG",
                  "When set, the sound library's messages about the audio devices it tries reach the terminal."},
             }},
            {"Files",
             "In the program directory:",
             {
                 {"Configuration/Lumenfold.cfg", "The global settings."},
                 {"Configuration/NAME.cfg", "A machine's switches, keys, picture size and backdrop."},
                 {"Palettes/NAME.pal", "A machine's colour palette."},
                 {"Saved Games/NAME.ram, NAME.cpu", "A saved game in progress."},
                 {"Captures/Capture0000.bmp", "Screen captures, numbered 0000 to 9999."},
                 {"Backdrops/NAME.bmp", "A machine's backdrop picture."},
                 {"Panels/NAME.bmp", "A machine's control panel picture."},
                 {"DemoRoms/",
                  "The demo ROM set, used while the ROM directory setting is empty. ROM image files carry "
                  "our names, the Atari part numbers (035127.02), or the names of a known dump, loose or in "
                  ".zip archives."},
             }},
        },
    };
    return kUsage;
}

std::string VersionText() { return std::string("Lumenfold ") + LUMENFOLD_VERSION; }

std::string UsageText() {
    const Usage& usage = ProgramUsage();
    std::string out = VersionText() + ", " + usage.summary + ".\n\nUsage:\n";
    // The first line starts after two blanks and continued ones after 12, which is just past "
    // lumenfold ", so the options line up under each other.
    for (const char* line : usage.synopsis) out += Fill(line, 12, "  ");
    for (const UsageSection& section : usage.sections) {
        out += '\n';
        out += section.title;
        out += ":\n";
        // A section such as "Other options" has no text of its own and goes from its title
        // straight to the items.
        if (section.text[0] != 0) out += Fill(section.text, kItemIndent);
        for (const UsageItem& item : section.items) out += ItemText(item);
    }
    return out;
}

// Builds the page from top to bottom: title line, name, synopsis, then one .SH heading for each
// section of the table. Text from the table passes through Roff before it is written, while the
// requests themselves are written raw, because their dots and backslashes must reach troff.
std::string ManualPage() {
    const Usage& usage = ProgramUsage();
    std::string out;
    // A dot, backslash and quote start a troff comment, so this line stays in the source and isn't
    // shown.
    out += ".\\\" The usage of " + VersionText() + ", written by the build from the program's own text.\n";
    // The 6 is the manual section for games, and the empty field is the date, so the output
    // doesn't change from day to day.
    out += ".TH LUMENFOLD 6 \"\" \"" + VersionText() + "\" \"Games\"\n";
    // The form "name \- summary" on one line is what the manual index tools look for.
    out += ".SH NAME\nlumenfold \\- " + Roff(usage.summary) + "\n";
    out += ".SH SYNOPSIS\n";
    // Turns off troff's own filling until .fi, so the line breaks made by Fill below are kept.
    out += ".nf\n";
    for (const char* line : usage.synopsis) {
        std::string wrapped = Fill(line, 4);  // continued lines indented by four
        // Fill indents the first line as well; taking its four blanks off leaves only the
        // continued lines indented.
        wrapped.erase(0, 4);
        std::istringstream lines(wrapped);
        // Each line goes through Roff by itself, since the check for a leading dot looks at the
        // start of a string.
        for (std::string piece; std::getline(lines, piece);) out += Roff(piece) + "\n";
    }
    out += ".fi\n";
    for (const UsageSection& section : usage.sections) {
        out += ".SH " + Roff(Upper(section.title)) + "\n";
        // Without the test an empty section text would put a blank line into the page, which troff
        // shows as extra space.
        if (section.text[0] != 0) out += Roff(section.text) + "\n";
        for (const UsageItem& item : section.items) {
            // .TP takes the next line as the tag, here the term in bold, and sets the line after
            // it as the indented description. Each must therefore stay on one line of its own.
            out += ".TP\n\\fB" + Roff(item.term) + "\\fR\n" + Roff(item.text) + "\n";
        }
    }
    return out;
}

// Returns true when it has printed something, and the caller should then end. It starts at 1 to
// pass over the program name, and the first match decides: "--version --help" prints the version.
// The comparison is exact, so "-V" counts and "-v" does not.
bool AnswerHelpOrVersion(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            // Written with fputs because the usage text holds a '%' ("speed=Z%"), which printf
            // would take for a format when given the text directly.
            std::fputs(UsageText().c_str(), stdout);
            return true;
        }
        if (std::strcmp(a, "-V") == 0 || std::strcmp(a, "--version") == 0) {
            std::printf("%s\n", VersionText().c_str());
            return true;
        }
    }
    return false;
}

}  // namespace core
