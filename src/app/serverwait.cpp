#include "serverwait.h"

#include "app/widgetservices.h"

namespace {

ServerWaitRunner &runner()
{
    static ServerWaitRunner r;
    return r;
}

} // namespace

void SetServerWaitRunner(ServerWaitRunner r)
{
    runner() = std::move(r);
}

ServerWaitResult WaitForServer(const std::function<void()> &work, const ServerWaitCancel &cancel)
{
    if (runner())
        return runner()(work, cancel);
    // Without the notice the call runs where it is; the connection's own
    // time-outs bound it.
    work();
    return {};
}
