/* A preloaded library that makes reads of the program's data file fail with
 * EIO, the way a failing disk or network filesystem does, or with EAGAIN, as
 * a filesystem does that cannot serve a read at that moment, for the
 * scenarios that run the program unchanged (natively, or wine's process).
 *
 * KVR507_FAIL_READS lists which reads of the data file fail, counted from 1
 * in the order the process makes them, separated by commas: "N" fails the
 * N-th read once, "N-" fails every read from the N-th on. Unset or empty, no
 * read fails. KVR507_FAIL_ERROR names the error: EIO (also when unset) or
 * EAGAIN. KVR507_FAIL_LOG, if set, names a file that gets the number of
 * each read made to fail, one a line, so that a scenario can tell that the
 * fault it asked for came. A read "of the data file" is any read call on a
 * descriptor whose path (from /proc/self/fd) has the data file's name; the
 * read functions libc offers all count, since wine's ReadFile uses the plain
 * and the positioned ones. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define DATA_FILE "KVR507datafile.txt"
#define MAX_RULES 16

struct rule {
  unsigned long first;
  int onwards;
};

static struct rule rules[MAX_RULES];
static int rule_count = -1; /* -1: the variable is not read yet */
static int fail_error = EIO;
static unsigned long reads_seen;

static void read_error(void) {
  const char* name = getenv("KVR507_FAIL_ERROR");
  if (!name || !*name || strcmp(name, "EIO") == 0) return;
  if (strcmp(name, "EAGAIN") != 0) {
    fprintf(stderr, "read_fault: KVR507_FAIL_ERROR is EIO or EAGAIN, not \"%s\"\n", name);
    abort();
  }
  fail_error = EAGAIN;
}

static void read_rules(void) {
  read_error();
  const char* rest = getenv("KVR507_FAIL_READS");
  int count = 0;
  while (rest && *rest && count < MAX_RULES) {
    char* end;
    unsigned long first = strtoul(rest, &end, 10);
    if (end == rest || first == 0) {
      fprintf(stderr, "read_fault: bad KVR507_FAIL_READS at \"%s\"\n", rest);
      abort();
    }
    rules[count].first = first;
    rules[count].onwards = *end == '-';
    if (*end == '-') ++end;
    ++count;
    rest = *end == ',' ? end + 1 : end;
  }
  __atomic_store_n(&rule_count, count, __ATOMIC_RELEASE);
}

static int is_data_file(int fd) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  const char* slash = strrchr(path, '/');
  return strcmp(slash ? slash + 1 : path, DATA_FILE) == 0;
}

static void log_failure(unsigned long number) {
  const char* log = getenv("KVR507_FAIL_LOG");
  if (!log || !*log) return;
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[32];
  int length = snprintf(line, sizeof line, "%lu\n", number);
  ssize_t written = write(fd, line, (size_t)length);
  (void)written;
  close(fd);
}

/* Whether this read of `fd` is one that fails; counts the data file's reads. */
static int should_fail(int fd) {
  if (__atomic_load_n(&rule_count, __ATOMIC_ACQUIRE) < 0) read_rules();
  if (rule_count == 0 || !is_data_file(fd)) return 0;
  unsigned long number = __atomic_add_fetch(&reads_seen, 1, __ATOMIC_SEQ_CST);
  for (int i = 0; i < rule_count; ++i) {
    if (number == rules[i].first || (rules[i].onwards && number > rules[i].first)) {
      log_failure(number);
      return 1;
    }
  }
  return 0;
}

#define NEXT(name) ((name##_fn)dlsym(RTLD_NEXT, #name))

typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*pread64_fn)(int, void*, size_t, off64_t);
typedef ssize_t (*readv_fn)(int, const struct iovec*, int);
typedef ssize_t (*preadv_fn)(int, const struct iovec*, int, off_t);
typedef ssize_t (*preadv64_fn)(int, const struct iovec*, int, off64_t);
typedef ssize_t (*preadv2_fn)(int, const struct iovec*, int, off_t, int);
typedef ssize_t (*preadv64v2_fn)(int, const struct iovec*, int, off64_t, int);

#define FAIL_OR(fd, call)  \
  do {                     \
    if (should_fail(fd)) { \
      errno = fail_error;  \
      return -1;           \
    }                      \
    return call;           \
  } while (0)

ssize_t read(int fd, void* buf, size_t n) { FAIL_OR(fd, NEXT(read)(fd, buf, n)); }
ssize_t __read_chk(int fd, void* buf, size_t n, size_t buflen) {
  (void)buflen;
  FAIL_OR(fd, NEXT(read)(fd, buf, n));
}
ssize_t pread(int fd, void* buf, size_t n, off_t at) { FAIL_OR(fd, NEXT(pread)(fd, buf, n, at)); }
ssize_t pread64(int fd, void* buf, size_t n, off64_t at) {
  FAIL_OR(fd, NEXT(pread64)(fd, buf, n, at));
}
ssize_t readv(int fd, const struct iovec* iov, int count) {
  FAIL_OR(fd, NEXT(readv)(fd, iov, count));
}
ssize_t preadv(int fd, const struct iovec* iov, int count, off_t at) {
  FAIL_OR(fd, NEXT(preadv)(fd, iov, count, at));
}
ssize_t preadv64(int fd, const struct iovec* iov, int count, off64_t at) {
  FAIL_OR(fd, NEXT(preadv64)(fd, iov, count, at));
}
ssize_t preadv2(int fd, const struct iovec* iov, int count, off_t at, int flags) {
  FAIL_OR(fd, NEXT(preadv2)(fd, iov, count, at, flags));
}
ssize_t preadv64v2(int fd, const struct iovec* iov, int count, off64_t at, int flags) {
  FAIL_OR(fd, NEXT(preadv64v2)(fd, iov, count, at, flags));
}
