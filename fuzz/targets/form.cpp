// A generation form, from the bytes of its body to pages with its settings. The first line is the
// content type; the rest is the body.

#include "base/strings.hpp"
#include "engine/forms/form_settings.hpp"
#include "rendering.hpp"
#include "support/render/sample_job.hpp"

using namespace talvine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto message = split_once(as_text({data, size}), "\n");
    if (!message) return 0;
    const engine::http::Request request{.headers = {{"content-type", std::string(message->first)}},
                                        .body = {std::string(message->second)}};

    auto form = engine::read_upload_form(request, {.limits = fuzz::kLimits});
    if (!form) return 0;
    const auto params = engine::parse_form_settings(form->fields);
    if (!params) return 0;

    render::RenderJob job = test::sample_job(form->fields["text"], *params);
    if (const auto file = form->files.find("background_image"); file != form->files.end())
        job.background = file->second.bytes;
    fuzz::render_and_discard(std::move(job));
    return 0;
}
