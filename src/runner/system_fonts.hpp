#pragma once

namespace talvine::runner {

/// Has Qt read the system's fonts again if any were installed or removed since it last did.
void reloadChangedSystemFonts();

}  // namespace talvine::runner
