/*
 * Keeps the pre-match resume point in Matching.dat as one number on one line. It is written
 * through the state-file writer and read back as 0 when the file is missing or unreadable.
 */
#include "match/ResumeFile.h"

#include "platform/Conventions.h"
#include "platform/StateFile.h"

#include <QDir>

QString resumeFilePath(const QString& programDirectory)
{
    return QDir(programDirectory).filePath(QStringLiteral("Matching.dat"));
}

QString resumeFileLine(qint32 recnum)
{
    return conv::signedText(recnum) + QLatin1Char(' ');
}

bool writeResumeFile(const QString& path, qint32 recnum, QString* reason)
{
    return writeStateFile(path, resumeFileLine(recnum), reason);
}

qint32 readResumeFile(const QString& path)
{
    return readStateNumber(path).value_or(0);
}
