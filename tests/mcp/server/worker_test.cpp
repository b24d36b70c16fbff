/*
 * Runs JavaScript workers and the TeX package functions built on them. A script installs
 * `self.onmessage`, receives the request as `e.data` and replies with `postMessage`; the tests
 * check what becomes of the reply, of errors and of overlong work. The package tests use the
 * script from the source tree and compare the text it prepares under different selections.
 */
#include "mcp/markdown/worker.hpp"

#include <gtest/gtest.h>

#include "mcp/markdown/packages.hpp"
#include "mcp/markdown/text_service.hpp"
#include "mcp/refusal.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp::markdown {
namespace {

using test::must;
using test::refusal;
using Choices = std::vector<TexPackageChoice>;

std::string shipped_script() {
    return test::slurp(test::source_dir() / "src/mcp/markdown/prepare-text-worker.js");
}

TEST(TextWorker, AnyScriptThatKeepsTheProtocolRuns) {
    // The extra field is passed on to the script, and the unknown `more` in the reply does no
    // harm. The second character lies outside the basic plane, so it is a surrogate pair in
    // JavaScript and must survive the round trip.
    const WorkerReply reply = must(spawn_markdown_worker(
        {.fields = {{"extra", 1}},
         .script = "self.onmessage = e => postMessage({result: JSON.stringify(e.data), more: 0})",
         .source = "字𝒜"}));
    EXPECT_EQ(reply.result, R"({"text":"字𝒜","tableMode":"latex","extra":1})");
}

TEST(TextWorker, ABrokenScriptFailsItsOwnCall) {
    const std::string failed = "Markdown worker failed: ";
    // Each handler is appended to "self.onmessage = ", so the unclosed brace breaks the whole
    // script. Assigning to an undeclared name fails as it does in strict mode. `postMessage` is no
    // longer defined after an `await`, so a handler must reply before it returns. The buffer asks
    // for 129 MiB, more than a worker may have. A null result turns the reply's message into the
    // refusal.
    const std::pair<std::string, std::string> cases[] = {
        {"() => { throw new Error('no') }", failed + "Error: no\n"},
        {"() => {", failed + "SyntaxError"},
        {"() => { undeclared = 1 }", failed + "ReferenceError"},
        {"async () => { await 0; postMessage({}) }", failed + "ReferenceError"},
        {"() => postMessage(undefined)", failed},
        {"function deeper() { deeper() }", failed + "InternalError: stack overflow"},
        {"() => new ArrayBuffer(129 << 20)", failed + "InternalError: out of memory"},
        {"() => postMessage({warning_count: -1})", "Read Markdown worker reply: invalid value"},
        {"() => postMessage({result: null, message: 'Not so'})", "Not so"},
    };
    for (const auto& [handler, start] : cases) {
        const std::string text =
            refusal(spawn_markdown_worker({.script = "self.onmessage = " + handler}));
        EXPECT_TRUE(text.starts_with(start)) << handler << " gave " << text;
    }
}

TEST(TextWorker, TheDeadlineStopsAScriptAndTheWorkItAsksFor) {
    // The script catches whatever it can and loops again, so the deadline must stop it with
    // something that `catch` cannot hold.
    const std::string text =
        refusal(spawn_markdown_worker({.script = "for (;;) try { for (;;); } catch {}",
                                       .time_limit = std::chrono::milliseconds(20)}));
    EXPECT_TRUE(text.starts_with("Markdown worker failed: InternalError")) << text;

    // One formula with its space is 14 characters, so the loop adds 7143 of them.
    std::string formulas;
    while (formulas.size() < 100'000)
        formulas += "$\\frac{a}{b}$ ";
    // The deadline has already been reached when the call begins, so the formulas must be refused
    // and not worked through.
    const auto passed = std::chrono::steady_clock::now();
    EXPECT_EQ(refusal(answer_message(formulas, R"({"packages":[]})", passed)),
              "cancelled: Text preparation was cancelled");
}

TEST(TexPackages, ASnapshotPreparesLaterSectionsAsTheFirst) {
    const std::string script = shipped_script();
    const std::string source = R"($\cearrow{->}{T}{p}$)";
    // No choice at all means the default packages. Preparing the section again from the returned
    // packages must give the same text.
    const PackageSelection defaults = must(select_packages(script, source, std::nullopt));
    EXPECT_EQ(defaults.packages.size(), 10);
    EXPECT_EQ(must(prepare_section(script, source, defaults.packages)), defaults.prepared);

    // An empty list is a choice too: it selects no packages, the formula comes out differently,
    // and there is no snapshot to store.
    const PackageSelection none = must(select_packages(script, source, Choices{}));
    EXPECT_NE(none.prepared, defaults.prepared);
    EXPECT_EQ(must(package_snapshot_json(none)), std::nullopt);
}

TEST(TexPackages, AFramedWordKeepsItsFrameWhateverThePackages) {
    const std::string script = shipped_script();
    // One frame stands in the text and one inside a formula, since both must be kept.
    const std::string source = R"(答：\fbox{甲}，$\fbox{x}$)";
    for (const std::optional<Choices>& choices : {std::optional<Choices>(), {Choices{}}}) {
        EXPECT_EQ(must(select_packages(script, source, choices)).prepared,
                  "答：⟦ box: 甲 ⟧，⟦ box: x ⟧");
    }
}

TEST(TexPackages, BadChoicesAndMismatchedScriptsAreRefused) {
    // 32 packages pass and 33 do not, and repeating an ID is no error. `refusal` gives "ok" when
    // the call succeeds.
    const std::pair<Choices, std::string_view> cases[] = {
        {Choices(33, "talvine.boxed"), "Select at most 32 TeX packages"},
        {Choices(32, "talvine.boxed"), "ok"},
        {{CustomTexPackage{std::string(65, 'a')}},
         "Each TeX package ID must contain 1 to 64 bytes"},
        {{"talvine.none"}, "Unknown built-in TeX package: talvine.none"},
    };
    for (const auto& [choices, start] : cases) {
        const std::string text = refusal(select_packages(shipped_script(), "", choices));
        EXPECT_TRUE(text.starts_with(start)) << text;
    }
    // This worker replies correctly for plain text but with nothing about packages, so all three
    // package functions must refuse it.
    const std::string_view plain = "self.onmessage = () => postMessage({result: ''})";
    for (const std::string& text : {refusal(prepare_section(plain, "", {json::Value::object()})),
                                    refusal(select_packages(plain, "", std::nullopt)),
                                    refusal(list_tex_packages(plain, {}))}) {
        EXPECT_TRUE(text.starts_with("Use the matching Markdown worker")) << text;
    }
}

}  // namespace
}  // namespace talvine::mcp::markdown
