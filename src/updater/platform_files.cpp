/*
 * Compares and checks paths, hashes files, and decides whether this process may update an
 * installation. `normalised`, `samePath` and `isWithin` work on the text of a path alone, so they
 * also serve for paths that do not exist; `resolvesToItself`, `isRegularFile` and the write probe
 * ask the file system.
 */
#include "updater/platform_files.hpp"

#include <algorithm>

#include "base/scope_exit.hpp"
#include "base/sha256.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

namespace talvine::updater {
namespace {

constexpr std::size_t kMaxPathBytes = 32'000;
constexpr std::size_t kHashStepBytes = 256 * 1024;

/// What lies there belongs to a package manager, even where it could be written.
constexpr const char* kManagedLocations[] = {"/usr", "/snap", "/nix/store"};

// Really writing also finds obstacles that permission bits do not show, such as a read-only mount.
// The random name keeps simultaneous probes apart.
UpdaterResult<> probeWriting(const fs::path& directory) {
    const fs::path probe = directory / (".talvine-probe-" + secureToken());
    // Stands before the first step that can fail, so each early return also removes what was made.
    const ScopeExit cleanUp([&] { (void)platform::remove_tree(probe); });
    TRY(platform::ensure_private_dir(probe));
    platform::File file = TRY(platform::File::create_new(probe / "probe"));
    TRY(file.write_all(std::string_view(kProduct)));
    TRY(file.sync());
    return {};
}

}  // namespace

fs::path normalised(const fs::path& path) {
    const fs::path normal = path.lexically_normal();
    // `/a/b/` keeps its last separator and has an empty file name, so its parent path is `/a/b`.
    // For `/` the parent is `/` again.
    return normal.has_filename() ? normal : normal.parent_path();
}

bool samePath(const fs::path& left, const fs::path& right) {
    return normalised(left) == normalised(right);
}

bool isWithin(const fs::path& path, const fs::path& directory) {
    const fs::path inner = normalised(path);
    const fs::path outer = normalised(directory);
    // Compares whole segments, not characters: `/usr/lib` is within `/usr`, but `/usrlocal` is
    // not.
    return inner != outer && std::ranges::mismatch(outer, inner).in1 == outer.end();
}

UpdaterResult<bool> resolvesToItself(const fs::path& path) {
    return TRY(platform::resolve(path)) == normalised(path);
}

bool isRegularFile(const fs::path& path) {
    const auto metadata = platform::link_metadata(path);
    return metadata && metadata->kind == platform::FileKind::Regular;
}

UpdaterResult<> checkNativePath(const fs::path& path) {
    // Unsigned, because the bytes of non-ASCII letters would be negative in a signed `char` and
    // count as control characters.
    const auto isControl = [](unsigned char c) { return c < ' '; };
    const auto isDots = [](const fs::path& segment) { return segment == "." || segment == ".."; };
    if (!path.is_absolute() || path.native().size() > kMaxPathBytes ||
        std::ranges::any_of(path.native(), isControl) || std::ranges::any_of(path, isDots)) {
        return reject("invalid_native_path");
    }
    return {};
}

UpdaterResult<std::string> hashFile(const fs::path& path) {
    platform::File file = TRY(platform::File::open(path));
    return hashFile(file);
}

UpdaterResult<std::string> hashFile(platform::File& file) {
    Sha256 hash;
    Bytes buffer(kHashStepBytes);
    // A count of 0 ends the loop. A read may fill only part of the buffer, so only that part is
    // hashed.
    while (const std::size_t count = TRY(file.read(buffer))) {
        hash.update(ByteSpan(buffer).first(count));
    }
    return hash.finish_hex();
}

UpdaterResult<> verifyWritableInstallation(const fs::path& root) {
    const fs::path parent = normalised(root).parent_path();
    // The file system's root is its own parent, and has no place beside it.
    if (!TRY(resolvesToItself(root)) || samePath(parent, root)) return reject("invalid_target");
    for (const fs::path location : kManagedLocations) {
        if (samePath(root, location) || isWithin(root, location)) {
            return reject("managed_installation");
        }
    }
    return probeWriting(parent);
}

UpdaterResult<> requireUnprivilegedProcess() {
    if (platform::is_elevated()) return reject("elevated_process");
    return {};
}

}  // namespace talvine::updater
