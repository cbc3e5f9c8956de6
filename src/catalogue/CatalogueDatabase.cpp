#include "catalogue/CatalogueDatabase.h"

#include "catalogue/CatalogueFields.h"
#include "catalogue/TolqCaseCollation.h"
#include "platform/Prompter.h"
#include "platform/StateFile.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

namespace {

// Passed to the read-write connection as its busy timeout: a statement that meets another
// connection's lock waits up to ten seconds before failing.
constexpr int BusyTimeoutMs = 10000;
// When the cache holds this many texts, prepare drops every statement no lease holds before adding
// another; leased ones stay, so the count can remain above the limit.
constexpr int StatementCacheLimit = 200;
// Row changes of FILES remembered for readers that catch up on them; a reader further behind
// reads everything afresh.
constexpr std::size_t ChangeJournalLimit = 4096;

// Reads the bytes as a big-endian unsigned number, the order the SQLite file header uses: the two
// bytes 0x10 0x00 give 4096. Callers pass at most four bytes, so nothing is shifted out of the 32
// bits.
quint32 bigEndian(const unsigned char* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// What the first page's header says about the file, before SQLite touches it. A file shorter
// than the pages its header counts has lost its tail.
QString checkHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file cannot be read (%1).").arg(file.errorString());
    const qint64 size = file.size();
    if (size == 0)
        return QStringLiteral("The file is empty.");
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("The file is not a catalogue database.");
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    quint32 pageSize = bigEndian(h + 16, 2);
    // The two-byte page size field cannot hold 65536, so the format stores 1 in its place.
    if (pageSize == 1)
        pageSize = 65536;
    // A valid size is a power of two of at least 512: 4096 & 4095 is 0, while 3000 & 2999 is not.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("The database is damaged (its header is not valid).");
    // A write-ahead log may hold pages the file does not have yet: then only SQLite can judge.
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (log.exists() && log.size() > 0)
        return {};
    const quint32 changeCounter = bigEndian(h + 24, 4);
    const quint32 pageCount = bigEndian(h + 28, 4);
    const quint32 validFor = bigEndian(h + 92, 4);
    // A file that is not a whole number of pages has lost part of its last page.
    if (size % pageSize != 0)
        return QStringLiteral("The database is damaged (the file is cut short).");
    // The header's page count is trusted only when it is not zero and the change counter equals
    // the version-valid-for number; otherwise this test is skipped. Example: 10 pages of 4096
    // bytes need 40960 bytes, so a 36864-byte file is reported as cut short.
    if (changeCounter == validFor && pageCount != 0 && quint64(size) < quint64(pageCount) * pageSize)
        return QStringLiteral("The database is damaged (the file is cut short).");
    return {};
}

QString checkFilesTable(SQLite::Database& db)
{
    SQLite::Statement info(db, "PRAGMA table_info(FILES)");
    bool seen[CatalogueFields::Count] = {};
    bool any = false;
    while (info.executeStep()) {
        any = true;
        const int field = CatalogueFields::indexOf(QString::fromUtf8(info.getColumn(1).getText()));
        if (field >= 0)
            seen[field] = true;
    }
    if (!any)
        return QStringLiteral("The database has no table FILES.");
    // Only the first missing field, in CatalogueFields order, is reported; extra columns are
    // ignored.
    for (int field = 0; field < CatalogueFields::Count; ++field) {
        if (!seen[field])
            return QStringLiteral("The table FILES has no field %1.").arg(QLatin1String(CatalogueFields::name(field)));
    }
    return {};
}

// A catalogue the engine may not write is not damaged: the engine keeps its work files (-wal,
// -shm, -journal) beside the file a link leads to, so the folder may refuse although the file
// would not. Says which one refuses, and why; empty for any other failure.
QString unwritable(const QString& path, const std::exception& e)
{
    // Only a read-only refusal counts here. Masking with 0xff turns an extended result code into
    // its primary code, so every SQLITE_READONLY variant matches.
    const auto* engine = dynamic_cast<const SQLite::Exception*>(&e);
    if (!engine || (engine->getErrorCode() & 0xff) != SQLITE_READONLY)
        return {};
    const QString file = wholefile::followLink(path);
    // The folder is tested first because the engine's work files go there. errno is read straight
    // after the failing access, so the message carries its cause.
    if (::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), W_OK) != 0)
        return wholefile::unwritableText(path, file, errno, true) + QLatin1Char('.');
    if (::access(QFile::encodeName(file).constData(), W_OK) != 0)
        return wholefile::unwritableText(path, file, errno) + QLatin1Char('.');
    // Both pass the access test and the engine still refused, so its own words are given.
    return QStringLiteral("The catalogue cannot be written (%1).").arg(QString::fromUtf8(e.what()));
}

QString damaged(const QString& path, const std::exception& e)
{
    const QString refusal = unwritable(path, e);
    if (!refusal.isEmpty())
        return refusal;
    return QStringLiteral("The database is damaged or unreadable (%1).").arg(QString::fromUtf8(e.what()));
}

} // namespace

CatalogueDatabase::CatalogueDatabase(const QString& path, std::unique_ptr<SQLite::Database> connection)
    : m_path(path)
    , m_connection(std::move(connection))
{
    // The hook sends every row this connection inserts, updates or deletes to rowChanged with this
    // object. It must not outlive the object, so the destructor removes it first.
    sqlite3_update_hook(m_connection->getHandle(), &CatalogueDatabase::rowChanged, this);
}

CatalogueDatabase::~CatalogueDatabase()
{
    sqlite3_update_hook(m_connection->getHandle(), nullptr, nullptr);
    // Releases the cache's and data_version's references before the closing rollback; a statement
    // still held by a Lease lives on in that lease.
    m_statements.clear();
    m_dataVersion.reset();
    // An open batch is abandoned, not committed; tryExec keeps the destructor from throwing.
    if (m_connection && inTransaction())
        m_connection->tryExec("ROLLBACK");
}

QString CatalogueDatabase::checkFile(const QString& path)
{
    const QFileInfo info(path);
    // A dangling link is reported with its own text before exists(), which would only say the file
    // is missing.
    if (const QString link = wholefile::brokenLinkText(path); !link.isEmpty())
        return link;
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (!info.isFile())
        return QStringLiteral("The path is not a file.");
    QString reason = checkHeader(path);
    if (!reason.isEmpty())
        return reason;
    // Reading a database in WAL mode creates its -wal and -shm files; a refused file gets
    // none left beside it.
    const QString sideFiles[] = { path + QStringLiteral("-wal"), path + QStringLiteral("-shm") };
    const bool existed[] = { QFileInfo::exists(sideFiles[0]), QFileInfo::exists(sideFiles[1]) };
    try {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
        // The collation is registered on this connection before either check runs.
        if (!TolqCaseCollation::registerOn(db.getHandle())) {
            reason = QStringLiteral("The text order of the catalogue cannot be set up.");
        } else {
            // quick_check(1) stops at the first problem, and its single row reads "ok" on a sound
            // file; any other first row, or no row, counts as damage.
            SQLite::Statement check(db, "PRAGMA quick_check(1)");
            if (!check.executeStep() || QString::fromUtf8(check.getColumn(0).getText()) != QStringLiteral("ok"))
                reason = QStringLiteral("The database is damaged.");
            // The reset ends this statement's read before checkFilesTable prepares its own on the
            // same connection.
            check.reset();
            if (reason.isEmpty())
                reason = checkFilesTable(db);
        }
    } catch (const std::exception& e) {
        reason = damaged(path, e);
    }
    if (!reason.isEmpty()) {
        // Only side files this call created, and only while they are still empty, are removed;
        // ones that existed before, or that now hold log pages, stay.
        for (int i = 0; i < 2; ++i) {
            if (!existed[i] && QFileInfo(sideFiles[i]).size() == 0)
                QFile::remove(sideFiles[i]);
        }
    }
    return reason;
}

std::unique_ptr<CatalogueDatabase> CatalogueDatabase::open(const QString& path, QString* reason)
{
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return std::unique_ptr<CatalogueDatabase>();
    };
    // Read-only first: a file we refuse is never written to.
    const QString problem = checkFile(path);
    if (!problem.isEmpty())
        return fail(problem);
    try {
        auto db = std::make_unique<SQLite::Database>(
            QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE, BusyTimeoutMs);
        // SQLite can fall back to read-only on a read-write request when the file refuses writing;
        // a result of 1 says this happened.
        if (sqlite3_db_readonly(db->getHandle(), "main") == 1)
            return fail(QStringLiteral("The file is read-only."));
        // Each connection needs its own registration; the read-only connection used by checkFile
        // is already closed.
        if (!TolqCaseCollation::registerOn(db->getHandle()))
            return fail(QStringLiteral("The text order of the catalogue cannot be set up."));
        db->exec("PRAGMA journal_mode=WAL");
        db->exec("PRAGMA synchronous=NORMAL");
        // A negative cache_size is in kibibytes, so this allows 64 MiB of page cache; mmap_size
        // lets up to 1 GiB of the file be memory-mapped.
        db->exec("PRAGMA cache_size=-65536");
        db->exec("PRAGMA mmap_size=1073741824");
        db->exec("PRAGMA temp_store=MEMORY");
        // A success clears any reason left in the caller's string.
        if (reason)
            reason->clear();
        // The constructor is private and out of make_unique's reach, hence the plain new.
        return std::unique_ptr<CatalogueDatabase>(new CatalogueDatabase(path, std::move(db)));
    } catch (const std::exception& e) {
        return fail(damaged(path, e));
    }
}

QString CatalogueDatabase::failureText(const QString& path, const QString& reason)
{
    return QStringLiteral("Unable to open the catalogue %1\r\r%2").arg(path, reason);
}

std::unique_ptr<CatalogueDatabase> CatalogueDatabase::openOrTell(const QString& path, Prompter& prompter)
{
    QString reason;
    auto db = open(path, &reason);
    if (!db)
        prompter.tell(failureText(path, reason), QStringLiteral("t'olq! - Error"), MsgIcon::Critical);
    return db;
}

CatalogueDatabase::Lease CatalogueDatabase::prepare(const QByteArray& sql)
{
    auto found = m_statements.constFind(sql);
    if (found != m_statements.constEnd()) {
        // A statement still leased (nested use of the same text) gets a private twin.
        if (found.value().use_count() == 1)
            return Lease(found.value());
        return Lease(compile(sql));
    }
    // Eviction happens only when a new text arrives at the limit. With 200 cached and 3 leased,
    // 197 are dropped and 3 stay.
    if (m_statements.size() >= StatementCacheLimit) {
        for (auto it = m_statements.begin(); it != m_statements.end();) {
            if (it.value().use_count() == 1)
                it = m_statements.erase(it);
            else
                ++it;
        }
    }
    // A compile error throws before insertion, so the cache never holds a failed text.
    auto statement = compile(sql);
    m_statements.insert(sql, statement);
    return Lease(statement);
}

std::shared_ptr<sqlite3_stmt> CatalogueDatabase::compile(const QByteArray& sql) const
{
    sqlite3_stmt* statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells the engine the statement is kept and reused. The explicit
    // byte count means the text does not need a null terminator.
    const int rc = sqlite3_prepare_v3(
        m_connection->getHandle(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_finalize does nothing with a null pointer, so this call runs whether or not a
        // statement was produced.
        sqlite3_finalize(statement);
        throw SQLite::Exception(m_connection->getHandle(), rc);
    }
    // Whichever owner, cache or lease, lets go last finalizes the statement.
    return std::shared_ptr<sqlite3_stmt>(statement, &sqlite3_finalize);
}

CatalogueDatabase::SyncedCommits::SyncedCommits(CatalogueDatabase& database)
    : m_database(database)
{
    m_database.m_connection->exec("PRAGMA synchronous=FULL");
}

CatalogueDatabase::SyncedCommits::~SyncedCommits()
{
    m_database.m_connection->tryExec("PRAGMA synchronous=NORMAL");
}

void CatalogueDatabase::checkpointSeldom()
{
    // Lets 16384 pages collect in the log before an automatic checkpoint; the setting lasts for
    // the connection, since nothing here resets it.
    m_connection->exec("PRAGMA wal_autocheckpoint = 16384");
}

int CatalogueDatabase::execute(const QString& sql, const QVariantList& params)
{
    // The QString is converted to UTF-8, so it shares cache entries with the QByteArray form of
    // the same text.
    Lease lease = prepare(sql);
    lease.bindAll(params);
    // Steps to the end and discards any rows the statement yields.
    while (lease.step()) { }
    // Counts the rows changed by the latest completed INSERT, UPDATE or DELETE on this connection,
    // which is this statement when it is one of those.
    return sqlite3_changes(m_connection->getHandle());
}

int CatalogueDatabase::executeChanging(
    CatalogueFields::FieldMask fields, const QString& sql, const QVariantList& params)
{
    int changed = 0;
    // changingOnly gives the hook this mask while execute runs and puts EveryField back
    // afterwards, even when execute throws.
    changingOnly(fields, [&] { changed = execute(sql, params); });
    return changed;
}

QVariant CatalogueDatabase::queryValue(const QString& sql, const QVariantList& params)
{
    Lease lease = prepare(sql);
    lease.bindAll(params);
    if (!lease.step())
        return {};
    sqlite3_stmt* s = lease.handle();
    // A BLOB value falls to the default branch and is read as UTF-8 text.
    switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, 0));
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
    }
}

void CatalogueDatabase::begin()
{
    // IMMEDIATE takes the write lock at once, so a busy database fails here, after the busy
    // timeout, rather than at the first write of the batch.
    m_connection->exec("BEGIN IMMEDIATE");
}

void CatalogueDatabase::commit()
{
    m_connection->exec("COMMIT");
}

void CatalogueDatabase::rollback()
{
    // ROLLBACK outside a transaction is an error, and the engine may already have rolled back
    // after a failed write.
    if (inTransaction())
        m_connection->exec("ROLLBACK");
}

void CatalogueDatabase::rollbackQuietly() noexcept
{
    try {
        rollback();
    } catch (const std::exception&) {
        // Closing the connection drops what is left.
    }
}

void CatalogueDatabase::tellUpdateFailure(Prompter& prompter, const std::exception& cause)
{
    const QString reason = QString::fromUtf8(cause.what());
    if (dynamic_cast<const ProgramFileUnwritable*>(&cause))
        prompter.tell(reason);
    else
        prompter.tell(QStringLiteral("The catalogue could not be updated.\r\r%1").arg(reason),
            QStringLiteral("t'olq! - Error"), MsgIcon::Critical);
}

bool CatalogueDatabase::inTransaction() const
{
    // Autocommit is off while any transaction, read or write, is open.
    return sqlite3_get_autocommit(m_connection->getHandle()) == 0;
}

bool CatalogueDatabase::inWriteTransaction() const
{
    return sqlite3_txn_state(m_connection->getHandle(), "main") == SQLITE_TXN_WRITE;
}

void CatalogueDatabase::rowChanged(void* self, int, const char*, const char* table, qint64 rowId)
{
    auto* database = static_cast<CatalogueDatabase*>(self);
    // The serial counts every reported change in any table, so it stays comparable with the
    // engine's total change count.
    const quint64 serial = ++database->m_reported;
    if (qstricmp(table, "FILES") != 0)
        return;
    std::deque<RowChange>& journal = database->m_filesChanges;
    journal.push_back({ serial, rowId, database->m_changing });
    // At 4097 entries the oldest one leaves, and each field bit it carries records its serial.
    // Example: fields 0b101 set entries 0 and 2 of m_forgottenThrough.
    if (journal.size() > ChangeJournalLimit) {
        for (CatalogueFields::FieldMask fields = journal.front().fields; fields != 0; fields &= fields - 1)
            database->m_forgottenThrough[std::size_t(std::countr_zero(fields))] = journal.front().serial;
        journal.pop_front();
    }
}

CatalogueDatabase::ChangeMark CatalogueDatabase::changeMark() const
{
    // Pairs the hook's count with the engine's total change count; the two move together only
    // while every change passes through the hook.
    return { m_reported, sqlite3_total_changes64(m_connection->getHandle()) };
}

bool CatalogueDatabase::filesRowsChangedSince(
    const ChangeMark& mark, std::vector<std::int64_t>& rows, CatalogueFields::FieldMask fields) const
{
    const ChangeMark now = changeMark();
    // Equal distances mean the hook saw every change since the mark. Example: mark {10, 50} and
    // now {13, 53} agree at 3 each; now {13, 60} shows 4 rows the hook never reported.
    if (now.reported - mark.reported != quint64(now.counted - mark.counted))
        return false;
    for (CatalogueFields::FieldMask asked = fields; asked != 0; asked &= asked - 1) {
        // If a field's last forgotten change is newer than the mark, entries this reader needs
        // have left the journal.
        if (mark.reported < m_forgottenThrough[std::size_t(std::countr_zero(asked))])
            return false;
    }
    // Walks from newest to oldest and stops at the first change the mark already covers; a row
    // changed twice is appended twice.
    for (auto change = m_filesChanges.rbegin(); change != m_filesChanges.rend() && change->serial > mark.reported;
         ++change) {
        if (change->fields & fields)
            rows.push_back(change->rowId);
    }
    return true;
}

qint64 CatalogueDatabase::dataVersion()
{
    sqlite3* handle = m_connection->getHandle();
    // Within a read the pager's own counter moves whenever the data it reads may have changed
    // (a commit it finds at the start of the read, or one of this connection): while it stands
    // still the pragma would say what it said last, and asking it costs a statement. (A null
    // name: the main database, the only one a catalogue connection uses.)
    unsigned pager = 0;
    const bool reading = sqlite3_txn_state(handle, nullptr) != SQLITE_TXN_NONE;
    if (reading && m_lastDataVersion >= 0
        && sqlite3_file_control(handle, nullptr, SQLITE_FCNTL_DATA_VERSION, &pager) == SQLITE_OK
        && pager == m_lastPagerVersion)
        return m_lastDataVersion;
    // Compiled apart from the cache, so eviction in prepare never drops it.
    if (!m_dataVersion)
        m_dataVersion = compile("PRAGMA data_version");
    {
        // The lease resets the statement when this block ends, before the pager version is read
        // below.
        Lease lease(m_dataVersion);
        if (!lease.step())
            throw std::runtime_error("PRAGMA data_version gave no value");
        m_lastDataVersion = sqlite3_column_int64(lease.handle(), 0);
    }
    if (sqlite3_file_control(handle, nullptr, SQLITE_FCNTL_DATA_VERSION, &m_lastPagerVersion) != SQLITE_OK)
        m_lastDataVersion = -1;
    return m_lastDataVersion;
}

CatalogueDatabase::Lease::Lease(std::shared_ptr<sqlite3_stmt> statement)
    : m_statement(std::move(statement))
{
    // Clearing the previous user's bindings makes any parameter left unbound read as NULL, not as
    // a stale value.
    sqlite3_reset(m_statement.get());
    sqlite3_clear_bindings(m_statement.get());
}

CatalogueDatabase::Lease::~Lease()
{
    // A moved-from lease holds no statement and skips the reset.
    if (m_statement)
        sqlite3_reset(m_statement.get());
}

void CatalogueDatabase::Lease::bindAll(const QVariantList& values, int firstParameter) const
{
    // Example: three values starting at parameter 2 need at least 4 parameters. The count is
    // checked before any value is bound.
    if (firstParameter + values.size() - 1 > sqlite3_bind_parameter_count(handle()))
        throw std::invalid_argument("more values than the statement has parameters");
    for (int i = 0; i < values.size(); ++i)
        CatalogueFields::bindValue(handle(), firstParameter + i, values.at(i));
}

bool CatalogueDatabase::Lease::step() const
{
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The exception is built from the statement's own connection, so it carries that connection's
    // error message.
    throw SQLite::Exception(sqlite3_db_handle(m_statement.get()), rc);
}
