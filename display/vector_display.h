// CVectorDisplay: the picture of a running vector machine.
//
// The machine's emulation thread owns one display object while the machine
// runs. Each frame the machine's vector generator interpreter (the one
// virtual operation, RunVectorGenerator: DvgInterpreter or AvgInterpreter)
// turns the display program in the 64 KB memory image into the current
// display list; the machine may post-process and rotate that list
// (TrippyRotate); Render then draws it incrementally into the 16-bit frame
// buffer over the background and copies only the touched boxes to the
// window surface.
//
// Start-up order: construct, Create, SetPalette, SetSize/SetOffset (or
// SetGeometry), Layout, SetBackdrop, then (Tempest) m_colourMode and
// m_sparkleEnabled. Per frame: RunVectorGenerator, rotation, Render.
//
// Two display lists alternate as current and previous. In the
// non-translucent modes a vector drawn with the same endpoints in two
// consecutive frames is not erased; a lookup table of kDisplayListSize slots
// (at most eleven probes) finds it. Translucent modes erase everything (the
// renderer gets the same picture by erasing only what changed; see below).
//
// Virtual coordinates map to pixels as px = trunc(trunc(x * scaleX) +
// pixelOffsetX) (same for y), with scaleX = sizeX * frameWidth /
// virtualWidth and pixelOffsetX = offsetX * scaleX + frameWidth / 2. The
// frame width is the window width rounded up to even. Lines are clipped to
// columns 1..frameWidth-1 and rows 1..frameHeight-1.
//
// The renderer takes three shortcuts that leave every frame-buffer pixel and
// every presented box exactly as the plain algorithm has them (a test runs
// both side by side):
// - an unchanged vector is drawn again only over the pixels of its box
//   erased or written earlier in the frame (not at all when there are
//   none); its other pixels still show it;
// - erasing visits only pixels that were drawn;
// - in the translucent modes, while the frame shows just the previous list
//   over the background, only the boxes of vectors that changed are erased
//   (and what lies on their pixels drawn again there), since drawing the
//   unchanged vectors again over the background would give the pixels they
//   already have;
// - the window gets only the pixels erased or written, as they are drawn
//   (or copied at the end when its rows are not as wide as the frame's), as
//   long as it holds a copy of the frame (from the last Redraw or
//   SetBackdrop on), so the window always shows the frame exactly.
//
// The quality settings (vectorQuality, dotQuality, blitQuality,
// dotGlowRadius) are read from core::g_appSettings each frame or layout.
// Only the emulation thread touches the object; the window surface is
// thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/bitmap_image.h"
#include "display/display_vector.h"
#include "display/rasterisers.h"
#include "platform/pixel_tiles.h"
#include "platform/surface.h"

namespace display {

// A window rectangle, Windows style: right and bottom are one past the last
// column and row.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The picture geometry a machine hands to its display: size factors (the
// fraction of the window the virtual screen fills) and centring offsets in
// virtual units, from the machine's m_sizeX, m_sizeY, m_offsetX, m_offsetY.
struct DisplayGeometry {
    float sizeX = 0.9f;
    float sizeY = 0.9f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

using Palette = std::array<uint32_t, 16>;  // 0x00BBGGRR per value byte

// The palette of a freshly created display: entry i is 0x10 * i in each
// channel for i = 0..14, entry 15 is white.
Palette DefaultDisplayPalette();

// The most instructions one generator run executes. A real frame needs a
// few thousand; a display program that never halts (a JMPL to itself) ends
// here with what it drew so far, so the emulation thread never hangs.
constexpr int kMaxInstructionsPerRun = 1 << 20;

// The messages of the two allocation failures; the caller shows them and
// ends the program.
inline constexpr const char* kOutOfMemoryText = "Out of memory";
inline constexpr const char* kGlowOutOfMemoryText = "Out of Memory";
// What tells a backdrop file from its earlier self: its path and, when it
// exists, its length and modification time.
struct BackdropFileStamp {
    std::string path;
    bool exists = false;
    uintmax_t size = 0;
    int64_t modified = 0;
    bool operator==(const BackdropFileStamp&) const = default;
};
BackdropFileStamp StampBackdropFile(const std::string& path);

// Written on the background when a wanted backdrop did not load.
inline constexpr const char* kBadBackdropText = "Bad or missing background image!";

class CVectorDisplay {
public:
    CVectorDisplay();
    virtual ~CVectorDisplay();
    CVectorDisplay(const CVectorDisplay&) = delete;
    CVectorDisplay& operator=(const CVectorDisplay&) = delete;

    // Stores the memory image, the window (may be null: nothing is
    // presented) and the virtual size; everything else to its start value.
    // False when the buffers cannot be made (the caller shows
    // kOutOfMemoryText and ends the program).
    bool Create(uint8_t* memoryBase, platform::CWindowSurface* window, const WindowRect& rect,
                int virtualWidth, int virtualHeight);

    void SetPalette(const Palette& palette);
    void SetPalette(const uint32_t* palette16);
    void SetSize(float sizeX, float sizeY);
    void SetOffset(float offsetX, float offsetY);
    void SetGeometry(const DisplayGeometry& geometry);

    // New frame size from the window rectangle: scales, fresh buffers (both
    // black), background composition, glow mask. False, leaving the display
    // without buffers (Render and Redraw then do nothing), when the buffers
    // cannot be made, for instance for an empty window.
    bool Layout(const WindowRect& rect);

    // Backdrop on or off (path relative to the program directory), then
    // recompose and redraw the whole window.
    void SetBackdrop(bool enabled, const std::string& path);
    // Full refresh of the frame and the window from the background.
    void Redraw();

    virtual void RunVectorGenerator() = 0;
    // Runs the generator for its work (m_vectorWork) and its colour
    // generator only, leaving the display lists as they are: a frame that is
    // not drawn keeps the generator's timing as a drawn one has it.
    void MeasureVectorGenerator();
    // The generator as at power-on: no work pending, its colour generator
    // from its first number (a cold start of the machine).
    virtual void RestartGenerator() { m_vectorWork = 0; }
    // What of the generator a frame leaves for the next one (its work and
    // the colour generator's number), to put back when the machine goes
    // back in time.
    struct GeneratorState {
        int32_t vectorWork = 0;
        uint32_t colourRandom = 0;
    };
    virtual GeneratorState SaveGenerator() const { return {m_vectorWork, 0}; }
    virtual void RestoreGenerator(const GeneratorState& state) { m_vectorWork = state.vectorWork; }

    // Display list building, used by the interpreters.
    void BeginDisplayList();
    void AddVector(int x0, int y0, int x1, int y1, int value);
    void EndDisplayList();

    // Erases the previous frame's vectors that went, draws the current list
    // and presents the touched boxes.
    void Render();

    // Copies the rectangle, clipped to the clip rectangle (inclusive right
    // and bottom edges, as the renderer's erase and redraw rely on), between
    // two buffers of the frame size.
    void CopyRect(uint16_t* dest, const uint16_t* source, int left, int top, int width,
                  int height) const;

    // --- state read by drivers, tests and the rotation ---
    DisplayVector* CurrentList() { return m_currentList; }
    const DisplayVector* CurrentList() const { return m_currentList; }
    const DisplayVector* PreviousList() const { return m_previousList; }
    int CurrentListLength() const;  // records before the end marker
    int VirtualWidth() const { return m_virtualWidth; }
    int VirtualHeight() const { return m_virtualHeight; }
    int CentreX() const { return m_centreX; }
    int CentreY() const { return m_centreY; }
    float ScaleX() const { return m_scaleX; }
    float ScaleY() const { return m_scaleY; }
    float PixelOffsetX() const { return m_pixelOffsetX; }
    float PixelOffsetY() const { return m_pixelOffsetY; }
    int FrameWidth() const { return m_frameWidth; }
    int FrameHeight() const { return m_frameHeight; }
    int ClipMinX() const { return m_clipMinX; }
    int ClipMinY() const { return m_clipMinY; }
    int ClipMaxX() const { return m_clipMaxX; }
    int ClipMaxY() const { return m_clipMaxY; }
    const CGlowMask& GlowMask() const { return m_glowMask; }
    const Palette& CurrentPalette() const { return m_palette; }
    const platform::CMemorySurface& Frame() const { return m_frame; }
    const platform::CMemorySurface& Background() const { return m_background; }
    const CBitmapImage& Backdrop() const { return m_backdrop; }
    bool BackdropEnabled() const { return m_backdropEnabled != 0; }
    const std::string& BackdropPath() const { return m_backdropPath; }
    platform::CWindowSurface* Window() const { return m_window; }

    // Maps one virtual coordinate to a pixel as the renderer does.
    int MapX(int x) const;
    int MapY(int y) const;
    // Clips mapped endpoints as the renderer does; false when the vector
    // lies wholly outside.
    bool ClipLine(int& sx, int& sy, int& ex, int& ey) const;

    // --- fields the machine and its driver use directly ---
    uint8_t* m_memoryBase = nullptr;  // the machine's 64 KB memory image
    int m_colourMode = 0;             // AVG passes STAT colours (Tempest)
    int m_sparkleEnabled = 0;         // AVG may substitute random colours (Tempest)
    int32_t m_vectorWork = 0;         // estimated generator work, in 6502 cycles
    bool m_measureOnly = false;       // MeasureVectorGenerator is running

protected:
    // Reads the 16-bit word at a byte address of the memory image (the
    // address wraps within 64 KB).
    uint16_t ReadWord(uint32_t address) const;

private:
    struct Corners {
        int left, top, right, bottom;
    };
    struct MappedVector {
        int px0, py0, px1, py1;
    };
    using LineRoutine = void (*)(const RasterTarget&, int, int, int, int, uint32_t);
    // The quality settings as one Render uses them.
    struct RenderSettings {
        int vectorQuality, dotQuality, dotExtent, blitQuality;
        bool translucent, additiveDots;
        LineRoutine drawLine;
    };
    enum class Presenting { kNothing, kAlong, kDirtyPixels, kWholeBoxes };
    struct ErasePlan {
        const DisplayVector* list;       // erased
        const DisplayVector* presented;  // reported to the window as erased
    };
    bool MayKeepUnchanged(const RenderSettings& q) const;
    bool WillShowList(const RenderSettings& q, bool mayKeep) const;
    bool ErasesOwnPixels(const RenderSettings& q, bool mayKeep) const;
    void EraseOwnPixels(const DisplayVector* list, const MappedVector* mapped, int count,
                        const RenderSettings& q);
    RasterTarget FrameTarget();
    ErasePlan PlanErase(const RenderSettings& q, bool mayKeep);
    RenderSettings ReadRenderSettings() const;
    Presenting ChoosePresenting(platform::CWindowSurface::CUpdate& update);
    void DrawCurrentList(const RenderSettings& q, bool mayKeep);
    void Present(platform::CWindowSurface::CUpdate& update, Presenting presenting,
                 const DisplayVector* eraseList, const RenderSettings& q);
    int MapList(const DisplayVector* list, MappedVector* out);
    void BuildMapTables();
    void ComposeBackground();
    void ComposeBackdrop();
    void LoadBackdrop(const std::string& path);
    static platform::SurfaceRect PresentedBox(const DisplayVector& v, const MappedVector& m,
                                              int dotExtent, int blitQuality);
    void CopyPresentedBoxes(platform::CWindowSurface::CUpdate& update, const DisplayVector* list,
                            const MappedVector* mapped, int dotExtent, int blitQuality) const;
    platform::SurfaceRect* NotePresentedBoxes(const DisplayVector* list,
                                              const MappedVector* mapped, int count,
                                              int dotExtent, int blitQuality, int margin,
                                              platform::SurfaceRect* out);
    void EraseList(const DisplayVector* list, const MappedVector* mapped, int count,
                   int dotExtent);
    void EraseRect(int left, int top, int width, int height);
    void EraseDrawnPixels(const Corners& box);
    template <typename Restore>
    void ForEachDrawnTileOfBox(const Corners& box, Restore restore);
    void MarkDirty(size_t word, uint64_t bits) {
        DirtyWord(word) |= bits;
        m_dirtyWords[word >> 6] |= uint64_t{1} << (word & 63);
    }
    void ResetPixelMaps();
    void ClearDirtyPixels();
    void BuildEraseList(bool additiveDots);
    void FillLookup();
    void BuildChangedList();
    bool NoPixelDrawn() const;
    const DisplayVector* FindInLookup(const DisplayVector& vector) const;
    static Corners DrawnBox(int px0, int py0, int px1, int py1, int isDot, int dotExtent);
    Corners ClipToFrame(Corners c) const;
    void MarkKeepCandidates(int dotExtent);
    void MarkBoxDirty(const Corners& box);
    bool BoxDirty(const Corners& box) const;
    bool AnyTileDirty(const Corners& box) const;
    void InsertIntoLookup(DisplayVector* record);
    void ClearLookup();
    void RefreshWindowFromBackground();
    bool HasBuffers() const { return m_frame.IsValid() && m_background.IsValid(); }

    int m_virtualWidth = 0;
    int m_virtualHeight = 0;
    int m_centreX = 0;
    int m_centreY = 0;
    float m_sizeX = 0.9f;
    float m_sizeY = 0.9f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_pixelOffsetX = 0.0f;
    float m_pixelOffsetY = 0.0f;
    platform::CWindowSurface* m_window = nullptr;
    platform::CMemorySurface m_background;
    platform::CMemorySurface m_frame;
    CBitmapImage m_backdrop;
    Palette m_palette{};
    int m_backdropEnabled = 0;
    std::string m_backdropPath;
    int m_recompositePending = 0;
    // The file the backdrop was last read from, as it was then: SetBackdrop
    // reads it again only when the path or the file has changed.
    std::optional<BackdropFileStamp> m_backdropStamp;
    // The background the backdrop gives at the frame size it was composed
    // for, so that a Layout of the same size need not stretch it again.
    platform::CMemorySurface m_composedBackdrop;
    bool m_composedBackdropValid = false;

    std::unique_ptr<DisplayVector*[]> m_lookup;
    std::vector<int> m_filledSlots;  // the lookup slots written since it was last cleared
    std::unique_ptr<DisplayVector[]> m_listA;
    std::unique_ptr<DisplayVector[]> m_listB;
    // Room for both lists: the translucent modes' erase list may hold
    // vectors of each (see BuildChangedList), the others' at most the
    // previous list.
    static constexpr int kEraseListSize = 2 * kDisplayListSize;
    std::unique_ptr<DisplayVector[]> m_eraseList;
    DisplayVector* m_currentList = nullptr;
    DisplayVector* m_previousList = nullptr;
    DisplayVector* m_writeCursor = nullptr;
    bool m_insertIntoLookup = true;

    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_clipMinX = 1;
    int m_clipMinY = 1;
    int m_clipMaxX = 0;
    int m_clipMaxY = 0;
    CGlowMask m_glowMask;

    // The layout of the frame's pixel maps (8 x 8 pixels per word).
    platform::PixelTiles m_pixelTiles;
    platform::TileBitOffsets m_tileBitOffsets;  // of the frame's rows
    // Two maps of the frame, one bit per pixel, side by side word by word
    // (see RasterTarget), and their summaries.
    //
    // The dirty map: the frame pixels erased or written this frame. While
    // the window is known to hold an exact copy of the frame (from the last
    // full refresh on), presenting copies just those pixels: the presented
    // boxes then show the frame exactly as if each box had been copied
    // whole, for far fewer pixels. An unchanged vector with none of these
    // inside its box still has its own pixels.
    //
    // The drawn map: pixels drawn since the frame last equalled the
    // background there; while m_frameMatchesBackground holds, every other
    // pixel equals the background, so erasing needs to look at these only.
    std::vector<uint64_t> m_pixelMarks;
    uint64_t& DirtyWord(size_t word) { return m_pixelMarks[2 * word]; }
    uint64_t& DrawnWord(size_t word) { return m_pixelMarks[2 * word + 1]; }
    uint64_t DirtyWord(size_t word) const { return m_pixelMarks[2 * word]; }
    std::vector<uint64_t> m_dirtyWords;  // one bit per word of the dirty map
    bool m_anyPixelDirty = false;        // none is, from the start of Render till then
    // The window's pixels while Render writes them along with the frame's.
    uint16_t* m_window16 = nullptr;
    uint32_t* m_window32 = nullptr;
    // One bit per word of the drawn map, set while the word has any bit set.
    std::vector<uint64_t> m_drawnWords;
    bool m_frameMatchesBackground = false;
    bool m_backgroundIsBlack = false;  // no backdrop: erasing writes 0
    std::vector<platform::SurfaceRect> m_presentedBoxes;
    // How many vectors MapList mapped last into m_mappedCurrent and m_mappedErase.
    int m_mappedCurrentCount = 0;
    int m_mappedEraseCount = 0;
    bool m_windowInSync = false;
    uint64_t m_syncedGeneration = 0;

    // Redrawing a vector that did not change writes the pixels it already
    // has, unless something was erased or written under it earlier in this
    // frame. Such vectors are left alone when the frame still holds the
    // previous frame's picture (same buffers, palette and quality) and the
    // unchanged vectors keep their order. m_matchedPrevious[i] is the index
    // of the previous record with the endpoints and value of current record
    // i, or -1.
    std::vector<int32_t> m_matchedPrevious;
    std::vector<uint8_t> m_keepCandidate;
    // The pixel positions of the current and the erase list's endpoints,
    // mapped once per frame.
    std::unique_ptr<MappedVector[]> m_mappedCurrent;
    std::unique_ptr<MappedVector[]> m_mappedErase;
    // MapX and MapY of every coordinate from -kMapTableHalf to
    // kMapTableHalf - 1, for the scales and offsets they were made with.
    static constexpr int kMapTableHalf = 4096;
    std::vector<int32_t> m_mapXTable;
    std::vector<int32_t> m_mapYTable;
    float m_mapTableScale[4] = {0, 0, 0, 0};
    bool m_frameHoldsPrevious = false;
    uint64_t m_listGeneration = 0;      // lists begun
    uint64_t m_renderedGeneration = 0;  // m_listGeneration at the last Render
    // The frame shows the previous list drawn over the background and
    // nothing else: every drawn pixel lies on one of its vectors, and shows
    // the last one drawn there (kept through the translucent modes, where
    // vectors add to what they lie on, and through the others while every
    // routine writes without adding).
    bool m_frameShowsList = false;
    // This frame: a vector is not drawn (value 0) where a previous one with
    // its ends was, whose pixels then stay (MarkKeepCandidates).
    bool m_undrawnMatch = false;
    std::vector<uint8_t> m_standsForPrevious;  // per previous record: a kept candidate stands for it
    int m_lastVectorQuality = -1;
    int m_lastDotQuality = -1;

public:
    // Tests: none of the shortcuts above; every unchanged vector is drawn
    // again, erasing compares whole boxes and presenting copies whole boxes.
    bool m_plainAlgorithm = false;
};

// The lookup slot of a vector (0 .. kDisplayListSize - 1).
int LookupSlot(int x0, int y0, int x1, int y1);

}  // namespace display
