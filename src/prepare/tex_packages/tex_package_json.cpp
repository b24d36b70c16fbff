/*
 * Converts TeX packages to and from JSON, using one list of keys per record type for both
 * directions. The eachKey overloads hold those lists; read and write walk them and recurse through
 * lists and nested records, picking a branch by the member's type at compile time. A fault travels
 * up as a Result and gains the key at each record level. The bundle parser sits on top: it splits
 * a text into elements, reads them one by one, passes the readable ones to the caller's validator
 * and turns faults into diagnostics.
 */
#include "prepare/tex_packages/tex_package_json.hpp"

#include <fmt/format.h>

#include "base/json/value.hpp"

// These are not `json::Record`s because here a null counts as an absent key, whatever its type,
// and a record has no array form.
namespace talvine::prepare {
namespace {

template <typename Enum>
struct Spelling {
    Enum value;
    std::string_view text;
};

constexpr Spelling<TexDrawingPrimitive> kPrimitives[] = {{TexDrawingPrimitive::arrow, "arrow"},
                                                         {TexDrawingPrimitive::box, "box"},
                                                         {TexDrawingPrimitive::stack, "stack"}};
/// The first spelling of a value is the one written.
constexpr Spelling<TexBoxStyle> kBoxStyles[] = {{TexBoxStyle::solid, "solid"},
                                                {TexBoxStyle::dashed, "dashed"},
                                                {TexBoxStyle::doubleLine, "double"},
                                                {TexBoxStyle::doubleLine, "doubleLine"}};

// The argument's value is ignored; its type alone picks the table. Returning the array by
// reference keeps its length, which the searches in read and write need.
constexpr const auto& spellingsOf(TexDrawingPrimitive) {
    return kPrimitives;
}
constexpr const auto& spellingsOf(TexBoxStyle) {
    return kBoxStyles;
}

// The keys of each record, in written order. `visit` takes the key, the member and its presence.

enum class Presence { Defaulted, Required };

// Dropping const lets one key list serve a mutable record in read and a const one in write.
template <typename Record, typename Type>
concept Is = std::same_as<std::remove_const_t<Record>, Type>;

void eachKey(Is<TexMacroRule> auto& rule, auto&& visit) {
    visit("command", rule.commandText, Presence::Required);
    visit("args", rule.args, Presence::Required);
    visit("optionalArgDefault", rule.optionalArgDefault);
    visit("template", rule.templateText, Presence::Required);
    visit("description", rule.description);
    visit("example", rule.example);
}

void eachKey(Is<TexDrawingRule> auto& rule, auto&& visit) {
    visit("command", rule.commandText, Presence::Required);
    visit("args", rule.args, Presence::Required);
    visit("optionalArgDefault", rule.optionalArgDefault);
    visit("primitive", rule.primitive, Presence::Required);
    visit("arrowKind", rule.arrowKind);
    visit("boxStyle", rule.boxStyle);
    visit("bodyTemplate", rule.bodyTemplate);
    visit("aboveTemplate", rule.aboveTemplate);
    visit("belowTemplate", rule.belowTemplate);
    visit("previewTemplate", rule.previewTemplate);
    visit("description", rule.description);
    visit("example", rule.example);
}

void eachKey(Is<TexTransformRule> auto& rule, auto&& visit) {
    visit("name", rule.name, Presence::Required);
    visit("pattern", rule.pattern, Presence::Required);
    visit("replacement", rule.replacement, Presence::Required);
    visit("description", rule.description);
}

void eachKey(Is<TexPackageExample> auto& example, auto&& visit) {
    visit("input", example.input, Presence::Required);
    visit("expected", example.expected);
    visit("note", example.note);
}

// A package cannot be read without id and name; for the other keys the member keeps its default.
// builtIn is taken as the JSON has it, and TexPackageStore::install clears it later.
void eachKey(Is<TexPackage> auto& package, auto&& visit) {
    visit("schemaVersion", package.schemaVersion);
    visit("id", package.id, Presence::Required);
    visit("name", package.name, Presence::Required);
    visit("version", package.version);
    visit("description", package.description);
    visit("author", package.author);
    visit("tags", package.tags);
    visit("builtIn", package.builtIn);
    visit("defaultEnabled", package.defaultEnabled);
    visit("capabilities", package.capabilities);
    visit("macros", package.macros);
    visit("drawings", package.drawings);
    visit("transforms", package.transforms);
    visit("examples", package.examples);
}

// Neither key is required, so an empty object reads as an empty snapshot. A caller that needs both
// keys has to check first, as TexPackageStore::restoreStorageJson does.
void eachKey(Is<TexPackageSnapshot> auto& snapshot, auto&& visit) {
    visit("enabledIds", snapshot.enabledIds);
    visit("packages", snapshot.packages);
}

// A string has a value_type too, but is not a vector of it, so text does not match.
template <typename T>
concept List = std::same_as<T, std::vector<typename T::value_type>>;

template <typename T>
concept Scalar = std::is_arithmetic_v<T> || std::same_as<T, std::string>;

tl::unexpected<CoreError> fault(std::string message) {
    return fail("invalid_json", std::move(message));
}

template <typename T, typename Found>
Result<> store(const std::optional<Found>& found, T& out, std::string_view expected) {
    if (!found) return fault(fmt::format("expected {}", expected));
    out = *found;
    return {};
}

// Fills out in place and stops at the first fault, which can leave it half filled; readNew then
// returns the fault alone.
template <typename T>
Result<> read(const json::Value& value, T& out) {
    if constexpr (std::same_as<T, bool>) {
        return store(json::as_bool(value), out, "true or false");
    } else if constexpr (std::same_as<T, std::int64_t>) {
        return store(json::as_i64(value), out, "an integer");
    } else if constexpr (std::is_assignable_v<T&, std::string>) {
        return store(json::as_string(value), out, "a text");
    } else if constexpr (std::is_enum_v<T>) {
        const auto& spellings = spellingsOf(out);
        const auto found =
            std::ranges::find(spellings, json::as_string(value).value_or(""), &Spelling<T>::text);
        if (found == std::end(spellings)) return fault("unknown value " + json::dump(value));
        out = found->value;
        return {};
    } else if constexpr (List<T>) {
        if (!value.is_array()) return fault("expected an array");
        // The null rule for keys does not reach array elements: a null here goes to read like any
        // other element. A fault carries no index.
        for (const json::Value& element : value) {
            TRY(read(element, out.emplace_back()));
        }
        return {};
    } else {
        if (!value.is_object()) return fault("expected an object");
        Result<> outcome;
        eachKey(out, [&](std::string_view key, auto& member, Presence presence = {}) {
            const json::Value& found = json::member(value, key);
            // Once a key has failed the rest are passed over, so the first fault in key order is
            // the one reported.
            if (!outcome || (found.is_null() && presence == Presence::Defaulted)) return;
            outcome = found.is_null() ? fault("missing") : read(found, member);
            // Builds the path from the inside out: a macro with no template gives "template:
            // missing", and the package around it turns that into "macros: template: missing".
            if (!outcome) outcome = fault(fmt::format("{}: {}", key, outcome.error().message));
        });
        return outcome;
    }
}

template <typename T>
Result<T> readNew(const json::Value& value) {
    T out;
    TRY(read(value, out));
    return out;
}

/// An absent text is written as null, and its key is then left out.
template <typename T>
json::Ordered write(const T& value) {
    // Text has to be caught here, because a string is also a range and would go out as an array of
    // characters further down.
    if constexpr (Scalar<T>) {
        return value;
    } else if constexpr (std::same_as<T, std::optional<std::string>>) {
        return value ? json::Ordered(*value) : json::Ordered();
    } else if constexpr (std::is_enum_v<T>) {
        // The match is dereferenced unchecked, so an enumerator needs a row in its table before it
        // can be written. Where a value has two rows the first wins: "doubleLine" is read, but
        // goes out as "double".
        return std::ranges::find(spellingsOf(value), value, &Spelling<T>::value)->text;
    } else if constexpr (std::ranges::range<T>) {
        json::Ordered array = json::Ordered::array();
        for (const auto& element : value) {
            array.push_back(write(element));
        }
        return array;
    } else {
        json::Ordered object = json::Ordered::object();
        eachKey(value, [&](const char* key, const auto& member, Presence = {}) {
            // Null is the only value left out; false, zero, empty texts and empty lists are
            // written.
            if (json::Ordered written = write(member); !written.is_null()) {
                object[key] = std::move(written);
            }
        });
        // For record types with a command() method, its result replaces what the key list wrote
        // from commandText.
        if constexpr (requires { value.command(); }) object["command"] = value.command();
        return object;
    }
}

TexPackageDiagnostic invalidJson(std::string detail) {
    return {
        .code = "invalid_json", .message = "Invalid TeX package JSON", .detail = std::move(detail)};
}

/// The packages of a file, not yet read.
Result<json::Value> bundleElements(std::string_view text) {
    json::Value root = TRY(json::parse(text));
    if (root.is_array()) return root;
    // A root without the key is taken as one package and wrapped, so success means an array in all
    // three cases. Whether it is a readable package shows when the element is read.
    if (!root.contains("packages")) return json::Value::array({std::move(root)});
    if (!root["packages"].is_array()) return fault("packages: expected an array");
    return std::move(root["packages"]);
}

}  // namespace

Result<TexPackage> texPackageFromJson(const json::Value& value) {
    return readNew<TexPackage>(value);
}

Result<std::vector<TexPackage>> texPackagesFromJson(const json::Value& value) {
    return readNew<std::vector<TexPackage>>(value);
}

json::Ordered toJson(const TexPackage& package) {
    return write(package);
}

json::Ordered toJson(std::span<const TexPackage> packages) {
    return write(packages);
}

std::string toPrettyJson(const TexPackage& package) {
    return json::dump_pretty(toJson(package));
}

TexPackageSnapshot TexPackageSnapshot::capture(std::vector<TexPackage> packages) {
    TexPackageSnapshot snapshot{.packages = std::move(packages)};
    // Walks the member, since the parameter has been moved from. The ids keep the order of the
    // packages, and restoreSnapshot enables in that order.
    for (const TexPackage& package : snapshot.packages) {
        snapshot.enabledIds.push_back(package.id);
    }
    return snapshot;
}

Result<TexPackageSnapshot> TexPackageSnapshot::fromJson(const json::Value& value) {
    return readNew<TexPackageSnapshot>(value);
}

json::Ordered TexPackageSnapshot::toJson() const {
    return write(*this);
}

TexPackageImport parseTexPackageBundleJson(
    std::string_view text, const std::function<TexDiagnostics(const TexPackage&)>& validate) {
    const auto elements = bundleElements(text);
    if (!elements) return {.diagnostics = {invalidJson(elements.error().message)}};

    TexPackageImport result;
    for (const json::Value& element : *elements) {
        auto package = texPackageFromJson(element);
        // Only a package that could be read reaches the validator. Warnings are kept alongside an
        // accepted package. Of three elements with the second unreadable, the other two are
        // returned if they validate, plus one invalid_json diagnostic.
        const TexDiagnostics found =
            package ? validate(*package) : TexDiagnostics{invalidJson(package.error().message)};
        result.diagnostics.insert(result.diagnostics.end(), found.begin(), found.end());
        if (!hasError(found)) result.packages.push_back(*std::move(package));
    }
    return result;
}

}  // namespace talvine::prepare
