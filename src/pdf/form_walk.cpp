/*
 * Walks a page's content and the forms nested in it, and fails once a limit is passed.
 * `walk_forms` takes the summary of one stream and calls `walk_form` for each form drawn, which
 * calls back with that form's summary. The byte budget and the summaries last for the whole
 * document, while the operator count and the needs restart in `checked_content`;
 * `check_appearances` adds to them and so has to follow it for the same page.
 */
#include "pdf/form_walk.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/document/errors.hpp"
#include "pdf/content.hpp"

namespace talvine::pdf {
namespace {

constexpr std::size_t kMaxFormDepth = 50;
constexpr std::size_t kMaxPageOperators = 200'000;

/// The form that a name draws: the object of that name in the innermost resources that have one.
std::optional<Form> find_form(const std::vector<Resources>& scopes, const std::string& name) {
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        if (auto form = scope->find_form(name)) return form;
        // An inner object that is not a form still hides an outer form of the same name.
        if (scope->names_object(name)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Result<std::string> FormWalk::checked_content(const Page& page) {
    std::string content = page.decode_content(bytes_left_);
    TRY(charge(content));
    page_operators_ = 0;
    needs_ = {};
    Scopes scopes{page.resources()};
    TRY(walk_forms(summarise(content), scopes, 0));
    return content;
}

FormWalk::Summary FormWalk::summarise(std::string_view content) {
    Summary summary;
    ContentScanner scanner(content);
    while (const auto operation = scanner.next()) {
        // Stopping here leaves the count one above the limit, which is enough for `walk_forms` to
        // refuse the content.
        if (++summary.operator_count > kMaxPageOperators) break;
        summary.shows_text = summary.shows_text || operation->shows_text();
        if (auto font = operation->font_name()) summary.fonts.push_back(std::move(*font));
        if (operation->name != "Do") continue;
        if (auto name = operation->name_operand())
            summary.drawn_objects.push_back(std::move(*name));
    }
    return summary;
}

Result<FormWalk::AnnotationText> FormWalk::check_appearances(const Page& page) {
    Scopes scopes{page.resources()};
    AnnotationText text;
    for (const ShownAnnotation& annotation : page.shown_annotations()) {
        const bool shows_text =
            annotation.appearance && TRY(walk_form(*annotation.appearance, scopes, 1));
        // The loop goes on after the first text, so that the remaining appearances are held to the
        // limits too.
        if (shows_text || annotation.drawn_otherwise) text.shown = true;
    }
    if (!text.shown) return text;
    // What is drawn is what the reader takes for the page's annotations, which may be more.
    for (const Form& appearance : page.annotation_appearances()) {
        if (!TRY(walk_form(appearance, scopes, 1))) text.textless.insert(appearance.id);
    }
    return text;
}

Result<> FormWalk::charge(std::string_view content) {
    if (content.size() > bytes_left_) return fail("archive_limit", "PDF 页面内容流过大");
    bytes_left_ -= content.size();
    return {};
}

Result<bool> FormWalk::walk_forms(const Summary& content, Scopes& scopes, std::size_t depth) {
    if (depth > kMaxFormDepth) return fail("archive_limit", "PDF 表单嵌套过深");
    // Counted at each drawing, not once per form: a form of 60,000 operators drawn four times
    // exceeds the limit.
    page_operators_ += content.operator_count;
    if (page_operators_ > kMaxPageOperators) return fail("archive_limit", "PDF 页面绘图指令过多");
    needs_.fonts.insert(content.fonts.begin(), content.fonts.end());

    bool shows_text = content.shows_text;
    for (const std::string& name : content.drawn_objects) {
        const auto form = find_form(scopes, name);
        if (form && TRY(walk_form(*form, scopes, depth + 1))) shows_text = true;
    }
    return shows_text;
}

Result<bool> FormWalk::walk_form(const Form& form, Scopes& scopes, std::size_t depth) {
    // An id stays in the set while the form's own content is walked, so meeting it again means a
    // cycle. Drawing a form twice in a row is fine, as it is erased in between.
    if (!forms_in_progress_.insert(form.id).second) {
        return fail("archive_limit", "PDF 表单存在循环引用");
    }
    // A form is decoded and charged once per document; later drawings reuse its summary.
    if (!forms_.contains(form.id)) {
        const auto decoded = form.decode_content(bytes_left_);
        if (!decoded) return document::invalid_document("无法读取 PDF 表单内容流");
        TRY(charge(*decoded));
        forms_.emplace(form.id, summarise(*decoded));
    }
    const std::optional<Resources> own = form.resources();
    if (own) scopes.push_back(*own);
    // Kept as a result instead of returned early, so that the scope and the id are removed on
    // failure too.
    const Result<bool> shows_text = walk_forms(forms_.at(form.id), scopes, depth);
    if (own) scopes.pop_back();
    forms_in_progress_.erase(form.id);
    return shows_text;
}

}  // namespace talvine::pdf
