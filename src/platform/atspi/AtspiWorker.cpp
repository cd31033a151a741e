/*
 * Runs jobs one at a time on a private thread with its own GLib loop. Each post queues a job under
 * the mutex and attaches one idle source, and each source takes one job from the front.
 * Destruction empties the queue, ends the loop and joins the thread before freeing the loop and
 * context.
 */
#include "platform/atspi/AtspiWorker.h"

#include <QtGlobal>

#include <glib.h>

#include <exception>

AtspiWorker::AtspiWorker(std::function<void()> setUp, std::function<void()> tearDown)
    : m_setUp(std::move(setUp)),
      m_tearDown(std::move(tearDown)),
      m_context(g_main_context_new()),
      m_loop(g_main_loop_new(m_context, FALSE))
{
    m_thread = std::thread([this] { run(); });
}

AtspiWorker::~AtspiWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    // Quitting from inside the loop matters when the thread has not reached g_main_loop_run() yet:
    // a direct quit would be lost then.
    schedule(&AtspiWorker::quit);
    m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void AtspiWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    schedule(&AtspiWorker::dispatch);
}

void AtspiWorker::schedule(int (*callback)(void *))
{
    // An idle source, never g_main_context_invoke(): that would run a job posted from a job at
    // once, inside it, instead of after the jobs before it.
    GSource *source = g_idle_source_new();
    g_source_set_callback(source, callback, this, nullptr);
    g_source_attach(source, m_context);
    g_source_unref(source);
}

int AtspiWorker::dispatch(void *data)
{
    auto *worker = static_cast<AtspiWorker *>(data);
    std::function<void()> job;
    {
        std::lock_guard lock(worker->m_mutex);
        // Sources outlast their jobs when the destructor clears the queue.
        if (worker->m_jobs.empty())
            return G_SOURCE_REMOVE;
        job = std::move(worker->m_jobs.front());
        worker->m_jobs.pop_front();
    }
    // Nothing may unwind through GLib's frames.
    try {
        // The lock is already released, so a job may itself call post().
        job();
    } catch (const std::exception &error) {
        qWarning("Accessibility job failed: %s", error.what());
    } catch (...) {
        qWarning("Accessibility job failed");
    }
    return G_SOURCE_REMOVE;
}

int AtspiWorker::quit(void *data)
{
    g_main_loop_quit(static_cast<AtspiWorker *>(data)->m_loop);
    return G_SOURCE_REMOVE;
}

void AtspiWorker::run()
{
    // Asynchronous GLib calls started on this thread now deliver their callbacks to this loop.
    g_main_context_push_thread_default(m_context);
    if (m_setUp)
        m_setUp();
    g_main_loop_run(m_loop);
    if (m_tearDown)
        m_tearDown();
    g_main_context_pop_thread_default(m_context);
}
