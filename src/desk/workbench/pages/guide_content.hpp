#pragma once

// What the guide says.

#include <vector>

#include "desk/kit/icon.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

struct GuideStep {
    Text title;
    Text text;
    GuideTarget target;
};

struct GuideTopic {
    QString identifier;
    kit::Icon icon;
    Text title;
    Text text;
};

/// The way from text to saved pages.
std::vector<GuideStep> guideSteps();
std::vector<GuideTopic> guideTopics();

}  // namespace talvine::desk
