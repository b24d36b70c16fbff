/*
 * Finds out whether the caret is inside a typed ratio and supplies the two bilingual hint texts.
 */
#include "desk/workbench/editor/typing_hint.hpp"

#include <QRegularExpression>

namespace talvine::desk {

bool editingRatio(const QString& text, int caret) {
    constexpr int kReach = 100;
    static const QRegularExpression ratioInput(
        R"((?:^|[\s，。；：、（(=])([a-zA-Z0-9]+ */ *[a-zA-Z0-9]*)(?=\z|[\s，。；：、）).,;!?]))",
        QRegularExpression::UseUnicodePropertiesOption);

    // A window that cuts a surrogate pair would match nothing at all.
    const int from = std::max(0, caret - kReach);
    QString window = text.mid(from, caret + kReach - from);
    // Each surrogate unit becomes exactly one U+FFFD, so match offsets still line up with the
    // caret.
    std::ranges::replace_if(
        window, [](QChar unit) { return unit.isSurrogate(); }, u'\uFFFD');

    for (const QRegularExpressionMatch& match : ratioInput.globalMatch(window)) {
        // The caret must be past the first character and may stand right after the last. In "3/4"
        // carets 1 to 3 count, and caret 0 does not.
        if (match.capturedStart(1) < caret - from && caret - from <= match.capturedEnd(1)) {
            return true;
        }
    }
    return false;
}

Text ratioHint() {
    return {"Type a/b for a stacked fraction or a / b to keep the slash.",
            "a/b 排成上下分式。想保留斜线，写成 a / b。"};
}

Text layoutHint() {
    return {"Use --- on its own line for a page break, and >>> for right alignment.",
            "单独一行 --- 分页；>>> 开头的行右对齐。"};
}

}  // namespace talvine::desk
