#include "desk/studio/manager/package_form.hpp"

#include "base/json/value.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/manager/form_record.hpp"
#include "desk/studio/manager/package_card.hpp"

namespace talvine::desk::studio {
namespace {

using namespace kit;

constexpr int kRuleBreakpoint = 480;
constexpr int kDetailsBreakpoint = 520;
constexpr int kFieldGap = 10;

const Text kCommand{"Command", "命令名"};
const Text kArguments{"Arguments (0–9)", "参数个数（0–9）"};
const Text kExample{"Example", "示例"};
const Text kName{"Name", "名称"};

/// Side by side by their weights from `breakpoint` on, else one below the other.
Layout fields(const std::vector<Item>& weighted, int breakpoint = kRuleBreakpoint) {
    return row(spacing(kFieldGap), align(Qt::AlignTop), stackBelow(breakpoint), weighted);
}

QWidget* detailsCard(const FormRecord& details) {
    TextField* id = details.field("id", {"Package ID", "包 ID"})
                        ->helper({"Up to 64 characters. Start with a lowercase letter or digit. "
                                  "Dots, hyphens and underscores are allowed.",
                                  "最多 64 位，以小写字母或数字开头，可含点、连字符和下划线。"});
    return studioCard(
        {"Package details", "基本信息"},
        column(spacing(kFieldGap),
               fields({expanded(id, 3), expanded(details.field("version", {"Version", "版本"}))},
                      kDetailsBreakpoint),
               fields({expanded(details.field("name", kName), 2),
                       expanded(details.field("author", {"Author", "作者"}))},
                      kDetailsBreakpoint),
               details.field("description", {"Description", "描述"}),
               details.field("tags", {"Tags (comma-separated)", "标签（逗号分隔）"})));
}

Layout macroFields(const FormRecord& rule) {
    return column(
        fields({expanded(rule.field("command", kCommand), 3),
                expanded(rule.field("args", kArguments))}),
        rule.field("template", {"Expansion template", "展开模板"})
            ->helper({"Use #1, #2… for arguments. With an optional argument, #1 holds [...].",
                      "用 #1、#2… 引用参数；开启可选参数时 #1 为 [...] 内容。"}),
        rule.optionalArgument(), rule.field("example", kExample));
}

QStringList arrowKinds() {
    QStringList kinds;
    for (const prepare::TexArrowKind& arrow : prepare::texArrowKinds) {
        kinds.append(toQString(arrow.kind));
    }
    return kinds << "#1";
}

Layout drawingFields(const FormRecord& rule) {
    Dropdown* arrowKind = rule.choice("arrowKind", {"Arrow kind", "箭头类型"}, arrowKinds());
    Dropdown* boxStyle =
        rule.choice("boxStyle", {"Border style", "边框样式"}, {"solid", "dashed", "double"});
    const auto showVariant = [=] {
        arrowKind->setVisible(rule.text("primitive") == "arrow");
        boxStyle->setVisible(rule.text("primitive") == "box");
    };
    Dropdown* primitive =
        rule.choice("primitive", {"Drawing primitive", "绘制原语"}, {"arrow", "box", "stack"}, [=] {
            if (rule.text("primitive") == "arrow" && !rule.text("arrowKind")) {
                rule.set("arrowKind", "->");
            }
            showVariant();
        });
    QWidget* variant =
        fields({expanded(arrowKind), expanded(boxStyle), expanded(rule.optionalArgument(), 2)});
    showVariant();

    TextField* preview =
        rule.field("previewTemplate", {"Preview template", "预览模板"})
            ->helper({"Optional standard LaTeX for Formula Preview only. Handwriting uses the "
                      "drawing rule.",
                      "可选：仅供「公式预览」显示的标准 LaTeX，不影响手写绘制。"});
    return column(fields({expanded(rule.field("command", kCommand), 2),
                          expanded(rule.field("args", kArguments)), expanded(primitive, 2)}),
                  variant,
                  fields({expanded(rule.field("bodyTemplate", {"Body template", "主体模板"})),
                          expanded(rule.field("aboveTemplate", {"Above template", "上方模板"}))}),
                  fields({expanded(rule.field("belowTemplate", {"Below template", "下方模板"})),
                          expanded(preview)}),
                  rule.field("example", kExample));
}

Layout transformFields(const FormRecord& rule) {
    return column(fields({expanded(rule.field("name", kName)),
                          expanded(rule.field("pattern", {"Pattern", "正则表达式"}), 2)}),
                  rule.field("replacement", {"Replacement", "替换文本"}));
}

Layout exampleFields(const FormRecord& rule) {
    return column(fields({expanded(rule.field("input", {"Input", "输入"}), 2),
                          expanded(rule.field("note", {"Note", "备注"}))}));
}

/// One of a package's four lists.
struct RuleKind {
    const char* key;
    Text title;
    Text help;
    /// The entry by which a rule's card is headed.
    const char* labelKey;
    json::Ordered blankRule;
    Layout (*fields)(const FormRecord& rule);
};

std::vector<RuleKind> ruleKinds() {
    return {
        {"macros",
         {"Macros", "宏规则"},
         {"Expand a new command into existing LaTeX.", "将新命令展开为已有 LaTeX。"},
         "command",
         {{"command", ""}, {"args", 0}, {"template", ""}},
         macroFields},
        {"drawings",
         {"Drawings", "绘图规则"},
         {"Draw arrows, frames or stacked labels.", "手绘箭头、边框或堆叠标注。"},
         "command",
         {{"command", ""}, {"args", 0}, {"primitive", "arrow"}, {"arrowKind", "->"}},
         drawingFields},
        {"transforms",
         {"Transforms", "文本变换"},
         {"Rewrite text with a regex before macros expand.", "在宏展开前用正则替换文本。"},
         "name",
         {{"name", ""}, {"pattern", ""}, {"replacement", ""}},
         transformFields},
        {"examples",
         {"Examples", "示例公式"},
         {},
         "input",
         {{"input", ""}, {"note", ""}},
         exampleFields},
    };
}

/// The heading and the cards of one list of rules.
class RuleSection : public QWidget {
public:
    RuleSection(RuleKind kind, std::shared_ptr<json::Ordered> package, Action changed)
        : kind_(std::move(kind)), package_(std::move(package)), changed_(std::move(changed)) {
        Button* add = actionButton(Text{"Add · %1", "添加 · %1"}.arg(kind_.title), Icon::Add,
                                   [this] { addRule(); });
        column(spacing(6),
               row(spacing(8), label(kind_.title, kHeadingStyle), count_, stretch(), add),
               kind_.help.empty() ? nullptr : note(kind_.help), cards_)
            .attachTo(this);
        showRules();
    }

private:
    json::Ordered& rules() const { return (*package_)[kind_.key]; }

    void showRules() {
        cards_.clear();
        for (std::size_t index = 0; index < rules().size(); ++index) {
            cards_.add(ruleCard(index));
        }
        count_->setLabel(QString::number(rules().size()));
    }

    QWidget* ruleCard(std::size_t index) {
        const QString prefix = QString("tex-%1-%2-").arg(kind_.key).arg(index);
        const auto locate = [this, index]() -> json::Ordered& { return rules()[index]; };
        Label* heading = label({}, kCodeStyle)->maxLines(1);
        const auto showHeading = [this, heading, locate] {
            heading->setLabel(toQString(locate().value(kind_.labelKey, "")));
        };
        showHeading();
        const FormRecord rule(prefix, locate, [this, showHeading] {
            showHeading();
            changed_();
        });
        Button* remove = deleteButton([this, index] { removeRule(index); })->id(prefix + "delete");
        return surface(studioCardStyle(), column(padding(14, 8, 14, 14), spacing(6),
                                                 row(spacing(8), badge(Text("#%1").arg(index + 1)),
                                                     expanded(heading), remove),
                                                 kind_.fields(rule).with(spacing(kFieldGap))));
    }

    void addRule() {
        rules().push_back(kind_.blankRule);
        cards_.add(ruleCard(rules().size() - 1));
        count_->setLabel(QString::number(rules().size()));
        changed_();
    }

    void removeRule(std::size_t index) {
        rules().erase(index);
        showRules();
        changed_();
    }

    RuleKind kind_;
    std::shared_ptr<json::Ordered> package_;
    Action changed_;
    Label* count_ = badge();
    Layout cards_ = column(spacing(10));
};

}  // namespace

QWidget* packageForm(const std::shared_ptr<json::Ordered>& package, const Action& changed) {
    const FormRecord details(
        "tex-package-", [package]() -> json::Ordered& { return *package; }, changed);
    const Layout form = column(spacing(14), detailsCard(details));
    for (RuleKind& kind : ruleKinds()) {
        form.add(new RuleSection(std::move(kind), package, changed));
    }
    return form;
}

}  // namespace talvine::desk::studio
