/*
 * Turns a C++ object into JSON by walking its shape. The public functions choose a `Writer` by
 * JSON type; `write` then visits the shape, and the `write_kind` overloads recurse into nested
 * shapes, reaching the data through the shape's function pointers. Nothing checks that the object
 * is of the shape's type, so callers must pass a matching pair. The stored form differs from the
 * one for replies in how it writes floats and in reserving room for members.
 */
#include <array>
#include <charconv>
#include <type_traits>

#include "base/json/shape_of.hpp"
#include "base/json/value.hpp"

namespace talvine::json::detail {
namespace {

/// The `double` whose shortest digits are those of the `float`: 56.1, not 56.099998474121094.
double with_same_digits(float value) {
    // The longest case, such as -1.17549435e-38, takes 15 characters, so the buffer cannot run
    // out.
    std::array<char, 32> digits{};
    const char* end =
        std::to_chars(digits.begin(), digits.end(), value, std::chars_format::scientific).ptr;
    // Starts as the plain widening, which stays in place if `from_chars` fails.
    double same = value;
    std::from_chars(digits.data(), end, same);
    return same;
}

/// Builds the stored form as an `Ordered`, or the form for replies as a `Value`.
template <class Json>
class Writer {
public:
    static Json write(const Shape& shape, const void* in) {
        return std::visit([&](const auto& kind) { return write_kind(kind, in); }, shape.kind);
    }

private:
    static constexpr bool kIsStoredForm = std::is_same_v<Json, Ordered>;

    static Json write_kind(Scalar scalar, const void* in) {
        switch (scalar) {
            case Scalar::Boolean: return as<bool>(in);
            case Scalar::F32:
                // A float of 0.1 is stored as 0.1 but goes into a reply as 0.10000000149011612,
                // its widened value.
                return kIsStoredForm ? with_same_digits(as<float>(in)) : double{as<float>(in)};
            case Scalar::F64: return as<double>(in);
            case Scalar::Text: return as<std::string>(in);
            case Scalar::Path: return as<std::filesystem::path>(in).native();
            case Scalar::FreeValue: return Json(as<Value>(in));
            case Scalar::FreeOrdered: return Json(as<Ordered>(in));
        }
        return nullptr;
    }

    static Json write_kind(const IntegerShape& shape, const void* in) {
        const std::uint64_t bits = shape.load(in);
        // The bits of a signed number must be cast back first, or -1 would appear as
        // 18446744073709551615.
        return shape.min < 0 ? Json(static_cast<std::int64_t>(bits)) : Json(bits);
    }

    static Json write_kind(const OptionalShape& shape, const void* in) {
        const void* inner = shape.get(in);
        return inner != nullptr ? write(shape.inner(), inner) : Json();
    }

    static Json write_kind(const ListShape& shape, const void* in) {
        Json array = Json::array();
        for (std::size_t index = 0; index < shape.size(in); ++index) {
            array.push_back(write(shape.element(), shape.at(in, index)));
        }
        return array;
    }

    static Json write_kind(const MapShape& shape, const void* in) {
        Json object = Json::object();
        shape.for_each(in, [&](const std::string& key, const void* mapped) {
            object.emplace(key, write(shape.mapped(), mapped));
        });
        return object;
    }

    static Json write_kind(const EnumShape& shape, const void* in) {
        // A number that the table does not list is written as an empty text.
        return std::string(enum_text(shape, shape.load(in)));
    }

    static Json write_kind(const RecordShape& shape, const void* in) {
        Json object = Json::object();
        if constexpr (kIsStoredForm) {
            // Growing an ordered object copies its members, subtrees and all.
            object.template get_ref<Ordered::object_t&>().reserve(shape.fields.size());
        }
        add_fields(shape, in, object);
        return object;
    }

    // The first alternative that reports a value wins; if none does, the result is null. A tagged
    // choice wraps the body as the one member under its tag.
    static Json write_kind(const ChoiceShape& shape, const void* in) {
        for (const ChoiceShape::Alternative& alternative : shape.alternatives) {
            if (const void* held = alternative.get(in)) {
                Json body = write(alternative.shape(), held);
                return shape.tagged
                           ? Json::object({{std::string(alternative.tag), std::move(body)}})
                           : std::move(body);
            }
        }
        return nullptr;
    }

    // Embedded records add their members to the host's object, with the pointer moved to the inner
    // record. `emplace` does not overwrite, so if a name occurs twice, the first value written
    // stays.
    static void add_fields(const RecordShape& shape, const void* in, Json& object) {
        for (const FieldShape& field : shape.fields) {
            if (field.presence == Presence::Embedded) {
                add_fields(std::get<RecordShape>(field.shape().kind), field.in(in), object);
                continue;
            }
            Json value = write(field.shape(), field.in(in));
            if (!is_omitted(shape, field, value)) {
                object.emplace(std::string(field.name), std::move(value));
            }
        }
    }

    static bool is_omitted(const RecordShape& shape, const FieldShape& field, const Json& value) {
        // An empty optional of this kind is left out even without `omit_default`, since null is
        // not allowed in its place.
        if (field.options.refuse_null && value.is_null()) {
            return true;
        }
        // Compares the JSON forms, so member types need no `==` of their own. With a default of 8,
        // a field holding 8 is left out and one holding 9 is written. The default is written
        // afresh for each comparison.
        return field.options.omit_default &&
               value == write(field.shape(), field.in(shape.defaults.get()));
    }
};

}  // namespace

// The text form is the compact dump of the stored form, with members in the order of the shape's
// fields.
std::string write_text(const Shape& shape, const void* object) {
    return dump(Writer<Ordered>::write(shape, object));
}

void write_value(const Shape& shape, const void* object, Value& out) {
    out = Writer<Value>::write(shape, object);
}

void write_value(const Shape& shape, const void* object, Ordered& out) {
    out = Writer<Ordered>::write(shape, object);
}

}  // namespace talvine::json::detail
