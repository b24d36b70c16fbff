/*
 * Passes the buffers of finished pages on to new ones within a thread. Keeping an image moves its
 * buffer into a thread-local pool, and a request takes the tightest fit out again, both adjusting
 * the pool's byte total. Releasing empties the pool and runs the callbacks that all threads share
 * behind a mutex.
 */
#include "core/imaging/page_memory.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace talvine::imaging {
namespace {

struct KeptPages {
    std::vector<std::vector<Rgba>> pixels;
    std::uint64_t bytes = 0;
};

thread_local KeptPages kept;

struct OtherStores {
    std::mutex mutex;
    std::vector<void (*)()> let_go;
};

// Built on first use, so stores can register during start-up whatever the order of initialisation.
OtherStores& other_stores() {
    static OtherStores stores;
    return stores;
}

// Counts capacity, not size, so a buffer reused for a smaller page is still charged in full.
std::uint64_t bytes_of(const std::vector<Rgba>& pixels) {
    return std::uint64_t{pixels.capacity()} * sizeof(Rgba);
}

}  // namespace

RgbaImage reused_image(std::uint32_t width, std::uint32_t height, Rgba fill) {
    const std::size_t count = std::size_t{width} * height;
    // The smallest that is large enough, so that a larger one stays for a larger page.
    auto best = kept.pixels.end();
    for (auto it = kept.pixels.begin(); it != kept.pixels.end(); ++it) {
        if (it->capacity() >= count &&
            (best == kept.pixels.end() || it->capacity() < best->capacity()))
            best = it;
    }
    if (best == kept.pixels.end()) return RgbaImage(width, height, fill);

    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(*best);
    kept.bytes -= bytes_of(image.pixels);
    kept.pixels.erase(best);
    // Stays within the capacity, so nothing is reallocated. Old pixels survive it, hence the fill.
    image.pixels.resize(count);
    fill_pixels(image.pixels, fill);
    return image;
}

void keep_page_memory(RgbaImage&& image) {
    std::vector<Rgba> pixels = std::move(image.pixels);
    image = {};
    const std::uint64_t bytes = bytes_of(pixels);
    if (bytes == 0 || kept.bytes + bytes > kKeptPageBytes) return;
    kept.bytes += bytes;
    kept.pixels.push_back(std::move(pixels));
}

void release_page_memory() {
    kept = {};
    OtherStores& stores = other_stores();
    // Held while the callbacks run, so none of them may register or release through these
    // functions.
    const std::scoped_lock lock(stores.mutex);
    for (const auto let_go : stores.let_go)
        let_go();
}

bool release_also(void (*let_go)()) {
    OtherStores& stores = other_stores();
    const std::scoped_lock lock(stores.mutex);
    stores.let_go.push_back(let_go);
    return true;
}

}  // namespace talvine::imaging
