/*
 * Turns the diagnostics of packages into lines for display in two languages. A diagnostic's code
 * selects a wording from a fixed table, and lineOf() sets the package, the command and any detail
 * around it, once for each language. A code the table lacks falls back on the diagnostic's own
 * message.
 */
#include "desk/studio/model/diagnostic_text.hpp"

#include <QStringList>

#include "base/strings.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk::studio {
namespace {

struct Wording {
    std::string_view code;
    const char* english;
    const char* chinese;
};

// Looked up by code alone, so the order is free, but each code may stand here only once: the
// search stops at the first match.
constexpr Wording kWordings[] = {
    {"schema_version", "Unsupported package schema version", "不支持此扩展包格式版本"},
    {"invalid_id", "Invalid package identifier", "包 ID 格式无效"},
    {"empty_name", "Package name is required", "请填写扩展包名称"},
    {"invalid_command", "Use a backslash followed by letters for the command name",
     "命令名应为反斜杠加英文字母"},
    {"duplicate_command", "Duplicate command in this package", "包内有重名命令"},
    {"invalid_args", "Use 0–9 arguments, including at least one for an optional argument",
     "参数个数须为 0–9，使用可选参数时至少为 1"},
    {"invalid_placeholder", "Template references an undefined argument", "模板引用了未定义的参数"},
    {"invalid_arrow", "Unsupported arrow kind", "不支持此箭头类型"},
    {"empty_body", "Drawing requires a body template", "请填写绘图主体模板"},
    {"empty_stack", "A stack needs an above or below template",
     "堆叠绘图至少需要一个上方或下方模板"},
    {"invalid_regex", "Invalid regular expression", "正则表达式无效"},
    {"macro_cycle", "Recursive macro definition", "宏定义形成循环"},
    {"command_conflict", "A later package overrides this command", "同名命令被覆盖"},
    {"invalid_json", "Invalid TeX package JSON", "TeX 扩展包 JSON 无效"},
    {"expansion_limit", "Formula expansion limit exceeded", "公式展开超过上限"},
    {"formula_fallback", "Unsupported formula or drawing field", "无法转换公式或绘图字段"},
    {"missing_argument", "Missing or unclosed command argument", "命令参数缺失或未闭合"},
    {"invalid_chemistry", "Unsupported reaction formula or condition", "无法识别反应式或条件"},
    {"invalid_field", "Invalid structured drawing field", "结构化绘图字段无效"},
    {"builtin_id_reserved", "This ID belongs to another package", "此 ID 已由其他扩展包使用"},
};

/// With these, the diagnostic's own message says more than the wording of its code.
constexpr std::string_view kCodesWithTellingMessages[] = {"invalid_regex", "invalid_placeholder",
                                                          "command_conflict", "expansion_limit"};

QString lineOf(const prepare::TexPackageDiagnostic& diagnostic, const std::string& wording) {
    std::vector<std::string> parts;
    if (diagnostic.packageId) parts.push_back(*diagnostic.packageId);
    if (diagnostic.command) parts.push_back(*diagnostic.command);
    parts.push_back(wording);
    // The message follows the wording unless it would merely repeat it. It is not translated, so
    // the Chinese line carries it as it came.
    if (is_one_of(diagnostic.code, kCodesWithTellingMessages) && diagnostic.message != wording) {
        parts.push_back(diagnostic.message);
    }
    if (diagnostic.detail) parts.push_back(*diagnostic.detail);
    // An empty part would leave a stray separator. Package custom.a and command \foo with an empty
    // detail give "custom.a · \foo · Duplicate command in this package".
    std::erase(parts, "");
    return toQString(join(parts, " · "));
}

}  // namespace

Text diagnosticText(const prepare::TexPackageDiagnostic& diagnostic) {
    const Wording* wording = std::ranges::find(kWordings, diagnostic.code, &Wording::code);
    // Without a wording the message takes its place, the same in both languages.
    if (wording == std::end(kWordings)) return lineOf(diagnostic, diagnostic.message);
    return {lineOf(diagnostic, wording->english), lineOf(diagnostic, wording->chinese)};
}

std::vector<Text> diagnosticTexts(const prepare::TexDiagnostics& diagnostics) {
    std::vector<Text> texts;
    // Keeps the order of the diagnostics, one text for each.
    std::ranges::transform(diagnostics, std::back_inserter(texts), diagnosticText);
    return texts;
}

Text issueCountText(std::size_t count) {
    return Text{"TeX package issues (%1)", "TeX 扩展包诊断（%1 项）"}.arg(count);
}

Text asLines(const std::vector<Text>& texts, const QString& bullet) {
    QStringList english;
    QStringList chinese;
    for (const Text& text : texts) {
        // The bullet goes before each text, not each line within it. With "• ", the texts A and B
        // become two lines, "• A" and "• B", with no line break at the end; no texts give an empty
        // string.
        english.append(bullet + text.english());
        chinese.append(bullet + text.chinese());
    }
    return {english.join('\n'), chinese.join('\n')};
}

}  // namespace talvine::desk::studio
