#pragma once

#include "mcp/drafts/observations.hpp"
#include "mcp/store/store_fixture.hpp"
#include "platform/random.hpp"

namespace talvine::mcp {

/// Reviews and exports of the current draft, entered without rendering anything.
class DeliveryTest : public StoreTest {
protected:
    /// Files a review of the head revision, whose digest is simply `pixels`, and returns its ID.
    std::string review(const std::string& pixels) {
        return must(
            observations::file_review(db, {.draft_id = id,
                                           .revision = at().revision,
                                           .section = 1,
                                           .page = 1,
                                           .algorithm = "test",
                                           .pixel_sha256 = pixels,
                                           .evidence = json::Value::object()}))["review_id"];
    }

    /// Registers an export of the head revision, and returns its ID.
    std::string register_export(bool published = true) {
        const std::string export_id = platform::random_uuid().hyphenated();
        must(db.execute("INSERT INTO export_files VALUES(?,?,?,'pdf','','',?)",
                        {export_id, id, at().revision, published}));
        return export_id;
    }

    int count_rows(const std::string& table) {
        return must(db.query_one<int>("SELECT count(*) FROM " + table));
    }
};

}  // namespace talvine::mcp
