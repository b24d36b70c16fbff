/*
 * Holds its subscribers weakly, so dropping a subscription ends it: `publish` passes over the dead
 * entry and the next `subscribe` erases it.
 */
#include "engine/tasks/change_channel.hpp"

namespace talvine::engine::tasks {

std::shared_ptr<Subscription> ChangeChannel::subscribe() {
    std::erase_if(subscribers_, [](const auto& subscriber) { return subscriber.expired(); });
    auto subscription = std::make_shared<Subscription>();
    subscribers_.push_back(subscription);
    return subscription;
}

void ChangeChannel::publish() const {
    for (const auto& subscriber : subscribers_) {
        if (const auto subscription = subscriber.lock()) {
            // Empty until `listen` is called.
            if (const auto notify = subscription->notify_.lock(); *notify) (*notify)();
        }
    }
}

}  // namespace talvine::engine::tasks
