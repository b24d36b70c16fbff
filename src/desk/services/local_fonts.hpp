#pragma once

// The engine's catalog of the fonts on this machine.

#include <vector>

#include "desk/models/upload.hpp"
#include "desk/services/api.hpp"

namespace talvine::desk {

enum class LocalFontSource { System, User };

struct LocalFontEntry {
    QString filename;
    QString id;
    QString name;
};

struct LocalFontQuery {
    LocalFontSource source = LocalFontSource::System;
    QString query;
    std::int64_t offset = 0;
    /// Has the engine read its folders again.
    bool refresh = false;
};

struct LocalFontPage {
    /// The personal font folder.
    std::optional<QString> directory;
    std::vector<LocalFontEntry> fonts;
    /// None when the list is complete.
    std::optional<std::int64_t> nextOffset;
};

Task<Outcome<LocalFontPage>> listLocalFonts(std::shared_ptr<HandwritingApi> api,
                                            LocalFontQuery query);
Task<Outcome<Upload>> readLocalFont(std::shared_ptr<HandwritingApi> api, LocalFontEntry entry);

}  // namespace talvine::desk
