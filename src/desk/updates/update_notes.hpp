#pragma once

#include <QStringList>

namespace talvine::desk {

/// The first five distinct bullets of a release's Markdown, as short plain lines. The sections on
/// downloading and installing, and all that follows them, are left out.
QStringList summarizeReleaseNotes(const QString& body);

}  // namespace talvine::desk
