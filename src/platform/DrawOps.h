// The drawing vocabulary: every call a painter takes, listed once. The lists make the display list's kinds
// (engine::DisplayList::Op), the recording painter's (platform::OpKind), the browser's opcodes (the enum of
// WebPainter.cpp) and the page's constants module (DrawOps.js, written from this file at build time by
// cmake/DrawOps.cmake, which reads the entries line by line: keep one entry a line, as below). Adding a
// shape is one line here, its Painter call (Painter.h, with a default where a painter may lack it), its
// recording and replay in DisplayList.cpp, the recording painter's call, its encoding in WebPainter.cpp
// and its `case` in WebPainter.js; DrawOpsTest fails while the two sides of the page disagree.
//
// Each entry is X(Painter call, browser opcode, kind): the kind names a shape in a display list (for the
// other calls it repeats the call).
#pragma once

// clang-format off

// The frame and its layers: set up by the frame step, never recorded into a display list.
#define DD_PAINT_FRAME_CALLS(X)                                    \
    X(BeginFrame, BEGIN, BeginFrame)                               \
    X(BeginRetainedFrame, BEGIN_RETAINED, BeginRetainedFrame)      \
    X(EndRetainedFrame, END_RETAINED, EndRetainedFrame)            \
    X(SetTarget, TARGET, SetTarget)                                \
    X(ClearRect, CLEAR, ClearRect)                                 \
    X(CompositeOverlay, COMPOSITE, CompositeOverlay)               \
    X(SetTransform, SET_TRANSFORM, SetTransform)

// The state a shape is drawn under, nested by Save and Restore.
#define DD_PAINT_STATE_CALLS(X)                                    \
    X(Save, SAVE, Save)                                            \
    X(Restore, RESTORE, Restore)                                   \
    X(Translate, TRANSLATE, Translate)                             \
    X(Scale, SCALE, Scale)                                         \
    X(Rotate, ROTATE, Rotate)                                      \
    X(MultiplyAlpha, ALPHA, MultiplyAlpha)                         \
    X(ClipRect, CLIP, ClipRect)

// The shapes a graphic draws.
#define DD_PAINT_SHAPES(X)                                         \
    X(FillRoundedRect, FILL_RRECT, RoundedRect)                    \
    X(StrokeRoundedRect, STROKE_RRECT, StrokeRoundedRect)          \
    X(FillShadow, SHADOW, Shadow)                                  \
    X(FillCircle, CIRCLE, Circle)                                  \
    X(FillRingSector, RING, Ring)                                  \
    X(StrokePolyline, POLYLINE, Polyline)                          \
    X(FillPolygon, POLYGON, Polygon)                               \
    X(DrawText, TEXT, Text)                                        \
    X(DrawSvg, SVG, Svg)

// A tiled backdrop: one call for the whole area, which a painter may keep as a layer of its own (the
// browser's opcode is that layer's; into the frame the page draws its sprites).
#define DD_PAINT_BACKDROPS(X)                                      \
    X(FillTiles, PATTERN, Tiles)

// Every call with a browser opcode, in the opcodes' order (0 up).
#define DD_PAINT_OPCODES(X) \
    DD_PAINT_FRAME_CALLS(X) \
    DD_PAINT_STATE_CALLS(X) \
    DD_PAINT_SHAPES(X)      \
    DD_PAINT_BACKDROPS(X)

// clang-format on
