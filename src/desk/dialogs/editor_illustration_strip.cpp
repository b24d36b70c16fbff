/*
 * Keeps a row of buttons in step with the illustration markers of a text. Each refresh stores the
 * markers and the edit callback, drops surplus buttons, adds the lacking ones and then updates all
 * of them in place. A button knows only its index, and looks up its marker when it is clicked.
 */
#include "desk/dialogs/editor_illustration_strip.hpp"

#include "desk/dialogs/illustration_view.hpp"
#include "desk/kit/kit.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr QSize kThumbnailSize{64, 64};

}  // namespace

EditorIllustrationStrip::EditorIllustrationStrip() : row_(row(spacing(8))) {
    column(scrollingSideways(row_)).attachTo(this);
}

EditorIllustrationStrip::Entry EditorIllustrationStrip::makeEntry(std::size_t index) {
    auto* thumbnail = new IllustrationView(kThumbnailSize);
    Label* caption = label({}, type::kLabelLarge)->maxLines(1)->color(&ColorScheme::primary);
    Tile* button =
        tile({.border = &ColorScheme::outline, .radius = 16},
             row(padding(8, 8, 12, 8), spacing(8), thumbnail,
                 column(spacing(4), caption,
                        centered(iconView(Icon::Tune, 18)->color(&ColorScheme::primary)))));
    // The index stays valid because `refresh` removes every button beyond the last marker.
    button->onClick([this, index] {
        // A copy, since the call may refresh the strip.
        if (const Edit edit = edit_) edit(markers_[index]);
    });
    row_.add(button);
    return {button, thumbnail, caption};
}

void EditorIllustrationStrip::refresh(std::vector<prepare::IllustrationMarker> markers,
                                      const prepare::IllustrationMap& images, Edit edit) {
    // Being an lvalue of the same type, it lets the choice below yield a reference, so no data URI
    // is copied.
    static const std::string absent;
    markers_ = std::move(markers);
    edit_ = std::move(edit);
    // Going from three markers to one removes entries 2 and 1 and reuses entry 0. A surplus button
    // is hidden at once but deleted later, since the refresh may come from its own click.
    for (; entries_.size() > markers_.size(); entries_.pop_back()) {
        entries_.back().button->hide();
        entries_.back().button->deleteLater();
    }
    for (std::size_t index = 0; index < markers_.size(); ++index) {
        if (index == entries_.size()) entries_.push_back(makeEntry(index));
        const prepare::IllustrationMarker& marker = markers_[index];
        const Entry& entry = entries_[index];
        const QString id = "illustration-" + QString::number(marker.start);
        const QString caption =
            '#' + QString::fromStdString(marker.id) + " · " + percentText(marker.scale);
        const std::string* dataUri = images.find(marker.id);

        entry.button->id(id)->accessibleId(id)->setLabel(caption)->setEnabled(edit_ != nullptr);
        entry.caption->setLabel(caption);
        entry.thumbnail->setDataUri(dataUri ? *dataUri : absent);
    }
}

}  // namespace talvine::desk
