/*
 * Holds the document, its settings and the engine connection, and judges by an edit revision
 * whether the pages on show are current. Edits go through `edit`, which may raise the revision,
 * starts the delayed save and announces the change; fine edits and TeX packages take the same
 * path. A run carries the revision at which it was requested, for `previewStale` to compare. Work
 * that waits for the engine compares a serial number afterwards and gives up if it has been
 * overtaken.
 */
#include "desk/services/workspace.hpp"

#include <QPointer>

#include "desk/models/json_reading.hpp"
#include "desk/services/workspace_storage.hpp"

namespace talvine::desk {
namespace {

constexpr std::chrono::milliseconds kSaveDelay{400};

}  // namespace

// `options_` is declared first because the other members are built from it;
// `createDefaultSettings` already reads its factory. A given client moves on to `api_`, so
// `options_.api` is null from here on.
Workspace::Workspace(WorkspaceOptions options)
    : options_(std::move(options)),
      api_(options_.api ? std::move(options_.api) : std::make_shared<HandwritingApi>(defaultBase)),
      generation_(options_.timing),
      settings_(createDefaultSettings()) {
    persistTimer_.setSingleShot(true);
    connect(&persistTimer_, &QTimer::timeout, this, [this] { persist(); });
    connect(&generation_, &GenerationViewModel::changed, this, &Workspace::notify);
}

Workspace::~Workspace() {
    dispose();
}

void Workspace::dispose() {
    if (disposed_) return;
    // Makes a `connect` that is still waiting give up.
    ++connectSerial_;
    // Has to come before the flag is set, since `persist` then only waits, and before the images,
    // font and background are dropped, while the draft is still whole.
    persist();
    disposed_ = true;
    // The callback owns a reference to the client, which can therefore outlive this workspace.
    generation_.shutdown([api = api_] { api->close(); });
    images_ = {};
    setFontFile(std::nullopt);
    setBackground(std::nullopt);
}

Settings Workspace::createDefaultSettings() const {
    return options_.settingsFactory ? options_.settingsFactory() : Settings();
}

void Workspace::setFontFile(std::optional<Upload> font) {
    fontFile_ = std::move(font);
    // Moves on with every call, even for an equal font, so that an operation still holding the old
    // number counts as overtaken.
    ++fontSerial_;
    fontRestorePending_ = false;
}

void Workspace::setBackground(std::optional<Upload> background) {
    ++backgroundSerial_;
    // Compared before the move below replaces the old upload. Setting an equal one keeps the flag.
    if (background != background_) backgroundRuled_ = false;
    background_ = std::move(background);
}

void Workspace::notify() {
    if (!disposed_) emit changed();
}

void Workspace::edit(bool inkOnly) {
    if (disposed_) return;
    // Before initialization the revision also tells that the saved draft must not replace this.
    if (!inkOnly || pngBlurActive() || !initialized_) ++editRevision_;
    // An ink-only change may leave the revision as it was, so the export made with the old ink is
    // dropped here.
    if (inkOnly) clearExport();
    // Each edit restarts the timer, so a quick series is saved once, 400 ms after the last.
    persistTimer_.start(kSaveDelay);
    notify();
}

void Workspace::editInk(const InkLook& look) {
    settings_.setInkLook(look);
    edit(/*inkOnly=*/true);
}

// ---- The engine

Task<> Workspace::connect() {
    if (disposed_) co_return;
    // The pointer is tested first, because the workspace may be destroyed during a wait. The
    // serial then shows whether a newer `connect`, another client or `dispose` has taken over.
    // Repeat this check after each wait, before touching a member.
    const auto newest = [self = QPointer(this), serial = ++connectSerial_] {
        return self && self->connectSerial_ == serial;
    };
    setError({});
    const ApiEngineGateway gateway(api_);

    const Outcome<QStringList> fonts = co_await gateway.loadFonts();
    if (!newest()) co_return;
    connected_ = fonts.has_value();
    if (!fonts) {
        setError(fonts.error().message);
        notify();
        co_return;
    }
    fonts_ = *fonts;
    // A chosen font stays if the engine still offers it; otherwise the first one is taken. With an
    // empty list there is no choice, and `canBeSent` then requires an uploaded font.
    if (!settings_.fontOption || !fonts_.contains(*settings_.fontOption)) {
        settings_.fontOption = fonts_.isEmpty() ? std::nullopt : std::optional(fonts_.front());
    }

    const Outcome<EngineInfo> info = co_await gateway.loadInfo();
    if (!newest()) co_return;
    // The fonts alone decide whether the engine counts as connected; without the info only the
    // version stays empty.
    engineVersion_ = info ? info->version : QString();
    if (info) gateway.configure(*info);
    notify();
}

void Workspace::replaceClient(const QString& address) {
    // Goes first, so that a `connect` waiting on the old client does not publish its outcome.
    ++connectSerial_;
    api_->close();
    api_ = std::make_shared<HandwritingApi>(address);
}

Task<> Workspace::setBase(QString address) {
    if (managedBackend() || disposed_ || generation_.running()) co_return;
    if (address.endsWith('/')) address.chop(1);
    replaceClient(address);
    const QPointer self(this);
    // The result is not looked at: the new client is already in place and gets connected even if
    // the address could not be saved.
    co_await write(workspace_keys::kEngineAddress, address);
    if (self) co_await connect();
}

// ---- Generation

bool Workspace::previewStale() const {
    // Pages from revision 4 are stale at revision 5. Without pages nothing is stale.
    return !generation_.pages().isEmpty() && generation_.previewRevision() != editRevision_;
}

bool Workspace::pngBlurActive() const {
    return capabilities().exportBlur && settings_.pngBlur.takesEffect();
}

void Workspace::clearPreview() {
    setPages({});
    setPage(0);
}

bool Workspace::canBeSent(bool pdf) const {
    // Coinciding blur anchors hold back only runs that are not for a PDF, and only with an engine
    // that can blur.
    const bool blurBroken =
        !pdf && capabilities().exportBlur && settings_.pngBlur.anchorsCoincide();
    return !QStringView(text_).trimmed().isEmpty() && settings_.valid() && !blurBroken &&
           (fontFile_ || settings_.fontOption);
}

Task<bool> Workspace::generate(GenerateOptions options) {
    if (!generation_.available()) co_return false;
    if (!canBeSent(options.pdf)) {
        // A live run fails silently, so that input which cannot be sent yet raises no error
        // message.
        if (options.live) co_return false;
        setError("validation");
        notify();
        co_return false;
    }
    // Request and revision are taken together: if a run starts at revision 7 and an edit makes it
    // 8, its pages are stale when they arrive.
    GenerationViewModel::Job job{makeRequest(options), options, editRevision_};
    // The run calls these only while the view model, and so this workspace, is alive.
    if (options.live && !options.acceptSample) {
        job.options.acceptSample = [this, sent = editRevision_] { return editRevision_ == sent; };
    }
    if (!options.samplePage) job.onSubmitted = [this] { return persist(); };
    auto run = generation_.generate(std::move(job), ApiEngineGateway(api_));
    co_return co_await run;
}

GenerationRequest Workspace::makeRequest(const GenerateOptions& options) const {
    const QString text = toQString(prepare::expandImages(utf16View(text_), images_));
    GenerationRequest request;
    Fields& fields = request.fields;
    fields = settings_.form(text, {options.pdf, options.preview, capabilities().exportBlur});
    // A sample and a full preview must draw the same handwriting.
    if (capabilities().previewPage) fields.set("seed", "0");
    if (options.samplePage) {
        // Page indexes start at 0 here and at 1 in the request, so index 2 is sent as "3".
        fields.set("preview_page", QString::number(*options.samplePage + 1));
        fields.set("full_preview", "true");
    } else if (options.preview && !settings_.fullPreview && pngBlurActive() &&
               capabilities().previewPage) {
        // A blurred first page alone would come as a bare PNG, which cannot say that more pages
        // follow; the same page as a list of one can.
        fields.set("preview_page", "1");
        fields.set("full_preview", "true");
    }
    if (fineMode_ && capabilities().fineEdit) addFineEditFields(fields, options.preview);
    if (fontFile_) request.uploads.set("font_file", *fontFile_);
    if (background_) {
        // The photo takes the place of the drawn paper. This has to follow `form`, whose result
        // would otherwise keep these fields.
        for (const char* key : {"width", "height", "paper_pattern"}) {
            fields.remove(key);
        }
        fields.set("background_ruled", backgroundRuled_ ? "true" : "false");
        request.uploads.set("background_image", *background_);
    }
    return request;
}

// ---- Fine editing

void Workspace::addFineEditFields(Fields& fields, bool preview) const {
    fields.set("fine_edit", "true");
    // Adjustments belong to one particular rendering, so the handwriting must come out the same in
    // each run.
    fields.set("seed", "0");
    const FineEdits* edits = fineHistory_.forText(text_);
    if (!edits) return;
    // A plain preview gets its adjustments from the local raster, so the key alone is sent.
    const FineEdits keyOnly{edits->key};
    // For an export or a blurred preview the engine has to apply the adjustments itself, so they
    // are sent in full.
    const FineEdits& sent = !preview || pngBlurActive() ? *edits : keyOnly;
    fields.set("fine_edits", toQString(json::dump(sent.toJson())));
}

FinePagePtr Workspace::currentFinePage() const {
    const InkPagePtr page = generation_.currentInkPage();
    return page ? page->fine : nullptr;
}

std::optional<QString> Workspace::currentFineKey() const {
    const FinePagePtr page = currentFinePage();
    return page ? std::optional(page->key) : std::nullopt;
}

Task<bool> Workspace::enterFineEdit() {
    if (!capabilities().fineEdit || !generation_.available()) co_return false;
    // Nothing to render if the mode is on and the current page already has its glyphs.
    if (fineMode_ && !previewStale() && currentFinePage()) co_return true;
    fineMode_ = true;
    // Raised directly and not through `edit`: the pages become stale, but this schedules no save.
    ++editRevision_;
    auto run = generate({.live = true});
    co_return co_await run;
}

const FineAdjustments& Workspace::fineAdjustments(const FinePage& page) const {
    return fineHistory_.adjustmentsFor(page.key);
}

void Workspace::applyFineEdits(const FinePage& page, std::span<const FineAdjustment> changes) {
    // Without a fine page the key is empty and equals no page's key, so the change is ignored then
    // too.
    if (generation_.running() || previewStale() || currentFineKey() != page.key) return;
    if (fineHistory_.apply(text_, page.key, changes, page.rollbackKey)) edit(/*inkOnly=*/true);
}

bool Workspace::canFineUndo() const {
    return fineHistory_.canStep(text_, currentFineKey(), /*redo=*/false);
}

bool Workspace::canFineRedo() const {
    return fineHistory_.canStep(text_, currentFineKey(), /*redo=*/true);
}

void Workspace::stepFineHistory(bool redo) {
    // `canFineUndo` and `canFineRedo` do not test these two conditions, so a step that they allow
    // can still be ignored here.
    if (generation_.running() || previewStale()) return;
    if (fineHistory_.step(text_, currentFineKey(), redo)) edit(/*inkOnly=*/true);
}

// ---- TeX packages

std::vector<prepare::TexPackage> Workspace::activeTexPackages() const {
    return texPackages_.activePackages();
}

std::vector<prepare::TexPackage> Workspace::allTexPackages() const {
    return texPackages_.allPackages();
}

std::vector<std::string> Workspace::enabledTexPackageIds() const {
    return texPackages_.enabledIds();
}

std::shared_ptr<const prepare::CompiledTexPackages> Workspace::compiledTexPackages() const {
    return texPackages_.compiled();
}

prepare::TexPackageSnapshot Workspace::texPackageSnapshot() const {
    return texPackages_.captureSnapshot();
}

std::string Workspace::exportTexPackagesJson(std::span<const std::string> ids) const {
    return texPackages_.exportJson(ids);
}

prepare::TexDiagnostics Workspace::saveCustomTexPackage(const prepare::TexPackage& package) {
    prepare::TexDiagnostics diagnostics = texPackages_.upsertCustomPackage(package, true);
    // Diagnostics without an error still count as a change to be saved.
    if (!prepare::hasError(diagnostics)) packagesChanged();
    return diagnostics;
}

void Workspace::deleteCustomTexPackage(std::string_view id) {
    if (texPackages_.deleteCustomPackage(id)) packagesChanged();
}

prepare::TexPackageImport Workspace::importTexPackagesJson(std::string_view text) {
    prepare::TexPackageImport imported = texPackages_.importJson(text);
    // An import that brought no package leaves the revision and the saved draft alone.
    if (!imported.packages.empty()) packagesChanged();
    return imported;
}

void Workspace::resetTexPackagesToDefaults() {
    texPackages_.resetToDefaults();
    packagesChanged();
}

void Workspace::setTexPackageEnabled(std::string_view id, bool enabled) {
    if (texPackages_.setEnabled(id, enabled)) packagesChanged();
}

void Workspace::packagesChanged() {
    // Set before `persist`, so that the save started below already finds it. `edit` makes the
    // pages stale but would save only after its delay, hence the direct call.
    packagesDirty_ = true;
    edit();
    persist();
}

}  // namespace talvine::desk
