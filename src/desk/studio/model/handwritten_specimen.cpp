/*
 * Submits one formula to the engine as a job, polls its status, and fetches the preview once the
 * job has completed. Every call runs against its own time limit, and a failure in any of them ends
 * the coroutine through CO_TRY. `active` is asked between steps, so a caller that loses interest
 * waits at most for the call or pause under way.
 */
#include "desk/studio/model/handwritten_specimen.hpp"

#include "desk/services/engine_gateway.hpp"

namespace talvine::desk::studio {
namespace {

// Bounds the number of polls, not the time: at the default 250 ms interval, 40 checks add up to 10
// s of pauses, and the calls themselves come on top.
constexpr int kMostStatusChecks = 40;

GenerationRequest specimenRequest(const Workspace& workspace, const QString& formula) {
    static const Fields kSmallPage{
        {"ink_layers", "false"},    {"transparent_background", "true"},
        {"width", "720"},           {"height", "220"},
        {"top_margin", "36"},       {"bottom_margin", "24"},
        {"left_margin", "44"},      {"right_margin", "44"},
        {"font_size", "70"},        {"line_spacing", "125"},
        {"is_underlined", "false"}, {"isUnderlined", "false"},
        {"full_preview", "false"},
    };
    GenerationRequest request;
    request.fields =
        workspace.settings().form(formula, {.exportBlur = workspace.capabilities().exportBlur});
    request.fields.merge(kSmallPage);
    request.fields.remove("paper_pattern");
    if (workspace.fontFile()) request.uploads.set("font_file", *workspace.fontFile());
    return request;
}

tl::unexpected<Failure> timedOut() {
    return failure(Failure::Kind::Timeout, "Preview timed out");
}

template <class T>
Task<> deliver(Task<T> call, Completion<T> receiver) {
    T answer = co_await call;
    receiver.complete(std::move(answer));
}

/// The call's outcome, unless the limit comes first.
template <class T>
Task<Outcome<T>> within(std::chrono::milliseconds limit, Task<Outcome<T>> call) {
    const Completion<Outcome<T>> first;
    // Context object of the timer. When the call wins, this frame ends and destroys it, so the
    // pending timer no longer fires.
    const QObject waiting;
    QTimer::singleShot(limit, &waiting, [first] { first.complete(timedOut()); });
    // Deliberately not awaited: waiting here for the call to finish would leave the limit without
    // effect.
    deliver(std::move(call), first);
    co_return co_await first.take();
}

}  // namespace

Task<Outcome<std::optional<QByteArray>>> renderHandwrittenSpecimen(const Workspace& workspace,
                                                                   QString formula,
                                                                   std::function<bool()> active,
                                                                   SpecimenTiming timing) {
    const ApiEngineGateway engine(workspace.api());
    const GenerationRequest request = specimenRequest(workspace, formula);
    CO_TRY(const QString id, co_await within(timing.callLimit, engine.submit(request)));

    for (int check = 0; check < kMostStatusChecks && active(); ++check) {
        CO_TRY(const EngineTask task, co_await within(timing.callLimit, engine.status(id)));
        // Interest may have ended during the status call; this spares the preview call.
        if (!active()) break;
        if (task.phase == TaskPhase::completed) {
            CO_TRY(PreviewPackets pages, co_await within(timing.callLimit, engine.preview(id)));
            if (pages.packets.isEmpty()) co_return failure(Failure::Kind::Engine, "Empty preview");
            co_return pages.packets.takeFirst();
        }
        // Completion was handled above, so a terminal phase here has no preview to fetch.
        if (isTerminal(task.phase)) {
            co_return failure(Failure::Kind::Engine, task.message.value_or(wireName(task.phase)));
        }
        co_await delay(timing.pollInterval);
    }
    // Still active means that the checks ran out. Otherwise the caller withdrew, which counts as a
    // success without a value.
    if (active()) co_return timedOut();
    co_return std::nullopt;
}

}  // namespace talvine::desk::studio
