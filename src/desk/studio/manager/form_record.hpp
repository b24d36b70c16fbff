#pragma once

#include "base/json/fwd.hpp"
#include "desk/kit/kit.hpp"

namespace talvine::desk::studio {

/// Makes the controls that edit one JSON object of a package: its details, or one of its rules.
/// Each control is named by the record's prefix and its key, and writes its own entry only.
class FormRecord {
public:
    /// Finds the object anew each time, since adding a rule moves the others in memory.
    using Locator = std::function<json::Ordered&()>;

    FormRecord(QString idPrefix, Locator locate, kit::Action changed);

    /// The entry as a field shows it; none when the key is absent.
    std::optional<QString> text(const char* key) const;
    void set(const char* key, const json::Ordered& value) const;
    void remove(const char* key) const;

    /// The key decides how the text is shown and stored: as tags, a number, code or prose.
    kit::TextField* field(const char* key, const Text& label) const;
    /// A value from JSON that is none of the options is offered after them; the first option is
    /// the default. `chosen` runs once the entry is set.
    kit::Dropdown* choice(const char* key, const Text& label, QStringList options,
                          kit::Action chosen = {}) const;
    /// The switch for an optional first argument and, while it is on, the field of its default.
    kit::Layout optionalArgument() const;

private:
    void store(const char* key, const QString& typed) const;

    QString idPrefix_;
    Locator locate_;
    kit::Action changed_;
};

}  // namespace talvine::desk::studio
