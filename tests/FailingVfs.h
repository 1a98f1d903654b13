/*
 * Wraps SQLite's default file layer and forwards file calls to it, turning chosen reads into
 * errors. The constructor copies the real layer, replaces its open function and registers the copy
 * as the default; each file opened then carries a small header in front of the real file's own
 * data. The method table built on top finds the real file through that header and passes calls on,
 * with xRead as the place where failures are injected. Counters sit in one static state, which a
 * new instance resets.
 */
#pragma once
// A SQLite file layer for tests that fails reads of one database page, as a disk with a bad
// sector does. While it lives it is the default layer, so the code under test opens its database
// through it without knowing.
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

namespace rs::test {

// Databases opened through this layer must be closed before it is destroyed, because their
// connections still point to `vfs_`. Create it before opening the database under test, as a
// connection keeps the layer it was opened with.
class FailingVfs {
public:
    // Reads of the main database file that touch byte `offset` fail with SQLITE_IOERR_READ, the
    // first `failures` times (negative: always).
    FailingVfs(sqlite3_int64 offset, int failures) {
        state().offset = offset;
        state().failuresLeft = failures;
        state().failed = 0;
        real_ = sqlite3_vfs_find(nullptr);
        // A copy takes over the functions that are not replaced, along with limits such as the
        // longest path name.
        vfs_ = *real_;
        vfs_.zName = "failing-reads";
        // SQLite allocates this many bytes for each file, so there must be room for the header and
        // the real file behind it. With a header of 24 bytes and a real size of 120, it asks for
        // 144.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // Keeps the real layer where the static open function can reach it, since that function
        // has no object to look in.
        vfs_.pAppData = real_;
        vfs_.xOpen = &FailingVfs::open;
        // The 1 makes this the default, which is what a database opened without a named layer
        // uses.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real layer again, with 1, makes it the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of `vfs_`, so a copied object would not be the registered one.
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    // Reads that were made to fail so far.
    int failedReads() const { return state().failed; }

private:
    struct State {
        sqlite3_int64 offset = 0;
        std::atomic<int> failuresLeft{0};
        std::atomic<int> failed{0};
    };
    static State& state() {
        static State s;
        return s;
    }

    // `base` must stay the first member: SQLite sees only an sqlite3_file pointer, and the casts
    // to File rely on both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool mainDb;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* realVfs = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        // The real file begins right after the header, in the extra bytes that szOsFile asked for.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // Journals, write-ahead logs and temporary files are opened without this flag, so their
        // reads are never made to fail.
        f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        // The real layer is passed, not `vfs`, because its open function may rely on its own
        // pAppData, which the copy has replaced.
        const int rc = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
        // The methods are set even on failure when the real file has some: SQLite then closes it.
        f->base.pMethods = f->real->pMethods ? methods(f->real->pMethods) : nullptr;
        return rc;
    }

    // The table is static because open files keep a pointer to it. It is rebuilt only when the
    // real methods differ from the last ones; the forwarding functions take the real methods from
    // each file, not from this table.
    static const sqlite3_io_methods* methods(const sqlite3_io_methods* realMethods) {
        static sqlite3_io_methods m;
        static const sqlite3_io_methods* wrapped = nullptr;
        if (wrapped != realMethods) {
            m = *realMethods;
            m.iVersion = realMethods->iVersion < 2 ? realMethods->iVersion : 2;  // no memory-mapped reads
            m.xClose = [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                // After a failed open the real file may have no methods, and then there is nothing
                // to close.
                return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
            };
            m.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 at) {
                State& s = state();
                // True when the byte lies in the half-open range being read. For offset 5000, a
                // read of 4096 bytes at 4096 covers 4096 to 8191 and fails, while one at 8192 goes
                // through.
                if (reinterpret_cast<File*>(f)->mainDb && at <= s.offset && s.offset < at + amount &&
                    s.failuresLeft.load() != 0) {
                    // Only a positive count goes down. Starting from 2, two reads fail and the
                    // third succeeds; a negative count is left as it is and so never runs out.
                    if (s.failuresLeft > 0) --s.failuresLeft;
                    ++s.failed;
                    return SQLITE_IOERR_READ;
                }
                return real(f)->pMethods->xRead(real(f), out, amount, at);
            };
            m.xWrite = [](sqlite3_file* f, const void* in, int amount, sqlite3_int64 at) {
                return real(f)->pMethods->xWrite(real(f), in, amount, at);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); };
            m.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
            m.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
            m.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            // The shared-memory calls belong to version 2 of the table and are needed for
            // write-ahead logging across connections.
            m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); };
            // These belong to version 3. With the version held at 2 or lower SQLite does not call
            // them, so page reads come through xRead, where they can be failed.
            m.xFetch = nullptr;
            m.xUnfetch = nullptr;
            wrapped = realMethods;
        }
        return &m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace rs::test
