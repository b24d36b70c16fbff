/*
 * Assembles the text a user gives to an AI assistant to have a package written. Fixed rules come
 * first, then the ids and commands already taken, gathered from the packages passed in, then a
 * sample package and a gap for the user's request. Each paragraph exists in both languages, and
 * one call picks a single language throughout, so a change to the rules has to be made twice.
 */
#include "desk/studio/model/ai_prompt.hpp"

#include "desk/models/convert.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"

namespace talvine::desk::studio {
namespace {

// Goes word for word into the prompt as the reference to imitate, so it has to remain a valid
// package under the rules stated there. Its macro shows the optional argument: \mynoteterm{x}
// takes the default for #1 and becomes x_{i}, while \mynoteterm[j]{x} becomes x_{j}. The
// backslashes are doubled for JSON, since the raw string leaves them untouched.
constexpr char kMinimalTemplate[] = R"json({
  "schemaVersion": 1, "id": "custom.my-notation", "name": "我的记号 / My Notation",
  "version": "1.0.0", "author": "Notebook", "description": "Indexed terms, steps and frames.", "tags": ["notation"],
  "macros": [
    {"command": "\\mynoteterm", "args": 2, "optionalArgDefault": "i", "template": "#2_{#1}", "description": "Index a term.", "example": "\\mynoteterm[j]{x}"}
  ],
  "drawings": [
    {"command": "\\mynotestep", "args": 1, "primitive": "arrow", "arrowKind": "->", "aboveTemplate": "#1", "previewTemplate": "\\xrightarrow{#1}", "description": "Label a step.", "example": "\\mynotestep{f}"},
    {"command": "\\mynoteframe", "args": 1, "primitive": "box", "boxStyle": "solid", "bodyTemplate": "#1", "previewTemplate": "\\boxed{#1}", "description": "Frame a result.", "example": "\\mynoteframe{x}"}
  ],
  "transforms": [],
  "examples": [
    {"input": "\\mynoteterm{x}"}, {"input": "\\mynoteterm[j]{x}"},
    {"input": "\\mynotestep{f}"}, {"input": "\\mynoteframe{x}"}
  ]
})json";

// The limits and permitted values are plain prose that nothing ties to the code enforcing them, so
// a changed limit must be changed here as well. In a raw string the doubled backslash reaches the
// assistant as two characters, which is what the sentence about escaping has to show. The opening
// refers to the request at the end, so that paragraph has to stay last.
constexpr char kEnglishIntroduction[] =
    R"text(You author Talvine TeX extension packages. Fulfil the request at the end. Return only one JSON object, ready for Talvine's "Import pasted JSON" action: no Markdown fences, explanations, comments or trailing commas. Inside JSON strings, write each LaTeX backslash doubled (\\).

Package fields: schemaVersion is the integer 1. id has at most 64 characters, matches ^[a-z0-9][a-z0-9._-]{0,63}$ and must not reuse a built-in or installed ID. name is preferably "中文名 / English Name". version is a semantic version such as "1.0.0". author and description are strings; tags is an array of strings. macros, drawings, transforms and examples are arrays of objects; use [] when there are none.
• macros: command is a unique control word, a backslash followed by ASCII letters only. args is an integer 0..9. With a string optionalArgDefault, argument 1 is optional and args must be at least 1: its value is written in square brackets after the command, the default is used when they are left out, and the other arguments go in braces. template is LaTeX that uses only the declared placeholders #1 .. #9. No direct or indirect recursion; at most 128 expansions per formula. Give a description and an example call.
• drawings: command, args, optionalArgDefault, description and example are as for macros. primitive is "arrow", "box" or "stack". An arrow needs an arrowKind from "->", "<-", "<->", "<=>", "=>", "<=", "<==>". A box's boxStyle is "solid", "dashed" or "double". A box and a stack need bodyTemplate. aboveTemplate and belowTemplate label arrows and stacks; a stack needs at least one of them. previewTemplate optionally gives standard KaTeX/LaTeX for the formula preview.
• transforms: applied in order, before macros expand. Give name, pattern (a regular-expression string in the ECMAScript dialect, at most 512 characters, and within 256 UTF-16 units to pass the current importer), replacement (capture groups are $1 .. $9) and description. Avoid nested quantifiers and other patterns with catastrophic backtracking.
• examples: input is a LaTeX expression without outer $...$ delimiters; an optional note describes the expected effect. Include a working example for every new command.)text";

// Gives the same rules in the same order as the English text. Field names, values and patterns
// stay untranslated, because they are literal parts of the JSON.
constexpr char kChineseIntroduction[] =
    R"text(你是 Talvine TeX 扩展包作者。请完成文末的需求。只返回一个可直接用于「粘贴 JSON 导入」的 JSON 对象，不要 Markdown 代码围栏、解释、注释或尾随逗号。JSON 字符串中的每个 LaTeX 反斜杠都要写成两个（\\）。

包字段：schemaVersion 为整数 1。id 最多 64 个字符，须匹配 ^[a-z0-9][a-z0-9._-]{0,63}$，不得与内置或已安装的 ID 重复。name 建议写成 "中文名 / English Name"。version 为语义化版本，如 "1.0.0"。author 和 description 为字符串，tags 为字符串数组。macros、drawings、transforms、examples 均为对象数组，没有内容时写 []。
• macros：command 是唯一的控制词，即反斜杠后只跟 ASCII 字母。args 为 0..9 的整数。提供字符串 optionalArgDefault 时，第 1 个参数可选，args 至少为 1：可选值写在命令后的中括号里，省略中括号时采用默认值，其余参数写在花括号里。template 是 LaTeX，只能使用已声明的占位符 #1 .. #9。禁止直接或间接递归；每个公式最多展开 128 次。请给出 description 和 example 调用示例。
• drawings：command、args、optionalArgDefault、description、example 的约定与宏相同。primitive 为 "arrow"、"box" 或 "stack"。arrow 需要 arrowKind，取值为 "->"、"<-"、"<->"、"<=>"、"=>"、"<="、"<==>"。box 的 boxStyle 为 "solid"、"dashed" 或 "double"。box 和 stack 需要 bodyTemplate。aboveTemplate 和 belowTemplate 用于标注箭头与堆叠，stack 至少需要其中一个。previewTemplate 可选，为公式预览提供标准 KaTeX/LaTeX。
• transforms：在宏展开之前按顺序执行。请给出 name、pattern（ECMAScript 方言的正则表达式字符串，最多 512 个字符，且须在 256 个 UTF-16 单元以内才能通过当前的导入器）、replacement（捕获组为 $1 .. $9）和 description。避免嵌套量词等会导致灾难性回溯的写法。
• examples：input 是不带外层 $...$ 定界符的 LaTeX 表达式；可选的 note 说明预期效果。每个新命令都要有可用的示例。)text";

// Written by hand rather than gathered from packages, so a command missing here is not named to
// the assistant as native.
constexpr char kNativeCommands[] =
    R"(\dv \pdv \abs \norm \SI \qty \unit \si \num \ce \bra \ket \braket)";

}  // namespace

QString minimalTexPackageTemplateJson() {
    // QString reads a char array as UTF-8, which the Chinese part of the sample's name relies on.
    return kMinimalTemplate;
}

QString buildTexPackageAiPrompt(const Packages& packages, bool chinese) {
    const Packages& builtIn = prepare::builtInTexPackages();
    QStringList ids;
    QStringList commands;
    // The built-in ids are reserved even when `packages` does not contain them. Built-in commands,
    // by contrast, are listed only when `packages` holds those packages or is empty.
    for (const prepare::TexPackage& package : builtIn) {
        ids.append(toQString(package.id));
    }
    // Both branches are references to the same type, so neither list is copied.
    for (const prepare::TexPackage& package : packages.empty() ? builtIn : packages) {
        ids.append(toQString(package.id));
        commands.append(packageCommands(package));
    }
    // With an empty `packages`, each built-in id has been added twice by now, and so has that of a
    // built-in package passed in. The first occurrence stays, which keeps the built-in ids in
    // front.
    ids.removeDuplicates();
    commands.removeDuplicates();
    // Sorting makes the list independent of the order of the packages; the ids keep theirs.
    commands.sort();

    // The order matters to the reader: rules, then names to avoid, then the sample, then the
    // request. A paragraph built from one string, such as the ids, reads the same in both
    // languages. The sample stands in a code fence here although the rules forbid fences in the
    // answer.
    const Text paragraphs[] = {
        {kEnglishIntroduction, kChineseIntroduction},
        {"Avoid collisions. Never override these IDs or commands.",
         "避免冲突，不得覆盖以下 ID 或命令。"},
        QString("ID: " + ids.join(", ")),
        Text{"Installed commands: %1", "已安装命令: %1"}.arg(commands.join(' ')),
        Text{"Native commands: ", "原生命令: "} + kNativeCommands,
        {"Verified minimal reference (choose fresh names for your request):",
         "已验证的最小示例（按需求另取名称）："},
        Text("```json\n") + kMinimalTemplate + "\n```",
        {"My LaTeX requirements: [Enter desired commands, arguments, sample calls and expected "
         "output]",
         "我的 LaTeX 需求：[填写所需命令、参数、调用示例与预期输出]"},
    };
    QStringList prompt;
    for (const Text& paragraph : paragraphs) {
        prompt.append(chinese ? paragraph.chinese() : paragraph.english());
    }
    // The blank line between paragraphs keeps the fenced sample apart from the text around it.
    return prompt.join("\n\n");
}

Text studioAiPrompt(const Packages& packages) {
    // Builds the whole prompt twice, gathering ids and commands anew for each language.
    return {buildTexPackageAiPrompt(packages, false), buildTexPackageAiPrompt(packages, true)};
}

}  // namespace talvine::desk::studio
