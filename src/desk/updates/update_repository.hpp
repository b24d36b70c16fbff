#pragma once

#include <memory>

#include "desk/async/async.hpp"
#include "desk/updates/update_model.hpp"

namespace talvine::desk {

/// What has been published.
class UpdateRepository {
public:
    virtual ~UpdateRepository() = default;

    /// The latest final release. One malformed or foreign asset spoils all of it.
    virtual Task<UpdateResult<AppRelease>> latest() = 0;
    /// The target's package, once its manifest has been found to describe exactly that package.
    virtual Task<UpdateResult<VerifiedPackage>> verifiedPackage(AppRelease release,
                                                                UpdateTarget target) = 0;
    /// Fails the requests under way, and all later ones.
    virtual void close() = 0;
};

/// The release feed of the project's code host.
std::shared_ptr<UpdateRepository> createUpdateRepository();

}  // namespace talvine::desk
