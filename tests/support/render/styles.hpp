#pragma once

#include <cmath>

#include "core/parameters.hpp"

namespace talvine::test {

/// A style that an assistant gets when it names none, with its spread of sizes in pixels at its
/// size, as the assistant's drafts give it.
inline Parameters assistant_style() {
    return {
        .font_size = 34,
        .line_spacing = 56,
        .left_margin = 65,
        .right_margin = 65,
        .top_margin = 62,
        .bottom_margin = 55,
        .font_size_sigma = font_size_sigma_for(1, 34),
        .word_spacing_sigma = 2,
        .perturb_x_sigma = 1,
        .perturb_y_sigma = 1,
        .perturb_theta_sigma = 0.05f,
        .strikethrough_probability = 0,
        .ink_depth_sigma = 8,
        .width = 794,
        .height = 1123,
    };
}

/// The assistant's homework, which it writes in a more relaxed hand.
inline Parameters assistant_homework() {
    Parameters params = assistant_style();
    params.layout_style = LayoutStyle::homework;
    params.font_size_sigma = font_size_sigma_for(1.5f, params.font_size);
    params.perturb_theta_sigma = 0.07f;
    return params;
}

/// What the application asks for before the user changes anything: a ruled A4 page at 300 dpi.
inline Parameters application_defaults() {
    Parameters params;
    params.strikethrough_probability = 0;
    params.underlined = true;
    params.width = 2481;
    params.height = 3507;
    return params;
}

/// A page of the desktop's size and defaults on plain paper, where no character is struck out: a
/// struck-out character is not meant to be read.
inline Parameters desktop_plain_page() {
    Parameters params;
    params.strikethrough_probability = 0;
    params.width = 2481;
    params.height = 3507;
    return params;
}

/// The application's defaults at a smaller size, as on a photographed sheet whose rules set the
/// size: the ink still shifts by the default amount, which is large beside such letters.
inline Parameters application_defaults_at(float font_size) {
    Parameters params = application_defaults();
    params.line_spacing = std::round(params.line_spacing * font_size / params.font_size);
    params.font_size = font_size;
    return params;
}

}  // namespace talvine::test
