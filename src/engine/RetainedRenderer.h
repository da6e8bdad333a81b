// Draws the engine's scene into a painter that keeps its pixels, repainting only what changed.
//
// Each frame the scene is recorded as a display list and compared with the last frame's, graphic by
// graphic and call by call: a call that moved, changed or went away damages where it was and where it
// is. Only the damaged rectangles are cleared and repainted (every call that touches them, in order).
// A frame in which nothing changed draws and presents nothing.
//
// Backdrops (graphics that change as a whole on their own, like a scrolling pattern) and everything
// beneath them are drawn straight into the frame; everything above goes into the painter's retained
// overlay layer, which is composited over them. A backdrop that scrolls then costs a composite of the
// overlay, not a repaint of everything above it. A painter that keeps a backdrop layer of its own (the
// browser's page) is given tiled backdrops there instead, and the frame holds only what is above them.
// A painter that keeps a beneath layer (the window's) is given what lies beneath the lowest graphic that
// changes, tile by tile as frames first need it, and a repaint copies that back and draws only the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/DisplayList.h"
#include "platform/Painter.h"

namespace engine {

class RetainedRenderer {
  public:
    // Paints what changed since the last call into `painter` (everything after Invalidate, a new size or
    // a painter that lost its pixels). Returns the device rectangles painted: none when nothing changed.
    const std::vector<platform::RectF>& Render(platform::Painter& painter, int widthPx, int heightPx);
    // The next Render repaints the whole frame.
    void Invalidate() { _invalid = true; }

    // What the last Render did, for measurements and tests.
    struct Stats {
        size_t commands = 0;     // calls recorded
        size_t replayed = 0;     // calls that met a damaged rectangle
        double paintedArea = 0;  // device pixels repainted
        bool layered = false;    // an overlay was composited over a backdrop
    };
    const Stats& LastStats() const { return _stats; }

  private:
    // Tiles of the beneath layer, in device pixels, and the frames a higher lowest change waits before the
    // layer's split moves up to it.
    static constexpr int BENEATH_TILE = 32;
    static constexpr int BENEATH_RAISE_FRAMES = 30;
    // The calls that must lie beneath a damaged rectangle for the layer to be used there.
    static constexpr size_t BENEATH_MIN_CALLS = 4;

    void Diff(size_t backdropItems);
    // Chooses the graphic the beneath layer stops at (everything before it is in the layer) and returns
    // its first call; 0 when this frame paints without the layer.
    size_t BeneathSplit(platform::Painter& painter, bool straight);
    void FillBeneath(platform::Painter& painter, size_t end, const platform::RectF& r);
    // Calls row(firstColumn, lastColumn, row) for each row of the beneath layer's tiles under `r`.
    template <class Row>
    void ForTiles(const platform::RectF& r, Row&& row) const;
    // Adds a changed rectangle; `overlay` when it changed above the backdrops.
    void AddDamage(const platform::RectF& r, bool overlay = true);
    void MergeDamage(std::vector<platform::RectF>& rects) const;

    DisplayList _lists[2];
    int _cur = 0;
    bool _invalid = true;
    size_t _backdropItems = 0;  // items drawn beneath the overlay in the last frame
    DrawItemKey _lastBackdrop;
    std::vector<platform::RectF> _damage;          // everything to repaint and present
    std::vector<platform::RectF> _overlayDamage;   // what changed above the backdrops
    std::vector<platform::RectF> _overlayContent;  // where the overlay holds anything this frame
    std::vector<platform::RectF> _pendingOverlay;  // changes not yet painted into the overlay layer
    bool _backdropDamaged = false;                 // something beneath the overlay changed this frame
    bool _apart = false;  // the last frame's backdrops went to the painter's own backdrop layer
    std::vector<std::pair<DrawItemKey, uint32_t>> _prevIndex;
    std::vector<uint8_t> _matched;
    std::vector<uint32_t> _prevAt;  // where each of the last frame's graphics is in this frame's list
    size_t _lowestChange = 0;       // this frame's lowest graphic that damaged anything
    // The beneath layer: on, the graphic it stops at (and where that was last), and which of its tiles
    // hold their pixels.
    bool _beneathOn = false;
    DrawItemKey _beneathKey;
    size_t _beneathIndex = 0;
    int _beneathRun = 0;      // frames the lowest change has stayed on one graphic other than the split
    bool _hadLowest = false;  // the last frame changed anything, and its lowest change
    DrawItemKey _lastLowest;
    int _tileCols = 0;
    std::vector<uint8_t> _beneathTiles;
    struct TileRun {
        int x0, x1, y0, y1;
    };
    std::vector<TileRun> _beneathRuns;
    Stats _stats;
};

}  // namespace engine
