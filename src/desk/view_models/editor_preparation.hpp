#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desk/services/text_preparation.hpp"

namespace talvine::desk {

/// "Prepare text" for the editor: one job at a time, whose result is applied only if the editor
/// still shows what it started from. It remembers the last source and result for Undo and Redo.
class EditorPreparation : public QObject {
    Q_OBJECT

public:
    struct Editor {
        std::function<QString()> readText;
        std::function<void(const QString&)> applyText;
        std::function<void()> reportFailure;
    };

    explicit EditorPreparation(Editor editor) : editor_(std::move(editor)) {}
    /// Cancels a running job.
    ~EditorPreparation() override;

    bool running() const { return job_.has_value(); }
    bool stopping() const { return stopping_; }
    /// The mode of the last run.
    prepare::TableMode tableMode() const { return tableMode_; }

    /// Prepares the editor's text; if that is itself the last result, its source again.
    Task<> run(prepare::TableMode mode, bool english, std::vector<prepare::TexPackage> packages);
    Task<> stop();

    /// The source, while `current` is the last result; and the other way round.
    std::optional<QString> undoText(const QString& current) const;
    std::optional<QString> redoText(const QString& current) const;
    void forgetFormatting() { last_.reset(); }

signals:
    /// `running` or `stopping` has changed.
    void changed();

private:
    struct Preparation {
        QString source;
        QString prepared;
        prepare::TableMode mode;
        std::string packagesKey;
    };

    void accept(const Preparation& done, const QString& shown);

    Editor editor_;
    prepare::TableMode tableMode_ = prepare::TableMode::Latex;
    std::optional<TextPreparationJob> job_;
    bool stopping_ = false;
    std::optional<Preparation> last_;
};

}  // namespace talvine::desk
