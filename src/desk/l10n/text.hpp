#pragma once

#include <QString>

#include <utility>

namespace talvine::desk::l10n {

enum class Language { English, Chinese };

/// The language of the interface. The application starts in Chinese.
Language language();

inline bool isEnglish() {
    return language() == Language::English;
}

/// A user-facing text in both languages: `Text{"Ink", "墨色"}`. Controls keep the pair and show the
/// half for the current language, so a change of language needs nothing from their owners.
class Text {
public:
    Text() = default;
    Text(QString english, QString chinese)
        : english_(std::move(english)), chinese_(std::move(chinese)) {}
    /// A text that is the same in both languages, such as a file name or an engine message.
    Text(const QString& both) : english_(both), chinese_(both) {}
    Text(const char* both) : Text(QString::fromUtf8(both)) {}

    /// The text in the current language.
    const QString& str() const { return isEnglish() ? english_ : chinese_; }
    const QString& english() const { return english_; }
    const QString& chinese() const { return chinese_; }
    bool empty() const { return english_.isEmpty() && chinese_.isEmpty(); }

    /// Fills in %1, %2, ... with numbers, strings or other texts, all in one pass.
    template <class... Values>
    Text arg(const Values&... values) const {
        return {english_.arg(from(values).english_...), chinese_.arg(from(values).chinese_...)};
    }

    friend Text operator+(const Text& left, const Text& right) {
        return {left.english_ + right.english_, left.chinese_ + right.chinese_};
    }
    friend bool operator==(const Text&, const Text&) = default;

private:
    template <class Value>
    static Text from(const Value& value) {
        if constexpr (std::is_arithmetic_v<Value>) {
            return QString::number(value);
        } else {
            return value;
        }
    }

    QString english_;
    QString chinese_;
};

}  // namespace talvine::desk::l10n

namespace talvine::desk {
using l10n::Text;
}
