/*
 * Runs ECMAScript patterns over UTF-16 text with the regular expression engine of QuickJS.
 * Building a `Regex` compiles its pattern to bytecode twice, once for searching and once for
 * matching at a fixed offset. All matching then goes through `run`, which borrows the calling
 * thread's engine context, turns engine failures into exceptions and converts the capture pointers
 * to unit offsets. Replacement steps from match to match and copies the text between them.
 */
#include "prepare/text/regex.hpp"

#include <array>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include <fmt/format.h>
#include <quickjs.h>
extern "C" {
#include <libregexp.h>
}

#include "prepare/cancel_token.hpp"

namespace talvine::prepare {
namespace {

/// What one match may spend on backtracking states.
constexpr std::size_t kMemoryAllowanceBytes = 64 << 20;
/// The engine refuses patterns with more groups.
constexpr std::size_t kMaxGroups = 255;
/// The engine computes byte offsets in `int`.
constexpr std::size_t kMaxTextLength = std::numeric_limits<int>::max() / sizeof(char16_t);
constexpr int kUtf16Buffer = 1;

/// The pattern engine allocates and polls for interruption through a JavaScript context, so each
/// thread keeps an empty one.
class EngineContext {
public:
    // Built at the first call on a thread. If that throws, the next call tries again.
    static JSContext* ofThisThread() {
        thread_local const EngineContext instance;
        return instance.context_.get();
    }

private:
    EngineContext() {
        if (runtime_) context_.reset(JS_NewContextRaw(runtime_.get()));
        if (!context_) throw std::bad_alloc();
        JS_SetMemoryLimit(runtime_.get(), kMemoryAllowanceBytes);
        // Only compiling recurses, and patterns are short. The check would measure from wherever
        // the stack stood at first use.
        JS_SetMaxStackSize(runtime_.get(), 0);
        JS_SetInterruptHandler(
            runtime_.get(), [](JSRuntime*, void*) -> int { return CancelScope::anyExpired(); },
            nullptr);
    }

    // Declared before the context, so it is destroyed after it: a runtime must outlive its
    // contexts.
    std::unique_ptr<JSRuntime, decltype(&JS_FreeRuntime)> runtime_{JS_NewRuntime(), JS_FreeRuntime};
    std::unique_ptr<JSContext, decltype(&JS_FreeContext)> context_{nullptr, JS_FreeContext};
};

int flagsOf(Regex::Mode mode) {
    switch (mode) {
        case Regex::Mode::IgnoreCase: return LRE_FLAG_IGNORECASE;
        case Regex::Mode::Multiline: return LRE_FLAG_MULTILINE;
        case Regex::Mode::Unicode: return LRE_FLAG_UNICODE;
        case Regex::Mode::Plain: break;
    }
    return 0;
}

/// Outside Unicode mode the engine wants a character beyond U+FFFF as its two surrogates.
std::string withSurrogatesEscaped(std::string_view pattern) {
    std::string result;
    for (const char32_t character : CodePoints(pattern)) {
        if (utf16_length(character) == 1) {
            append_utf8(result, character);
            continue;
        }
        for (const char16_t unit : to_utf16(std::u32string_view(&character, 1))) {
            result += fmt::format("\\u{:04X}", static_cast<unsigned>(unit));
        }
    }
    return result;
}

Result<std::vector<std::uint8_t>> compileBytecode(const std::string& pattern, int flags) {
    JSContext* context = EngineContext::ofThisThread();
    std::array<char, 128> message{};
    int length = 0;
    std::uint8_t* code = lre_compile(&length, message.data(), message.size(), pattern.c_str(),
                                     pattern.size(), flags, context);
    if (!code) return fail("invalid_regex", message.data());
    // The engine's buffer belongs to this thread's context. A copy lets the bytecode be used on
    // other threads and outlive this one.
    std::vector<std::uint8_t> copy(code, code + length);
    js_free(context, code);
    return copy;
}

}  // namespace

Utf16 Match::format(Utf16View replacement, std::size_t limit) const {
    Utf16 result;
    // The limit is tested before each step, so the last group inserted may carry the result past
    // it.
    for (std::size_t i = 0; i < replacement.size() && result.size() <= limit; ++i) {
        // Only one digit is read: `$12` inserts group 1 and then a 2. A `$` without a digit after
        // it, or at the end, stays as it is.
        if (replacement[i] == u'$' && is_ascii_digit(unitAt(replacement, i + 1))) {
            result += (*this)[replacement[++i] - u'0'];
        } else {
            result += replacement[i];
        }
    }
    return result;
}

Regex::Regex(std::string_view pattern, Mode mode) {
    auto built = build(pattern, mode);
    if (!built) throw std::invalid_argument(built.error().message);
    *this = *std::move(built);
}

Result<Regex> Regex::compile(std::string_view pattern) {
    return build(pattern, Mode::Plain);
}

Result<Regex> Regex::build(std::string_view pattern, Mode mode) {
    const std::string source = withSurrogatesEscaped(pattern);
    Regex regex;
    regex.searching_ = TRY(compileBytecode(source, flagsOf(mode)));
    // The sticky flag makes the engine try the given offset only, so `matchAt` fails there instead
    // of scanning the rest of the text.
    regex.anchored_ = TRY(compileBytecode(source, flagsOf(mode) | LRE_FLAG_STICKY));
    return regex;
}

std::optional<Match> Regex::run(const Bytecode& code, Utf16View text, std::size_t index) {
    // An index equal to the size is allowed, because an empty match can stand at the end.
    if (index > text.size()) return std::nullopt;
    if (text.size() > kMaxTextLength) throw std::bad_alloc();
    // A null pointer would read as a group that did not take part.
    if (text.empty()) text = u"";

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Each group has two slots, for its start and its end.
    std::array<std::uint8_t*, 2 * kMaxGroups> captures;
    const int outcome =
        lre_exec(captures.data(), code.data(), bytes, static_cast<int>(index),
                 static_cast<int>(text.size()), kUtf16Buffer, EngineContext::ofThisThread());
    if (outcome == LRE_RET_TIMEOUT) throw Interrupted{};
    if (outcome < 0) throw std::bad_alloc();
    if (outcome == 0) return std::nullopt;

    // The captures point into `text`, so their distance from its start is in bytes: 6 bytes are
    // offset 3.
    const auto offset = [&](std::size_t slot) {
        return static_cast<std::size_t>(captures[slot] - bytes) / sizeof(char16_t);
    };
    Match match;
    match.text_ = text;
    match.groups_.resize(lre_get_capture_count(code.data()));
    for (std::size_t group = 0; group < match.groups_.size(); ++group) {
        // A group that took no part keeps its empty optional, which is what `Match::has` tests.
        if (captures[2 * group] && captures[2 * group + 1]) {
            match.groups_[group] = TextRange{offset(2 * group), offset(2 * group + 1)};
        }
    }
    return match;
}

std::optional<Match> Regex::search(Utf16View text, std::size_t from) const {
    return run(searching_, text, from);
}

std::optional<Match> Regex::next(const Match& previous) const {
    // Stepping one unit past an empty match keeps a loop moving. `a*` on `baa` matches at 0 to 0,
    // 1 to 3 and 3 to 3; the next start, 4, lies beyond the text and ends the loop.
    return search(previous.text_, previous.end() + (previous.end() == previous.start() ? 1 : 0));
}

std::optional<Match> Regex::matchAt(Utf16View text, std::size_t index) const {
    return run(anchored_, text, index);
}

Utf16 Regex::replace(Utf16View text, Utf16View replacement) const {
    return replace(text, [&](const Match& match) { return match.format(replacement); });
}

Utf16 Regex::replace(Utf16View text, const std::function<Utf16(const Match&)>& replacement) const {
    Rewriter rewriter(text);
    for (auto match = search(text); match; match = next(*match)) {
        // Polls between matches as well, since the callback's work happens outside the engine.
        pollCancellation();
        rewriter.replace(match->start(), match->end(), replacement(*match));
    }
    return rewriter.finish();
}

}  // namespace talvine::prepare
