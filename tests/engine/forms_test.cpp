/*
 * Checks how request bodies become an UploadForm and how form fields become Parameters. The upload
 * tests build bodies with part() and send them through read(), which cuts a body where a
 * connection would stop before the parser sees it. The settings tests leave HTTP out and hand
 * FormFields straight to parse_form_settings. Refusals are compared through outcome() as "code:
 * message", so the tables pin the wording too.
 */
#include <gmock/gmock.h>

#include "engine/forms/form_settings.hpp"
#include "engine/forms/upload_form.hpp"
#include "support/results.hpp"

namespace talvine::engine {
namespace {

using test::must;
using test::outcome;

constexpr const char* kMultipart = R"(Multipart/Form-Data; charset=utf-8; boundary="b")";
constexpr const char* kUrlEncoded = "application/x-www-form-urlencoded;charset=utf-8";
// The limit holds for text fields as well as files: a field of 2000 bytes is read, one of 2001
// refused.
constexpr std::size_t kMaxPart = 2000;

Result<UploadForm> read(std::string content_type, const std::string& body) {
    Config config;
    config.limits.max_file_bytes = kMaxPart;
    // What the connection reads for the form, which its content type may not want at all.
    http::Request request{.headers = {{"content-type", content_type}}};
    const std::uint64_t limit = upload_body_limit(request, config);
    using End = http::Body::End;
    // substr stops at the body's end, so a short body passes whole. One of exactly the limit is
    // still Complete; a longer one keeps its first bytes, in which the parser can meet an earlier
    // fault than the cut.
    request.body = {body.substr(0, limit), body.size() > limit ? End::OverLimit : End::Complete};
    return read_upload_form(request, config);
}

// The last line break belongs to the boundary that follows, not to the content, so parts can be
// joined as they are.
std::string part(const std::string& parameters, const std::string& content = "") {
    return "--b\r\nContent-Disposition: form-data; " + parameters + "\r\n\r\n" + content + "\r\n";
}

std::string numbered_parts(int count) {
    std::string parts;
    for (int number = 0; number < count; ++number) {
        parts += part("name=" + std::to_string(number));
    }
    return parts;
}

TEST(UploadForm, OnlyAFileNameMakesAPartAFile) {
    // The first part is called font_file but has no file name, so it is a field; its line --a
    // stays in the value because the boundary is b.
    const UploadForm form =
        must(read(kMultipart, "preamble\r\n" + part(R"(name="font_file")", "墨\r\n--a\r\n") +
                                  part(R"(filename="a; name=\"b\".txt"; NAME=text)", "\xff\xfe") +
                                  part(R"(filename="")") + "--b--\r\nepilogue"));
    EXPECT_EQ(form.fields, (FormFields{{"font_file", "墨\r\n--a\r\n"}}));
    EXPECT_EQ(form.files.at("text").file_name, R"(a; name="b".txt)");
    EXPECT_EQ(form.files.at("text").bytes, (Bytes{0xff, 0xfe}));
    // An empty file name still makes a file, and a part without a name goes under the empty key.
    EXPECT_EQ(form.files.at("").file_name, "");
}

TEST(UploadForm, MultipartFaultsAreMetInTheOrderSent) {
    const std::string full(kMaxPart, 'x');
    // Three parts of 2049 bytes, 6147 in all: each is within the part limit, but together they
    // pass the body's.
    const std::string excess = part("name=x", full) + part("name=y", full) + part("name=z", full);
    // Of two faults the earlier is named: a field of 2001 bytes before the excess is refused for
    // its own size, although the body is cut as well.
    const std::pair<std::string, const char*> cases[] = {
        {numbered_parts(64) + "--b--", "ok"},
        {numbered_parts(65) + "--b--", "upload_limit: 表单字段过多"},
        {part("name=a", full) + "--b--", "ok"},
        {part("name=a", full + "x") + excess + "--b--", "upload_limit: 上传文件过大"},
        {excess + "--b--",
         "invalid_upload: Failed to read the request body: length limit exceeded"},
        {part("name=a") + part("name=a; filename=a") + "--b--", "invalid_upload: 表单字段重复"},
        {part("name=a", "\xff\xfe") + "--b--", "invalid_upload: 表单必须使用 UTF-8"},
        {part("name=a"), "invalid_upload: Incomplete multipart body"},
        {"", "invalid_upload: Incomplete multipart body"},
        {"--b\r\nno header\r\n\r\n\r\n--b--", "invalid_upload: Malformed multipart header"},
        {"--bx\r\n\r\n\r\n--b--", "invalid_upload: Malformed multipart boundary"},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(outcome(read(kMultipart, body)), expected) << body.substr(0, 80);
    }
}

TEST(UploadForm, UrlEncodedPairsMergeAndNeverFailOnTheirText) {
    // The later a wins, and the empty pair is skipped. A pair splits at its first = only, so
    // 2+%2B%3d= becomes "2 +==". The byte %ff is not UTF-8 and turns into U+FFFD, while the broken
    // escapes %zz and %4 stay as written.
    EXPECT_EQ(must(read(kUrlEncoded, "a=1&&a=2+%2B%3d=&b&%E5%A2%A8=%ff%zz%4")).fields,
              (FormFields{{"a", "2 +=="}, {"b", ""}, {"墨", "\uFFFD%zz%4"}}));
    std::string names;
    for (int number = 0; number < 64; ++number) {
        names += std::to_string(number) + "&";
    }
    // These 128 pairs carry 64 names, and the limit counts names: a repeat is free, a 65th name is
    // not.
    EXPECT_EQ(outcome(read(kUrlEncoded, names + names)), "ok");
    EXPECT_EQ(outcome(read(kUrlEncoded, names + "more")), "upload_limit: 表单字段过多");
    for (const char* type : {"application/x-www-form-urlencoded ;", "multipart/form-data", ""}) {
        EXPECT_EQ(outcome(read(type, "a=1")),
                  "invalid_upload: Invalid `boundary` for `multipart/form-data` request");
    }
}

TEST(FormSettings, FieldsReachTheirSettings) {
    // A name in other letter case is ignored, and bad text in fine_edits is no fault while
    // fine_edit is not sent.
    EXPECT_EQ(must(parse_form_settings({{"Font_Size", "x"}, {"fine_edits", "x"}})), Parameters{});

    Parameters expected;
    expected.font_size = 36;
    expected.seed = UINT64_MAX;
    expected.underlined = expected.english_spacing = expected.latin_digits = true;
    // The form sends ink_layers as "false" beside fine_edit as "true", and both come out on.
    expected.fine_edit = expected.ink_layers = true;
    expected.latin_font = LatinFont::indie_flower;
    expected.ink_thickness = -0.3;
    expected.camera.camera_iso = 200;
    expected.preview_page = 2;
    expected.export_blur = UniformBlur{0.5};
    expected.width = 7;
    expected.fill = {10, 10, 10, 255};
    EXPECT_EQ(must(parse_form_settings({{"font_size", "3.6e1"},
                                        {"seed", "18446744073709551615"},
                                        {"isUnderlined", "TRUE"},
                                        {"enableEnglishSpacing", "true"},
                                        {"digit_font", "latin"},
                                        {"fine_edit", "true"},
                                        {"ink_layers", "false"},
                                        {"latin_font_option", "indie_flower"},
                                        {"ink_thickness", "-.3"},
                                        {"camera_iso", "200"},
                                        {"preview_page", "2"},
                                        {"export_blur_px", "0.5"},
                                        {"width", "+007"},
                                        {"fill", "10"}})),
              expected);
    EXPECT_THAT(must(parse_form_settings({{"fill", "([1, 2 ,3,4])"}})).fill,
                testing::ElementsAre(1, 2, 3, 4));
}

TEST(FormSettings, FirstBadValueNamesTheRefusal) {
    // Where two fields are bad, the order of the checks decides: digit_font comes before
    // latin_font_scale, and that before monospaced. An ink_opacity of 256 is refused under its own
    // name, but 101 as ink_effects.
    const std::pair<FormFields, std::string> cases[] = {
        {{{"font_size", " 36"}, {"fill", ""}}, "font_size"},
        {{{"line_spacing", "0x10"}}, "line_spacing"},
        {{{"seed", "-1"}}, "seed"},
        {{{"isUnderlined", "1"}}, "isUnderlined"},
        {{{"paper_pattern", "none"}}, "paper_pattern"},
        {{{"camera_make", ""}, {"layout_style", "Homework"}}, "camera_make"},
        {{{"latin_font_scale", "49"}, {"digit_font", ""}}, "digit_font"},
        {{{"latin_font_scale", "151"}, {"monospaced", ""}}, "latin_font_scale"},
        {{{"preview_page", "0"}}, "preview_page"},
        {{{"preview_page", "1"}, {"pdf_save", "true"}}, "preview_page"},
        {{{"export_blur_gradient", "{}"}}, "export_blur_gradient"},
        {{{"export_blur_px", "2.5"}},
         "export_blur_px must be a Gaussian sigma from 0 to 2 original image pixels."},
        {{{"fine_edit", "true"}, {"fine_edits", R"({"key":"short","glyphs":[]})"}}, "fine_edits"},
        {{{"ink_opacity", "256"}}, "ink_opacity"},
        {{{"ink_opacity", "101"}, {"width", ""}}, "ink_effects"},
        {{{"ink_thickness", "0.25"}}, "ink_effects"},
        {{{"ink_softness", "-0.1"}}, "ink_effects"},
        {{{"ink_softness", "nan"}}, "ink_effects"},
        {{{"fill", "1,2"}}, "fill"},
        {{{"fill", "1,2,3,"}}, "fill"},
        {{{"fill", "1,2,3,4,5"}}, "fill"},
        {{{"fill", " (1,2,3)"}}, "fill"},
        {{{"fill", "()"}}, "fill"},
    };
    for (const auto& [fields, message] : cases) {
        EXPECT_EQ(outcome(parse_form_settings(fields)), "invalid_parameter: " + message);
    }
}

}  // namespace
}  // namespace talvine::engine
