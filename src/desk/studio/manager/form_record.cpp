/*
 * Builds text fields, a dropdown and an optional-argument switch over one JSON object, and writes
 * edits straight back into it. text() supplies what a control shows when it is made; later edits
 * go through set() or remove(), which find the object by `locate_` and then call `changed_`. The
 * controls hold a copy of the record, so it may be a temporary, but what `locate_` reaches must
 * live as long as they do.
 */
#include "desk/studio/manager/form_record.hpp"

#include "base/json/value.hpp"
#include "base/number_text.hpp"
#include "base/strings.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr std::string_view kTagsKey = "tags";
constexpr std::string_view kNumericKey = "args";
constexpr char kOptionalKey[] = "optionalArgDefault";
constexpr std::string_view kCodeKeys[] = {"id",      "command",     "template", "input",
                                          "pattern", "replacement", "example"};
/// Code too; and for these an empty text means that there is none.
constexpr std::string_view kDrawingTemplateKeys[] = {"bodyTemplate", "aboveTemplate",
                                                     "belowTemplate", "previewTemplate"};
/// Stands for what is no whole number, so that the validator objects.
constexpr std::int64_t kInvalidCount = -1;
constexpr int kFieldRadius = 14;
constexpr int kOptionalSideBySide = 300;

// Takes the full-width comma as well, trims the parts and drops empty ones: "a， b,,a" gives "a",
// "b", "a". Duplicates are kept.
std::vector<std::string> tagsOf(QString typed) {
    std::vector<std::string> tags;
    for (const QString& part : typed.replace(u'，', u',').split(',')) {
        if (!part.trimmed().isEmpty()) tags.push_back(part.trimmed().toStdString());
    }
    return tags;
}

}  // namespace

FormRecord::FormRecord(QString idPrefix, Locator locate, Action changed)
    : idPrefix_(std::move(idPrefix)), locate_(std::move(locate)), changed_(std::move(changed)) {}

std::optional<QString> FormRecord::text(const char* key) const {
    const json::Ordered& value = json::member(locate_(), key);
    // An explicit JSON null counts as absent too.
    if (value.is_null()) return std::nullopt;
    // Joined with commas, so that tagsOf() can split the text into the same list again.
    if (value.is_array()) return toQString(join(value.get<std::vector<std::string>>(), ", "));
    return toQString(value.is_string() ? value.get<std::string>() : json::dump(value));
}

void FormRecord::set(const char* key, const json::Ordered& value) const {
    locate_()[key] = value;
    // Called after the write, so that the listener finds the new value in the object.
    changed_();
}

void FormRecord::remove(const char* key) const {
    locate_().erase(key);
    changed_();
}

void FormRecord::store(const char* key, const QString& typed) const {
    // Other keys keep an empty text as a value. The optional argument relies on this: emptying its
    // default must not switch it off.
    if (typed.isEmpty() && is_one_of(key, kDrawingTemplateKeys)) {
        remove(key);
    } else if (key == kTagsKey) {
        set(key, tagsOf(typed));
    } else if (key == kNumericKey) {
        set(key,
            parse_integer<std::int64_t>(typed.trimmed().toStdString()).value_or(kInvalidCount));
    } else {
        set(key, typed.toStdString());
    }
}

// The handler keeps `key` as a bare pointer, so it must point to text that outlives the field,
// such as a string literal.
TextField* FormRecord::field(const char* key, const Text& label) const {
    const bool isCode = is_one_of(key, kCodeKeys) || is_one_of(key, kDrawingTemplateKeys);
    // The text is set before the handler is attached, so filling the field does not count as an
    // edit.
    return textField(label)
        ->id(idPrefix_ + key)
        ->compact()
        ->radius(kFieldRadius)
        ->textStyle(isCode ? kCodeStyle.leading(1.54) : type::kBodyMedium)
        ->keyboard(key == kNumericKey ? Qt::ImhDigitsOnly : Qt::ImhNone)
        ->setText(text(key).value_or(QString()))
        ->onChange([*this, key](const QString& typed) { store(key, typed); });
}

Dropdown* FormRecord::choice(const char* key, const Text& label, QStringList options,
                             Action chosen) const {
    // Needs at least one option. For an absent key the first one is shown, but nothing is written
    // until the user chooses.
    const QString shown = text(key).value_or(options.front());
    // With the options "a" and "b" and an entry "c", the list becomes "a", "b", "c" with the third
    // selected, so opening the form does not alter the value.
    if (!options.contains(shown)) options.append(shown);
    std::vector<Choice> choices;
    for (const QString& option : options) {
        choices.push_back({option});
    }
    return dropdown(choices)
        ->id(idPrefix_ + key)
        ->setLabel(label)
        ->compact()
        ->radius(kFieldRadius)
        ->textStyle(type::kBodyMedium)
        ->setIndex(static_cast<int>(options.indexOf(shown)))
        ->onChange([*this, key, options, chosen](int index) {
            set(key, options[index].toStdString());
            if (chosen) chosen();
        });
}

Layout FormRecord::optionalArgument() const {
    // The presence of the key is the switch; an empty default still means on.
    const bool isOn = text(kOptionalKey).has_value();
    TextField* fallback = field(kOptionalKey, {"Optional argument default", "可选参数默认值"});
    if (!isOn) fallback->hide();
    ListRow* toggle =
        switchRow({"Use optional argument #1", "启用可选参数 #1"})
            ->id(idPrefix_ + "optional")
            ->compact()
            ->inset(4)
            ->tooltip({R"(In \cmd[…]{…}, brackets supply #1. Omit them to use the default.)",
                       R"(\cmd[…]{…} 用中括号传入 #1；省略中括号时采用默认值。)"})
            ->setOn(isOn)
            ->onToggle([*this, fallback](bool on) {
                // The field is cleared before the entry is written. If clearing it stores an empty
                // text, remove() still has the last word when the switch goes off.
                fallback->setText({})->setVisible(on);
                on ? set(kOptionalKey, "") : remove(kOptionalKey);
            });
    return row(spacing(10), stackBelow(kOptionalSideBySide), expanded(toggle), expanded(fallback));
}

}  // namespace talvine::desk::studio
