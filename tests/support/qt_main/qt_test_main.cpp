// Runs the tests without a display. Each starts in English and the default light look, with
// reduced motion so that nothing has to wait for an animation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <limits>

#include "desk/l10n/localization.hpp"
#include "desk/theme/theme.hpp"
#include "runner/pending_work.hpp"

namespace {

class FreshInterface : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        using namespace talvine::desk;
        l10n::Localization::instance().setLanguage(l10n::Language::English);
        theme::Theme::instance().setReduceMotion(true);
        theme::Theme::instance().setAppearance({});
        theme::Theme::instance().setTextScale(1);
        // Or a busy machine could turn a click into a long press.
        QApplication::styleHints()->setMousePressAndHoldInterval(std::numeric_limits<int>::max());
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    const QApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshInterface);
    const int status = RUN_ALL_TESTS();
    talvine::runner::finishPendingWork();
    return status;
}
