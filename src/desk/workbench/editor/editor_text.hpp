#pragma once

#include <QObject>
#include <optional>

#include "desk/models/ink_page.hpp"
#include "desk/view_models/editor_preparation.hpp"
#include "prepare/markdown/editor_literal_text.hpp"

namespace talvine::desk {

class ManuscriptTextField;
class Workspace;

/// Keeps two forms of the text in step: the visible one in the manuscript field, and the
/// workspace's prepared source, in which protected code stands between invisible markers.
class EditorText : public QObject {
    Q_OBJECT

public:
    /// In UTF-16 units of the visible text.
    struct Range {
        int start = 0;
        int end = 0;
    };

    explicit EditorText(Workspace& workspace);

    /// Made here, and owned by the editor panel, which adopts it.
    ManuscriptTextField* field() const { return field_; }
    EditorPreparation& preparation() { return preparation_; }
    const EditorPreparation& preparation() const { return preparation_; }

    const QString& visibleText() const;
    bool isBlank() const { return QStringView(visibleText()).trimmed().isEmpty(); }
    bool composing() const;
    Range selection() const;

    /// The selection in offsets of the source, for the preview to mark.
    const std::optional<SourceRange>& sourceSelection() const { return sourceSelection_; }
    void clearSourceSelection() { publishSelection(std::nullopt); }

    /// Puts `text` in place of a range, by default the selection, and focuses the field.
    void insert(const QString& text, std::optional<Range> at = {});
    /// Puts `text` in place of a range and leaves the caret before it.
    void rewrite(Range range, const QString& text);
    /// Makes `source` the workspace's text and shows it.
    void replace(const QString& source, bool keepPreparation = false);
    /// The source form of a visible text.
    QString encodeEditorText(const QString& visible) const;

    /// Undoes or redoes the last preparation as a whole, or else one step of the field's history.
    void stepHistory(bool redo);

    /// Carries the visible text into the workspace, without recording an edit.
    void syncEditorText(bool collapseIllustrations = false);
    /// Shows the workspace's text if something other than the editor has replaced it.
    void followWorkspace();

signals:
    void composingChanged();
    void sourceSelectionChanged();
    void preparationFailed();

private:
    void userEdited();
    void recordEdit();
    void showPreparedDraft(const QString& source);
    bool showsProjection() const;
    void rememberEditorSelection();
    void publishSelection(std::optional<SourceRange> selection);

    Workspace& workspace_;
    prepare::EditorLiteralText editorProjection_;
    /// Whether the source last shown held protected code, so that edits must be encoded again.
    bool hasCode_;
    ManuscriptTextField* field_;
    EditorPreparation preparation_;
    std::optional<SourceRange> sourceSelection_;
};

}  // namespace talvine::desk
