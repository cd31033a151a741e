#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

/// The one thread on which the accessibility bus is read. It runs a GLib main loop on a context
/// of its own, never the default one that the main thread's event loop runs; jobs run there one
/// after another in the order given.
class AtspiWorker
{
public:
    /// `setUp` runs first on the new thread, `tearDown` last.
    AtspiWorker(std::function<void()> setUp, std::function<void()> tearDown);
    /// Drops the jobs still queued, waits for the one that runs, then ends the thread.
    ~AtspiWorker();
    AtspiWorker(const AtspiWorker &) = delete;
    AtspiWorker &operator=(const AtspiWorker &) = delete;

    bool isCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    void post(std::function<void()> job);

private:
    static int dispatch(void *worker);
    static int quit(void *worker);
    void run();
    void schedule(int (*callback)(void *));

    std::function<void()> m_setUp;
    std::function<void()> m_tearDown;
    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
