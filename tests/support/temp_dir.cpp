/*
 * Gives a test its own randomly named directory, with helpers to write and read files byte for
 * byte.
 */
#include "support/temp_dir.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/random.hpp"

namespace talvine::test {

namespace fs = std::filesystem;

TempDir::TempDir()
    : path_(fs::temp_directory_path() / ("talvine-test-" + platform::random_uuid().simple())) {
    fs::create_directory(path_);
}

TempDir::~TempDir() {
    // Errors go into this unused code, because an exception leaving a destructor would end the
    // program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path TempDir::write(const fs::path& name, std::string_view content) const {
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

}  // namespace talvine::test
