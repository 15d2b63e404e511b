#pragma once

#include "platform/process/instanceclaim.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

namespace Platform {

// A launch of Reelview, before its application object exists: it becomes the first Reelview of
// its user, or hands its files to the one that is.
struct InstanceLaunch {
    enum Outcome { First, HandedOver, NotHandedOver };
    Outcome outcome = First;
    // First: the claim to serve later launches with (invalid when this Reelview runs alone).
    InstanceClaim claim;
    // For the standard error stream: why the files were not all handed over, or why this
    // Reelview runs without hand-over. Empty when all went well.
    QString problem;
};

// Claims the instance in `folder`, or hands `files` (absolute names, as bytes) to the Reelview
// that holds it. Exactly one of several launches at the same instant wins the claim; the others
// hand over. Waits at most `timeout` for a Reelview that holds the lock but isn't answering yet
// (still starting, or quitting), and not at all once a quit signal has come (quitRequested).
InstanceLaunch claimOrHandOver(const QByteArray &folder, const QList<QByteArray> &files,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The hand-over alone, to the socket at `socketPath`.
struct HandOverResult {
    enum Status { Taken, NoListener, Stranger, NoAnswer };
    Status status = NoListener;
    std::uint32_t taken = 0;
};
HandOverResult handOver(const QByteArray &socketPath, const QList<QByteArray> &files, std::chrono::milliseconds timeout);

} // namespace Platform
