/*
 * Wraps a QuickJS runtime and context so that text goes in and either text or an error comes out.
 * `create` sets the limits before the context exists; globals and the host function are then
 * defined on the same global object that later evaluations see. A failed engine call gives a
 * marker value and leaves its exception pending in the context, from where `thrown` collects it as
 * a refusal. A running script reaches C++ through `call_host`, which finds the stored function by
 * the context's opaque pointer.
 */
#include "mcp/markdown/script_engine.hpp"

#include <quickjs.h>

#include <exception>
#include <optional>

#include "base/scope_exit.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::markdown {
namespace {

/// Holds one reference to a JavaScript value.
class Owned {
public:
    // Takes over the reference, so nobody else may free it. A failure marker may be held too,
    // since freeing one does nothing.
    Owned(JSContext* context, JSValue value) : context_(context), value_(value) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { JS_FreeValue(context_, value_); }

    // Lends the value without a new reference: it must not outlive this object or go to a call
    // that takes ownership.
    JSValue operator*() const { return value_; }

private:
    JSContext* context_;
    JSValue value_;
};

/// Nothing when the conversion throws, which leaves its exception pending.
std::optional<std::string> to_text(JSContext* context, JSValue value) {
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(context, &length, value);
    if (text == nullptr) return std::nullopt;
    // The engine owns these bytes. The result is built before the guard runs, so the text is read
    // while it still exists.
    const ScopeExit release([&] { JS_FreeCString(context, text); });
    // A JavaScript string may hold a lone surrogate, which the engine writes out as bytes that are
    // not UTF-8.
    return to_valid_utf8({text, length});
}

/// Takes the pending exception, as its text and its stack.
tl::unexpected<CoreError> thrown(JSContext* context) {
    // Fetching the exception also clears it from the context and hands over its reference.
    const Owned exception(context, JS_GetException(context));
    // With the heap exhausted, the engine throws null for want of an error object.
    std::optional<std::string> text;
    if (!JS_IsNull(*exception)) text = to_text(context, *exception);
    // Also reached when the thrown value cannot be turned into text, such as an object whose
    // `toString` throws.
    if (!text) return refuse("Error: the script failed or ran out of memory");
    if (JS_IsError(context, *exception)) {
        const Owned stack(context, JS_GetPropertyStr(context, *exception, "stack"));
        // The stack is an ordinary property that a script can replace, so anything but a string is
        // left out.
        if (JS_IsString(*stack)) *text += "\n" + to_text(context, *stack).value_or("");
    }
    // QuickJS ends a stack with a line break, which would otherwise trail the message.
    return refuse(std::string(trim_end(*text)));
}

JSValue evaluate_global(JSContext* context, std::string_view code) {
    // `JS_Eval` needs a zero byte after the code, which a string view does not promise.
    const std::string terminated(code);
    return JS_Eval(context, terminated.c_str(), terminated.size(), "worker",
                   JS_EVAL_TYPE_GLOBAL | JS_EVAL_FLAG_STRICT);
}

/// Takes over `value`, which may be the mark of a failed creation.
Result<> define_global(JSContext* context, const char* name, JSValue value) {
    const Owned global(context, JS_GetGlobalObject(context));
    // `JS_SetPropertyStr` takes the reference even when it fails, so `value` must not be freed
    // here.
    if (JS_IsException(value) || JS_SetPropertyStr(context, *global, name, value) < 0) {
        return thrown(context);
    }
    return {};
}

/// The engine is C: no C++ exception may pass through it.
JSValue call_host(JSContext* context, JSValue /*self*/, int /*count*/,
                  JSValue* arguments) noexcept {
    try {
        const auto first = to_text(context, arguments[0]);
        // The second argument is converted only if the first succeeded, so the pending exception
        // is that of the first failure.
        const auto second = first ? to_text(context, arguments[1]) : std::nullopt;
        if (!second) return JS_EXCEPTION;
        const auto& function =
            *static_cast<const ScriptEngine::HostFunction*>(JS_GetContextOpaque(context));
        const Result<std::string> answer = function(*first, *second);
        // The fixed format keeps a percent sign in the message from being read as a conversion.
        if (!answer) return JS_ThrowInternalError(context, "%s", answer.error().message.c_str());
        // Malformed JSON makes the parser throw, and its failure marker goes back to the script
        // like any other.
        return JS_ParseJSON(context, answer->c_str(), answer->size(), "host");
    } catch (const std::exception& error) {
        return JS_ThrowInternalError(context, "%s", error.what());
    } catch (...) {
        return JS_ThrowInternalError(context, "the host function failed");
    }
}

// The engine polls this while script code runs, and a true answer stops the script. It is not
// polled inside a host function, which must watch the time itself.
int is_past_deadline(JSRuntime* /*runtime*/, void* limits) {
    return std::chrono::steady_clock::now() >=
           static_cast<const ScriptEngine::Limits*>(limits)->deadline;
}

}  // namespace

void ScriptEngine::Free::operator()(JSRuntime* runtime) const {
    JS_FreeRuntime(runtime);
}

void ScriptEngine::Free::operator()(JSContext* context) const {
    // `context_` is declared after `runtime_` and so is destroyed first, as QuickJS requires.
    JS_FreeContext(context);
}

Result<std::unique_ptr<ScriptEngine>> ScriptEngine::create(const Limits& limits) {
    std::unique_ptr<ScriptEngine> engine(new ScriptEngine(limits));
    engine->runtime_.reset(JS_NewRuntime());
    JSRuntime* runtime = engine->runtime_.get();
    if (runtime == nullptr) return refuse("Cannot create the JavaScript runtime");
    // Set before the context is made, so that the standard objects count against the heap limit
    // too.
    JS_SetMemoryLimit(runtime, limits.heap_bytes);
    JS_SetMaxStackSize(runtime, limits.stack_bytes);
    // The handler keeps this address, so it must be that of the engine's own copy. The engine
    // lives on the heap, and handing on its `unique_ptr` does not move it.
    JS_SetInterruptHandler(runtime, is_past_deadline, &engine->limits_);

    engine->context_.reset(JS_NewContext(runtime));
    if (!engine->context_) return refuse("Cannot create the JavaScript context");
    return engine;
}

Result<> ScriptEngine::evaluate(std::string_view code) {
    const Owned value(context_.get(), evaluate_global(context_.get(), code));
    if (JS_IsException(*value)) return thrown(context_.get());
    return {};
}

Result<std::string> ScriptEngine::evaluate_to_string(std::string_view code) {
    const Owned value(context_.get(), evaluate_global(context_.get(), code));
    if (JS_IsException(*value)) return thrown(context_.get());
    // Nothing is converted: a script that ends in the number 5 is refused, not read as "5".
    if (!JS_IsString(*value)) return refuse("Error: the script's result is not a string");
    auto text = to_text(context_.get(), *value);
    if (!text) return thrown(context_.get());
    return *std::move(text);
}

Result<> ScriptEngine::set_global(const char* name, std::string_view text) {
    return define_global(context_.get(), name,
                         JS_NewStringLen(context_.get(), text.data(), text.size()));
}

Result<> ScriptEngine::set_host_function(const char* name, HostFunction function) {
    // There is one slot for the context. A second call replaces the function behind names defined
    // earlier as well.
    host_function_ = std::move(function);
    JS_SetContextOpaque(context_.get(), &host_function_);
    // The engine pads the arguments with undefined up to the declared two.
    return define_global(context_.get(), name, JS_NewCFunction(context_.get(), call_host, name, 2));
}

}  // namespace talvine::mcp::markdown
