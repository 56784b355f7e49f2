#pragma once
#include "platform/display/DisplayObject.hpp"
#include "platform/display/TextFormat.hpp"

#include <memory>
#include <string>

namespace display {

class Texture;

// Text in a box: a registered font, size, colour and alignment, plain or in the small HTML of
// the layout records. Devanagari is shaped. The text is drawn into a texture at the output's
// pixel density when it first shows and again only after a change.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text = "", TextFormat format = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isHtmlText() const { return html_; }
    void setIsHtmlText(bool html);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);

    // The box; setWidth and setHeight scale the field instead.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double width, double height);
    // Where the text itself lies, in the field's coordinates.
    Rectangle textBounds() const;
    int numLines() const;

    Rectangle localBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    void render(Renderer& renderer, const RenderState& state) override;

private:
    void changed();
    void update(double pixelScale) const;

    std::string text_;
    TextFormat format_;
    bool html_ = false;
    bool wordWrap_ = true;
    double boxWidth_;
    double boxHeight_;

    mutable bool valid_ = false;
    mutable double builtScale_ = 0;
    mutable std::shared_ptr<Texture> texture_;
    mutable Rectangle textRect_;
    mutable int lines_ = 0;
};

} // namespace display
