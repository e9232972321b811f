/*
 * Wraps SQLite's default file system in one that can act as if the disk were full. Register must
 * run before a store is opened by this name; SQLite then calls Open, which opens the real file
 * behind ours and installs METHODS. Most calls are passed straight on, while Write and ShmMap
 * first check the two fault settings. Those settings are global, so the files opened through this
 * file system share one write allowance.
 */
#include "engine/prefs/fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace engine {
namespace {

// The default file system, found by Register. The functions below use it without a null check.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs{};
int g_writesLeft = -1;  // -1: no limit
bool g_shmFull = false;

// Our file record, followed in the same allocation by the system file system's.
struct FaultFile {
    // Must stay the first member: SQLite holds a pointer to this base, and Of casts it back to the
    // whole record.
    sqlite3_file base;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultFile* Of(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file); }

// Uses up one write from the allowance and says whether this write must fail. With 2 left, two
// calls return false and the third returns true, as does each one after it until the setting
// changes.
bool DiskFull() {
    if (g_writesLeft < 0) return false;
    if (g_writesLeft == 0) return true;
    --g_writesLeft;
    return false;
}

// The real file has no methods if its open failed early, and then there is nothing to close.
int Close(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->Real();
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buffer, amount, offset);
}
// A refused write never reaches the real file, so nothing is partly written.
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (DiskFull()) return SQLITE_FULL;
    return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size); }
int Sync(sqlite3_file* f, int flags) { return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size); }
int Lock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); }
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
}
// Only a request that may extend the index can be refused; mapping what already exists goes
// through. A mapping does not count against the write allowance.
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    // The system file system grows the index file by writing to it: on a full disk that fails.
    if (extend && (g_shmFull || g_writesLeft == 0)) return SQLITE_IOERR_SHMSIZE;
    return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag); }
// No memory mapping: every write goes through Write, where it can fail.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null pointer with SQLITE_OK tells SQLite that no mapping is available, so it falls back to
    // Read.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 declares
// that the shared-memory methods, which WAL needs, and Fetch and Unfetch are present.
const sqlite3_io_methods METHODS = {
    3,        Close,       Read,     Write,     Truncate,  Sync,       FileSize,   Lock,
    Unlock,   CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
    ShmUnmap, Fetch,       Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile* ours = Of(file);
    // Cleared so that a null pMethods afterwards reliably means the real open set none.
    std::memset(ours->Real(), 0, static_cast<size_t>(g_base->szOsFile));
    ours->base.pMethods = nullptr;
    int rc = g_base->xOpen(g_base, name, ours->Real(), flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Ours therefore
    // mirrors the real file: set when there is something to close, null otherwise.
    if (ours->Real()->pMethods != nullptr) ours->base.pMethods = &METHODS;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_base->xFullPathname(g_base, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_base->xDlSym(g_base, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

}  // namespace

// A non-null g_base marks the registration as done.
void FaultVfs::Register() {
    if (g_base != nullptr) return;
    sqlite3_initialize();
    g_base = sqlite3_vfs_find(nullptr);
    // Version 2 is what lets SQLite use xCurrentTimeInt64.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file, so it must cover our record and the real one that
    // Real finds right after it. With 8 and 120 bytes, it would be 128.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = NAME;
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps the system's file system as the default, so only stores opened by this name are
    // affected.
    sqlite3_vfs_register(&g_vfs, 0);
}

void FaultVfs::FillDisk() {
    g_writesLeft = 0;
    g_shmFull = true;
}

// A negative count is treated as 0, because -1 in g_writesLeft would mean no limit. Index growth
// is allowed again until the allowance reaches 0.
void FaultVfs::FailWritesAfter(int count) {
    g_writesLeft = count < 0 ? 0 : count;
    g_shmFull = false;
}

// Lifts both faults for files that are already open too, since the settings are checked at each
// call.
void FaultVfs::FreeDisk() {
    g_writesLeft = -1;
    g_shmFull = false;
}


}  // namespace engine
