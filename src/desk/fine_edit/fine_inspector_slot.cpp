/*
 * Keeps the latest inspector offered and announces changes through the event loop.
 */
#include "desk/fine_edit/fine_inspector_slot.hpp"

namespace talvine::desk {

void FineInspectorSlot::publish(Inspector inspector) {
    // The callbacks are not compared: an offer with the same owner and selection flag is dropped,
    // and the earlier callbacks stay.
    const bool isNews = !value_ || value_->owner != inspector.owner ||
                        value_->hasSelection != inspector.hasSelection;
    if (!isNews) return;
    value_ = std::move(inspector);
    announce();
}

void FineInspectorSlot::clear(quint64 owner) {
    if (!value_ || value_->owner != owner) return;
    value_.reset();
    announce();
}

void FineInspectorSlot::announce() {
    QMetaObject::invokeMethod(this, &FineInspectorSlot::changed, Qt::QueuedConnection);
}

}  // namespace talvine::desk
