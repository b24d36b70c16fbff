/*
 * Turns a release's Markdown body into a few plain lines. summarizeReleaseNotes walks the body
 * from the top, passes each bullet's text through plainText and then shortened, and stops at the
 * fifth note or at the first heading that endsTheNotes matches.
 */
#include "desk/updates/update_notes.hpp"

#include <QRegularExpression>

namespace talvine::desk {
namespace {

constexpr qsizetype kMaxNotes = 5;
constexpr qsizetype kMaxNoteCodePoints = 140;

bool endsTheNotes(const QString& line) {
    static const QRegularExpression heading(
        R"(^#{1,6}\s*(下载|安装|校验|Download|Install|Assets|Checksums|macOS|Electron|Qt\s*客户端))",
        QRegularExpression::CaseInsensitiveOption);
    return heading.match(line.trimmed()).hasMatch();
}

QString plainText(QString text) {
    static const QRegularExpression commitLink(
        R"(\s*(\(\[[a-f0-9]{7,40}\]\([^)]*\)\)|\[[a-f0-9]{7,40}\]\([^)]*\)))");
    static const QRegularExpression boldLabel(R"(^\*\*[^*]+\*\*:?\s*)");
    static const QRegularExpression scope(R"(^[a-z][a-z0-9_/.-]*:\s*)");
    static const QRegularExpression link(R"(\[([^\]]+)\]\([^)]*\))");
    static const QRegularExpression emphasis("[`*_]");
    // Commit links must go before the general link rule, which would keep their hash as text. The
    // scope pattern is anchored to the start, so a bold label before it has to go first.
    text.remove(commitLink).remove(boldLabel).remove(scope);
    return text.replace(link, "\\1").remove(emphasis).trimmed();
}

QString shortened(const QString& text) {
    // Counting code points keeps a cut from splitting a surrogate pair. A text of 141 becomes 140
    // and an ellipsis.
    const std::u32string codePoints = text.toStdU32String();
    if (std::ssize(codePoints) <= kMaxNoteCodePoints) return text;
    return QString::fromUcs4(codePoints.data(), kMaxNoteCodePoints) + "…";
}

}  // namespace

QStringList summarizeReleaseNotes(const QString& body) {
    static const QRegularExpression bulletLine(R"(^\s*[-*+]\s+(.+))");
    QStringList notes;
    for (const QString& line : body.split('\n')) {
        if (notes.size() == kMaxNotes || endsTheNotes(line)) break;
        // A line that is no bullet captures nothing, and is skipped below as empty.
        const QString text = plainText(bulletLine.match(line).captured(1));
        if (text.isEmpty() || text.contains("https://")) continue;
        if (const QString note = shortened(text); !notes.contains(note)) notes.append(note);
    }
    return notes;
}

}  // namespace talvine::desk
