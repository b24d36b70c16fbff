/*
 * Turns environment variables into the engine's settings in two stages: the security part is read
 * first, and the rest needs both that part and the address that was bound. Small helpers each find
 * one setting, and the first to fail ends the reading with its error. Syntax is checked while
 * reading, but the numbers are compared with zero and with each other only in `validate`, so a
 * configuration that was read without error may still be refused there.
 */
#include "engine/config.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "engine/http/url.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"

namespace talvine::engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultListenAddress = "127.0.0.1:5006";
// Compared with the string's size, so it counts bytes of UTF-8 and not characters.
constexpr std::size_t kStrongTokenBytes = 32;
/// A request may carry a font, a background and a text, each as large as a file may be.
constexpr std::uint64_t kFilesPerBody = 3;

// The return type is deduced so that one refusal converts to the differing result types of its
// callers.
auto refuse(const std::string& message) {
    return fail(StartupError(message));
}

/// A value that is not UTF-8 counts as absent.
std::optional<std::string> text_env(const char* name) {
    auto value = platform::env(name);
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

bool is_strong(const std::optional<std::string>& token) {
    return token && token->size() >= kStrongTokenBytes;
}

/// Leaves `setting` at its default when the variable is absent.
template <typename Number>
StartupResult<> read_env_number(const char* name, Number& setting) {
    // Read without `text_env`, which would turn a malformed value into an absent one and silently
    // keep the default.
    const auto text = platform::env(name);
    if (!text) return {};
    if (!is_valid_utf8(*text)) {
        return refuse(fmt::format("{} is not valid Unicode: {}", name, to_valid_utf8(*text)));
    }
    std::optional<Number> number;
    if constexpr (std::integral<Number>) {
        number = parse_integer<Number>(*text);
    } else {
        // Whether the number is finite and above zero is left to `validate`.
        number = parse_double(*text);
    }
    if (!number) return refuse(fmt::format("{} 无效", name));
    setting = *number;
    return {};
}

// `TRY` leaves at the first bad variable, so the order decides which one is reported. The type of
// each field selects the parser.
StartupResult<> read_numbers(Config& config) {
    TRY(read_env_number("HANDWRITING_CONCURRENCY", config.concurrency));
    TRY(read_env_number("HANDWRITING_MAX_ACTIVE", config.max_active));
    TRY(read_env_number("HANDWRITING_TASK_TTL_SECONDS", config.task_ttl_seconds));
    TRY(read_env_number("HANDWRITING_MAX_PIXELS", config.limits.max_pixels));
    TRY(read_env_number("HANDWRITING_MAX_FILE_BYTES", config.limits.max_file_bytes));
    TRY(read_env_number("HANDWRITING_MAX_ARCHIVE_BYTES", config.limits.max_archive_bytes));
    TRY(read_env_number("HANDWRITING_MAX_TEXT_CHARS", config.limits.max_text_chars));
    return read_env_number("HANDWRITING_MAX_PAGES", config.limits.max_pages);
}

// A set variable wins over the per-user directory, and the temporary one is the last resort.
Result<fs::path> find_data_dir() {
    if (const auto dir = platform::env("HANDWRITING_DATA_DIR")) return fs::path(*dir);
    if (const auto base = platform::local_data_dir()) return *base / "Talvine" / "engine";
    // The engine serves and deletes the paths that its database names, so nobody else may have
    // prepared this directory.
    return TRY(platform::private_temp_dir("talvine-engine"));
}

fs::path find_font_dir(const fs::path& program_dir) {
    for (const char* name : {"HANDWRITING_FONT_DIR", "FONT_ASSETS_DIR"}) {
        if (const auto dir = platform::env(name)) return *dir;
    }
    const fs::path beside = program_dir / "font_assets";
    // The fallback is relative, so it depends on the working directory. It is returned without a
    // check that it exists.
    return platform::is_dir(beside) ? beside : "assets/font_assets";
}

std::optional<fs::path> find_web_dir(const fs::path& program_dir) {
    if (const auto dir = platform::env("HANDWRITING_WEB_DIR")) {
        // Set but empty means no web directory at all: the search below is skipped. Any other
        // value is taken as it stands, without looking for `index.html`.
        return dir->empty() ? std::nullopt : std::optional<fs::path>(*dir);
    }
    for (const fs::path& dir : {program_dir / "web", fs::path("app/build/web")}) {
        // A directory counts only with its start page, so an empty one beside the program does not
        // hide the next candidate.
        if (platform::is_file(dir / "index.html")) return dir;
    }
    return std::nullopt;
}

// A variable that is not UTF-8 falls through to the file, and a missing or malformed file to the
// built-in version.
std::string find_app_version(const fs::path& program_dir) {
    if (const auto version = text_env("TALVINE_DESK_VERSION")) return *version;
    const auto file = platform::read_text_file(program_dir / "VERSION");
    return file && is_valid_utf8(*file) ? std::string(trim(*file)) : core_version();
}

StartupResult<> check_allowed_origin(const std::string& text) {
    if (TRY(http::origin_of(text)) == text) return {};
    return refuse("HANDWRITING_ALLOWED_ORIGINS 必须是无路径的 HTTP/HTTPS origin");
}

StartupResult<std::vector<std::string>> find_allowed_origins(const http::SocketAddress& bound) {
    std::vector<std::string> origins;
    // A list replaces the two default origins below; it does not add to them.
    if (const auto listed = text_env("HANDWRITING_ALLOWED_ORIGINS")) {
        for (const std::string_view piece : split(*listed, ",")) {
            TRY(check_allowed_origin(origins.emplace_back(trim(piece))));
        }
        return origins;
    }
    // Serialising drops the default port, as a browser does.
    origins.push_back(TRY(http::origin_of("http://" + bound.to_string())));
    origins.push_back(TRY(http::origin_of(fmt::format("http://localhost:{}", bound.port))));
    return origins;
}

}  // namespace

StartupResult<SecurityConfig> SecurityConfig::from_env() {
    const auto address = http::SocketAddress::parse(
        text_env("HANDWRITING_LISTEN_ADDR").value_or(std::string(kDefaultListenAddress)));
    if (!address) return refuse("invalid socket address syntax");

    auto token = text_env("HANDWRITING_ACCESS_TOKEN");
    if (token == "") token.reset();
    // A loopback address may go without a token or with a short one; elsewhere 31 bytes are
    // refused and 32 pass.
    if (!address->is_loopback() && !is_strong(token)) {
        return refuse("非 loopback 监听必须配置至少 32 字节的 HANDWRITING_ACCESS_TOKEN");
    }

    // Only the exact value 1 turns this on; `true` leaves it off.
    const bool sidecar = platform::env("HANDWRITING_DESKTOP_SIDECAR") == "1";
    // Stricter than the check above, which lets a loopback address pass without a strong token.
    if (sidecar && !(address->is_loopback() && is_strong(token))) {
        return refuse("桌面 sidecar 需要 loopback 地址和至少 32 字节的访问令牌");
    }
    return SecurityConfig{*address, std::move(token), sidecar};
}

// Does not call `validate`, so limits that contradict each other are still possible in the result.
StartupResult<Config> Config::from_env(const SecurityConfig& security,
                                       const http::SocketAddress& bound) {
    const fs::path program_dir = TRY(platform::executable_dir());
    if (program_dir.empty()) return refuse("无法定位服务程序目录");

    Config config;
    config.access_token = security.access_token;
    config.desktop_sidecar = security.desktop_sidecar;
    config.data_dir = TRY(find_data_dir());
    config.font_dir = find_font_dir(program_dir);
    config.web_dir = find_web_dir(program_dir);
    config.allowed_origins = TRY(find_allowed_origins(bound));
    config.app_version = find_app_version(program_dir);
    TRY(read_numbers(config));
    return config;
}

Result<> Config::validate() const {
    // The default origins were not put through this check when they were built, so this is where
    // they meet it.
    const auto is_origin = [](const std::string& text) {
        return check_allowed_origin(text).has_value();
    };
    const bool token_fits = !desktop_sidecar || is_strong(access_token);
    // With the defaults, 2 permits fit 8 active tasks. Lowering only `max_active` to 1 fails,
    // since `concurrency` stays at 2.
    const bool permits_fit = concurrency >= 1 && concurrency <= max_active;
    // `all_of` is true for an empty list, hence the separate test.
    const bool origins_fit =
        !allowed_origins.empty() && std::ranges::all_of(allowed_origins, is_origin);
    // One zero among the five is enough to fail.
    const bool limits_fit = std::min({limits.max_pixels, limits.max_pages, limits.max_file_bytes,
                                      limits.max_archive_bytes, limits.max_text_chars}) > 0;
    // Infinity is greater than zero, so the comparison alone would let it through.
    const bool lifetime_fits = std::isfinite(task_ttl_seconds) && task_ttl_seconds > 0;
    if (token_fits && permits_fit && origins_fit && limits_fit && lifetime_fits) return {};
    return fail("invalid_config", "无效的服务配置");
}

// With the default of 32 MiB per file this gives 100,663,296 bytes. Saturating keeps a huge file
// limit from wrapping round to a small body limit.
std::uint64_t Config::body_limit() const {
    return saturating_mul(limits.max_file_bytes, kFilesPerBody);
}

}  // namespace talvine::engine
