/*
 * Maps a destination to its bilingual label; the workspace case shares the final return with any
 * value not listed.
 */
#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

inline Text nameOf(Destination destination) {
    switch (destination) {
        case Destination::Guide: return {"Guide", "使用指南"};
        case Destination::About: return {"About & feedback", "关于与反馈"};
        case Destination::Workspace: break;
    }
    return {"Workspace", "工作台"};
}

}  // namespace talvine::desk
