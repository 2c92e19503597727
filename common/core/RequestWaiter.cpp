#include "common/core/RequestWaiter.h"

#include <atomic>

namespace {

class BlockingWaiter final : public RequestWaiter {
public:
    bool wait(const std::function<bool()> &request) override { return request(); }
};

BlockingWaiter blockingWaiter;
std::atomic<RequestWaiter *> installedWaiter{nullptr};

thread_local QString longCommandText;

} // namespace

void installRequestWaiter(RequestWaiter *waiter)
{
    installedWaiter.store(waiter);
}

RequestWaiter &requestWaiter()
{
    RequestWaiter *waiter = installedWaiter.load();
    return waiter ? *waiter : blockingWaiter;
}

LongCommand::LongCommand(const QString &text) : m_previous(longCommandText)
{
    longCommandText = text.isNull() ? QStringLiteral("") : text;
}

LongCommand::~LongCommand()
{
    longCommandText = m_previous;
}

QString LongCommand::currentText()
{
    return longCommandText;
}
