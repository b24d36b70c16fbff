#include "base/code_host.hpp"

namespace talvine {

const CodeHost kCodeHost{.web = TALVINE_CODE_HOST,
                         .api = TALVINE_CODE_API_HOST,
                         .assets = {TALVINE_ASSET_HOST, TALVINE_SECOND_ASSET_HOST},
                         .repository = TALVINE_REPOSITORY};

}  // namespace talvine
