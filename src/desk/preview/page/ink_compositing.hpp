#pragma once

// The application's ink layer. The arithmetic is the rendering library's, on straight RGBA, so a
// page composited here equals the engine's. All of it is safe on any thread.

#include <QColor>
#include <QImage>

#include "core/render/ink/effects.hpp"
#include "desk/async/async.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// How much ink each pixel has, from 0 to 255.
using InkMask = InkCoverage;

Rgba toRgba(std::uint32_t argb);
render::ink::InkLook toEngineLook(const InkLook& look);

Outcome<RgbaImage> decodeInkImage(const QByteArray& png);

/// One channel of a picture: a page's ink is in the alpha, a glyph atlas in the red.
Outcome<InkMask> decodeInkMask(const QByteArray& png, std::uint8_t Rgba::*channel = &Rgba::a);

/// The page's own ink mask; a failure if it has none.
Outcome<InkMask> decodeInkMask(const InkPage& page);

/// Makes the strokes heavier or lighter, and then softer.
InkMask shapeInkAlpha(InkMask mask, double thickness, double softness);

/// The pixels in a form that QPainter draws fast. A mask is drawn as black ink.
QImage toScreenImage(RgbaImage pixels);
QImage toScreenImage(const InkMask& mask);

/// A PNG of exactly these pixels, with the EXIF of the page's paper photo.
Outcome<QByteArray> encodePagePng(const RgbaImage& pixels, const InkPage& page);

/// The PNG of a page with its ink layer in this look, made off the interface thread.
Task<Outcome<QByteArray>> compositeInkPage(InkPagePtr page, InkLook look);

/// The colour in which the screen tints an ink mask.
QColor composeInkColor(const InkLook& look);

/// The look of one glyph: diagrams keep their own dark ink, whatever the page's.
InkLook fineInkLook(const FineGlyph& glyph, const InkLook& pageLook);

}  // namespace talvine::desk
