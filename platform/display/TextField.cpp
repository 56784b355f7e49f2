/*
 * Lays text out on demand and draws the result as one textured quad. Setters that find a real
 * change go through changed(), which marks the cached layout stale; update() later rebuilds the
 * texture, the text rectangle and the line count together. Drawing and measuring both go through
 * update(), which also rebuilds when the output scale differs from the one last used.
 */
#include "platform/display/TextField.hpp"

#include "platform/display/Engine.hpp"
#include "platform/display/FragmentFilter.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/RichText.hpp"
#include "platform/display/TextLayout.hpp"
#include "platform/display/Texture.hpp"

#include <SDL.h>

#include <cmath>

namespace display {
namespace {

double outputScale(SDL_Renderer* r) {
    // The horizontal scale stands for both axes; with no renderer, or a scale that is not
    // positive, the answer is 1.
    float sx = 1, sy = 1;
    if (r) SDL_RenderGetScale(r, &sx, &sy);
    return sx > 0 ? sx : 1;
}

} // namespace

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)), boxWidth_(width), boxHeight_(height) {}

void TextField::changed() {
    valid_ = false;
    if (filter()) filter()->invalidate();
    setRequiresRedraw();
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void TextField::setIsHtmlText(bool html) {
    if (html == html_) return;
    html_ = html;
    changed();
}

void TextField::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    changed();
}

void TextField::setWordWrap(bool wrap) {
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    changed();
}

void TextField::setBoxSize(double width, double height) {
    if (width == boxWidth_ && height == boxHeight_) return;
    boxWidth_ = width;
    boxHeight_ = height;
    changed();
}

void TextField::update(double scale) const {
    if (valid_ && scale == builtScale_) return;
    valid_ = true;
    builtScale_ = scale;
    auto runs = RichText::parse(text_, html_, format_.bold, format_.color);
    TextLayout layout(runs, format_, scale, int(std::floor(boxWidth_ * scale)), wordWrap_);
    lines_ = layout.lineCount();
    double w = layout.widthPx() / scale, h = layout.heightPx() / scale;
    // Text larger than the box gets a negative offset: centred, 120 points in a box of 100 start
    // at -10. The rounding further down works in pixels: at scale 2 an x of 34.875 is pixel 69.75,
    // which becomes 70, so 35 points.
    double x = format_.horizontalAlign == HAlign::Left    ? 0
               : format_.horizontalAlign == HAlign::Right ? boxWidth_ - w
                                                          : (boxWidth_ - w) / 2;
    double y = format_.verticalAlign == VAlign::Top      ? 0
               : format_.verticalAlign == VAlign::Bottom ? boxHeight_ - h
                                                         : (boxHeight_ - h) / 2;
    // Whole output pixels keep the glyphs sharp.
    textRect_ = {std::round(x * scale) / scale, std::round(y * scale) / scale, w, h};
    // Dropped first because layout.render() returns null for text without any size, and the old
    // picture must not stay on show.
    texture_.reset();
    if (SDL_Surface* s = layout.render())
        // Uploaded by whichever renderer first draws it.
        texture_ = Texture::fromGpu(std::make_shared<GpuTexture>(s, nullptr), scale);
}

Rectangle TextField::textBounds() const {
    // Before the first build the scale comes from the default renderer; afterwards the last built
    // scale is kept, so measuring does not itself force a rebuild at another density.
    update(builtScale_ > 0 ? builtScale_ : outputScale(GpuTexture::defaultRenderer()));
    return textRect_;
}

int TextField::numLines() const {
    textBounds();
    return lines_;
}

void TextField::render(Renderer& renderer, const RenderState& state) {
    update(outputScale(renderer.sdl()));
    if (!texture_) return;
    const Texture& t = *texture_;
    MeshVertex* v = renderer.reserveQuads(t.gpu(), state.blendMode, 1);
    // The quad is white because the runs' colours are already in the texture's pixels.
    Renderer::writeQuad(v, state.matrix, textRect_.x, textRect_.y, textRect_.right(),
                        textRect_.bottom(), t.u(0), t.v(0), t.u(t.region().width),
                        t.v(t.region().height), 0xFFFFFF, state.alpha);
}

} // namespace display
