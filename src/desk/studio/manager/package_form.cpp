/*
 * Builds the form over a package's JSON: a card of details, then a section for each list of rules.
 * All parts share one JSON object, edit it in place and report through the same changed action.
 * ruleKinds describes the lists as data, and RuleSection turns each description into cards, adding
 * and removing rules in the JSON and cards in step. Controls reach their record through a function
 * that looks it up anew, because the position of a rule changes when an earlier one is removed.
 */
#include "desk/studio/manager/package_form.hpp"

#include "base/json/value.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/manager/form_record.hpp"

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

// Besides the fixed kinds this offers #1, the form in which templates refer to the first argument.
QStringList arrowKinds() {
    QStringList kinds;
    for (const prepare::TexArrowKind& arrow : prepare::texArrowKinds) {
        kinds.append(toQString(arrow.kind));
    }
    return kinds << "#1";
}

// Both variant dropdowns are made for each drawing, and the primitive decides which is visible: an
// arrow shows its kind, a box its border style, and a stack neither.
Layout drawingFields(const FormRecord& rule) {
    Dropdown* arrowKind = rule.choice("arrowKind", {"Arrow kind", "箭头类型"}, arrowKinds());
    Dropdown* boxStyle =
        rule.choice("boxStyle", {"Border style", "边框样式"}, {"solid", "dashed", "double"});
    // Captures by value, the record included, because it runs again on later choices, long after
    // this function has returned.
    const auto showVariant = [=] {
        arrowKind->setVisible(rule.text("primitive") == "arrow");
        boxStyle->setVisible(rule.text("primitive") == "box");
    };
    Dropdown* primitive =
        rule.choice("primitive", {"Drawing primitive", "绘制原语"}, {"arrow", "box", "stack"}, [=] {
            // A rule that becomes an arrow may have no kind yet and gets "->". A kind that is
            // already there is kept, so going from arrow to box and back does not reset it.
            if (rule.text("primitive") == "arrow" && !rule.text("arrowKind")) {
                rule.set("arrowKind", "->");
            }
            showVariant();
        });
    QWidget* variant =
        fields({expanded(arrowKind), expanded(boxStyle), expanded(rule.optionalArgument(), 2)});
    // Sets the first state from the rule as loaded. It comes after the dropdowns have been given
    // to their row, since Qt opens a widget without a parent as a window of its own when it is
    // shown.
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
    // The key of the list in the package's JSON, also used in the ids of the controls.
    const char* key;
    Text title;
    Text help;
    /// The entry by which a rule's card is headed.
    const char* labelKey;
    // Copied into the JSON for each added rule. A new drawing thus starts as an arrow that already
    // has its kind.
    json::Ordered blankRule;
    Layout (*fields)(const FormRecord& rule);
};

// The order here is the order of the sections in the form. Each label key is also a key that the
// fields function edits, so a card's heading can follow the typing.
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
               kind_.help.empty() ? nullptr : note(kind_.help), list_)
            .attachTo(this);
        // Rules that are already in the JSON get their cards without a call to changed_, so
        // building the form does not count as an edit.
        for (std::size_t i = 0; i < rules().size(); ++i) {
            appendCard();
        }
        renumber();
    }

private:
    /// A card outlives changes of its position, so its controls find their rule by `serial`.
    struct Card {
        // Never used twice within a section, as nextSerial_ only grows. The id of a removed card
        // therefore does not return on a later one.
        int serial;
        QWidget* widget;
        Label* number;
    };

    // Looked up at each call, so no reference into the JSON is kept across edits that could move
    // its contents.
    json::Ordered& rules() const { return (*package_)[kind_.key]; }

    // Cards and rules have the same order, so the index of a card is that of its rule. With
    // serials 0, 1 and 2, removing 1 leaves serial 2 at position 1. The serial must belong to a
    // present card: any other gives cards_.size(), which is past the last rule.
    std::size_t positionOf(int serial) const {
        return static_cast<std::size_t>(std::ranges::find(cards_, serial, &Card::serial) -
                                        cards_.begin());
    }

    /// For the first rule that has no card yet.
    void appendCard() {
        // The entry must be in cards_ before ruleCard runs, because the heading set there already
        // finds its rule through positionOf.
        Card& card = cards_.emplace_back(Card{nextSerial_++, nullptr, badge()});
        card.widget = ruleCard(card.serial, card.number);
        list_.add(card.widget);
    }

    QWidget* ruleCard(int serial, Label* number) {
        const QString prefix = QString("tex-%1-%2-").arg(kind_.key).arg(serial);
        const auto locate = [this, serial]() -> json::Ordered& {
            return rules()[positionOf(serial)];
        };
        Label* heading = label({}, kCodeStyle)->maxLines(1);
        const auto showHeading = [this, heading, locate] {
            heading->setLabel(toQString(locate().value(kind_.labelKey, "")));
        };
        showHeading();
        // Runs on each edit of the rule: the heading is brought up to date first, then the owner
        // is told.
        const FormRecord rule(prefix, locate, [this, showHeading] {
            showHeading();
            changed_();
        });
        Button* remove =
            deleteButton([this, serial] { removeRule(serial); })->id(prefix + "delete");
        return surface(studioCardStyle(), column(padding(14, 8, 14, 14), spacing(6),
                                                 row(spacing(8), number, expanded(heading), remove),
                                                 kind_.fields(rule).with(spacing(kFieldGap))));
    }

    // The numbers are positions counted from 1, unlike the serials: once the second of three cards
    // is gone, the third shows #2 and keeps its serial 2.
    void renumber() {
        for (int position = 1; const Card& card : cards_) {
            card.number->setLabel(Text("#%1").arg(position++));
        }
        count_->setLabel(QString::number(cards_.size()));
    }

    void addRule() {
        // The rule goes in before its card, which reads it while being built.
        rules().push_back(kind_.blankRule);
        appendCard();
        renumber();
        changed_();
    }

    void removeRule(int serial) {
        const std::size_t position = positionOf(serial);
        // While the rule exists, since a field that loses the focus commits what is being composed.
        // Left to itself, the focus would go to the next card and scroll the form there.
        setFocus();
        cards_[position].widget->hide();
        // Deleted later rather than at once, because this runs from the click of a button inside
        // that very card. Hiding it makes it disappear immediately.
        cards_[position].widget->deleteLater();
        // The rule and the card entry are both removed before anything else looks up a position;
        // with only one of them gone, later cards would edit their neighbour's rule.
        rules().erase(position);
        std::erase_if(cards_, [serial](const Card& card) { return card.serial == serial; });
        renumber();
        changed_();
    }

    RuleKind kind_;
    std::shared_ptr<json::Ordered> package_;
    Action changed_;
    Label* count_ = badge();
    Layout list_ = column(spacing(10));
    /// In the order of the rules.
    std::vector<Card> cards_;
    int nextSerial_ = 0;
};

}  // namespace

QWidget* packageForm(const std::shared_ptr<json::Ordered>& package, const Action& changed) {
    // The lambda shares ownership of the JSON, as the sections do, so the object lives as long as
    // the controls that edit it.
    const FormRecord details(
        "tex-package-", [package]() -> json::Ordered& { return *package; }, changed);
    const Layout form = column(spacing(14), detailsCard(details));
    // The temporary list lives until the loop ends, so each kind can be moved out of it.
    for (RuleKind& kind : ruleKinds()) {
        form.add(new RuleSection(std::move(kind), package, changed));
    }
    return form;
}

}  // namespace talvine::desk::studio
