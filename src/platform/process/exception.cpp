#include "platform/process/exception.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Platform {

namespace {

UnhandledExceptionHandler &handlerSlot()
{
    static UnhandledExceptionHandler handler;
    return handler;
}

// One entry per frame, innermost first, without the frames of this constructor itself.
QStringList captureStack()
{
    void *frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList stack;
    if (!symbols)
        return stack;
    for (int i = 2; i < count; ++i) {
        // "binary(mangled+0x12) [0x...]": show the demangled function where there is one.
        QString entry = QString::fromLocal8Bit(symbols.get()[i]);
        const qsizetype open = entry.indexOf(u'(');
        const qsizetype plus = entry.indexOf(u'+', open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = entry.mid(open + 1, plus - open - 1).toLocal8Bit();
            entry = demangledName(mangled.constData());
        }
        stack.append(entry);
    }
    return stack;
}

// The report itself must never throw out of the place that caught the first exception.
void callHandler(const UnhandledExceptionHandler &handler, const std::exception *e)
{
    if (!handler)
        return;
    try {
        handler(e);
    } catch (...) {
    }
}

} // namespace

RuntimeException::RuntimeException(QString message, int errorNumber)
    : errorNumber_(errorNumber), message_(std::move(message)), stack_(captureStack())
{
    what_ = message_.toUtf8();
}

QString RuntimeException::typeName() const
{
    return demangledName(typeid(*this).name());
}

const char *RuntimeException::what() const noexcept
{
    return what_.constData();
}

QString demangledName(const char *mangled)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(mangled);
}

void setUnhandledExceptionHandler(UnhandledExceptionHandler handler)
{
    handlerSlot() = std::move(handler);
}

UnhandledExceptionHandler unhandledExceptionHandler()
{
    return handlerSlot();
}

void reportCurrentException()
{
    const auto &handler = handlerSlot();
    try {
        throw;
    } catch (const std::exception &e) {
        callHandler(handler, &e);
    } catch (...) {
        callHandler(handler, nullptr);
    }
}

void runGuarded(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (...) {
        reportCurrentException();
    }
}

bool runGuardedBool(const std::function<bool()> &fn)
{
    try {
        return fn();
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

} // namespace Platform
