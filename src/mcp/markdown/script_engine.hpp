#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

struct JSRuntime;
struct JSContext;

namespace talvine::mcp::markdown {

/// A JavaScript runtime with the standard objects and no access to the system. It must stay on the
/// thread that created it. Promise jobs never run.
class ScriptEngine {
public:
    struct Limits {
        std::size_t heap_bytes = 0;
        std::size_t stack_bytes = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    /// Takes two strings, and returns the JSON text of the value that the script gets. An error is
    /// thrown into the script.
    using HostFunction = std::function<Result<std::string>(std::string_view, std::string_view)>;

    static Result<std::unique_ptr<ScriptEngine>> create(const Limits& limits);

    /// Evaluates global code in strict mode.
    Result<> evaluate(std::string_view code);
    /// The same, for code whose value must be a string.
    Result<std::string> evaluate_to_string(std::string_view code);

    Result<> set_global(const char* name, std::string_view text);
    /// Gives the script its one way out.
    Result<> set_host_function(const char* name, HostFunction function);

private:
    struct Free {
        void operator()(JSRuntime* runtime) const;
        void operator()(JSContext* context) const;
    };

    explicit ScriptEngine(const Limits& limits) : limits_(limits) {}

    Limits limits_;
    HostFunction host_function_;
    std::unique_ptr<JSRuntime, Free> runtime_;
    std::unique_ptr<JSContext, Free> context_;
};

}  // namespace talvine::mcp::markdown
