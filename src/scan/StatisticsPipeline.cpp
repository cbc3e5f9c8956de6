/*
 * Runs statistics jobs on worker threads while the scan loop submits tickets in file order and
 * takes their results in that order. A ticket sits in m_queue until a worker pops it, then in
 * m_reading until its result is done; m_mutex guards every counter and flag. take() or discard()
 * must settle each ticket, which returns its charge to m_ahead.
 */
#include "scan/StatisticsPipeline.h"

#include <algorithm>
#include <chrono>

// A budget of 4096 pixels gives each job a least charge of 2 (4095 would also give 2); three
// threads give a window of min(6, 2048) = 6.
StatisticsPipeline::StatisticsPipeline(int threads, Measurer measurer, qint64 budgetPixels)
    : m_threads(qMax(1, threads))
    , m_measurer(std::move(measurer))
    , m_budget(budgetPixels)
    // Rounded up: a share rounded down would let one file more into the budget.
    , m_leastCharge(qMax<qint64>(1, (m_budget.capacity() + MostFilesAhead - 1) / MostFilesAhead))
    , m_window(int(qMin<qint64>(qint64(ReleasedPerThread) * m_threads, MostFilesAhead)))
{
    // With one thread no worker starts, so background() is false, nothing is queued and take()
    // computes inline.
    if (m_threads > 1) {
        for (int i = 0; i < m_threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }
}

StatisticsPipeline::~StatisticsPipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Clearing drops the jobs not started; a worker between measuring and computing sees
        // m_stopping and skips the computation.
        m_queue.clear();
    }
    m_jobReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

bool StatisticsPipeline::hasRoom() const
{
    std::lock_guard lock(m_mutex);
    return m_ahead < m_budget.capacity();
}

StatisticsPipeline::TicketPtr StatisticsPipeline::submit(StatisticsJob job)
{
    auto ticket = std::make_shared<Ticket>();
    ticket->job = std::move(job);
    {
        std::lock_guard lock(m_mutex);
        ticket->charge = m_leastCharge;
        m_ahead += ticket->charge;
        if (m_holding && background()) {
            ticket->released = false;
            ++m_held;
        } else if (background()) {
            ++m_releasedWaiting;
        }
        if (background())
            m_queue.push_back(ticket);
    }
    // Only a released job can satisfy a worker's wait; a held one waits until release() notifies
    // the workers.
    if (background() && ticket->released)
        m_jobReady.notify_one();
    return ticket;
}

void StatisticsPipeline::work()
{
    for (;;) {
        TicketPtr ticket;
        {
            std::unique_lock lock(m_mutex);
            // In order: a job held keeps those behind it waiting too.
            m_jobReady.wait(lock, [this] {
                return m_stopping || (!m_queue.empty() && (m_queue.front()->released || m_queue.front()->dropped));
            });
            if (m_stopping)
                return;
            ticket = std::move(m_queue.front());
            m_queue.pop_front();
            // discard() already took a dropped job out of its counter and its charge, so it is
            // only popped.
            if (ticket->dropped)
                continue;
            --m_releasedWaiting;
            ticket->started = true;
            m_reading.push_back(ticket.get());
        }
        // One picture at a time may be larger than the budget; it then waits to run alone.
        const qint64 pixels = m_measurer.pixels(ticket->job);
        {
            std::lock_guard lock(m_mutex);
            // discard() settled a dropped ticket to zero; recharging it here would leave its
            // pixels in m_ahead with nothing left to settle them.
            if (!ticket->dropped) {
                const qint64 charge = qMax(pixels, m_leastCharge);
                m_ahead += charge - ticket->charge;
                ticket->charge = charge;
            }
        }
        m_budget.acquire(pixels);
        bool wanted = false;
        {
            std::lock_guard lock(m_mutex);
            // A job dropped, or a pipeline stopping, while the worker waited for pixels gets an
            // empty result and is not computed.
            wanted = !m_stopping && !ticket->dropped;
        }
        StatisticsResult result;
        if (wanted)
            result = m_measurer.compute(ticket->job);
        // The decoded picture is gone with the computation; its pixels go back to the budget.
        m_budget.release(pixels);
        {
            std::lock_guard lock(m_mutex);
            ticket->result = std::move(result);
            ticket->done = true;
            m_reading.erase(std::find(m_reading.begin(), m_reading.end(), ticket.get()));
        }
        m_resultReady.notify_all();
    }
}

bool StatisticsPipeline::wait(const TicketPtr& ticket, int timeoutMs)
{
    if (!background())
        return true;
    std::unique_lock lock(m_mutex);
    return m_resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ticket->done; });
}

// Every finished job wakes the loop, which may then release the next batch at once: the workers
// never wait for the loop's own turn to wait.
StatisticsPipeline::Wake StatisticsPipeline::awaitResult(const TicketPtr& ticket, int timeoutMs)
{
    if (!background())
        return Wake::Result;
    std::unique_lock lock(m_mutex);
    m_resultReady.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return ticket->done || releaseDueLocked(); });
    return ticket->done ? Wake::Result : releaseDueLocked() ? Wake::Release : Wake::Timeout;
}

void StatisticsPipeline::settle(Ticket& ticket)
{
    m_ahead -= ticket.charge;
    // Zeroed so that settling the same ticket again subtracts nothing.
    ticket.charge = 0;
}

StatisticsResult StatisticsPipeline::take(const TicketPtr& ticket)
{
    if (!background()) {
        {
            std::lock_guard lock(m_mutex);
            settle(*ticket);
        }
        return m_measurer.compute(ticket->job);
    }
    std::unique_lock lock(m_mutex);
    m_resultReady.wait(lock, [&] { return ticket->done; });
    settle(*ticket);
    return std::move(ticket->result);
}

void StatisticsPipeline::discard(const TicketPtr& ticket)
{
    std::lock_guard lock(m_mutex);
    // Counted down only the first time, and only if no worker has started it; the ticket stays
    // queued for a worker to pop and skip.
    if (!ticket->dropped && !ticket->started && background())
        --(ticket->released ? m_releasedWaiting : m_held);
    ticket->dropped = true;
    settle(*ticket);
}

int StatisticsPipeline::roomLocked() const
{
    // A window of 6, with 2 files being read and 1 released job waiting, leaves room for 3.
    return m_window - int(m_reading.size()) - m_releasedWaiting;
}

bool StatisticsPipeline::releaseDueLocked() const
{
    // With 4 threads a batch is (4+1)/2 = 2 jobs; with only 1 held, room for 1 suffices.
    return m_held > 0 && roomLocked() >= qMin((m_threads + 1) / 2, m_held);
}

bool StatisticsPipeline::releaseDue() const
{
    std::lock_guard lock(m_mutex);
    return releaseDueLocked();
}

StatisticsPipeline::Release StatisticsPipeline::nextRelease() const
{
    std::lock_guard lock(m_mutex);
    Release next;
    for (const Ticket* ticket : m_reading)
        next.files << ticket->job.filePath;
    // The jobs released come first in the queue: they are released in the order submitted.
    const int room = roomLocked();
    for (const TicketPtr& ticket : m_queue) {
        if (ticket->dropped)
            continue;
        if (!ticket->released) {
            // Held jobs past the room end the walk; released ones ahead of them are listed without
            // being counted.
            if (next.count == room)
                break;
            ++next.count;
        }
        next.files << ticket->job.filePath;
    }
    return next;
}

void StatisticsPipeline::release(int count)
{
    {
        std::lock_guard lock(m_mutex);
        for (const TicketPtr& ticket : m_queue) {
            // A negative count never reaches zero, so every held job is released.
            if (m_held == 0 || count == 0)
                break;
            if (ticket->released)
                continue;
            ticket->released = true;
            // discard() already removed a dropped job from m_held, so it uses up none of count.
            if (ticket->dropped)
                continue;
            --m_held;
            ++m_releasedWaiting;
            --count;
        }
    }
    m_jobReady.notify_all();
}

bool StatisticsPipeline::waitIdle(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_reading.empty(); });
}
