/*
 * Places Scanning.dat in the program directory and reads or writes its resume index through the
 * state-file helpers; a missing number reads as 0.
 */
#include "scan/ScanningFile.h"

#include "platform/Conventions.h"
#include "platform/StateFile.h"

QString scanningFilePath(const QString& programDirectory)
{
    return programDirectory + QStringLiteral("/Scanning.dat");
}

int readResumeIndex(const QString& path)
{
    return readStateNumber(path).value_or(0);
}

bool writeResumeIndex(const QString& path, int entryIndex, QString* reason)
{
    return writeStateFile(path, conv::signedText(entryIndex), reason);
}
