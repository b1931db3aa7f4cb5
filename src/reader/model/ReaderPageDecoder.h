#pragma once

#include "service/PageImages.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ludora {

// Decodes the reader's pages on a pool of its own, most wanted first: a jump
// to a far page does not wait behind the pictures prefetched for the old one.
// A request that is no longer wanted is dropped before it starts and between
// its steps (decode, trim, look); the same picture asked twice while on its
// way is decoded once. Results go into PageImages' memory cache, so views
// find them as any other decoded picture.
class ReaderPageDecoder final : public QObject {
    Q_OBJECT
public:
    enum class Priority { Visible = 0, Next = 1, Previous = 2, Prefetch = 3 };

    struct Request {
        QString file;
        int width = 0;
        int look = 0;
        bool trim = false;
    };

    struct Outcome {
        std::optional<PageImages::Result> result;
        bool dropped = false; // nobody wanted it any more: neither decoded nor failed
    };

    // Asked on the GUI thread whenever the reader moves; false drops a request.
    using Wanted = std::function<bool()>;

    explicit ReaderPageDecoder(QObject* parent = nullptr, int threads = 2);
    ~ReaderPageDecoder() override;

    class Awaiter;
    // co_await decode(...) -> Outcome.
    Awaiter decode(Request request, Priority priority, Wanted wanted);

    // Asks every waiting and running request whether it is still wanted.
    void reconsider();

    // Figures for tests and the bench.
    int decodesStarted() const { return m_started; }
    int queued() const { return int(m_queue.size()); }

private:
    struct Job;
    friend class Awaiter;

    std::shared_ptr<Job> enqueue(Request request, Priority priority, Wanted wanted);
    void pump();
    void finish(const std::shared_ptr<Job>& job);
    static void runSteps(Job& job);
    static bool stillWanted(Job& job);

    QThreadPool m_pool;
    QHash<QString, std::shared_ptr<Job>> m_jobs; // waiting or running, by cache key
    std::vector<std::shared_ptr<Job>> m_queue;   // waiting
    int m_running = 0;
    int m_started = 0;
};

struct ReaderPageDecoder::Job {
    QString key;
    Request request;
    Priority priority = Priority::Prefetch;
    std::vector<Wanted> wanted;
    std::atomic<bool> dropped{false};
    bool done = false;
    Outcome outcome;
    std::vector<std::coroutine_handle<>> waiters;
};

class ReaderPageDecoder::Awaiter {
public:
    Awaiter(std::shared_ptr<Job> job, std::optional<Outcome> ready)
        : m_job(std::move(job)), m_ready(std::move(ready)) {}
    bool await_ready() const noexcept { return m_ready || (m_job && m_job->done); }
    void await_suspend(std::coroutine_handle<> handle) { m_job->waiters.push_back(handle); }
    Outcome await_resume() { return m_ready ? *m_ready : m_job->outcome; }

private:
    std::shared_ptr<Job> m_job;
    std::optional<Outcome> m_ready;
};

} // namespace ludora
