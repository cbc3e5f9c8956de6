// Takes over a few C library calls by defining them in the test program, which the linker and
// the loader prefer to the library's; each forwards to the next definition.
#undef _FORTIFY_SOURCE

#include "CallStops.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// Bit set over CallKind with one bit per kind, at the bit numbered by the enum value; zero means
// no call stops the process.
unsigned armedKinds = 0;
QByteArray armedPart;
StopWhen armedWhen = StopWhen::Before;
unsigned failingKinds = 0;
QByteArray failingPart;
int failingError = 0;
// Matching calls still allowed through before failures begin. Each matching call decrements it, so
// it goes negative and every later match fails too.
int failingPasses = 0;
unsigned recordedKinds = 0;
QByteArray recordedPart;
QStringList calls;
std::mutex callsMutex; // workers of a scan open their pictures on threads of their own

bool holds(unsigned kinds, CallKind kind, const char* path, const QByteArray& part)
{
    // A match needs the kind's bit, a non-null path, and the part text found anywhere in the path
    // as a plain substring, not as a whole path component.
    return (kinds & (1u << unsigned(kind))) != 0 && path && std::strstr(path, part.constData());
}

bool armedFor(CallKind kind, const char* path)
{
    return holds(armedKinds, kind, path, armedPart);
}

void record(CallKind kind, const char* path)
{
    // Indexed by the CallKind value, so the order must follow the enum.
    static const char* const names[] = { "open", "link", "rename", "unlink", "write", "sync" };
    if (holds(recordedKinds, kind, path, recordedPart)) {
        const std::lock_guard lock(callsMutex);
        calls << QString::fromUtf8(names[unsigned(kind)]) + QLatin1Char(' ') + QString::fromUtf8(path);
    }
}

// Whether this call is to fail, and counts it.
bool failing(CallKind kind, const char* path)
{
    if (!holds(failingKinds, kind, path, failingPart))
        return false;
    const std::lock_guard lock(callsMutex);
    // With passing 2, the first match sees 2 and the second sees 1, so both go through. The third
    // sees 0 and fails, and so does each one after it.
    return failingPasses-- <= 0;
}

// The file a descriptor is open on, when a call on it is watched.
QByteArray pathOf(CallKind kind, int fd)
{
    const unsigned bit = 1u << unsigned(kind);
    // Skips the readlink when no setting watches this kind, so unwatched writes and syncs cost
    // only this test.
    if (((armedKinds | recordedKinds | failingKinds) & bit) == 0)
        return {};
    char target[4096];
    // readlink adds no terminating NUL, so the byte count bounds the copy. A failed readlink
    // returns -1 and gives an empty result.
    const ssize_t size = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

void stopIf(bool stop)
{
    if (stop)
        ::kill(::getpid(), SIGKILL);
}

template <class Function> Function next(const char* name)
{
    // RTLD_NEXT finds the next definition in lookup order after this one, which is the library's.
    // Calling the name directly would land back in these wrappers.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

template <class Call> auto around(CallKind kind, const char* path, Call call)
{
    // A matching call is recorded even when it then stops or fails.
    record(kind, path);
    const bool stop = armedFor(kind, path);
    stopIf(stop && armedWhen == StopWhen::Before);
    if (failing(kind, path)) {
        errno = failingError;
        // The real call is skipped. -1 is cast to the call's own return type, int or ssize_t.
        return decltype(call())(-1);
    }
    const auto result = call();
    // After is reached only when the call really ran.
    stopIf(stop && armedWhen == StopWhen::After);
    return result;
}

using OpenCall = int (*)(const char*, int, ...);

// The mode argument is there only when the flags create a file.
mode_t creationMode(int flags, va_list arguments)
{
    // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared. Reading va_arg when
    // no mode was passed is undefined, and the mode arrives promoted to int.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

void stopAtCall(const QList<CallKind>& kinds, const QByteArray& pathPart, StopWhen when)
{
    armedPart = pathPart;
    armedWhen = when;
    // Link and Rename, for example, set bits 1 and 2, which gives 6.
    armedKinds = 0;
    for (const CallKind kind : kinds)
        armedKinds |= 1u << unsigned(kind);
}

void failAtCall(const QList<CallKind>& kinds, const QByteArray& pathPart, int error, int passing)
{
    failingPart = pathPart;
    failingError = error;
    failingPasses = passing;
    failingKinds = 0;
    for (const CallKind kind : kinds)
        failingKinds |= 1u << unsigned(kind);
}

void recordCalls(const QList<CallKind>& kinds, const QByteArray& pathPart)
{
    recordedPart = pathPart;
    recordedKinds = 0;
    for (const CallKind kind : kinds)
        recordedKinds |= 1u << unsigned(kind);
    const std::lock_guard lock(callsMutex);
    // Locked because worker threads may be recording at the same moment.
    calls.clear();
}

QStringList recordedCalls()
{
    const std::lock_guard lock(callsMutex);
    return calls;
}

QString stoppedAnswer()
{
    return QStringLiteral("the check did not finish (status %1)").arg(SIGKILL);
}

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    // The static local resolves the library's function once, on the first call.
    static const auto real = next<OpenCall>("open");
    return around(CallKind::Open, path, [&] { return real(path, flags, mode); });
}

// Qt opens its files through this one.
int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = creationMode(flags, arguments);
    va_end(arguments);
    static const auto real = next<OpenCall>("open64");
    return around(CallKind::Open, path, [&] { return real(path, flags, mode); });
}

int link(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    // Only the source path is matched; the target is never checked.
    return around(CallKind::Link, from, [&] { return real(from, to); });
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    // The path text is matched as passed, which may be relative to fromDirectory rather than a
    // full path.
    return around(CallKind::Rename, from, [&] { return real(fromDirectory, from, toDirectory, to, flags); });
}

int unlink(const char* path) noexcept
{
    static const auto real = next<int (*)(const char*)>("unlink");
    return around(CallKind::Unlink, path, [&] { return real(path); });
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const QByteArray path = pathOf(CallKind::Write, fd);
    // An empty path becomes null, so a descriptor that is unwatched or has an unreadable target
    // never matches.
    return around(CallKind::Write, path.isEmpty() ? nullptr : path.constData(),
        [&] { return real(fd, bytes, count, offset); });
}

// The program's own records write through this one.
ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const QByteArray path = pathOf(CallKind::Write, fd);
    return around(CallKind::Write, path.isEmpty() ? nullptr : path.constData(),
        [&] { return real(fd, bytes, count, offset); });
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    const QByteArray path = pathOf(CallKind::Sync, fd);
    return around(CallKind::Sync, path.isEmpty() ? nullptr : path.constData(), [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    const QByteArray path = pathOf(CallKind::Sync, fd);
    // fdatasync counts as a Sync and is recorded under the same "sync" name as fsync.
    return around(CallKind::Sync, path.isEmpty() ? nullptr : path.constData(), [&] { return real(fd); });
}

} // extern "C"
