/*
 * Checks the JSON form of packages and the store that keeps, orders and compiles them. The order
 * of the enabled ids runs through the store tests: when two packages define a command, the one
 * enabled later wins. Exports, storage text and document snapshots are each fed back into a store
 * to show what survives the trip and what is refused.
 */
#include "base/json/value.hpp"
#include "prepare/helpers.hpp"
#include "prepare/tex_packages/compiled_tex_packages.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "prepare/tex_packages/tex_package_store.hpp"
#include "support/results.hpp"

namespace talvine::prepare {
namespace {

using Ids = std::vector<std::string>;

// `moreKeys` follows a comma, so it must hold at least one key.
Result<TexPackage> readPackage(const std::string& moreKeys) {
    return texPackageFromJson(test::must(json::parse(R"({"id":"a","name":"A",)" + moreKeys + "}")));
}

TEST(PackageJson, DefaultsAreFilledInAndSpellingsNormalised) {
    const TexPackage package = test::must(readPackage(
        R"("author":null,"unknown":1,"examples":[{"input":"x","expected":null}],"drawings":[)"
        R"({"command":"b","args":1,"optionalArgDefault":"","primitive":"box","boxStyle":"doubleLine"}])"));
    // A null author counts as missing, the unknown key is dropped, `b` gains its backslash and
    // `doubleLine` becomes `double`. The empty `optionalArgDefault` is still written, since an
    // empty default differs from none.
    EXPECT_EQ(json::dump(toJson(package)),
              R"({"schemaVersion":1,"id":"a","name":"A","version":"1.0.0","description":"",)"
              R"("author":"","tags":[],"builtIn":false,"defaultEnabled":false,"capabilities":[],)"
              R"("macros":[],"drawings":[{"command":"\\b","args":1,"optionalArgDefault":"",)"
              R"("primitive":"box","boxStyle":"double","description":"","example":""}],)"
              R"("transforms":[],"examples":[{"input":"x","note":""}]})");
    for (const TexPackage& builtIn : builtInTexPackages()) {
        EXPECT_TRUE(texPackageFromJson(test::must(json::parse(toPrettyJson(builtIn)))) == builtIn);
    }
}

TEST(PackageJson, WrongShapesAreRefused) {
    // Nothing is converted to fit: `1.0` is no integer and `"true"` no boolean. The `"name":null`
    // case repeats a key that `readPackage` has already written, so it is refused only if the
    // later value counts.
    for (const char* keys :
         {R"("name":null)", R"("tags":"a")", R"("tags":[null])", R"("builtIn":"true")",
          R"("macros":[["a",0,"b"]])", R"("macros":[{"command":"a","args":1.0,"template":""}])",
          R"("macros":[{"command":"a","args":1}])",
          R"("drawings":[{"command":"a","args":0,"primitive":"Arrow"}])"}) {
        EXPECT_FALSE(readPackage(keys)) << keys;
    }
}

TEST(PackageStore, EnablingOrderDecidesWhichCommandWins) {
    TexPackageStore store;
    EXPECT_TRUE(store.activePackages() == builtInTexPackages());
    // False means that nothing changed, be it for an unknown id or for a package that is already
    // enabled.
    EXPECT_FALSE(store.setEnabled("unknown", true));
    EXPECT_FALSE(store.setEnabled("talvine.boxed", true));

    // The package claims to be built in, a mark that the store must clear. Its `boxed` takes 3
    // arguments and the built-in one takes 1, so the arity tells which of them won.
    const TexPackage mine{.id = "mine", .name = "M", .builtIn = true, .macros = {{"boxed", 3}}};
    EXPECT_TRUE(store.upsertCustomPackage(mine).empty());
    EXPECT_FALSE(store.allPackages().back().builtIn);
    // Adding a package does not enable it, so the built-in command still counts.
    EXPECT_EQ(store.compiled()->commandArity(u"boxed"), 1u);
    store.setEnabled("mine", true);
    EXPECT_EQ(store.compiled()->commandArity(u"boxed"), 3u);
    // Switching a package off and on again moves it to the end of the order, so its command wins
    // once more.
    store.setEnabled("talvine.boxed", false);
    store.setEnabled("talvine.boxed", true);
    EXPECT_EQ(store.compiled()->commandArity(u"boxed"), 1u);

    EXPECT_FALSE(store.deleteCustomPackage("talvine.boxed"));
    EXPECT_TRUE(store.deleteCustomPackage("mine"));
    EXPECT_TRUE(store.compiled()->diagnostics().empty());
}

TEST(PackageStore, ImportKeepsTheGoodPackagesOfAFile) {
    TexPackageStore store;
    // Entries are judged one by one: 7 is not an object and `talvine.boxed` belongs to a built-in
    // package, yet `a` and `b` are added and enabled in the order of the file.
    const auto imported = store.importJson(
        R"({"packages":[7,{"id":"talvine.boxed","name":"B"},{"id":"a","name":"A"},{"id":"b","name":"B"}]})");
    ASSERT_EQ(imported.diagnostics.size(), 2u);
    EXPECT_EQ(imported.diagnostics[0].code, "invalid_json");
    EXPECT_EQ(imported.diagnostics[1].code, "builtin_id_reserved");
    EXPECT_EQ(store.enabledIds().back(), "b");

    // An empty export is a valid file with no packages, unlike the null list below.
    for (const Ids& ids : {Ids{}, Ids{"a"}, Ids{"a", "b"}}) {
        const auto again = TexPackageStore().importJson(store.exportJson(ids));
        EXPECT_TRUE(again.diagnostics.empty());
        EXPECT_EQ(again.packages.size(), ids.size());
    }
    for (const char* text : {"{", "null", R"({"packages":null})"}) {
        EXPECT_EQ(store.importJson(text).diagnostics.at(0).code, "invalid_json") << text;
    }
}

TEST(PackageStore, RestoringDropsBadPackagesAndIgnoresBadValues) {
    TexPackageStore store;
    store.restoreStorageJson(R"({"customPackages":[{"id":"a","name":"A"},{"id":"b","name":" "}],)"
                             R"("enabledIds":["b","a","talvine.boxed","a"]})");
    // `b` has a blank name, so both the package and its enabled id go. The repeated `a` keeps its
    // first place.
    EXPECT_EQ(store.enabledIds(), (Ids{"a", "talvine.boxed"}));

    const std::string stored = store.toStorageJson();
    // A value is restored as a whole or not at all. The last one has a usable `enabledIds`, but
    // its package lacks a name, so the enabled packages are not cleared either.
    for (const char* text :
         {"", R"({"customPackages":[]})", R"({"customPackages":[{"id":"c"}],"enabledIds":[]})"}) {
        store.restoreStorageJson(text);
        EXPECT_EQ(store.toStorageJson(), stored) << text;
    }
    TexPackageStore restarted;
    restarted.restoreStorageJson(stored);
    EXPECT_EQ(restarted.toStorageJson(), stored);
}

TEST(PackageStore, ADraftAddsItsPackagesButDoesNotReplaceTheUsers) {
    TexPackageStore store;
    store.upsertCustomPackage({.id = "a", .name = "Mine"});
    const auto snapshot =
        TexPackageSnapshot::capture({{.id = "b", .name = "B"}, {.id = "a", .name = "Draft"}});
    EXPECT_TRUE(store.applyDocumentSnapshot(json::Value(snapshot.toJson())));
    // The enabled ids now follow the draft, though `a` was not enabled before. The id `a` still
    // leads to the user's own definition, which is why the last active package is named Mine.
    EXPECT_EQ(store.captureSnapshot().enabledIds, (Ids{"b", "a"}));
    EXPECT_EQ(store.activePackages().back().name, "Mine");
}

}  // namespace
}  // namespace talvine::prepare
