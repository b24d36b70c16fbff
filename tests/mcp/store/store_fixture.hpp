/*
 * Gives each store test its own directory, an opened store and a direct connection to it. Tests
 * create a draft, whose id is remembered, and then build revisions on it through the save helpers.
 */
#pragma once

#include <gtest/gtest.h>

#include "mcp/drafts/database.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/refusal.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp {

using test::must;
using test::refusal;

/// A fresh store, and shorthands for one draft in it whose text needs no preparation.
class StoreTest : public testing::Test {
protected:
    void create(const std::string& text, drafts::DraftCreation creation = {}) {
        // Gives the creation a default-constructed style, replacing one that the caller may have
        // set.
        creation.style.emplace();
        id = must(save_with({.markdown = text}, creation))["draft_id"];
    }

    Result<json::Value> save_with(const inputs::Save& save,
                                  const drafts::DraftCreation& creation = {},
                                  drafts::SaveMode mode = drafts::SaveMode::Save) const {
        // The same text is passed as the request's source and as the prepared text.
        return drafts::save_sections(database, save, save.markdown, creation, mode,
                                     drafts::SourceFormat::Markdown);
    }

    /// Saves on top of the head; appends without a `section`.
    Result<json::Value> save(const std::string& text,
                             std::optional<std::uint32_t> section = {}) const {
        return save_with({.markdown = text,
                          .draft_id = id,
                          .expected_revision = at().revision,
                          .section = section});
    }

    drafts::DraftSettings at(std::optional<std::uint32_t> revision = {}) const {
        return must(drafts::load_settings_at(database, id, revision));
    }

    // Declaration order matters: the store is opened in `home` and `db` connects to `database`.
    // Destruction runs backwards, so the connection goes first and the directory last.
    test::TempDir home;
    std::filesystem::path database = must(drafts::open_store(home.path()));
    sqlite::Database db = must(drafts::connect(database));
    std::string id;
};

}  // namespace talvine::mcp
