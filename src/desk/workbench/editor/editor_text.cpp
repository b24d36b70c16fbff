/*
 * Keeps the text field and the workspace in step. The field shows the visible text, the workspace
 * holds the prepared source, and editorProjection_ links the two. Edits in the field reach the
 * workspace through syncEditorText(), and sources set from elsewhere reach the field through
 * showPreparedDraft(). Undo and Redo ask preparation_ first and fall back on the field's own
 * history. Selections are translated into source offsets and announced when they change.
 */
#include "desk/workbench/editor/editor_text.hpp"

#include "desk/models/convert.hpp"
#include "desk/services/workspace.hpp"
#include "desk/workbench/editor/manuscript_text_field.hpp"

namespace talvine::desk {

using prepare::EditorLiteralText;

// hasCode_ and the field are built from editorProjection_, so that member must be declared before
// them: members are initialised in the order of their declaration.
EditorText::EditorText(Workspace& workspace)
    : workspace_(workspace),
      editorProjection_(workspace.text().toStdU16String()),
      hasCode_(editorProjection_.hasCode()),
      field_(new ManuscriptTextField(toQString(editorProjection_.text()))),
      preparation_({.readText = [this] { return workspace_.text(); },
                    .applyText = [this](const QString& text) { replace(text, true); },
                    .reportFailure = [this] { emit preparationFailed(); }}) {
    connect(field_, &ManuscriptTextField::edited, this, &EditorText::userEdited);
    connect(field_, &ManuscriptTextField::historyRequested, this, &EditorText::stepHistory);
    connect(field_, &ManuscriptTextField::composingChanged, this, &EditorText::composingChanged);
    connect(field_, &QTextEdit::selectionChanged, this, &EditorText::rememberEditorSelection);
}

const QString& EditorText::visibleText() const {
    return field_->text();
}

bool EditorText::composing() const {
    return field_->composing();
}

EditorText::Range EditorText::selection() const {
    const QTextCursor cursor = field_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

QString EditorText::encodeEditorText(const QString& visible) const {
    return hasCode_ ? toQString(EditorLiteralText::encode(visible.toStdU16String())) : visible;
}

// ---- From the field to the workspace

void EditorText::userEdited() {
    // Once the user has typed, the last preparation can no longer be undone as one step, and
    // stepHistory() turns to the field's history.
    preparation_.forgetFormatting();
    syncEditorText(/*collapseIllustrations=*/true);
    workspace_.edit();
}

void EditorText::syncEditorText(bool collapseIllustrations) {
    if (showsProjection()) return;
    const std::u16string_view shown = utf16View(visibleText());
    std::u16string text = collapseIllustrations
                              ? prepare::collapseImages(shown, workspace_.images())
                              : std::u16string(shown);
    const bool collapsed = text != shown;
    // With code in the draft the visible text has to be encoded again. Otherwise it is taken as
    // the source as it stands.
    editorProjection_ = hasCode_ ? EditorLiteralText::fromVisible(std::move(text))
                                 : EditorLiteralText(std::move(text));
    workspace_.setText(toQString(editorProjection_.prepared()));
    if (collapsed) {
        // Takes the paste back first, or Undo would bring it back only to have it collapsed again.
        field_->stepHistoryQuietly(/*redo=*/false);
        showPreparedDraft(workspace_.text());
    } else {
        rememberEditorSelection();
    }
}

void EditorText::recordEdit() {
    syncEditorText();
    workspace_.edit();
}

void EditorText::insert(const QString& text, std::optional<Range> at) {
    const Range range = at.value_or(selection());
    // The field changes first, because recordEdit() reads the new text back from it.
    field_->replaceRange(range.start, range.end, text);
    recordEdit();
    field_->setFocus();
}

void EditorText::rewrite(Range range, const QString& text) {
    field_->replaceRange(range.start, range.end, text);
    field_->moveCaretTo(range.start);
    recordEdit();
}

// ---- From the workspace to the field

void EditorText::showPreparedDraft(const QString& source) {
    // The projection is replaced before the field, so that a slot set off by the field's change
    // compares it with the new draft and not the old one.
    editorProjection_ = EditorLiteralText(source.toStdU16String());
    hasCode_ = editorProjection_.hasCode();
    field_->replaceAll(toQString(editorProjection_.text()));
}

void EditorText::replace(const QString& source, bool keepPreparation) {
    if (!keepPreparation) preparation_.forgetFormatting();
    workspace_.setText(source);
    showPreparedDraft(source);
    workspace_.edit();
}

void EditorText::followWorkspace() {
    // Text that came from the field is already in the projection. Showing it again would replace
    // the field's content for nothing and drop the last preparation.
    if (editorProjection_.prepared() == utf16View(workspace_.text())) return;
    showPreparedDraft(workspace_.text());
    preparation_.stop();
    preparation_.forgetFormatting();
}

void EditorText::stepHistory(bool redo) {
    if (field_->isReadOnly()) return;
    const QString& current = workspace_.text();
    const std::optional<QString> source =
        redo ? preparation_.redoText(current) : preparation_.undoText(current);
    if (!source) return redo ? field_->redo() : field_->undo();
    // The field's history moves along, so that the next Undo goes on from before the preparation.
    field_->stepHistoryQuietly(redo);
    replace(*source, /*keepPreparation=*/true);
}

// ---- The selection

bool EditorText::showsProjection() const {
    return editorProjection_.text() == utf16View(visibleText());
}

void EditorText::rememberEditorSelection() {
    const auto [start, end] = selection();
    // Offsets in the field mean something to the projection only while both hold the same text, so
    // in between there is no source selection.
    if (start == end || !showsProjection()) return clearSourceSelection();
    const auto inSource = [this](int offset, bool selectionEnd) {
        return static_cast<std::int64_t>(
            editorProjection_.sourceOffset(static_cast<std::size_t>(offset), selectionEnd));
    };
    // The two ends are mapped with different flags, as a visible offset can need another source
    // offset as an end than as a start. A range that comes out empty is published as none.
    const SourceRange mapped{inSource(start, false), inSource(end, true)};
    publishSelection(mapped.start < mapped.end ? std::optional(mapped) : std::nullopt);
}

void EditorText::publishSelection(std::optional<SourceRange> selection) {
    // The exchange stores the new selection and returns the old one, so the signal is sent only on
    // a real change.
    if (std::exchange(sourceSelection_, selection) != selection) emit sourceSelectionChanged();
}

}  // namespace talvine::desk
