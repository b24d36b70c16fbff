#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvine::test {

/// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

    /// Writes a file, creating its parents, and returns its path.
    std::filesystem::path write(const std::filesystem::path& name, std::string_view content) const;

private:
    std::filesystem::path path_;
};

/// A file's content; throws when it cannot be opened, which fails the test.
std::string slurp(const std::filesystem::path& path);

}  // namespace talvine::test
