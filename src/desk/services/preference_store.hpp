#pragma once

#include <QHash>
#include <QVariant>

#include <memory>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

/// Where the preferences, the saved font and the engine's data live: "Talvine/desk" in the user's
/// data directory or, without one, a directory of this user's alone in the temporary folder.
Outcome<QString> applicationSupportDirectory();

/// Keeps a text, a truth value, an integer or a list of texts under each key.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    /// An invalid variant when the key holds nothing.
    virtual QVariant read(const QString& key) const = 0;

    /// Yields whether the value was saved. Writes are saved in the order of the calls.
    virtual Task<bool> write(QString key, QVariant value) = 0;

    /// Completes when every write asked for so far has ended.
    virtual Task<> flushed() = 0;
};

/// One atomically replaced file a key, because a draft can reach tens of megabytes.
class FilePreferenceStore : public PreferenceStore {
public:
    /// Reads every value into memory. A damaged file counts as absent.
    static Task<std::shared_ptr<PreferenceStore>> open(QString supportDirectory);

    FilePreferenceStore(QString directory, QVariantHash values);

    QVariant read(const QString& key) const override;
    Task<bool> write(QString key, QVariant value) override;
    Task<> flushed() override;

private:
    QString directory_;
    QVariantHash values_;
    SerialChain writes_;
};

}  // namespace talvine::desk
