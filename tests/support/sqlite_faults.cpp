// The faulting file layer: every call goes to the default layer, but for what a test asked.
#include "sqlite_faults.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace taviro::test {

namespace {

// Puts a second SQLite file layer (a VFS) in front of the default one. SqliteFaults::install fills
// both method tables once and makes the layer the default; SQLite then opens files through
// fault_open, which opens the default layer's file in the memory behind our own and gives SQLite
// g_io, so that file's later calls come through the functions here. Two atomics steer the faults:
// the write code is read at each write and so reaches connections already open, the read-only flag
// only when a file is opened. g_real has to be set before the layer is registered, since the
// forwarding calls start from it.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs{};
sqlite3_io_methods g_io{};
std::atomic<int> g_commit_write_code{0};
std::atomic<bool> g_read_only{false};

// Our file, the default layer's file right behind it.
struct FaultFile {
    // Must stay the first member: SQLite passes a pointer to this base, and the functions here
    // cast it back to FaultFile.
    sqlite3_file base;
    // The flags SQLite opened the file with; fault_write tells the database and its log from
    // journals and temporary files by them.
    int flags;
};

// The + 1 steps over one whole FaultFile: where that takes 16 bytes, the default layer's file
// starts at byte 16 of the block SQLite allocated.
sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<FaultFile*>(f) + 1);
}

int fault_close(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int fault_read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int fault_write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    // A batch fits the page cache: its pages reach the database file at the commit.
    const int code = g_commit_write_code.load();
    // Rollback journals and temporary files are still written, so a transaction gets as far as its
    // database pages or log. A refused write leaves the file untouched. Pages written outside a
    // commit, as at a checkpoint, are refused too.
    if (code != 0 && (reinterpret_cast<FaultFile*>(f)->flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)))
        return code;
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int fault_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fault_sync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fault_file_size(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fault_lock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int fault_unlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fault_check_reserved_lock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fault_file_control(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fault_sector_size(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int fault_device_characteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The write-ahead log's index is shared memory and does not pass through fault_write, so a set
// write code leaves it alone.
int fault_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int fault_shm_lock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fault_shm_barrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int fault_shm_unmap(sqlite3_file* f, int delete_flag)
{
    return real(f)->pMethods->xShmUnmap(real(f), delete_flag);
}
int fault_fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** p)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, p);
}
int fault_unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

int fault_open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags)
{
    auto* f = reinterpret_cast<FaultFile*>(file);
    f->flags = flags;
    int open_flags = flags;
    // CREATE goes together with READWRITE, as SQLite allows it only with that:
    // READWRITE|CREATE|MAIN_DB becomes READONLY|MAIN_DB, and a missing file is not created.
    // Journals and logs keep the flags they came with.
    if (g_read_only.load() && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        open_flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // Cleared first, so that the test after the open sees only what this open set, not what the
    // memory held before.
    real(file)->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, real(file), open_flags, out_flags);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Ours is
    // therefore set exactly when the default layer's is, and fault_close has a file to pass on.
    file->pMethods = real(file)->pMethods ? &g_io : nullptr;
    return rc;
}
int fault_delete(sqlite3_vfs*, const char* name, int sync_dir)
{
    return g_real->xDelete(g_real, name, sync_dir);
}
int fault_access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int fault_full_pathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void* fault_dl_open(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void fault_dl_error(sqlite3_vfs*, int n, char* out)
{
    g_real->xDlError(g_real, n, out);
}
void (*fault_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void fault_dl_close(sqlite3_vfs*, void* handle)
{
    g_real->xDlClose(g_real, handle);
}
int fault_randomness(sqlite3_vfs*, int n, char* out)
{
    return g_real->xRandomness(g_real, n, out);
}
int fault_sleep(sqlite3_vfs*, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}
int fault_current_time(sqlite3_vfs*, double* now)
{
    return g_real->xCurrentTime(g_real, now);
}
int fault_get_last_error(sqlite3_vfs*, int n, char* out)
{
    return g_real->xGetLastError(g_real, n, out);
}
int fault_current_time_int64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_real->xCurrentTimeInt64(g_real, now);
}

}  // namespace

void SqliteFaults::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Looked up before our layer is registered: afterwards this would return g_vfs itself, and
        // each call would forward to itself without end.
        g_real = sqlite3_vfs_find(nullptr);
        // The 3 is the table's version, which tells SQLite that the shared memory and fetch
        // entries are there. The entries are positional and must keep the order of
        // sqlite3_io_methods.
        g_io = sqlite3_io_methods{3,
                                  fault_close,
                                  fault_read,
                                  fault_write,
                                  fault_truncate,
                                  fault_sync,
                                  fault_file_size,
                                  fault_lock,
                                  fault_unlock,
                                  fault_check_reserved_lock,
                                  fault_file_control,
                                  fault_sector_size,
                                  fault_device_characteristics,
                                  fault_shm_map,
                                  fault_shm_lock,
                                  fault_shm_barrier,
                                  fault_shm_unmap,
                                  fault_fetch,
                                  fault_unfetch};
        // Version 2 ends with xCurrentTimeInt64; the system call entries of version 3 are not
        // filled in.
        g_vfs.iVersion = 2;
        // SQLite allocates this many bytes per file, so it has to hold both structures: 16 of ours
        // and 120 of the default layer's would make 136.
        g_vfs.szOsFile = int(sizeof(FaultFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "taviro-faults";
        g_vfs.xOpen = fault_open;
        g_vfs.xDelete = fault_delete;
        g_vfs.xAccess = fault_access;
        g_vfs.xFullPathname = fault_full_pathname;
        g_vfs.xDlOpen = fault_dl_open;
        g_vfs.xDlError = fault_dl_error;
        g_vfs.xDlSym = fault_dl_sym;
        g_vfs.xDlClose = fault_dl_close;
        g_vfs.xRandomness = fault_randomness;
        g_vfs.xSleep = fault_sleep;
        g_vfs.xCurrentTime = fault_current_time;
        g_vfs.xGetLastError = fault_get_last_error;
        g_vfs.xCurrentTimeInt64 = fault_current_time_int64;
        // The 1 makes this the default layer. SQLite keeps the pointer, so g_vfs has to outlive
        // the connections, as a static does.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

// The code stays set until the next call, across tests in the same process, so a test that sets it
// has to put 0 back.
void SqliteFaults::fail_commit_writes(int code)
{
    g_commit_write_code = code;
}

void SqliteFaults::open_read_only(bool read_only)
{
    g_read_only = read_only;
}

}  // namespace taviro::test
