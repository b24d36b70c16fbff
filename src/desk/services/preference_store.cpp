/*
 * Holds the preferences in memory and keeps a file for each key. Opening reads the whole directory
 * on a background thread. After that, reads are answered from the map alone, while a write changes
 * the map at once and then waits for its turn to replace the file. A read therefore shows a new
 * value before it is on disk, and also when saving it fails.
 */
#include "desk/services/preference_store.hpp"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "desk/models/json_reading.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"

namespace talvine::desk {
namespace {

// A file is a line that names its kind, then the value. Texts are not quoted, since the large ones
// are JSON already.
constexpr std::string_view kTextHeader = "text\n";
constexpr std::string_view kJsonHeader = "json\n";
const QString kSuffix = ".pref";

// Expects the four kinds that the store is made for; whatever is not a text, a truth value or a
// list goes through `toLongLong`. The text `a` becomes "text", a line break and `a`; the number 5
// becomes "json", a line break and `5`.
std::string encode(const QVariant& value) {
    json::Ordered other;
    switch (value.typeId()) {
        case QMetaType::QString: return std::string(kTextHeader) + value.toString().toStdString();
        case QMetaType::Bool: other = value.toBool(); break;
        case QMetaType::QStringList:
            other = json::Ordered::array();
            for (const QString& text : value.toStringList()) {
                other.push_back(text.toStdString());
            }
            break;
        default: other = value.toLongLong();
    }
    return std::string(kJsonHeader) + json::dump(other);
}

QVariant decode(std::string_view file) {
    // The rest is taken as it stands, so a text that itself looks like JSON comes back as a text.
    if (file.starts_with(kTextHeader)) return toQString(file.substr(kTextHeader.size()));
    // An unknown header gives an invalid variant, the same answer that `read` gives for an absent
    // key.
    if (!file.starts_with(kJsonHeader)) return {};
    const auto value = parseJson(file.substr(kJsonHeader.size()));
    if (!value) return {};
    if (const auto flag = json::as_bool(*value)) return *flag;
    if (const auto number = json::as_i64(*value)) return qlonglong{*number};
    if (const auto texts = textList(*value, "value")) return *texts;
    return {};
}

QVariantHash readAll(const QString& directory) {
    QVariantHash values;
    // Hidden files count too: a key that starts with a dot gives a file name that starts with one.
    for (const QFileInfo& file :
         QDir(directory).entryInfoList({'*' + kSuffix}, QDir::Files | QDir::Hidden)) {
        if (const auto content = platform::read_text_file(toPath(file.filePath()))) {
            // Only the last suffix is dropped, so "a.b.pref" belongs to the key "a.b".
            values[QUrl::fromPercentEncoding(file.completeBaseName().toUtf8())] = decode(*content);
        }
    }
    return values;
}

bool save(const QString& directory, const QString& key, const QVariant& value) {
    // Encoding keeps the key a single file name: "a/b" becomes "a%2Fb.pref" and not a file in a
    // subdirectory. `readAll` undoes it.
    const QString path = directory + '/' + QUrl::toPercentEncoding(key) + kSuffix;
    return platform::create_dirs(toPath(directory)) &&
           platform::replace_file(toPath(path), encode(value));
}

}  // namespace

Outcome<QString> applicationSupportDirectory() {
    const auto root = platform::local_data_dir();
    const auto dir = root ? *root / "Talvine/desk" : platform::private_temp_dir("talvine-desk");
    if (!dir) {
        return failure(Failure::Kind::Io, QString("No directory of our own in %1: %2")
                                              .arg(toQString(platform::temp_dir().string()),
                                                   toQString(dir.error().message())));
    }
    return QDir(toQString(dir->string())).absolutePath();
}

Task<std::shared_ptr<PreferenceStore>> FilePreferenceStore::open(QString supportDirectory) {
    return inBackground([directory = supportDirectory + "/preferences"] {
        return std::shared_ptr<PreferenceStore>(
            std::make_shared<FilePreferenceStore>(directory, readAll(directory)));
    });
}

FilePreferenceStore::FilePreferenceStore(QString directory, QVariantHash values)
    : directory_(std::move(directory)), values_(std::move(values)) {}

QVariant FilePreferenceStore::read(const QString& key) const {
    return values_.value(key);
}

Task<bool> FilePreferenceStore::write(QString key, QVariant value) {
    // Done before the first wait, so that a read sees the value without waiting for the disk.
    values_[key] = value;
    // Captures copies, so the background thread touches no member of the store.
    auto saveFile = [directory = directory_, key, value] { return save(directory, key, value); };
    // Held until the save has ended, so that an older value cannot replace a newer one on disk.
    const SerialChain::Turn turn = co_await writes_.turn();
    co_return co_await inBackground(saveFile);
}

Task<> FilePreferenceStore::flushed() {
    return writes_.drained();
}

}  // namespace talvine::desk
