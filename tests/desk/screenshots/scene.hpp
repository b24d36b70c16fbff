#pragma once

// A scene sets up one screen, sheet or dialog for the screenshot program:
//
//     SCENE(ink_color_dialog) {
//         auto& desk = scene.keep<TestDesk>();
//         scene.window.present(new MyScreen(*desk.workspace));
//         scene.window.click("settings-ink-color");
//     }

#include <map>
#include <memory>
#include <vector>

#include "support/ui/test_window.hpp"

namespace talvine::test {

class Scene {
    /// Released last to first, after the window.
    struct Kept : std::vector<std::shared_ptr<void>> {
        ~Kept() {
            while (!empty()) {
                pop_back();
            }
        }
    } kept_;

public:
    using Setup = void (*)(Scene&);

    explicit Scene(QSize size) : window(nullptr, size) {}

    /// Makes an object that outlives the window.
    template <class T, class... Arguments>
    T& keep(Arguments&&... arguments) {
        const auto object = std::make_shared<T>(std::forward<Arguments>(arguments)...);
        kept_.push_back(object);
        return *object;
    }

    bool isNarrow() const { return window.width() <= kNarrowSize.width(); }

    static std::map<QString, Setup>& all() {
        static std::map<QString, Setup> scenes;
        return scenes;
    }

    static constexpr QSize kWideSize{1280, 800};
    static constexpr QSize kNarrowSize{420, 800};

    TestWindow window;
};

}  // namespace talvine::test

#define SCENE(name)                                                      \
    static void scene_##name(talvine::test::Scene& scene);               \
    static const bool name##_is_listed =                                 \
        talvine::test::Scene::all().emplace(#name, scene_##name).second; \
    static void scene_##name(talvine::test::Scene& scene)
