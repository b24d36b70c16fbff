#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QWidget;

namespace talvine::desk {

/// Where a docked fine-edit canvas offers its inspector to the workbench's side column. Canvases
/// hold it weakly, so it may be deleted at any time.
class FineInspectorSlot : public QObject {
    Q_OBJECT

public:
    struct Inspector {
        /// Makes the side panel, which keeps itself current. Make a new one when `owner` changes.
        std::function<QWidget*()> build;
        /// Clears the canvas's selection.
        std::function<void()> close;
        std::function<void()> fitPage;
        bool hasSelection = false;
        /// Differs from canvas to canvas, and is never 0.
        quint64 owner = 0;
    };

    using QObject::QObject;

    const std::optional<Inspector>& value() const { return value_; }
    void publish(Inspector inspector);
    /// Empties the slot, unless another canvas has taken it over.
    void clear(quint64 owner);

signals:
    /// Comes from the event loop, never from inside a refresh of the preview panel.
    void changed();

private:
    void announce();

    std::optional<Inspector> value_;
};

}  // namespace talvine::desk
