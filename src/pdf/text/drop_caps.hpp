#pragma once

#include <vector>

#include "pdf/text/segments.hpp"

namespace talvine::pdf::layout {

/// Joins each drop cap of a page, a first letter as tall as the lines beside it, to the first
/// word of its paragraph: "T" beside "his page opens" reads "This page opens", and the lines
/// beside it start where it does, as the lines under it do. A drop cap is a letter alone, much
/// larger than the text beside it, whose top stands beside the first of two or more lines in
/// step that start just right of it and whose baseline is that of the last of them. `segments`
/// are in reading order, as `layout_page` sorts them, and stay so.
void join_drop_caps(std::vector<TextSegment>& segments);

}  // namespace talvine::pdf::layout
