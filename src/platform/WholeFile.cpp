/*
 * Reads a whole file into memory under a size bound, and words the messages for files that cannot
 * be read or written. read checks the path with stat, opens it without blocking, checks the open
 * descriptor again, then reads to end of file while never holding more than one byte past the
 * bound. The link helpers look at the path itself with lstat.
 */
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wholefile {

namespace {

std::optional<QByteArray> fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return std::nullopt;
}

std::optional<QByteArray> failWith(QString* reason, int error)
{
    return fail(
        reason, QStringLiteral("The file cannot be read (%1).").arg(QString::fromLocal8Bit(std::strerror(error))));
}

QString tooLargeText(qint64 maxBytes)
{
    return QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes);
}

} // namespace

QString notAFileText()
{
    return QStringLiteral("The path is not a file.");
}

QString brokenLinkText(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // Text only for a path that is itself a link whose stat fails; the strerror below reports that
    // failed stat's errno.
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode) || ::stat(name.constData(), &status) == 0)
        return {};
    return QStringLiteral("The path is a link that cannot be followed (%1).")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

QString followLink(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    char resolved[PATH_MAX];
    // A path that is not a link, or whose target realpath cannot resolve, comes back unchanged.
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode) || !::realpath(name.constData(), resolved))
        return path;
    return QFile::decodeName(resolved);
}

QString unwritableText(const QString& path, const QString& file, int error, bool folderStep)
{
    const QString subject = file == path ? path : QStringLiteral("%1 (where the link %2 leads)").arg(file, path);
    QString cause = QString::fromLocal8Bit(std::strerror(error));
    // The folder is named only for EACCES, EPERM or EROFS; other errors, such as ENOSPC, keep the
    // plain cause.
    if (folderStep && (error == EACCES || error == EPERM || error == EROFS))
        cause = QStringLiteral("the folder %1 refuses new files (%2)").arg(QFileInfo(file).absolutePath(), cause);
    return QStringLiteral("%1 cannot be written: %2").arg(subject, cause);
}

bool present(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        // Saved before brokenLinkText, whose own lstat and stat would overwrite errno.
        const int error = errno;
        const QString link = brokenLinkText(path);
        return link.isEmpty() ? failWith(reason, error) : fail(reason, link);
    }
    if (!S_ISREG(status.st_mode))
        return fail(reason, notAFileText());
    // Not blocking: a FIFO put in the file's place since the look above must not hold the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failWith(reason, errno);
    // Every return after the open goes through closeAnd, so the descriptor is closed on each path.
    const auto closeAnd = [fd](std::optional<QByteArray> result) {
        ::close(fd);
        return result;
    };
    // The type and size that count are those of the opened file, not of whatever the path named at
    // the earlier stat.
    if (::fstat(fd, &status) != 0)
        return closeAnd(failWith(reason, errno));
    if (!S_ISREG(status.st_mode))
        return closeAnd(fail(reason, notAFileText()));
    if (status.st_size > maxBytes)
        return closeAnd(fail(reason, tooLargeText(maxBytes)));
    // The file may grow while it is read: one byte beyond the bound tells.
    QByteArray bytes;
    // One spare byte lets end of file show without growing: a 10-byte file gets an 11-byte buffer,
    // read returns 10, then 0.
    bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (qint64(used) > maxBytes)
                return closeAnd(fail(reason, tooLargeText(maxBytes)));
            // The buffer doubles plus 4096, capped at maxBytes+1. With a 64 KiB bound, a file that
            // grew past 10 bytes fills its 11-byte buffer, which then grows to 4118.
            bytes.resize(qsizetype(qMin(maxBytes + 1, qint64(used) * 2 + 4096)));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return closeAnd(failWith(reason, errno));
        }
        if (got == 0)
            break;
        used += got;
    }
    if (qint64(used) > maxBytes)
        return closeAnd(fail(reason, tooLargeText(maxBytes)));
    // Drops the spare byte and any unused growth, so the result is exactly the bytes read.
    bytes.truncate(used);
    return closeAnd(std::move(bytes));
}

} // namespace wholefile
