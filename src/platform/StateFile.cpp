/*
 * Reads and writes state files that hold one number. readStateNumber reads the whole file under a
 * size bound, then converts the leading number of its first line. writeStateFile hands one line to
 * the atomic line writer and replaces even a read-only file.
 */
#include "platform/StateFile.h"

#include "platform/Conventions.h"
#include "platform/TextLines.h"
#include "platform/WholeFile.h"

#include <cmath>

std::optional<qint32> readStateNumber(const QString& path, QString* reason)
{
    const std::optional<QByteArray> bytes = wholefile::read(path, MaxStateBytes, reason);
    if (!bytes)
        return std::nullopt;
    const qsizetype lineEnd = bytes->indexOf('\n');
    const double value = conv::val(QString::fromLatin1(lineEnd < 0 ? *bytes : bytes->left(lineEnd)).trimmed());
    // NaN, infinities and any magnitude above 2147483647 give 0 rather than an overflowing cast;
    // for example, 3e9 and -2147483648 both give 0.
    if (!std::isfinite(value) || std::abs(value) > 2147483647.0)
        return 0;
    return qint32(conv::roundHalfEven(value));
}

QString stateFileRefusal(const QString& path)
{
    QString reason;
    // A file that reads but holds no number still yields a value (0), so it is not refused.
    if (!wholefile::present(path) || readStateNumber(path, &reason))
        return {};
    return stateFileRefusalText(path, reason);
}

QString stateFileRefusalText(const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to read %1\r\r%2").arg(path, reason);
}

QString stateFileUnwritableText(const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to write %1\r\r%2").arg(path, reason);
}

bool writeStateFile(const QString& path, const QString& line, QString* reason)
{
    return textlines::writeAtomically(path, { line }, reason, atomicfile::ReadOnly::Replaced);
}
