#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace Platform {

// The base of every exception Reelview raises itself. It remembers where it was thrown so the
// unhandled-exception report can show the stack even though the handler that failed is gone.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}, int errorNumber = 0);
    ~RuntimeException() override = default;

    int errorNumber() const { return errorNumber_; }
    const QString &message() const { return message_; }
    const QStringList &stack() const { return stack_; }
    // The full, demangled name of the dynamic class.
    QString typeName() const;
    const char *what() const noexcept override;

    // Tests and callers that build a report from a known stack.
    void setStack(QStringList stack) { stack_ = std::move(stack); }

private:
    int errorNumber_ = 0;
    QString message_;
    QStringList stack_;
    QByteArray what_;
};

// Raised where an object that must exist (the application, a window) is missing.
class NilObjectException : public RuntimeException {
public:
    NilObjectException() : RuntimeException({}, 0) {}
};

// Demangled name of a type_info, as the report shows it.
QString demangledName(const char *mangled);

// Runs fn; an exception that escapes it goes to the installed unhandled-exception handler and
// the caller carries on. Every place where Reelview calls its own handlers goes through this.
void runGuarded(const std::function<void()> &fn);
bool runGuardedBool(const std::function<bool()> &fn);

// What runGuarded hands an escaped exception to. A null pointer means the exception carried no
// object Reelview understands (not derived from std::exception).
using UnhandledExceptionHandler = std::function<void(const std::exception *)>;
void setUnhandledExceptionHandler(UnhandledExceptionHandler handler);
UnhandledExceptionHandler unhandledExceptionHandler();
void reportCurrentException();

} // namespace Platform
