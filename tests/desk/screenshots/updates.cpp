/*
 * Shows the update card, the prompt and the progress dialog on top of a fake update source. Offer
 * bundles that source with a controller that has already looked for a release. The scenes set the
 * fake to fail or stall before they start an update, so that the state to photograph holds still.
 */
#include "desk/screenshots/scene.hpp"
#include "desk/updates/app_update_card.hpp"
#include "desk/updates/app_update_dialog.hpp"
#include "support/desk/fake_host.hpp"
#include "support/desk/updates/fake_updates.hpp"
#include "support/desk/waiting.hpp"

using namespace talvine;
using namespace talvine::desk;

namespace {

/// A controller that has found a release.
struct Offer {
    // Members are initialized before this body runs, so the controller exists by now.
    Offer() { test::finish(updates->initialize()); }

    // Must stay declared before updates, whose initializer calls it.
    std::shared_ptr<test::FakeUpdates> fake = std::make_shared<test::FakeUpdates>();
    std::unique_ptr<UpdateController> updates =
        fake->controller(std::make_shared<test::MemoryPreferenceStore>());
};

}  // namespace

SCENE(update_card) {
    auto& offer = scene.keep<Offer>();
    // Set before the update starts, so that preparing it ends with this problem and the card has
    // it to show.
    offer.fake->preparationProblem = UpdateProblem::anotherInstance;
    test::finish(offer.updates->updateAndRestart([] { return true; }, {}));
    auto* card = new AppUpdateCard(*offer.updates, AppUpdateCard::Form::Full, {});
    scene.window.present(kit::scrolling(kit::column(kit::padding(24), card)));
    scene.window.click(Text{"Release notes", "更新说明"}.str());
}

SCENE(update_prompt) {
    showAppUpdateDialog(&scene.window, scene.keep<Offer>().updates.get());
}

SCENE(update_progress) {
    auto& offer = scene.keep<Offer>();
    // The download never gets past this step, which keeps the progress dialog open for the
    // picture.
    offer.fake->stalledStep = "download";
    showAppUpdateProgress(&scene.window, offer.updates.get(),
                          [&offer] { offer.updates->download(); });
    test::waitUntil([&] { return scene.window.shows("update-progress"); });
}
