// CQtTextPainter: the program's text on memory surfaces (the backdrop's
// "Bad or missing background image!" message), drawn with Qt's fonts. It
// paints straight into the surface's 0RRRRRGGGGGBBBBB pixels, which Qt reads
// as QImage::Format_RGB555, so it may run on the emulation thread.
#pragma once

#include "platform/surface.h"

namespace platform::qt {

class CQtTextPainter : public CTextPainter {
public:
    void DrawText(CMemorySurface& target, int x, int y, std::string_view text, uint32_t textColour,
                  uint32_t backColour) override;
};

}  // namespace platform::qt
