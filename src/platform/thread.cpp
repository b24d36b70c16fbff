/*
 * Starts one pthread with the given stack size and joins it before returning, so the caller blocks
 * while the body runs.
 */
#include "platform/thread.hpp"

#include <pthread.h>

namespace talvine::platform {

OsResult<> run_on_thread(const char* name, std::size_t stack_bytes, std::function<void()> body) {
    const auto start = [](void* function) -> void* {
        (*static_cast<std::function<void()>*>(function))();
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread{};
    int error = pthread_attr_setstacksize(&attributes, stack_bytes);
    // Passing the parameter's address is enough, because the join below outlasts the thread's use
    // of it.
    if (error == 0) error = pthread_create(&thread, &attributes, start, &body);
    pthread_attr_destroy(&attributes);
    if (error != 0) return fail(OsError{error});

    pthread_setname_np(thread, name);
    pthread_join(thread, nullptr);
    return {};
}

}  // namespace talvine::platform
