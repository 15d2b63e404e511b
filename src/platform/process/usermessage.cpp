#include "platform/process/usermessage.h"

#include "platform/process/exception.h"

namespace Platform {

namespace {
DisplayMessageHandler &handlerSlot()
{
    static DisplayMessageHandler handler;
    return handler;
}
} // namespace

void setDisplayMessageHandler(DisplayMessageHandler handler)
{
    handlerSlot() = std::move(handler);
}

void displayMessage(const QString &text)
{
    // A copy: the box may run a nested event loop in which the handler is replaced.
    const DisplayMessageHandler handler = handlerSlot();
    if (!handler)
        throw NilObjectException();
    handler(text);
}

} // namespace Platform
