/*
 * Lays out one package as a card and ties its switch and buttons to the actions that it is given.
 * The content is fixed at construction; afterwards showEnabled alone changes the card, namely its
 * box and its switch.
 */
#include "desk/studio/manager/package_card.hpp"

#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr qsizetype kMostCommandBadges = 5;
constexpr double kSpecimenSize = 16;

// A package "demo" of version 1.0 without an author gives "demo · v1.0"; an author adds a third
// part.
QString provenance(const prepare::TexPackage& package) {
    std::string line = package.id + " · v" + package.version;
    if (!package.author.empty()) line += " · " + package.author;
    return toQString(line);
}

// Eight commands give five badges and a "+3"; exactly five give no count.
Layout commandBadges(const QStringList& commands) {
    const Layout badges = wrap(spacing(6));
    for (const QString& command : commands.mid(0, kMostCommandBadges)) {
        badges.add(codeBadge(command));
    }
    if (commands.size() > kMostCommandBadges) {
        badges.add(badge(Text("+%1").arg(commands.size() - kMostCommandBadges)));
    }
    return badges;
}

// A built-in package offers a copy instead of editing and has no delete button. Both labels run
// the same edit action, so its receiver must tell the two cases apart by the package.
Layout cardButtons(const prepare::TexPackage& package, const PackageCard::Actions& actions) {
    const QString id = toQString(package.id);
    Button* edit = package.builtIn ? actionButton({"Create a copy", "基于此创建副本"},
                                                  Icon::ContentCopy, actions.edit)
                                   : actionButton({"Edit", "编辑"}, Icon::Edit, actions.edit);
    return wrap(actionButton({"Try in playground", "在演练场试用"}, Icon::Science, actions.tryOut)
                    ->id("tex-try-" + id),
                edit->id("tex-edit-" + id),
                actionButton({"Export", "导出"}, Icon::IosShare, actions.exportFile)
                    ->id("tex-export-" + id),
                package.builtIn ? nullptr : deleteButton(actions.remove)->id("tex-delete-" + id));
}

}  // namespace

// The switch gets no state here. The list calls showEnabled once the card exists.
PackageCard::PackageCard(const prepare::TexPackage& package, const Actions& actions)
    : Surface(studioCardStyle()),
      switch_(toggleSwitch()
                  ->id("tex-enable-" + toQString(package.id))
                  ->spokenName(toQString(package.name))
                  ->onToggle(actions.setEnabled)) {
    id(toQString(package.id));
    const Layout title =
        row(spacing(8), flexible(label(displayPackageName(package), kHeadingStyle)),
            badge(package.builtIn ? Text{"Built-in", "内置"} : Text{"Custom", "自定义"}));
    Label* description =
        package.description.empty() ? nullptr : label(toQString(package.description))->maxLines(2);
    column(padding(14, 10), spacing(8),
           column(row(spacing(8), expanded(title), switch_), note(provenance(package))),
           description, packageSpecimen(&package, kSpecimenSize),
           commandBadges(packageCommands(package)), note(ruleCountsText(package)),
           cardButtons(package, actions))
        .attachTo(this);
}

void PackageCard::showEnabled(bool enabled) {
    // Starts from the plain style each time, so a disabled card loses the tint and the border
    // without any step to undo them.
    BoxStyle style = studioCardStyle();
    if (enabled) {
        style.fill = [](const ColorScheme& scheme) {
            return theme::lerp(scheme.surfaceContainerLow, scheme.secondary, 0.06);
        };
        style.border = theme::faded(&ColorScheme::secondary, 0.6);
    }
    setBox(style);
    switch_->setOn(enabled);
}

}  // namespace talvine::desk::studio
