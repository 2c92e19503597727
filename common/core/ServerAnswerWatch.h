#pragma once

// A watch over one request on a server connection's socket. While armed, a
// thread of its own checks the socket when the deadline passes: if no byte
// came from the server since the watch was armed (or since the last check,
// where the socket is TCP and counts what it received), it shuts the socket
// down. The blocked request then returns at once with a failed read, which
// the caller tells from any other failure through fired(). Shutting the
// socket down rather than sending a cancel request matters: a cancel
// request is a new connection to the same server, and blocks on a server
// that is stopped as the first one did.
class ServerAnswerWatch {
public:
    // socket < 0 arms nothing: the request runs unwatched.
    ServerAnswerWatch(int socket, int deadlineMs);
    ~ServerAnswerWatch();

    ServerAnswerWatch(const ServerAnswerWatch &) = delete;
    ServerAnswerWatch &operator=(const ServerAnswerWatch &) = delete;

    // Stops watching; the socket is never touched after it returns.
    void disarm();
    // After disarm(): whether the deadline passed without an answer and the
    // socket was shut down.
    bool fired() const;

    // What the watching thread keeps of one armed watch.
    struct Entry;

private:
    Entry *m_entry = nullptr;
    bool m_fired = false;
};
