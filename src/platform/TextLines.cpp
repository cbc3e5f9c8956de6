/*
 * Turns lists of lines into UTF-8 bytes ended by CR LF and back again, and words the messages
 * about those files. writeAtomically refuses any line that holds a break before composing, then
 * passes the bytes to atomicfile::write. read takes a size-bounded whole-file read and splits it
 * on any of the three line endings. The other helpers only assemble text.
 */
#include "platform/TextLines.h"

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"

#include <algorithm>

namespace textlines {

QByteArray compose(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        // Every line, the last one included, gets CR LF, so an empty list gives no bytes and {"7"}
        // gives "7\r\n".
        bytes += "\r\n";
    }
    return bytes;
}

bool writeAtomically(const QString& path, const QStringList& lines, QString* reason, atomicfile::ReadOnly readOnly)
{
    // The check runs before anything is composed or written, so a refused list touches no file.
    if (std::any_of(lines.cbegin(), lines.cend(), holdsLineBreak))
        return false;
    return atomicfile::write(path, compose(lines), reason, readOnly);
}

std::optional<QStringList> read(const QString& path, qint64 maxBytes, QString* reason)
{
    const std::optional<QByteArray> bytes = wholefile::read(path, maxBytes, reason);
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes);
    // CR LF is folded first, because folding lone CRs first would turn "a\r\nb" into a, an empty
    // line, then b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last line's end leaves one empty piece behind.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString withCause(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\r\r") + reason;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString lineBreakRefusal(const QString& reason, const QStringList& texts)
{
    QStringList shown;
    for (QString text : texts) {
        // Both break characters become the same arrow, so a CR LF pair shows as two arrows.
        text.replace(QLatin1Char('\n'), QChar(0x21B5)).replace(QLatin1Char('\r'), QChar(0x21B5));
        shown << text;
    }
    return reason + QStringLiteral("\r\r") + shown.join(QLatin1Char('\r'));
}

QString settingLineBreakReason(const QString& what)
{
    return QStringLiteral("This ") + what
        + QStringLiteral(" was not taken: it holds a line break, and the settings file keeps it on one line...");
}

} // namespace textlines
