#include "common/core/ServerAnswerWatch.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include <sys/socket.h>

#include <linux/tcp.h>
#include <netinet/in.h>

using Clock = std::chrono::steady_clock;

struct ServerAnswerWatch::Entry {
    int socket = -1;
    std::chrono::milliseconds deadline{0};
    Clock::time_point due;
    // What the socket had received at the last look; -1 where the socket
    // does not count (a Unix socket).
    long long received = -1;
    bool fired = false;
};

namespace {

long long bytesReceived(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return -1;
    return static_cast<long long>(info.tcpi_bytes_received);
}

// One thread for every watch of the process, started with the first one.
class Watchdog {
public:
    static Watchdog &instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    ServerAnswerWatch::Entry *arm(int socket, int deadlineMs)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        ServerAnswerWatch::Entry &entry = m_entries.emplace_back();
        entry.socket = socket;
        entry.deadline = std::chrono::milliseconds(deadlineMs);
        entry.due = Clock::now() + entry.deadline;
        entry.received = bytesReceived(socket);
        // The thread need only wake for a watch due before it wakes anyway:
        // with one deadline for every request, never.
        if (entry.due < m_wakesAt)
            m_changed.notify_one();
        return &entry;
    }

    // Whether it had fired; the entry is gone afterwards.
    bool disarm(ServerAnswerWatch::Entry *entry)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (&*it == entry) {
                const bool fired = it->fired;
                m_entries.erase(it);
                return fired;
            }
        return false;
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watchdog() = default;

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (ServerAnswerWatch::Entry &entry : m_entries) {
                if (entry.fired)
                    continue;
                if (entry.due <= now) {
                    const long long received = bytesReceived(entry.socket);
                    if (received >= 0 && received != entry.received) {
                        // Bytes came meanwhile: a long answer on a slow
                        // link, not a silent server.
                        entry.received = received;
                        entry.due = now + entry.deadline;
                    } else {
                        // Under the lock, so the request's owner cannot
                        // close the socket (and reuse its number) meanwhile.
                        ::shutdown(entry.socket, SHUT_RDWR);
                        entry.fired = true;
                        continue;
                    }
                }
                next = std::min(next, entry.due);
            }
            m_wakesAt = next;
            if (next == Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, next);
            m_wakesAt = Clock::time_point::min();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<ServerAnswerWatch::Entry> m_entries;
    // When the thread's wait ends; the earliest time there is while it is
    // not waiting.
    Clock::time_point m_wakesAt = Clock::time_point::min();
    std::thread m_thread;
    bool m_stopping = false;
};

} // namespace

ServerAnswerWatch::ServerAnswerWatch(int socket, int deadlineMs)
{
    if (socket >= 0)
        m_entry = Watchdog::instance().arm(socket, deadlineMs);
}

ServerAnswerWatch::~ServerAnswerWatch()
{
    disarm();
}

void ServerAnswerWatch::disarm()
{
    if (!m_entry)
        return;
    m_fired = Watchdog::instance().disarm(m_entry) || m_fired;
    m_entry = nullptr;
}

bool ServerAnswerWatch::fired() const
{
    return m_fired;
}
