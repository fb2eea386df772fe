/* A disk that fills up or fails, for tests: preloaded into a process (LD_PRELOAD), this library
 * makes the writes, syncs or renames of chosen files fail as a full disk (ENOSPC) or a failing
 * disk (EIO) would, while every other file works as usual. It is steered by the environment,
 * read again at every call, so a test can also switch it on and off inside a preloaded process:
 *
 *   VELOCAN_IO_FAULT_PATH   the calls on files whose path contains this text fail; unset or
 *                           empty: nothing fails. The path of an open file is the one the
 *                           system names for it (/proc/self/fd), so a file created without a
 *                           name still matches through its folder.
 *   VELOCAN_IO_FAULT_CALLS  which calls fail, separated by commas: "write" (write, pwrite,
 *                           writev, pwritev), "fsync" (fsync, fdatasync, syncfs), "rename"
 *                           (rename, renameat, renameat2, linkat: either name matching), "close",
 *                           "read" (read, pread, readv: a file that cannot be read back),
 *                           "create" (an open that may create the file: a folder that takes no
 *                           new file). Default "write".
 *   VELOCAN_IO_FAULT_ERRNO  "ENOSPC" (default), "EIO", "EROFS" (a read-only folder) or "EMFILE"
 *                           (too many files open).
 *   VELOCAN_IO_FAULT_WRITE_BYTES  for "write": how many bytes the matching files still take in
 *                           this process before the disk is full; the write that reaches the
 *                           limit is cut short, as a filling disk does, and later ones fail.
 *                           Default 0. The count starts again whenever
 *                           VELOCAN_IO_FAULT_SERIAL changes (each new fault of a test).
 *
 * A kill at the moment that matters, independent of the fault above:
 *
 *   VELOCAN_IO_KILL_PATH    writes to files whose path contains this text are counted;
 *   VELOCAN_IO_KILL_AFTER   after that many of them have returned, the process kills itself with
 *                           SIGKILL, as a power cut or a kill would end it right after that write.
 *   VELOCAN_IO_KILL_CALLS   which steps count, separated by commas: "write" (default), "create"
 *                           (an open that may create the file), "rename" (either name matching),
 *                           "unlink"; so that a kill falls after every step of a file's life.
 *   VELOCAN_IO_KILL_SIGNAL  "STOP": the process stops itself (SIGSTOP) right after that step
 *                           instead, once, and goes on when it is continued (SIGCONT): another
 *                           process can act at that very moment.
 *
 * A slow disk, independent of the two above:
 *
 *   VELOCAN_IO_SLOW_PATH    each sync (fsync, fdatasync) of a file whose path contains this text
 *   VELOCAN_IO_SLOW_MS      takes this many milliseconds longer, as on a slow stick or share,
 *   VELOCAN_IO_SLOW_WHILE   while the file named here exists (none named: always); a test that
 *                           removes it has a fast disk again.
 *
 * The symbol velocan_io_fault_shim_loaded tells a process that the library is loaded.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

__attribute__((visibility("default"))) int velocan_io_fault_shim_loaded = 1;

enum Call { CALL_WRITE, CALL_FSYNC, CALL_RENAME, CALL_CLOSE, CALL_READ, CALL_CREATE };

static atomic_llong written_before_full;
static char counted_serial[32];

static const char* fault_path(void)
{
    const char* p = getenv("VELOCAN_IO_FAULT_PATH");
    return p && *p ? p : NULL;
}

static int call_selected(enum Call call)
{
    static const char* const names[] = { "write", "fsync", "rename", "close", "read", "create" };
    const char* calls = getenv("VELOCAN_IO_FAULT_CALLS");
    if (!calls || !*calls)
        calls = "write";
    const size_t len = strlen(names[call]);
    for (const char* p = calls; *p;) {
        const char* end = strchr(p, ',');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == len && strncmp(p, names[call], n) == 0)
            return 1;
        if (!end)
            break;
        p = end + 1;
    }
    return 0;
}

static int fault_errno(void)
{
    const char* e = getenv("VELOCAN_IO_FAULT_ERRNO");
    if (e && strcmp(e, "EIO") == 0)
        return EIO;
    if (e && strcmp(e, "EROFS") == 0)
        return EROFS;
    if (e && strcmp(e, "EMFILE") == 0)
        return EMFILE;
    return ENOSPC;
}

static int path_matches(const char* path)
{
    const char* wanted = fault_path();
    return wanted && path && strstr(path, wanted) != NULL;
}

static int fd_matches(int fd)
{
    if (!fault_path())
        return 0;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = '\0';
    return path_matches(target);
}

/* Nonzero when a call on `fd` must fail; sets errno then. */
static int fails_on_fd(enum Call call, int fd)
{
    if (!fault_path() || !call_selected(call) || !fd_matches(fd))
        return 0;
    errno = fault_errno();
    return 1;
}

static int fails_on_paths(const char* a, const char* b)
{
    if (!fault_path() || !call_selected(CALL_RENAME) || !(path_matches(a) || path_matches(b)))
        return 0;
    errno = fault_errno();
    return 1;
}

/* For a write of `count` bytes to `fd`: -1 when it must fail, otherwise how many bytes may go
 * (less than `count` when the disk fills during it). */
static ssize_t write_allowance(int fd, size_t count)
{
    if (!fault_path() || !call_selected(CALL_WRITE) || !fd_matches(fd))
        return (ssize_t)count;
    const char* serial = getenv("VELOCAN_IO_FAULT_SERIAL");
    if (!serial)
        serial = "";
    if (strncmp(serial, counted_serial, sizeof counted_serial - 1) != 0) {
        strncpy(counted_serial, serial, sizeof counted_serial - 1);
        atomic_store(&written_before_full, 0);
    }
    const char* limit_text = getenv("VELOCAN_IO_FAULT_WRITE_BYTES");
    const long long limit = limit_text ? atoll(limit_text) : 0;
    const long long before = atomic_fetch_add(&written_before_full, (long long)count);
    const long long room = limit - before;
    if (room <= 0 || count == 0) {
        atomic_fetch_sub(&written_before_full, (long long)count);
        if (count == 0)
            return 0;
        errno = fault_errno();
        return -1;
    }
    if ((long long)count > room) {
        atomic_fetch_sub(&written_before_full, (long long)count - room);
        return (ssize_t)room;
    }
    return (ssize_t)count;
}

static atomic_llong writes_before_kill;
static int kill_call_selected(const char* name);

/* The step VELOCAN_IO_KILL_AFTER names has returned (the count after it is `count`): the process
 * is killed, or stopped once (VELOCAN_IO_KILL_SIGNAL=STOP). */
static void step_counted(long long count)
{
    const char* after = getenv("VELOCAN_IO_KILL_AFTER");
    const char* sig = getenv("VELOCAN_IO_KILL_SIGNAL");
    if (sig && strcmp(sig, "STOP") == 0) {
        if (count == atoll(after))
            raise(SIGSTOP);
        return;
    }
    if (count >= atoll(after))
        raise(SIGKILL);
}

/* Counts a write to `fd` that has returned with bytes written, and ends the process when it is the
 * one VELOCAN_IO_KILL_AFTER names. */
static void after_write(int fd, ssize_t written)
{
    const char* wanted = getenv("VELOCAN_IO_KILL_PATH");
    const char* after = getenv("VELOCAN_IO_KILL_AFTER");
    if (written <= 0 || !wanted || !*wanted || !after || !kill_call_selected("write"))
        return;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return;
    target[n] = '\0';
    if (!strstr(target, wanted))
        return;
    step_counted(atomic_fetch_add(&writes_before_kill, 1) + 1);
}

/* Whether steps of this kind count towards the kill (VELOCAN_IO_KILL_CALLS). */
static int kill_call_selected(const char* name)
{
    const char* calls = getenv("VELOCAN_IO_KILL_CALLS");
    if (!calls || !*calls)
        calls = "write";
    const size_t len = strlen(name);
    for (const char* p = calls; *p;) {
        const char* end = strchr(p, ',');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == len && strncmp(p, name, n) == 0)
            return 1;
        if (!end)
            break;
        p = end + 1;
    }
    return 0;
}

/* Counts a step (create, rename, unlink) done on a path, as after_write counts a write. */
static void after_step(const char* name, const char* a, const char* b)
{
    const char* wanted = getenv("VELOCAN_IO_KILL_PATH");
    const char* after = getenv("VELOCAN_IO_KILL_AFTER");
    if (!wanted || !*wanted || !after || !kill_call_selected(name))
        return;
    if (!(a && strstr(a, wanted)) && !(b && strstr(b, wanted)))
        return;
    step_counted(atomic_fetch_add(&writes_before_kill, 1) + 1);
}

/* The C library's own function of that name, looked up once. */
static void* next_symbol(void** cache, const char* name)
{
    void* symbol = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
    if (!symbol) {
        symbol = dlsym(RTLD_NEXT, name);
        __atomic_store_n(cache, symbol, __ATOMIC_RELEASE);
    }
    return symbol;
}
#define REAL(name) ((__typeof__(&name))next_symbol(&next_##name, #name))
static void *next_write, *next_pwrite, *next_pwrite64, *next_writev, *next_pwritev, *next_fsync, *next_fdatasync,
    *next_syncfs, *next_close, *next_rename, *next_renameat, *next_renameat2, *next_linkat, *next_read, *next_pread,
    *next_pread64, *next_readv, *next_open, *next_open64, *next_openat, *next_openat64, *next_unlink, *next_unlinkat;

ssize_t write(int fd, const void* buf, size_t count)
{
    const ssize_t allowed = write_allowance(fd, count);
    if (allowed < 0)
        return -1;
    const ssize_t written = REAL(write)(fd, buf, (size_t)allowed);
    after_write(fd, written);
    return written;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    const ssize_t allowed = write_allowance(fd, count);
    if (allowed < 0)
        return -1;
    const ssize_t written = REAL(pwrite)(fd, buf, (size_t)allowed, offset);
    after_write(fd, written);
    return written;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset)
{
    const ssize_t allowed = write_allowance(fd, count);
    if (allowed < 0)
        return -1;
    const ssize_t written = REAL(pwrite64)(fd, buf, (size_t)allowed, offset);
    after_write(fd, written);
    return written;
}

static size_t total_length(const struct iovec* iov, int iovcnt)
{
    size_t total = 0;
    for (int i = 0; i < iovcnt; ++i)
        total += iov[i].iov_len;
    return total;
}

/* A vectored write that the disk cuts short writes its first bytes only, one piece at a time. */
static ssize_t write_pieces(int fd, const struct iovec* iov, int iovcnt, size_t allowed)
{
    ssize_t done = 0;
    for (int i = 0; i < iovcnt && allowed > 0; ++i) {
        const size_t n = iov[i].iov_len < allowed ? iov[i].iov_len : allowed;
        const ssize_t w = REAL(write)(fd, iov[i].iov_base, n);
        if (w < 0)
            return done > 0 ? done : -1;
        done += w;
        allowed -= (size_t)w;
        if ((size_t)w < n)
            break;
    }
    return done;
}

ssize_t writev(int fd, const struct iovec* iov, int iovcnt)
{
    const size_t total = total_length(iov, iovcnt);
    const ssize_t allowed = write_allowance(fd, total);
    if (allowed < 0)
        return -1;
    if ((size_t)allowed < total)
        return write_pieces(fd, iov, iovcnt, (size_t)allowed);
    const ssize_t written = REAL(writev)(fd, iov, iovcnt);
    after_write(fd, written);
    return written;
}

ssize_t pwritev(int fd, const struct iovec* iov, int iovcnt, off_t offset)
{
    const size_t total = total_length(iov, iovcnt);
    const ssize_t allowed = write_allowance(fd, total);
    if (allowed < 0)
        return -1;
    if ((size_t)allowed < total) {
        errno = fault_errno();
        return -1;
    }
    return REAL(pwritev)(fd, iov, iovcnt, offset);
}

static void slow_sync(int fd)
{
    const char* wanted = getenv("VELOCAN_IO_SLOW_PATH");
    const char* ms = getenv("VELOCAN_IO_SLOW_MS");
    const char* gate = getenv("VELOCAN_IO_SLOW_WHILE");
    if (!wanted || !*wanted || !ms || (gate && *gate && access(gate, F_OK) != 0))
        return;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return;
    target[n] = '\0';
    if (!strstr(target, wanted))
        return;
    const long millis = atol(ms);
    struct timespec pause = { millis / 1000, (millis % 1000) * 1000000L };
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) { }
}

int fsync(int fd)
{
    if (fails_on_fd(CALL_FSYNC, fd))
        return -1;
    slow_sync(fd);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (fails_on_fd(CALL_FSYNC, fd))
        return -1;
    slow_sync(fd);
    return REAL(fdatasync)(fd);
}

int syncfs(int fd)
{
    if (fails_on_fd(CALL_FSYNC, fd))
        return -1;
    return REAL(syncfs)(fd);
}

int close(int fd)
{
    if (fails_on_fd(CALL_CLOSE, fd)) {
        /* The descriptor is gone all the same, as after a real failing close. */
        const int saved = errno;
        REAL(close)(fd);
        errno = saved;
        return -1;
    }
    return REAL(close)(fd);
}

int rename(const char* oldpath, const char* newpath)
{
    if (fails_on_paths(oldpath, newpath))
        return -1;
    const int r = REAL(rename)(oldpath, newpath);
    if (r == 0)
        after_step("rename", oldpath, newpath);
    return r;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    if (fails_on_paths(oldpath, newpath))
        return -1;
    const int r = REAL(renameat)(olddirfd, oldpath, newdirfd, newpath);
    if (r == 0)
        after_step("rename", oldpath, newpath);
    return r;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags)
{
    if (fails_on_paths(oldpath, newpath))
        return -1;
    const int r = REAL(renameat2)(olddirfd, oldpath, newdirfd, newpath, flags);
    if (r == 0)
        after_step("rename", oldpath, newpath);
    return r;
}

/* Nonzero when an open of `path` with `flags` must fail as a folder that takes no new file. */
static int fails_on_create(const char* path, int flags)
{
    if (!(flags & O_CREAT) || !fault_path() || !call_selected(CALL_CREATE) || !path_matches(path))
        return 0;
    errno = fault_errno();
    return 1;
}

/* Opens that may create a file, and removals: counted as steps of a file's life. An open that may
 * create fails only as "create" says. */
static mode_t mode_of(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_of(flags, ap);
    va_end(ap);
    if (fails_on_create(path, flags))
        return -1;
    const int fd = REAL(open)(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
        after_step("create", path, NULL);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_of(flags, ap);
    va_end(ap);
    if (fails_on_create(path, flags))
        return -1;
    const int fd = REAL(open64)(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
        after_step("create", path, NULL);
    return fd;
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_of(flags, ap);
    va_end(ap);
    if (fails_on_create(path, flags))
        return -1;
    const int fd = REAL(openat)(dirfd, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
        after_step("create", path, NULL);
    return fd;
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_of(flags, ap);
    va_end(ap);
    if (fails_on_create(path, flags))
        return -1;
    const int fd = REAL(openat64)(dirfd, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT))
        after_step("create", path, NULL);
    return fd;
}

int unlink(const char* path)
{
    const int r = REAL(unlink)(path);
    if (r == 0)
        after_step("unlink", path, NULL);
    return r;
}

int unlinkat(int dirfd, const char* path, int flags)
{
    const int r = REAL(unlinkat)(dirfd, path, flags);
    if (r == 0)
        after_step("unlink", path, NULL);
    return r;
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags)
{
    if (fails_on_paths(NULL, newpath))
        return -1;
    return REAL(linkat)(olddirfd, oldpath, newdirfd, newpath, flags);
}

ssize_t read(int fd, void* buf, size_t count)
{
    if (fails_on_fd(CALL_READ, fd))
        return -1;
    return REAL(read)(fd, buf, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset)
{
    if (fails_on_fd(CALL_READ, fd))
        return -1;
    return REAL(pread)(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off64_t offset)
{
    if (fails_on_fd(CALL_READ, fd))
        return -1;
    return REAL(pread64)(fd, buf, count, offset);
}

ssize_t readv(int fd, const struct iovec* iov, int iovcnt)
{
    if (fails_on_fd(CALL_READ, fd))
        return -1;
    return REAL(readv)(fd, iov, iovcnt);
}
