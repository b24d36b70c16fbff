#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "desk/kit/layout.hpp"
#include "prepare/markdown/illustrations.hpp"

namespace talvine::desk {
namespace kit {
class Label;
class Tile;
}  // namespace kit

class IllustrationView;

/// The row of thumbnails under the editor, one button for each illustration marker of its text.
class EditorIllustrationStrip : public QWidget {
public:
    using Edit = std::function<void(prepare::IllustrationMarker)>;

    EditorIllustrationStrip();

    /// Cheap enough for every keystroke. Without `edit` the buttons are disabled.
    void refresh(std::vector<prepare::IllustrationMarker> markers,
                 const prepare::IllustrationMap& images, Edit edit);

private:
    struct Entry {
        kit::Tile* button;
        IllustrationView* thumbnail;
        kit::Label* caption;
    };

    Entry makeEntry(std::size_t index);

    kit::Layout row_;
    std::vector<Entry> entries_;
    std::vector<prepare::IllustrationMarker> markers_;
    Edit edit_;
};

}  // namespace talvine::desk
