/*
 * Fills buffers from getrandom; a random UUID is sixteen such bytes handed to Uuid::version_4.
 */
#include "platform/random.hpp"

#include <sys/random.h>

#include <algorithm>
#include <stdexcept>

#include "platform/system_call.hpp"

namespace talvine::platform {

Bytes secure_random_bytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t filled = 0; filled < count;) {
        const auto read =
            system_call([&] { return ::getrandom(bytes.data() + filled, count - filled, 0); });
        if (!read) throw std::runtime_error("The system's random source is unavailable");
        // getrandom may deliver fewer bytes than asked for, so the next pass continues behind
        // those already filled.
        filled += static_cast<std::size_t>(*read);
    }
    return bytes;
}

Uuid random_uuid() {
    std::array<std::uint8_t, 16> random{};
    std::ranges::copy(secure_random_bytes(random.size()), random.begin());
    return Uuid::version_4(random);
}

}  // namespace talvine::platform
