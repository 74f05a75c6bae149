#pragma once
// Runs a piece of work on a thread with a small stack, so that a test shows
// the program does not nest its states.

#include <functional>
#include <pthread.h>
#include <stdexcept>

namespace velkaro::testing {

inline void runOnSmallStack(const std::function<void()>& work, std::size_t stackBytes = 256 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    struct Job {
        const std::function<void()>* work;
        bool failed = false;
    } job{&work};
    pthread_t thread;
    const auto body = [](void* argument) -> void* {
        auto* j = static_cast<Job*>(argument);
        try {
            (*j->work)();
        } catch (...) {
            j->failed = true;
        }
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, body, &job) != 0)
        throw std::runtime_error("cannot start the small-stack thread");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    if (job.failed)
        throw std::runtime_error("the work on the small stack failed");
}

} // namespace velkaro::testing
