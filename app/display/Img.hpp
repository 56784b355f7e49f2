#pragma once
#include "app/display/DispoHelper.hpp"
#include "app/display/IDispo.hpp"
#include "platform/display/Image.hpp"

#include <string>
#include <string_view>

// An image built from the layout record of its texture name, sized, pivoted, placed and
// shadowed by it. Touches pass through it.
class Img : public display::Image, public IDispo {
public:
    explicit Img(const std::string& textureName, const DispoHelper::AssetMans& assetMans = {},
                 std::string_view scaledArtBoardAlignment = "C");

    void dispose() override;
};
