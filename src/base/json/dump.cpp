#include <fmt/core.h>

#include <cmath>
#include <string>

#include "base/json/escapes.hpp"
#include "base/json/value.hpp"
#include "base/utf.hpp"

namespace talvine::json {
namespace {

constexpr std::size_t kIndentWidth = 2;

void append_string(std::string& out, std::string_view text) {
    using detail::ShortEscape;
    out += '"';
    while (true) {
        const std::string_view run = detail::plain_prefix(text);
        if (is_valid_utf8(run)) {
            out += run;
        } else {
            out += to_valid_utf8(run);
        }
        if (run.size() == text.size()) {
            break;
        }
        const char special = text[run.size()];
        const auto* escape =
            std::ranges::find(detail::kShortEscapes, special, &ShortEscape::character);
        out += escape != detail::kShortEscapes.end() ? std::string{'\\', escape->letter}
                                                     : fmt::format("\\u{:04x}", int{special});
        text.remove_prefix(run.size() + 1);
    }
    out += '"';
}

void append_real(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    const std::string digits = fmt::format("{}", number);
    out += digits;
    if (digits.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
}

template <class Json>
class Printer {
public:
    explicit Printer(bool pretty) : pretty_(pretty) {}

    std::string print(const Json& value) && {
        append(value, 0);
        return std::move(out_);
    }

private:
    void append(const Json& value, std::size_t level) {
        if (value.is_structured()) {
            append_container(value, level);
        } else if (const auto text = as_string(value)) {
            append_string(out_, *text);
        } else if (const auto flag = as_bool(value)) {
            out_ += *flag ? "true" : "false";
        } else if (const auto integer = as_i64(value)) {
            out_ += std::to_string(*integer);
        } else if (const auto large = as_u64(value)) {
            out_ += std::to_string(*large);
        } else if (const auto real = as_f64(value)) {
            append_real(out_, *real);
        } else {
            out_ += "null";
        }
    }

    void append_container(const Json& container, std::size_t level) {
        out_ += container.is_array() ? '[' : '{';
        for (auto item = container.begin(); item != container.end(); ++item) {
            if (item != container.begin()) {
                out_ += ',';
            }
            start_line(level + 1);
            if (container.is_object()) {
                append_string(out_, item.key());
                out_ += pretty_ ? ": " : ":";
            }
            append(*item, level + 1);
        }
        if (!container.empty()) {
            start_line(level);
        }
        out_ += container.is_array() ? ']' : '}';
    }

    void start_line(std::size_t level) {
        if (pretty_) {
            out_ += '\n';
            out_.append(level * kIndentWidth, ' ');
        }
    }

    bool pretty_;
    std::string out_;
};

}  // namespace

void MemberWriter::key(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += key;
    out_ += R"(":)";
}

MemberWriter& MemberWriter::string(std::string_view key, std::string_view value) {
    this->key(key);
    append_string(out_, value);
    return *this;
}

MemberWriter& MemberWriter::string_or_null(std::string_view key,
                                           const std::optional<std::string>& value) {
    this->key(key);
    if (value) {
        append_string(out_, *value);
    } else {
        out_ += "null";
    }
    return *this;
}

MemberWriter& MemberWriter::real(std::string_view key, double value) {
    this->key(key);
    append_real(out_, value);
    return *this;
}

MemberWriter& MemberWriter::integer(std::string_view key, std::uint64_t value) {
    this->key(key);
    fmt::format_to(std::back_inserter(out_), "{}", value);
    return *this;
}

std::string dump(const Value& value) {
    return Printer<Value>(false).print(value);
}
std::string dump(const Ordered& value) {
    return Printer<Ordered>(false).print(value);
}
std::string dump_pretty(const Ordered& value) {
    return Printer<Ordered>(true).print(value);
}

}  // namespace talvine::json
