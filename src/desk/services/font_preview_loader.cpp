/*
 * Gives each font a key, loads its bytes in the background and keeps the resulting `QRawFont`
 * under that key. A request passes through `load`, which joins requests for the same key, and then
 * `registerQueued`, which limits how many run at once. The `cached` functions build keys in the
 * same way, so they find what a load has stored. No lock guards the shared maps and counter; the
 * byte sources work on their own copies and leave them alone.
 */
#include "desk/services/font_preview_loader.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "base/sha256.hpp"
#include "core/fonts/builtin_fonts.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk {
namespace {

constexpr int kMostRegistrations = 2;
const QString kFamilyPrefix = "TalvinePreview-";

/// The Latin fonts are compiled in, as they are in the engine.
std::optional<LatinFont> latinFontOf(const std::optional<QString>& option) {
    return option ? latin_font_of(option->toStdString()) : std::nullopt;
}

FontFamily latinKey(const std::optional<QString>& option) {
    // An unknown Latin option gives no key, so nothing is loaded for it.
    return latinFontOf(option) ? FontFamily(kFamilyPrefix + "Latin-" + *option) : std::nullopt;
}

/// The name may come from a preset or a remote engine, so it must not lead out of the directory.
QByteArray readFontAsset(const QString& directory, const QString& name) {
    if (name.contains('/') || name.contains('\\') || name.contains(QChar::Null)) return {};
    QFile file(directory + '/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasFontHeader(const QByteArray& bytes) {
    using namespace std::string_view_literals;
    constexpr int kHeaderSize = 12;
    // The `sv` suffix keeps the zero bytes in the first tag; as a plain C string it would end at
    // once.
    constexpr std::array kTags{"\0\1\0\0"sv, "OTTO"sv, "true"sv, "ttcf"sv, "wOFF"sv, "wOF2"sv};
    return bytes.size() >= kHeaderSize &&
           std::ranges::count(kTags, textView(bytes).substr(0, 4)) > 0;
}

QRawFont faceOf(const QByteArray& bytes) {
    // Bytes without a known header never reach Qt's font parser; the default `QRawFont` returned
    // instead is invalid.
    if (!hasFontHeader(bytes)) return {};
    return {bytes, FontPreviewLoader::kFaceSize, QFont::PreferNoHinting};
}

}  // namespace

QString formatFontDisplayName(const QString& name) {
    // `\z` ties the match to the very end, so "Hand.TTF" becomes "Hand" and "a.ttf.otf" becomes
    // "a.ttf".
    static const QRegularExpression extension(R"(\.(ttf|otf|ttc|woff2?)\z)",
                                              QRegularExpression::CaseInsensitiveOption);
    return QString(name).remove(extension);
}

FontPreviewLoader& FontPreviewLoader::instance() {
    // Never destroyed: its fonts must not be released after Qt's font engine has gone.
    static auto* loader =
        new FontPreviewLoader(QCoreApplication::applicationDirPath() + "/backend/font_assets");
    return *loader;
}

FontFamily FontPreviewLoader::primaryKey(const std::optional<Upload>& upload,
                                         const std::optional<QString>& fontOption) {
    if (upload) {
        // Drops the keys of uploads that no longer exist, so the map does not grow with each one.
        std::erase_if(uploadKeys_, [](const auto& entry) { return entry.first.expired(); });
        QString& key = uploadKeys_[upload->identity()];
        // The key comes from the content, not the file name, so equal bytes share one font. It is
        // kept per upload identity, which spares hashing the whole file on every lookup.
        if (key.isEmpty())
            key = kFamilyPrefix + "Upload-" + toQString(sha256_hex(byteSpan(upload->bytes())));
        return key;
    }
    if (!fontOption || fontOption->isEmpty()) return std::nullopt;
    // The option "a.ttf" becomes "TalvinePreview-a.ttf", while the default font's name leads to
    // the family that counts as usable from the start.
    return *fontOption == toQString(fonts::kDefaultFont) ? kDefaultFamily
                                                         : kFamilyPrefix + *fontOption;
}

FontFamily FontPreviewLoader::cached(const FontFamily& key) const {
    // The default family passes even when it is not in `loaded_`, because `face` loads it on
    // demand.
    return key && (*key == kDefaultFamily || loaded_.contains(*key)) ? key : std::nullopt;
}

FontFamily FontPreviewLoader::cachedPrimaryFamily(const std::optional<Upload>& upload,
                                                  const std::optional<QString>& fontOption) {
    return cached(primaryKey(upload, fontOption));
}

FontFamily FontPreviewLoader::cachedLatinFamily(
    const std::optional<QString>& latinFontOption) const {
    return cached(latinKey(latinFontOption));
}

Task<FontFamily> FontPreviewLoader::loadPrimaryFont(const std::optional<Upload>& upload,
                                                    const std::optional<QString>& fontOption) {
    // The arguments are references that may end before the load does, so the source captures
    // copies. It can dereference `fontOption` because `load` runs it only for a key, and without
    // an upload a key requires an option.
    return load(primaryKey(upload, fontOption), [upload, fontOption, directory = fontDirectory_] {
        return upload ? upload->bytes() : readFontAsset(directory, *fontOption);
    });
}

Task<FontFamily> FontPreviewLoader::loadLatinFont(const std::optional<QString>& latinFontOption) {
    return load(latinKey(latinFontOption), [font = latinFontOf(latinFontOption)] {
        return toQByteArray(fonts::builtin_latin_font_file(*font));
    });
}

Task<FontFamily> FontPreviewLoader::load(FontFamily key, ByteSource source) {
    if (!key || cached(key)) co_return key;
    const auto [entry, isFirst] = inFlight_.try_emplace(*key);
    // A copy of the completion, because the map entry is erased before it is completed.
    const Completion<FontFamily> shared = entry->second;
    // Later requests for a key share the first one's result, and do not queue or read again.
    if (!isFirst) co_return co_await shared.wait();

    FontFamily family = co_await registerQueued(*key, source);
    // Erased first, so that a request made from here on finds the cached font or starts a new load
    // instead of joining one that has ended.
    inFlight_.erase(*key);
    shared.complete(family);
    co_return family;
}

Task<FontFamily> FontPreviewLoader::registerQueued(QString key, ByteSource source) {
    if (activeRegistrations_ < kMostRegistrations) {
        ++activeRegistrations_;
    } else {
        // The count is not raised after this wait, because the finished load leaves its slot
        // counted. With two running and a third waiting, the first to end completes the waiter and
        // the count stays at 2.
        co_await waiters_.emplace_back().wait();
    }
    const QByteArray bytes = co_await inBackground(source);
    // A font that is not valid is not stored, so `cached` below yields none and a later request
    // can try again.
    if (const QRawFont font = faceOf(bytes); font.isValid()) loaded_.insert(key, font);

    // The slot passes straight to the oldest waiter.
    if (waiters_.empty()) {
        --activeRegistrations_;
    } else {
        waiters_.front().complete();
        waiters_.pop_front();
    }
    co_return cached(key);
}

QRawFont FontPreviewLoader::face(const QString& family) {
    // Reads the default font on the calling thread at first use. An invalid result does not count
    // as loaded, so the next call reads the file again.
    if (family == kDefaultFamily && !loaded_.value(family).isValid()) {
        loaded_.insert(family,
                       faceOf(readFontAsset(fontDirectory_, toQString(fonts::kDefaultFont))));
    }
    return loaded_.value(family);
}

}  // namespace talvine::desk
