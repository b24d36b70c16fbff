/*
 * Asks the engine for its font catalog, one page for each call, and for the contents of a single
 * font. Both are JSON posts. To read on, a caller repeats the query with the offset that the last
 * page returned.
 */
#include "desk/services/local_fonts.hpp"

#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

// The engine names the next offset, so nothing here counts in steps of 30.
constexpr int kPageSize = 30;

json::Ordered toJson(const LocalFontQuery& query) {
    return {{"source", query.source == LocalFontSource::System ? "system" : "user"},
            {"query", query.query.toStdString()},
            {"offset", query.offset},
            {"limit", kPageSize},
            {"refresh", query.refresh}};
}

Outcome<LocalFontPage> parsePage(const QByteArray& body) {
    const json::Ordered reply = TRY(parseJsonObject(textView(body)));
    const json::Ordered& fonts = firstMember(reply, {"fonts"});
    if (!fonts.is_array()) return typeError("fonts", "a list");

    LocalFontPage page;
    for (const json::Ordered& font : fonts) {
        // One entry without its filename, id or name fails the whole page, so a caller never gets
        // a shortened list.
        LocalFontEntry& entry = page.fonts.emplace_back();
        entry.filename = TRY(requiredText(font, "filename"));
        entry.id = TRY(requiredText(font, "id"));
        entry.name = TRY(requiredText(font, "name"));
    }
    page.directory = TRY(optionalText(reply, {"user_dir"}));
    // Null ends the list; another value must be an integer, or the page fails.
    if (!firstMember(reply, {"next_offset"}).is_null()) {
        page.nextOffset = TRY(requiredInteger(reply, "next_offset"));
    }
    return page;
}

}  // namespace

Task<Outcome<LocalFontPage>> listLocalFonts(std::shared_ptr<HandwritingApi> api,
                                            LocalFontQuery query) {
    const json::Ordered body = toJson(query);
    CO_TRY(const HttpResponse reply, co_await api->postJson("/api/local_fonts", body));
    co_return parsePage(reply.body);
}

Task<Outcome<Upload>> readLocalFont(std::shared_ptr<HandwritingApi> api, LocalFontEntry entry) {
    json::Ordered body;
    body["id"] = entry.id.toStdString();
    CO_TRY(const HttpResponse reply, co_await api->postJson("/api/local_fonts/read", body));
    // This reply is the font itself, not JSON. The engine finds it by id; the filename just names
    // the upload.
    co_return Upload(entry.filename, reply.body);
}

}  // namespace talvine::desk
