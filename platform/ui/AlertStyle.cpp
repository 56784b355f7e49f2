/*
 * Scales a style by working on a copy through lists of pointers, so a length or text format left
 * off these lists keeps its old value.
 */
#include "platform/ui/AlertStyle.hpp"

namespace ui {

AlertStyle AlertStyle::scaled(double factor) const {
    AlertStyle s = *this;
    for (double* length : {&s.cornerRadius, &s.padding, &s.gap, &s.maxWidth, &s.minWidth,
                           &s.maxHeight, &s.stageMargin, &s.buttonHeight, &s.buttonGap,
                           &s.buttonCornerRadius, &s.buttonLabelPadding})
        *length *= factor;
    for (display::TextFormat* f :
         {&s.titleFormat, &s.messageFormat, &s.buttonFormat, &s.ctaButtonFormat}) {
        f->size *= factor;
        f->leading *= factor;
    }
    return s;
}

} // namespace ui
